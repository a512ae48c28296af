#pragma once

#include "core/data/mixins/smart_import_mixin.h"
#include "core/domain/imported_id.h"
#include "base/error/failures.h"
#include "data/local/date_time.h"
#include "data/local/ordered_json.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace db {
class Connection;
}

// How a register's records are removed.
enum class RegisterDeletePolicy {
    // deleted_at set, revision kept, outbox operation "delete"; a bulk delete is one UPDATE
    // without audit rows.
    softDeleteColumn,
    // A single delete is an update of the record marked deleted (revision + 1, audit "update"),
    // then audit "delete" and a "delete" outbox row in place of the pending upsert, in one
    // transaction; a bulk delete is one UPDATE of is_deleted and updated_at without audit rows.
    // deleted_at is not set. Needs `asDeleted`.
    throughUpdate,
    // Only the marks change (is_deleted, is_synced, updated_at; no deleted_at, revision kept);
    // audit row and outbox "upsert" only for a record that was found; a bulk delete is one
    // transaction of single deletes.
    markOnly,
};

// How a new record is written.
enum class RegisterInsertPolicy {
    plain,
    // Insert-or-update on id, after the parish mirror row is made.
    upsertWithParishMirror,
    // A plain insert after the parish mirror row is made.
    plainWithParishMirror,
};

// The Polish texts of a register's data path.
struct RegisterTexts {
    // "Numer aktu chrztu " + "\"" + number + "\"" + duplicateNumberSuffix
    QString duplicateNumberPrefix;
    QString duplicateNumberSuffix;
    QString addError;        // "Błąd dodawania chrztu"
    QString updateError;     // "Błąd aktualizacji chrztu"
    QString getError;        // "Błąd pobierania chrztu: "
    QString deleteError;     // "Błąd usuwania chrztu: "
    QString bulkDeleteError; // "Błąd masowego usuwania chrztów: "
    QString addManyError;    // "Błąd dodawania wielu chrztów: "
    QString remoteFetchError;      // "Błąd pobierania chrztów z serwera: "
    QString notFound;              // "Baptism not found"
    QString actNumbersError;       // "Failed to get baptism act numbers: "
    QString deleteCommandLabel;    // "Usunięto chrzest"
    // importUndoPrefix + count + importUndoSuffix
    QString importUndoPrefix;      // "Cofnij import chrztów ("
    QString importUndoSuffix;      // " rekordów)"
    QString logTag;                // "Baptisms" (console lines)
};

// A register held as data: its record type T and the local row type Row, what the shared
// machinery needs to read, write, send, import, list and order its records.
template <typename T, typename Row>
struct RegisterDescriptor {
    // The local table, the outbox table and the backend table ("baptisms").
    QString table;
    RegisterTexts texts;

    // ---- the record ----
    std::function<QString(const T &)> idOf;
    std::function<QString(const T &)> parishIdOf;
    std::function<QString(const T &)> actNumberOf;
    std::function<db::DateTime(const T &)> dateOf;
    std::function<bool(const T &)> isSyncedOf;
    std::function<bool(const T &)> isDeletedOf;
    std::function<T(const T &, bool synced)> withSynced;
    // A copy under another id (an import's id that belongs to another parish).
    std::function<T(const T &, const QString &id)> withId;
    // A new id for a record of a parish with an act number (the form's add).
    std::function<QString(const QString &prefix, const QString &parishId, const QString &actNumber)> newId;

    // ---- the local table ----
    // The SQL name of the act-number and date columns.
    QString actNumberColumn;
    QString dateColumn;
    // Takes the row: its texts move into the record.
    std::function<T(Row)> fromRow;
    // The whole row of a record as a new row takes it (no revision, deleted_at, updated_by).
    std::function<Row(const T &)> toRow;
    // SQL columns a record does not carry: an update keeps their stored values.
    QStringList uncarriedColumns;
    // The outbox upsert payload; `nowUtc` becomes updated_at.
    std::function<db::JsonObject(const T &, const db::DateTime &nowUtc)> outboxPayload;
    // The audit values (old and new) of a record, as JSON text.
    std::function<QString(const T &)> auditValues;
    RegisterDeletePolicy deletePolicy = RegisterDeletePolicy::softDeleteColumn;
    // The column a soft delete (softDeleteColumn) stamps with the time: "deleted_at", or
    // "updated_at" for a register whose rows keep deleted_at empty.
    QString deleteStampColumn = QStringLiteral("deleted_at");
    RegisterInsertPolicy insertPolicy = RegisterInsertPolicy::plain;
    // The failure kind of a refused local write or read (the list's message rules tell kinds apart).
    FailureKind localFailureKind = FailureKind::UnknownFailure;
    // throughUpdate: the record marked deleted, unsynced and changed now.
    std::function<T(const T &)> asDeleted;

    // ---- the import ----
    // The columns an import compares and writes when they differ (act number included or not).
    QStringList importCompareColumns;
    // The narrower set that a CSV file carries; the other columns keep their stored values.
    QStringList csvCarriedColumns;
    // Backend lists never clear a stored value: a column the row left null keeps what the
    // device holds (for registers whose backend does not keep every local column).
    bool importKeepsStoredOnNull = false;
    // When set, a backend row (or a bulk add) matched to a stored record is first laid over
    // it: (incoming, stored) -> what is compared and written (with importKeepsStoredOnNull).
    // Lets a register keep values that reach its rows as empty rather than null.
    std::function<T(const T &incoming, const T &stored)> keepStoredOnRemoteImport;
    // Columns that a backend row leaves empty (a key it lacks or holds null) keep the stored value.
    QStringList keptWhenEmptyFromBackend;

    // ---- the backend ----
    // A backend row to a record; none for a row marked deleted; throws on a row that cannot
    // be read.
    // Only read here: every local write reaches the backend through the outbox.
    std::function<std::optional<T>(const QJsonObject &)> fromRemoteRow;
    // Optional form of the reader with the parish the rows were asked for (a row without
    // "parish_id").
    std::function<std::optional<T>(const QJsonObject &, const QString &parishId)> fromRemoteRowInParish;

    // ---- the list ----
    // The fields a search looks in, each by itself.
    std::function<QStringList(const T &)> searchFields;
    // The names an officiant filter looks in.
    std::function<QStringList(const T &)> officiantNames;
    // The text a named filter criterion (RegisterFilterParams::texts) looks in; none fails the
    // criterion. Unset: a register without such criteria.
    std::function<std::optional<QString>(const T &, const QString &criterion)> criterionText;
};

// A record read from a file as the importing parish takes it: its parish set by `withParish`,
// and its id its own in that parish where the file gave it to another one.
template <typename T, typename Row>
T importedIntoParish(const RegisterDescriptor<T, Row> &d, const T &read, const QString &parishId,
                     const std::function<T(const T &, const QString &)> &withParish)
{
    const QString id = importedIdInParish(d.idOf(read), d.parishIdOf(read), parishId);
    const T stamped = withParish(read, parishId);
    return id == d.idOf(read) ? stamped : d.withId(stamped, id);
}

// A new record's id: random (the form's add), whatever its parish and number.
inline QString randomRegisterId(const QString &, const QString &, const QString &)
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// The record accessors of a register whose records keep id, parishId, isSynced and isDeleted
// under those names, with the act number and the date in the given fields; new records get
// random ids (a register with ids of its own sets newId after).
template <typename T, typename Row>
void setRegisterRecordFields(RegisterDescriptor<T, Row> &d, QString T::*actNumber, db::DateTime T::*date)
{
    d.idOf = [](const T &r) { return r.id; };
    d.parishIdOf = [](const T &r) { return r.parishId; };
    d.actNumberOf = [actNumber](const T &r) { return r.*actNumber; };
    d.dateOf = [date](const T &r) { return r.*date; };
    d.isSyncedOf = [](const T &r) { return r.isSynced; };
    d.isDeletedOf = [](const T &r) { return r.isDeleted; };
    d.withSynced = [](const T &r, bool synced) {
        T copy = r;
        copy.isSynced = synced;
        return copy;
    };
    d.withId = [](const T &r, const QString &id) {
        T copy = r;
        copy.id = id;
        return copy;
    };
    d.newId = randomRegisterId;
}
