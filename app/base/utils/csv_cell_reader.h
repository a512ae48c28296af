#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The cell lookup of a register's CSV, prepared once per file: a column's cell under its exact
// name (a repeated header takes the later column), else the first non-blank cell of a column
// whose normalised name matches; values trimmed, blank counts as absent. A value longer than
// its column holds throws CsvFormatException, which refuses the row. With `unguard` a cell
// loses the apostrophe that the export's formula guard put in front of it.
class CsvCellReader {
public:
    explicit CsvCellReader(const QStringList &headers, bool unguard = false);

    // The row read next; it must outlive the reads.
    void setRow(const QStringList *cells) { m_cells = cells; }

    std::optional<QString> get(const QString &column, const QStringList &aliases = {}) const;
    QString text(const QString &column) const { return get(column).value_or(QString()); }

private:
    std::optional<QString> cell(int j) const;
    std::optional<QString> one(const QString &column) const;

    bool m_unguard;
    QStringList m_headers;
    QHash<QString, int> m_last;
    QHash<QString, QList<int>> m_normalized;
    mutable QHash<QString, QList<int>> m_lookups;
    const QStringList *m_cells = nullptr;
};
