/*
 * Wires the confirmation register together as providers: the two datasources feed the repository,
 * and the repository feeds the import operations, the list notifier and the full list of the
 * parish's acts. Objects built with watch depend on what they watched, while the notifier is
 * handed functions that look up the repository, the datasource and the parish at the moment of
 * use. The search text and the filter live in providers of their own and are shared with the
 * notifier by pointer. Failures become Polish messages through one function that the notifier also
 * uses.
 */
#include "features/confirmations/presentation/providers/confirmation_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/confirmations/data/repositories/confirmation_repository_impl.h"
#include "features/sacraments/common/register_parish_follow.h"
#include "features/sacraments/common/register_providers.h"

#include <QTimer>

namespace confirmations {

// Tests the text before the kind, so a message starting with "Numer" or containing "istnieje" gets
// no prefix even when it comes as a DatabaseFailure. The match is case-sensitive. Any other
// database failure, say "disk full", reads "Błąd bazy danych: disk full". Kinds without a case
// lose their own text to the general message.
QString mapFailureToMessage(const Failure &failure)
{
    const QString &m = failure.message();
    // The duplicate act-number message passes as it is.
    if (!m.isEmpty() && (m.startsWith(QLatin1String("Numer")) || m.contains(QLatin1String("istnieje"))))
        return m;
    switch (failure.kind()) {
    case FailureKind::DatabaseFailure:
        return QStringLiteral("Błąd bazy danych: ") + m;
    case FailureKind::CacheFailure:
        return QStringLiteral("Błąd pamięci podręcznej: ") + m;
    case FailureKind::ServerFailure:
        return QStringLiteral("Błąd serwera: ") + m;
    default:
        return QStringLiteral("Nieoczekiwany błąd");
    }
}

const Provider<std::shared_ptr<ConfirmationLocalDatasource>> confirmationLocalDatasourceProvider{
    "confirmationLocalDatasourceProvider", [](ProviderContainer &c) {
        // The provided value is itself a shared pointer, hence the pointer to a pointer: the
        // container holds the outer one, and users copy the inner one and may keep it longer. The
        // request queue goes in by address, so it has to outlive the datasource.
        return std::make_shared<std::shared_ptr<ConfirmationLocalDatasource>>(std::make_shared<ConfirmationLocalDatasource>(
            c.watch(appDatabaseProvider), &c.read(databaseRequestQueueProvider)));
    }};

const Provider<std::shared_ptr<ConfirmationRemoteDatasource>> confirmationRemoteDatasourceProvider{
    "confirmationRemoteDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<ConfirmationRemoteDatasource>>(std::make_shared<ConfirmationRemoteDatasource>(
            c.watch(postgrestApiProvider), &c.read(supabaseProvider)));
    }};

const Provider<std::shared_ptr<ConfirmationRepository>> confirmationRepositoryProvider{
    "confirmationRepositoryProvider", [](ProviderContainer &c) {
        // Declared as the interface type so that the make_shared below wraps a pointer to
        // ConfirmationRepository, the type the provider promises; with auto it would wrap the
        // implementation's pointer and not match.
        std::shared_ptr<ConfirmationRepository> repository = std::make_shared<ConfirmationRepositoryImpl>(
            c.watch(confirmationLocalDatasourceProvider), c.watch(confirmationRemoteDatasourceProvider),
            !isTestModeOrEnv(c), tablePullStep(c, {confirmationDescriptor().table}));
        return std::make_shared<std::shared_ptr<ConfirmationRepository>>(std::move(repository));
    }};

const Provider<AddMultipleConfirmations> addMultipleConfirmationsProvider{
    "addMultipleConfirmationsProvider",
    [](ProviderContainer &c) { return std::make_shared<AddMultipleConfirmations>(c.watch(confirmationRepositoryProvider)); }};
const Provider<AddMultipleConfirmationsWithStats> addMultipleConfirmationsWithStatsProvider{
    "addMultipleConfirmationsWithStatsProvider", [](ProviderContainer &c) {
        return std::make_shared<AddMultipleConfirmationsWithStats>(c.watch(confirmationRepositoryProvider));
    }};

const Provider<ConfirmationSearchQueryNotifier> confirmationSearchQueryProvider{
    "confirmationSearchQueryProvider", [](ProviderContainer &) { return std::make_shared<ConfirmationSearchQueryNotifier>(); }};
const Provider<ConfirmationFilterNotifier> confirmationFilterProvider{
    "confirmationFilterProvider", [](ProviderContainer &) { return std::make_shared<ConfirmationFilterNotifier>(); }};

const Provider<ConfirmationNotifier> confirmationNotifierProvider{"confirmationNotifierProvider", [](ProviderContainer &c) {
    ConfirmationNotifier::Inputs in;
    in.descriptor = &confirmationDescriptor();
    // The functions below run long after this factory has returned, so they capture the
    // container's address; the container must outlive the notifier.
    ProviderContainer *container = &c;
    // Read afresh: a new database scope brings a new repository.
    in.repository = [container] { return confirmationRepositoryProvider(*container); };
    // Asked again at each call, so the notifier never holds on to the parish that was current when
    // it was built.
    in.parishId = [container] { return register_providers::parishIdOrSetup(*container); };
    in.search = &c.read(confirmationSearchQueryProvider);
    in.filter = &c.read(confirmationFilterProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    in.failureText = mapFailureToMessage;
    in.errorClearMs = 5000;
    // Typed spaces are looked for as typed.
    in.trimSearch = false;
    in.fetchBefore = [container](const QString &parishId, const db::DateTime &before, int limit) {
        return confirmationLocalDatasourceProvider(*container)->fetchBefore(parishId, before, limit);
    };
    in.noParishMessage = QStringLiteral("Brak ID parafii do pobrania bierzmowań.");
    auto notifier = std::make_shared<ConfirmationNotifier>(std::move(in));
    // The callback gets a bare pointer because a captured shared one would keep the notifier alive
    // for as long as the callback exists.
    ConfirmationNotifier *raw = notifier.get();
    // The current parish's notifier is made again after a sign-out: the list follows the new one.
    followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
    return notifier;
}};

// Holds a future, not a list: a reader waits for the one load and shares its result until the
// provider is invalidated and this factory runs again.
const Provider<QFuture<QList<Confirmation>>> allConfirmationsProvider{"allConfirmationsProvider", [](ProviderContainer &c) {
    ProviderContainer *container = &c;
    // Computed once per change of the parish, not live.
    auto links =
        register_providers::remakeOnParishChange(c, [container] { container->invalidate(allConfirmationsProvider); });
    const std::optional<QString> id = register_providers::parishIdOrSetup(c);
    QFuture<QList<Confirmation>> future =
        id ? register_providers::allInActNumberOrder(confirmationRepositoryProvider(c), confirmationDescriptor(), *id)
           : async::ready(QList<Confirmation>{});
    // The custom deleter does the plain delete and also captures the links, so the subscription to
    // parish changes lasts at least as long as the future. Without that capture the links would be
    // dropped when the factory returns. make_shared takes no deleter, hence the explicit new.
    return std::shared_ptr<QFuture<QList<Confirmation>>>(new QFuture<QList<Confirmation>>(future),
                                                          [links](auto *p) { delete p; });
}};

} // namespace confirmations
