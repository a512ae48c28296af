#pragma once

// The generic implementation behind every table declaration: reading, binding, verification
// sources, JSON and text forms, equality helpers. Included by the table .cpp files, which
// instantiate it once per table.

#include "data/local/sql_values.h"
#include "data/local/table.h"

#include <QLocale>
#include <QStringList>

namespace db::detail {

// ---- per-field helpers ------------------------------------------------------------------

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

inline JsonValue jsonOf(const QString &v) { return v; }
inline JsonValue jsonOf(qint64 v) { return v; }
inline JsonValue jsonOf(double v) { return v; }
inline JsonValue jsonOf(bool v) { return v; }
inline JsonValue jsonOf(const DateTime &v) { return v.msecsSinceEpoch(); }
inline JsonValue jsonOf(const ModulesEnabledMap &v)
{
    JsonObject o;
    for (const auto &e : v)
        o.insert(e.first, e.second);
    return o;
}
inline JsonValue jsonOf(const QList<DateTime> &v)
{
    JsonArray a;
    a.reserve(v.size());
    for (const auto &d : v)
        a.append(d.toIso8601());
    return a;
}
template <typename T>
JsonValue jsonOf(const std::optional<T> &v)
{
    return v ? jsonOf(*v) : JsonValue(nullptr);
}

inline QString textOf(const QString &v) { return v; }
inline QString textOf(qint64 v) { return QString::number(v); }
inline QString textOf(double v)
{
    QString s = QString::number(v, 'g', QLocale::FloatingPointShortest);
    if (!s.contains(QLatin1Char('.')) && !s.contains(QLatin1Char('e')) && !s.contains(u"inf") && !s.contains(u"nan"))
        s += QStringLiteral(".0");
    return s;
}
inline QString textOf(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
inline QString textOf(const DateTime &v) { return v.toString(); }
inline QString textOf(const ModulesEnabledMap &v) { return v.toString(); }
inline QString textOf(const QList<DateTime> &v)
{
    QStringList parts;
    for (const auto &d : v)
        parts << d.toString();
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
template <typename T>
QString textOf(const std::optional<T> &v)
{
    return v ? textOf(*v) : QStringLiteral("null");
}

// What the text forms show in place of a secret value.
inline const QString secretMask = QStringLiteral("********");

template <typename T>
QString secretTextOf(const T &v)
{
    if constexpr (IsOptional<T>::value)
        return v ? secretMask : QStringLiteral("null");
    else
        return secretMask;
}

template <typename T>
size_t hashOf(const T &v, size_t seed)
{
    using ::qHash;
    if constexpr (IsOptional<T>::value)
        return v ? qHash(*v, seed) : qHash(0, seed ^ 0x9e3779b9u);
    else
        return qHash(v, seed);
}

template <typename T>
bool isNullField(const T &v)
{
    if constexpr (IsOptional<T>::value)
        return !v.has_value();
    else
        return false;
}

inline QString valueText(bool present, const QString &inner)
{
    return present ? QStringLiteral("Value(") + inner + QLatin1Char(')') : QStringLiteral("Value.absent()");
}

constexpr int paramIndex(quint64 columns, int column, int firstParam)
{
    return firstParam + std::popcount(columns & ((quint64(1) << column) - 1));
}

// ---- rows -------------------------------------------------------------------------------

template <typename Row>
QString rowToString(const Row &row)
{
    using Traits = TableTraits<Row>;
    QString out = QString::fromLatin1(Traits::def.rowClass) + QLatin1Char('(');
    staticFor<Traits::columnCount>([&](auto I) {
        constexpr const ColumnDef &c = Traits::columns[I];
        const auto &field = row.*std::get<I>(Traits::rowMembers);
        if constexpr (I > 0)
            out += QStringLiteral(", ");
        out += QLatin1StringView(c.fieldName);
        out += QStringLiteral(": ");
        if constexpr (c.secret)
            out += secretTextOf(field);
        else
            out += textOf(field);
    });
    out += QLatin1Char(')');
    return out;
}

// Field names as keys; secret columns are left out (the row JSON is the source of outgoing
// payloads and backups).
template <typename Row>
JsonObject rowToJson(const Row &row, bool sqlNames = false)
{
    using Traits = TableTraits<Row>;
    JsonObject o;
    staticFor<Traits::columnCount>([&](auto I) {
        constexpr const ColumnDef &c = Traits::columns[I];
        if constexpr (!c.secret)
            o.insert(QLatin1StringView(sqlNames ? c.sqlName : c.fieldName), jsonOf(row.*std::get<I>(Traits::rowMembers)));
    });
    return o;
}

template <typename Row>
ColumnValues rowToColumnValues(const Row &row)
{
    using Traits = TableTraits<Row>;
    ColumnValues out;
    staticFor<Traits::columnCount>([&](auto I) {
        const auto &field = row.*std::get<I>(Traits::rowMembers);
        if (!isNullField(field))
            out.append(QLatin1StringView(Traits::columns[I].sqlName), sql::toSqlVariant(field));
    });
    return out;
}

template <typename Row>
size_t rowHash(const Row &row, size_t seed)
{
    using Traits = TableTraits<Row>;
    size_t h = seed;
    staticFor<Traits::columnCount>([&](auto I) { h = hashOf(row.*std::get<I>(Traits::rowMembers), h); });
    return h;
}

// ---- companions -------------------------------------------------------------------------

template <typename Row>
QString companionToString(const typename TableTraits<Row>::CompanionType &companion)
{
    using Traits = TableTraits<Row>;
    QString out = QString::fromLatin1(Traits::def.companionClass) + QLatin1Char('(');
    staticFor<Traits::columnCount>([&](auto I) {
        constexpr const ColumnDef &c = Traits::columns[I];
        const auto &wrapper = companion.*std::get<I>(Traits::companionMembers);
        out += QLatin1StringView(c.fieldName);
        out += QStringLiteral(": ");
        if (wrapper.isPresent()) {
            if constexpr (c.secret)
                out += valueText(true, secretTextOf(wrapper.value()));
            else
                out += valueText(true, textOf(wrapper.value()));
        } else {
            out += valueText(false, {});
        }
        out += QStringLiteral(", ");
    });
    out += QStringLiteral("rowid: ");
    out += valueText(companion.rowid.isPresent(), QString::number(companion.rowid.value()));
    out += QLatin1Char(')');
    return out;
}

template <typename Row>
ColumnValues companionToColumnValues(const typename TableTraits<Row>::CompanionType &companion)
{
    using Traits = TableTraits<Row>;
    ColumnValues out;
    staticFor<Traits::columnCount>([&](auto I) {
        const auto &wrapper = companion.*std::get<I>(Traits::companionMembers);
        if (wrapper.isPresent())
            out.append(QLatin1StringView(Traits::columns[I].sqlName), sql::toSqlVariant(wrapper.value()));
    });
    if (companion.rowid.isPresent())
        out.append(QStringLiteral("rowid"), companion.rowid.value());
    return out;
}

template <typename Row>
typename TableTraits<Row>::CompanionType companionCopyWith(const typename TableTraits<Row>::CompanionType &base,
                                                         const typename TableTraits<Row>::CompanionType &changes)
{
    using Traits = TableTraits<Row>;
    auto out = base;
    staticFor<Traits::columnCount>([&](auto I) {
        constexpr auto member = std::get<I>(Traits::companionMembers);
        if ((changes.*member).isPresent())
            out.*member = changes.*member;
    });
    if (changes.rowid.isPresent())
        out.rowid = changes.rowid;
    return out;
}

[[noreturn]] void throwReadError(const TableDef &table, int column, const QString &key, const QString &reason);

} // namespace db::detail

namespace db {

// ---- write sources ----------------------------------------------------------------------

template <typename Row>
RowSource<Row>::RowSource(const Row &row) : WriteSource(TableTraits<Row>::def), m_row(row)
{
    using Traits = TableTraits<Row>;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        if (!detail::isNullField(row.*std::get<I>(Traits::rowMembers)))
            m_present |= quint64(1) << I;
    });
}

template <typename Row>
void RowSource<Row>::bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const
{
    using Traits = TableTraits<Row>;
    const quint64 toBind = columns & m_present;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        if (toBind & (quint64(1) << I))
            sql::bindValue(stmt, detail::paramIndex(columns, I, firstParam), m_row.*std::get<I>(Traits::rowMembers));
    });
}

template <typename Row>
QString RowSource<Row>::textForm() const
{
    return detail::rowToString(m_row);
}

namespace detail {
template <typename T>
void bindAsRawValue(sqlite3_stmt *stmt, int param, const T &value)
{
    if constexpr (std::is_same_v<T, QString>)
        sql::bindOwnedText(stmt, param, value);
    else if constexpr (std::is_same_v<T, std::optional<QString>>)
        value ? sql::bindOwnedText(stmt, param, *value) : sql::bindNull(stmt, param);
    else
        sql::bindValue(stmt, param, value);
}
} // namespace detail

template <typename Row>
RowColumnsSource<Row>::RowColumnsSource(const Row &row, quint64 columns) : WriteSource(TableTraits<Row>::def), m_row(row)
{
    using Traits = TableTraits<Row>;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        constexpr quint64 bit = quint64(1) << I;
        if (!(columns & bit))
            return;
        m_present |= bit;
        if (detail::isNullField(row.*std::get<I>(Traits::rowMembers)))
            m_null |= bit;
    });
}

template <typename Row>
void RowColumnsSource<Row>::bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const
{
    using Traits = TableTraits<Row>;
    const quint64 toBind = columns & m_present;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        if (toBind & (quint64(1) << I))
            detail::bindAsRawValue(stmt, detail::paramIndex(columns, I, firstParam), m_row.*std::get<I>(Traits::rowMembers));
    });
}

template <typename Row>
QString RowColumnsSource<Row>::textForm() const
{
    return detail::rowToString(m_row);
}

template <typename Row>
CompanionSource<Row>::CompanionSource(const Companion &companion)
    : WriteSource(TableTraits<Row>::def), m_companion(companion)
{
    using Traits = TableTraits<Row>;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        const auto &wrapper = companion.*std::get<I>(Traits::companionMembers);
        if (wrapper.isPresent()) {
            m_present |= quint64(1) << I;
            if (detail::isNullField(wrapper.value()))
                m_null |= quint64(1) << I;
        }
    });
    if (companion.rowid.isPresent())
        m_rowid = companion.rowid.value();
}

template <typename Row>
void CompanionSource<Row>::bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const
{
    using Traits = TableTraits<Row>;
    const quint64 toBind = columns & m_present;
    detail::staticFor<Traits::columnCount>([&](auto I) {
        if (toBind & (quint64(1) << I))
            sql::bindValue(stmt, detail::paramIndex(columns, I, firstParam),
                           (m_companion.*std::get<I>(Traits::companionMembers)).value());
    });
}

template <typename Row>
QString CompanionSource<Row>::textForm() const
{
    return detail::companionToString<Row>(m_companion);
}

// ---- reading ----------------------------------------------------------------------------

template <typename Row>
Row Table<Row>::readStatement(sqlite3_stmt *stmt, int firstColumn, sql::TextPool *texts) const
{
    Row row;
    int current = 0;
    try {
        detail::staticFor<Traits::columnCount>([&](auto I) {
            current = I;
            auto &field = row.*std::get<I>(Traits::rowMembers);
            using F = std::decay_t<decltype(field)>;
            const sql::Cell cell = sql::cellOf(stmt, firstColumn + static_cast<int>(I));
            if constexpr (std::is_same_v<F, QString> || std::is_same_v<F, std::optional<QString>>) {
                if (texts) {
                    sql::decode(cell, field, *texts, static_cast<int>(I));
                    return;
                }
            }
            sql::decode(cell, field);
        });
    } catch (const sql::ReadError &e) {
        const int pk = Traits::def.primaryKeyColumn;
        detail::throwReadError(Traits::def, current, sql::textOf(sql::cellOf(stmt, firstColumn + pk)), e.reason);
    }
    return row;
}

template <typename Row>
Row Table<Row>::readBack(Row row) const
{
    auto stored = [](const DateTime &v) {
        sql::Cell cell;
        cell.type = SQLITE_INTEGER;
        cell.i = v.storedSeconds();
        return sql::dateTimeOf(cell);
    };
    detail::staticFor<Traits::columnCount>([&](auto I) {
        auto &field = row.*std::get<I>(Traits::rowMembers);
        using F = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<F, DateTime>)
            field = stored(field);
        else if constexpr (std::is_same_v<F, std::optional<DateTime>>) {
            if (field)
                field = stored(*field);
        }
    });
    return row;
}

template <typename Row>
Row Table<Row>::readRow(const QVariantMap &data, const QString &tablePrefix) const
{
    Row row;
    int current = 0;
    const QString prefix = tablePrefix.isEmpty() ? QString() : tablePrefix + QLatin1Char('.');
    auto label = [&](int column) { return prefix + QLatin1StringView(Traits::columns[column].sqlName); };
    try {
        detail::staticFor<Traits::columnCount>([&](auto I) {
            current = I;
            QByteArray storage;
            sql::decode(sql::cellOf(data.value(label(I)), storage), row.*std::get<I>(Traits::rowMembers));
        });
    } catch (const sql::ReadError &e) {
        detail::throwReadError(Traits::def, current, data.value(label(Traits::def.primaryKeyColumn)).toString(), e.reason);
    }
    return row;
}

} // namespace db
