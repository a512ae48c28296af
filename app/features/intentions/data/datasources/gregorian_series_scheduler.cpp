/*
 * Plans and stores a series of thirty Masses on consecutive local days. A caller can ask
 * scheduleTimes() for likely hours, pass them to generate30DaysSchedule() for a plan with
 * collisions and off-schedule days marked, and give the entries to saveGregorianSeries(). Planning
 * only reads; saving writes the intentions, their outbox entries and the audit log in one
 * transaction. Database work is submitted to the AppDatabase and answered through a future, which
 * fails at once if the database is gone.
 */
#include "features/intentions/data/datasources/gregorian_series_scheduler.h"

#include "core/data/mixins/audit_log_mixin.h"
#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/intention_types.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/services/series_offering.h"

#include <QMap>
#include <QUuid>

namespace intentions {

namespace {
// The table descriptions are built on first use and then shared by later calls.
const db::IntentionsTable &intentionsTable()
{
    static const db::IntentionsTable t;
    return t;
}
const db::IntentionTypesTable &typesTable()
{
    static const db::IntentionTypesTable t;
    return t;
}

// Settles the type in three steps: the parish's type of that name, else another type the parish
// has, else a new one. It runs inside the save's transaction, so a type created here does not
// outlive a failed save.
QString chooseType(db::Connection &c, const QString &parishId)
{
    // A name held twice (two computers created it) must not fail the save: the oldest row wins,
    // as everywhere else a type is looked up by name.
    if (const auto named = c.selectOne(typesTable(),
                                       {QStringLiteral("parish_id = ? AND name = ?"), {parishId, GregorianSeriesScheduler::typeName()}},
                                       QStringLiteral("created_at ASC, id ASC")))
        return named->id;
    if (const auto any = c.selectOne(typesTable(), {QStringLiteral("parish_id = ?"), {parishId}}))
        return any->id;
    // A parish without any type gets its own "Gregoriańska", so the series' rows point at a real
    // type. Its id is the same on every computer, so two of them creating it make one type.
    db::IntentionTypesCompanion row;
    // With InsertOrIgnore, a row that already has this id stays as it is, and the id returned
    // still names it.
    row.id = intention_types::standardTypeId(parishId, GregorianSeriesScheduler::typeName());
    row.name = GregorianSeriesScheduler::typeName();
    row.parishId = parishId;
    c.insert(typesTable(), row, db::InsertMode::InsertOrIgnore);
    return row.id.value();
}

// The hour held on most of the given days, the earlier on a tie.
std::optional<QString> commonest(const QList<QStringList> &days)
{
    // QMap walks its keys in ascending order and the test below is a strict "greater", so the
    // first of equal counts stays: 07:00 and 18:00 on two days each give 07:00. This is text
    // order, which matches the clock only when hours have two digits.
    QMap<QString, int> count;
    for (const QStringList &times : days)
        for (const QString &t : times)
            ++count[t];
    // Stays empty when no day has a time, since nothing was counted.
    std::optional<QString> best;
    int most = 0;
    for (auto it = count.cbegin(); it != count.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return best;
}
} // namespace

// Held as a QPointer, so a destroyed database reads as null and the methods can answer with a
// failed future.
GregorianSeriesScheduler::GregorianSeriesScheduler(db::AppDatabase &database) : m_database(&database) {}

// With Masses at 07:00 and 18:00, " 18:00 " fits after trimming and 17:00 is outside. A day
// without Masses makes every time outside, unless the parish has no schedule at all.
bool GregorianSeriesScheduler::outsideSchedule(const GregorianDayEntry &day, const QString &time, bool parishHasSchedule)
{
    return parishHasSchedule && !day.massTimes.contains(time.trimmed());
}

QFuture<GregorianSeriesScheduler::ScheduleTimes> GregorianSeriesScheduler::scheduleTimes(const QString &parishId,
                                                                                         const QDateTime &startDate)
{
    if (!m_database)
        return QtFuture::makeExceptionalFuture<ScheduleTimes>(
            std::make_exception_ptr(std::runtime_error("baza danych jest zamknięta")));
    // The day is taken in local time: 31 May 23:00 UTC is already 1 June two hours east of it.
    const QDate first = startDate.toLocalTime().date();
    // The lambda copies the arguments it uses, so the work does not depend on the caller's
    // variables.
    return m_database->submit([=](db::Connection &c) {
        // Sundays are counted apart because thirty days hold only four or five of them; in one
        // count the weekday hours would outvote theirs.
        QList<QStringList> sundays, weekdays;
        for (int i = 0; i < 30; ++i) {
            const QDate day = first.addDays(i);
            const QDateTime midnight = startOfLocalDay(day);
            // The weekly schedule only: a single wedding Mass is no hour of the parish's week.
            (day.dayOfWeek() == Qt::Sunday ? sundays : weekdays) << mass_times::scheduleTimesForDate(c, parishId, midnight);
        }
        return ScheduleTimes{commonest(sundays), commonest(weekdays)};
    });
}

QFuture<QList<GregorianDayEntry>> GregorianSeriesScheduler::generate30DaysSchedule(
    const std::optional<QString> &priestId, const std::optional<QString> &priestName, const QString &sundayTime,
    const QString &weekdayTime, const QString &parishId, const QDateTime &startDate)
{
    if (!m_database)
        return QtFuture::makeExceptionalFuture<QList<GregorianDayEntry>>(
            std::make_exception_ptr(std::runtime_error("baza danych jest zamknięta")));
    const QDate first = startDate.toLocalTime().date();
    return m_database->submit([=](db::Connection &c) {
        // One query fetches the live intentions of the whole series, and the loop sorts them to
        // their days. The upper bound is the midnight after the last day; the date comparison
        // below keeps such rows out of the plan.
        const QList<db::Intention> window = c.select(
            intentionsTable(), {QStringLiteral("parish_id = ? AND intention_date >= ? AND intention_date <= ? AND is_deleted = 0"),
                                {parishId, startOfLocalDay(first), startOfLocalDay(first.addDays(30))}});
        QList<GregorianDayEntry> out;
        out.reserve(30);
        bool anyMass = mass_times::keepsSchedule(c, parishId);
        for (int i = 0; i < 30; ++i) {
            const QDate day = first.addDays(i);
            GregorianDayEntry e;
            e.dayNumber = i + 1;
            e.date = startOfLocalDay(day);
            e.isSunday = day.dayOfWeek() == Qt::Sunday;
            e.time = e.isSunday ? sundayTime : weekdayTime;
            e.priestId = priestId;
            e.priestName = priestName;
            e.massTimes = mass_times::massTimesOfDay(c, parishId, day);
            // One day with a Mass is enough to count as a parish with Masses. If only day 12 has
            // one, days 1 to 11 must be marked too, so the marking waits for a second pass after
            // this loop.
            anyMass = anyMass || !e.massTimes.isEmpty();
            const QString wanted = e.time.trimmed();
            for (const db::Intention &row : window) {
                // Both sides are trimmed and the day is compared in local time, as the entries'
                // dates are. One match settles the day.
                if (row.intentionDate.toQDateTime().toLocalTime().date() == day && row.time.value_or(QString()).trimmed() == wanted) {
                    e.hasCollision = true;
                    break;
                }
            }
            out << e;
        }
        // A day is marked only where the parish keeps Masses at all.
        for (GregorianDayEntry &e : out)
            e.isOutsideSchedule = outsideSchedule(e, e.time, anyMass);
        return out;
    });
}

// Stores the entries as given: hasCollision and isOutsideSchedule are not consulted, so a marked
// day is written like the others.
QFuture<QStringList> GregorianSeriesScheduler::saveGregorianSeries(const QString &deceasedName, bool isPaid,
                                                                   const QString &extraNotes, const QString &orderedBy,
                                                                   const QString &parishId, double totalAmount,
                                                                   const QList<GregorianDayEntry> &entries,
                                                                   const QString &seriesId)
{
    if (!m_database)
        return QtFuture::makeExceptionalFuture<QStringList>(std::make_exception_ptr(std::runtime_error("baza danych jest zamknięta")));
    const QDateTime now = QDateTime::currentDateTime();
    // The office took one offering for the whole series: each Mass carries its share of it.
    const QList<double> shares = splitSeriesOffering(totalAmount, int(entries.size()));
    // The rows carry the series id only in this text, so its form matters to whoever wants to find
    // the series again: "Seria gregoriańska: " and the id, then " | " and the extra notes if there
    // are any.
    QString notes = QStringLiteral("Seria gregoriańska: ") + seriesId;
    if (!extraNotes.isEmpty())
        notes += QStringLiteral(" | ") + extraNotes;
    // Read before the work is submitted, so the audit names the user current at the call.
    const AuditUser user = AuditUser::current();
    return m_database->submit([=](db::Connection &c) {
        return c.transaction([&] {
            const QString typeId = chooseType(c, parishId);
            QStringList ids;
            for (qsizetype i = 0; i < entries.size(); ++i) {
                const GregorianDayEntry &e = entries[i];
                db::IntentionsCompanion row;
                row.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
                row.parishId = parishId;
                row.intentionTypeId = typeId;
                // Without a priest the field is left unset instead of being given a value.
                if (e.priestId)
                    row.priestId = std::optional<QString>(*e.priestId);
                row.intentionDate = db::DateTime(e.date);
                row.time = std::optional<QString>(e.time);
                // Numbered by the entry's dayNumber, not its list position; day 7 begins "7/30".
                row.description = QString::number(e.dayNumber) + QStringLiteral("/30 Msza gregoriańska za śp. ") + deceasedName;
                row.orderedBy = orderedBy;
                // Shares are matched to entries by position, so the split must return one for each
                // entry.
                row.amount = shares[i];
                row.isPaid = isPaid;
                row.isRecorded = true;
                row.notes = std::optional<QString>(notes);
                row.isSynced = false;
                row.isDeleted = false;
                row.createdAt = db::DateTime(now);
                row.updatedAt = db::DateTime(now);
                c.insert(intentionsTable(), row);
                ids << row.id.value();
            }
            // The series goes to the other computers as any intention does: each row with its
            // outbox entry, in the same transaction.
            QList<std::pair<QString, db::JsonObject>> payloads;
            payloads.reserve(ids.size());
            // Each row is read back, so the payload describes what the table holds, including
            // columns not set above.
            for (const QString &id : std::as_const(ids))
                if (const auto stored = c.selectById(intentionsTable(), id))
                    payloads.append({id, Intention::fromRow(*stored).toOutboxPayload()});
            OutboxWriter::enqueueOutboxMany(c, payloads, QStringLiteral("intentions"));
            // A new row has no former values, hence nullopt; the new values are the same JSON the
            // outbox got.
            for (const auto &[id, payload] : std::as_const(payloads))
                AuditLogMixin::logAudit(c, user, QStringLiteral("intentions"), QStringLiteral("create"), parishId, id,
                                        std::nullopt, QString::fromUtf8(payload.toJson()));
            return ids;
        });
    });
}

const Provider<GregorianSeriesScheduler> gregorianSeriesSchedulerProvider{
    "gregorianSeriesSchedulerProvider",
    [](ProviderContainer &c) { return std::make_shared<GregorianSeriesScheduler>(c.watch(appDatabaseProvider)); }};

} // namespace intentions
