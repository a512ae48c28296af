/*
 * Builds report lines separated by ";". line does not quote or escape, so free text must pass
 * through cell first.
 */
#include "base/utils/report_csv.h"

#include "base/utils/csv_sanitizer.h"

namespace report_csv {

QString cell(const QString &text)
{
    QString t = text;
    t.replace(QLatin1Char(';'), QLatin1Char(','));
    // The pair goes first, so that it leaves one space, not two.
    t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    t.replace(QLatin1Char('\n'), QLatin1Char(' '));
    t.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return CsvSanitizer::sanitizeText(t);
}

QString line(const QStringList &fields) { return fields.join(QLatin1Char(';')) + QLatin1Char('\n'); }

} // namespace report_csv
