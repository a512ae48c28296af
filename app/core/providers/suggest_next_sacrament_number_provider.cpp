#include "core/providers/suggest_next_sacrament_number_provider.h"

#include "core/providers/act_number_repository.h"
#include "core/providers/current_parish_provider.h"
#include "base/providers/rebuild_on_change.h"
#include "core/providers/test_switch.h"
#include "base/async/future_utils.h"
#include "base/utils/sacrament_number_utils.h"

#include <QFuture>

namespace {

QFuture<QString> suggest(ProviderContainer &c, SacramentType type, const std::optional<ParishConfiguration> &parish)
{
    if (isTestModeOrEnv(c))
        return QtFuture::makeReadyFuture(QString());
    if (!parish || parish->id.isEmpty())
        return QtFuture::makeReadyFuture(QString());
    auto &repository = c.read(actNumberRepositoryProvider, type);
    QFuture<Result<QStringList>> numbers;
    try {
        numbers = repository.getAllActNumbers(parish->id);
    } catch (...) {
        return QtFuture::makeReadyFuture(SacramentNumberUtils::suggestNextNumber({}));
    }
    // A failing read suggests as for an empty register.
    return finishedHere(numbers)
        .then([](const Result<QStringList> &result) {
            return SacramentNumberUtils::suggestNextNumber(result ? *result : QStringList{});
        })
        .onFailed([] { return SacramentNumberUtils::suggestNextNumber({}); });
}

} // namespace

const ProviderFamily<QFuture<QString>, SacramentType> suggestNextSacramentNumberProvider{
    "suggestNextSacramentNumberProvider", [](ProviderContainer &c, const SacramentType &type) {
        auto &parish = c.watch(currentParishProvider);
        return rebuildOnChange(
            parish, [&c, type] { c.invalidate(suggestNextSacramentNumberProvider, type); },
            suggest(c, type, parish.state()));
    }};

QFuture<QString> suggestNextSacramentNumber(ProviderContainer &container, SacramentType type)
{
    container.invalidate(suggestNextSacramentNumberProvider, type);
    return suggestNextSacramentNumberProvider(container, type);
}
