/*
 * Converts a marriage act between the local table row, the in-memory record, the outbox JSON and
 * the fetched backend row, and bundles these conversions with texts, column names and policies in
 * one descriptor. Local reads go through marriageFromRow and writes through marriageToRow; a
 * fetched row passes marriageFromRemoteRow, and keepStoredValues lays it over the act already
 * held. marriageDescriptor() hands the pieces out as functions in one shared constant, which
 * MarriageRemoteDatasource passes to its generic base. A new field must be added to each
 * conversion it concerns, and to the column lists if it is to be compared or carried.
 */
#include "features/sacraments/marriages/data/marriage_descriptor.h"

#include "features/sacraments/marriages/data/models/marriage_model.h"

namespace marriages {

namespace {

// An absent date stays absent: only a held value is converted, so an unknown birth date never
// turns into a default one.
std::optional<db::DateTime> local(const std::optional<db::DateTime> &d)
{
    return d ? std::optional<db::DateTime>(d->toLocal()) : std::nullopt;
}

// Tests for zero length only; a text of blanks counts as content and is kept.
std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// Looks at presence, not content: a field holding "" counts as filled and wins over the stored
// value. For acts read by MarriageModel::fromJson this still covers empty backend texts, because
// stringOrNull has already made them absent.
template <typename V>
void keepIfAbsent(std::optional<V> &field, const std::optional<V> &stored)
{
    if (!field)
        field = stored;
}

} // namespace

// The row is taken by value, so its strings can be moved out without touching the caller's object.
// Birth dates, the marriage date and both timestamps are turned into local time here, while
// marriageToRow writes dates as the record holds them.
Marriage marriageFromRow(db::Marriage r)
{
    Marriage m;
    m.id = std::move(r.id);
    m.parishId = std::move(r.parishId);
    m.husbandFirstName = std::move(r.husbandFirstName);
    m.husbandLastName = std::move(r.husbandLastName);
    m.husbandReligion = std::move(r.husbandReligion);
    m.husbandBirthDate = local(r.husbandBirthDate);
    m.husbandBirthPlace = std::move(r.husbandBirthPlace);
    m.wifeFirstName = std::move(r.wifeFirstName);
    m.wifeLastName = std::move(r.wifeLastName);
    m.wifeReligion = std::move(r.wifeReligion);
    m.wifeBirthDate = local(r.wifeBirthDate);
    m.wifeBirthPlace = std::move(r.wifeBirthPlace);
    m.marriageDate = r.dateOfMarriage.toLocal();
    m.marriagePlace = std::move(r.placeOfMarriage);
    m.certificateNumber = std::move(r.certificateNumber);
    m.priestPerforming = std::move(r.givenBy);
    // The witness columns hold "" for none; the record gives them back as stored.
    m.husbandWitnessName = std::move(r.husbandWitness);
    m.wifeWitnessName = std::move(r.wifeWitness);
    // The banns dates are moved over as stored, without the local-time conversion the other dates
    // get.
    m.bannsPublishedDates = std::move(r.bannsPublishedDates);
    m.notes = std::move(r.notes);
    m.createdAt = r.createdAt.toLocal();
    m.updatedAt = r.updatedAt.toLocal();
    m.isSynced = r.isSynced;
    m.isDeleted = r.isDeleted;
    return m;
}

// Copies field by field, since the row names some values differently: marriageDate is
// dateOfMarriage, marriagePlace is placeOfMarriage and priestPerforming is givenBy. Forgetting a
// field here loses it on the next save.
db::Marriage marriageToRow(const Marriage &m)
{
    db::Marriage r;
    r.id = m.id;
    r.parishId = m.parishId;
    r.isSynced = m.isSynced;
    r.isDeleted = m.isDeleted;
    r.createdAt = m.createdAt;
    r.updatedAt = m.updatedAt;
    r.dateOfMarriage = m.marriageDate;
    r.placeOfMarriage = m.marriagePlace;
    r.givenBy = m.priestPerforming;
    // An absent witness is written as "", and marriageFromRow gives that back as a present but
    // empty text. So nullopt does not survive a round trip through the table, and code that asks
    // whether there is a witness has to test for both.
    r.husbandWitness = m.husbandWitnessName.value_or(QString());
    r.wifeWitness = m.wifeWitnessName.value_or(QString());
    r.notes = m.notes;
    r.husbandFirstName = m.husbandFirstName;
    r.husbandLastName = m.husbandLastName;
    r.husbandReligion = m.husbandReligion;
    r.husbandBirthDate = m.husbandBirthDate;
    r.husbandBirthPlace = m.husbandBirthPlace;
    r.wifeFirstName = m.wifeFirstName;
    r.wifeLastName = m.wifeLastName;
    r.wifeReligion = m.wifeReligion;
    r.wifeBirthDate = m.wifeBirthDate;
    r.wifeBirthPlace = m.wifeBirthPlace;
    // An absent list is stored as an empty one; both mean that no banns are recorded.
    r.bannsPublishedDates = m.bannsPublishedDates.value_or(QList<db::DateTime>{});
    r.certificateNumber = m.certificateNumber;
    return r;
}

// Uses the backend's column names, such as date_of_marriage and given_by, which
// MarriageModel::fromJson accepts as alternate keys. Absent values go out as explicit nulls rather
// than being left out, while an empty witness text stays "". created_at and is_synced are not part
// of the payload, and updated_at is the given time, not the record's own updatedAt.
db::JsonObject marriageOutboxPayload(const Marriage &m, const db::DateTime &nowUtc)
{
    return {
        {QStringLiteral("id"), m.id},
        {QStringLiteral("parish_id"), m.parishId},
        {QStringLiteral("date_of_marriage"), isoText(m.marriageDate)},
        {QStringLiteral("place_of_marriage"), textOrNull(m.marriagePlace)},
        {QStringLiteral("certificate_number"), m.certificateNumber},
        {QStringLiteral("given_by"), textOrNull(m.priestPerforming)},
        {QStringLiteral("husband_witness_name"), textOrNull(m.husbandWitnessName)},
        {QStringLiteral("wife_witness_name"), textOrNull(m.wifeWitnessName)},
        {QStringLiteral("notes"), textOrNull(m.notes)},
        {QStringLiteral("husband_first_name"), m.husbandFirstName},
        {QStringLiteral("husband_last_name"), m.husbandLastName},
        {QStringLiteral("husband_religion"), textOrNull(m.husbandReligion)},
        {QStringLiteral("husband_birth_date"), isoTextOrNull(m.husbandBirthDate)},
        {QStringLiteral("husband_birth_place"), textOrNull(m.husbandBirthPlace)},
        {QStringLiteral("wife_first_name"), m.wifeFirstName},
        {QStringLiteral("wife_last_name"), m.wifeLastName},
        {QStringLiteral("wife_religion"), textOrNull(m.wifeReligion)},
        {QStringLiteral("wife_birth_date"), isoTextOrNull(m.wifeBirthDate)},
        {QStringLiteral("wife_birth_place"), textOrNull(m.wifeBirthPlace)},
        {QStringLiteral("banns_published_dates"), isoListOrNull(m.bannsPublishedDates)},
        {QStringLiteral("is_deleted"), m.isDeleted},
        {QStringLiteral("updated_at"), nowUtc.toUtc().toIso8601()},
    };
}

// Only the certificate number goes into the audit text, as a one-key JSON object such as
// {"certificateNumber":"12/2024"}; the couple's personal data stays out of it.
QString marriageAuditValues(const Marriage &m)
{
    return QString::fromUtf8(db::JsonObject{{QStringLiteral("certificateNumber"), m.certificateNumber}}.toJson());
}

// The whole row is read before the deleted flag is looked at, so a deleted row with malformed
// banns throws instead of giving nullopt.
std::optional<Marriage> marriageFromRemoteRow(const QJsonObject &row)
{
    Marriage m = MarriageModel::fromJson(row).toEntity();
    if (m.isDeleted)
        return std::nullopt;
    return m;
}

// Begins with the incoming act and fills its gaps. Names, certificate number, marriage date,
// timestamps and flags come from the incoming act even when empty. With incoming notes absent and
// stored notes "x" the result has "x"; with incoming "y" it has "y".
Marriage keepStoredValues(const Marriage &incoming, const Marriage &stored)
{
    Marriage m = incoming;
    keepIfAbsent(m.husbandReligion, stored.husbandReligion);
    keepIfAbsent(m.husbandBirthDate, stored.husbandBirthDate);
    keepIfAbsent(m.husbandBirthPlace, stored.husbandBirthPlace);
    keepIfAbsent(m.wifeReligion, stored.wifeReligion);
    keepIfAbsent(m.wifeBirthDate, stored.wifeBirthDate);
    keepIfAbsent(m.wifeBirthPlace, stored.wifeBirthPlace);
    keepIfAbsent(m.marriagePlace, stored.marriagePlace);
    keepIfAbsent(m.priestPerforming, stored.priestPerforming);
    keepIfAbsent(m.notes, stored.notes);
    // Witnesses need more than keepIfAbsent because "" also means none here. If the stored text is
    // empty too, nonEmpty makes the result absent, so the merged act never carries an empty
    // witness text.
    if (!m.husbandWitnessName || m.husbandWitnessName->isEmpty())
        m.husbandWitnessName = nonEmpty(stored.husbandWitnessName.value_or(QString()));
    if (!m.wifeWitnessName || m.wifeWitnessName->isEmpty())
        m.wifeWitnessName = nonEmpty(stored.wifeWitnessName.value_or(QString()));
    // An empty incoming list counts as nothing sent and gives way to the stored dates; a list with
    // at least one date replaces them entirely, without merging.
    if (!m.bannsPublishedDates || m.bannsPublishedDates->isEmpty())
        m.bannsPublishedDates = stored.bannsPublishedDates;
    return m;
}

// Built by the lambda on the first call and never changed afterwards; the language guarantees one
// initialisation even when threads race. The reference stays valid until the program shuts down,
// so callers may hold on to it.
const MarriageDescriptor &marriageDescriptor()
{
    static const MarriageDescriptor d = [] {
        MarriageDescriptor d;
        d.table = QStringLiteral("marriages");
        d.texts.duplicateNumberPrefix = QStringLiteral("Numer aktu małżeństwa ");
        d.texts.duplicateNumberSuffix =
            QStringLiteral(" już istnieje w tej kartotece parafialnej. Każdy numer aktu w parafii musi być unikalny.");
        d.texts.addError = QStringLiteral("Błąd dodawania małżeństwa");
        d.texts.updateError = QStringLiteral("Błąd aktualizacji małżeństwa");
        d.texts.getError = QStringLiteral("Błąd pobierania małżeństwa: ");
        d.texts.deleteError = QStringLiteral("Błąd usuwania małżeństwa: ");
        d.texts.bulkDeleteError = QStringLiteral("Błąd masowego usuwania małżeństw: ");
        d.texts.addManyError = QStringLiteral("Błąd podczas importu małżeństw: ");
        d.texts.remoteFetchError = QString();
        d.texts.notFound = QStringLiteral("Marriage not found");
        d.texts.actNumbersError = QStringLiteral("Failed to get act numbers: ");
        d.texts.deleteCommandLabel = QStringLiteral("Usunięto małżeństwo");
        d.texts.importUndoPrefix = QStringLiteral("Cofnij import małżeństw (");
        d.texts.importUndoSuffix = QStringLiteral(" rekordów)");
        d.texts.logTag = QStringLiteral("MarriageDebug");

        setRegisterRecordFields(d, &Marriage::certificateNumber, &Marriage::marriageDate);

        d.actNumberColumn = QStringLiteral("certificate_number");
        d.dateColumn = QStringLiteral("date_of_marriage");
        d.fromRow = marriageFromRow;
        d.toRow = marriageToRow;
        d.outboxPayload = marriageOutboxPayload;
        d.auditValues = marriageAuditValues;
        d.deletePolicy = RegisterDeletePolicy::softDeleteColumn;
        d.deleteStampColumn = QStringLiteral("updated_at");
        d.insertPolicy = RegisterInsertPolicy::plainWithParishMirror;
        d.importKeepsStoredOnNull = true;
        d.keepStoredOnRemoteImport = keepStoredValues;

        // The columns shared by the two lists below. The id, the parish, the certificate number,
        // the timestamps and the flags are left out.
        const QStringList carried{
            QStringLiteral("date_of_marriage"),     QStringLiteral("place_of_marriage"),
            QStringLiteral("given_by"),             QStringLiteral("husband_witness_name"),
            QStringLiteral("wife_witness_name"),    QStringLiteral("notes"),
            QStringLiteral("husband_first_name"),   QStringLiteral("husband_last_name"),
            QStringLiteral("husband_religion"),     QStringLiteral("husband_birth_date"),
            QStringLiteral("husband_birth_place"),  QStringLiteral("wife_first_name"),
            QStringLiteral("wife_last_name"),       QStringLiteral("wife_religion"),
            QStringLiteral("wife_birth_date"),      QStringLiteral("wife_birth_place")};
        // Banns take part in the import comparison but are not among the columns carried by CSV.
        d.importCompareColumns = carried + QStringList{QStringLiteral("banns_published_dates")};
        d.csvCarriedColumns = carried;

        d.fromRemoteRow = marriageFromRemoteRow;

        // An absent place adds an empty entry, so the list has six entries for every act.
        d.searchFields = [](const Marriage &m) {
            return QStringList{m.husbandFirstName, m.husbandLastName, m.wifeFirstName, m.wifeLastName,
                               m.certificateNumber, m.marriagePlace.value_or(QString())};
        };
        d.officiantNames = [](const Marriage &m) { return QStringList{m.priestPerforming.value_or(QString())}; };
        // The filter's surname looks in both spouses' surnames, its act number in the number.
        d.criterionText = [](const Marriage &m, const QString &criterion) -> std::optional<QString> {
            // The line break keeps the surnames apart: for "Nowak" and "Kowal" the text never
            // contains the run "kKow", which plain joining would create. The two criterion names
            // must match the text ids that MarriagesListPage::config() gives the filter dialog.
            if (criterion == QLatin1String("surname"))
                return m.husbandLastName + QLatin1Char('\n') + m.wifeLastName;
            if (criterion == QLatin1String("actNumber"))
                return m.certificateNumber;
            // Tells the caller that this register does not know the criterion, as opposed to an
            // empty text for a known one.
            return std::nullopt;
        };
        return d;
    }();
    return d;
}

} // namespace marriages
