#pragma once

#include "features/intentions/domain/entities/intention.h"
#include "core/domain/parish_configuration.h"
#include "features/intentions/domain/services/series_offering.h"

#include <QFuture>
#include <QString>
#include <QUrl>

#include <utility>

namespace intentions {

// The texts that tell the orderer of an intention about it, and the links that hand them to
// the user's mail, SMS or messenger program. Nothing is stored or sent from here.
class IntentionNotificationService {
public:
    // (body, subject). A Mass of a series states the offering taken for the whole series.
    static std::pair<QString, QString> generateBookingConfirmationEmail(const Intention &intention, const ParishConfiguration &parish,
                                                                         const std::optional<SeriesOffering> &series = std::nullopt);
    static QString generateReminderSms(const Intention &intention, const ParishConfiguration &parish);
    static QString generateWhatsAppMessage(const Intention &intention, const ParishConfiguration &parish);

    // Each opens its link only when the system says it can; true when it was opened.
    static QFuture<bool> launchEmail(const QString &body, const QString &address, const QString &subject);
    static QFuture<bool> launchSms(const QString &text, const QString &phone);
    static QFuture<bool> launchWhatsApp(const QString &text, const QString &phone);
    static QFuture<void> copyToClipboard(const QString &text);

    static QUrl emailLink(const QString &body, const QString &address, const QString &subject);
    static QUrl smsLink(const QString &text, const QString &phone);
    static QUrl whatsAppLink(const QString &text, const QString &phone);
    // "MESSENGER_CHAT_ADDRESS" of the environment file, else the messenger's public address.
    static QString chatAddress();
};

} // namespace intentions
