#include "features/sync/data/services/pulled_row_applier.h"

#include "core/sync/developer_log.h"
#include "core/sync/json_line.h"
#include "data/local/connection.h"
#include "data/local/date_time.h"
#include "data/local/schema.h"
#include "data/local/sql_values.h"
#include "data/local/database_errors.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUuid>

#include <bit>

#include <sqlite3.h>

namespace {

const QString logName = QStringLiteral("ImprovedSyncService");

// The table objects of the tables written besides the pulled one, made once.
const db::TableInfo &auditTable()
{
    static const db::TableInfo table(*db::schemaTable(u"audit_logs"), nullptr, {});
    return table;
}
const db::TableInfo &parishesTable()
{
    static const db::TableInfo table(*db::schemaTable(u"parishes"), nullptr, {});
    return table;
}

} // namespace

// One pulled row's values by column position: the write path of a pull without a map lookup
// per column (a pull writes hundreds of thousands of rows).
class PulledValues final : public db::WriteSource {
public:
    explicit PulledValues(const db::TableDef &table) : WriteSource(table), m_values(table.columnCount()) {}

    void set(int column, QVariant value)
    {
        const quint64 bit = quint64(1) << column;
        m_present |= bit;
        if (!value.isValid() || value.isNull())
            m_null |= bit;
        else
            m_null &= ~bit;
        m_values[column] = std::move(value);
    }
    bool has(int column) const { return (m_present >> column) & 1; }
    const QVariant &value(int column) const { return m_values[column]; }

    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override
    {
        const quint64 toBind = columns & m_present;
        for (int i = 0; i < m_table->columnCount(); ++i) {
            const quint64 bit = quint64(1) << i;
            if (toBind & bit)
                db::sql::bindVariant(stmt, firstParam + std::popcount(columns & (bit - 1)), m_values[i]);
        }
    }
    QString textForm() const override
    {
        QStringList parts;
        for (int i = 0; i < m_table->columnCount(); ++i)
            if (has(i))
                parts << QString::fromLatin1(m_table->columns[i].fieldName) + QStringLiteral(": ")
                             + m_values[i].toString();
        return QString::fromLatin1(m_table->rowClass) + QLatin1Char('(') + parts.join(QStringLiteral(", "))
               + QLatin1Char(')');
    }

protected:
    // A stored text that its reader cannot read back is refused, as for every raw write.
    bool hasConverterChecks() const override { return true; }
    std::optional<QString> converterFailure(int column) const override
    {
        if (m_null & (quint64(1) << column))
            return std::nullopt;
        const QString text = m_values[column].toString();
        switch (m_table->columns[column].converter) {
        case db::ConverterKind::ModulesEnabled:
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
    QList<QVariant> m_values;
};

namespace {

QString idText(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    return {};
}

// Days from 1970-01-01 to a civil date (proleptic Gregorian).
qint64 daysFromCivil(qint64 y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const qint64 era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + qint64(doe) - 719468;
}

// The backend's own instant form, "YYYY-MM-DDTHH:MM:SS[.fff]Z", read without the general
// parser (a pull reads hundreds of thousands of them).
std::optional<db::DateTime> parseBackendInstant(QStringView t)
{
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
        const qsizetype n = t.size() - 21;
        if (n < 1 || n > 6)
            return std::nullopt;
        int fraction;
        if (!digits(20, n, fraction))
            return std::nullopt;
        micros = fraction;
        for (qsizetype i = n; i < 6; ++i)
            micros *= 10;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    const qint64 seconds = daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 + hour * 3600 + minute * 60 + second;
    return db::DateTime::fromMicros(seconds * 1000000 + micros, true);
}

// A pulled value as the column stores it; nothing when it does not fit the column (text in a
// number column, a flag that is no boolean, an unreadable date).
std::optional<QVariant> mapValue(const db::ColumnDef &column, const QJsonValue &value)
{
    using db::ValueType;
    switch (column.type) {
    case ValueType::DateTime:
        if (value.isString()) {
            const auto parsed = parsePulledInstant(value.toString());
            if (!parsed)
                return std::nullopt;
            return QVariant::fromValue(*parsed);
        }
        if (value.isDouble())
            return qint64(value.toDouble());
        return std::nullopt;
    case ValueType::Boolean:
        if (value.isBool())
            return qint64(value.toBool() ? 1 : 0);
        if (value.isDouble()) {
            const double d = value.toDouble();
            if (d != 0 && d != 1)
                return std::nullopt;
            return qint64(d != 0 ? 1 : 0);
        }
        if (value.isString()) {
            const QString t = value.toString().toLower();
            if (t == QLatin1String("true") || t == QLatin1String("1"))
                return qint64(1);
            if (t == QLatin1String("false") || t == QLatin1String("0"))
                return qint64(0);
        }
        return std::nullopt;
    case ValueType::Integer:
        if (value.isDouble())
            return qint64(value.toDouble());
        return std::nullopt;
    case ValueType::Real:
        if (value.isDouble())
            return value.toDouble();
        return std::nullopt;
    case ValueType::Text:
        break;
    }
    if (value.isObject() || value.isArray()) {
        const QJsonDocument doc = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
        return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
    }
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    if (value.isBool())
        return QVariant(value.toBool() ? QStringLiteral("true") : QStringLiteral("false"));
    return value.toString();
}

// A UUID (version 7) that starts with the time: the audit rows of one pull land at the end of
// their key index instead of all over it.
QString timeOrderedId()
{
    QUuid id = QUuid::createUuid();
    const quint64 ms = quint64(QDateTime::currentMSecsSinceEpoch());
    id.data1 = quint32(ms >> 16);
    id.data2 = quint16(ms);
    id.data3 = quint16(0x7000 | (id.data3 & 0x0fff));
    return id.toString(QUuid::WithoutBraces);
}

// The act number column of each register.
const char *actNumberColumn(const QString &table)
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
    return db::DateTime::fromMSecs(seconds.toLongLong() * 1000, false).toIso8601();
}

QJsonValue joined(const QJsonValue &first, const QJsonValue &last)
{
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

QJsonValue localJoined(const QVariant &first, const QVariant &last)
{
    if ((!first.isValid() || first.isNull()) && (!last.isValid() || last.isNull()))
        return QJsonValue::Null;
    return first.toString() + QLatin1Char(' ') + last.toString();
}

// Keys in the order the audit view shows them: values of the pulled row, then of the local row.
QPair<QString, QString> auditValues(const QString &table, const QJsonObject &p, const std::optional<QVariantMap> &l)
{
    QList<QPair<QString, QJsonValue>> pulled, local;
    auto lv = [&](const char *column) { return l ? l->value(QLatin1String(column)) : QVariant(); };
    if (table == QLatin1String("baptisms")) {
        pulled = {{QStringLiteral("baptismNumber"), textValue(p.value("baptism_number"))},
                  {QStringLiteral("baptized"), joined(p.value("baptized_first_name"), p.value("baptized_last_name"))},
                  {QStringLiteral("baptismDate"), textValue(p.value("baptism_date"))}};
        local = {{QStringLiteral("baptismNumber"), localText(lv("baptism_number"))},
                 {QStringLiteral("baptized"), localJoined(lv("baptized_first_name"), lv("baptized_last_name"))},
                 {QStringLiteral("baptismDate"), lv("baptism_date").isNull() ? QJsonValue(QJsonValue::Null)
                                                                             : QJsonValue(localDateText(lv("baptism_date")))}};
    } else if (table == QLatin1String("marriages")) {
        pulled = {{QStringLiteral("certificateNumber"), textValue(p.value("certificate_number"))}};
        local = {{QStringLiteral("certificateNumber"), localText(lv("certificate_number"))}};
    } else if (table == QLatin1String("funerals")) {
        pulled = {{QStringLiteral("funeralDate"), textValue(p.value("funeral_date"))},
                  {QStringLiteral("deceased"), joined(p.value("deceased_first_name"), p.value("deceased_last_name"))}};
        local = {{QStringLiteral("funeralDate"), lv("funeral_date").isNull() ? QJsonValue(QJsonValue::Null)
                                                                             : QJsonValue(localDateText(lv("funeral_date")))},
                 {QStringLiteral("deceased"), localJoined(lv("deceased_first_name"), lv("deceased_last_name"))}};
    } else {
        for (const char *pair : {"certificate_number:certificateNumber", "book_number:bookNumber",
                                 "page_number:pageNumber", "entry_number_in_book:entryNumber"}) {
            const QStringList parts = QString::fromLatin1(pair).split(QLatin1Char(':'));
            pulled.append({parts[1], textValue(p.value(parts[0]))});
            local.append({parts[1], localText(l ? l->value(parts[0]) : QVariant())});
        }
    }
    auto encode = [](const QList<QPair<QString, QJsonValue>> &entries) {
        // Keys keep their order: built by hand, each value escaped as a JSON string.
        QString out = QStringLiteral("{");
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (i)
                out += QLatin1Char(',');
            out += escapeJson(entries[i].first) + QLatin1Char(':');
            out += entries[i].second.isNull() ? QStringLiteral("null") : escapeJson(entries[i].second.toString());
        }
        return out + QLatin1Char('}');
    };
    return {encode(pulled), l ? encode(local) : QString()};
}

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
    if (auto fast = parseBackendInstant(text))
        return fast;
    return db::DateTime::parseIso8601(text);
}

bool isAuditedRegister(const QString &table)
{
    return table == QLatin1String("baptisms") || table == QLatin1String("marriages")
           || table == QLatin1String("funerals") || table == QLatin1String("confirmations");
}

PulledRowApplier::PulledRowApplier(const db::TableDef &table, std::optional<QString> currentParishId, PullAuditUser user)
    : m_table(table), m_tableName(QString::fromLatin1(table.sqlName)), m_parishId(std::move(currentParishId)),
      m_user(std::move(user))
{
    auto columns = std::make_shared<QHash<QString, int>>();
    for (int i = 0; i < table.columnCount(); ++i)
        columns->insert(QString::fromLatin1(table.columns[i].sqlName), i);
    m_columns = columns;
    m_info = std::make_shared<const db::TableInfo>(table, nullptr, QString());
    m_parishScoped = table.columnIndexBySqlName(u"parish_id") >= 0 && m_tableName != QLatin1String("parishes")
                     && m_tableName != QLatin1String("parish_configurations");
}

namespace {

PulledRowRefusal refusal(const QString &table, const QString &id, const QString &reason)
{
    return PulledRowRefusal{table, id, reason, std::nullopt, false};
}

QString shortText(const QString &text) { return text.size() > 200 ? text.left(200) + QStringLiteral("…") : text; }

} // namespace

void PulledRowApplier::mapValues(const QJsonObject &row, PulledValues &values, KeyColumns &keyColumns,
                                 const QString &id) const
{
    qsizetype place = 0;
    for (auto it = row.constBegin(); it != row.constEnd(); ++it, ++place) {
        const QString key = it.key();
        int column = -1;
        if (place < keyColumns.keys.size() && keyColumns.keys[place] == key) {
            column = keyColumns.columns[place];
        } else {
            const auto index = m_columns->constFind(key);
            column = index != m_columns->constEnd() ? *index : -1;
            if (place < keyColumns.keys.size()) {
                keyColumns.keys[place] = key;
                keyColumns.columns[place] = column;
            } else {
                keyColumns.keys.append(key);
                keyColumns.columns.append(column);
            }
        }
        if (column < 0)
            continue;
        const QJsonValue value = it.value();
        if (value.isNull() || value.isUndefined())
            continue;
        auto mapped = mapValue(m_table.columns[column], value);
        if (!mapped)
            throw refusal(m_tableName, id,
                          QStringLiteral("Wartość pola \"%1\" nie pasuje do kolumny; wiersz pominięto.").arg(key));
        values.set(column, std::move(*mapped));
    }
}

std::optional<QString> PulledRowApplier::actNumberOf(const QJsonObject &row) const
{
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
    // Ids of rows kept back by earlier pulls of this table.
    QSet<QString> kept;
    Existing existing;
    KeyColumns keyColumns;
};

PulledRowApplier::Existing PulledRowApplier::loadExisting(db::Connection &c, const QList<QJsonObject> &rows) const
{
    QStringList ids;
    for (const QJsonObject &row : rows)
        if (const QJsonValue id = row.value(QStringLiteral("id")); id.isString() && !id.toString().isEmpty())
            ids << id.toString();
    Existing existing;
    if (ids.isEmpty())
        return existing;
    QString columns = isAuditedRegister(m_tableName) ? QStringLiteral("id, ") + columnList(m_table.sqlName)
                                                     : QStringLiteral("id");
    if (m_parishScoped)
        columns += QStringLiteral(", parish_id");
    QVariantList args;
    for (const QString &id : ids)
        args << id;
    const auto found = c.query(QStringLiteral("SELECT %1 FROM %2 WHERE id IN (%3)")
                                   .arg(columns, db::quoteIdentifier(m_tableName),
                                        QStringList(ids.size(), QStringLiteral("?")).join(QLatin1Char(','))),
                               args);
    for (const QVariantMap &row : found)
        existing.insert(row.value(QStringLiteral("id")).toString(), row);
    return existing;
}

PulledRowsOutcome PulledRowApplier::apply(db::Connection &c, const QList<QJsonObject> &rows) const
{
    return applyRows(c, rows, false);
}

PulledRowsOutcome PulledRowApplier::applyKept(db::Connection &c) const
{
    QList<QJsonObject> rows;
    for (const auto &r : c.query(QStringLiteral("SELECT row_json FROM sync_pull_conflicts WHERE table_name = ? "
                                                "ORDER BY seen_at, record_id"),
                                 {m_tableName})) {
        const QJsonDocument doc = QJsonDocument::fromJson(r.value(QStringLiteral("row_json")).toString().toUtf8());
        if (doc.isObject())
            rows << doc.object();
    }
    if (rows.isEmpty())
        return {};
    return applyRows(c, rows, true);
}

PulledRowsOutcome PulledRowApplier::applyRows(db::Connection &c, const QList<QJsonObject> &rows, bool fromStore) const
{
    PulledRowsOutcome outcome;
    c.transaction([&] {
        Batch batch;
        for (const auto &r : c.query(QStringLiteral("SELECT record_id FROM sync_outbox WHERE table_name = ? "
                                                    "AND status IN ('queued', 'error')"),
                                     {m_tableName}))
            batch.pending.insert(r.value(QStringLiteral("record_id")).toString());
        for (const auto &r :
             c.query(QStringLiteral("SELECT record_id FROM sync_pull_conflicts WHERE table_name = ?"), {m_tableName}))
            batch.kept.insert(r.value(QStringLiteral("record_id")).toString());
        batch.existing = loadExisting(c, rows);
        bool written = false;
        for (const QJsonObject &row : rows) {
            const QJsonValue idValue = row.value(QStringLiteral("id"));
            const QString id = idValue.isString() ? idValue.toString() : QString();
            try {
                if (applyOne(c, row, batch)) {
                    written = true;
                    ++outcome.written;
                }
                // Whatever became of it, a newer row of the record replaces one kept back.
                if (batch.kept.remove(id))
                    c.execute(QStringLiteral("DELETE FROM sync_pull_conflicts WHERE table_name = ? AND record_id = ?"),
                              {m_tableName, id});
            } catch (const PulledRowRefusal &refused) {
                outcome.refused << refused;
                if (refused.kept) {
                    keep(c, row, refused);
                    batch.kept.insert(id);
                } else if (batch.kept.remove(id)) {
                    c.execute(QStringLiteral("DELETE FROM sync_pull_conflicts WHERE table_name = ? AND record_id = ?"),
                              {m_tableName, id});
                }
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

void PulledRowApplier::keep(db::Connection &c, const QJsonObject &row, const PulledRowRefusal &refused) const
{
    c.execute(QStringLiteral("INSERT INTO sync_pull_conflicts (table_name, record_id, row_json, reason, act_number, "
                             "seen_at) VALUES (?, ?, ?, ?, ?, ?) ON CONFLICT (table_name, record_id) DO UPDATE SET "
                             "row_json = excluded.row_json, reason = excluded.reason, act_number = excluded.act_number"),
              {m_tableName, refused.recordId, QString::fromUtf8(QJsonDocument(row).toJson(QJsonDocument::Compact)),
               refused.reason, refused.actNumber ? QVariant(*refused.actNumber) : QVariant(),
               db::DateTime::nowUtc().storedSeconds()});
}

bool PulledRowApplier::applyOne(db::Connection &c, const QJsonObject &row, Batch &batch) const
{
    const db::TableInfo &table = *m_info;
    const QJsonValue idValue = row.value(QStringLiteral("id"));
    // Ids are texts made by the program; anything else cannot name a local record.
    if (!idValue.isString() || idValue.toString().isEmpty())
        throw refusal(m_tableName, idValue.isString() ? QString() : QStringLiteral("(nieprawidłowy)"),
                      QStringLiteral("Wiersz bez poprawnego identyfikatora; pominięto."));
    const QString id = idValue.toString();
    const QString parishText = QStringLiteral("parish_id");
    if (m_parishScoped) {
        const QJsonValue parish = row.value(parishText);
        if (!parish.isString() || !m_parishId || parish.toString() != *m_parishId)
            throw refusal(m_tableName, id, QStringLiteral("Wiersz należy do innej parafii; pominięto."));
    }
    const auto known = batch.existing.constFind(id);
    const bool exists = known != batch.existing.constEnd();
    // A record of another parish that happens to share the id is never moved into this one.
    if (m_parishScoped && exists && known->contains(parishText) && !known->value(parishText).isNull()
        && known->value(parishText).toString() != *m_parishId)
        throw refusal(m_tableName, id, QStringLiteral("Identyfikator należy do rekordu innej parafii; pominięto."));
    if (batch.pending.contains(id))
        return false;

    const int deletedColumn = m_table.columnIndexBySqlName(u"is_deleted");
    const QJsonValue deleted = row.value(QStringLiteral("is_deleted"));
    bool markedDeleted = false;
    if (deletedColumn >= 0 && !deleted.isNull() && !deleted.isUndefined()) {
        const auto flag = mapValue(m_table.columns[deletedColumn], deleted);
        if (!flag)
            throw refusal(m_tableName, id,
                          QStringLiteral("Wartość pola \"is_deleted\" nie pasuje do kolumny; wiersz pominięto."));
        markedDeleted = flag->toLongLong() == 1;
    }
    if (markedDeleted) {
        if (exists) {
            try {
                c.deleteById(table, id);
                batch.existing.remove(id);
            } catch (...) {
            }
        }
        return false;
    }

    PulledValues values(m_table);
    mapValues(row, values, batch.keyColumns, id);
    // The row now equals the backend's copy: it must not go back up as a local change.
    values.set(m_table.columnIndexBySqlName(u"is_synced"), qint64(1));
    if (m_tableName == QLatin1String("parishes")) {
        const qint64 now = db::DateTime::nowUtc().storedSeconds();
        auto setDefault = [&](QStringView key, const QVariant &v) {
            const int column = m_table.columnIndexBySqlName(key);
            if (column >= 0 && !values.has(column))
                values.set(column, v);
        };
        setDefault(u"is_deleted", qint64(0));
        setDefault(u"created_at", now);
        setDefault(u"updated_at", now);
        setDefault(u"revision", qint64(0));
        setDefault(u"city", QString(""));
        setDefault(u"postal_code", QString(""));
        setDefault(u"name", QString(""));
        if (m_parishId)
            setDefault(u"parish_id", *m_parishId);
    }

    // A new record whose backend copy leaves a required text column empty (a column the backend
    // does not keep, such as a funeral's priest title) takes the empty text rather than being refused.
    if (!exists)
        for (int column = 0; column < m_table.columnCount(); ++column) {
            const db::ColumnDef &def = m_table.columns[column];
            if (!def.nullable && def.type == db::ValueType::Text && def.defaultValue.kind == db::DefaultKind::None
                && !values.has(column))
                values.set(column, QString(""));
        }

    const std::optional<QVariantMap> before = exists ? std::optional<QVariantMap>(*known) : std::nullopt;
    bool failed = false, taken = false;
    QString message;
    try {
        if (!write(c, values, id, exists))
            return false;
    } catch (const db::SqliteException &e) {
        failed = true;
        taken = e.extendedCode() == SQLITE_CONSTRAINT_UNIQUE;
        message = e.message();
    } catch (const std::exception &e) {
        failed = true;
        message = QString::fromUtf8(e.what());
    }
    if (failed) {
        PulledRowRefusal refused{m_tableName, id, QString(), actNumberOf(row), true};
        if (refused.actNumber && taken)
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
    if (!exists)
        batch.existing.insert(id, QVariantMap());
    if (isAuditedRegister(m_tableName))
        writeAudit(c, before ? QStringLiteral("sync_update") : QStringLiteral("sync_insert"), row, before, id);
    return true;
}

bool PulledRowApplier::write(db::Connection &c, const PulledValues &values, const QString &id, bool exists) const
{
    // A record this computer has takes the columns the backend sent, and only when one of them
    // differs (a row pulled again after an interrupted pull changes nothing and leaves no audit
    // row); a new one is inserted whole.
    if (!exists) {
        c.insertValues(values, db::InsertMode::Insert, false);
        return true;
    }
    QString sameSql;
    QVariantList args{id};
    for (int i = 0; i < m_table.columnCount(); ++i) {
        if (!values.has(i))
            continue;
        if (!sameSql.isEmpty())
            sameSql += QStringLiteral(" AND ");
        sameSql += db::quoteIdentifier(QString::fromLatin1(m_table.columns[i].sqlName)) + QStringLiteral(" IS ?");
        args << values.value(i);
    }
    return c.updateValues(values, {QStringLiteral("id = ? AND NOT (") + sameSql + QLatin1Char(')'), args}) > 0;
}

void PulledRowApplier::writeAudit(db::Connection &c, const QString &action, const QJsonObject &pulled,
                                  const std::optional<QVariantMap> &local, const QString &recordId) const
{
    try {
        const auto [newValues, oldValues] = auditValues(m_tableName, pulled, local);
        // Written by column place: one audit row per pulled register row.
        const db::TableDef &def = auditTable().def();
        static const struct {
            int id, parishId, userId, userEmail, action, affectedTable, recordId, newValues, oldValues, createdAt;
        } at{def.columnIndexBySqlName(u"id"),          def.columnIndexBySqlName(u"parish_id"),
             def.columnIndexBySqlName(u"user_id"),     def.columnIndexBySqlName(u"user_email"),
             def.columnIndexBySqlName(u"action"),      def.columnIndexBySqlName(u"affected_table"),
             def.columnIndexBySqlName(u"record_id"),   def.columnIndexBySqlName(u"new_values"),
             def.columnIndexBySqlName(u"old_values"),  def.columnIndexBySqlName(u"created_at")};
        PulledValues audit(def);
        audit.set(at.id, timeOrderedId());
        audit.set(at.parishId, idText(pulled.value(QStringLiteral("parish_id"))));
        audit.set(at.userId, m_user.userId);
        audit.set(at.userEmail, m_user.email ? QVariant(*m_user.email) : QVariant());
        audit.set(at.action, action);
        audit.set(at.affectedTable, m_tableName);
        audit.set(at.recordId, recordId);
        audit.set(at.newValues, newValues);
        audit.set(at.oldValues, local ? QVariant(oldValues) : QVariant());
        audit.set(at.createdAt, QVariant::fromValue(db::DateTime::nowLocal()));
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
        if (configs.isEmpty())
            return;
        const db::TableInfo &parishes = parishesTable();
        c.transaction([&] {
            for (const QVariantMap &config : configs) {
                QVariantMap row;
                row.insert(QStringLiteral("id"), config.value(QStringLiteral("id")));
                row.insert(QStringLiteral("name"), config.value(QStringLiteral("name")).toString());
                for (const auto &[target, source] : {std::pair{"city", "address_city"},
                                                     std::pair{"postal_code", "address_postal_code"}}) {
                    const QVariant v = config.value(QLatin1String(source));
                    row.insert(QLatin1String(target), v.isNull() ? QString("") : v.toString());
                }
                for (const char *key : {"phone_number", "email", "website"}) {
                    const QVariant v = config.value(QLatin1String(key));
                    if (v.isValid() && !v.isNull())
                        row.insert(QLatin1String(key), v);
                }
                row.insert(QStringLiteral("is_deleted"), qint64(0));
                row.insert(QStringLiteral("created_at"), config.value(QStringLiteral("created_at")));
                row.insert(QStringLiteral("updated_at"), config.value(QStringLiteral("updated_at")));
                c.insert(parishes, row, db::InsertMode::InsertOrReplace);
            }
        });
        developerLog(logName, JsonLine(QStringLiteral("sync"), QStringLiteral("mirror_parishes"))
                                  .add(QStringLiteral("count"), qint64(configs.size())));
    } catch (const std::exception &e) {
        developerLog(logName,
                     JsonLine(QStringLiteral("sync"), QStringLiteral("mirror_parishes_error"))
                         .add(QStringLiteral("message"), QString::fromUtf8(e.what())),
                     QString::fromUtf8(e.what()));
    }
}
