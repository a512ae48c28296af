/*
 * Reads and writes weekly Mass hours by two routes. The forms use load and save, and save marks an
 * edited row unsynchronised without queuing it. The list actions setEnabled and markDeleted share
 * change, which writes the row and its outbox entry in one transaction. On both routes an update
 * that finds its row raises the revision by one.
 */
#include "features/intentions/data/datasources/mass_schedule_store.h"

#include "data/local/outbox_writer.h"
#include "data/local/connection.h"
#include "data/local/converters.h"
#include "data/local/tables/mass_schedules.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>

namespace intentions::mass_schedule_store {

namespace {
const db::MassSchedulesTable &table()
{
    static const db::MassSchedulesTable t;
    return t;
}
} // namespace

QList<int> formDays(const QString &daysOfWeek)
{
    QList<int> days;
    const QJsonDocument doc = QJsonDocument::fromJson(daysOfWeek.toUtf8());
    if (!doc.isArray())
        return days;
    for (const QJsonValue &v : doc.array()) {
        // A value that is not a number reads as NaN and stops the loop. "[0, 9, 2.5, 3]" gives 0
        // and 6: 9 is clamped to 6, and 2.5 ends the reading before 3.
        const double n = v.toDouble(std::nan(""));
        if (!v.isDouble() || n != std::floor(n))
            break;
        const int day = std::clamp(int(n), 0, 6);
        // Tested after clamping, so 6 and 9 together give a single 6.
        if (!days.contains(day))
            days << day;
    }
    std::sort(days.begin(), days.end());
    return days;
}

std::optional<MassScheduleForm> load(db::Connection &c, const QString &id)
{
    const auto row = c.selectById(table(), id);
    if (!row)
        return std::nullopt;
    MassScheduleForm form;
    // Takes hours with one digit or two. Text that does not parse leaves the time unset, and the
    // rest of the form still loads.
    const QTime time = QTime::fromString(row->time.trimmed(), QStringLiteral("H:mm"));
    if (time.isValid())
        form.time = time;
    form.days = formDays(row->daysOfWeek);
    form.validFrom = row->validFrom.toQDateTime().toLocalTime();
    if (row->validTo)
        form.validTo = row->validTo->toQDateTime().toLocalTime();
    form.isEnabled = row->isEnabled;
    form.name = row->name.value_or(QString());
    return form;
}

void save(db::Connection &c, const std::optional<QString> &id, const QString &parishId, const MassScheduleForm &form,
          bool withName)
{
    db::MassSchedulesCompanion values;
    values.parishId = parishId;
    // A missing time is stored as empty text, which load reads back as unset.
    values.time = form.time ? form.time->toString(QStringLiteral("HH:mm")) : QString();
    // When skipped, the name stays unassigned in the companion. When taken, a blank name is stored
    // as null, which load turns back into empty text.
    if (withName) {
        const QString name = form.name.trimmed();
        values.name = name.isEmpty() ? std::optional<QString>() : std::optional<QString>(name);
    }
    values.daysOfWeek = db::DaysOfWeekConverter::toSql(form.days);
    values.validFrom = db::DateTime(form.validFrom.value_or(QDateTime::currentDateTime()));
    values.validTo = form.validTo ? std::optional<db::DateTime>(db::DateTime(*form.validTo)) : std::optional<db::DateTime>();
    values.isEnabled = form.isEnabled;
    // For a new row this function sets neither id, sync flag nor revision.
    if (!id) {
        c.insert(table(), values);
        return;
    }
    c.transaction([&] {
        values.isSynced = false;
        values.updatedAt = db::DateTime::nowUtc();
        // The form carries no revision, so it is raised from the stored value in SQL, in the same
        // transaction as the edit. An id without a row changes nothing.
        if (c.updateById(table(), values, *id) > 0)
            c.execute(QStringLiteral("UPDATE mass_schedules SET revision = revision + 1 WHERE id = ?"), {*id});
    });
}

namespace {
bool change(db::Connection &c, const QString &id, const std::function<void(db::MassSchedule &)> &edit)
{
    bool found = false;
    c.transaction([&] {
        std::optional<db::MassSchedule> row = c.selectById(table(), id);
        if (!row)
            return;
        found = true;
        // Runs before the sync fields are set, so an edit cannot override them.
        edit(*row);
        row->isSynced = false;
        row->updatedAt = db::DateTime::nowUtc();
        row->revision += 1;
        c.upsert(table(), *row);
        // Built from the row after its changes: a stored revision of 4 becomes 5 both in the table
        // and in the queued entry. Sharing the transaction keeps one from being saved without the
        // other.
        OutboxWriter::enqueueOutbox(c, rowToSnakeMap(*row), row->id, QStringLiteral("mass_schedules"));
    });
    return found;
}
} // namespace

bool setEnabled(db::Connection &c, const QString &id, bool enabled)
{
    return change(c, id, [enabled](db::MassSchedule &row) { row.isEnabled = enabled; });
}

bool markDeleted(db::Connection &c, const QString &id)
{
    return change(c, id, [](db::MassSchedule &row) {
        // The row stays in the table; the Mass-time queries leave it out by this flag.
        row.isDeleted = true;
        row.deletedAt = db::DateTime::nowUtc();
    });
}

} // namespace intentions::mass_schedule_store
