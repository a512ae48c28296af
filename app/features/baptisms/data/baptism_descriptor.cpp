/*
 * Translates a baptism between four forms: the local database row, the Baptism record, the JSON
 * queued for upload and the JSON received from the backend. It also fills the descriptor, a single
 * shared table of texts, column names, policies and these conversion functions. Local rows pass
 * through baptismFromRow and baptismToRow, while backend rows enter through baptismFromRemoteRow,
 * whose helpers either fall back to a default or throw std::runtime_error through bad. A new field
 * has to be added to each conversion and to the column lists that should cover it.
 */
#include "features/baptisms/data/baptism_descriptor.h"

#include <QJsonValue>
#include <QUuid>

#include <stdexcept>

namespace baptisms {

namespace {

// The row holds ages as 64-bit numbers, the record as int; the overload is chosen by the argument.
// An unknown age stays unset in both directions and does not become 0.
std::optional<int> age(const std::optional<qint64> &v) { return v ? std::optional<int>(int(*v)) : std::nullopt; }
std::optional<qint64> age(const std::optional<int> &v) { return v ? std::optional<qint64>(*v) : std::nullopt; }
// An unset value becomes a default db::JsonValue, which keeps it distinct from an empty string or
// a zero.
db::JsonValue orNull(const std::optional<QString> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }
db::JsonValue orNull(const std::optional<int> &v) { return v ? db::JsonValue(*v) : db::JsonValue(); }

// ---- backend rows ----

[[noreturn]] void bad(const QString &what) { throw std::runtime_error(what.toStdString()); }

// Strict reader: a missing key, null or a number throws and names the key, but an empty string is
// accepted.
QString requiredText(const QJsonObject &row, const QString &key)
{
    const QJsonValue v = row.value(key);
    if (!v.isString())
        bad(QStringLiteral("missing or non-text \"%1\"").arg(key));
    return v.toString();
}

// Lenient reader: anything that is not a JSON string, including a missing key or a number, reads
// as an empty string and does not throw.
QString text(const QJsonObject &row, const QByteArray &key)
{
    const QJsonValue v = row.value(QLatin1String(key.constData()));
    return v.isString() ? v.toString() : QString();
}

// Only a missing key or null counts as absent. A value of another type, such as a number, comes
// back as a present but empty string, because toString has no text for it.
std::optional<QString> optionalText(const QJsonObject &row, const QByteArray &key)
{
    const QJsonValue v = row.value(QLatin1String(key.constData()));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    return v.toString();
}

// The second key is read only when the first is absent or null.
std::optional<QString> either(const QJsonObject &row, const QByteArray &first, const QByteArray &second)
{
    // An empty string under the first key counts as present, so it wins over a filled second key.
    if (auto v = optionalText(row, first))
        return v;
    return optionalText(row, second);
}

// Missing or null means unknown. Otherwise the value must be a JSON number without a fraction: 34
// and 34.0 give 34, while 34.5 and the string "34" throw.
std::optional<int> remoteAge(const QJsonObject &row, const QByteArray &key)
{
    const QJsonValue v = row.value(QLatin1String(key.constData()));
    if (v.isNull() || v.isUndefined())
        return std::nullopt;
    if (!v.isDouble() || v.toDouble() != double(qint64(v.toDouble())))
        bad(QStringLiteral("\"%1\" is not a whole number").arg(QLatin1String(key.constData())));
    return int(v.toDouble());
}

// Both a missing text and one that does not parse throw, so the caller can use the result without
// a check.
db::DateTime requiredDate(const QJsonObject &row, const QString &key)
{
    const auto parsed = db::DateTime::parseIso8601(requiredText(row, key));
    if (!parsed)
        bad(QStringLiteral("\"%1\" is not an ISO-8601 date").arg(key));
    return *parsed;
}

// Unlike requiredDate this does not throw: a stamp that cannot be parsed is replaced by the
// current local time. The clock is read on each call, so two missing stamps in one row may differ
// slightly.
db::DateTime stampOrNow(const QJsonObject &row, const QByteArray &key)
{
    const auto parsed = db::DateTime::parseIso8601(row.value(QLatin1String(key.constData())).toVariant().toString());
    return parsed ? *parsed : db::DateTime::nowLocal();
}

// The keys are the prefix plus a fixed ending: "mother_" gives "mother_first_name", "mother_age"
// and so on, so the prefix must end with the underscore. The maiden name is read only on request
// and otherwise stays unset. A malformed age throws and so rejects the whole row.
Parent remoteParent(const QJsonObject &row, const char *prefix, bool maiden)
{
    const QByteArray p(prefix);
    Parent parent;
    parent.firstName = text(row, p + "first_name");
    parent.lastName = text(row, p + "last_name");
    if (maiden)
        parent.maidenName = optionalText(row, p + "maiden_name");
    parent.age = remoteAge(row, p + "age");
    parent.religion = text(row, p + "religion");
    parent.address = text(row, p + "address");
    return parent;
}

Godparent remoteGodparent(const QJsonObject &row, const char *prefix)
{
    const QByteArray p(prefix);
    // The values are matched to the members by position: first name, last name, age, religion,
    // address. Swapping two texts would still compile.
    return Godparent{text(row, p + "first_name"), text(row, p + "last_name"), remoteAge(row, p + "age"),
                     text(row, p + "religion"), text(row, p + "address")};
}

// The parents, the union, the godparents, the entries and the notes: the same keys in the same
// order in the outbox payload and the uploaded row.
void appendPeople(db::JsonObject &out, const Baptism &b)
{
    // Unset ages, maiden name, entries and notes keep their key and go through orNull; leaving the
    // key out would hide that the value is empty.
    const db::JsonObject people{
        {QStringLiteral("father_first_name"), b.father.firstName},
        {QStringLiteral("father_last_name"), b.father.lastName},
        {QStringLiteral("father_age"), orNull(b.father.age)},
        {QStringLiteral("father_religion"), b.father.religion},
        {QStringLiteral("father_address"), b.father.address},
        {QStringLiteral("mother_first_name"), b.mother.firstName},
        {QStringLiteral("mother_last_name"), b.mother.lastName},
        {QStringLiteral("mother_maiden_name"), orNull(b.mother.maidenName)},
        {QStringLiteral("mother_age"), orNull(b.mother.age)},
        {QStringLiteral("mother_religion"), b.mother.religion},
        {QStringLiteral("mother_address"), b.mother.address},
        {QStringLiteral("parents_connection_type"), parentsConnectionTypeName(b.parentsConnection)},
        {QStringLiteral("godfather_first_name"), b.godfather.firstName},
        {QStringLiteral("godfather_last_name"), b.godfather.lastName},
        {QStringLiteral("godfather_age"), orNull(b.godfather.age)},
        {QStringLiteral("godfather_religion"), b.godfather.religion},
        {QStringLiteral("godfather_address"), b.godfather.address},
        {QStringLiteral("godmother_first_name"), b.godmother.firstName},
        {QStringLiteral("godmother_last_name"), b.godmother.lastName},
        {QStringLiteral("godmother_age"), orNull(b.godmother.age)},
        {QStringLiteral("godmother_religion"), b.godmother.religion},
        {QStringLiteral("godmother_address"), b.godmother.address},
        {QStringLiteral("priest_entries"), orNull(b.priestEntries)},
        {QStringLiteral("notes"), orNull(b.notes)},
    };
    // Inserting pair by pair adds to what the caller has already put in, so out need not be empty.
    for (const auto &[key, value] : people)
        out.insert(key, value);
}

} // namespace

// Takes the row by value so that its strings can be moved out; a caller that no longer needs the
// row can move it in. The same-address flag is not stored by baptismToRow but worked out here, and
// two equal empty addresses also set it.
Baptism baptismFromRow(db::Baptism r)
{
    Baptism b;
    // Compared while both addresses are still in the row: they move into the parents below.
    b.isMotherAddressSameAsFather = r.motherAddress == r.fatherAddress;
    b.id = std::move(r.id);
    b.parishId = std::move(r.parishId);
    b.baptismNumber = std::move(r.baptismNumber);
    b.baptizedFirstName = std::move(r.baptizedFirstName);
    b.baptizedLastName = std::move(r.baptizedLastName);
    // Dates and stamps are turned into local time on the way in; the optional birth date is
    // converted only when present.
    b.baptismDate = r.baptismDate.toLocal();
    if (r.birthDate)
        b.birthDate = r.birthDate->toLocal();
    b.birthPlace = std::move(r.birthPlace);
    b.birthCertificateNumber = std::move(r.birthCertificateNumber);
    b.priest = Priest{std::move(r.priestTitle), std::move(r.priestFirstName), std::move(r.priestLastName)};
    // Positional again: first name, last name, maiden name, age, religion, address. The father's
    // maiden name is left unset, as the mother's is the only one read from the row.
    b.father = Parent{std::move(r.fatherFirstName), std::move(r.fatherLastName), std::nullopt,
                      age(r.fatherAge), std::move(r.fatherReligion), std::move(r.fatherAddress)};
    b.mother = Parent{std::move(r.motherFirstName), std::move(r.motherLastName), std::move(r.motherMaidenName),
                      age(r.motherAge), std::move(r.motherReligion), std::move(r.motherAddress)};
    b.parentsConnection = readParentsConnection(r.parentsConnectionType);
    b.godfather = Godparent{std::move(r.godfatherFirstName), std::move(r.godfatherLastName), age(r.godfatherAge),
                            std::move(r.godfatherReligion), std::move(r.godfatherAddress)};
    b.godmother = Godparent{std::move(r.godmotherFirstName), std::move(r.godmotherLastName), age(r.godmotherAge),
                            std::move(r.godmotherReligion), std::move(r.godmotherAddress)};
    b.priestEntries = std::move(r.priestEntries);
    b.notes = std::move(r.notes);
    b.isSynced = r.isSynced;
    b.isDeleted = r.isDeleted;
    b.createdAt = r.createdAt.toLocal();
    b.updatedAt = r.updatedAt.toLocal();
    return b;
}

// The reverse of baptismFromRow, but it copies, so the record stays usable. Dates are handed over
// as they are, without a conversion here. Columns that Baptism has no field for keep the defaults
// of a new db::Baptism; the descriptor lists the occupation columns as uncarried for that reason.
db::Baptism baptismToRow(const Baptism &b)
{
    db::Baptism r;
    r.id = b.id;
    r.parishId = b.parishId;
    r.isSynced = b.isSynced;
    r.isDeleted = b.isDeleted;
    r.createdAt = b.createdAt;
    r.updatedAt = b.updatedAt;
    r.baptismNumber = b.baptismNumber;
    r.baptizedFirstName = b.baptizedFirstName;
    r.baptizedLastName = b.baptizedLastName;
    r.baptismDate = b.baptismDate;
    r.birthDate = b.birthDate;
    r.birthCertificateNumber = b.birthCertificateNumber;
    r.birthPlace = b.birthPlace;
    r.priestTitle = b.priest.title;
    r.priestFirstName = b.priest.firstName;
    r.priestLastName = b.priest.lastName;
    r.fatherFirstName = b.father.firstName;
    r.fatherLastName = b.father.lastName;
    r.fatherAge = age(b.father.age);
    r.fatherReligion = b.father.religion;
    r.fatherAddress = b.father.address;
    r.motherFirstName = b.mother.firstName;
    r.motherLastName = b.mother.lastName;
    r.motherMaidenName = b.mother.maidenName;
    r.motherAge = age(b.mother.age);
    r.motherReligion = b.mother.religion;
    r.motherAddress = b.mother.address;
    // Stored as text; readParentsConnection turns it back on reading, so the two functions must
    // agree on the names.
    r.parentsConnectionType = parentsConnectionTypeName(b.parentsConnection);
    r.godfatherFirstName = b.godfather.firstName;
    r.godfatherLastName = b.godfather.lastName;
    r.godfatherAge = age(b.godfather.age);
    r.godfatherReligion = b.godfather.religion;
    r.godfatherAddress = b.godfather.address;
    r.godmotherFirstName = b.godmother.firstName;
    r.godmotherLastName = b.godmother.lastName;
    r.godmotherAge = age(b.godmother.age);
    r.godmotherReligion = b.godmother.religion;
    r.godmotherAddress = b.godmother.address;
    r.priestEntries = b.priestEntries;
    r.notes = b.notes;
    return r;
}

// Builds the queued JSON: the act's own fields, then the shared people block, then the deletion
// flag and the stamp. The creation time and the sync flag are not part of it.
db::JsonObject baptismOutboxPayload(const Baptism &b, const db::DateTime &nowUtc)
{
    db::JsonObject out{
        {QStringLiteral("id"), b.id},
        {QStringLiteral("parish_id"), b.parishId},
        {QStringLiteral("baptism_number"), b.baptismNumber},
        {QStringLiteral("baptized_first_name"), b.baptizedFirstName},
        {QStringLiteral("baptized_last_name"), b.baptizedLastName},
        {QStringLiteral("baptism_date"), isoText(b.baptismDate)},
        {QStringLiteral("birth_date"), b.birthDate ? db::JsonValue(isoText(*b.birthDate)) : db::JsonValue()},
        {QStringLiteral("birth_certificate_number"), b.birthCertificateNumber},
        {QStringLiteral("birth_place"), b.birthPlace},
        {QStringLiteral("priest_title"), orNull(b.priest.title)},
        {QStringLiteral("priest_first_name"), b.priest.firstName},
        {QStringLiteral("priest_last_name"), b.priest.lastName},
    };
    appendPeople(out, b);
    out.insert(QStringLiteral("is_deleted"), b.isDeleted);
    // The stamp is the time passed in, not b.updatedAt, and is brought to UTC before it is
    // written.
    out.insert(QStringLiteral("updated_at"), nowUtc.toUtc().toIso8601());
    return out;
}

// A short summary for the audit log rather than a full copy: act number, first and last name
// joined by a space, and the baptism date, as JSON text with camelCase keys.
QString baptismAuditValues(const Baptism &b)
{
    return QString::fromUtf8(db::JsonObject{{QStringLiteral("baptismNumber"), b.baptismNumber},
                                            {QStringLiteral("baptized"), b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName},
                                            {QStringLiteral("baptismDate"), isoText(b.baptismDate)}}
                                 .toJson());
}

// Has three outcomes: a record, nothing for a row marked as deleted, and an exception for a row
// that breaks a rule. The id, the parish id and the baptism date are mandatory; most other texts
// fall back to empty.
std::optional<Baptism> baptismFromRemoteRow(const QJsonObject &row)
{
    // Tested before anything is required, so a deleted row with missing fields is skipped and does
    // not throw. A missing flag reads as false, which means the row is live.
    if (row.value(QStringLiteral("is_deleted")).toBool())
        return std::nullopt;
    Baptism b;
    b.id = requiredText(row, QStringLiteral("id"));
    b.parishId = requiredText(row, QStringLiteral("parish_id"));
    b.baptismNumber = text(row, "baptism_number");
    b.baptizedFirstName = text(row, "baptized_first_name");
    b.baptizedLastName = text(row, "baptized_last_name");
    b.baptismDate = requiredDate(row, QStringLiteral("baptism_date"));
    const QString birth = text(row, "birth_date");
    // A missing, null or empty birth date leaves the field unset, but a text that is there and
    // does not parse rejects the row.
    if (!birth.isEmpty()) {
        const auto parsed = db::DateTime::parseIso8601(birth);
        if (!parsed)
            bad(QStringLiteral("\"birth_date\" is not an ISO-8601 date"));
        b.birthDate = *parsed;
    }
    b.birthPlace = text(row, "birth_place");
    b.birthCertificateNumber = text(row, "birth_certificate_number");
    // Rows may name the officiant under "priest_" or "minister_" keys, and each field falls back
    // on its own, so one row can mix both. The names end as empty strings when neither key is
    // there, while the title stays unset.
    b.priest.firstName = either(row, "priest_first_name", "minister_first_name").value_or(QString());
    b.priest.lastName = either(row, "priest_last_name", "minister_last_name").value_or(QString());
    b.priest.title = either(row, "priest_title", "minister_title");
    b.father = remoteParent(row, "father_", false);
    b.mother = remoteParent(row, "mother_", true);
    b.parentsConnection = readParentsConnection(optionalText(row, "parents_connection_type"));
    b.godfather = remoteGodparent(row, "godfather_");
    b.godmother = remoteGodparent(row, "godmother_");
    b.priestEntries = either(row, "priest_entries", "minister_entries");
    b.notes = optionalText(row, "notes");
    b.createdAt = stampOrNow(row, "created_at");
    b.updatedAt = stampOrNow(row, "updated_at");
    return b;
}

// Derives the id from the content, so the same prefix, parish and act number give the same id on
// any device. Only the act number is trimmed: prefix "p", parish "7" and act " 12 " hash the name
// "p/baptisms/7/12". Changing the layout of the name or the namespace would give existing acts new
// ids.
QString baptismV5Id(const QString &prefix, const QString &parishId, const QString &actNumber)
{
    const QString name = prefix + QStringLiteral("/baptisms/") + parishId + QLatin1Char('/') + actNumber.trimmed();
    return QUuid::createUuidV5(QUuid(QStringLiteral("6ba7b811-9dad-11d1-80b4-00c04fd430c8")), name)
        .toString(QUuid::WithoutBraces);
}

const BaptismDescriptor &baptismDescriptor()
{
    // Built on the first call and kept until the program ends. C++ guarantees that a local static
    // is initialised once even when threads race, and later calls return the same constant object.
    static const BaptismDescriptor d = [] {
        BaptismDescriptor d;
        d.table = QStringLiteral("baptisms");
        // The space that ends the prefix and the one that starts the suffix keep a number placed
        // between them apart from the words; the import undo texts below wrap a count in the same
        // way.
        d.texts.duplicateNumberPrefix = QStringLiteral("Numer aktu chrztu ");
        d.texts.duplicateNumberSuffix =
            QStringLiteral(" już istnieje w tej kartotece parafialnej. Każdy numer aktu w parafii musi być unikalny.");
        d.texts.addError = QStringLiteral("Błąd dodawania chrztu");
        d.texts.updateError = QStringLiteral("Błąd aktualizacji chrztu");
        d.texts.getError = QStringLiteral("Błąd pobierania chrztu: ");
        d.texts.deleteError = QStringLiteral("Błąd usuwania chrztu: ");
        d.texts.bulkDeleteError = QStringLiteral("Błąd masowego usuwania chrztów: ");
        d.texts.addManyError = QStringLiteral("Błąd dodawania wielu chrztów: ");
        d.texts.remoteFetchError = QStringLiteral("Błąd pobierania chrztów z serwera: ");
        d.texts.notFound = QStringLiteral("Baptism not found");
        d.texts.actNumbersError = QStringLiteral("Failed to get baptism act numbers: ");
        d.texts.deleteCommandLabel = QStringLiteral("Usunięto chrzest");
        d.texts.importUndoPrefix = QStringLiteral("Cofnij import chrztów (");
        d.texts.importUndoSuffix = QStringLiteral(" rekordów)");
        d.texts.logTag = QStringLiteral("Baptisms");

        // Passes pointers to members, so shared register code can reach the act number and date
        // without knowing Baptism. The two column names set below must stay those of the same two
        // fields.
        setRegisterRecordFields(d, &Baptism::baptismNumber, &Baptism::baptismDate);
        d.newId = baptismV5Id;

        d.actNumberColumn = QStringLiteral("baptism_number");
        d.dateColumn = QStringLiteral("baptism_date");
        d.fromRow = baptismFromRow;
        d.toRow = baptismToRow;
        // Neither baptismFromRow nor baptismToRow touches these columns, so a row built from a
        // record says nothing about their stored values.
        d.uncarriedColumns = {QStringLiteral("father_occupation"), QStringLiteral("mother_occupation"),
                              QStringLiteral("godfather_occupation"), QStringLiteral("godmother_occupation")};
        d.outboxPayload = baptismOutboxPayload;
        d.auditValues = baptismAuditValues;
        d.deletePolicy = RegisterDeletePolicy::softDeleteColumn;
        d.insertPolicy = RegisterInsertPolicy::plain;

        const QStringList people{QStringLiteral("father"), QStringLiteral("mother"), QStringLiteral("godfather"),
                                 QStringLiteral("godmother")};
        // The two lists start almost alike: csv lacks birth_date, and in the loop it also skips
        // ages, religions and addresses. Neither holds the ids, the flags or the stamps.
        QStringList all{QStringLiteral("baptism_number"),        QStringLiteral("baptized_first_name"),
                        QStringLiteral("baptized_last_name"),    QStringLiteral("baptism_date"),
                        QStringLiteral("birth_date"),            QStringLiteral("birth_certificate_number"),
                        QStringLiteral("birth_place"),           QStringLiteral("priest_title"),
                        QStringLiteral("priest_first_name"),     QStringLiteral("priest_last_name")};
        QStringList csv{QStringLiteral("baptism_number"),     QStringLiteral("baptized_first_name"),
                        QStringLiteral("baptized_last_name"), QStringLiteral("baptism_date"),
                        QStringLiteral("birth_certificate_number"), QStringLiteral("birth_place"),
                        QStringLiteral("priest_title"),       QStringLiteral("priest_first_name"),
                        QStringLiteral("priest_last_name")};
        // For "mother" the full list gains first name, last name, maiden name, age, religion,
        // address and parents_connection_type, and csv gains the same without age, religion and
        // address. In the end the full list has 10 + 20 + 2 + 2 = 34 columns and csv has 9 + 8 + 2
        // + 2 = 21.
        for (const QString &p : people) {
            all << p + QStringLiteral("_first_name") << p + QStringLiteral("_last_name");
            csv << p + QStringLiteral("_first_name") << p + QStringLiteral("_last_name");
            if (p == QLatin1String("mother")) {
                all << QStringLiteral("mother_maiden_name");
                csv << QStringLiteral("mother_maiden_name");
            }
            all << p + QStringLiteral("_age") << p + QStringLiteral("_religion") << p + QStringLiteral("_address");
            // Added after the mother's columns, so the parents' union stands between parents and
            // godparents, as in appendPeople.
            if (p == QLatin1String("mother")) {
                all << QStringLiteral("parents_connection_type");
                csv << QStringLiteral("parents_connection_type");
            }
        }
        all << QStringLiteral("priest_entries") << QStringLiteral("notes");
        csv << QStringLiteral("priest_entries") << QStringLiteral("notes");
        d.importCompareColumns = all;
        d.csvCarriedColumns = csv;

        d.fromRemoteRow = baptismFromRemoteRow;

        // Searching covers the baptised person's names and the two numbers; parents and godparents
        // are not searched.
        d.searchFields = [](const Baptism &b) {
            return QStringList{b.baptizedFirstName, b.baptizedLastName, b.baptismNumber, b.birthCertificateNumber};
        };
        d.officiantNames = [](const Baptism &b) { return QStringList{b.priest.firstName, b.priest.lastName}; };
        return d;
    }();
    return d;
}

} // namespace baptisms
