/*
 * Turns backend JSON rows into first communion records and supplies the record's small value
 * operations: display name, patched copy, hash and status text. Reading is strict: small helpers
 * each fetch one key and check its kind, and a failed check throws with the key's name, so a
 * caller gets a whole record or an exception.
 */
#include "features/first_communions/domain/entities/first_communion.h"

#include <QJsonValue>

#include <stdexcept>

namespace first_communions {

// The outer trim covers a missing part: an empty first name with Nowak gives "Nowak", not "
// Nowak"; blanks inside either name stay.
QString FirstCommunion::fullName() const { return (firstName + QLatin1Char(' ') + lastName).trimmed(); }

// An engaged optional is applied whatever it holds, so isSynced = false does clear the mark;
// updatedAt is left as it was.
FirstCommunion FirstCommunion::copyWith(const FirstCommunionPatch &patch) const
{
    FirstCommunion c = *this;
    if (patch.parishId)
        c.parishId = *patch.parishId;
    if (patch.isSynced)
        c.isSynced = *patch.isSynced;
    return c;
}

// None is hashed as an empty value, so a record without notes and one with empty notes collide
// although == tells them apart. That is allowed: only equal records must hash equal. Each call
// passes its result on as the next seed, so all three groups count.
size_t qHash(const FirstCommunion &c, size_t seed)
{
    const auto t = [](const std::optional<QString> &v) { return v.value_or(QString()); };
    const auto d = [](const std::optional<db::DateTime> &v) { return v.value_or(db::DateTime()); };
    seed = qHashMulti(seed, c.id, c.parishId, c.firstName, c.lastName, d(c.birthDate), t(c.birthPlace), c.communionDate,
                      t(c.placeOfCommunion), t(c.celebrantName), c.certificateNumber);
    seed = qHashMulti(seed, t(c.bookNumber), t(c.pageNumber), t(c.entryNumberInBook), t(c.fatherName), t(c.motherName),
                      t(c.motherMaidenName), d(c.baptismDate), t(c.baptismParish), t(c.baptismActNumber));
    return qHashMulti(seed, t(c.schoolName), t(c.className), t(c.notes), c.createdAt, c.updatedAt, c.isSynced,
                      c.isDeleted);
}

QString firstCommunionStatusText(FirstCommunionStatus status)
{
    // Indexed by the enum's number, so the names must stay in the order of RegisterListStatus and
    // cover each value.
    static const char *const names[] = {"initial", "loading", "loaded", "error"};
    return QStringLiteral("FirstCommunionStatus.") + QLatin1String(names[int(status)]);
}

namespace {

[[noreturn]] void bad(QLatin1String key, const char *what)
{
    // Gives for example: "id" is missing or not text. Being noreturn, it lets the readers below go
    // on to the good case without an else.
    throw std::runtime_error(QStringLiteral("\"%1\" %2").arg(key, QLatin1String(what)).toStdString());
}

QString requiredText(const QJsonObject &row, QLatin1String key)
{
    // A missing key yields an undefined value, so this one test refuses missing, null and non-text
    // alike; empty text passes.
    const QJsonValue v = row.value(key);
    if (!v.isString())
        bad(key, "is missing or not text");
    return v.toString();
}

// Missing or null reads as none; anything but text is refused.
std::optional<QString> optionalText(const QJsonObject &row, QLatin1String key)
{
    const QJsonValue v = row.value(key);
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isString())
        bad(key, "is not text");
    return v.toString();
}

db::DateTime parsedDate(const QString &text, QLatin1String key)
{
    const auto parsed = db::DateTime::parseIso8601(text);
    if (!parsed)
        bad(key, "is not an ISO-8601 date");
    return *parsed;
}

std::optional<db::DateTime> optionalDate(const QJsonObject &row, QLatin1String key)
{
    const auto text = optionalText(row, key);
    // Only missing or null ends here; text that is present, even empty, must get through the
    // parser.
    if (!text)
        return std::nullopt;
    return parsedDate(*text, key);
}

bool flag(const QJsonObject &row, QLatin1String key, bool missing)
{
    const QJsonValue v = row.value(key);
    // The caller's default stands in for an absent or null value only; a 0 or the text "true" is
    // refused, not converted.
    if (v.isNull() || v.isUndefined())
        return missing;
    if (!v.isBool())
        bad(key, "is not a boolean");
    return v.toBool();
}

} // namespace

FirstCommunion firstCommunionFromBackendRow(const QJsonObject &row)
{
    FirstCommunion c;
    c.id = requiredText(row, QLatin1String("id"));
    c.parishId = requiredText(row, QLatin1String("parish_id"));
    // Absent names become empty text instead of an error, unlike the id and parish above.
    c.firstName = optionalText(row, QLatin1String("first_name")).value_or(QString());
    c.lastName = optionalText(row, QLatin1String("last_name")).value_or(QString());
    c.birthDate = optionalDate(row, QLatin1String("birth_date"));
    c.birthPlace = optionalText(row, QLatin1String("birth_place"));
    c.communionDate = parsedDate(requiredText(row, QLatin1String("communion_date")), QLatin1String("communion_date"));
    c.placeOfCommunion = optionalText(row, QLatin1String("place_of_communion"));
    c.celebrantName = optionalText(row, QLatin1String("celebrant_name"));
    c.certificateNumber = optionalText(row, QLatin1String("certificate_number")).value_or(QString());
    c.bookNumber = optionalText(row, QLatin1String("book_number"));
    c.pageNumber = optionalText(row, QLatin1String("page_number"));
    c.entryNumberInBook = optionalText(row, QLatin1String("entry_number_in_book"));
    c.fatherName = optionalText(row, QLatin1String("father_name"));
    c.motherName = optionalText(row, QLatin1String("mother_name"));
    c.motherMaidenName = optionalText(row, QLatin1String("mother_maiden_name"));
    c.baptismDate = optionalDate(row, QLatin1String("baptism_date"));
    c.baptismParish = optionalText(row, QLatin1String("baptism_parish"));
    c.baptismActNumber = optionalText(row, QLatin1String("baptism_act_number"));
    c.schoolName = optionalText(row, QLatin1String("school_name"));
    c.className = optionalText(row, QLatin1String("class_name"));
    c.notes = optionalText(row, QLatin1String("notes"));
    c.createdAt = parsedDate(requiredText(row, QLatin1String("created_at")), QLatin1String("created_at"));
    c.updatedAt = parsedDate(requiredText(row, QLatin1String("updated_at")), QLatin1String("updated_at"));
    c.isSynced = flag(row, QLatin1String("is_synced"), true);
    c.isDeleted = flag(row, QLatin1String("is_deleted"), false);
    return c;
}

} // namespace first_communions
