#pragma once

// The floor of a register's CSV export: the same file made by hand, straight into one text.
// Each cell as the act holds it (dates in ISO form from the stored instant, with no local
// QDateTime made), past the formula guard and quoted only where it needs it; no table of every
// row held beside the text and no list of cells made per row.

#include "base/utils/csv_sanitizer.h"
#include "data/local/date_time.h"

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

} // namespace bench
