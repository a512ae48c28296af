/*
 * Keeps the palette's text and category filter in notifiers that signal on a real change, and
 * offers them, the search service and the parish id to search through the provider container.
 */
#include "features/spotlight/presentation/spotlight_providers.h"

#include "core/providers/current_parish_provider.h"
#include "base/utils/test_env.h"
#include "data/local/app_database.h"
#include "base/config/test_mode.h"

namespace spotlight {

void SpotlightQueryNotifier::setState(const QString &text)
{
    // Equal text returns before the signal, so a listener that writes the same text back causes no
    // second round.
    if (text == m_state)
        return;
    m_state = text;
    Q_EMIT stateChanged();
}

void SpotlightCategoryFilterNotifier::setState(std::optional<SpotlightCategory> category)
{
    if (category == m_state)
        return;
    m_state = category;
    Q_EMIT stateChanged();
}

const Provider<SpotlightQueryNotifier> spotlightQueryProvider{
    "spotlightQueryProvider", [](ProviderContainer &) { return std::make_shared<SpotlightQueryNotifier>(); }};

const Provider<SpotlightCategoryFilterNotifier> spotlightCategoryFilterProvider{
    "spotlightCategoryFilterProvider",
    [](ProviderContainer &) { return std::make_shared<SpotlightCategoryFilterNotifier>(); }};

const Provider<std::shared_ptr<SpotlightSearchService>> spotlightSearchServiceProvider{
    "spotlightSearchServiceProvider", [](ProviderContainer &c) {
        // The provider's value type is itself a shared_ptr, hence the pointer to a pointer.
        return std::make_shared<std::shared_ptr<SpotlightSearchService>>(
            std::make_shared<SpotlightSearchService>(c.watch(appDatabaseProvider)));
    }};

QString spotlightParishId(ProviderContainer &c)
{
    // The test check comes first, so the current parish is not looked up in tests.
    if (isTestEnvImpl() || testModeProvider(c))
        return QStringLiteral("test_parish");
    const auto &parish = currentParishProvider(c).state();
    return parish ? parish->id : QString();
}

} // namespace spotlight
