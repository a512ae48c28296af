/*
 * Finds the Masses booked together with one intention and adds up their amounts. A self-join
 * collects the live rows with the same parish and creation time, and the series mark read from
 * each description then decides which of them count.
 */
#include "features/intentions/data/datasources/intention_series.h"

#include "data/local/connection.h"

#include <QVariantMap>

namespace intentions {

std::optional<SeriesOffering> seriesOfferingOf(db::Connection &c, const QString &intentionId)
{
    // Every path that books a series writes all its rows with one creation time.
    const QList<QVariantMap> rows = c.query(
        QStringLiteral("SELECT o.description AS own, s.description AS description, s.amount AS amount "
                       "FROM intentions o JOIN intentions s ON s.parish_id = o.parish_id AND s.created_at = o.created_at "
                       "WHERE o.id = ? AND o.is_deleted = 0 AND s.is_deleted = 0"),
        {intentionId});
    // Also the outcome for an unknown id or an intention marked deleted.
    if (rows.isEmpty())
        return std::nullopt;
    const std::optional<SeriesMark> own = seriesMarkOf(rows.first().value(QStringLiteral("own")).toString());
    if (!own)
        return std::nullopt;
    QList<double> shares;
    for (const QVariantMap &row : rows) {
        const std::optional<SeriesMark> mark = seriesMarkOf(row.value(QStringLiteral("description")).toString());
        if (mark && mark->sameSeriesAs(*own))
            shares << row.value(QStringLiteral("amount")).toDouble();
    }
    // The intention's own row is among those compared, so a single share means no partner is left.
    // Shares of 50 and 50 are added up; a lone 50 gives nothing.
    if (shares.size() < 2)
        return std::nullopt;
    return addUpShares(shares);
}

} // namespace intentions
