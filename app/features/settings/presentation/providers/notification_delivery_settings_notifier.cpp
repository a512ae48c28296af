/*
 * Keeps the notification delivery record in memory and splits its storage between the preferences,
 * as compact JSON, and the secure store, for the two secrets. Loading merges both sources and
 * moves secrets found in older JSON. Each setter copies the record, changes its fields, publishes
 * the copy through setState and then calls save, which writes from m_state; that order matters,
 * since save would otherwise store the previous record.
 */
#include "features/settings/presentation/providers/notification_delivery_settings_notifier.h"

#include "core/providers/preferences_provider.h"
#include "core/services/secure_storage_provider.h"
#include "base/storage/preferences.h"
#include "base/storage/secure_store.h"

#include <QJsonDocument>
#include <QTimer>

NotificationDeliverySettingsNotifier::NotificationDeliverySettingsNotifier(Preferences &preferences, SecureStore &secrets,
                                                                           QObject *parent)
    : QObject(parent), m_preferences(preferences), m_secrets(secrets)
{
    // A zero timer runs the load from the event loop, so the creator can connect to stateChanged
    // first. Until then state() gives the defaults. With this as context object the call is
    // dropped if the notifier is destroyed before.
    QTimer::singleShot(0, this, &NotificationDeliverySettingsNotifier::loadSettings);
}

void NotificationDeliverySettingsNotifier::setState(NotificationDeliverySettings state)
{
    // The record is replaced before the signal, so a listener that calls state() gets the new one.
    // Equal records are not filtered out: setting the same mode twice signals twice.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void NotificationDeliverySettingsNotifier::loadSettings()
{
    try {
        NotificationDeliverySettings loaded;
        QJsonObject stored;
        // A missing preference and an empty one are treated alike: parsing is skipped and the
        // defaults stay, but the secrets are still read from the secure store below.
        const QString text = m_preferences.getString(NotificationDeliverySettings::preferenceKey).value_or(QString());
        if (!text.isEmpty()) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
            // Text that is not a JSON object ends the load before anything is written or
            // signalled, so the stored text is left untouched.
            if (error.error != QJsonParseError::NoError || !document.isObject())
                return;
            stored = document.object();
            const auto read = NotificationDeliverySettings::fromJson(stored);
            if (!read)
                return;
            loaded = *read;
        }
        // Older data kept the secrets in the preference: they move to the secure store, and
        // leave the preference only once the secure store holds them.
        bool migrated = true;
        // Settles one secret. The secure store wins when it holds a non-empty value; otherwise the
        // value from the JSON is used and written to the secure store. Only a failed write clears
        // migrated. Say the password is written and the API key is not: the JSON stays whole, and
        // the next load finds the password in the store and tries only the key again.
        auto secret = [&](const QString &key, const char *jsonKey, QString &field) {
            const QString legacy = field;
            const QString kept = m_secrets.read(key).value_or(QString());
            field = kept.isEmpty() ? legacy : kept;
            if (!stored.value(QLatin1String(jsonKey)).toString().isEmpty() && kept.isEmpty() && !m_secrets.write(key, legacy))
                migrated = false;
        };
        secret(NotificationDeliverySettings::smtpPasswordKey, "customSmtpPassword", loaded.customSmtpPassword);
        secret(NotificationDeliverySettings::smsApiKeyKey, "customSmsApiKey", loaded.customSmsApiKey);
        // The keys count even with empty values: "customSmtpPassword": "" needs no move, leaves
        // migrated true, and so still leads to a rewrite of the preference.
        const bool carriesSecrets = stored.contains(QLatin1String("customSmtpPassword")) || stored.contains(QLatin1String("customSmsApiKey"));
        if (carriesSecrets && migrated)
            m_preferences.setString(NotificationDeliverySettings::preferenceKey,
                                    QString::fromUtf8(QJsonDocument(loaded.toJson()).toJson(QJsonDocument::Compact)));
        // Reached only once reading and any migration have gone through, so listeners get the
        // record with its secrets filled in, in a single signal.
        setState(loaded);
    } catch (...) {
        // Unreadable stored data: the record stays as it is.
    }
}

void NotificationDeliverySettingsNotifier::save()
{
    try {
        m_preferences.setString(NotificationDeliverySettings::preferenceKey,
                                QString::fromUtf8(QJsonDocument(m_state.toJson()).toJson(QJsonDocument::Compact)));
        // An empty value removes the key instead of storing an empty string. Without the removal a
        // cleared password would come back, because loadSettings prefers whatever the secure store
        // holds.
        auto keep = [this](const QString &key, const QString &value) {
            if (value.isEmpty())
                m_secrets.remove(key);
            else
                m_secrets.write(key, value);
        };
        keep(NotificationDeliverySettings::smtpPasswordKey, m_state.customSmtpPassword);
        keep(NotificationDeliverySettings::smsApiKeyKey, m_state.customSmsApiKey);
    } catch (...) {
        // The record stays in memory for this run.
    }
}

QFuture<void> NotificationDeliverySettingsNotifier::setDispatchMode(NotificationDispatchMode mode)
{
    // Starting from a full copy keeps the other fields, the secrets among them; save writes the
    // whole record, so a field left out here would be lost in the stores too.
    NotificationDeliverySettings next = m_state;
    next.dispatchMode = mode;
    setState(next);
    save();
    // The writes have already been tried when this returns; the future is finished from the start
    // and carries no sign of a store error.
    return QtFuture::makeReadyFuture();
}

QFuture<void> NotificationDeliverySettingsNotifier::setIncludeSorviaBranding(bool value)
{
    NotificationDeliverySettings next = m_state;
    next.includeSorviaBranding = value;
    setState(next);
    save();
    return QtFuture::makeReadyFuture();
}

QFuture<void> NotificationDeliverySettingsNotifier::updateCustomSettings(const QString &host, int port, const QString &user,
                                                                         const QString &password, bool useTls,
                                                                         const QString &smsApiKey, const QString &smsSenderName)
{
    NotificationDeliverySettings next = m_state;
    next.customSmtpHost = host;
    next.customSmtpPort = port;
    next.customSmtpUser = user;
    next.customSmtpPassword = password;
    next.customSmtpUseTls = useTls;
    next.customSmsApiKey = smsApiKey;
    next.customSmsSenderName = smsSenderName;
    setState(next);
    save();
    return QtFuture::makeReadyFuture();
}

const Provider<NotificationDeliverySettingsNotifier> notificationDeliverySettingsProvider{
    "notificationDeliverySettingsProvider", [](ProviderContainer &c) {
        return std::make_shared<NotificationDeliverySettingsNotifier>(preferencesProvider(c), secureStorageProvider(c));
    }};
