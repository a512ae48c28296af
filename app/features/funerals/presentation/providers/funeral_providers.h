#pragma once

#include "base/providers/provider_container.h"
#include "data/local/tables/funerals.h"
#include "features/funerals/domain/entities/funeral_state.h"
#include "features/funerals/domain/repositories/funeral_repository.h"
#include "features/sacraments/common/register_list_notifier.h"

#include <QFuture>

#include <memory>

namespace funerals {

class FuneralLocalDatasource;
class FuneralRemoteDatasource;

using FuneralFilterParams = RegisterFilterParams; // dateFrom, dateTo, officiant (the priest text)
using FuneralSearchQueryNotifier = RegisterSearchQueryNotifier;
using FuneralFilterNotifier = RegisterFilterNotifier;

// The funeral list: the register of the current parish, narrowed on a worker thread and in
// act-number order, paged by 500 (state(), stateChanged()), and its changing operations.
class FuneralNotifier : public RegisterListNotifier<Funeral, db::FuneralRow> {
public:
    static constexpr int pageSize = 500;
    using RegisterListNotifier::RegisterListNotifier;

    void getFunerals(const QString &parishId) { load(parishId); }
    QFuture<Result<Unit>> addFuneral(const Funeral &funeral) { return save(funeral, true); }
    QFuture<void> updateFuneral(const Funeral &funeral) { return update(funeral); }
    QFuture<void> deleteFuneral(const QString &id) { return deleteRecord(id); }
    // Labelled "Usunięto pogrzeb".
    QFuture<void> undoableDeleteFuneral(const QString &id) { return undoableDelete(id); }
    // Labelled "Usunięto N rekordów".
    QFuture<void> undoableBulkDeleteFuneral(const QStringList &ids) { return undoableBulkDelete(ids); }
    // Labelled "Cofnij import pogrzebów (N rekordów)".
    void registerUndoableImportFunerals(const QList<Funeral> &funerals) { registerUndoableImport(funerals); }
    // addMultiple, addMultipleWithStats, loadMore and optimisticallyRemove keep their names.
};

// Built on the current database scope (a new scope rebuilds them).
extern const Provider<std::shared_ptr<FuneralLocalDatasource>> funeralLocalDatasourceProvider;
extern const Provider<std::shared_ptr<FuneralRemoteDatasource>> funeralRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<FuneralRepository>> funeralRepositoryProvider;
extern const Provider<AddMultipleFunerals> addMultipleFuneralsProvider;
extern const Provider<AddMultipleFuneralsWithStats> addMultipleFuneralsWithStatsProvider;

// The list's search text and filter (long-lived: they survive leaving the page).
extern const Provider<FuneralSearchQueryNotifier> funeralSearchQueryProvider;
extern const Provider<FuneralFilterNotifier> funeralFilterProvider;
extern const Provider<FuneralNotifier> funeralNotifierProvider;

// The current parish's funerals once, newest funeral first; empty without a parish or on a
// failure. Made again when the parish changes.
extern const Provider<QFuture<QList<Funeral>>> allFuneralsProvider;

} // namespace funerals
