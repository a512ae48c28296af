#pragma once

#include "data/local/converters.h"
#include "data/local/date_time.h"

#include <QList>
#include <QString>

#include <optional>
#include <span>
#include <type_traits>

namespace db {

// The five value types of a column and their storage (TEXT, INTEGER, REAL; booleans as 1/0,
// date-times as whole seconds since the epoch).
enum class ValueType : quint8 { Text, Integer, Real, Boolean, DateTime };

// A column that holds a structured value stored as text.
enum class ConverterKind : quint8 { None, ModulesEnabled, DateTimeList };

enum class DefaultKind : quint8 {
    None,
    Constant,   // SQL literal in the DEFAULT clause
    Expression, // SQL expression in the DEFAULT clause, written in parentheses
    ClientUuid, // a new version-4 UUID made by the program at insert
    ClientNow,  // the current time in UTC made by the program at insert
};

struct ColumnDefault {
    DefaultKind kind = DefaultKind::None;
    const char *sql = nullptr;
};

constexpr ColumnDefault constant(const char *sqlLiteral) { return {DefaultKind::Constant, sqlLiteral}; }
constexpr ColumnDefault expression(const char *sql) { return {DefaultKind::Expression, sql}; }
inline constexpr ColumnDefault noDefault{};
inline constexpr ColumnDefault clientUuid{DefaultKind::ClientUuid, nullptr};
inline constexpr ColumnDefault clientNow{DefaultKind::ClientNow, nullptr};

inline constexpr bool NotNull = false;
inline constexpr bool Nullable = true;

// Column kinds of the table declarations: the C++ type of a field and how it is stored.
namespace kind {
template <typename T, ValueType V, ConverterKind C = ConverterKind::None, bool Secret = false>
struct Of {
    using type = T;
    static constexpr ValueType valueType = V;
    static constexpr ConverterKind converter = C;
    static constexpr bool secret = Secret;
};
struct Text : Of<QString, ValueType::Text> {};
// Text that never leaves the database through a row's JSON or text form.
struct SecretText : Of<QString, ValueType::Text, ConverterKind::None, true> {};
struct Integer : Of<qint64, ValueType::Integer> {};
struct Real : Of<double, ValueType::Real> {};
struct Boolean : Of<bool, ValueType::Boolean> {};
struct DateTime : Of<::db::DateTime, ValueType::DateTime> {};
struct ModulesMap : Of<ModulesEnabledMap, ValueType::Text, ConverterKind::ModulesEnabled> {};
struct DateTimeList : Of<QList<::db::DateTime>, ValueType::Text, ConverterKind::DateTimeList> {};
} // namespace kind

template <typename K, bool IsNullable>
using FieldType = std::conditional_t<IsNullable, std::optional<typename K::type>, typename K::type>;

// One column of a table declaration.
struct ColumnDef {
    const char *sqlName;
    const char *fieldName;
    ValueType type;
    ConverterKind converter;
    bool nullable;
    ColumnDefault defaultValue;
    const char *references; // "REFERENCES parishes (id)" or nullptr
    bool secret;

    constexpr bool hasDatabaseDefault() const
    {
        return defaultValue.kind == DefaultKind::Constant || defaultValue.kind == DefaultKind::Expression;
    }
    constexpr bool hasClientDefault() const
    {
        return defaultValue.kind == DefaultKind::ClientUuid || defaultValue.kind == DefaultKind::ClientNow;
    }
    // Not null and no default of either kind.
    constexpr bool requiredOnInsert() const { return !nullable && defaultValue.kind == DefaultKind::None; }

    QString sqlType() const;
    // CHECK of a boolean column, or the REFERENCES text; empty when there is none.
    QString constraintText() const;
    // "name" TYPE [NOT] NULL [DEFAULT x] [constraint]
    QString definition() const;
};

template <typename K, bool IsNullable>
constexpr ColumnDef makeColumn(const char *field, const char *sql, ColumnDefault d, const char *references)
{
    return ColumnDef{sql, field, K::valueType, K::converter, IsNullable, d, references, K::secret};
}

// One table declaration: name, class names, columns in declared order and derived masks.
struct TableDef {
    const char *sqlName;
    const char *rowClass;
    const char *companionClass; // nullptr for tables without a companion
    std::span<const ColumnDef> columns;
    int primaryKeyColumn;
    quint64 notNullMask = 0;
    quint64 requiredMask = 0;
    quint64 clientDefaultMask = 0;
    quint64 databaseDefaultMask = 0;
    quint64 converterMask = 0;

    int columnCount() const { return static_cast<int>(columns.size()); }
    int columnIndexBySqlName(QStringView name) const;
    int columnIndexByFieldName(QStringView name) const;
    // CREATE TABLE IF NOT EXISTS "t" (defs, PRIMARY KEY ("id"));
    QString createTableSql() const;
};

constexpr TableDef makeTableDef(const char *sqlName, const char *rowClass, const char *companionClass,
                                std::span<const ColumnDef> columns, int primaryKeyColumn)
{
    TableDef t{sqlName, rowClass, companionClass, columns, primaryKeyColumn};
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const quint64 bit = quint64(1) << i;
        const ColumnDef &c = columns[i];
        if (!c.nullable)
            t.notNullMask |= bit;
        if (c.requiredOnInsert())
            t.requiredMask |= bit;
        if (c.hasClientDefault())
            t.clientDefaultMask |= bit;
        if (c.hasDatabaseDefault())
            t.databaseDefaultMask |= bit;
        if (c.converter != ConverterKind::None)
            t.converterMask |= bit;
    }
    return t;
}

// A column of one table object: the declaration plus the table's alias as qualifier.
class Column {
public:
    Column(const ColumnDef *def, QString qualifier) : m_def(def), m_qualifier(std::move(qualifier)) {}

    const ColumnDef &def() const { return *m_def; }
    QString sqlName() const { return QString::fromLatin1(m_def->sqlName); }
    QString fieldName() const { return QString::fromLatin1(m_def->fieldName); }
    // The table object's query name ("excluded" for the upsert alias).
    const QString &qualifier() const { return m_qualifier; }
    // "\"baptism_number\""
    QString escapedName() const;
    // "\"excluded\".\"baptism_number\""
    QString qualifiedName() const;
    ValueType type() const { return m_def->type; }
    bool isNullable() const { return m_def->nullable; }
    bool isRequiredOnInsert() const { return m_def->requiredOnInsert(); }
    QString definition() const { return m_def->definition(); }

private:
    const ColumnDef *m_def;
    QString m_qualifier;
};

QString quoteIdentifier(const QString &name);

} // namespace db
