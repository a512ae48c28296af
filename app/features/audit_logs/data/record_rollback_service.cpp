/*
 * Puts a register record back to the values kept in one journal entry. The entry's snapshot
 * becomes column names and bound values through a fixed table, and a request that the entry alone
 * rules out is answered before a database job is submitted. The rest is one transaction: revision
 * checks, an insert if the row is gone, the UPDATE, the outbox row and the journal entry, in that
 * order. A backend reader, where given, is asked first and its answer passed in. Exceptions carry
 * a refusal out of the job, and the future chain turns them into an answer.
 */
#include "features/audit_logs/data/record_rollback_service.h"

#include "base/async/future_utils.h"
#include "data/local/outbox_writer.h"
#include "data/local/app_database.h"
#include "base/utils/database_error_handler.h"
#include "data/local/schema.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"

#include <QJsonDocument>
#include <QLocale>

#include <stdexcept>

namespace audit {

namespace {

// Decides how a journalled value is converted and what a bad one does: Text takes a value of
// whatever JSON type, an unparsable Date leaves the column out, a non-numeric Amount refuses the
// whole restore, and Paid becomes 0 or 1.
enum class Kind { Text, Date, Amount, Paid };

struct RestorableColumn {
    const char *column;
    Kind kind;
    std::initializer_list<const char *> keys;
};

struct RestorableTable {
    const char *table;
    std::initializer_list<RestorableColumn> columns;
};

// The list decides both what can be restored and which identifiers may enter the SQL text, so
// table names must be lower case and match the schema. A new table also needs its own branch in
// readRestoredRow, whose last line takes whatever is left for families.
const RestorableTable restorableTables[] = {
    {"baptisms",
     {{"baptism_number", Kind::Text, {"baptismNumber", "baptism_number"}},
      {"baptized_first_name", Kind::Text, {"baptizedFirstName", "baptized_first_name"}},
      {"baptized_last_name", Kind::Text, {"baptizedLastName", "baptized_last_name"}},
      {"baptism_date", Kind::Date, {"baptismDate"}}}},
    {"confirmations",
     {{"certificate_number", Kind::Text, {"certificateNumber", "certificate_number", "confirmationNumber"}},
      {"first_name", Kind::Text, {"firstName", "first_name"}},
      {"last_name", Kind::Text, {"lastName", "last_name"}},
      {"date_of_confirmation", Kind::Date, {"dateOfConfirmation", "confirmationDate"}}}},
    {"marriages",
     {{"certificate_number", Kind::Text, {"certificateNumber", "certificate_number"}},
      {"husband_first_name", Kind::Text, {"husbandFirstName", "groomFirstName", "husband_first_name"}},
      {"husband_last_name", Kind::Text, {"husbandLastName", "groomLastName", "husband_last_name"}},
      {"wife_first_name", Kind::Text, {"wifeFirstName", "brideFirstName", "wife_first_name"}},
      {"wife_last_name", Kind::Text, {"wifeLastName", "brideLastName", "wife_last_name"}},
      {"date_of_marriage", Kind::Date, {"dateOfMarriage", "marriageDate"}}}},
    {"funerals",
     {{"funeral_act_number", Kind::Text, {"funeralActNumber", "actNumber", "funeral_act_number", "act_number"}},
      {"deceased_first_name", Kind::Text, {"deceasedFirstName", "deceased_first_name"}},
      {"deceased_last_name", Kind::Text, {"deceasedLastName", "deceased_last_name"}},
      {"funeral_date", Kind::Date, {"funeralDate"}}}},
    {"intentions",
     {{"description", Kind::Text, {"description"}},
      {"ordered_by", Kind::Text, {"orderedBy", "ordered_by"}},
      {"amount", Kind::Amount, {"amount"}},
      {"is_paid", Kind::Paid, {"isPaid", "is_paid"}},
      {"notes", Kind::Text, {"notes"}}}},
    {"families",
     {{"family_name", Kind::Text, {"familyName", "name", "family_name"}},
      {"address_street", Kind::Text, {"addressStreet", "address", "address_street"}},
      {"address_city", Kind::Text, {"addressCity", "city", "address_city"}}}},
};

// The first listed key that holds a value (null counts as none).
std::optional<db::JsonValue> firstValue(const db::JsonObject &snapshot, std::initializer_list<const char *> keys)
{
    // A null under one spelling does not hide a value under a later one: {"firstName": null,
    // "first_name": "Anna"} gives "Anna".
    for (const char *key : keys) {
        const QString name = QString::fromLatin1(key);
        if (snapshot.contains(name) && !snapshot.value(name).isNull())
            return snapshot.value(name);
    }
    return std::nullopt;
}

QString textOf(const db::JsonValue &v)
{
    switch (v.type()) {
    case db::JsonValue::Type::String:
        return v.toString();
    case db::JsonValue::Type::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case db::JsonValue::Type::Integer:
        return QString::number(v.toInteger());
    case db::JsonValue::Type::Double:
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return QString::fromUtf8(v.toJson());
    }
}

class RecordMissing : public std::runtime_error {
public:
    RecordMissing() : std::runtime_error("record missing") {}
};

// The record is not stored here and the backend, which holds its whole row, cannot be asked.
class RecordUnreachable : public std::runtime_error {
public:
    RecordUnreachable() : std::runtime_error("record unreachable") {}
};

// The backend could not be asked whether the record moved on: nothing is written.
class BackendUnchecked : public std::runtime_error {
public:
    BackendUnchecked() : std::runtime_error("backend unchecked") {}
};

// The record was changed after the user chose the version: nothing is written.
class RecordMovedOn : public std::runtime_error {
public:
    explicit RecordMovedOn(RecordRollbackService::RecordRevision now)
        : std::runtime_error("record moved on"), revision(now)
    {
    }
    RecordRollbackService::RecordRevision revision;
};

// Table names come from the fixed list above, never from the entry.
bool isRestorable(const QString &table)
{
    for (const RestorableTable &restorable : restorableTables)
        if (table == QLatin1String(restorable.table))
            return true;
    return false;
}

// The row is found by id alone, without looking at is_deleted, so a record that is only marked
// deleted still counts as stored. An unknown table and a missing row both give none.
std::optional<RecordRollbackService::RecordRevision> revisionOf(db::Connection &c, const QString &table,
                                                                const QString &id)
{
    // Has to come before the query: the table name is pasted into the SQL text, where a bound
    // parameter cannot stand.
    if (!isRestorable(table))
        return std::nullopt;
    const QList<QVariantMap> rows =
        c.query(QStringLiteral("SELECT revision, updated_at FROM %1 WHERE id = ?").arg(table), {id});
    if (rows.isEmpty())
        return std::nullopt;
    // The column is read as whole seconds and fromMSecs wants milliseconds: 1700000000 becomes
    // 1700000000000.
    return RecordRollbackService::RecordRevision{
        rows.first().value(QStringLiteral("revision")).toLongLong(),
        db::DateTime::fromMSecs(rows.first().value(QStringLiteral("updated_at")).toLongLong() * 1000, true)};
}

template <typename Row>
db::JsonObject snakeRow(db::Connection &c, const db::Table<Row> &table, const QString &id)
{
    const auto row = c.selectById(table, id);
    if (!row)
        throw RecordMissing();
    return rowToSnakeMap(*row);
}

// Reads the record back from the database, so the outbox payload shows the stored row and not just
// the restored columns. It has to run in the same transaction as the UPDATE, and after it.
db::JsonObject readRestoredRow(db::Connection &c, const QString &table, const QString &id)
{
    static const db::BaptismsTable baptisms;
    static const db::ConfirmationsTable confirmations;
    static const db::MarriagesTable marriages;
    static const db::FuneralsTable funerals;
    static const db::IntentionsTable intentions;
    static const db::FamiliesTable families;
    if (table == QLatin1String("baptisms"))
        return snakeRow(c, baptisms, id);
    if (table == QLatin1String("confirmations"))
        return snakeRow(c, confirmations, id);
    if (table == QLatin1String("marriages"))
        return snakeRow(c, marriages, id);
    if (table == QLatin1String("funerals"))
        return snakeRow(c, funerals, id);
    if (table == QLatin1String("intentions"))
        return snakeRow(c, intentions, id);
    // Reached only with families: the caller has already passed the table through assignmentsFor,
    // which supports just the six listed names.
    return snakeRow(c, families, id);
}

Result<Unit> failure(const QString &message) { return fail(DatabaseFailure(message)); }

// A backend value in the local column's form; none for a value the column cannot take.
std::optional<QVariant> localValue(const db::ColumnDef &column, const QJsonValue &v)
{
    // A mismatched type gives none instead of a forced conversion, and insertAgain then treats the
    // column as if the backend had sent nothing. Text is the exception: it leaves the switch and
    // takes numbers, booleans and nested JSON as text.
    switch (column.type) {
    case db::ValueType::DateTime:
        if (const auto parsed = v.isString() ? db::DateTime::parseIso8601(v.toString()) : std::nullopt)
            return QVariant::fromValue(*parsed);
        return std::nullopt;
    case db::ValueType::Boolean:
        if (v.isBool())
            return QVariant(v.toBool() ? 1 : 0);
        return std::nullopt;
    case db::ValueType::Integer:
        if (v.isDouble())
            return QVariant(v.toInteger());
        return std::nullopt;
    case db::ValueType::Real:
        if (v.isDouble())
            return QVariant(v.toDouble());
        return std::nullopt;
    case db::ValueType::Text:
        break;
    }
    if (v.isString())
        return QVariant(v.toString());
    if (v.isDouble())
        return QVariant(QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest));
    if (v.isBool())
        return QVariant(QString::fromLatin1(v.toBool() ? "true" : "false"));
    if (v.isObject() || v.isArray())
        return QVariant(QString::fromUtf8(v.isObject() ? QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact)
                                                       : QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)));
    return std::nullopt;
}

// A record whose delete went up (this computer removed its row) stored again, live and unsynced:
// the backend's row where it has one, else only the id and parish; the restore's values follow.
void insertAgain(db::Connection &c, const QString &table, const QString &id, const QString &parishId,
                 const std::optional<QJsonObject> &backendRow)
{
    const db::TableDef *def = db::schemaTable(table);
    if (!def)
        throw RecordMissing();
    QVariantMap values;
    if (backendRow)
        for (const db::ColumnDef &column : def->columns) {
            const QJsonValue v = backendRow->value(QLatin1String(column.sqlName));
            if (v.isNull() || v.isUndefined())
                continue;
            if (const std::optional<QVariant> local = localValue(column, v))
                values.insert(QString::fromLatin1(column.sqlName), *local);
        }
    // These must follow the copy, since insert replaces what is there: the backend's row may
    // itself be marked deleted, and its is_deleted and deleted_at must not survive into the live
    // record. The parish is filled in only if the backend gave none.
    values.insert(QStringLiteral("id"), id);
    if (!values.contains(QStringLiteral("parish_id")))
        values.insert(QStringLiteral("parish_id"), parishId);
    values.insert(QStringLiteral("is_deleted"), 0);
    values.insert(QStringLiteral("deleted_at"), QVariant());
    values.insert(QStringLiteral("is_synced"), 0);
    // Required columns that still have no value get a neutral one, so that the insert is not
    // refused for lack of them. The UPDATE that follows in the same transaction overwrites those
    // the snapshot covers; the others keep the empty text, zero or current time.
    for (const db::ColumnDef &column : def->columns) {
        const QString name = QString::fromLatin1(column.sqlName);
        if (!column.requiredOnInsert() || values.contains(name))
            continue;
        switch (column.type) {
        case db::ValueType::Text: values.insert(name, QString()); break;
        case db::ValueType::DateTime: values.insert(name, QVariant::fromValue(db::DateTime::nowUtc())); break;
        case db::ValueType::Real: values.insert(name, 0.0); break;
        case db::ValueType::Integer:
        case db::ValueType::Boolean: values.insert(name, 0); break;
        }
    }
    c.insert(db::TableInfo(*def, nullptr, {}), values);
}

// The registers journal a person as one text ("Jan Maria Kowalski"): the surname is taken as
// the last word, the first names as the rest, so that a restore puts the names back too. A
// single word is not split: nothing is guessed.
db::JsonObject withNamesOfFullName(const QString &table, db::JsonObject snapshot)
{
    static const struct {
        const char *table, *fullName, *first, *last;
    } people[] = {{"baptisms", "baptized", "baptizedFirstName", "baptizedLastName"},
                  {"funerals", "deceased", "deceasedFirstName", "deceasedLastName"}};
    for (const auto &p : people) {
        if (table != QLatin1String(p.table))
            continue;
        const QString first = QString::fromLatin1(p.first), last = QString::fromLatin1(p.last);
        const QString snakeFirst = QString::fromLatin1(p.first).replace(QStringLiteral("FirstName"), QStringLiteral("_first_name"));
        const db::JsonValue full = snapshot.value(QString::fromLatin1(p.fullName));
        if (snapshot.contains(first) || snapshot.contains(last) || snapshot.contains(snakeFirst) || !full.isString())
            continue;
        // simplified() trims the ends and collapses inner whitespace, so a blank found here stands
        // between two words. For "Jan Maria Kowalski" the last blank is at 9: left(9) gives "Jan
        // Maria" and mid(10) gives "Kowalski". One word gives -1 and is left alone.
        const QString text = full.toString().simplified();
        const qsizetype blank = text.lastIndexOf(QLatin1Char(' '));
        if (blank <= 0)
            continue;
        snapshot.insert(first, text.left(blank));
        snapshot.insert(last, text.mid(blank + 1));
    }
    return snapshot;
}

} // namespace

// An empty currentUser is replaced by customEventUser, so m_currentUser is callable from here on.
// An empty backend stays empty, and rollbackIfUnchanged then goes straight to the write.
RecordRollbackService::RecordRollbackService(db::AppDatabase &database, std::shared_ptr<AuditLogRepository> repository,
                                             UserReader currentUser, BackendReader backend)
    : m_database(database), m_repository(std::move(repository)),
      m_currentUser(currentUser ? std::move(currentUser) : UserReader(&AuditLogRepositoryImpl::customEventUser)),
      m_backend(std::move(backend))
{
}

// Builds two parallel lists: columns[i] is bound to values[i], so both must grow together. A
// column the snapshot says nothing about is left out, and the record keeps its present value
// there.
RecordRollbackService::Assignments RecordRollbackService::assignmentsFor(const QString &table,
                                                                         const db::JsonObject &journalled)
{
    const db::JsonObject snapshot = withNamesOfFullName(table, journalled);
    Assignments result;
    for (const RestorableTable &restorable : restorableTables) {
        if (table != QLatin1String(restorable.table))
            continue;
        // Set before the columns are looked at, so that a known table with nothing to restore can
        // be told from an unknown one; the two get different messages.
        result.supported = true;
        for (const RestorableColumn &column : restorable.columns) {
            const auto value = firstValue(snapshot, column.keys);
            if (!value)
                continue;
            QVariant bound;
            switch (column.kind) {
            case Kind::Text:
                bound = textOf(*value);
                break;
            case Kind::Date: {
                const auto parsed = value->isString() ? db::DateTime::parseIso8601(value->toString()) : std::nullopt;
                if (!parsed)
                    continue; // the present date stays
                bound = QVariant::fromValue(*parsed);
                break;
            }
            case Kind::Amount:
                // A null amount was already skipped by firstValue; what fails here is a value such
                // as "50" journalled as text. The message reaches the user as part of the failure.
                if (!value->isNumber())
                    throw std::runtime_error("kwota ofiary nie jest liczbą");
                bound = value->toDouble();
                break;
            case Kind::Paid: {
                const db::JsonValue camel = snapshot.value(QStringLiteral("isPaid"));
                const db::JsonValue snake = snapshot.value(QStringLiteral("is_paid"));
                const bool paid = (camel.isBool() && camel.toBool())
                    || (camel.isString() && camel.toString() == QLatin1String("true"))
                    || (snake.isBool() && snake.toBool());
                bound = paid ? 1 : 0;
                break;
            }
            }
            result.columns << QString::fromLatin1(column.column);
            result.values << bound;
        }
        break;
    }
    return result;
}

std::optional<db::JsonObject> RecordRollbackService::snapshotOf(const AuditLogEntry &entry)
{
    // An empty old map is a version without data, not a reason to take the new one.
    std::optional<db::JsonObject> snapshot = entry.oldValues();
    // New values stand in only when old ones are absent. With old values {} and new values
    // {"notes": "x"} the result is none.
    if (!snapshot)
        snapshot = entry.newValues();
    if (!snapshot || snapshot->isEmpty())
        return std::nullopt;
    return snapshot;
}

// Runs the same conversion as the restore itself, so the two agree about which entries hold
// something to write. Entries the restore would refuse with a specific message count as true, so
// that the message can be reached.
bool RecordRollbackService::holdsRestorableValues(const AuditLogEntry &entry)
{
    const std::optional<db::JsonObject> snapshot = snapshotOf(entry);
    if (!snapshot)
        return false;
    try {
        const Assignments a = assignmentsFor(entry.affectedTable.toLower(), *snapshot);
        // A table that cannot be restored says so itself when the restore is asked for.
        return !a.supported || !a.columns.isEmpty();
    } catch (const std::exception &) {
        return true; // the restore names what is wrong with the value
    }
}

QFuture<std::optional<RecordRollbackService::RecordRevision>> RecordRollbackService::currentRevision(
    const QString &table, const QString &recordId)
{
    return m_database.submit(
        [table = table.toLower(), recordId](db::Connection &c) { return revisionOf(c, table, recordId); });
}

// Without a shown revision both version checks are skipped, so newer and unchecked stay unset and
// the result alone tells the outcome. A later edit of the record is overwritten.
QFuture<Result<Unit>> RecordRollbackService::rollbackToVersion(const AuditLogEntry &entry)
{
    return rollbackIfUnchanged(entry, std::nullopt).then([](const RollbackAnswer &answer) { return answer.result; });
}

// A refusal found before the write comes back as a ready future, with the database untouched. With
// newer or unchecked set, the result still reads as success although nothing was written, so
// callers must look at those two fields first.
QFuture<RecordRollbackService::RollbackAnswer> RecordRollbackService::rollbackIfUnchanged(
    const AuditLogEntry &entry, std::optional<qint64> shownRevision, bool askBackend)
{
    auto answer = [](Result<Unit> result) { return QtFuture::makeReadyFuture(RollbackAnswer{std::move(result), {}}); };
    const std::optional<db::JsonObject> snapshot = snapshotOf(entry);
    if (!snapshot)
        return answer(failure(QStringLiteral("Brak zachowanych danych historycznych dla tej wersji.")));
    if (!entry.recordId || entry.recordId->isEmpty())
        return answer(failure(QStringLiteral("Brak identyfikatora rekordu.")));
    const QString table = entry.affectedTable.toLower();
    const QString recordId = *entry.recordId;

    Assignments assignments;
    try {
        assignments = assignmentsFor(table, *snapshot);
    } catch (const std::exception &e) {
        return answer(failure(QStringLiteral("Błąd przywracania wersji: ") + QString::fromUtf8(e.what())));
    }
    if (!assignments.supported)
        return answer(failure(QStringLiteral("Przywracanie wersji dla tabeli \"%1\" nie jest wspierane.").arg(table)));
    if (assignments.columns.isEmpty())
        return answer(failure(QStringLiteral("Ta wersja nie zawiera wartości pól, które można przywrócić.")));

    // Read before the job is submitted and copied into it. A reader that throws does not stop the
    // restore; the journal then names "local-user".
    AuditUser user;
    try {
        user = m_currentUser();
    } catch (...) {
        user = {QStringLiteral("local-user"), std::nullopt};
    }
    const db::DateTime now = db::DateTime::nowLocal();
    db::JsonObject metadata{{QStringLiteral("rolled_back_from_audit_id"), entry.id},
                            {QStringLiteral("rolled_back_at"), now.toIso8601()}};
    const db::JsonObject restored = *snapshot;

    // Placeholders and arguments must keep the same order: restored columns, updated_at, id. For a
    // families snapshot with familyName and city the SQL is UPDATE families SET family_name = ?,
    // address_city = ?, is_synced = 0, is_deleted = 0, updated_at = ?, revision = revision + 1
    // WHERE id = ?, with four arguments.
    QStringList sets;
    for (const QString &column : assignments.columns)
        sets << column + QStringLiteral(" = ?");
    // Clearing is_deleted brings back a record that was only marked deleted. Raising revision lets
    // a second restore, started from the old revision, be noticed as out of date.
    sets << QStringLiteral("is_synced = 0") << QStringLiteral("is_deleted = 0") << QStringLiteral("updated_at = ?")
         << QStringLiteral("revision = revision + 1");
    // Table and column names come from the fixed list above, never from the entry.
    const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QStringLiteral(", ")));
    QVariantList args = assignments.values;
    args << QVariant::fromValue(now) << recordId;

    // What the backend holds (none: it was not asked, or could not be reached).
    using Backend = std::optional<BackendRow>;
    // The closure below copies what it needs, the entry included, so the job does not depend on
    // this service object. The database is held by pointer and has to outlive the job.
    db::AppDatabase *database = &m_database;
    const bool hasBackend = bool(m_backend);
    auto write = [=](const Backend &backend) {
        // Tells two empty answers apart. With a reader given, a missing answer means the backend
        // could not be reached, so asked is true; no reader, or an answer marked none, means there
        // is nothing to ask.
        const bool asked = hasBackend && !(backend && backend->none);
        return database->submit([=](db::Connection &c) {
            c.transaction([&] {
                // A newer edit (another computer's, say) is never overwritten without the user's word.
                const std::optional<RecordRevision> stored = revisionOf(c, table, recordId);
                if (shownRevision) {
                    // Read in the same transaction as the UPDATE, so check and write act on the
                    // same stored row. Shown revision 4 against stored 5 refuses. A record that is
                    // not stored has no revision to compare and goes on to be inserted again.
                    if (stored && stored->revision != *shownRevision)
                        throw RecordMovedOn(*stored);
                    if (stored && askBackend && asked) {
                        if (!backend)
                            throw BackendUnchecked();
                        // The backend moved past what this computer holds: another computer's write.
                        const QJsonObject row = backend->row.value_or(QJsonObject());
                        const auto at = db::DateTime::parseIso8601(row.value(QLatin1String("updated_at")).toString());
                        // Compared in whole seconds because the local time is read without a finer
                        // part: a backend time of 12:00:05.700 is not newer than a stored
                        // 12:00:05. This computer's own push is let through whatever its time.
                        if (!backend->ownWrite && at
                            && at->toQDateTime().toSecsSinceEpoch() > stored->updatedAt.toQDateTime().toSecsSinceEpoch())
                            throw RecordMovedOn(RecordRevision{stored->revision, *at, true});
                    }
                }
                if (!stored) {
                    // Its delete went up and took the row here: stored again from the backend's.
                    if (!asked)
                        throw RecordMissing();
                    if (!backend)
                        throw RecordUnreachable();
                    // Comes before the UPDATE, so that one statement serves both cases and puts
                    // the snapshot's values over the inserted ones.
                    insertAgain(c, table, recordId, entry.parishId, backend->row);
                }
                if (c.execute(sql, args) == 0)
                    throw RecordMissing();
                // Must follow the UPDATE: read earlier, the payload would carry the values being
                // replaced.
                const db::JsonObject payload = readRestoredRow(c, table, recordId);
                // A restore by name: the backend takes it even where the record's delete went up.
                OutboxWriter::enqueueOutbox(c, payload, recordId, table, OutboxWriter::restoreOperation);
                const QString parish = payload.value(QStringLiteral("parish_id")).isString()
                    ? payload.value(QStringLiteral("parish_id")).toString()
                    : entry.parishId;
                // Throws when the entry cannot be written, which takes the restore back too: a
                // restore without its journal entry is not kept.
                AuditLogRepositoryImpl::insertCustomEvent(c, user, QStringLiteral("rollback"), table, metadata, restored,
                                                          parish, recordId);
            });
        });
    };
    QFuture<void> work;
    if (!m_backend) {
        work = write(std::nullopt);
    } else {
        QFuture<BackendRow> asked;
        // A reader that throws straight away is turned into a failed future, so both kinds of
        // failure take the onFailed path below.
        try {
            asked = m_backend(table, recordId);
        } catch (...) {
            asked = QtFuture::makeExceptionalFuture<BackendRow>(std::current_exception());
        }
        // onFailed stands before unwrap so that it answers a failed backend request. Placed after
        // it, a refusal from the first write would start a second one.
        work = finishedHere(asked)
                   .then([write](const BackendRow &row) { return write(Backend(row)); })
                   .onFailed([write] { return write(std::nullopt); })
                   .unwrap();
    }
    // The handlers for the private exception types must come before the std::exception one, from
    // which they derive and which would otherwise turn them into the general error text.
    return finishedHere(work)
        .then([]() { return RollbackAnswer{}; })
        .onFailed([](const RecordMovedOn &moved) { return RollbackAnswer{Unit{}, moved.revision}; })
        .onFailed([](const BackendUnchecked &) { return RollbackAnswer{Unit{}, std::nullopt, true}; })
        .onFailed([](const RecordMissing &) {
            return RollbackAnswer{failure(QStringLiteral("Nie znaleziono rekordu do przywrócenia.")), {}};
        })
        .onFailed([](const RecordUnreachable &) {
            return RollbackAnswer{failure(QStringLiteral("Rekord usunięto także na serwerze, a bez połączenia z nim nie "
                                                         "można odczytać jego pełnych danych. Przywróć wersję po "
                                                         "połączeniu z internetem.")),
                                  {}};
        })
        .onFailed([](const std::exception &e) {
            // The database's refusal (a number taken by another act meanwhile) in Polish.
            return RollbackAnswer{failure(QStringLiteral("Błąd przywracania wersji: ")
                                          + DatabaseErrorHandler::parse(e).message),
                                  {}};
        })
        .onFailed([] { return RollbackAnswer{failure(QStringLiteral("Błąd przywracania wersji: nieznany błąd")), {}}; });
}

QFuture<QList<AuditLogEntry>> RecordRollbackService::getHistory(const QString &table, const QString &recordId)
{
    return m_repository->getRecordHistory(recordId, table);
}

} // namespace audit
