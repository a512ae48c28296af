#pragma once

#include "core/domain/parish_configuration.h"
#include "core/domain/user.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <optional>

struct AppHealth;

namespace support {

// The support team's channels: settings "SUPPORT_EMAIL" and "SUPPORT_PHONE" of the environment
// file, else these placeholders.
struct SupportContact {
    QString email;
    QString phone; // international form, groups spaced

    static SupportContact fromSettings();
    QUrl mailLink() const { return QUrl(QStringLiteral("mailto:") + email); }
    QUrl phoneLink() const { return QUrl(QStringLiteral("tel:") + QString(phone).remove(QLatin1Char(' '))); }
};

// The plain-text report attached to a ticket: the sender, the parish and the health report.
QString buildSystemSnapshot(const QDateTime &now, const std::optional<User> &user,
                            const std::optional<ParishConfiguration> &parish, const AppHealth &health);

// The contact form's message: the trimmed text, a line break, and the snapshot after an empty
// line when there is one.
QString composeSupportMessage(const QString &typed, const QString &snapshot);

} // namespace support
