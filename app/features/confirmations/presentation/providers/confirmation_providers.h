#pragma once

#include "base/providers/provider_container.h"
#include "base/async/future_utils.h"
#include "data/local/tables/confirmations.h"
#include "features/confirmations/domain/entities/confirmation.h"
#include "features/confirmations/domain/repositories/confirmation_repository.h"
#include "features/sacraments/common/register_list_notifier.h"

#include <QFuture>

#include <memory>

namespace confirmations {

class ConfirmationLocalDatasource;
class ConfirmationRemoteDatasource;

// dateFrom, dateTo and the bishop (as `officiant`).
using ConfirmationFilterParams = RegisterFilterParams;
using ConfirmationSearchQueryNotifier = RegisterSearchQueryNotifier;
using ConfirmationFilterNotifier = RegisterFilterNotifier;

// The confirmation list: the register of the current parish, filtered, searched and in
// act-number order (state(), stateChanged()), and the list's changing operations.
class ConfirmationNotifier : public RegisterListNotifier<Confirmation, db::Confirmation> {
public:
    using RegisterListNotifier::RegisterListNotifier;

    void getConfirmations() { reload(); }
    // Both mark the list loading; a refusal leaves the error state (read it afterwards).
    QFuture<void> addConfirmation(const Confirmation &c) { return finishedHere(save(c, true)).then([](const Result<Unit> &) {}); }
    QFuture<void> updateConfirmation(const Confirmation &c) { return finishedHere(save(c, false)).then([](const Result<Unit> &) {}); }
    QFuture<void> deleteConfirmation(const QString &id) { return deleteRecord(id); }
    // Labelled "Usunięto bierzmowanie".
    QFuture<void> undoableDeleteConfirmation(const QString &id) { return undoableDelete(id); }
    // Labelled "Usunięto N rekordów".
    QFuture<void> undoableBulkDeleteConfirmation(const QStringList &ids) { return undoableBulkDelete(ids); }
    QFuture<void> bulkUpdateConfirmations(const QList<Confirmation> &list) { return bulkUpdate(list); }
    // Labelled "Cofnij import bierzmowań (N rekordów)".
    void registerUndoableImportConfirmations(const QList<Confirmation> &list) { registerUndoableImport(list); }
    // addMultiple, addMultipleWithStats, optimisticallyRemove, loadMore and clearError keep
    // their names.
};

// The Polish message of a failure of the register.
QString mapFailureToMessage(const Failure &failure);

// Built on the current database scope (a new scope rebuilds them).
extern const Provider<std::shared_ptr<ConfirmationLocalDatasource>> confirmationLocalDatasourceProvider;
extern const Provider<std::shared_ptr<ConfirmationRemoteDatasource>> confirmationRemoteDatasourceProvider;
extern const Provider<std::shared_ptr<ConfirmationRepository>> confirmationRepositoryProvider;
extern const Provider<AddMultipleConfirmations> addMultipleConfirmationsProvider;
extern const Provider<AddMultipleConfirmationsWithStats> addMultipleConfirmationsWithStatsProvider;

// The list's search text and filter (long-lived: they survive leaving the page).
extern const Provider<ConfirmationSearchQueryNotifier> confirmationSearchQueryProvider;
extern const Provider<ConfirmationFilterNotifier> confirmationFilterProvider;
extern const Provider<ConfirmationNotifier> confirmationNotifierProvider;

// All confirmations of the current parish (else the parish setup's), unfiltered, in
// act-number order; empty without a parish or on a failure. Made again when the parish
// changes.
extern const Provider<QFuture<QList<Confirmation>>> allConfirmationsProvider;

} // namespace confirmations
