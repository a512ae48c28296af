#pragma once

#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/auth/presentation/providers/value_state.h"
#include "features/security/presentation/providers/flag_state.h"
#include "features/superadmin/data/superadmin_service.h"

#include <QVariantMap>

// The deployment setting that lists the operators' e-mail addresses (comma-separated).
inline constexpr const char *kOperatorEmailsSetting = "SORVIA_OPERATOR_EMAILS";

extern const Provider<SuperadminService> superadminServiceProvider;
// Whether the signed-in account is an operator; computed again on every sign-in and sign-out.
extern const Provider<FlagState> isSuperadminUserProvider;
extern const Provider<AsyncValue<QList<SuperadminParishOverview>>> superadminParishesOverviewProvider;
extern const Provider<AsyncValue<QList<SuperadminDioceseOverview>>> superadminDiocesesOverviewProvider;
extern const Provider<AsyncValue<QList<UserAccountEntry>>> superadminUsersDirectoryProvider;
extern const Provider<AsyncValue<SuperadminFinancialSummary>> superadminFinancialsProvider;
extern const Provider<AsyncValue<SystemTelemetry>> systemTelemetryProvider;
extern const Provider<ValueState<QVariantMap>> superadminStatsVerificationProvider;
// Keyed by parish id; "" asks for the incidents of every parish.
extern const ProviderFamily<AsyncValue<QList<SystemIncidentEntry>>, QString> parishIncidentsProvider;
extern const ProviderFamily<AsyncValue<QList<ParishBackupSnapshot>>, QString> parishBackupsProvider;
extern const ProviderFamily<AsyncValue<QList<QJsonObject>>, QString> parishAuditLogsProvider;
