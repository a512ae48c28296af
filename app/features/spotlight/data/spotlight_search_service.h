#pragma once

#include "features/spotlight/domain/spotlight_item.h"

#include <QFuture>
#include <QList>

namespace db {
class AppDatabase;
}

namespace spotlight {

// The palette's engine: the quick actions and pages matching the text, then up to six
// records of each of nine tables of the parish. Reads only.
class SpotlightSearchService {
public:
    static constexpr int rowsPerTable = 6;

    explicit SpotlightSearchService(db::AppDatabase &database) : m_database(database) {}
    virtual ~SpotlightSearchService() = default;

    // Database errors reach the caller; the empty text never reads the database.
    virtual QFuture<QList<SpotlightItem>> search(const QString &query, std::optional<SpotlightCategory> category,
                                         const QString &parishId);

    // The 9 quick actions and 10 pages whose title, subtitle or badge contain the text.
    static QList<SpotlightItem> matchQuickActionsAndNavigation(const QString &query, const QString &parishId);

private:
    db::AppDatabase &m_database;
};

} // namespace spotlight
