#pragma once

#include "data/local/column.h"
#include "data/local/column_values.h"
#include "data/local/database_errors.h"
#include "data/local/ordered_json.h"
#include "data/local/value.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <array>
#include <bit>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

struct sqlite3_stmt;

namespace db {
namespace sql {
class TextPool;
}

class AppDatabase;

// Per row class: the declaration of its table (columns, member pointers, companion type).
// Each table declaration provides one (see table_macros.h).
template <typename Row>
struct TableTraits;

// Type-erased values of one write (a row object, a companion or a raw column map) for one
// table: which columns are present, which are a present NULL, and how to bind them.
class WriteSource {
public:
    explicit WriteSource(const TableDef &table) : m_table(&table) {}
    virtual ~WriteSource() = default;
    WriteSource(const WriteSource &) = delete;
    WriteSource &operator=(const WriteSource &) = delete;

    const TableDef &table() const { return *m_table; }
    quint64 presentMask() const { return m_present; }
    quint64 nullMask() const { return m_null; }
    const std::optional<qint64> &rowid() const { return m_rowid; }

    // Binds every present column of `columns`; parameters follow the columns of `columns` in
    // column order, the first one numbered `firstParam`.
    virtual void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const = 0;
    // The instance's text form, for the invalid-data error.
    virtual QString textForm() const = 0;

    // The check of a write: a present NULL in a not-null column, and (when inserting) a
    // required column that is absent; converted columns are not checked, except that a raw
    // stored text that the converter cannot read is refused.
    VerificationResult verify(bool isInserting) const;
    void verifyOrThrow(bool isInserting) const;

protected:
    virtual std::optional<QString> converterFailure(int) const { return std::nullopt; }
    // Whether converterFailure() may report anything (raw stored texts only).
    virtual bool hasConverterChecks() const;

    const TableDef *m_table;
    quint64 m_present = 0;
    quint64 m_null = 0;
    std::optional<qint64> m_rowid;
};

// A map of SQL column name to raw SQL value, as the pull and the restore write it. Names that
// are not columns of the table are ignored; "rowid" addresses the row number.
class RawValuesSource final : public WriteSource {
public:
    RawValuesSource(const TableDef &table, const QVariantMap &values);
    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override;
    QString textForm() const override;

protected:
    std::optional<QString> converterFailure(int column) const override;
    bool hasConverterChecks() const override;

private:
    const QVariantMap &m_values;
    QList<QVariantMap::const_iterator> m_found;
};

template <typename Row>
class RowSource final : public WriteSource {
public:
    explicit RowSource(const Row &row);
    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override;
    QString textForm() const override;

private:
    const Row &m_row;
};

// The columns of `columns` from a row, a NULL for each empty value (so an upsert also clears
// what was set there): the columns and values a raw column map of the row would write, texts
// bound as UTF-8 as that map binds them, without building the map.
template <typename Row>
class RowColumnsSource final : public WriteSource {
public:
    RowColumnsSource(const Row &row, quint64 columns);
    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override;
    QString textForm() const override;

private:
    const Row &m_row;
};

template <typename Row>
class CompanionSource final : public WriteSource {
public:
    using Companion = typename TableTraits<Row>::CompanionType;
    explicit CompanionSource(const Companion &companion);
    void bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const override;
    QString textForm() const override;

private:
    const Companion &m_companion;
};

// A table object: the declaration bound to a database, optionally under an alias ("excluded"
// for the proposed row of an upsert). Generic code works on this part.
class TableInfo {
public:
    TableInfo(const TableDef &def, const AppDatabase *database, const QString &alias);

    const TableDef &def() const { return *m_def; }
    const AppDatabase *database() const { return m_database; }

    QString tableName() const { return QString::fromLatin1(m_def->sqlName); }
    QString actualTableName() const { return tableName(); }
    // The alias when there is one, else the table name.
    QString queryName() const { return m_alias.isEmpty() ? tableName() : m_alias; }
    QString aliasedName() const { return queryName(); }

    const QList<Column> &columnList() const { return m_columns; }
    const QList<Column> &columns() const { return m_columns; }
    const Column &column(int index) const { return m_columns[index]; }
    const Column *columnByFieldName(QStringView field) const;
    const Column *columnBySqlName(QStringView sqlName) const;
    QList<const Column *> primaryKey() const { return {&m_columns[m_def->primaryKeyColumn]}; }

    VerificationResult verifyRow(const QVariantMap &values, bool isInserting = false) const;
    VerificationResult validateIntegrity(const QVariantMap &values, bool isInserting = false) const
    {
        return verifyRow(values, isInserting);
    }

    QString createTableSql() const { return m_def->createTableSql(); }

private:
    const TableDef *m_def;
    const AppDatabase *m_database;
    QString m_alias;
    QList<Column> m_columns;
};

template <typename Row>
class Table : public TableInfo {
public:
    using Traits = TableTraits<Row>;
    using RowType = Row;
    using Companion = typename Traits::CompanionType;

    Table(const AppDatabase *database, const QString &alias) : TableInfo(Traits::def, database, alias) {}

    using TableInfo::validateIntegrity;
    using TableInfo::verifyRow;
    VerificationResult verifyRow(const Row &row, bool isInserting = false) const
    {
        return RowSource<Row>(row).verify(isInserting);
    }
    template <typename C>
        requires std::is_same_v<C, Companion>
    VerificationResult verifyRow(const C &companion, bool isInserting = false) const
    {
        return CompanionSource<Row>(companion).verify(isInserting);
    }
    template <typename V>
    VerificationResult validateIntegrity(const V &instance, bool isInserting = false) const
    {
        return verifyRow(instance, isInserting);
    }

    // A row object from one result row keyed by column label: the SQL name, or
    // "<prefix>.<sql name>" with a prefix. Throws RowReadException.
    Row readRow(const QVariantMap &data, const QString &tablePrefix = {}) const;
    Row map(const QVariantMap &data, const QString &tablePrefix = {}) const { return readRow(data, tablePrefix); }
    // A row object from the current row of a statement whose result columns are this table's
    // columns in declared order, starting at `firstColumn`. With `texts`, the rows of one read
    // share the texts they repeat.
    Row readStatement(sqlite3_stmt *stmt, int firstColumn = 0, sql::TextPool *texts = nullptr) const;
    // A row as reading it back after writing it gives it: date-times in whole seconds, in the
    // form a stored number is read in; the other values as they were bound.
    Row readBack(Row row) const;
};

namespace detail {

template <std::size_t N, typename F>
constexpr void staticFor(F &&f)
{
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        (f(std::integral_constant<std::size_t, I>{}), ...);
    }(std::make_index_sequence<N>{});
}

template <typename Traits>
constexpr auto requiredColumnIndices()
{
    constexpr int count = std::popcount(Traits::def.requiredMask);
    std::array<int, count> out{};
    int k = 0;
    for (int i = 0; i < Traits::columnCount; ++i)
        if ((Traits::def.requiredMask >> i) & 1)
            out[k++] = i;
    return out;
}

// The `.insert` constructor: the required columns as plain values, in column order.
template <typename Row, typename... A>
typename TableTraits<Row>::CompanionType makeInsertCompanion(A &&...args)
{
    using Traits = TableTraits<Row>;
    constexpr auto required = requiredColumnIndices<Traits>();
    static_assert(sizeof...(A) == required.size(), "insert takes exactly the required columns, in column order");
    typename Traits::CompanionType companion;
    auto values = std::forward_as_tuple(std::forward<A>(args)...);
    [&]<std::size_t... I>(std::index_sequence<I...>) {
        ((companion.*std::get<required[I]>(Traits::companionMembers) = std::get<I>(std::move(values))), ...);
    }(std::index_sequence_for<A...>{});
    return companion;
}

} // namespace detail

} // namespace db
