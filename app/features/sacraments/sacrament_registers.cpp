#include "features/sacraments/sacrament_registers.h"

#include "core/providers/act_number_repository.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"

void installSacramentRegisters(ProviderContainer &container)
{
    container.overrideWith(actNumberRepositoryProvider,
                           [](ProviderContainer &c, const SacramentType &type) -> std::shared_ptr<ActNumberRepository> {
                               switch (type) {
                               case SacramentType::baptism:
                                   return c.watch(baptisms::baptismRepositoryProvider);
                               default:
                                   // The other registers join as they arrive.
                                   return std::make_shared<EmptyActNumberRepository>();
                               }
                           });
}
