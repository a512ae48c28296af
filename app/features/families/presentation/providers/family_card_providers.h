/*
 * Declares the shared access points to a family's card versions and audit log: screens ask the two
 * keyed families by family id, and these draw on the plain providers declared beside them.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/families/data/datasources/family_card_local_datasource.h"
#include "features/families/data/services/family_audit_service.h"
#include "features/families/presentation/providers/live_value.h"

namespace families {

extern const Provider<std::shared_ptr<FamilyCardLocalDatasource>> familyCardLocalDatasourceProvider;
// Built on the datasource above, so replacing that one reaches this too.
extern const Provider<std::shared_ptr<FamilyCardRepository>> familyCardRepositoryProvider;
// The family's live card versions, newest first.
extern const ProviderFamily<LiveValue<QList<db::FamilyCardVersion>>, QString> familyCardVersionsProvider;

extern const Provider<std::shared_ptr<FamilyAuditService>> familyAuditServiceProvider;
// The family's audit entries, newest first.
extern const ProviderFamily<LiveValue<QList<FamilyAuditLog>>, QString> familyAuditLogsForFamilyProvider;

} // namespace families
