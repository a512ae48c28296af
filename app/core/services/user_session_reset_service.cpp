/*
 * Clears a user's local state by running named steps in a fixed order. A reset first drops the
 * user id from the scope controller, then walks the fixed names followed by the extra ones, taking
 * for each the registered step or else the built-in one. Registrations and extra names live in two
 * process-wide tables without a lock, so registering and resetting belong on one thread.
 */
#include "core/services/user_session_reset_service.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/services/parish_asset_url_cache.h"
#include "core/services/parish_backup_service.h"
#include "data/local/user_scope_controller.h"
#include "data/local/app_database.h"

#include <QHash>

namespace {

// Built at the first call, so a feature may register from a static initialiser in another source
// file.
QHash<QString, UserSessionResetService::Step> &registered()
{
    static QHash<QString, UserSessionResetService::Step> steps;
    return steps;
}

QStringList &extraNames()
{
    static QStringList names;
    return names;
}

// The step keeps a reference to the provider, not a copy, so the provider must outlive the table
// that holds the step.
template <typename T>
UserSessionResetService::Step invalidation(const Provider<T> &provider)
{
    return [&provider](ProviderContainer &c) { c.invalidate(provider); };
}

// The steps of the shared state; each feature registers its own.
const QHash<QString, UserSessionResetService::Step> &builtIn()
{
    static const QHash<QString, UserSessionResetService::Step> steps{
        {QStringLiteral("parishAssetUrlCache"), [](ProviderContainer &) { ParishAssetUrlCache::clearAll(); }},
        // Another account on this computer never sees this user's archives.
        {QStringLiteral("localBackupsCache"), [](ProviderContainer &) { ParishBackupServiceImpl::clearLocalBackupsCache(); }},
        {QStringLiteral("selectedParishId"),
         [](ProviderContainer &c) {
             if (c.exists(selectedParishIdProvider))
                 selectedParishIdProvider(c).set(std::nullopt);
         }},
        {QStringLiteral("currentParish"),
         [](ProviderContainer &c) {
             if (c.exists(currentParishProvider))
                 currentParishProvider(c).update();
         }},
        {QStringLiteral("parishHydration"),
         [](ProviderContainer &c) {
             if (c.exists(parishHydrationProvider))
                 parishHydrationProvider(c).reset();
         }},
        {QStringLiteral("selectedParishIdProvider"), invalidation(selectedParishIdProvider)},
        {QStringLiteral("currentParishProvider"), invalidation(currentParishProvider)},
        {QStringLiteral("parishConfigStreamProvider"), invalidation(parishConfigStreamProvider)},
        {QStringLiteral("parishSetupSourceProvider"), invalidation(parishSetupSourceProvider)},
        {QStringLiteral("appDatabaseProvider"), invalidation(appDatabaseProvider)},
        {QStringLiteral("currentDatabaseScopeProvider"), invalidation(currentDatabaseScopeProvider)},
    };
    return steps;
}

} // namespace

const QStringList &UserSessionResetService::steps()
{
    // selectedParishId empties the value, while selectedParishIdProvider invalidates the provider
    // itself. A name may stand here without a built-in step, such as logoProvider: it marks the
    // place where a registered one runs.
    static const QStringList names{
        // per-user caches
        QStringLiteral("parishAssetUrlCache"),
        QStringLiteral("localBackupsCache"),
        // the parish state
        QStringLiteral("selectedParishId"),
        QStringLiteral("currentParish"),
        QStringLiteral("parishHydration"),
        // the user-bound providers, rebuilt from scratch at their next read
        QStringLiteral("selectedParishIdProvider"),
        QStringLiteral("currentParishProvider"),
        QStringLiteral("parishConfigurationProvider"),
        QStringLiteral("parishConfigStreamProvider"),
        QStringLiteral("parishSetupNotifierProvider"),
        QStringLiteral("parishSetupSourceProvider"),
        QStringLiteral("logoNotifierProvider"),
        QStringLiteral("signatureNotifierProvider"),
        QStringLiteral("logoProvider"),
        QStringLiteral("signatureProvider"),
        QStringLiteral("appDatabaseProvider"),
        QStringLiteral("currentDatabaseScopeProvider"),
        QStringLiteral("dashboardInitProvider"),
        QStringLiteral("upcomingIntentionsUiProvider"),
        QStringLiteral("upcomingIntentionsProvider"),
        QStringLiteral("monthlyIntentionsCountProvider"),
        QStringLiteral("monthlySacramentsCountProvider"),
        QStringLiteral("yearlySacramentCountsProvider"),
    };
    return names;
}

void UserSessionResetService::registerStep(const QString &name, Step step)
{
    registered().insert(name, std::move(step));
    // A second registration replaces the step but keeps its place. A fixed name stays out of the
    // extras, or its step would run twice in one reset.
    if (!steps().contains(name) && !extraNames().contains(name))
        extraNames().append(name);
}

void UserSessionResetService::unregisterStep(const QString &name)
{
    // For a name with a built-in step, such as currentParish, this brings the built-in one back.
    registered().remove(name);
    extraNames().removeAll(name);
}

void UserSessionResetService::resetWithRef(ProviderContainer &container)
{
    UserScopeController::instance().updateUserId(std::nullopt);
    // The sum is a new list, so a step that registers or removes names does not disturb this loop;
    // a new name first runs at the next reset.
    for (const QString &name : steps() + extraNames()) {
        // A registered step wins even when it is an empty function, which turns the built-in one
        // off. Working on a copy lets a step unregister itself while it runs.
        Step step = registered().value(name, builtIn().value(name));
        if (!step)
            continue;
        try {
            step(container);
        } catch (...) {
            // One step's failure leaves the others to run.
        }
    }
}
