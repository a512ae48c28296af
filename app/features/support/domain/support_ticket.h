#pragma once

#include "data/local/ordered_json.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>

namespace support {

enum class TicketStatus { nowy, wTrakcie, zamkniety };

QString ticketStatusLabel(TicketStatus status);
// The stored word (the label in lower case) and the value names, in any case; else nowy.
TicketStatus ticketStatusFrom(const QString &stored);

// A message to the product's support team; kept on the backend only.
struct SupportTicket {
    std::optional<QString> id;
    QString userId;
    QString userEmail;
    std::optional<QString> userName;
    std::optional<QString> parishId;
    QString category;
    QString subject;
    QString message;
    TicketStatus status = TicketStatus::nowy;
    QDateTime createdAt;

    // The backend row; created_at is local time without a zone, as the table keeps it.
    db::JsonObject toMap() const;
    static SupportTicket fromMap(const QJsonObject &row);
    QString createdAtText() const;

    // The parish takes no part in equality.
    bool operator==(const SupportTicket &o) const
    {
        return id == o.id && userId == o.userId && userEmail == o.userEmail && userName == o.userName &&
               category == o.category && subject == o.subject && message == o.message && status == o.status &&
               createdAt == o.createdAt;
    }
};

} // namespace support
