/*
 * Connects the families feature to the container: database, datasource and repository are layered,
 * and the list notifier and the live values stand on top. The notifier gets closures that look up
 * the repository and parish ids at each call, so it keeps its state while those change beneath it.
 * The live values instead capture the repository they were built with.
 */
#include "features/families/presentation/providers/family_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/test_switch.h"
#include "data/local/app_database.h"
#include "features/families/data/repositories/family_repository_impl.h"
#include "features/sacraments/common/register_parish_follow.h"

namespace families {

// The current parish wins; the configuration is asked only when there is none, and an empty id in
// it counts as none.
std::optional<QString> familyListParishId(ProviderContainer &c)
{
    if (auto id = registerCurrentParishId(c))
        return id;
    const auto &configuration = parishSetupSourceProvider(c).parishConfiguration();
    if (configuration && !configuration->id.isEmpty())
        return configuration->id;
    return std::nullopt;
}

const Provider<std::shared_ptr<FamilyLocalDatasource>> familyLocalDatasourceProvider{
    "familyLocalDatasourceProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FamilyLocalDatasource>>(
            std::make_shared<FamilyLocalDatasourceImpl>(c.watch(appDatabaseProvider)));
    }};

const Provider<std::shared_ptr<FamilyRepository>> familyRepositoryProvider{
    "familyRepositoryProvider", [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<FamilyRepository>>(
            std::make_shared<FamilyRepositoryImpl>(c.watch(familyLocalDatasourceProvider)));
    }};

const Provider<FamilySearchQueryNotifier> familySearchQueryProvider{
    "familySearchQueryProvider", [](ProviderContainer &) { return std::make_shared<FamilySearchQueryNotifier>(); }};

const Provider<FamilyNotifier> familyNotifierProvider{"familyNotifierProvider", [](ProviderContainer &c) {
    // The closures below keep this pointer, so they may only be called while the container exists.
    ProviderContainer *container = &c;
    FamilyNotifier::Inputs in;
    in.repository = [container] { return familyRepositoryProvider(*container); };
    in.currentParishId = [container] { return registerCurrentParishId(*container); };
    in.loadParishId = [container] { return familyListParishId(*container); };
    // Search text and history belong to their own providers; the notifier holds bare pointers and
    // does not own them.
    in.search = &c.read(familySearchQueryProvider);
    in.history = &c.read(commandHistoryProvider);
    in.immediate = isTestModeOrEnv(c);
    // The closures in the inputs are moved in, and the constructor already calls them, so they
    // must be complete by now.
    auto notifier = std::make_shared<FamilyNotifier>(std::move(in));
    FamilyNotifier *raw = notifier.get();
    // The current parish's notifier is made again after a sign-out: the list follows the new one.
    followCurrentParish(c, raw, [raw] { raw->parishMaybeChanged(); });
    // Returned after the parish follow is set up, so later changes of parish reach it through
    // parishMaybeChanged().
    return notifier;
}};

// A failed read is passed on as an empty list, so listeners see a family without members instead
// of an error.
const ProviderFamily<LiveValue<QList<FamilyMember>>, QString> familyMembersProvider{
    "familyMembersProvider", [](ProviderContainer &c, const QString &familyId) {
        auto repository = c.watch(familyRepositoryProvider);
        return std::make_shared<LiveValue<QList<FamilyMember>>>([repository, familyId](LiveSink<QList<FamilyMember>> sink) {
            return repository->watchMembers(familyId, [sink](const Result<QList<FamilyMember>> &r) {
                sink(r ? r : Result<QList<FamilyMember>>(QList<FamilyMember>{}));
            });
        });
    }};

// A failed read becomes an absent family, which listeners cannot tell from one that does not
// exist.
const ProviderFamily<LiveValue<std::optional<Family>>, QString> singleFamilyProvider{
    "singleFamilyProvider", [](ProviderContainer &c, const QString &id) {
        auto repository = c.watch(familyRepositoryProvider);
        return std::make_shared<LiveValue<std::optional<Family>>>([repository, id](LiveSink<std::optional<Family>> sink) {
            return repository->watchFamily(id, [sink](const Result<std::optional<Family>> &r) {
                sink(r ? r : Result<std::optional<Family>>(std::nullopt));
            });
        });
    }};

// Follows the members of all families at once. Results go to the sink unchanged, errors included,
// unlike in the two providers above.
const Provider<LiveValue<QList<FamilyMember>>> allParishMembersProvider{
    "allParishMembersProvider", [](ProviderContainer &c) {
        db::AppDatabase &database = c.watch(appDatabaseProvider);
        // In test mode the live value is given no source, so no watch on the table is opened here.
        if (isTestModeOrEnv(c))
            return std::make_shared<LiveValue<QList<FamilyMember>>>(nullptr);
        // Read from the table itself, not through the repository.
        auto source = std::make_shared<FamilyLocalDatasourceImpl>(database);
        // The closure shares ownership of the datasource, which nothing else holds once this
        // function returns.
        return std::make_shared<LiveValue<QList<FamilyMember>>>(
            [source](LiveSink<QList<FamilyMember>> sink) { return source->watchAllMembers(std::move(sink)); });
    }};

} // namespace families
