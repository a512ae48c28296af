/*
 * Wires the first communion list into the provider container and converts its filter and failure
 * texts for the shared register code. The data sources sit on the database and the server clients,
 * the repository joins the two, and the list notifier reaches the repository through a callback
 * instead of holding one. Search text and filter are notifiers of their own, and the list notifier
 * is given their addresses.
 */
#include "features/first_communions/presentation/providers/first_communion_providers.h"

#include "core/providers/sync_sources.h"
#include "core/providers/test_switch.h"
#include "core/services/database_request_queue.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/first_communions/data/repositories/first_communion_repository_impl.h"
#include "features/sacraments/common/register_parish_follow.h"

namespace first_communions {

// The celebrant travels as the officiant, school and class as entries of texts. An unset criterion
// adds no key: with only school "SP 3" set, texts holds that one entry and nothing for the class.
RegisterFilterParams FirstCommunionFilterParams::toRegister() const
{
    RegisterFilterParams p;
    p.dateFrom = dateFrom;
    p.dateTo = dateTo;
    p.officiant = celebrant;
    if (school)
        p.texts.insert(schoolCriterion, *school);
    if (schoolClass)
        p.texts.insert(classCriterion, *schoolClass);
    return p;
}

// Reverses toRegister. Asking contains first keeps an absent criterion apart from one stored with
// an empty text: the former stays nullopt, the latter becomes an empty string.
FirstCommunionFilterParams FirstCommunionFilterParams::fromRegister(const RegisterFilterParams &p)
{
    FirstCommunionFilterParams f;
    f.dateFrom = p.dateFrom;
    f.dateTo = p.dateTo;
    f.celebrant = p.officiant;
    if (p.texts.contains(schoolCriterion))
        f.school = p.texts.value(schoolCriterion);
    if (p.texts.contains(classCriterion))
        f.schoolClass = p.texts.value(classCriterion);
    return f;
}

QString mapFailureToMessage(const Failure &failure)
{
    if (!failure.message().isEmpty())
        return failure.message();
    switch (failure.kind()) {
    case FailureKind::DatabaseFailure:
        return QStringLiteral("Błąd bazy danych: ");
    case FailureKind::CacheFailure:
        return QStringLiteral("Błąd pamięci podręcznej: ");
    case FailureKind::ServerFailure:
        return QStringLiteral("Błąd serwera: ");
    default:
        return QStringLiteral("Nieoczekiwany błąd");
    }
}

const Provider<std::shared_ptr<FirstCommunionLocalDatasource>> firstCommunionLocalDatasourceProvider{
    "firstCommunionLocalDatasourceProvider", [](ProviderContainer &c) {
        // The inner shared_ptr is the provided value, the outer one is what the container
        // receives. A holder that copied the inner pointer therefore keeps its data source alive
        // when the provider is rebuilt.
        return std::make_shared<std::shared_ptr<FirstCommunionLocalDatasource>>(std::make_shared<FirstCommunionLocalDatasource>(
            c.watch(appDatabaseProvider), &c.read(databaseRequestQueueProvider)));
    }};

const Provider<std::shared_ptr<FirstCommunionRemoteDatasource>> firstCommunionRemoteDatasourceProvider{
    "firstCommunionRemoteDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FirstCommunionRemoteDatasource>>(
            std::make_shared<FirstCommunionRemoteDatasource>(c.watch(postgrestApiProvider), &c.read(supabaseProvider)));
    }};

const Provider<std::shared_ptr<FirstCommunionRepository>> firstCommunionRepositoryProvider{
    "firstCommunionRepositoryProvider", [](ProviderContainer &c) {
        // Declared with the interface type because the provided value has to be a shared_ptr to
        // FirstCommunionRepository, not to the implementation. In test mode the third argument is
        // false.
        std::shared_ptr<FirstCommunionRepository> repository = std::make_shared<FirstCommunionRepositoryImpl>(
            c.watch(firstCommunionLocalDatasourceProvider), c.watch(firstCommunionRemoteDatasourceProvider),
            !isTestModeOrEnv(c), tablePullStep(c, {firstCommunionDescriptor().table}));
        return std::make_shared<std::shared_ptr<FirstCommunionRepository>>(std::move(repository));
    }};

const Provider<AddMultipleFirstCommunionsWithStats> addMultipleFirstCommunionsWithStatsProvider{
    "addMultipleFirstCommunionsWithStatsProvider", [](ProviderContainer &c) {
        return std::make_shared<AddMultipleFirstCommunionsWithStats>(c.watch(firstCommunionRepositoryProvider));
    }};

const Provider<FirstCommunionSearchQueryNotifier> firstCommunionSearchQueryProvider{
    "firstCommunionSearchQueryProvider",
    [](ProviderContainer &) { return std::make_shared<FirstCommunionSearchQueryNotifier>(); }};
const Provider<FirstCommunionFilterNotifier> firstCommunionFilterProvider{
    "firstCommunionFilterProvider", [](ProviderContainer &) { return std::make_shared<FirstCommunionFilterNotifier>(); }};

const Provider<FirstCommunionNotifier> firstCommunionNotifierProvider{
    "firstCommunionNotifierProvider", [](ProviderContainer &c) {
        FirstCommunionNotifier::Inputs in;
        in.descriptor = &firstCommunionDescriptor();
        // The two callbacks below keep this address, so they may run only while the container
        // lives.
        ProviderContainer *container = &c;
        // Read afresh: a new database scope brings a new repository.
        in.repository = [container] { return firstCommunionRepositoryProvider(*container); };
        // The parish is asked for at call time too, so a change of parish needs no new notifier.
        in.parishId = [container] { return registerCurrentParishId(*container); };
        in.search = &c.read(firstCommunionSearchQueryProvider);
        in.filter = &c.read(firstCommunionFilterProvider);
        in.history = &c.read(commandHistoryProvider);
        in.immediate = isTestModeOrEnv(c);
        in.failureText = mapFailureToMessage;
        in.hasMoreFrom = FirstCommunionNotifier::hasMoreFrom;
        in.errorClearMs = FirstCommunionNotifier::errorClearMs;
        // The inputs are moved away here, so all of them must be set above this line.
        auto notifier = std::make_shared<FirstCommunionNotifier>(std::move(in));
        FirstCommunionNotifier *raw = notifier.get();
        // The callback captures the raw pointer, as a captured shared_ptr would make it one more
        // owner of the notifier.
        followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
        return notifier;
    }};

} // namespace first_communions
