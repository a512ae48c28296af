/*
 * Converts a ticket to its backend row and back. Writing and reading are pairs that must stay in
 * step: the lower-cased label with ticketStatusFrom(), and createdAtText() with parseCreatedAt().
 * Reading never rejects a row; what is missing or unreadable gets a default.
 */
#include "features/support/domain/support_ticket.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace support {

// toMap() stores this label in lower case, so a changed label needs its word in
// ticketStatusFrom(), or stored tickets would read back as nowy.
QString ticketStatusLabel(TicketStatus status)
{
    switch (status) {
    case TicketStatus::wTrakcie:
        return QStringLiteral("W trakcie");
    case TicketStatus::zamkniety:
        return QStringLiteral("Zamknięty");
    case TicketStatus::nowy:
        break;
    }
    return QStringLiteral("Nowy");
}

TicketStatus ticketStatusFrom(const QString &stored)
{
    const QString s = stored.toLower();
    if (s == QLatin1String("w trakcie") || s == QLatin1String("w_trakcie") || s == QLatin1String("wtrakcie"))
        return TicketStatus::wTrakcie;
    // The first word holds a letter outside Latin-1, so it can't be a QLatin1String like the
    // others.
    if (s == QStringLiteral("zamknięty") || s == QLatin1String("zamkniety"))
        return TicketStatus::zamkniety;
    return TicketStatus::nowy;
}

QString SupportTicket::createdAtText() const
{
    // At UTC+2, 08:05 UTC becomes "10:05:00.000", with no offset written.
    return createdAt.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

db::JsonObject SupportTicket::toMap() const
{
    auto optional = [](const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); };
    db::JsonObject row;
    // A missing id leaves its key out, whereas a missing name or parish keeps the key with an
    // empty JsonValue.
    if (id)
        row.insert(QStringLiteral("id"), *id);
    row.insert(QStringLiteral("user_id"), userId);
    row.insert(QStringLiteral("user_email"), userEmail);
    row.insert(QStringLiteral("user_name"), optional(userName));
    row.insert(QStringLiteral("parish_id"), optional(parishId));
    row.insert(QStringLiteral("category"), category);
    row.insert(QStringLiteral("subject"), subject);
    row.insert(QStringLiteral("message"), message);
    row.insert(QStringLiteral("status"), ticketStatusLabel(status).toLower());
    row.insert(QStringLiteral("created_at"), createdAtText());
    return row;
}

namespace {

// Accepts any JSON type: 42 becomes "42", true becomes "true", arrays and objects become compact
// JSON. Both null and an absent key give nullopt.
std::optional<QString> textOf(const QJsonObject &row, const QString &key)
{
    const QJsonValue v = row.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', 17);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    const QJsonDocument doc = v.isArray() ? QJsonDocument(v.toArray()) : QJsonDocument(v.toObject());
    return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

QDateTime parseCreatedAt(const std::optional<QString> &text)
{
    // Text without a zone is read as local time, which matches createdAtText(); text with an
    // offset is converted to local. Missing or unreadable text yields the current time, so such a
    // ticket sorts among the newest.
    if (text) {
        QDateTime parsed = QDateTime::fromString(*text, Qt::ISODateWithMs);
        if (!parsed.isValid())
            parsed = QDateTime::fromString(*text, Qt::ISODate);
        if (parsed.isValid())
            return parsed.toLocalTime();
    }
    return QDateTime::currentDateTime();
}

} // namespace

SupportTicket SupportTicket::fromMap(const QJsonObject &row)
{
    // Plain fields turn a missing value into an empty string, and an empty status then reads as
    // nowy; the optional fields use textOf() directly to stay unset.
    auto text = [&row](const char *key) { return textOf(row, QString::fromLatin1(key)).value_or(QString()); };
    SupportTicket t;
    t.id = textOf(row, QStringLiteral("id"));
    t.userId = text("user_id");
    t.userEmail = text("user_email");
    t.userName = textOf(row, QStringLiteral("user_name"));
    t.parishId = textOf(row, QStringLiteral("parish_id"));
    t.category = text("category");
    t.subject = text("subject");
    t.message = text("message");
    t.status = ticketStatusFrom(text("status"));
    t.createdAt = parseCreatedAt(textOf(row, QStringLiteral("created_at")));
    return t;
}

} // namespace support
