/*
 * Maps a confirmation between its in-memory form and the backend's JSON row, and supplies its
 * patching, hash and display name. Reading goes through small helpers that try several key names
 * in order and treat a null like a missing key. Writing repeats some values under several names,
 * so the keys read and the keys sent have to be kept in step. The functions work on values and
 * share no state.
 */
#include "features/confirmations/domain/entities/confirmation.h"

#include <QJsonValue>
#include <QVariant>

#include <stdexcept>

namespace confirmations {

namespace {

// A missing key reads as undefined and a JSON null as null; both count as no value. An empty text
// does count as a value, so it ends the search in firstText.
bool holds(const QJsonObject &row, QLatin1StringView key)
{
    const QJsonValue v = row.value(key);
    return !v.isNull() && !v.isUndefined();
}

// The text form of the first key that holds a value (a number 12 reads as "12").
std::optional<QString> firstText(const QJsonObject &row, std::initializer_list<QLatin1StringView> keys)
{
    // The order of the keys is their priority: the first one with a value wins and later ones are
    // not looked at.
    for (QLatin1StringView key : keys) {
        if (!holds(row, key))
            continue;
        const QJsonValue v = row.value(key);
        if (v.isString())
            return v.toString();
        if (v.isBool())
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        return v.toVariant().toString();
    }
    return std::nullopt;
}

// Only the first held text is parsed. If "confirmation_date" holds something unreadable,
// "date_of_confirmation" is not tried as a second chance.
std::optional<db::DateTime> firstDate(const QJsonObject &row, std::initializer_list<QLatin1StringView> keys)
{
    const auto text = firstText(row, keys);
    return text ? db::DateTime::parseIso8601(*text) : std::nullopt;
}

// Three outcomes: unset for a missing or null key, the value for a boolean, an exception for
// anything else. The number 1 and the text "true" both throw; they are not converted.
std::optional<bool> flag(const QJsonObject &row, QLatin1StringView key)
{
    if (!holds(row, key))
        return std::nullopt;
    const QJsonValue v = row.value(key);
    if (!v.isBool())
        throw std::runtime_error(QStringLiteral("\"%1\" is not a boolean").arg(key).toStdString());
    return v.toBool();
}

// An unset text is sent as a default JsonValue, so its key stays in the row instead of being left
// out.
db::JsonValue orNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }

} // namespace

// Starts from a full copy and overwrites just the members set in the patch. A set but empty text
// does overwrite: a patch with notes "" leaves notes present and empty. updatedAt does not move by
// itself; the caller has to put it in the patch.
Confirmation Confirmation::copyWith(const ConfirmationPatch &p) const
{
    Confirmation c = *this;
    if (p.bishopPerforming)
        c.bishopPerforming = p.bishopPerforming;
    if (p.bookNumber)
        c.bookNumber = p.bookNumber;
    if (p.confirmationDate)
        c.confirmationDate = *p.confirmationDate;
    if (p.confirmationPlace)
        c.confirmationPlace = p.confirmationPlace;
    if (p.isSynced)
        c.isSynced = *p.isSynced;
    if (p.notes)
        c.notes = p.notes;
    if (p.pageNumber)
        c.pageNumber = p.pageNumber;
    if (p.parishId)
        c.parishId = *p.parishId;
    if (p.updatedAt)
        c.updatedAt = *p.updatedAt;
    if (p.witnessName)
        c.witnessName = p.witnessName;
    return c;
}

std::optional<Confirmation> Confirmation::fromBackendRow(const QJsonObject &source, const QString &requestedParishId)
{
    const QJsonObject row = source;
    const std::optional<bool> deleted = flag(row, QLatin1StringView("is_deleted"));
    // Both flags are read before the deleted check, so a malformed "is_synced" throws even for a
    // row that is marked deleted and would be dropped.
    const std::optional<bool> synced = flag(row, QLatin1StringView("is_synced"));
    if (deleted.value_or(false))
        return std::nullopt;
    using L = QLatin1StringView;
    Confirmation c;
    c.id = firstText(row, {L("id")}).value_or(QString());
    c.parishId = firstText(row, {L("parish_id")}).value_or(requestedParishId);
    c.firstName = firstText(row, {L("first_name")}).value_or(QString());
    c.lastName = firstText(row, {L("last_name")}).value_or(QString());
    c.confirmationName = firstText(row, {L("confirmation_name")});
    c.confirmationDate = firstDate(row, {L("confirmation_date"), L("date_of_confirmation")}).value_or(db::DateTime::nowLocal());
    c.birthDate = firstDate(row, {L("birth_date")});
    c.birthPlace = firstText(row, {L("birth_place")});
    c.confirmationPlace = firstText(row, {L("place_of_confirmation")});
    // The backend keeps the act number as "document_number" and the witness as "witness1".
    c.certificateNumber = firstText(row, {L("certificate_number"), L("document_number")}).value_or(QString());
    c.bookNumber = firstText(row, {L("book_number")});
    c.pageNumber = firstText(row, {L("page_number")});
    c.entryNumberInBook = firstText(row, {L("entry_number_in_book")});
    c.bishopPerforming = firstText(row, {L("bishop_performing"), L("given_by"), L("minister")});
    c.witnessName = firstText(row, {L("witness_name"), L("witness"), L("witness1")});
    c.witnessOriginParish = firstText(row, {L("witness_origin_parish")});
    c.notes = firstText(row, {L("notes")});
    c.createdAt = firstDate(row, {L("created_at")}).value_or(db::DateTime::nowLocal());
    c.updatedAt = firstDate(row, {L("updated_at")}).value_or(db::DateTime::nowLocal());
    // A row that says nothing about syncing came from the backend and so counts as synced. This is
    // the opposite of the struct's default, which is false for a new record.
    c.isSynced = synced.value_or(true);
    // Deleted rows have already returned above.
    c.isDeleted = false;
    return c;
}

db::JsonObject Confirmation::toBackendRow(const QString &deviceId) const
{
    // The same text goes out under two names, and the bishop under three, so readers of either
    // name find it. For an unset bishop "minister" is an empty text while the other two names use
    // orNull. The confirmation and birth dates are written without conversion, unlike the created
    // and updated times, which are turned to UTC.
    const QString date = confirmationDate.toIso8601();
    return db::JsonObject{
        {QStringLiteral("id"), id},
        {QStringLiteral("parish_id"), parishId},
        {QStringLiteral("first_name"), firstName},
        {QStringLiteral("last_name"), lastName},
        {QStringLiteral("certificate_number"), certificateNumber},
        {QStringLiteral("confirmation_name"), orNull(confirmationName)},
        {QStringLiteral("date_of_confirmation"), date},
        {QStringLiteral("confirmation_date"), date},
        {QStringLiteral("birth_date"), birthDate ? db::JsonValue(birthDate->toIso8601()) : db::JsonValue()},
        {QStringLiteral("birth_place"), orNull(birthPlace)},
        {QStringLiteral("place_of_confirmation"), orNull(confirmationPlace)},
        {QStringLiteral("book_number"), orNull(bookNumber)},
        {QStringLiteral("page_number"), orNull(pageNumber)},
        {QStringLiteral("entry_number_in_book"), orNull(entryNumberInBook)},
        {QStringLiteral("given_by"), orNull(bishopPerforming)},
        {QStringLiteral("bishop_performing"), orNull(bishopPerforming)},
        {QStringLiteral("minister"), bishopPerforming.value_or(QString())},
        {QStringLiteral("witness"), orNull(witnessName)},
        {QStringLiteral("witness_name"), orNull(witnessName)},
        {QStringLiteral("witness_origin_parish"), orNull(witnessOriginParish)},
        {QStringLiteral("notes"), orNull(notes)},
        {QStringLiteral("created_at"), createdAt.toUtc().toIso8601()},
        {QStringLiteral("updated_at"), updatedAt.toUtc().toIso8601()},
        {QStringLiteral("is_synced"), isSynced},
        {QStringLiteral("is_deleted"), isDeleted},
        {QStringLiteral("updated_by"), deviceId},
    };
}

// Must agree with operator==: equal records need equal hashes. An unset text hashes like an empty
// one although the two compare unequal, which costs at most a collision. A missing birth date is
// represented by -1. A new field enters the defaulted comparison by itself but has to be added
// here by hand.
size_t qHash(const Confirmation &c, size_t seed)
{
    return qHashMulti(seed, c.id, c.parishId, c.firstName, c.lastName, c.confirmationName.value_or(QString()),
                      c.confirmationDate, c.birthDate ? c.birthDate->microsSinceEpoch() : qint64(-1),
                      c.birthPlace.value_or(QString()), c.confirmationPlace.value_or(QString()), c.certificateNumber,
                      c.bookNumber.value_or(QString()), c.pageNumber.value_or(QString()),
                      c.entryNumberInBook.value_or(QString()), c.bishopPerforming.value_or(QString()),
                      c.witnessName.value_or(QString()), c.witnessOriginParish.value_or(QString()),
                      c.notes.value_or(QString()), c.createdAt, c.updatedAt, c.isSynced, c.isDeleted);
}

// Trimming matters when a part is missing: an empty first name would otherwise leave a leading
// space, and two empty names would give " " instead of an empty text.
QString fullName(const Confirmation &c) { return (c.firstName + QLatin1Char(' ') + c.lastName).trimmed(); }

} // namespace confirmations
