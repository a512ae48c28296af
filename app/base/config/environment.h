#pragma once

#include "base/config/build_constants.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The values used when neither the environment file nor the build gives one. They are
// deployment settings: the program may replace them at start; nothing secret is compiled in.
struct BuiltInDefaults {
    // The local backend stand-in.
    QString supabaseUrl = QStringLiteral("http://127.0.0.1:54321");
    // A development key text for the local stand-in; it grants nothing on a real backend.
    QString supabaseAnonKey = QStringLiteral("sorvia-local-development-anon-key");
    QString appUrl = QStringLiteral("http://127.0.0.1:3000");
    // No language-model key ships with the program.
    QString geminiApiKey;
    // Hosts of the language-model services of dictation.
    QString geminiHost = QStringLiteral("https://generativelanguage.googleapis.com");
    QString openRouterHost = QStringLiteral("https://openrouter.ai");
    // The product's public web address, quoted in advice and on exported reports.
    QString productWebAddress = QStringLiteral("https://sorvia.pl");
    // The host that serves the fundraising widget script to parish web sites.
    QString fundraisingWidgetHost = QStringLiteral("widget.sorvia.pl");
};

enum class EnvironmentLoad { silent, withDiagnostics };

// The configuration read at start from the environment file among the program's assets.
// Loaded by the start-up only; afterwards it is read-only and may be read from any thread.
class Environment {
public:
    // Candidate files in the asset store, in the order they are tried.
    static const QStringList &candidates();

    // Takes the first candidate whose "SUPABASE_URL" is not blank; when none qualifies, the
    // values of the last one. The diagnostics pass writes debug notes with counts only.
    static void load(EnvironmentLoad pass = EnvironmentLoad::silent);
    static bool isLoaded();
    // Forgets the loaded values.
    static void clear();

    // The file's value of a key as written, an empty value included; none when absent.
    static std::optional<QString> fromDotEnv(const QString &key);
    static int keyCount();

    static QString envName();
    static QString appUrl();
    static QString sentryDsn();
    static QString geminiApiKey();
    static QString geminiModel();
    static QString openRouterApiKey();
    static QString openRouterModel();
    // "GEMINI_HOST" / "OPENROUTER_HOST" when set, else the built-in hosts.
    static QString geminiHost();
    static QString openRouterHost();
    // "PRODUCT_WEB_ADDRESS" when set, else the built-in address.
    static QString productWebAddress();
    // "FUNDRAISING_WIDGET_HOST" when set, else the built-in host.
    static QString fundraisingWidgetHost();

    // The backend settings: the file's value, else the build-time constant, trimmed and
    // unquoted; none when no source gives a value.
    static std::optional<QString> resolve(const QString &key,
                                          const BuildConstants &constants = BuildConstants::compiled());
    static std::optional<QString> cleanEnv(const std::optional<QString> &value);

    static BuiltInDefaults builtInDefaults();
    static void setBuiltInDefaults(const BuiltInDefaults &defaults);
};
