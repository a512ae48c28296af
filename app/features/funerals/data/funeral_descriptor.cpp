/*
 * Describes the funeral register as data, so that shared register code can work with it: texts,
 * column names, conversions and policies, gathered in one descriptor. The free functions above the
 * descriptor supply its outbox payload, its audit text and its reading of backend rows, while
 * FuneralMapper supplies the conversion to and from database rows. The local store and the remote
 * source both receive the same descriptor object, built on first use and constant afterwards.
 */
#include "features/funerals/data/funeral_descriptor.h"

#include "base/logging/secure_logger.h"
#include "features/funerals/data/models/funeral_mapper.h"

namespace funerals {

namespace {

// A missing value is sent as an explicit JSON null, so its key stays in the payload and none
// remains distinct from an empty text.
db::JsonValue orNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }
db::JsonValue orNull(const std::optional<db::DateTime> &v) { return v ? db::JsonValue(isoText(*v)) : db::JsonValue(); }

} // namespace

// Writes the act under the backend's column names, with dates as ISO text. The local synced mark
// and the creation time are not sent, and updated_at comes from the argument, not from the act's
// own stamp. A new field of the act reaches the outbox only when it gets a key here.
db::JsonObject funeralOutboxPayload(const Funeral &f, const db::DateTime &nowUtc)
{
    return {
        {QStringLiteral("id"), f.id},
        {QStringLiteral("parish_id"), f.parishId},
        {QStringLiteral("funeral_act_number"), f.funeralActNumber},
        {QStringLiteral("deceased_first_name"), f.deceasedFirstName},
        {QStringLiteral("deceased_last_name"), f.deceasedLastName},
        {QStringLiteral("birth_date"), isoText(f.birthDate)},
        {QStringLiteral("birth_place"), f.birthPlace},
        {QStringLiteral("death_place"), f.deathPlace},
        {QStringLiteral("cause_of_death"), f.causeOfDeath},
        {QStringLiteral("priest_title"), f.priestTitle},
        {QStringLiteral("diocese"), f.diocese},
        {QStringLiteral("death_date"), isoText(f.deathDate)},
        {QStringLiteral("funeral_date"), isoText(f.funeralDate)},
        {QStringLiteral("burial_place"), orNull(f.burialPlace)},
        {QStringLiteral("priest_performing"), orNull(f.priestPerforming)},
        {QStringLiteral("notes"), orNull(f.notes)},
        {QStringLiteral("rosary_date_time"), orNull(f.rosaryDateTime)},
        {QStringLiteral("church_ceremony_date_time"), orNull(f.churchCeremonyDateTime)},
        {QStringLiteral("cemetery_name"), orNull(f.cemeteryName)},
        {QStringLiteral("cemetery_plot"), orNull(f.cemeteryPlot)},
        {QStringLiteral("allow_online_intentions"), f.allowOnlineIntentions},
        {QStringLiteral("is_published_on_web"), f.isPublishedOnWeb},
        {QStringLiteral("is_deleted"), f.isDeleted},
        {QStringLiteral("updated_at"), isoText(nowUtc.toUtc())},
    };
}

QString funeralAuditValues(const Funeral &f)
{
    return QString::fromUtf8(db::JsonObject{{QStringLiteral("funeralDate"), isoText(f.funeralDate)},
                                            {QStringLiteral("deceased"), f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName}}
                                 .toJson());
}

std::optional<Funeral> funeralFromRemoteRow(const QJsonObject &row)
{
    // Only a JSON boolean counts as the mark; the text "true" or the number 1 does not. The check
    // comes before parsing, so a deleted row is dropped without a log line even when the rest of
    // it is unreadable.
    const QJsonValue deleted = row.value(QStringLiteral("is_deleted"));
    if (deleted.isBool() && deleted.toBool())
        return std::nullopt;
    try {
        return Funeral::fromJson(row);
    } catch (const FuneralFormatError &e) {
        SecureLoggerImpl::write(QStringLiteral("[Funerals][fetch] skipped invalid row %1: %2")
                                    .arg(row.value(QStringLiteral("id")).toVariant().toString(), QString::fromUtf8(e.what())));
        // The caller gets the same none as for a deleted row; only the log tells the two apart.
        return std::nullopt;
    }
}

const FuneralDescriptor &funeralDescriptor()
{
    // The lambda runs once, on the first call, and C++ guarantees that this holds for concurrent
    // first calls too. The returned reference stays valid until the program's static objects are
    // destroyed.
    static const FuneralDescriptor d = [] {
        FuneralDescriptor d;
        d.table = QStringLiteral("funerals");
        // The number goes between the two parts, as in "Numer aktu zgonu / pogrzebu 15 już
        // istnieje…". The blank ending the prefix and the one starting the suffix keep the number
        // apart from the words.
        d.texts.duplicateNumberPrefix = QStringLiteral("Numer aktu zgonu / pogrzebu ");
        d.texts.duplicateNumberSuffix =
            QStringLiteral(" już istnieje w tej kartotece parafialnej. Każdy numer aktu w parafii musi być unikalny.");
        d.texts.addError = QStringLiteral("Błąd dodawania pogrzebu");
        d.texts.updateError = QStringLiteral("Błąd aktualizacji pogrzebu");
        d.texts.getError = QStringLiteral("Failed to get funeral: ");
        d.texts.deleteError = QStringLiteral("Błąd usuwania pogrzebu: ");
        d.texts.bulkDeleteError = QStringLiteral("Błąd masowego usuwania pogrzebów: ");
        d.texts.addManyError = QStringLiteral("Błąd dodawania wielu pogrzebów: ");
        // The fetch appends the error text directly to this one, so the closing colon and blank
        // belong to the message.
        d.texts.remoteFetchError = QStringLiteral("Błąd pobierania pogrzebów do zsynchronizowania: ");
        d.texts.notFound = QStringLiteral("Funeral not found locally.");
        d.texts.actNumbersError = QStringLiteral("Failed to get funeral act numbers: ");
        d.texts.deleteCommandLabel = QStringLiteral("Usunięto pogrzeb");
        // With 12 records the two parts read "Cofnij import pogrzebów (12 rekordów)".
        d.texts.importUndoPrefix = QStringLiteral("Cofnij import pogrzebów (");
        d.texts.importUndoSuffix = QStringLiteral(" rekordów)");
        d.texts.logTag = QStringLiteral("Funerals");

        // The member pointers name the same two values as the column names below, once in the act
        // and once in the table. A change to one pair needs the same change in the other.
        setRegisterRecordFields(d, &Funeral::funeralActNumber, &Funeral::funeralDate);

        d.actNumberColumn = QStringLiteral("funeral_act_number");
        d.dateColumn = QStringLiteral("funeral_date");
        d.fromRow = FuneralMapper::toDomain;
        d.toRow = FuneralMapper::toRow;
        d.outboxPayload = funeralOutboxPayload;
        d.auditValues = funeralAuditValues;
        d.deletePolicy = RegisterDeletePolicy::throughUpdate;
        // A write the database refuses is a database failure.
        d.localFailureKind = FailureKind::DatabaseFailure;
        d.deleteStampColumn = QStringLiteral("updated_at");
        d.insertPolicy = RegisterInsertPolicy::upsertWithParishMirror;
        // Works on a copy, so the caller's act keeps its state. Clearing the synced mark shows the
        // deletion as not yet synced, and the new stamp is local time, whereas the outbox payload
        // writes UTC.
        d.asDeleted = [](const Funeral &f) {
            Funeral copy = f;
            copy.isDeleted = true;
            copy.isSynced = false;
            copy.updatedAt = db::DateTime::nowLocal();
            return copy;
        };

        // The fields a merge compares (the act number, parish and marks stay as stored).
        const QStringList merged{
            QStringLiteral("deceased_first_name"), QStringLiteral("deceased_last_name"), QStringLiteral("birth_date"),
            QStringLiteral("birth_place"),         QStringLiteral("death_place"),        QStringLiteral("cause_of_death"),
            QStringLiteral("priest_title"),        QStringLiteral("diocese"),            QStringLiteral("death_date"),
            QStringLiteral("funeral_date"),        QStringLiteral("burial_place"),       QStringLiteral("priest_performing"),
            QStringLiteral("notes"),               QStringLiteral("rosary_date_time"),   QStringLiteral("church_ceremony_date_time"),
            QStringLiteral("cemetery_name"),       QStringLiteral("cemetery_plot"),      QStringLiteral("allow_online_intentions"),
            QStringLiteral("is_published_on_web")};
        // One list of 19 columns serves both settings, so a column added to it changes the
        // comparison and the carried columns together.
        d.importCompareColumns = merged;
        d.csvCarriedColumns = merged;
        // The backend keeps no title, and may leave the others out of a row.
        d.keptWhenEmptyFromBackend = {QStringLiteral("priest_title"), QStringLiteral("priest_performing"),
                                      QStringLiteral("burial_place"), QStringLiteral("cause_of_death"),
                                      QStringLiteral("notes")};

        d.fromRemoteRow = funeralFromRemoteRow;

        // The full name comes first so that a search for "Jan Kowalski" can match across both name
        // fields, and the separate names follow. Missing optional values become empty texts, so
        // the list has six entries for each act.
        d.searchFields = [](const Funeral &f) {
            return QStringList{f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName,
                               f.deceasedFirstName,
                               f.deceasedLastName,
                               f.funeralActNumber,
                               f.burialPlace.value_or(QString()),
                               f.priestPerforming.value_or(QString())};
        };
        // An act without a priest gives a list with one empty text, not an empty list.
        d.officiantNames = [](const Funeral &f) { return QStringList{f.priestPerforming.value_or(QString())}; };
        return d;
    }();
    return d;
}

} // namespace funerals
