/*
 * Guards text cells for export with a leading apostrophe and removes it again on import.
 * needsGuard() holds the one rule: sanitizeText() applies it, and unsanitizeText() undoes a guard
 * by checking that sanitizing again would give the same text. A change to the rule therefore
 * changes both directions together.
 */
#include "base/utils/csv_sanitizer.h"

namespace {
bool isFormulaLead(QChar c)
{
    return c == QLatin1Char('=') || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('@')
        || c == QLatin1Char('\t') || c == QLatin1Char('\r');
}

// Decided by the stored type, not the look of the value: the number -5 passes unchanged, while the
// text "-5" gets an apostrophe.
bool keepsType(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Bool:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return true;
    default:
        return false;
    }
}
} // namespace

QVariant CsvSanitizer::sanitize(const QVariant &value)
{
    // Comes before the type check, so a variant with a kept type but no value also becomes an
    // empty text.
    if (!value.isValid() || value.isNull())
        return QString();
    if (keepsType(value))
        return value;
    return sanitizeText(value.toString());
}

namespace {
bool needsGuard(QStringView text)
{
    if (text.isEmpty())
        return false;
    if (isFormulaLead(text.front()))
        return true;
    // A text that already looks guarded gets one more apostrophe, which the import takes off:
    // else the import would take off the office's own.
    if (text.front() == QLatin1Char('\''))
        return needsGuard(text.mid(1));
    for (const QChar c : text) {
        // Tested before isSpace(), because tab and CR are white space too and would otherwise be
        // passed over. The first other character ends the search, so "a=1" needs no guard.
        if (isFormulaLead(c))
            return true;
        if (!c.isSpace())
            break;
    }
    return false;
}
} // namespace

QString CsvSanitizer::sanitizeText(const QString &text)
{
    return needsGuard(text) ? QLatin1Char('\'') + text : text;
}

QString CsvSanitizer::unsanitizeText(const QString &text)
{
    if (text.size() < 2 || text.front() != QLatin1Char('\''))
        return text;
    const QString rest = text.mid(1);
    // "'=1" leaves "=1", which would be guarded back to the same text, so the apostrophe goes.
    // "'tis" leaves "tis", which needs no guard, so its apostrophe is the text's own and stays.
    return sanitizeText(rest) == text ? rest : text;
}

QList<QVariantList> CsvSanitizer::sanitizeRows(const QList<QVariantList> &rows)
{
    QList<QVariantList> out;
    out.reserve(rows.size());
    for (qsizetype r = 0; r < rows.size(); ++r) {
        // Row 0 is taken to be the header, so a list without one would have its first data row
        // left unguarded.
        if (r == 0) {
            out << rows.first();
            continue;
        }
        QVariantList row;
        row.reserve(rows.at(r).size());
        for (const QVariant &cell : rows.at(r))
            row << sanitize(cell);
        out << row;
    }
    return out;
}
