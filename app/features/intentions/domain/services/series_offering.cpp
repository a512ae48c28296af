/*
 * Shares a series' total over its Masses, adds such shares up again, and reads the "7/30" mark out
 * of a description. Sums are taken in whole grosze, so rounding in doubles cannot pile up. The
 * functions hold no state apart from the two compiled patterns.
 */
#include "features/intentions/domain/services/series_offering.h"

#include <QRegularExpression>

#include <cmath>

namespace intentions {

QList<double> splitSeriesOffering(double total, int masses)
{
    QList<double> shares;
    if (masses <= 0)
        return shares;
    // The list gets its full length before the total is checked, so a refused total still gives
    // one zero per Mass.
    shares.fill(0.0, masses);
    // Amounts above the grosz range of a double are refused where they are typed.
    if (!std::isfinite(total) || total <= 0 || total >= 9.0e15)
        return shares;
    // 100 zł over 30 Masses is 10000 grosze: each is 333 and rest is 10, so the first ten Masses
    // get 3.34 and the other twenty 3.33.
    const qint64 grosze = std::llround(total * 100.0);
    const qint64 each = grosze / masses;
    const qint64 rest = grosze % masses;
    for (int i = 0; i < masses; ++i)
        shares[i] = double(each + (i < rest ? 1 : 0)) / 100.0;
    return shares;
}

std::optional<SeriesMark> seriesMarkOf(const QString &description)
{
    static const QRegularExpression leading(
        QStringLiteral("^(\\d{1,3})/(\\d{1,3}) Msza (gregoriańska|suplikacyjna)(?: (.*))?$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression trailing(
        QStringLiteral("^(.*) \\((\\d{1,3})/(\\d{1,3}) Msza (gregoriańska|suplikacyjna)\\)$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString d = description.trimmed();
    SeriesMark mark;
    if (const auto m = leading.match(d); m.hasMatch()) {
        // The kind is lowered because the patterns ignore case and sameSeriesAs compares exactly.
        mark = {m.captured(3).toLower(), m.captured(1).toInt(), m.captured(2).toInt(), m.captured(4).trimmed()};
    } else if (const auto t = trailing.match(d); t.hasMatch()) {
        mark = {t.captured(4).toLower(), t.captured(2).toInt(), t.captured(3).toInt(), t.captured(1).trimmed()};
    } else {
        return std::nullopt;
    }
    // Marks such as 0/30, 31/30 or 1/1 match a pattern but name no place in a series.
    if (mark.masses < 2 || mark.position < 1 || mark.position > mark.masses)
        return std::nullopt;
    return mark;
}

SeriesOffering addUpShares(const QList<double> &shares)
{
    qint64 grosze = 0;
    // A skipped share adds nothing to the total yet still counts as a Mass.
    for (double share : shares)
        if (std::isfinite(share) && std::abs(share) < 9.0e13)
            grosze += std::llround(share * 100.0);
    return {int(shares.size()), double(grosze) / 100.0};
}

QString forMassesText(int masses)
{
    // The few form follows 2 to 4 except 12 to 14: 22 gives "Msze", while 12 and 25 give "Mszy".
    const int tens = masses % 100;
    const int ones = masses % 10;
    const bool few = ones >= 2 && ones <= 4 && (tens < 12 || tens > 14);
    if (masses == 1)
        return QStringLiteral("za 1 Mszę");
    return QStringLiteral("za %1 %2").arg(masses).arg(few ? QStringLiteral("Msze") : QStringLiteral("Mszy"));
}

} // namespace intentions
