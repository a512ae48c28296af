/*
 * Finds cells of the current row by column name. The constructor indexes the headers once;
 * afterwards setRow switches rows while the indexes and the lookup cache stay valid. Until a row
 * is set, each lookup comes back empty.
 */
#include "base/utils/csv_cell_reader.h"

#include "base/utils/csv_dynamic_mapper.h"
#include "base/utils/csv_sanitizer.h"
#include "base/utils/csv_codec.h"
#include "base/utils/field_limits.h"

#include <QSet>

CsvCellReader::CsvCellReader(const QStringList &headers, bool unguard) : m_unguard(unguard), m_headers(headers)
{
    for (qsizetype j = 0; j < headers.size(); ++j)
        m_last.insert(headers.at(j), int(j));
    // Each distinct header adds one index, that of its last column: "Nr", "Data", "Nr" gives
    // column 2 for "Nr", not 2 twice.
    QSet<QString> seen;
    for (const QString &h : headers) {
        if (seen.contains(h))
            continue;
        seen.insert(h);
        m_normalized[CsvDynamicMapper::normalize(h)].append(m_last.value(h));
    }
}

std::optional<QString> CsvCellReader::get(const QString &column, const QStringList &aliases) const
{
    if (auto v = one(column))
        return v;
    for (const QString &alias : aliases)
        if (auto v = one(alias))
            return v;
    return std::nullopt;
}

std::optional<QString> CsvCellReader::cell(int j) const
{
    if (!m_cells || j < 0 || j >= m_cells->size())
        return std::nullopt;
    const QString &raw = m_cells->at(j);
    const QString v = (m_unguard ? CsvSanitizer::unsanitizeText(raw) : raw).trimmed();
    if (v.isEmpty())
        return std::nullopt;
    // Measured after the guard's apostrophe and the outer blanks are gone, so neither counts
    // towards the limit.
    if (auto tooLong = field_limits::cellTooLong(m_headers.value(j), v))
        throw CsvFormatException(*tooLong);
    return v;
}

std::optional<QString> CsvCellReader::one(const QString &column) const
{
    if (auto v = cell(m_last.value(column, -1)))
        return v;
    // Reached also when the exact column exists but is blank. The cache spares normalising the
    // same name for each row, and it remembers names that match nothing as empty lists.
    auto found = m_lookups.constFind(column);
    if (found == m_lookups.cend())
        found = m_lookups.insert(column, m_normalized.value(CsvDynamicMapper::normalize(column)));
    for (int j : *found)
        if (auto v = cell(j))
            return v;
    return std::nullopt;
}
