/*
 * Translates a confirmation between its database row, its entity, the outbox JSON and the audit
 * text, and gathers these functions in one descriptor together with messages, column names and
 * policies. Rows become entities with local times; entities become rows with a fresh update time.
 * Some names change on the way, for example givenBy in the row is bishopPerforming in the entity
 * and given_by in the payload. A new field therefore has to be added to each mapping by hand, and
 * to the import columns if imports should compare it.
 */
#include "features/confirmations/data/confirmation_descriptor.h"

namespace confirmations {

namespace {

// A missing value becomes an explicit JSON null, so its key stays in the payload. An empty but
// present string is sent as an empty string.
db::JsonValue orNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }

// Converts only a date that exists; a missing one stays missing.
std::optional<db::DateTime> local(const std::optional<db::DateTime> &v)
{
    return v ? std::optional<db::DateTime>(v->toLocal()) : std::nullopt;
}

} // namespace

// The row is taken by value so that its strings can be moved into the entity instead of copied.
// The confirmation date, birth date and both timestamps are converted to local time here.
Confirmation confirmationFromRow(db::Confirmation r)
{
    Confirmation c;
    c.id = std::move(r.id);
    c.parishId = std::move(r.parishId);
    c.firstName = std::move(r.firstName);
    c.lastName = std::move(r.lastName);
    c.confirmationName = std::move(r.confirmationName);
    c.confirmationDate = r.dateOfConfirmation.toLocal();
    c.birthDate = local(r.birthDate);
    c.birthPlace = std::move(r.birthPlace);
    c.confirmationPlace = std::move(r.placeOfConfirmation);
    c.certificateNumber = std::move(r.certificateNumber);
    c.bookNumber = std::move(r.bookNumber);
    c.pageNumber = std::move(r.pageNumber);
    c.entryNumberInBook = std::move(r.entryNumberInBook);
    c.bishopPerforming = std::move(r.givenBy);
    c.witnessName = std::move(r.witness);
    c.witnessOriginParish = std::move(r.witnessOriginParish);
    c.notes = std::move(r.notes);
    c.createdAt = r.createdAt.toLocal();
    c.updatedAt = r.updatedAt.toLocal();
    c.isSynced = r.isSynced;
    c.isDeleted = r.isDeleted;
    return c;
}

db::Confirmation confirmationToRow(const Confirmation &c)
{
    db::Confirmation r;
    r.id = c.id;
    r.parishId = c.parishId;
    r.isSynced = c.isSynced;
    r.isDeleted = c.isDeleted;
    r.createdAt = c.createdAt;
    // Stamped with the current time on each conversion and not copied from the entity, so reading
    // a row and converting it back does not preserve updatedAt. createdAt is carried over
    // unchanged.
    r.updatedAt = db::DateTime::nowLocal();
    r.firstName = c.firstName;
    r.lastName = c.lastName;
    r.confirmationName = c.confirmationName;
    r.dateOfConfirmation = c.confirmationDate;
    r.birthDate = c.birthDate;
    r.birthPlace = c.birthPlace;
    r.placeOfConfirmation = c.confirmationPlace;
    r.certificateNumber = c.certificateNumber;
    r.bookNumber = c.bookNumber;
    r.pageNumber = c.pageNumber;
    r.entryNumberInBook = c.entryNumberInBook;
    r.givenBy = c.bishopPerforming;
    r.witness = c.witnessName;
    r.witnessOriginParish = c.witnessOriginParish;
    r.notes = c.notes;
    return r;
}

// Describes the whole act, not just what changed. The deletion flag goes along, so a soft delete
// is expressed by the same payload, while the local isSynced flag and createdAt are left out. The
// update time comes from nowUtc, not from the entity, and is put into UTC again before formatting.
db::JsonObject confirmationOutboxPayload(const Confirmation &c, const db::DateTime &nowUtc)
{
    return db::JsonObject{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("parish_id"), c.parishId},
        {QStringLiteral("first_name"), c.firstName},
        {QStringLiteral("last_name"), c.lastName},
        {QStringLiteral("confirmation_name"), orNull(c.confirmationName)},
        {QStringLiteral("date_of_confirmation"), c.confirmationDate.toIso8601()},
        {QStringLiteral("birth_date"), c.birthDate ? db::JsonValue(c.birthDate->toIso8601()) : db::JsonValue()},
        {QStringLiteral("birth_place"), orNull(c.birthPlace)},
        {QStringLiteral("place_of_confirmation"), orNull(c.confirmationPlace)},
        {QStringLiteral("certificate_number"), c.certificateNumber},
        {QStringLiteral("book_number"), orNull(c.bookNumber)},
        {QStringLiteral("page_number"), orNull(c.pageNumber)},
        {QStringLiteral("entry_number_in_book"), orNull(c.entryNumberInBook)},
        {QStringLiteral("given_by"), orNull(c.bishopPerforming)},
        {QStringLiteral("witness"), orNull(c.witnessName)},
        {QStringLiteral("witness_origin_parish"), orNull(c.witnessOriginParish)},
        {QStringLiteral("notes"), orNull(c.notes)},
        {QStringLiteral("is_deleted"), c.isDeleted},
        {QStringLiteral("updated_at"), nowUtc.toUtc().toIso8601()},
    };
}

QString confirmationAuditValues(const Confirmation &c)
{
    // A missing value is recorded as the word "null" in a string, unlike the JSON null that orNull
    // gives in the payload. An act without a book number thus has bookNumber set to the text
    // "null".
    auto text = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); };
    return QString::fromUtf8(db::JsonObject{{QStringLiteral("certificateNumber"), c.certificateNumber},
                                            {QStringLiteral("bookNumber"), text(c.bookNumber)},
                                            {QStringLiteral("pageNumber"), text(c.pageNumber)},
                                            {QStringLiteral("entryNumber"), text(c.entryNumberInBook)}}
                                 .toJson());
}

const ConfirmationDescriptor &confirmationDescriptor()
{
    // Built once, on the first call, by a lambda that runs immediately; later calls return a
    // reference to the same constant object. The d inside the lambda is a separate local that
    // becomes the static one.
    static const ConfirmationDescriptor d = [] {
        ConfirmationDescriptor d;
        d.table = QStringLiteral("confirmations");
        // Prefix and suffix carry the spaces that go around the number, so for act 12 the message
        // begins "Numer świadectwa bierzmowania 12 już istnieje". Trimming either would glue the
        // words to the number.
        d.texts.duplicateNumberPrefix = QStringLiteral("Numer świadectwa bierzmowania ");
        d.texts.duplicateNumberSuffix =
            QStringLiteral(" już istnieje w tej kartotece parafialnej. Każdy numer aktu w parafii musi być unikalny.");
        d.texts.addError = QStringLiteral("Błąd dodawania bierzmowania");
        d.texts.updateError = QStringLiteral("Błąd aktualizacji bierzmowania");
        d.texts.getError = QStringLiteral("Błąd pobierania bierzmowania: ");
        d.texts.deleteError = QStringLiteral("Błąd usuwania bierzmowania: ");
        d.texts.bulkDeleteError = QStringLiteral("Błąd masowego usuwania bierzmowań: ");
        d.texts.addManyError = QStringLiteral("Failed to add multiple confirmations: ");
        d.texts.remoteFetchError = QStringLiteral("Błąd pobierania bierzmowań z serwera: ");
        d.texts.notFound = QStringLiteral("Confirmation not found");
        d.texts.actNumbersError = QStringLiteral("Failed to get confirmation act numbers: ");
        d.texts.deleteCommandLabel = QStringLiteral("Usunięto bierzmowanie");
        // The bracket opens in the prefix and closes in the suffix, so a count of 25 gives "Cofnij
        // import bierzmowań (25 rekordów)". The two texts have to be changed together.
        d.texts.importUndoPrefix = QStringLiteral("Cofnij import bierzmowań (");
        d.texts.importUndoSuffix = QStringLiteral(" rekordów)");
        d.texts.logTag = QStringLiteral("Confirmations");

        // These member pointers name the act number and date in the entity; actNumberColumn and
        // dateColumn below name the same two values in the table, so each pair must stay in step.
        setRegisterRecordFields(d, &Confirmation::certificateNumber, &Confirmation::confirmationDate);

        d.actNumberColumn = QStringLiteral("certificate_number");
        d.dateColumn = QStringLiteral("date_of_confirmation");
        d.fromRow = confirmationFromRow;
        d.toRow = confirmationToRow;
        d.outboxPayload = confirmationOutboxPayload;
        d.auditValues = confirmationAuditValues;
        // Matches the isDeleted flag, which the row, the entity and the payload all carry.
        d.deletePolicy = RegisterDeletePolicy::softDeleteColumn;
        d.insertPolicy = RegisterInsertPolicy::upsertWithParishMirror;
        d.localFailureKind = FailureKind::DatabaseFailure;

        // The act number is matched, never rewritten, by an import.
        const QStringList compared{
            QStringLiteral("first_name"),         QStringLiteral("last_name"),
            QStringLiteral("confirmation_name"),  QStringLiteral("date_of_confirmation"),
            QStringLiteral("birth_date"),         QStringLiteral("birth_place"),
            QStringLiteral("place_of_confirmation"), QStringLiteral("book_number"),
            QStringLiteral("page_number"),        QStringLiteral("entry_number_in_book"),
            QStringLiteral("bishop_performing"),  QStringLiteral("witness_name"),
            QStringLiteral("witness_origin_parish"), QStringLiteral("notes")};
        // One list serves both settings, so a column added to it affects import comparison and CSV
        // import alike.
        d.importCompareColumns = compared;
        d.csvCarriedColumns = compared;
        // The backend keeps neither book, page nor entry number: its rows must not clear them.
        d.importKeepsStoredOnNull = true;

        // The two readers differ only in the parish argument: this one has no parish to give, the
        // next passes on the caller's.
        d.fromRemoteRow = [](const QJsonObject &row) { return Confirmation::fromBackendRow(row, QString()); };
        d.fromRemoteRowInParish = [](const QJsonObject &row, const QString &parishId) {
            return Confirmation::fromBackendRow(row, parishId);
        };

        // The list has four entries for each act, because a missing bishop adds an empty string
        // and does not shift the certificate number.
        d.searchFields = [](const Confirmation &c) {
            return QStringList{c.firstName, c.lastName, c.bishopPerforming.value_or(QString()), c.certificateNumber};
        };
        // Here a missing bishop gives an empty list, so no blank name is reported as an officiant.
        d.officiantNames = [](const Confirmation &c) {
            return c.bishopPerforming ? QStringList{*c.bishopPerforming} : QStringList{};
        };
        return d;
    }();
    return d;
}

} // namespace confirmations
