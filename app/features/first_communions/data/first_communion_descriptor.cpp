/*
 * Defines how a first communion is translated between its forms: the entity, the local database
 * row, the outbox payload, the backend row and the audit text. The conversions are free functions,
 * and most of them are gathered with the register's texts, column names and policies into one
 * descriptor. The local and remote data sources pass that descriptor to their generic base
 * classes, so the behaviour particular to this register is set here. Rows are converted to local
 * time on reading, and the change times sent out are in UTC. A new data field has to be added to
 * both row conversions, to appendDetails and, if it is imported, to the compared columns.
 */
#include "features/first_communions/data/first_communion_descriptor.h"

namespace first_communions {

namespace {

// An absent value still yields a JSON value, so its key stays in the object and a cleared field is
// sent as cleared instead of being left out.
db::JsonValue orNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }
db::JsonValue isoOrNull(const std::optional<db::DateTime> &v) { return v ? db::JsonValue(v->toIso8601()) : db::JsonValue(); }
// An absent date stays absent; only a present one is converted.
std::optional<db::DateTime> local(const std::optional<db::DateTime> &v)
{
    return v ? std::optional<db::DateTime>(v->toLocal()) : std::nullopt;
}

// The data fields from the date of birth to the notes, in the order of the outbox payload.
void appendDetails(db::JsonObject &out, const FirstCommunion &c, bool numberFirst)
{
    // The flag moves two keys and changes no value. When true, certificate_number and
    // communion_date come before birth_date, as in the backend row; when false, the date follows
    // birth_place and the number follows celebrant_name, as in the outbox payload. Each key is
    // inserted once either way, so a change to one branch must be repeated in its counterpart.
    if (numberFirst)
        out.insert(QStringLiteral("certificate_number"), c.certificateNumber);
    if (numberFirst)
        out.insert(QStringLiteral("communion_date"), c.communionDate.toIso8601());
    out.insert(QStringLiteral("birth_date"), isoOrNull(c.birthDate));
    out.insert(QStringLiteral("birth_place"), orNull(c.birthPlace));
    if (!numberFirst)
        out.insert(QStringLiteral("communion_date"), c.communionDate.toIso8601());
    out.insert(QStringLiteral("place_of_communion"), orNull(c.placeOfCommunion));
    out.insert(QStringLiteral("celebrant_name"), orNull(c.celebrantName));
    if (!numberFirst)
        out.insert(QStringLiteral("certificate_number"), c.certificateNumber);
    out.insert(QStringLiteral("book_number"), orNull(c.bookNumber));
    out.insert(QStringLiteral("page_number"), orNull(c.pageNumber));
    out.insert(QStringLiteral("entry_number_in_book"), orNull(c.entryNumberInBook));
    out.insert(QStringLiteral("father_name"), orNull(c.fatherName));
    out.insert(QStringLiteral("mother_name"), orNull(c.motherName));
    out.insert(QStringLiteral("mother_maiden_name"), orNull(c.motherMaidenName));
    out.insert(QStringLiteral("baptism_date"), isoOrNull(c.baptismDate));
    out.insert(QStringLiteral("baptism_parish"), orNull(c.baptismParish));
    out.insert(QStringLiteral("baptism_act_number"), orNull(c.baptismActNumber));
    out.insert(QStringLiteral("school_name"), orNull(c.schoolName));
    out.insert(QStringLiteral("class_name"), orNull(c.className));
    out.insert(QStringLiteral("notes"), orNull(c.notes));
}

} // namespace

// Takes the row by value so that its strings can be moved out. Each moved member is read once
// only, because its content is unspecified afterwards. All five dates and times are turned into
// local time here.
FirstCommunion firstCommunionFromRow(db::FirstCommunionEntry r)
{
    FirstCommunion c;
    c.id = std::move(r.id);
    c.parishId = std::move(r.parishId);
    c.firstName = std::move(r.firstName);
    c.lastName = std::move(r.lastName);
    c.birthDate = local(r.birthDate);
    c.birthPlace = std::move(r.birthPlace);
    c.communionDate = r.communionDate.toLocal();
    c.placeOfCommunion = std::move(r.placeOfCommunion);
    c.celebrantName = std::move(r.celebrantName);
    c.certificateNumber = std::move(r.certificateNumber);
    c.bookNumber = std::move(r.bookNumber);
    c.pageNumber = std::move(r.pageNumber);
    c.entryNumberInBook = std::move(r.entryNumberInBook);
    c.fatherName = std::move(r.fatherName);
    c.motherName = std::move(r.motherName);
    c.motherMaidenName = std::move(r.motherMaidenName);
    c.baptismDate = local(r.baptismDate);
    c.baptismParish = std::move(r.baptismParish);
    c.baptismActNumber = std::move(r.baptismActNumber);
    c.schoolName = std::move(r.schoolName);
    c.className = std::move(r.className);
    c.notes = std::move(r.notes);
    c.createdAt = r.createdAt.toLocal();
    c.updatedAt = r.updatedAt.toLocal();
    c.isSynced = r.isSynced;
    c.isDeleted = r.isDeleted;
    return c;
}

// The entity is only read and its values are copied, so it stays usable after the call.
db::FirstCommunionEntry firstCommunionToRow(const FirstCommunion &c)
{
    db::FirstCommunionEntry r;
    r.id = c.id;
    r.parishId = c.parishId;
    r.firstName = c.firstName;
    r.lastName = c.lastName;
    r.birthDate = c.birthDate;
    r.birthPlace = c.birthPlace;
    r.communionDate = c.communionDate;
    r.placeOfCommunion = c.placeOfCommunion;
    r.celebrantName = c.celebrantName;
    r.certificateNumber = c.certificateNumber;
    r.bookNumber = c.bookNumber;
    r.pageNumber = c.pageNumber;
    r.entryNumberInBook = c.entryNumberInBook;
    r.fatherName = c.fatherName;
    r.motherName = c.motherName;
    r.motherMaidenName = c.motherMaidenName;
    r.baptismDate = c.baptismDate;
    r.baptismParish = c.baptismParish;
    r.baptismActNumber = c.baptismActNumber;
    r.schoolName = c.schoolName;
    r.className = c.className;
    r.notes = c.notes;
    r.createdAt = c.createdAt;
    // The entity's own updatedAt is not written: a record last changed at 10:00 and stored at
    // 12:00 gets 12:00, in UTC. Two calls with the same entity can thus give rows that differ in
    // this column.
    r.updatedAt = db::DateTime::nowUtc();
    r.isSynced = c.isSynced;
    r.isDeleted = c.isDeleted;
    return r;
}

// The change time comes from the caller and not from the entity, so it can match other data
// written for the same change. Unlike the backend row, the payload has neither created_at nor
// is_synced.
db::JsonObject firstCommunionOutboxPayload(const FirstCommunion &c, const db::DateTime &nowUtc)
{
    db::JsonObject out{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("parish_id"), c.parishId},
        {QStringLiteral("first_name"), c.firstName},
        {QStringLiteral("last_name"), c.lastName},
    };
    appendDetails(out, c, false);
    out.insert(QStringLiteral("is_deleted"), c.isDeleted);
    // Converted again, so the payload holds UTC even if the caller passes a local time.
    out.insert(QStringLiteral("updated_at"), nowUtc.toUtc().toIso8601());
    return out;
}

// Records only the numbers that locate the act in the books. An absent one is written as the text
// "null", not as a JSON null: an act without a book number gives "bookNumber":"null".
QString firstCommunionAuditValues(const FirstCommunion &c)
{
    const auto text = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("null")); };
    return QString::fromUtf8(db::JsonObject{{QStringLiteral("certificateNumber"), c.certificateNumber},
                                            {QStringLiteral("bookNumber"), text(c.bookNumber)},
                                            {QStringLiteral("pageNumber"), text(c.pageNumber)},
                                            {QStringLiteral("entryNumber"), text(c.entryNumberInBook)}}
                                 .toJson());
}

// A row marked as deleted gives no record, so the caller must treat an empty result as a row to
// leave out and not as a read error.
std::optional<FirstCommunion> firstCommunionFromRemoteRow(const QJsonObject &row)
{
    FirstCommunion c = firstCommunionFromBackendRow(row);
    if (c.isDeleted)
        return std::nullopt;
    return c;
}

// The full backend row. It takes updated_at from the entity, where the outbox payload uses the
// time it is given, and it adds created_at and is_synced.
db::JsonObject firstCommunionToRemoteRow(const FirstCommunion &c)
{
    db::JsonObject out{
        {QStringLiteral("id"), c.id},
        {QStringLiteral("parish_id"), c.parishId},
        {QStringLiteral("first_name"), c.firstName},
        {QStringLiteral("last_name"), c.lastName},
    };
    appendDetails(out, c, true);
    out.insert(QStringLiteral("created_at"), c.createdAt.toUtc().toIso8601());
    out.insert(QStringLiteral("updated_at"), c.updatedAt.toUtc().toIso8601());
    out.insert(QStringLiteral("is_synced"), c.isSynced);
    out.insert(QStringLiteral("is_deleted"), c.isDeleted);
    return out;
}

// Built on the first call and then shared for the life of the program, so the reference may be
// kept. Initialization of a function's static is thread-safe in C++.
const FirstCommunionDescriptor &firstCommunionDescriptor()
{
    static const FirstCommunionDescriptor d = [] {
        FirstCommunionDescriptor d;
        d.table = QStringLiteral("first_communions");
        // The prefix ends and the suffix begins with a space, so that the number can stand between
        // them: "... I Komunii 12 już istnieje ...". Keep these spaces when changing the wording.
        d.texts.duplicateNumberPrefix = QStringLiteral("Numer zaświadczenia / aktu I Komunii ");
        d.texts.duplicateNumberSuffix =
            QStringLiteral(" już istnieje w tej kartotece parafialnej. Każdy numer aktu w parafii musi być unikalny.");
        d.texts.addError = QStringLiteral("Błąd dodawania wpisu I Komunii");
        d.texts.updateError = QStringLiteral("Błąd aktualizacji wpisu I Komunii");
        d.texts.getError = QStringLiteral("Błąd pobierania wpisu I Komunii: ");
        d.texts.deleteError = QStringLiteral("Błąd usuwania wpisu I Komunii");
        d.texts.bulkDeleteError = QStringLiteral("Błąd masowego usuwania wpisów I Komunii");
        d.texts.addManyError = QStringLiteral("Failed to add multiple first communions: ");
        d.texts.remoteFetchError = QStringLiteral("Błąd pobierania wpisów I Komunii z serwera: ");
        d.texts.notFound = QStringLiteral("First communion not found");
        d.texts.actNumbersError = QStringLiteral("Błąd pobierania numerów zaświadczeń I Komunii: ");
        d.texts.deleteCommandLabel = QStringLiteral("Usunięto wpis I Komunii");
        // These two enclose a count in the same way: with 5 records the label reads "Cofnij import
        // I Komunii (5 rekordów)".
        d.texts.importUndoPrefix = QStringLiteral("Cofnij import I Komunii (");
        d.texts.importUndoSuffix = QStringLiteral(" rekordów)");
        d.texts.logTag = QStringLiteral("FirstCommunions");

        // The two members named here are the entity side of the column names set just below; each
        // pair must point to the same data.
        setRegisterRecordFields(d, &FirstCommunion::certificateNumber, &FirstCommunion::communionDate);

        d.actNumberColumn = QStringLiteral("certificate_number");
        d.dateColumn = QStringLiteral("communion_date");
        d.fromRow = firstCommunionFromRow;
        d.toRow = firstCommunionToRow;
        // An update never changes when the entry was made.
        d.uncarriedColumns = {QStringLiteral("created_at")};
        d.outboxPayload = firstCommunionOutboxPayload;
        d.auditValues = firstCommunionAuditValues;
        d.deletePolicy = RegisterDeletePolicy::markOnly;
        d.localFailureKind = FailureKind::DatabaseFailure;
        d.insertPolicy = RegisterInsertPolicy::plainWithParishMirror;

        // These 19 are the CSV's 23 columns without the ID, the parish, the certificate number and
        // the synchronized flag. One list serves both settings, so what an import compares and
        // what it carries cannot drift apart.
        const QStringList compared{
            QStringLiteral("first_name"),         QStringLiteral("last_name"),
            QStringLiteral("communion_date"),     QStringLiteral("birth_date"),
            QStringLiteral("birth_place"),        QStringLiteral("place_of_communion"),
            QStringLiteral("celebrant_name"),     QStringLiteral("book_number"),
            QStringLiteral("page_number"),        QStringLiteral("entry_number_in_book"),
            QStringLiteral("father_name"),        QStringLiteral("mother_name"),
            QStringLiteral("mother_maiden_name"), QStringLiteral("baptism_date"),
            QStringLiteral("baptism_parish"),     QStringLiteral("baptism_act_number"),
            QStringLiteral("school_name"),        QStringLiteral("class_name"),
            QStringLiteral("notes")};
        d.importCompareColumns = compared;
        d.csvCarriedColumns = compared;

        d.fromRemoteRow = firstCommunionFromRemoteRow;

        // Always six texts; an absent school or parent becomes an empty string, so the positions
        // stay fixed.
        d.searchFields = [](const FirstCommunion &c) {
            return QStringList{c.firstName,
                               c.lastName,
                               c.certificateNumber,
                               c.schoolName.value_or(QString()),
                               c.fatherName.value_or(QString()),
                               c.motherName.value_or(QString())};
        };
        // The list has one element even without a celebrant, and that element is then empty.
        d.officiantNames = [](const FirstCommunion &c) { return QStringList{c.celebrantName.value_or(QString())}; };
        // An unknown criterion and a record without the value both give nullopt, so the caller
        // cannot tell them apart. The criterion names are matched exactly, capitals included.
        d.criterionText = [](const FirstCommunion &c, const QString &criterion) -> std::optional<QString> {
            if (criterion == QLatin1String("school"))
                return c.schoolName;
            if (criterion == QLatin1String("schoolClass"))
                return c.className;
            return std::nullopt;
        };
        return d;
    }();
    return d;
}

} // namespace first_communions
