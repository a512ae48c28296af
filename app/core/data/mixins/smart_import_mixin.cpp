#include "core/data/mixins/smart_import_mixin.h"

#include "core/services/database_request_queue.h"
#include "data/local/outbox_changed_hold.h"
#include "data/local/outbox_writer.h"
#include "base/logging/secure_logger.h"

#include <QUuid>

#include <sqlite3.h>

using namespace db;

namespace smart_import {

namespace {

enum class Outcome { Skipped, Created, Updated };

// The statistics loop compares dates and names its updates differently.
struct Mode {
    bool checkDates;
    QString duplicateAction;
};

// Thrown when SQLite gave up the batch's transaction (disk full, I/O error ...).
struct TransactionLost : std::runtime_error {
    TransactionLost() : std::runtime_error("the import transaction was rolled back") {}
};

// Thrown on the fast pass when a record failed after part of it was written.
struct PartialWrite : std::runtime_error {
    PartialWrite() : std::runtime_error("a record failed half-written") {}
};

// Makes the writes of one record all or nothing. The careful pass gives each record a savepoint.
// The fast pass, which is what almost every batch needs, opens none: it checks instead that a
// record that fails has changed no row (SQLite undoes a failing statement by itself) and hands
// the batch to the careful pass when one did. The savepoints would otherwise copy every page a
// record touches.
class RecordWrites {
public:
    RecordWrites(Connection &c, bool careful) : m_connection(c), m_careful(careful) {}

    template <typename F>
    void operator()(F &&write)
    {
        if (m_careful) {
            m_connection.transaction(std::forward<F>(write));
            return;
        }
        const qint64 before = sqlite3_total_changes64(m_connection.handle());
        try {
            write();
        } catch (...) {
            if (sqlite3_total_changes64(m_connection.handle()) != before)
                throw PartialWrite();
            throw;
        }
    }

private:
    Connection &m_connection;
    bool m_careful;
};

QString actNumberJson(const QString &actNumber)
{
    return QString::fromUtf8(JsonObject{{QStringLiteral("actNumber"), actNumber}}.toJson());
}

JsonValue optionalJson(const std::optional<QString> &text) { return text ? JsonValue(*text) : JsonValue(nullptr); }

// With per-parish ids, `foreignId` tells that the record's id belongs to another parish's record.
std::optional<ImportRecord> findExisting(Connection &c, const Batch &batch, const ImportRecord &record,
                                         bool *foreignId = nullptr)
{
    if (auto found = batch.findById(c, record.id)) {
        if (!batch.insertRecordAs || found->parishId.value_or(QString()) == record.parishId.value_or(QString()))
            return found;
        if (foreignId)
            *foreignId = true;
    }
    if (!record.actNumber.isEmpty())
        return batch.findByActNumber(c, record.parishId, record.actNumber);
    return std::nullopt;
}

bool sameDay(const DateTime &a, const DateTime &b) { return a.toQDateTime().date() == b.toQDateTime().date(); }

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

// One pass over a batch: its console lines are kept until the pass is over, so that a pass
// that is started again says nothing twice.
struct Pass {
    Connection &c;
    const Batch &batch;
    const QString &table;
    const AuditUser &user;
    Mode mode;
    RecordWrites writes;
    QStringList lines;
    bool noteRecords = true; // else one note for the batch

    // One record: looked up, then written all or nothing. The audit row follows the write: it
    // is one statement, and its failure changes nothing.
    Outcome importItem(int index)
    {
        ImportRecord record = batch.toImportRecord(index);
        bool foreignId = false;
        std::optional<ImportRecord> existing = findExisting(c, batch, record, &foreignId);
        if (existing && mode.checkDates && !sameDay(existing->recordDate, record.recordDate))
            existing.reset(); // another event that happens to share the number
        if (existing) {
            if (existing->isDeleted && !record.isDeleted)
                return Outcome::Skipped;
            if (batch.isUnchanged && batch.isUnchanged(c, index, *existing))
                return Outcome::Skipped;
            writes([&] { batch.updateExisting(c, index, *existing); });
            if (noteRecords)
                lines << duplicateNote(table, existing->id, record);
            AuditLogMixin::logAudit(c, user, table, mode.duplicateAction, record.parishId, existing->id,
                                    actNumberJson(existing->actNumber), actNumberJson(record.actNumber));
            return Outcome::Updated;
        }
        if (record.isDeleted)
            return Outcome::Skipped;
        std::exception_ptr insertError;
        if (foreignId)
            record.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        try {
            writes([&] {
                if (foreignId)
                    batch.insertRecordAs(c, index, record.id);
                else
                    batch.insertRecord(c, index);
            });
        } catch (const PartialWrite &) {
            throw;
        } catch (...) {
            insertError = std::current_exception();
        }
        if (!insertError) {
            if (noteRecords)
                lines << insertNote(table, record);
            AuditLogMixin::logAudit(c, user, table, QStringLiteral("create"), record.parishId, record.id,
                                    std::nullopt, actNumberJson(record.actNumber));
            return Outcome::Created;
        }
        // Refused, for instance by the act-number index: the record may be there after all.
        const auto found = findExisting(c, batch, record);
        if (!found)
            std::rethrow_exception(insertError);
        if (found->isDeleted && !record.isDeleted)
            return Outcome::Skipped;
        if (batch.isUnchanged && batch.isUnchanged(c, index, *found))
            return Outcome::Skipped;
        writes([&] { batch.updateExisting(c, index, *found); });
        if (noteRecords)
            lines << duplicateNote(table, found->id, record);
        return Outcome::Updated;
    }

    void flush()
    {
        for (const QString &line : std::as_const(lines))
            SecureLoggerImpl::write(line);
        lines.clear();
    }
};

QString batchNote(const QString &table, const ImportStats &stats)
{
    return QString::fromUtf8(JsonObject{{QStringLiteral("local_import"), table},
                                        {QStringLiteral("created"), stats.created},
                                        {QStringLiteral("updated"), stats.updated},
                                        {QStringLiteral("failed"), stats.failed}}
                                 .toJson());
}

} // namespace

QString insertNote(const QString &table, const ImportRecord &record)
{
    return QString::fromUtf8(JsonObject{{QStringLiteral("local_insert"), table},
                                        {QStringLiteral("id"), record.id},
                                        {QStringLiteral("parishId"), optionalJson(record.parishId)},
                                        {QStringLiteral("actNumber"), record.actNumber}}
                                 .toJson());
}

QString duplicateNote(const QString &table, const QString &existingId, const ImportRecord &incoming)
{
    return QString::fromUtf8(JsonObject{{QStringLiteral("duplicate_handled"), table},
                                        {QStringLiteral("existingId"), existingId},
                                        {QStringLiteral("parishId"), optionalJson(incoming.parishId)},
                                        {QStringLiteral("actNumber"), incoming.actNumber}}
                                 .toJson());
}

void run(Connection &c, const Batch &batch, const QString &table, const AuditUser &user)
{
    for (const bool careful : {false, true}) {
        Pass pass{c, batch, table, user, {false, QStringLiteral("duplicate")}, RecordWrites(c, careful), {}};
        try {
            if (batch.beginPass)
                batch.beginPass();
            c.transaction([&] {
                for (int i = 0; i < batch.count; ++i)
                    pass.importItem(i);
                if (batch.endPass)
                    batch.endPass(c);
            });
            if (batch.passStored)
                batch.passStored();
            pass.flush();
            return;
        } catch (const PartialWrite &) {
            c.rollbackAll(); // and again, a savepoint per record
        } catch (...) {
            c.rollbackAll();
            pass.flush();
            throw;
        }
    }
}

ImportStats runWithStats(Connection &c, const Batch &batch, const QString &table, const AuditUser &user)
{
    // The listener of the outbox hears of the batch once, after its commit.
    const OutboxChangedHold held(onOutboxChanged);
    for (const bool careful : {false, true}) {
        // A file of many thousand rows: the console gets one line a batch, not one a row.
        Pass pass{c, batch, table, user, {true, QStringLiteral("update_import")}, RecordWrites(c, careful), {}, false};
        ImportStats stats;
        try {
            if (batch.beginPass)
                batch.beginPass();
            c.transaction([&] {
                for (int i = 0; i < batch.count; ++i) {
                    try {
                        switch (pass.importItem(i)) {
                        case Outcome::Created: ++stats.created; break;
                        case Outcome::Updated: ++stats.updated; break;
                        case Outcome::Skipped: break;
                        }
                    } catch (const PartialWrite &) {
                        throw;
                    } catch (...) {
                        ++stats.failed;
                        pass.lines << QStringLiteral("smartImportBatchWithStats item error: ")
                                          + errorText(std::current_exception());
                    }
                    if (sqlite3_get_autocommit(c.handle()))
                        throw TransactionLost();
                }
                if (batch.endPass)
                    batch.endPass(c);
            });
            if (batch.passStored)
                batch.passStored();
            pass.lines << batchNote(table, stats);
            pass.flush();
            return stats;
        } catch (const PartialWrite &) {
            c.rollbackAll(); // and again, a savepoint per record
        } catch (...) {
            c.rollbackAll();
            pass.flush();
            SecureLoggerImpl::write(QStringLiteral("smartImportBatchWithStats transaction error: ")
                                    + errorText(std::current_exception()));
            break;
        }
    }
    // Nothing of the batch is in the database.
    return {0, 0, batch.count};
}

} // namespace smart_import

QFuture<void> SmartImportMixin::enqueueBatch(std::function<QFuture<void>()> task, DatabaseRequestQueue *queue)
{
    if (queue)
        return queue->enqueue<void>(std::move(task));
    try {
        return task();
    } catch (...) {
        return QtFuture::makeExceptionalFuture(std::current_exception());
    }
}
