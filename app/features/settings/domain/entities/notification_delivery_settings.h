#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// How e-mails and SMS messages to parishioners who book intentions are delivered. The order
// is the one the settings page lists them in.
enum class NotificationDispatchMode { sorviaCloud, deviceNative, customServer };

QString dispatchModeName(NotificationDispatchMode mode);

struct NotificationDeliverySettings {
    NotificationDispatchMode dispatchMode = NotificationDispatchMode::sorviaCloud;
    bool includeSorviaBranding = true;
    QString customSmtpHost;
    int customSmtpPort = 587;
    QString customSmtpUser;
    QString customSmtpPassword; // secret: kept in the secure store only
    bool customSmtpUseTls = true;
    QString customSmsApiKey; // secret: kept in the secure store only
    QString customSmsSenderName = QStringLiteral("PARAFIA");

    bool operator==(const NotificationDeliverySettings &) const = default;

    // The stored object, without the two secrets.
    QJsonObject toJson() const;
    // None when a present key has another JSON type than its own (null counts as absent); an
    // unknown mode name reads as sorviaCloud. Secrets of older stored data are read too.
    static std::optional<NotificationDeliverySettings> fromJson(const QJsonObject &json);

    static inline const QString preferenceKey = QStringLiteral("sorvia_notification_delivery_settings_v1");
    static inline const QString smtpPasswordKey = QStringLiteral("sorvia_notification_smtp_password_v1");
    static inline const QString smsApiKeyKey = QStringLiteral("sorvia_notification_sms_api_key_v1");
};
