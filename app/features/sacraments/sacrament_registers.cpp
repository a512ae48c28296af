/*
 * Connects the sacrament registers to two shared services. Code that asks for act numbers by
 * sacrament type gets the repository of that register, and a reset of the user session clears the
 * search and filter of each list. Installing only hands over functions: they capture nothing and
 * work on whichever container they are later called with.
 */
#include "features/sacraments/sacrament_registers.h"

#include "core/providers/act_number_repository.h"
#include "core/services/user_session_reset_service.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/funerals/presentation/providers/funeral_providers.h"

void installSacramentRegisters(ProviderContainer &container)
{
    // The return type is spelled out because the branches return pointers to different classes,
    // and a lambda without it must deduce a single type. Each pointer converts to the common
    // ActNumberRepository.
    container.overrideWith(actNumberRepositoryProvider,
                           [](ProviderContainer &c, const SacramentType &type) -> std::shared_ptr<ActNumberRepository> {
                               switch (type) {
                               case SacramentType::baptism:
                                   return c.watch(baptisms::baptismRepositoryProvider);
                               case SacramentType::firstCommunion:
                                   return c.watch(first_communions::firstCommunionRepositoryProvider);
                               case SacramentType::confirmation:
                                   return c.watch(confirmations::confirmationRepositoryProvider);
                               case SacramentType::marriage:
                                   return c.watch(marriages::marriageRepositoryProvider);
                               case SacramentType::funeral:
                                   return c.watch(funerals::funeralRepositoryProvider);
                               // A type without a case still gets a real object, so callers need
                               // no null test for it.
                               default:
                                   // The other registers join as they arrive.
                                   return std::make_shared<EmptyActNumberRepository>();
                               }
                           });
    // The list's search and filter belong to the account that typed them.
    UserSessionResetService::registerStep(QStringLiteral("baptismListNarrowing"), [](ProviderContainer &c) {
        // A provider that does not exist in this container has no state to clear, and the test
        // keeps the reset from touching a list that was not used.
        if (c.exists(baptisms::baptismSearchQueryProvider))
            baptisms::baptismSearchQueryProvider(c).setState(QString());
        if (c.exists(baptisms::baptismFilterProvider))
            baptisms::baptismFilterProvider(c).setState(std::nullopt);
    });
    UserSessionResetService::registerStep(QStringLiteral("firstCommunionListNarrowing"), [](ProviderContainer &c) {
        if (c.exists(first_communions::firstCommunionSearchQueryProvider))
            first_communions::firstCommunionSearchQueryProvider(c).setState(QString());
        // Query and filter are tested separately, since one can exist without the other. The
        // filter is an optional, and nullopt takes it away.
        if (c.exists(first_communions::firstCommunionFilterProvider))
            first_communions::firstCommunionFilterProvider(c).setState(std::nullopt);
    });
    // Each register has a step under its own name, so its list can be changed or dropped without
    // touching the others.
    UserSessionResetService::registerStep(QStringLiteral("confirmationListNarrowing"), [](ProviderContainer &c) {
        if (c.exists(confirmations::confirmationSearchQueryProvider))
            confirmations::confirmationSearchQueryProvider(c).setState(QString());
        if (c.exists(confirmations::confirmationFilterProvider))
            confirmations::confirmationFilterProvider(c).setState(std::nullopt);
    });
    UserSessionResetService::registerStep(QStringLiteral("marriageListNarrowing"), [](ProviderContainer &c) {
        if (c.exists(marriages::marriageSearchQueryProvider))
            marriages::marriageSearchQueryProvider(c).setState(QString());
        if (c.exists(marriages::marriageFilterProvider))
            marriages::marriageFilterProvider(c).setState(std::nullopt);
    });
    // A further register needs a step like this as well as a case in the switch above. With the
    // case alone, its act numbers would be found but its list would keep the previous account's
    // search and filter.
    UserSessionResetService::registerStep(QStringLiteral("funeralListNarrowing"), [](ProviderContainer &c) {
        if (c.exists(funerals::funeralSearchQueryProvider))
            funerals::funeralSearchQueryProvider(c).setState(QString());
        if (c.exists(funerals::funeralFilterProvider))
            funerals::funeralFilterProvider(c).setState(std::nullopt);
    });
}
