#include "core/providers/preferences_provider.h"
#include "kit/l10n/locale_notifier.h"

#include "base/storage/preferences.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"

LocaleNotifier::LocaleNotifier(std::shared_ptr<Preferences> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
    restore();
}

void LocaleNotifier::restore()
{
    if (!m_preferences)
        return;
    try {
        const auto code = m_preferences->getString(QString::fromLatin1(preferenceKey));
        if (code && !code->isEmpty())
            m_state = QLocale(*code);
    } catch (...) {
        // An unreadable store leaves the choice to the operating system.
    }
}

void LocaleNotifier::setLocale(const std::optional<QLocale> &locale)
{
    m_state = locale;
    Q_EMIT stateChanged();
    if (!m_preferences)
        return;
    try {
        const QString key = QString::fromLatin1(preferenceKey);
        if (locale)
            m_preferences->setString(key, languageCodeOf(*locale));
        else
            m_preferences->remove(key);
    } catch (...) {
        // The choice holds for this run even when it cannot be kept.
    }
}

const Provider<LocaleNotifier> localeNotifierProvider{
    "localeNotifierProvider", [](ProviderContainer &c) {
        // The container owns the store and outlives the notifier.
        std::shared_ptr<Preferences> preferences(&preferencesProvider(c), [](Preferences *) {});
        return std::make_shared<LocaleNotifier>(std::move(preferences));
    }};
