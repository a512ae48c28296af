/*
 * Builds the SQL text of the table declarations: each column yields its own definition, and the
 * table joins these with its primary key into one CREATE TABLE statement. Identifiers pass through
 * one quoting function, while default and REFERENCES texts go in exactly as declared.
 */
#include "data/local/column.h"

namespace db {

QString quoteIdentifier(const QString &name)
{
    QString out;
    out.reserve(name.size() + 2);
    out += QLatin1Char('"');
    for (QChar c : name) {
        // A quote inside the name is doubled, as SQL asks: a"b becomes "a""b".
        if (c == QLatin1Char('"'))
            out += QLatin1Char('"');
        out += c;
    }
    out += QLatin1Char('"');
    return out;
}

QString ColumnDef::sqlType() const
{
    switch (type) {
    case ValueType::Text: return QStringLiteral("TEXT");
    case ValueType::Real: return QStringLiteral("REAL");
    case ValueType::Integer:
    case ValueType::Boolean:
    case ValueType::DateTime: return QStringLiteral("INTEGER");
    }
    return {};
}

QString ColumnDef::constraintText() const
{
    if (type == ValueType::Boolean)
        return QStringLiteral("CHECK (%1 IN (0, 1))").arg(quoteIdentifier(QString::fromLatin1(sqlName)));
    if (references)
        return QString::fromLatin1(references);
    return {};
}

// Client defaults leave no trace here, since the program supplies them at insert. A nullable Real
// column x with the constant 0 gives "x" REAL NULL DEFAULT 0.
QString ColumnDef::definition() const
{
    QString out = quoteIdentifier(QString::fromLatin1(sqlName)) + QLatin1Char(' ') + sqlType();
    out += nullable ? QStringLiteral(" NULL") : QStringLiteral(" NOT NULL");
    if (defaultValue.kind == DefaultKind::Constant)
        out += QStringLiteral(" DEFAULT ") + QString::fromUtf8(defaultValue.sql);
    else if (defaultValue.kind == DefaultKind::Expression)
        out += QStringLiteral(" DEFAULT (") + QString::fromUtf8(defaultValue.sql) + QLatin1Char(')');
    const QString constraint = constraintText();
    if (!constraint.isEmpty())
        out += QLatin1Char(' ') + constraint;
    return out;
}

// Walks the columns in declared order and compares case-sensitively; -1 means no match.
int TableDef::columnIndexBySqlName(QStringView name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (name == QLatin1StringView(columns[i].sqlName))
            return i;
    return -1;
}

int TableDef::columnIndexByFieldName(QStringView name) const
{
    for (int i = 0; i < columnCount(); ++i)
        if (name == QLatin1StringView(columns[i].fieldName))
            return i;
    return -1;
}

QString TableDef::createTableSql() const
{
    QStringList defs;
    defs.reserve(columnCount());
    for (const auto &c : columns)
        defs << c.definition();
    // All three texts go in through one arg() call, so a "%1" inside a definition is not taken for
    // a place marker.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (%2, PRIMARY KEY (%3));")
        .arg(quoteIdentifier(QString::fromLatin1(sqlName)), defs.join(QStringLiteral(", ")),
             quoteIdentifier(QString::fromLatin1(columns[primaryKeyColumn].sqlName)));
}

QString Column::escapedName() const { return quoteIdentifier(QString::fromLatin1(m_def->sqlName)); }

QString Column::qualifiedName() const { return quoteIdentifier(m_qualifier) + QLatin1Char('.') + escapedName(); }

} // namespace db
