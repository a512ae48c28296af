#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <string_view>

// Values given to the build for the seven keys of the environment that may be fixed at build
// time. A release build fills them here; empty means the build gives none.
struct BuildConstant {
    std::string_view key;
    std::string_view value;
};

inline constexpr std::array<BuildConstant, 7> compiledBuildConstants{{
    {"SUPABASE_URL", ""},
    {"SUPABASE_ANON_KEY", ""},
    {"APP_ENV", ""},
    {"APP_URL", ""},
    {"LANDING_URL", ""},
    {"LOG_LEVEL", ""},
    {"SENTRY_DSN", ""},
}};

// A lookup over the build-time constants; tests hand in their own table.
class BuildConstants {
public:
    BuildConstants() = default;
    explicit BuildConstants(QHash<QString, QString> values) : m_values(std::move(values)) {}

    // The table compiled into this build.
    static BuildConstants compiled();

    // The text of a key, empty when the build gives none.
    QString value(const QString &key) const { return m_values.value(key); }
    int nonEmptyCount() const;

private:
    QHash<QString, QString> m_values;
};
