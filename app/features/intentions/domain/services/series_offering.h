#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace intentions {

// One offering taken for a whole series, shared out over its Masses in whole grosze so that the
// shares add up to exactly the total. The grosze that do not divide evenly go one each to the
// first Masses, in order, so no two shares differ by more than a grosz. A total that is not a
// positive number gives 0 to every Mass.
QList<double> splitSeriesOffering(double total, int masses);

// What a Mass's description says of the series it belongs to. The Gregorian wizard and the
// assistant write "7/30 Msza gregoriańska za śp. …", the intention form "… (7/30 Msza
// Gregoriańska)"; `text` is the description without that part.
struct SeriesMark {
    QString kind; // "gregoriańska" or "suplikacyjna"
    int position = 0;
    int masses = 0;
    QString text;

    bool sameSeriesAs(const SeriesMark &other) const
    {
        return kind == other.kind && masses == other.masses && text == other.text;
    }
};
std::optional<SeriesMark> seriesMarkOf(const QString &description);

// The offering the office took for a series, as its Masses carry it.
struct SeriesOffering {
    int masses = 0;
    double total = 0;
};
// The shares added up in grosze, so that 30 shares of 100 zł give back exactly 100 zł.
SeriesOffering addUpShares(const QList<double> &shares);

// "za 30 Mszy", "za 22 Msze": the words a receipt puts after a series' total.
QString forMassesText(int masses);

} // namespace intentions
