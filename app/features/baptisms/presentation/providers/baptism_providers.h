#pragma once

#include "base/providers/provider_container.h"
#include "data/local/tables/baptisms.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/baptisms/domain/repositories/baptism_repository.h"
#include "features/sacraments/common/register_list_notifier.h"

#include <QFuture>

#include <memory>

namespace baptisms {

class BaptismLocalDatasource;
class BaptismRemoteDatasource;

using BaptismStatus = RegisterListStatus;
// status, items (the published baptisms), errorMessage, error, hasMore, isRefreshing, dataHash.
using BaptismState = RegisterListState<Baptism>;
using BaptismFilterParams = RegisterFilterParams;
using SearchQueryNotifier = RegisterSearchQueryNotifier;
using BaptismFilterNotifier = RegisterFilterNotifier;

// The baptism list: the register of the current parish, filtered, searched and in act-number
// order (state(), stateChanged()), and the list's changing operations.
class BaptismNotifier : public RegisterListNotifier<Baptism, db::Baptism> {
public:
    using RegisterListNotifier::RegisterListNotifier;

    void getBaptisms(const QString &parishId) { load(parishId); }
    QFuture<void> deleteBaptism(const QString &id) { return deleteRecord(id); }
    // Labelled "Usunięto chrzest".
    QFuture<void> undoableDeleteBaptism(const QString &id) { return undoableDelete(id); }
    // Labelled "Usunięto N rekordów".
    QFuture<void> undoableBulkDeleteBaptism(const QStringList &ids) { return undoableBulkDelete(ids); }
    QFuture<void> updateBaptism(const Baptism &baptism) { return update(baptism); }
    // Labelled "Cofnij import chrztów (N rekordów)".
    void registerUndoableImportBaptisms(const QList<Baptism> &baptisms) { registerUndoableImport(baptisms); }
    // addMultiple, addMultipleWithStats and optimisticallyRemove keep their names.
};

// Built on the current database scope (a new scope rebuilds them).
extern const Provider<std::shared_ptr<BaptismLocalDatasource>> baptismLocalDatasourceProvider;
extern const Provider<std::shared_ptr<BaptismRemoteDatasource>> baptismRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<BaptismRepository>> baptismRepositoryProvider;
extern const Provider<AddBaptism> addBaptismProvider;
extern const Provider<UpdateBaptism> updateBaptismProvider;
extern const Provider<AddMultipleBaptisms> addMultipleBaptismsProvider;
extern const Provider<AddMultipleBaptismsWithStats> addMultipleBaptismsWithStatsProvider;

// The list's search text and filter (long-lived: they survive leaving the page).
extern const Provider<SearchQueryNotifier> baptismSearchQueryProvider;
extern const Provider<BaptismFilterNotifier> baptismFilterProvider;
extern const Provider<BaptismNotifier> baptismNotifierProvider;

// All baptisms of the current parish (else the parish setup's), unfiltered, in act-number
// order; empty without a parish or on a failure. Made again when the parish changes.
extern const Provider<QFuture<QList<Baptism>>> allBaptismsProvider;

// The prefix of the act ids made by the form (v5 of prefix + "/baptisms/" + parish + "/" +
// trimmed number). A setting with one default for all devices.
QString baptismIdPrefix();
// The id of a new act.
QString newBaptismId(const QString &parishId, const QString &actNumber);

} // namespace baptisms
