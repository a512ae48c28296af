/*
 * Checks and converts rows pulled as JSON without touching the database, then writes them to one
 * local SQLite table, one transaction per call. applyRows loads the pending outbox ids, the
 * kept-back entries and the existing records once, and applyOne settles each row against them. A
 * row that cannot be written is thrown as a PulledRowRefusal and caught per row, so the rest of
 * the batch goes on; refusals marked kept are stored in sync_pull_conflicts, where applyKept
 * retries them. Prepared rows must be applied for the table and parish they were prepared for,
 * because the write relies on those checks.
 */
#include "features/sync/data/services/pulled_row_applier.h"

#include "core/sync/developer_log.h"
#include "core/sync/json_line.h"
#include "data/local/outbox_writer.h"
#include "data/local/connection.h"
#include "data/local/date_time.h"
#include "data/local/schema.h"
#include "data/local/sql_values.h"
#include "data/local/database_errors.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QStringEncoder>
#include <QUuid>

#include <bit>

#include <sqlite3.h>

namespace {

const QString logName = QStringLiteral("ImprovedSyncService");

// Marks a held-aside entry that is an edit given up for a delete made elsewhere: never a row
// to write again.
QString deletedElsewhereKey() { return QStringLiteral("_deleted_elsewhere"); }

// The table objects of the tables written besides the pulled one, made once.
const db::TableInfo &auditTable()
{
    // Built at the first call and kept until exit. The lookup result is dereferenced at once, so
    // the schema must define audit_logs.
    static const db::TableInfo table(*db::schemaTable(u"audit_logs"), nullptr, {});
    return table;
}
const db::TableInfo &parishesTable()
{
    static const db::TableInfo table(*db::schemaTable(u"parishes"), nullptr, {});
    return table;
}

} // namespace

// One pulled row's values by column position, converted once: the texts as UTF-8 in one buffer
// of the row, bound from there; numbers as numbers (a pull holds and writes thousands of rows).
class PulledValues final : public db::WriteSource {
public:
    // One slot per column, indexed by column position. The position is also the column's bit in
    // the 64-bit masks m_present and m_null, so usable positions run from 0 to 63.
    explicit PulledValues(const db::TableDef &table) : WriteSource(table), m_slots(table.columnCount())
    {
        m_text.reserve(1024);
    }

    void setInt(int column, qint64 v)
    {
        Slot &slot = take(column, false);
        slot.kind = Slot::Int;
        slot.i = v;
    }
    void setReal(int column, double v)
    {
        Slot &slot = take(column, false);
        slot.kind = Slot::Real;
        slot.d = v;
    }
    void setText(int column, QByteArrayView utf8)
    {
        Slot &slot = take(column, false);
        slot.kind = Slot::Text;
        slot.length = qint32(utf8.size());
        // The slot keeps an offset, not a pointer: a later append may move the buffer, and the
        // offset stays right. Setting the same column twice leaves the first text unused in the
        // buffer and points the slot at the second.
        slot.i = m_text.size();
        m_text.append(utf8);
    }
    void setText(int column, QStringView text)
    {
        Slot &slot = take(column, false);
        slot.kind = Slot::Text;
        const qsizetype start = m_text.size();
        // UTF-8 needs at most three bytes for one UTF-16 unit (a surrogate pair is two units and
        // takes four bytes), so this room is enough for whatever the encoder writes. "Łódź" has 4
        // units: 12 bytes are made ready and 7 are used.
        m_text.resize(start + text.size() * 3);
        QStringEncoder utf8(QStringEncoder::Utf8);
        char *end = utf8.appendToBuffer(m_text.data() + start, text);
        // Gives back the unused room, so the next text starts right after this one.
        m_text.truncate(end - m_text.constData());
        slot.length = qint32(end - m_text.constData() - start);
        slot.i = start;
    }
    // Marks the column as sent and null: bind then writes NULL for it. A column that was never set
    // is skipped by bind, and has() tells the two apart.
    void setNull(int column)
    {
        Slot &slot = take(column, true);
        slot.kind = Slot::Null;
    }
    bool has(int column) const { return (m_present >> column) & 1; }
    // The value as a variant, for comparisons and messages.
    QVariant value(int column) const
    {
        // An unset column has a default slot of kind Null and gives the same invalid variant as a
        // null one; ask has() first where the difference matters.
        const Slot &slot = m_slots[column];
        switch (slot.kind) {
        case Slot::Int: return slot.i;
        case Slot::Real: return slot.d;
        case Slot::Text: return QString::fromUtf8(m_text.constData() + slot.i, slot.length);
        case Slot::Null: break;
        }
        return {};
    }

    // Texts are bound without a copy: this object outlives the statement's step.
    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override
    {
        // Columns the statement names but this row does not carry are not bound here, yet they
        // still count in the parameter numbering below.
        const quint64 toBind = columns & m_present;
        for (int i = 0; i < m_table->columnCount(); ++i) {
            const quint64 bit = quint64(1) << i;
            if (!(toBind & bit))
                continue;
            // The parameter number is the count of statement columns before this one. With columns
            // 1, 2 and 4 in the statement (binary 10110) and firstParam 1, column 4 has two set
            // bits below it and is bound as parameter 3.
            const int param = firstParam + std::popcount(columns & (bit - 1));
            const Slot &slot = m_slots[i];
            switch (slot.kind) {
            case Slot::Int: sqlite3_bind_int64(stmt, param, slot.i); break;
            case Slot::Real: sqlite3_bind_double(stmt, param, slot.d); break;
            case Slot::Text:
                // A text of length 0 still gets a non-null pointer, because SQLite binds a null
                // pointer as NULL. SQLITE_STATIC makes SQLite read m_text in place, so no setter
                // may run between the bind and the step.
                sqlite3_bind_text(stmt, param, slot.length ? m_text.constData() + slot.i : "", slot.length,
                                  SQLITE_STATIC);
                break;
            case Slot::Null: sqlite3_bind_null(stmt, param); break;
            }
        }
    }
    QString textForm() const override
    {
        QStringList parts;
        for (int i = 0; i < m_table->columnCount(); ++i)
            if (has(i))
                parts << QString::fromLatin1(m_table->columns[i].fieldName) + QStringLiteral(": ") + value(i).toString();
        return QString::fromLatin1(m_table->rowClass) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
               + QLatin1Char(')');
    }

protected:
    // A stored text that its reader cannot read back is refused, as for every raw write.
    bool hasConverterChecks() const override { return true; }
    std::optional<QString> converterFailure(int column) const override
    {
        // A null has no text to read back, so the converters are not asked about it.
        if (m_null & (quint64(1) << column))
            return std::nullopt;
        const QString text = value(column).toString();
        switch (m_table->columns[column].converter) {
        case db::ConverterKind::ModulesEnabled:
            // The parsed result is dropped; the parse is run for its error text alone, which
            // becomes the failure reported for the column.
            if (auto r = db::ModulesEnabledConverter::fromSql(text); !r)
                return r.error();
            break;
        case db::ConverterKind::DateTimeList:
            if (auto r = db::DateTimeListConverter::fromSql(text); !r)
                return r.error();
            break;
        case db::ConverterKind::None: break;
        }
        return std::nullopt;
    }

private:
    struct Slot {
        // The kind says which union member is in use, so it has to be read before i or d. For a
        // text, i is the offset and length the byte count; for the other kinds length has no
        // meaning.
        enum Kind : quint8 { Null, Int, Real, Text } kind = Null;
        qint32 length = 0;
        union {
            qint64 i = 0; // a number, or where a text starts in m_text
            double d;
        };
    };
    // The setters go through here so that the masks and the slot stay in step: a bit in m_null
    // implies the same bit in m_present, and a value set after a null clears the null bit.
    Slot &take(int column, bool isNull)
    {
        const quint64 bit = quint64(1) << column;
        m_present |= bit;
        if (isNull)
            m_null |= bit;
        else
            m_null &= ~bit;
        return m_slots[column];
    }

    QList<Slot> m_slots;
    QByteArray m_text;
};

// One pulled row checked and converted before the database sees it, with what the checks
// found; the write applies them in the order the conflict rules need.
struct PreparedPulledRow {
    // Kept beside the converted values because a refusal stores the row as it came, and the act
    // number and person in its message are read from here.
    QJsonObject json;
    QString id;
    // Refused before anything local is looked at (no id, another parish).
    std::optional<PulledRowRefusal> refused;
    // Refused unless a pending local change keeps the record (a value that does not fit).
    std::optional<PulledRowRefusal> valueRefused;
    // When this is set, prepare has stopped reading the row: it has no values and no audit texts.
    bool markedDeleted = false;
    // Pushed by this computer (updated_by names it).
    bool ownPush = false;
    // Null for a row that is refused, refused for a value, or marked deleted. applyOne leaves on
    // all three before it dereferences this.
    std::unique_ptr<PulledValues> values;
    // The audit row's time-ordered id and the pulled side of its values.
    QByteArray auditId;
    // Like the id and the new values, filled for the tables isAuditedRegister names and empty
    // otherwise.
    QByteArray auditParish;
    QByteArray auditNew;
};

PulledRows::PulledRows() = default;
// A default-made PulledRows has no list at all, which counts as zero rows here and in applyRows
// and carriesNews.
qsizetype PulledRows::size() const { return m_rows ? qsizetype(m_rows->size()) : 0; }

namespace {

QString idText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    // A whole JSON number becomes its plain digits, so 12 gives "12". Values that are neither text
    // nor number give a null string.
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    // Counts years from March, so January and February belong to the year before and the leap day
    // falls at the year's end, where it shifts no other day. 1970-01-01 becomes January of year
    // 1969.
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    // Day within the March-based year, from 0. March 1 gives (153 * 0 + 2) / 5 + 1 - 1 = 0, and
    // January 1 gives (153 * 10 + 2) / 5 + 1 - 1 = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days. For 1970-01-01 the era is 4 and the year in it 369, so
    // doe is 134685 + 92 - 3 + 306 = 135080; 4 * 146097 + 135080 - 719468 = 0, the first day of
    // the count.
    return era * 146097 + qint64(doe) - 719468;
}

// The backend's own instant form, "YYYY-MM-DDTHH:MM:SS[.fff]Z", read without the general
// parser (a pull reads hundreds of thousands of them).
std::optional<db::DateTime> parseBackendInstant(QStringView t)
{
    // Reads exactly n ASCII digits, with no sign or space allowed. It does not check the text's
    // length, so the callers below do that first.
    auto digits = [&](qsizetype at, qsizetype n, int &out) {
        out = 0;
        for (qsizetype i = at; i < at + n; ++i) {
            const char16_t c = t[i].unicode();
            if (c < u'0' || c > u'9')
                return false;
            out = out * 10 + (c - u'0');
        }
        return true;
    };
    // The length test has to come first: the positions after it are read without further checks.
    // Twenty characters is the form without a fraction, whose last one is the Z.
    if (t.size() < 20 || t.back() != u'Z' || t[4] != u'-' || t[7] != u'-' || t[10] != u'T' || t[13] != u':'
        || t[16] != u':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!digits(0, 4, year) || !digits(5, 2, month) || !digits(8, 2, day) || !digits(11, 2, hour)
        || !digits(14, 2, minute) || !digits(17, 2, second))
        return std::nullopt;
    qint64 micros = 0;
    if (t.size() > 20) {
        if (t[19] != u'.')
            return std::nullopt;
        // The length less the 19 of date and time, the point and the Z. A text of 22 characters
        // has one fraction digit; anything over six digits is left to the general parser.
        const qsizetype n = t.size() - 21;
        if (n < 1 || n > 6)
            return std::nullopt;
        int fraction;
        if (!digits(20, n, fraction))
            return std::nullopt;
        micros = fraction;
        // Scales the fraction to microseconds by its number of digits: ".5" reads as 5 with n = 1
        // and is multiplied by ten five times to 500000, while ".123" becomes 123000.
        for (qsizetype i = n; i < 6; ++i)
            micros *= 10;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 seconds = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
    return db::DateTime::fromMicros(seconds * 1000000 + micros, true);
}

// Stores a pulled value as its column stores it; false when it does not fit the column (text
// in a number column, a flag that is no boolean, an unreadable date).
bool mapValue(PulledValues &out, int index, const db::ColumnDef &column, const QJsonValue &value)
{
    using db::ValueType;
    switch (column.type) {
    case ValueType::DateTime:
        if (value.isString()) {
            const auto parsed = parsePulledInstant(value.toString());
            // A failed parse refuses the value here, and through mapValues the row, rather than
            // storing a wrong or missing time.
            if (!parsed)
                return false;
            out.setInt(index, parsed->storedSeconds());
            return true;
        }
        if (value.isDouble()) {
            // A number is taken as already being in the column's stored unit, whole seconds; a
            // fraction is cut off.
            out.setInt(index, qint64(value.toDouble()));
            return true;
        }
        return false;
    case ValueType::Boolean:
        if (value.isBool()) {
            out.setInt(index, value.toBool() ? 1 : 0);
            return true;
        }
        if (value.isDouble()) {
            const double d = value.toDouble();
            // Only 0 and 1 count as flags among numbers. A 2 is refused instead of being read as
            // true.
            if (d != 0 && d != 1)
                return false;
            out.setInt(index, d != 0 ? 1 : 0);
            return true;
        }
        if (value.isString()) {
            const QString t = value.toString().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1")) {
                out.setInt(index, 1);
                return true;
            }
            if (t == QLatin1String("false") || t == QLatin1String("0")) {
                out.setInt(index, 0);
                return true;
            }
        }
        return false;
    case ValueType::Integer:
        // A number sent as text, such as "12", is not converted: the value does not fit and the
        // row is refused.
        if (!value.isDouble())
            return false;
        out.setInt(index, qint64(value.toDouble()));
        return true;
    case ValueType::Real:
        if (!value.isDouble())
            return false;
        out.setReal(index, value.toDouble());
        return true;
    // A text column takes whatever kind of JSON value comes and goes on to the conversions below:
    // objects and arrays as compact JSON, 12.5 as "12.5", true as "true".
    case ValueType::Text:
        break;
    }
    if (value.isObject())
        out.setText(index, QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    else if (value.isArray())
        out.setText(index, QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    else if (value.isDouble())
        out.setText(index, QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest));
    else if (value.isBool())
        out.setText(index, QByteArrayView(value.toBool() ? "true" : "false"));
    else
        out.setText(index, value.toString());
    return true;
}

// A UUID (version 7) that starts with the time: the audit rows of one pull land at the end of
// their key index instead of all over it.
QString timeOrderedId()
{
    // Starts from a random UUID, whose remaining bits keep ids made in the same millisecond apart
    // and already carry the right variant bits.
    QUuid id = QUuid::createUuid();
    const quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch());
    // The 48-bit millisecond count fills the first two fields, high part first, so text order
    // follows time. A count of 0x0190A1B2C3D4 gives an id that starts with 0190a1b2-c3d4-7.
    id.data1 = quint32(ms >> 16);
    id.data2 = quint16(ms);
    // Sets the version digit to 7 and keeps 12 random bits beside it.
    id.data3 = quint16(0x7000 | (id.data3 & 0x0fff));
    return id.toString(QUuid::WithoutBraces);
}

const char *actNumberColumn(const QString &table) { return registerActNumberColumn(table); }

// The register's book and the columns that name the act's person (a marriage: both spouses).
struct RegisterNames {
    const char *book;
    QList<std::pair<const char *, const char *>> people;
};

// The names serve both sides of a clash: personOf uses them as keys of the pulled JSON and
// localPersonOf as columns of the local table, so they must match both. Other tables give no
// value.
std::optional<RegisterNames> registerNames(const QString &table)
{
    if (table == QLatin1String("baptisms"))
        return RegisterNames{"Księga chrztów", {{"baptized_first_name", "baptized_last_name"}}};
    if (table == QLatin1String("confirmations"))
        return RegisterNames{"Księga bierzmowanych", {{"first_name", "last_name"}}};
    if (table == QLatin1String("first_communions"))
        return RegisterNames{"Księga I Komunii", {{"first_name", "last_name"}}};
    if (table == QLatin1String("marriages"))
        return RegisterNames{"Księga małżeństw", {{"husband_first_name", "husband_last_name"}, {"wife_first_name", "wife_last_name"}}};
    if (table == QLatin1String("funerals"))
        return RegisterNames{"Księga zmarłych", {{"deceased_first_name", "deceased_last_name"}}};
    return std::nullopt;
}

QString joinedPeople(const QStringList &people)
{
    // Blank names are left out and inner spaces collapsed before joining: {"A  B ", " "} gives "A
    // B", and a list with nothing in it gives the fixed wording for an unnamed person.
    QStringList named;
    for (const QString &person : people)
        if (!person.trimmed().isEmpty())
            named << person.simplified();
    return named.isEmpty() ? QStringLiteral("bez nazwiska") : named.join(QStringLiteral(" i "));
}

QString personOf(const RegisterNames &names, const QJsonObject &row)
{
    QStringList people;
    for (const auto &[first, last] : names.people)
        people << row.value(QLatin1String(first)).toString() + QLatin1Char(' ') + row.value(QLatin1String(last)).toString();
    return joinedPeople(people);
}

// The person of this computer's act that holds the number (the columns are the register's own).
QString localPersonOf(db::Connection &c, const QString &table, const RegisterNames &names, const char *numberColumn,
                      const QString &number, const QString &pulledId, const std::optional<QString> &parishId)
{
    QStringList columns;
    for (const auto &[first, last] : names.people)
        columns << QString::fromLatin1(first) << QString::fromLatin1(last);
    // The values follow the order of the question marks: number, then the pulled id, then the
    // parish when there is one. Excluding the pulled id keeps the record from being reported as
    // clashing with itself.
    QVariantList args{number, pulledId};
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ? AND id <> ?")
                      .arg(columns.join(QLatin1Char(',')), table, QString::fromLatin1(numberColumn));
    // Without a parish the number is looked up across the whole table; the caller passes one only
    // for tables scoped to a parish.
    if (parishId) {
        sql += QStringLiteral(" AND parish_id = ?");
        args << *parishId;
    }
    const QList<QVariantMap> rows = c.query(sql + QStringLiteral(" LIMIT 1"), args);
    // No act with that number is not an error here: the caller still gets wording it can put in
    // its message.
    if (rows.isEmpty())
        return joinedPeople({});
    QStringList people;
    for (const auto &[first, last] : names.people)
        people << rows.first().value(QString::fromLatin1(first)).toString() + QLatin1Char(' ')
                      + rows.first().value(QString::fromLatin1(last)).toString();
    return joinedPeople(people);
}

// The audit fields of one register, as (key, pulled text, local text).
struct AuditField {
    const char *key;
    QJsonValue pulled;
    QVariant local;
};

QString localDateText(const QVariant &seconds)
{
    if (!seconds.isValid() || seconds.isNull())
        return {};
    // The column holds whole seconds and this factory takes milliseconds.
    return db::DateTime::fromMSecs(seconds.toLongLong() * 1000, false).toIso8601();
}

QJsonValue joined(const QJsonValue &first, const QJsonValue &last)
{
    // Null only when both parts are missing. With one part missing the other is kept with the
    // joining space, so "A" and null give "A ".
    if ((first.isNull() || first.isUndefined()) && (last.isNull() || last.isUndefined()))
        return QJsonValue::Null;
    return idText(first) + QLatin1Char(' ') + idText(last);
}

QJsonValue textValue(const QJsonValue &v)
{
    if (v.isNull() || v.isUndefined())
        return QJsonValue::Null;
    if (v.isString())
        return v;
    // The shortest form that reads back as the same number: 12 gives "12" and 12.5 gives "12.5".
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (v.isBool())
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
}

QJsonValue localText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QJsonValue::Null;
    return v.toString();
}

// The same rule as joined() for the pulled side, so that both sides of an audit row show a missing
// name alike.
QJsonValue localJoined(const QVariant &first, const QVariant &last)
{
    if ((!first.isValid() || first.isNull()) && (!last.isValid() || last.isNull()))
        return QJsonValue::Null;
    return first.toString() + QLatin1Char(' ') + last.toString();
}

using AuditEntries = QList<QPair<QString, QJsonValue>>;

// Keys keep their order: built by hand, each value escaped as a JSON string.
QString encodeAudit(const AuditEntries &entries)
{
    // QJsonObject would sort the entries by key. Here ("b", "1") followed by ("a", null) stays
    // {"b":"1","a":null}.
    QString out = QStringLiteral("{");
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (i)
            out += QLatin1Char(',');
        out += escapeJson(entries[i].first) + QLatin1Char(':');
        out += entries[i].second.isNull() ? QStringLiteral("null") : escapeJson(entries[i].second.toString());
    }
    return out + QLatin1Char('}');
}

// Each entry is "column:key": the part before the colon is read from the row, the part after it is
// the audit key. The columns must also stand in the last branch of columnList, or the local side
// has nothing to show for them.
const char *const registerAuditPairs[] = {"certificate_number:certificateNumber", "book_number:bookNumber",
                                          "page_number:pageNumber", "entry_number_in_book:entryNumber"};

// The pulled row's side of the audit values, keys in the order the audit view shows them.
QString auditPulledValues(const QString &table, const QJsonObject &p)
{
    // The branches here, in auditLocalValues and in columnList belong together. A field added to
    // one has to be added to the others, or the old and new values of an audit row no longer cover
    // the same keys.
    AuditEntries pulled;
    auto pv = [&](const char *column) { return p.value(QLatin1StringView(column)); };
    if (table == QLatin1String("baptisms")) {
        pulled = {{QStringLiteral("baptismNumber"), textValue(pv("baptism_number"))},
                  {QStringLiteral("baptized"), joined(pv("baptized_first_name"), pv("baptized_last_name"))},
                  {QStringLiteral("baptismDate"), textValue(pv("baptism_date"))}};
    } else if (table == QLatin1String("marriages")) {
        pulled = {{QStringLiteral("certificateNumber"), textValue(pv("certificate_number"))}};
    } else if (table == QLatin1String("funerals")) {
        pulled = {{QStringLiteral("funeralDate"), textValue(pv("funeral_date"))},
                  {QStringLiteral("deceased"), joined(pv("deceased_first_name"), pv("deceased_last_name"))}};
    } else {
        for (const char *pair : registerAuditPairs) {
            const QStringList parts = QString::fromLatin1(pair).split(QLatin1Char(':'));
            pulled.append({parts[1], textValue(p.value(parts[0]))});
        }
    }
    return encodeAudit(pulled);
}

// The local record's side, the same keys.
QString auditLocalValues(const QString &table, const QVariantMap &l)
{
    // Reads the map loadExisting fetched, which holds the columns columnList names; any other
    // column would come out as null. Dates need localDateText because they are stored as seconds,
    // while the pulled side is already text.
    AuditEntries local;
    auto lv = [&](const char *column) { return l.value(QLatin1String(column)); };
    if (table == QLatin1String("baptisms")) {
        local = {{QStringLiteral("baptismNumber"), localText(lv("baptism_number"))},
                 {QStringLiteral("baptized"), localJoined(lv("baptized_first_name"), lv("baptized_last_name"))},
                 {QStringLiteral("baptismDate"), lv("baptism_date").isNull() ? QJsonValue(QJsonValue::Null)
                                                                             : QJsonValue(localDateText(lv("baptism_date")))}};
    } else if (table == QLatin1String("marriages")) {
        local = {{QStringLiteral("certificateNumber"), localText(lv("certificate_number"))}};
    } else if (table == QLatin1String("funerals")) {
        local = {{QStringLiteral("funeralDate"), lv("funeral_date").isNull() ? QJsonValue(QJsonValue::Null)
                                                                             : QJsonValue(localDateText(lv("funeral_date")))},
                 {QStringLiteral("deceased"), localJoined(lv("deceased_first_name"), lv("deceased_last_name"))}};
    } else {
        for (const char *pair : registerAuditPairs) {
            const QStringList parts = QString::fromLatin1(pair).split(QLatin1Char(':'));
            local.append({parts[1], localText(l.value(parts[0]))});
        }
    }
    return encodeAudit(local);
}

// What loadExisting must fetch for the old values of an audit row; tables without an audit never
// ask for it.
QString columnList(const char *table)
{
    if (QLatin1String(table) == QLatin1String("baptisms"))
        return QStringLiteral("baptism_number, baptized_first_name, baptized_last_name, baptism_date");
    if (QLatin1String(table) == QLatin1String("marriages"))
        return QStringLiteral("certificate_number");
    if (QLatin1String(table) == QLatin1String("funerals"))
        return QStringLiteral("funeral_date, deceased_first_name, deceased_last_name");
    return QStringLiteral("certificate_number, book_number, page_number, entry_number_in_book");
}

} // namespace

std::optional<db::DateTime> parsePulledInstant(const QString &text)
{
    // The quick reader gives up on anything but its exact form, such as a time with an offset
    // instead of Z, so a miss there says nothing about the text being valid. The general parser
    // decides.
    if (auto fast = parseBackendInstant(text))
        return fast;
    return db::DateTime::parseIso8601(text);
}

bool isAuditedRegister(const QString &table)
{
    // First communions have an act number and a book but are not in this list, so they get no
    // audit row. Of the audited tables, confirmations are the one served by the last branch of the
    // audit builders.
    return table == QLatin1String("baptisms") || table == QLatin1String("marriages")
           || table == QLatin1String("funerals") || table == QLatin1String("confirmations");
}

PulledRowApplier::PulledRowApplier(const db::TableDef &table, std::optional<QString> currentParishId, PullAuditUser user,
                                   std::optional<QString> deviceId)
    : m_table(table), m_tableName(QString::fromLatin1(table.sqlName)), m_parishId(std::move(currentParishId)),
      m_user(std::move(user)), m_deviceId(std::move(deviceId))
{
    m_info = std::make_shared<const db::TableInfo>(table, nullptr, QString());
    // Turns on the parish checks in prepare and applyOne. The two parish tables are left out even
    // when they have the column, since their rows describe parishes rather than belong to one.
    m_parishScoped = table.columnIndexBySqlName(u"parish_id") >= 0 && m_tableName != QLatin1String("parishes")
                     && m_tableName != QLatin1String("parish_configurations");
    // An empty device id counts as none. Otherwise a row without updated_by, which reads as an
    // empty text, would match it and pass for this computer's own push.
    if (m_deviceId && m_deviceId->isEmpty())
        m_deviceId.reset();
    // These tables order their rows by their times, so theirs follow the backend's.
    const bool ordersByTime = m_tableName == QLatin1String("parish_configurations")
                              || m_tableName == QLatin1String("family_card_versions");
    // The mask is used only for rows this computer pushed itself. For the two tables above the
    // time columns stay out of it, so a time the backend changed is still a difference to write.
    if (!ordersByTime)
        for (QStringView column : {u"updated_at", u"created_at", u"revision", u"updated_by"})
            if (const int i = table.columnIndexBySqlName(column); i >= 0)
                m_stampColumns |= quint64(1) << i;
    // A long push marks its records synced once, at its end: a row of it coming back before then
    // is the same record, not a change to write and audit.
    if (const int i = table.columnIndexBySqlName(u"is_synced"); i >= 0)
        m_stampColumns |= quint64(1) << i;
}

namespace {

PulledRowRefusal refusal(const QString &table, const QString &id, const QString &reason)
{
    return PulledRowRefusal{table, id, reason, std::nullopt, false};
}

QString shortText(const QString &text) { return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text; }

} // namespace

void PulledRowApplier::mapValues(const QJsonObject &row, PulledValues &values, const QString &id) const
{
    // By the table's columns: keys the table does not have are ignored, and a key is found
    // without making a string of it.
    for (int column = 0; column < m_table.columnCount(); ++column) {
        const auto it = row.constFind(QLatin1StringView(m_table.columns[column].sqlName));
        if (it == row.constEnd())
            continue;
        const QJsonValue value = it.value();
        // A null is treated like a missing key: the column stays out of the values, so
        // sameAsStored does not weigh it and bind does not bind it.
        if (value.isNull() || value.isUndefined())
            continue;
        // Thrown out of the whole conversion: one value that does not fit refuses the row. prepare
        // catches it and keeps it in valueRefused, to be raised only if no pending local change
        // holds the record.
        if (!mapValue(values, column, m_table.columns[column], value))
            throw refusal(m_tableName, id,
                          QStringLiteral("Wartość pola \"%1\" nie pasuje do kolumny; wiersz pominięto.")
                              .arg(QLatin1StringView(m_table.columns[column].sqlName)));
    }
}

std::optional<QString> PulledRowApplier::actNumberOf(const QJsonObject &row) const
{
    // No value means the table has no act number or the row brings none; applyOne then words a
    // failed write in general terms instead of as a number already taken.
    const char *column = actNumberColumn(m_tableName);
    if (!column)
        return std::nullopt;
    const QJsonValue v = row.value(QLatin1String(column));
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    return std::nullopt;
}

// The rows of one call and what the table and the outbox hold of them.
struct PulledRowApplier::Batch {
    // Records with a pending local change keep their local state (the conflict rule).
    QSet<QString> pending;
    // Ids of rows kept back by earlier pulls of this table, and of those the edits given up for
    // a delete made elsewhere (which the delete itself, pulled again, leaves in place).
    QSet<QString> kept;
    QSet<QString> notices;
    Existing existing;
    // The audit rows' time, once per call.
    qint64 auditTime = 0;
};

bool PulledRowApplier::tableIsEmpty(db::Connection &c) const
{
    return !c.queryValue(QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db::quoteIdentifier(m_tableName))).isValid();
}

// The caller vouches that the table holds no rows. From then on loadExisting asks the database
// only about ids written through this applier, which spares the lookups of a first, large pull.
void PulledRowApplier::startsEmpty() { m_written = std::make_shared<Written>(); }

PulledRowApplier::Existing PulledRowApplier::loadExisting(db::Connection &c, const PulledRows &rows) const
{
    // If the highest rowid is not the last one written here, something else has changed the table,
    // and knowing only our own ids no longer proves that a record is absent. This function never
    // sets holds back to true, so later batches look up all their ids.
    if (m_written && m_written->holds
        && c.queryValue(QStringLiteral("SELECT max(rowid) FROM %1").arg(db::quoteIdentifier(m_tableName))).toLongLong()
               != m_written->lastRowid)
        m_written->holds = false;
    const bool onlyWritten = m_written && m_written->holds;
    QVariantList args;
    // The set holds hashes, not ids. Two ids with one hash cost a needless lookup and nothing
    // more, because the query below compares the real ids.
    for (const PreparedPulledRow &row : *rows.m_rows)
        if (!row.id.isEmpty() && (!onlyWritten || m_written->ids.contains(qHash(row.id))))
            args << row.id;
    Existing existing;
    if (args.isEmpty())
        return existing;
    // For audited tables the old values are fetched along with the id, so the audit needs no
    // second query per record after the write has replaced them.
    QString columns = isAuditedRegister(m_tableName) ? QStringLiteral("id, ") + columnList(m_table.sqlName)
                                                     : QStringLiteral("id");
    if (m_parishScoped)
        columns += QStringLiteral(", parish_id");
    // One parameter per id, so a batch may hold no more ids than SQLite allows parameters in a
    // statement.
    const auto found = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE id IN (%3)")
                                   .arg(columns, db::quoteIdentifier(m_tableName),
                                        QStringList(args.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               args);
    for (const QVariantMap &row : found)
        existing.insert(row.value(QStringLiteral("id")).toString(), row);
    return existing;
}

PulledRows PulledRowApplier::prepare(const QList<QJsonObject> &rows) const
{
    PulledRows out;
    out.m_rows = std::make_shared<std::vector<PreparedPulledRow>>();
    out.m_rows->reserve(rows.size());
    const bool audited = isAuditedRegister(m_tableName);
    const int deletedColumn = m_table.columnIndexBySqlName(u"is_deleted");
    const int syncedColumn = m_table.columnIndexBySqlName(u"is_synced");
    for (const QJsonObject &json : rows) {
        PreparedPulledRow &row = out.m_rows->emplace_back();
        row.json = json;
        const QJsonValue idValue = json.value(QLatin1StringView("id"));
        // Ids are texts made by the program; anything else cannot name a local record.
        if (!idValue.isString() || idValue.toString().isEmpty()) {
            row.refused = refusal(m_tableName, idValue.isString() ? QString() : QStringLiteral("(nieprawidłowy)"),
                                  QStringLiteral("Wiersz bez poprawnego identyfikatora; pominięto."));
            continue;
        }
        row.id = idValue.toString();
        // Without a device id nothing counts as an own push, and the stamp columns are then
        // compared like the others.
        row.ownPush = m_deviceId && json.value(QLatin1StringView("updated_by")).toString() == *m_deviceId;
        const QJsonValue parish = json.value(QLatin1StringView("parish_id"));
        // Fails closed: a scoped row with no parish, a parish that is not text, or an applier
        // without a parish is refused. applyOne relies on this when it dereferences m_parishId.
        if (m_parishScoped && (!parish.isString() || !m_parishId || parish.toString() != *m_parishId)) {
            row.refused = refusal(m_tableName, row.id, QStringLiteral("Wiersz należy do innej parafii; pominięto."));
            continue;
        }
        try {
            const QJsonValue deleted = json.value(QLatin1StringView("is_deleted"));
            if (deletedColumn >= 0 && !deleted.isNull() && !deleted.isUndefined()) {
                // A scratch set of values, used only to read the flag by the same rules as a
                // stored boolean, so true, 1 and "true" all mark a delete.
                PulledValues flag(m_table);
                if (!mapValue(flag, deletedColumn, m_table.columns[deletedColumn], deleted))
                    throw refusal(m_tableName, row.id,
                                  QStringLiteral("Wartość pola \"is_deleted\" nie pasuje do kolumny; wiersz pominięto."));
                row.markedDeleted = flag.value(deletedColumn).toLongLong() == 1;
            }
            // The other values of a deleted row are not read, so one that does not fit its column
            // cannot hold up the delete.
            if (row.markedDeleted)
                continue;
            auto values = std::make_unique<PulledValues>(m_table);
            mapValues(json, *values, row.id);
            // The row now equals the backend's copy: it must not go back up as a local change.
            values->setInt(syncedColumn, 1);
            // Runs after the mapping and fills only columns the backend left out or sent as null;
            // a value that was sent stays.
            if (m_tableName == QLatin1String("parishes")) {
                const qint64 now = db::DateTime::nowUtc().storedSeconds();
                auto setDefault = [&](QStringView key, auto set) {
                    const int column = m_table.columnIndexBySqlName(key);
                    if (column >= 0 && !values->has(column))
                        set(column);
                };
                for (QStringView key : {u"is_deleted", u"revision"})
                    setDefault(key, [&](int column) { values->setInt(column, 0); });
                for (QStringView key : {u"created_at", u"updated_at"})
                    setDefault(key, [&](int column) { values->setInt(column, now); });
                for (QStringView key : {u"city", u"postal_code", u"name"})
                    setDefault(key, [&](int column) { values->setText(column, QByteArrayView("")); });
                if (m_parishId)
                    setDefault(u"parish_id", [&](int column) { values->setText(column, *m_parishId); });
            }
            row.values = std::move(values);
        } catch (const PulledRowRefusal &refused) {
            // Kept rather than raised, because preparation does not know the outbox. applyOne
            // raises it after the check for a pending change.
            row.valueRefused = refused;
            continue;
        }
        // Built during preparation, so these texts are ready before applyRows opens its
        // transaction.
        if (audited) {
            row.auditId = timeOrderedId().toUtf8();
            row.auditParish = idText(parish).toUtf8();
            row.auditNew = auditPulledValues(m_tableName, json).toUtf8();
        }
    }
    return out;
}

PulledRowsOutcome PulledRowApplier::apply(db::Connection &c, const QList<QJsonObject> &rows) const
{
    return applyRows(c, prepare(rows), false);
}

PulledRowsOutcome PulledRowApplier::apply(db::Connection &c, const PulledRows &rows) const
{
    return applyRows(c, rows, false);
}

PulledRowsOutcome PulledRowApplier::applyKept(db::Connection &c) const
{
    QList<QJsonObject> rows;
    // keep() leaves seen_at alone when it updates an entry, so rows refused again keep their place
    // and are retried oldest first.
    for (const auto &r : c.query(QStringLiteral("SELECT row_json FROM sync_pull_conflicts WHERE table_name = ? "
                                                "ORDER BY seen_at, record_id"),
                                 {m_tableName})) {
        // Entries with the marker key hold a given-up edit, not a pulled row; written as rows they
        // would bring back a record that was deleted elsewhere.
        const QJsonDocument doc = QJsonDocument::fromJson(r.value(QStringLiteral("row_json")).toString().toUtf8());
        if (doc.isObject() && !doc.object().contains(deletedElsewhereKey()))
            rows << doc.object();
    }
    // The edits given up for a delete stay shown with the table's refusals.
    PulledRowsOutcome notices;
    // Read before the retry below, so a notice shown now is one stored by an earlier call; new
    // ones arrive through the outcome's own refusals.
    for (const PulledRowRefusal &r : keptPulledRows(c))
        if (r.deletedElsewhere && r.table == m_tableName)
            notices.refused << r;
    if (rows.isEmpty())
        return notices;
    PulledRowsOutcome outcome = applyRows(c, prepare(rows), true);
    outcome.refused = notices.refused + outcome.refused;
    return outcome;
}

// The lambda fills the outcome as it goes. Refusals are caught inside the loop and do not end the
// transaction; any other exception leaves the loop and the whole call.
PulledRowsOutcome PulledRowApplier::applyRows(db::Connection &c, const PulledRows &rows, bool fromStore) const
{
    PulledRowsOutcome outcome;
    if (!rows.m_rows)
        return outcome;
    c.transaction([&] {
        Batch batch;
        // Both waiting and failed outbox entries count: in either case the backend does not have
        // the local change yet.
        for (const auto &r : c.query(QStringLiteral("SELECT record_id FROM sync_outbox WHERE table_name = ? "
                                                    "AND status IN ('queued', 'error')"),
                                     {m_tableName}))
            batch.pending.insert(r.value(QStringLiteral("record_id")).toString());
        // The marker is stored as JSON true, which json_extract returns as 1. Entries without it
        // return NULL, which reads as 0 below, so they land in kept alone.
        for (const auto &r : c.query(QStringLiteral("SELECT record_id, json_extract(row_json, '$.") + deletedElsewhereKey()
                                         + QStringLiteral("') AS notice FROM sync_pull_conflicts WHERE table_name = ?"),
                                     {m_tableName})) {
            const QString id = r.value(QStringLiteral("record_id")).toString();
            batch.kept.insert(id);
            if (r.value(QStringLiteral("notice")).toLongLong() == 1)
                batch.notices.insert(id);
        }
        // Loaded once, so applyOne has to keep the map current when it inserts or deletes; the
        // same id may come twice in one batch.
        batch.existing = loadExisting(c, rows);
        batch.auditTime = db::DateTime::nowLocal().storedSeconds();
        bool written = false;
        for (PreparedPulledRow &row : *rows.m_rows) {
            const QString &id = row.id;
            try {
                // False means nothing was written: the record is held by a pending change, already
                // equal, or was deleted. Only true counts as written and lets the parish mirror
                // run.
                if (applyOne(c, row, batch)) {
                    written = true;
                    ++outcome.written;
                }
                // Whatever became of it, a newer row of the record replaces one kept back; an edit
                // given up for the record's delete stays shown until the record comes back.
                if (!(row.markedDeleted && batch.notices.contains(id)) && batch.kept.remove(id))
                    c.execute(QStringLiteral("DELETE FROM sync_pull_conflicts WHERE table_name = ? AND record_id = ?"),
                              {m_tableName, id});
            } catch (const PulledRowRefusal &refused) {
                outcome.refused << refused;
                if (refused.deletedElsewhere) {
                    // takeRemoteDelete has already stored this entry, so only the batch's sets are
                    // brought up to date. Calling keep() here would overwrite the notice with the
                    // pulled row.
                    batch.kept.insert(id);
                    batch.notices.insert(id);
                } else if (refused.kept) {
                    // The row goes in as pulled, so that applyKept can prepare it afresh once the
                    // local obstacle is gone.
                    keep(c, row.json, refused);
                    batch.kept.insert(id);
                } else if (batch.kept.remove(id)) {
                    // This refusal is not of the kind that is retried, and the row is newer than
                    // the one kept back, so the old entry goes as well.
                    c.execute(QStringLiteral("DELETE FROM sync_pull_conflicts WHERE table_name = ? AND record_id = ?"),
                              {m_tableName, id});
                }
                // Rows retried from the store are refused without another log entry.
                if (!fromStore)
                    developerLog(logName, JsonLine(QStringLiteral("sync"), QStringLiteral("pull_row_refused"))
                                              .add(QStringLiteral("table"), m_tableName)
                                              .add(QStringLiteral("id"), shortText(refused.recordId))
                                              .add(QStringLiteral("reason"), refused.reason));
            }
        }
        // The mirror rewrites every parish from all configurations: once for the whole batch.
        if (written && m_tableName == QLatin1String("parish_configurations"))
            mirrorParishesFromConfigs(c);
    });
    return outcome;
}

QList<PulledRowRefusal> keptPulledRows(db::Connection &c)
{
    QList<PulledRowRefusal> out;
    for (const QVariantMap &r : c.query(QStringLiteral("SELECT table_name, record_id, reason, act_number, "
                                                       "json_extract(row_json, '$.") + deletedElsewhereKey()
                                        + QStringLiteral("') AS notice FROM sync_pull_conflicts ORDER BY table_name, "
                                                         "seen_at, record_id"))) {
        PulledRowRefusal refusal;
        refusal.table = r.value(QStringLiteral("table_name")).toString();
        refusal.recordId = r.value(QStringLiteral("record_id")).toString();
        refusal.reason = r.value(QStringLiteral("reason")).toString();
        if (const QVariant number = r.value(QStringLiteral("act_number")); number.isValid() && !number.isNull())
            refusal.actNumber = number.toString();
        refusal.kept = true;
        // The same marker test as in applyRows: JSON true comes back as 1, and an ordinary kept
        // row gives NULL, which reads as 0.
        refusal.deletedElsewhere = r.value(QStringLiteral("notice")).toLongLong() == 1;
        out << refusal;
    }
    return out;
}

namespace {

// The record an edit was of, in words: a register's book, act number and person; else the
// first field that names it.
QString editSummary(const QString &table, const QJsonObject &edit)
{
    if (const std::optional<RegisterNames> names = registerNames(table)) {
        QString text = QString::fromUtf8(names->book);
        if (const char *column = registerActNumberColumn(table))
            if (const QString number = edit.value(QLatin1String(column)).toString().trimmed(); !number.isEmpty())
                text += QStringLiteral(", akt nr ") + number;
        return text + QStringLiteral(": ") + personOf(*names, edit);
    }
    // simplified() trims the joining space, so a record with neither name gives an empty text and
    // the loop below passes over it.
    const QString person = (edit.value(QLatin1String("first_name")).toString() + QLatin1Char(' ')
                            + edit.value(QLatin1String("last_name")).toString())
                               .simplified();
    // The first field with text in it wins, in this order. A note without a family name, person,
    // name or title is thus named by its content, cut to 200 characters.
    for (const QString &text : {edit.value(QLatin1String("family_name")).toString(), person,
                                edit.value(QLatin1String("name")).toString(), edit.value(QLatin1String("title")).toString(),
                                edit.value(QLatin1String("content")).toString(),
                                edit.value(QLatin1String("description")).toString()})
        if (!text.trimmed().isEmpty())
            return shortText(text.simplified());
    // Nothing in the edit names the record, so its id is the last resort.
    return QStringLiteral("wpis ") + edit.value(QLatin1String("id")).toString();
}

} // namespace

// Gives up the local side of a record that was deleted elsewhere, unless a restore is pending.
// taken says that the local row and its pending outbox entries are gone; notice is set only when
// an edit was lost that the user should hear of.
TakenDelete takeRemoteDelete(db::Connection &c, const QString &table, const QString &id, const QJsonObject &pushed)
{
    TakenDelete out;
    const db::TableDef *def = db::schemaTable(table);
    if (!def)
        return out;
    QJsonObject edit = pushed;
    QString operation = edit.value(QLatin1String("_op")).toString();
    // The newest pending entry replaces what the caller passed in, because it holds the latest
    // state of the edit and its operation decides below.
    const QVariant pending = c.queryValue(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE table_name = ? AND "
                                                         "record_id = ? AND status IN ('queued', 'error') "
                                                         "ORDER BY rowid DESC LIMIT 1"),
                                          {table, id});
    if (pending.isValid()) {
        edit = QJsonDocument::fromJson(pending.toString().toUtf8()).object();
        operation = edit.value(QLatin1String("_op")).toString();
    }
    // The office brought the record back here: its restore goes up and wins.
    if (operation == OutboxWriter::restoreOperation)
        return out;
    // applyOne reaches this inside applyRows' own transaction, so transactions on the connection
    // have to nest. Removing the record, clearing the outbox and storing the notice belong
    // together.
    c.transaction([&] {
        const db::TableInfo info(*def, nullptr, {});
        // Has to be asked before the row is removed below. A delete made here as well, whether
        // pending or already marked in the table, means no edit was lost.
        const bool deletedHere = operation == OutboxWriter::deleteOperation
                                 || c.queryValue(QStringLiteral("SELECT 1 FROM %1 WHERE id = ? AND is_deleted = 1")
                                                     .arg(db::quoteIdentifier(table)),
                                                 {id})
                                        .isValid();
        c.deleteWhere(info, {QStringLiteral("id = ?"), {id}});
        c.execute(QStringLiteral("DELETE FROM sync_outbox WHERE table_name = ? AND record_id = ? AND status IN "
                                 "('queued', 'error')"),
                  {table, id});
        out.taken = true;
        // Ends only the lambda: the record is taken, but there is nothing to tell the user.
        if (deletedHere || edit.isEmpty())
            return;
        // Keys that start with an underscore, such as _op, steer the push and are not fields of
        // the record. erase returns the next entry, so the loop advances only when it keeps one.
        for (auto it = edit.begin(); it != edit.end();)
            it = it.key().startsWith(QLatin1Char('_')) ? edit.erase(it) : std::next(it);
        PulledRowRefusal notice{table, id,
                                QStringLiteral("Rekord usunięto na innym komputerze. Nie zapisano zmiany wprowadzonej "
                                               "na tym komputerze (%1).")
                                    .arg(editSummary(table, edit)),
                                std::nullopt, true};
        notice.deletedElsewhere = true;
        // The marker sits at the top level, where the json_extract queries and applyKept look for
        // it; the edit is nested below it, so its own keys cannot clash with the marker.
        const QJsonObject stored{{deletedElsewhereKey(), true}, {QStringLiteral("edit"), edit}};
        // One entry per record: a notice takes the place of a row kept back earlier, and its time
        // is renewed. keep(), in contrast, leaves the time of an existing entry as it was.
        c.execute(QStringLiteral("INSERT INTO sync_pull_conflicts (table_name, record_id, row_json, reason, act_number, "
                                 "seen_at) VALUES (?, ?, ?, ?, NULL, ?) ON CONFLICT (table_name, record_id) DO UPDATE "
                                 "SET row_json = excluded.row_json, reason = excluded.reason, act_number = NULL, "
                                 "seen_at = excluded.seen_at"),
                  {table, id, QString::fromUtf8(QJsonDocument(stored).toJson(QJsonDocument::Compact)), notice.reason,
                   db::DateTime::nowUtc().storedSeconds()});
        out.notice = notice;
    });
    return out;
}

void PulledRowApplier::keep(db::Connection &c, const QJsonObject &row, const PulledRowRefusal &refused) const
{
    // Updates the stored row, reason and number but not seen_at, which stays the time of the first
    // refusal and so holds the entry's place in the retry order.
    c.execute(QStringLiteral("INSERT INTO sync_pull_conflicts (table_name, record_id, row_json, reason, act_number, "
                             "seen_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (table_name, record_id) DO UPDATE SET "
                             "row_json = excluded.row_json, reason = excluded.reason, act_number = excluded.act_number"),
              {m_tableName, refused.recordId, QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)),
               refused.reason, refused.actNumber ? QVariant(*refused.actNumber) : QVariant(),
               db::DateTime::nowUtc().storedSeconds()});
}

bool PulledRowApplier::applyOne(db::Connection &c, PreparedPulledRow &row, Batch &batch) const
{
    // Raised before any lookup: a row without a usable id, or of another parish, must not affect a
    // local record, not even through its delete mark.
    if (row.refused)
        throw *row.refused;
    const QString &id = row.id;
    const QString parishText = QStringLiteral("parish_id");
    const auto known = batch.existing.constFind(id);
    // The parish comparison below dereferences m_parishId without a test. That holds because
    // prepare has refused every row of a scoped table when no parish is set.
    const bool exists = known != batch.existing.constEnd();
    // A record of another parish that happens to share the id is never moved into this one.
    if (m_parishScoped && exists && known->contains(parishText) && !known->value(parishText).isNull()
        && known->value(parishText).toString() != *m_parishId)
        throw refusal(m_tableName, id, QStringLiteral("Identyfikator należy do rekordu innej parafii; pominięto."));
    if (batch.pending.contains(id)) {
        // A delete stays deleted: a pending edit gives way to it (a pending restore does not).
        if (!row.markedDeleted)
            return false;
        const TakenDelete taken = takeRemoteDelete(c, m_tableName, id);
        if (taken.taken) {
            // Forgetting the id in both sets lets a later row of the same record in this batch be
            // inserted as new.
            batch.pending.remove(id);
            batch.existing.remove(id);
        }
        // Thrown after the delete has been carried out, to carry the notice into the outcome.
        // applyRows catches it inside its transaction, so the delete stands.
        if (taken.notice)
            throw *taken.notice;
        return false;
    }
    // Comes after the pending check, since a record held by a local change would not have taken
    // the value anyway, and before the values are used, since such a row has none.
    if (row.valueRefused)
        throw *row.valueRefused;
    if (row.markedDeleted) {
        if (exists) {
            try {
                c.deleteById(*m_info, id);
                batch.existing.remove(id);
            } catch (...) {
            }
        }
        // A delete is not counted as written, whether or not the record was here.
        return false;
    }

    // Set for every row that gets this far. They are shared with the PulledRows the caller holds,
    // so the texts filled in below remain in them afterwards.
    PulledValues &values = *row.values;
    // A new record whose backend copy leaves a required text column empty (a column the backend
    // does not keep, such as a funeral's priest title) takes the empty text rather than being refused.
    if (!exists)
        for (int column = 0; column < m_table.columnCount(); ++column) {
            const db::ColumnDef &def = m_table.columns[column];
            if (!def.nullable && def.type == db::ValueType::Text && def.defaultValue.kind == db::DefaultKind::None
                && !values.has(column))
                values.setText(column, QByteArrayView(""));
        }

    bool failed = false, taken = false;
    QString message;
    try {
        // This computer's own push coming back (the backend stamped it) is no change when only
        // the stamps differ: nothing is written, audited or announced to the lists.
        if (!write(c, values, id, exists, row.ownPush ? m_stampColumns : 0))
            return false;
    } catch (const db::SqliteException &e) {
        failed = true;
        // SQLite reports a primary key clash under a different extended code, so this stands for a
        // unique rule on other columns, such as the act number.
        taken = e.extendedCode() == SQLITE_CONSTRAINT_UNIQUE;
        message = e.message();
    } catch (const std::exception &e) {
        failed = true;
        message = QString::fromUtf8(e.what());
    }
    if (failed) {
        // The last field marks the refusal as kept: applyRows stores the row, and applyKept tries
        // it again later.
        PulledRowRefusal refused{m_tableName, id, QString(), actNumberOf(row.json), true};
        const std::optional<RegisterNames> names = registerNames(m_tableName);
        if (refused.actNumber && taken && names) {
            QString local;
            try {
                // Only words the message. If the lookup fails, the act is described as unnamed and
                // the refusal itself still goes out.
                local = localPersonOf(c, m_tableName, *names, actNumberColumn(m_tableName), *refused.actNumber, id,
                                      m_parishScoped ? m_parishId : std::nullopt);
            } catch (...) {
                local = joinedPeople({});
            }
            refused.reason = QStringLiteral("%1: numer aktu %2 ma na tym komputerze akt „%3”, który nie został jeszcze "
                                            "wysłany, a na serwerze akt „%4”. Zmień numer jednego z tych aktów (na "
                                            "dowolnym komputerze), a oba akty trafią na oba komputery przy następnej "
                                            "synchronizacji.")
                                 .arg(QString::fromUtf8(names->book), *refused.actNumber, local, personOf(*names, row.json));
        } else if (refused.actNumber && taken)
            refused.reason = QStringLiteral("Numer aktu %1 jest już zajęty przez akt wpisany na tym komputerze, który "
                                            "nie został jeszcze wysłany. Zmień numer lokalnego aktu, a akt z serwera "
                                            "zostanie pobrany przy następnej synchronizacji.")
                                 .arg(*refused.actNumber);
        else
            refused.reason = QStringLiteral("Lokalna baza odrzuciła wiersz (%1); zostanie zapisany przy następnej "
                                            "synchronizacji.")
                                 .arg(shortText(message));
        throw refused;
    }
    // Reached only when the write changed something, so a row pulled twice leaves no second audit
    // row. The old values are those loaded at the start of the batch, before this write.
    if (isAuditedRegister(m_tableName))
        writeAudit(c, row, exists ? &*known : nullptr, batch.auditTime);
    if (!exists) {
        // An empty map is enough: it sends a second row of the same id in this batch down the
        // update path instead of into a failing insert.
        batch.existing.insert(id, QVariantMap());
        if (m_written)
            m_written->ids.insert(qHash(id));
    }
    return true;
}

namespace {

// "col IS ? AND ..." over the columns `values` carries (bar the unweighed ones), with their
// values: the stored row already says what was sent when it matches. Empty: nothing to weigh.
std::pair<QString, QVariantList> sameAsStored(const db::TableDef &table, const PulledValues &values, quint64 unweighed)
{
    QString sql;
    QVariantList args;
    for (int i = 0; i < table.columnCount(); ++i) {
        // Skips columns that were not sent as well as the masked ones, so neither can make a
        // record look changed.
        if (!values.has(i) || (unweighed >> i) & 1)
            continue;
        if (!sql.isEmpty())
            sql += QStringLiteral(" AND ");
        // IS instead of = because it gives true for NULL against NULL and false, not NULL, when
        // one side is NULL. The NOT around it in write() depends on that.
        sql += db::quoteIdentifier(QString::fromLatin1(table.columns[i].sqlName)) + QStringLiteral(" IS ?");
        args << values.value(i);
    }
    return {sql, args};
}

} // namespace

bool PulledRowApplier::write(db::Connection &c, const PulledValues &values, const QString &id, bool exists,
                             quint64 unweighed) const
{
    // A record this computer has takes the columns the backend sent, and only when one of them
    // differs (a row pulled again after an interrupted pull changes nothing and leaves no audit
    // row); a new one is inserted whole.
    if (!exists) {
        // The new rowid is remembered so that loadExisting can tell, by the table's highest rowid,
        // whether anyone else has inserted since.
        const qint64 rowid = c.insertValues(values, db::InsertMode::Insert, false);
        if (m_written)
            m_written->lastRowid = rowid;
        return true;
    }
    const auto [sameSql, sameArgs] = sameAsStored(m_table, values, unweighed);
    // Every column sent was masked, so there is no difference that would count.
    if (sameSql.isEmpty())
        return false;
    // The comparison is part of the update itself. With id and title weighed, the condition is id
    // = ? AND NOT ("id" IS ? AND "title" IS ?): an equal record matches no row, the count is 0 and
    // the result is false. The id is thus passed twice, first for the lookup.
    return c.updateValues(values, {QStringLiteral("id = ? AND NOT (") + sameSql + QLatin1Char(')'), QVariantList{id} + sameArgs}) > 0;
}

// Asks, without writing, whether applying the rows might change anything, and stops at the first
// that might. The outbox is not consulted, so a row that a pending local change would hold off
// still counts when it differs.
bool PulledRowApplier::carriesNews(db::Connection &c, const PulledRows &rows) const
{
    if (!rows.m_rows)
        return false;
    const QString select = QStringLiteral("SELECT 1 FROM ") + db::quoteIdentifier(m_tableName) + QStringLiteral(" WHERE id = ?");
    for (const PreparedPulledRow &row : *rows.m_rows) {
        // Refused and deleted rows cannot be compared by value, so they count as news and are left
        // for apply to settle.
        if (row.refused || row.valueRefused || row.markedDeleted || !row.values)
            return true;
        const auto [same, sameArgs] = sameAsStored(m_table, *row.values, row.ownPush ? m_stampColumns : 0);
        // With nothing to weigh, the record's presence alone decides. No matching row means that
        // it is missing or differs.
        const QString sql = same.isEmpty() ? select : select + QStringLiteral(" AND ") + same;
        if (!c.queryValue(sql, QVariantList{row.id} + sameArgs).isValid())
            return true;
    }
    return false;
}

void PulledRowApplier::writeAudit(db::Connection &c, const PreparedPulledRow &row, const QVariantMap *local,
                                  qint64 createdAt) const
{
    try {
        // Written by column place: one audit row per pulled register row.
        const db::TableDef &def = auditTable().def();
        // The positions are looked up once, at the first call. The initialisers follow the order
        // of the fields, so both lists must change together.
        static const struct {
            int id, parishId, userId, userEmail, action, affectedTable, recordId, newValues, oldValues, createdAt;
        } at{def.columnIndexBySqlName(u"id"),          def.columnIndexBySqlName(u"parish_id"),
             def.columnIndexBySqlName(u"user_id"),     def.columnIndexBySqlName(u"user_email"),
             def.columnIndexBySqlName(u"action"),      def.columnIndexBySqlName(u"affected_table"),
             def.columnIndexBySqlName(u"record_id"),   def.columnIndexBySqlName(u"new_values"),
             def.columnIndexBySqlName(u"old_values"),  def.columnIndexBySqlName(u"created_at")};
        PulledValues audit(def);
        audit.setText(at.id, row.auditId);
        audit.setText(at.parishId, row.auditParish);
        audit.setText(at.userId, m_user.userId);
        if (m_user.email)
            audit.setText(at.userEmail, *m_user.email);
        else
            audit.setNull(at.userEmail);
        // The presence of a local record alone decides the action; it also decides whether old
        // values are written or null.
        audit.setText(at.action, QByteArrayView(local ? "sync_update" : "sync_insert"));
        audit.setText(at.affectedTable, m_tableName);
        audit.setText(at.recordId, row.id);
        audit.setText(at.newValues, row.auditNew);
        if (local)
            audit.setText(at.oldValues, auditLocalValues(m_tableName, *local));
        else
            audit.setNull(at.oldValues);
        // The time comes from the batch, so the audit rows of one call share it; their ids carry
        // the time of preparation instead.
        audit.setInt(at.createdAt, createdAt);
        c.insertValues(audit, db::InsertMode::Insert, false);
    } catch (...) {
        // The audit trail never stops a pull.
    }
}

void mirrorParishesFromConfigs(db::Connection &c)
{
    try {
        const auto configs = c.query(QStringLiteral(
            "SELECT id, name, address_city, address_postal_code, phone_number, email, website, created_at, updated_at "
            "FROM parish_configurations WHERE is_deleted = 0"));
        // With no live configuration the parishes stay as they are, and a parish whose
        // configuration is marked deleted is not removed.
        if (configs.isEmpty())
            return;
        const db::TableInfo &parishes = parishesTable();
        // When called from applyRows this runs inside the batch's transaction, so the
        // configurations just written are already seen by the query above.
        c.transaction([&] {
            for (const QVariantMap &config : configs) {
                QVariantMap row;
                // The parish takes the configuration's id, so running the mirror again meets the
                // same row rather than adding another.
                row.insert(QStringLiteral("id"), config.value(QStringLiteral("id")));
                row.insert(QStringLiteral("name"), config.value(QStringLiteral("name")).toString());
                for (const auto &[target, source] : {std::pair{"city", "address_city"},
                                                     std::pair{"postal_code", "address_postal_code"}}) {
                    const QVariant v = config.value(QLatin1String(source));
                    // Unlike the contact fields below, city and postal code are put in even when
                    // the configuration has none.
                    row.insert(QLatin1String(target), v.isNull() ? QString("") : v.toString());
                }
                for (const char *key : {"phone_number", "email", "website"}) {
                    const QVariant v = config.value(QLatin1String(key));
                    if (v.isValid() && !v.isNull())
                        row.insert(QLatin1String(key), v);
                }
                row.insert(QStringLiteral("is_deleted"), qint64(0));
                // Made from what the backend holds; the backend keeps its own parish row.
                row.insert(QStringLiteral("is_synced"), qint64(1));
                row.insert(QStringLiteral("created_at"), config.value(QStringLiteral("created_at")));
                row.insert(QStringLiteral("updated_at"), config.value(QStringLiteral("updated_at")));
                // The row is replaced whole, so a contact field left out above does not keep what
                // an earlier mirror wrote.
                c.insert(parishes, row, db::InsertMode::InsertOrReplace);
            }
        });
        developerLog(logName, JsonLine(QStringLiteral("sync"), QStringLiteral("mirror_parishes"))
                                  .add(QStringLiteral("count"), qint64(configs.size())));
    } catch (const std::exception &e) {
        // Logged and not passed on, so a failed mirror does not undo the pulled rows.
        developerLog(logName,
                     JsonLine(QStringLiteral("sync"), QStringLiteral("mirror_parishes_error"))
                         .add(QStringLiteral("message"), QString::fromUtf8(e.what())),
                     QString::fromUtf8(e.what()));
    }
}

// Null for a table without act numbers, which callers must test before building a text from it.
// The names are literals, so the pointer stays valid.
const char *registerActNumberColumn(const QString &table)
{
    if (table == QLatin1String("baptisms"))
        return "baptism_number";
    if (table == QLatin1String("funerals"))
        return "funeral_act_number";
    if (table == QLatin1String("marriages") || table == QLatin1String("confirmations")
        || table == QLatin1String("first_communions"))
        return "certificate_number";
    return nullptr;
}
