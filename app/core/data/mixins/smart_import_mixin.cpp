#include "core/data/mixins/smart_import_mixin.h"

#include "core/services/database_request_queue.h"
#include "core/utils/secure_logger.h"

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

QString actNumberJson(const QString &actNumber)
{
    return QString::fromUtf8(JsonObject{{QStringLiteral("actNumber"), actNumber}}.toJson());
}

JsonValue optionalJson(const std::optional<QString> &text) { return text ? JsonValue(*text) : JsonValue(nullptr); }

std::optional<ImportRecord> findExisting(Connection &c, const Batch &batch, const ImportRecord &record)
{
    if (auto found = batch.findById(c, record.id))
        return found;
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

Outcome importItem(Connection &c, const Batch &batch, int index, const QString &table, const AuditUser &user,
                   const Mode &mode)
{
    const ImportRecord record = batch.toImportRecord(index);
    std::optional<ImportRecord> existing = findExisting(c, batch, record);
    if (existing && mode.checkDates && !sameDay(existing->recordDate, record.recordDate))
        existing.reset(); // another event that happens to share the number
    if (existing) {
        if (existing->isDeleted && !record.isDeleted)
            return Outcome::Skipped;
        batch.updateExisting(c, index, *existing);
        SecureLoggerImpl::write(duplicateNote(table, existing->id, record));
        AuditLogMixin::logAudit(c, user, table, mode.duplicateAction, record.parishId, existing->id,
                                actNumberJson(existing->actNumber), actNumberJson(record.actNumber));
        return Outcome::Updated;
    }
    if (record.isDeleted)
        return Outcome::Skipped;
    std::exception_ptr insertError;
    try {
        // A savepoint of its own: a refused insert leaves nothing half-written behind.
        c.transaction([&] { batch.insertRecord(c, index); });
    } catch (...) {
        insertError = std::current_exception();
    }
    if (!insertError) {
        SecureLoggerImpl::write(insertNote(table, record));
        AuditLogMixin::logAudit(c, user, table, QStringLiteral("create"), record.parishId, record.id, std::nullopt,
                                actNumberJson(record.actNumber));
        return Outcome::Created;
    }
    // Refused, for instance by the act-number index: the record may be there after all.
    const auto found = findExisting(c, batch, record);
    if (!found)
        std::rethrow_exception(insertError);
    batch.updateExisting(c, index, *found);
    SecureLoggerImpl::write(duplicateNote(table, found->id, record));
    return Outcome::Updated;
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
    const Mode mode{false, QStringLiteral("duplicate")};
    c.transaction([&] {
        for (int i = 0; i < batch.count; ++i)
            importItem(c, batch, i, table, user, mode);
    });
}

ImportStats runWithStats(Connection &c, const Batch &batch, const QString &table, const AuditUser &user)
{
    const Mode mode{true, QStringLiteral("update_import")};
    ImportStats stats;
    try {
        c.transaction([&] {
            for (int i = 0; i < batch.count; ++i) {
                try {
                    switch (c.transaction([&] { return importItem(c, batch, i, table, user, mode); })) {
                    case Outcome::Created: ++stats.created; break;
                    case Outcome::Updated: ++stats.updated; break;
                    case Outcome::Skipped: break;
                    }
                } catch (...) {
                    ++stats.failed;
                    SecureLoggerImpl::write(QStringLiteral("smartImportBatchWithStats item error: ")
                                            + errorText(std::current_exception()));
                }
                if (sqlite3_get_autocommit(c.handle()))
                    throw TransactionLost();
            }
        });
    } catch (...) {
        c.rollbackAll();
        SecureLoggerImpl::write(QStringLiteral("smartImportBatchWithStats transaction error: ")
                                + errorText(std::current_exception()));
        // Nothing of the batch is in the database.
        return {0, 0, batch.count};
    }
    return stats;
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
