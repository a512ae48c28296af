#pragma once

// The floor of a register's CSV export: the same file made by hand, straight into one text.
// Each cell as the act holds it (dates in ISO form from the stored instant, with no local
// QDateTime made), past the formula guard and quoted only where it needs it; no table of every
// row held beside the text and no list of cells made per row.

#include "base/utils/csv_codec.h"
#include "base/utils/csv_sanitizer.h"
#include "data/local/date_time.h"

#include <QList>
#include <QString>

#include <optional>
#include <QStringList>

namespace bench {

class HandCsv {
public:
    explicit HandCsv(const QStringList &header) : m_text(header.join(QLatin1Char(','))) {}

    HandCsv &row()
    {
        m_text += QStringLiteral("\r\n");
        m_first = true;
        return *this;
    }

    HandCsv &cell(const QString &value)
    {
        if (!m_first)
            m_text += QLatin1Char(',');
        m_first = false;
        const QString guarded = CsvSanitizer::sanitizeText(value);
        bool plain = true;
        for (const QChar c : guarded)
            if (c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
                plain = false;
        if (plain) {
            m_text += guarded;
            return *this;
        }
        m_text += QLatin1Char('"');
        for (const QChar c : guarded) {
            if (c == QLatin1Char('"'))
                m_text += QLatin1Char('"');
            m_text += c;
        }
        m_text += QLatin1Char('"');
        return *this;
    }

    HandCsv &cell(const std::optional<QString> &value) { return cell(value ? *value : QString()); }
    // A stored instant in ISO form; none is an empty cell.
    HandCsv &cell(const db::DateTime &value) { return cell(value.toIso8601()); }
    HandCsv &cell(const std::optional<db::DateTime> &value) { return cell(value ? value->toIso8601() : QString()); }

    QString take() { return std::move(m_text); }

private:
    QString m_text;
    bool m_first = true;
};

// The floor of a register's CSV parse reads one row of the file its export wrote through this:
// each cell taken by its column's place, trimmed and freed of the export's formula guard, an
// empty cell as none, dates read from their ISO form straight into the stored instant (no local
// QDateTime made). Finding the columns by name, their other spellings, the other date forms an
// office's file may have, the warnings and the report are what it leaves out.
class HandRow {
public:
    explicit HandRow(const QStringList &cells) : m_cells(cells) {}

    std::optional<QString> cell(int i) const
    {
        QString v = CsvSanitizer::unsanitizeText(m_cells.at(i)).trimmed();
        return v.isEmpty() ? std::nullopt : std::optional<QString>(std::move(v));
    }
    QString text(int i) const { return cell(i).value_or(QString()); }
    std::optional<db::DateTime> date(int i) const
    {
        return db::DateTime::parseIso8601(QStringView(m_cells.at(i)).trimmed());
    }
    bool flag(int i) const { return m_cells.at(i).trimmed() == QLatin1String("1"); }

private:
    const QStringList &m_cells;
};

// Every act of the file, each made by act(row, now) from its cells.
template <typename Entry, typename Act>
QList<Entry> actsByHand(const QString &text, const db::DateTime &now, Act act)
{
    const QList<QStringList> rows = CsvCodec::parse(text, QLatin1Char(','));
    QList<Entry> out;
    out.reserve(rows.size() - 1);
    for (qsizetype r = 1; r < rows.size(); ++r)
        out.append(act(HandRow(rows.at(r)), now));
    return out;
}

// Whether the floor made the acts the register made; the time of the import each act is stamped
// with is the program's own, given to the floor as its "now".
template <typename Entry, typename ByHand>
bool sameActs(QList<Entry> program, ByHand byHand)
{
    const db::DateTime now = program.value(0).createdAt;
    for (Entry &e : program)
        e.createdAt = e.updatedAt = now;
    return byHand(now) == program;
}

} // namespace bench
