/*
 * Checks and binds the values of a write, and supplies the runtime side of table objects. A
 * WriteSource describes its values with bit masks in which bit i stands for column i of the
 * declaration; verify() compares them with the masks of the table. RawValuesSource fills its masks
 * from a column map in the constructor, and its binding, checking and text form all rely on them
 * afterwards. TableInfo keeps its Column objects in the same order, so an index found in the
 * declaration also addresses them.
 */
#include "data/local/table.h"

#include "data/local/sql_values.h"
#include "data/local/table_impl.h"

namespace db {

// Collects the failures of all columns instead of stopping at the first. In an update an absent
// column is fine, as it simply stays unchanged; in an insert it is reported if it is required.
VerificationResult WriteSource::verify(bool isInserting) const
{
    VerificationResult result;
    const TableDef &t = *m_table;
    for (int i = 0; i < t.columnCount(); ++i) {
        // The constant is widened before the shift, so columns beyond the 32nd work too; a mask
        // has room for 64.
        const quint64 bit = quint64(1) << i;
        const char *field = t.columns[i].fieldName;
        if (t.converterMask & bit) {
            if (m_present & bit)
                if (auto failure = converterFailure(i))
                    result.add(QString::fromLatin1(field), *failure);
            continue;
        }
        if (m_present & bit) {
            if ((m_null & bit) && (t.notNullMask & bit))
                result.add(QString::fromLatin1(field), VerificationResult::notNullableReason);
        } else if (isInserting && (t.requiredMask & bit)) {
            result.add(QString::fromLatin1(field), VerificationResult::requiredReason);
        }
    }
    return result;
}

void WriteSource::verifyOrThrow(bool isInserting) const
{
    // Fast path: nothing missing and no NULL where none is allowed.
    const TableDef &t = *m_table;
    // The masks answer for all columns at once. With required columns 1 and 2 (0b0110) and only
    // column 1 present (0b0010), 0b0100 remains and the insert goes to the full check. `converted`
    // is no failure yet: it only says that there are stored texts which have to be parsed.
    const bool missing = isInserting && (t.requiredMask & ~m_present & ~t.converterMask);
    const bool nulls = (m_null & t.notNullMask & ~t.converterMask) != 0;
    const bool converted = (t.converterMask & m_present & ~m_null) != 0 && hasConverterChecks();
    if (!missing && !nulls && !converted)
        return;
    // The slow path finds the exact columns and reasons. It may still find nothing wrong, in which
    // case the write goes on.
    VerificationResult result = verify(isInserting);
    if (!result.isValid())
        throw InvalidDataException(textForm(), std::move(result));
}

// ---- raw values -------------------------------------------------------------------------

RawValuesSource::RawValuesSource(const TableDef &table, const QVariantMap &values)
    : WriteSource(table), m_values(values)
{
    // m_found keeps iterators into the caller's map, with the end iterator marking an absent
    // column. The map is referenced, not copied, so it must outlive this object and must not
    // change meanwhile.
    m_found.resize(table.columnCount(), values.constEnd());
    for (int i = 0; i < table.columnCount(); ++i) {
        auto it = values.constFind(QLatin1StringView(table.columns[i].sqlName));
        if (it == values.constEnd())
            continue;
        m_found[i] = it;
        m_present |= quint64(1) << i;
        // A key with an empty value counts as a present NULL, which is different from a missing
        // key: the first writes NULL, the second leaves the column out.
        if (!it->isValid() || it->isNull())
            m_null |= quint64(1) << i;
    }
    auto rowid = values.constFind(QStringLiteral("rowid"));
    if (rowid != values.constEnd() && rowid->isValid() && !rowid->isNull())
        m_rowid = rowid->toLongLong();
}

void RawValuesSource::bind(sqlite3_stmt *stmt, quint64 columns, int firstParam) const
{
    // Parameter numbers are counted over `columns`, not over the columns that are present. With
    // columns 0, 2 and 5 and firstParam 1, column 5 is parameter 3 even if column 2 is absent;
    // parameter 2 is then not bound here.
    const quint64 toBind = columns & m_present;
    for (int i = 0; i < m_table->columnCount(); ++i)
        if (toBind & (quint64(1) << i))
            sql::bindVariant(stmt, detail::paramIndex(columns, i, firstParam), m_found[i].value());
}

// Lists the present columns in declared order. The value of a secret column is replaced by a mask,
// so that it does not end up in an error message; a NULL is shown even there.
QString RawValuesSource::textForm() const
{
    QStringList parts;
    for (int i = 0; i < m_table->columnCount(); ++i) {
        if (!(m_present & (quint64(1) << i)))
            continue;
        const ColumnDef &c = m_table->columns[i];
        const QVariant &v = m_found[i].value();
        QString text = (m_null & (quint64(1) << i)) ? QStringLiteral("null")
                       : c.secret                   ? detail::secretMask
                                                    : v.toString();
        parts << QString::fromLatin1(c.sqlName) + QStringLiteral(": ") + text;
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// With this answer verifyOrThrow() does not run the full check merely because a converted column
// has a value.
bool WriteSource::hasConverterChecks() const { return false; }

bool RawValuesSource::hasConverterChecks() const { return true; }

// Only valid for a present column, as verify() ensures: for an absent one m_found holds the end
// iterator, which must not be dereferenced. The text is parsed just to see whether it can be read,
// and the result is dropped.
std::optional<QString> RawValuesSource::converterFailure(int column) const
{
    if (m_null & (quint64(1) << column))
        return std::nullopt;
    const QString text = m_found[column].value().toString();
    std::optional<QString> error;
    switch (m_table->columns[column].converter) {
    case ConverterKind::ModulesEnabled:
        if (auto r = ModulesEnabledConverter::fromSql(text); !r)
            error = r.error();
        break;
    case ConverterKind::DateTimeList:
        if (auto r = DateTimeListConverter::fromSql(text); !r)
            error = r.error();
        break;
    case ConverterKind::None: break;
    }
    if (!error)
        return std::nullopt;
    return QStringLiteral("This stored text cannot be read: ") + *error;
}

// ---- table objects ----------------------------------------------------------------------

TableInfo::TableInfo(const TableDef &def, const AppDatabase *database, const QString &alias)
    : m_def(&def), m_database(database), m_alias(alias)
{
    // queryName() already reads m_def and m_alias, both set by the initializer list. Each column
    // gets this qualifier, so the columns of an aliased table refer to the alias.
    const QString qualifier = queryName();
    m_columns.reserve(def.columnCount());
    for (const auto &c : def.columns)
        m_columns.append(Column(&c, qualifier));
}

// The pointer leads into m_columns and is valid only as long as this table object; an unknown name
// gives nullptr.
const Column *TableInfo::columnByFieldName(QStringView field) const
{
    const int i = m_def->columnIndexByFieldName(field);
    return i < 0 ? nullptr : &m_columns[i];
}

const Column *TableInfo::columnBySqlName(QStringView sqlName) const
{
    const int i = m_def->columnIndexBySqlName(sqlName);
    return i < 0 ? nullptr : &m_columns[i];
}

// Reports the problems to the caller instead of throwing. The temporary source ends with this
// statement, well before `values` does.
VerificationResult TableInfo::verifyRow(const QVariantMap &values, bool isInserting) const
{
    return RawValuesSource(*m_def, values).verify(isInserting);
}

namespace detail {

// Adds the table, key and column to a decoder's bare reason. An empty key is shown as "?".
void throwReadError(const TableDef &table, int column, const QString &key, const QString &reason)
{
    throw RowReadException(QStringLiteral("Nie można odczytać rekordu tabeli \"%1\" (klucz: %2): kolumna \"%3\" – %4")
                               .arg(QString::fromLatin1(table.sqlName), key.isEmpty() ? QStringLiteral("?") : key,
                                    QString::fromLatin1(table.columns[column].sqlName), reason));
}

} // namespace detail

} // namespace db
