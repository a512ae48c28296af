/*
 * Converts amounts from doubles to Polish text and back. Formatting takes the digits from
 * fixedDecimal and only rearranges them as text, so grouping cannot change the rounding. Parsing
 * checks the shape with a regular expression, then converts and applies the range limit.
 */
#include "core/utils/money_format.h"

#include "core/utils/fixed_decimal.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

QString formatGroupedDecimal(double amount, int decimals)
{
    const QChar nbsp(0x00A0);
    QString fixed = fixedDecimal(amount, decimals);
    QString sign;
    if (fixed.startsWith(QLatin1Char('-'))) {
        fixed.remove(0, 1);
        // "-0,00" is no negative amount.
        if (std::any_of(fixed.cbegin(), fixed.cend(), [](QChar ch) { return ch >= u'1' && ch <= u'9'; }))
            sign = QStringLiteral("-");
    }
    const qsizetype dot = fixed.indexOf(QLatin1Char('.'));
    const QString whole = dot < 0 ? fixed : fixed.left(dot);
    QString grouped;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains: "1234567" is split
        // before indexes 1 and 4, giving 1 234 567.
        if (i > 0 && (whole.size() - i) % 3 == 0)
            grouped += nbsp;
        grouped += whole.at(i);
    }
    return dot < 0 ? sign + grouped : sign + grouped + QLatin1Char(',') + fixed.mid(dot + 1);
}

QString formatPln(double amount) { return formatGroupedDecimal(amount, 2) + QChar(0x00A0) + QStringLiteral("zł"); }

std::optional<double> parseDecimalAmount(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)$"));
    QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !isRecordableAmount(v))
        return std::nullopt;
    return v;
}

bool isRecordableAmount(double amount)
{
    return std::isfinite(amount) && std::fabs(amount) * 100.0 <= 9007199254740992.0;
}
