/*
 * Checks sign and digits by hand before Qt converts, so only plain decimal digits get through.
 */
#include "base/utils/whole_number.h"

std::optional<qint64> parseWholeNumber(const QString &text)
{
    const QString t = text.trimmed();
    const qsizetype start = (t.startsWith(u'+') || t.startsWith(u'-')) ? 1 : 0;
    if (t.size() == start)
        return std::nullopt;
    for (qsizetype i = start; i < t.size(); ++i)
        if (t.at(i) < u'0' || t.at(i) > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    // Only overflow is left here, as with 9223372036854775808.
    if (!ok)
        return std::nullopt;
    return n;
}
