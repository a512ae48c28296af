#pragma once

#include "base/providers/provider_container.h"

#include <QLocale>
#include <QObject>

#include <memory>
#include <optional>

class Preferences;

// The language the user picked, kept across starts; unset means: follow the operating system.
class LocaleNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr const char *preferenceKey = "app_user_locale_code";

    // Restores the stored language at once.
    explicit LocaleNotifier(std::shared_ptr<Preferences> preferences, QObject *parent = nullptr);

    const std::optional<QLocale> &state() const { return m_state; }

    // Sets the state, then stores the language code (or removes it when unset). A failing
    // preferences store is ignored: the state keeps the new value.
    void setLocale(const std::optional<QLocale> &locale);

Q_SIGNALS:
    void stateChanged();

private:
    void restore();

    std::shared_ptr<Preferences> m_preferences;
    std::optional<QLocale> m_state;
};

// Over the user's settings file; over a store in memory in test mode.
extern const Provider<LocaleNotifier> localeNotifierProvider;
