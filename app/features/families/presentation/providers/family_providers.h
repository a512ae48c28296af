#pragma once

#include "base/providers/provider_container.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/domain/repositories/family_repository.h"
#include "features/families/presentation/providers/family_notifier.h"
#include "features/families/presentation/providers/live_value.h"

namespace families {

extern const Provider<std::shared_ptr<FamilyLocalDatasource>> familyLocalDatasourceProvider;
extern const Provider<std::shared_ptr<FamilyRepository>> familyRepositoryProvider;
extern const Provider<FamilySearchQueryNotifier> familySearchQueryProvider;
extern const Provider<FamilyNotifier> familyNotifierProvider;
// The family's live members; a failure gives an empty list.
extern const ProviderFamily<LiveValue<QList<FamilyMember>>, QString> familyMembersProvider;
// One family, deleted or not, or none; a failure gives none.
extern const ProviderFamily<LiveValue<std::optional<Family>>, QString> singleFamilyProvider;
// Every live member of the local database, of all families and parishes; never arrives in
// test mode.
extern const Provider<LiveValue<QList<FamilyMember>>> allParishMembersProvider;

// The parish a family list loads: the current one, else the parish configuration's.
std::optional<QString> familyListParishId(ProviderContainer &c);

} // namespace families
