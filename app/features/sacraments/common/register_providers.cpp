/*
 * Resolves a parish id from two sources in order of preference, and lets a provider's value rerun
 * a callback when either source changes.
 */
#include "features/sacraments/common/register_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"


namespace register_providers {

std::optional<QString> parishIdOrSetup(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    if (parish && !parish->id.isEmpty())
        return parish->id;
    // Also reached when a parish is present with an empty id: parish "" and configuration "12"
    // give "12".
    const auto config = c.read(parishSetupSourceProvider).parishConfiguration();
    if (config && !config->id.isEmpty())
        return config->id;
    return std::nullopt;
}

std::shared_ptr<QList<QMetaObject::Connection>> remakeOnParishChange(ProviderContainer &c, std::function<void()> again)
{
    auto &parish = c.watch(currentParishProvider);
    auto &setup = c.watch(parishSetupSourceProvider);
    // The deleter cuts both links once the last copy of the pointer goes, so the caller must hold
    // it for as long as `again` should run.
    auto links = std::shared_ptr<QList<QMetaObject::Connection>>(new QList<QMetaObject::Connection>, [](auto *list) {
        for (const auto &link : *list)
            QObject::disconnect(link);
        delete list;
    });
    links->append(QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish, again));
    links->append(QObject::connect(&setup, &ParishSetupSource::stateChanged, &setup, again));
    return links;
}

} // namespace register_providers
