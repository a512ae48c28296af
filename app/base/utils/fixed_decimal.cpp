#include "base/utils/fixed_decimal.h"

#include <charconv>
#include <cmath>

QString fixedDecimal(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    if (decimals < 0)
        decimals = 0;
    // The exact decimal expansion of the double (enough digits for any value worth showing),
    // rounded by hand on its magnitude. to_chars, unlike printf, writes a "." whatever the
    // C locale is (Qt sets it from the environment: a "," under pl_PL).
    char buffer[512];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::fixed, 80);
    QByteArray digits(buffer, written.ptr - buffer);
    const int point = int(digits.indexOf('.'));
    QByteArray kept = digits.left(point + 1 + decimals);
    const bool roundUp = digits.size() > point + 1 + decimals && digits.at(point + 1 + decimals) >= '5';
    if (decimals == 0)
        kept.chop(1);
    if (roundUp) {
        int i = int(kept.size()) - 1;
        for (; i >= 0; --i) {
            if (kept[i] == '.')
                continue;
            if (kept[i] == '9') {
                kept[i] = '0';
            } else {
                kept[i] = char(kept[i] + 1);
                break;
            }
        }
        if (i < 0)
            kept.prepend('1');
    }
    bool zero = true;
    for (char c : kept)
        if (c >= '1' && c <= '9')
            zero = false;
    if (value < 0 && !zero)
        kept.prepend('-');
    return QString::fromLatin1(kept);
}
