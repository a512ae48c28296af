#pragma once

#include "base/providers/provider_container.h"
#include "data/local/tables/marriages.h"
#include "features/sacraments/common/register_list_notifier.h"
#include "features/sacraments/marriages/domain/entities/marriage.h"
#include "features/sacraments/marriages/domain/repositories/marriage_repository.h"

#include <QFuture>

#include <memory>

namespace marriages {

class MarriageLocalDatasource;
class MarriageRemoteDatasource;

using MarriageStatus = RegisterListStatus;
// status, items (the shown acts), errorMessage, error, hasMore, isRefreshing, dataHash.
using MarriageState = RegisterListState<Marriage>;
// dateFrom, dateTo, and the texts "surname" and "actNumber".
using MarriageFilterParams = RegisterFilterParams;
using MarriageSearchQueryNotifier = RegisterSearchQueryNotifier;
using MarriageFilterNotifier = RegisterFilterNotifier;

// The marriage list: the register of the current parish, filtered, searched and in act-number
// order, and the list's changing operations.
class MarriageNotifier : public RegisterListNotifier<Marriage, db::Marriage> {
public:
    static constexpr int pageSize = 500;
    static QString missingParishText()
    {
        return QStringLiteral("Brak skonfigurowanej parafii – nie można wczytać małżeństw.");
    }

    struct Extra {
        // The parish of the parish setup (used when there is no current parish).
        std::function<std::optional<QString>()> setupParishId;
        // The next page of older acts (parish, cursor, limit).
        std::function<QFuture<QList<Marriage>>(const QString &, const db::DateTime &, int)> fetchBefore;
    };
    MarriageNotifier(Inputs inputs, Extra extra, QObject *parent = nullptr);

    // Without any parish: the error state, whose `error` clears itself (5 s, at once in test mode).
    void getMarriages();
    QFuture<void> loadMore();
    QFuture<void> addMarriage(const Marriage &marriage);
    QFuture<void> updateMarriage(const Marriage &marriage);
    QFuture<void> deleteMarriage(const QString &id) { return deleteRecord(id); }
    // Labelled "Usunięto małżeństwo".
    QFuture<void> undoableDeleteMarriage(const QString &id) { return undoableDelete(id); }
    // Labelled "Usunięto N rekordów".
    QFuture<void> undoableBulkDeleteMarriage(const QStringList &ids) { return undoableBulkDelete(ids); }
    // Labelled "Cofnij import małżeństw (N rekordów)".
    void registerUndoableImportMarriages(const QList<Marriage> &marriages) { registerUndoableImport(marriages); }

private:
    std::optional<QString> anyParishId() const;
    Extra m_extra;
    QTimer m_errorClear;
};

// Built on the current database scope (a new scope rebuilds them).
extern const Provider<std::shared_ptr<MarriageLocalDatasource>> marriageLocalDatasourceProvider;
extern const Provider<std::shared_ptr<MarriageRemoteDatasource>> marriageRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<MarriageRepository>> marriageRepositoryProvider;
extern const Provider<AddMarriage> addMarriageProvider;
extern const Provider<UpdateMarriage> updateMarriageProvider;
extern const Provider<AddMultipleMarriages> addMultipleMarriagesProvider;
extern const Provider<AddMultipleMarriagesWithStats> addMultipleMarriagesWithStatsProvider;

// The list's search text and filter (long-lived: they survive leaving the page).
extern const Provider<MarriageSearchQueryNotifier> marriageSearchQueryProvider;
extern const Provider<MarriageFilterNotifier> marriageFilterProvider;
extern const Provider<MarriageNotifier> marriageNotifierProvider;

// All marriages of the current parish (else the parish setup's), unfiltered, in act-number
// order; empty without a parish or on a failure. Made again when the parish changes.
extern const Provider<QFuture<QList<Marriage>>> allMarriagesProvider;
extern const Provider<QFuture<QList<MarriageWithSpouses>>> allMarriagesWithSpousesProvider;

} // namespace marriages
