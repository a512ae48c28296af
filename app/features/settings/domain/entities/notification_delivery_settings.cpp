/*
 * Turns the notification delivery settings into a JSON object and back. Writing stores the mode by
 * name; reading starts from a default object and overwrites a field only where a usable value is
 * present. One flag gathers type errors, so reading goes through the whole object before it
 * decides between settings and nothing.
 */
#include "features/settings/domain/entities/notification_delivery_settings.h"

// These names are the stored form that fromJson compares against, so a changed spelling has to
// change there too.
QString dispatchModeName(NotificationDispatchMode mode)
{
    switch (mode) {
    case NotificationDispatchMode::deviceNative:
        return QStringLiteral("deviceNative");
    case NotificationDispatchMode::customServer:
        return QStringLiteral("customServer");
    case NotificationDispatchMode::sorviaCloud:
        break;
    }
    return QStringLiteral("sorviaCloud");
}

QJsonObject NotificationDeliverySettings::toJson() const
{
    return {{QStringLiteral("dispatchMode"), dispatchModeName(dispatchMode)},
            {QStringLiteral("includeSorviaBranding"), includeSorviaBranding},
            {QStringLiteral("customSmtpHost"), customSmtpHost},
            {QStringLiteral("customSmtpPort"), customSmtpPort},
            {QStringLiteral("customSmtpUser"), customSmtpUser},
            {QStringLiteral("customSmtpUseTls"), customSmtpUseTls},
            {QStringLiteral("customSmsSenderName"), customSmsSenderName}};
}

std::optional<NotificationDeliverySettings> NotificationDeliverySettings::fromJson(const QJsonObject &json)
{
    NotificationDeliverySettings s;
    bool ok = true;
    // An absent or null key leaves the default in place, but a present empty string replaces it:
    // an empty customSmsSenderName overrides PARAFIA.
    auto text = [&](const char *key, QString &field) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isString())
            ok = false;
        else
            field = v.toString();
    };
    auto flag = [&](const char *key, bool &field) {
        const QJsonValue v = json.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull())
            return;
        if (!v.isBool())
            ok = false;
        else
            field = v.toBool();
    };
    QString mode;
    text("dispatchMode", mode);
    if (mode == QLatin1String("deviceNative"))
        s.dispatchMode = NotificationDispatchMode::deviceNative;
    else if (mode == QLatin1String("customServer"))
        s.dispatchMode = NotificationDispatchMode::customServer;
    flag("includeSorviaBranding", s.includeSorviaBranding);
    text("customSmtpHost", s.customSmtpHost);
    const QJsonValue port = json.value(QLatin1String("customSmtpPort"));
    if (!port.isUndefined() && !port.isNull()) {
        // The port must be a whole number: 587.5 is cut to 587, differs from it and fails the
        // read, while 587.0 passes. The text "587" fails on isDouble().
        const double n = port.toDouble();
        if (!port.isDouble() || n != double(qint64(n)))
            ok = false;
        else
            s.customSmtpPort = int(n);
    }
    text("customSmtpUser", s.customSmtpUser);
    text("customSmtpPassword", s.customSmtpPassword);
    flag("customSmtpUseTls", s.customSmtpUseTls);
    text("customSmsApiKey", s.customSmsApiKey);
    text("customSmsSenderName", s.customSmsSenderName);
    if (!ok)
        return std::nullopt;
    return s;
}
