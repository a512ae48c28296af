#pragma once

#include "features/assistant/domain/agent_records.h"

#include <QDate>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <QStringList>

#include <optional>

// A booking of Mass intentions asked for in the chat: what the request names (dates, hours,
// intention texts, ordering persons, offerings) is taken as written; nothing is made up but the
// proposed dates and hours, which the user accepts before anything is written.
namespace intention_booking {

struct Item {
    QString description;
    QString orderedBy; // empty when the request names nobody for it
    std::optional<double> amount;
};

struct Request {
    QList<Item> items;
    QList<QDate> dates;
    QStringList times; // "HH:mm", in the order written
    std::optional<double> sharedAmount; // an offering stated for the whole request
    bool amountIsEach = false;          // "po 100 zł": every intention's own
    bool accepted = false;              // "terminy pasują" and the like
    bool paid = false;                  // the request says the offering was paid
};

// Reads a booking request; `today` places dates written without a year on their next day.
Request read(const QString &query, const QDate &today);

// The intention records of a read request, one per item: the dates and hours asked, else
// proposed ones ("date_proposed" / "time_proposed" set), starting the day after `now` at 18:00.
// A Gregorian series (30 items) shares a stated total out over its Masses.
QJsonArray records(const Request &request, const QDateTime &now, bool gregorian);

// What is missing before the request can be booked (a text per missing piece, Polish).
QStringList missing(const QJsonArray &records);

// An answer that shows the records to be booked with the notes, asking for acceptance; with
// nothing missing (and `confirmable`) it carries the action that books them, written only when
// pressed.
AgentResponse draft(const QJsonArray &records, const QStringList &notes, const QDateTime &now, bool confirmable = true);

// An acceptance of proposed dates and hours ("terminy pasują", "potwierdzam" …).
bool isAcceptance(const QString &normalizedText);

// The id prefix of the action a draft carries.
inline QString confirmPrefix() { return QStringLiteral("confirm_save_intentions_"); }

// The Masses of one day of the parish and the hours intentions already hold.
struct MassDay {
    QStringList masses;
    QSet<QString> taken;
};

struct Review {
    QJsonArray records;
    QStringList notes; // one per change, Polish
    bool changed = false;
    bool unresolved = false; // a record for which no free Mass was found
};

// Puts every record at a real, free Mass: an hour without a Mass that day (or already held)
// gets the day's nearest free Mass, a day without one the nearest following day with one. A
// parish whose days hold no Mass at all is left as asked.
Review review(const QJsonArray &records, const QMap<QDate, MassDay> &days);

// The draft of a reviewed booking, with its notes; nothing to press while a record is unresolved.
AgentResponse draft(const Review &reviewed, const QDateTime &now);

// The days a review reads: from the first record's day to a week after the last.
std::pair<QDate, QDate> reviewSpan(const QJsonArray &records);

} // namespace intention_booking
