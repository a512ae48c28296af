/*
 * Builds the providers behind the operator's console around one shared service made from the
 * Supabase client and the configured operator list. The lists, summaries and telemetry go through
 * one helper, which wraps a service call in an AsyncValue. Two providers hold plain state instead:
 * the operator flag follows the session's auth changes, and the verification status follows the
 * parishes overview. The families make a value per parish id and pass that id into the service
 * call.
 */
#include "features/superadmin/presentation/providers/superadmin_providers.h"

#include "core/providers/session_state.h"
#include "core/services/env_lookup.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"

namespace {

// Wraps one service read as an AsyncValue. The read is handed over as a closure and not run here,
// so AsyncValue decides when it starts. T is named at each call because it can't be deduced from a
// lambda passed as a std::function.
template <typename T>
std::shared_ptr<AsyncValue<T>> loading(ProviderContainer &c, std::function<QFuture<T>(SuperadminService &)> read)
{
    // The service is watched while the provider is being built and captured as a pointer, so the
    // closure needs no container when it is run later.
    SuperadminService *service = &c.watch(superadminServiceProvider);
    return std::make_shared<AsyncValue<T>>([service, read] { return read(*service); });
}

} // namespace

const Provider<SuperadminService> superadminServiceProvider{
    "superadminServiceProvider", [](ProviderContainer &c) {
        SupabaseClient *client = &c.watch(supabaseProvider);
        // With the setting found in neither the environment file nor the process environment, the
        // list is an empty string, which is parsed like any other value.
        const QString list = resolveSetting(environmentFileLookup(), processEnvironmentLookup(),
                                            QString::fromLatin1(kOperatorEmailsSetting))
                                 .value_or(QString());
        return std::make_shared<SuperadminService>(client, SuperadminService::parseOperatorList(list), 3600);
    }};

const Provider<FlagState> isSuperadminUserProvider{
    "isSuperadminUserProvider", [](ProviderContainer &c) {
        SuperadminService *service = &c.watch(superadminServiceProvider);
        // The session's sign-in state, kept by the auth notifier: the flag can be asked for while
        // the notifier is being made.
        SessionState *session = &c.watch(sessionStateProvider);
        // The flag gets its first answer here, so it is right before any auth change has been
        // signalled.
        auto flag = std::make_shared<FlagState>(service->isSuperadmin());
        // The lambda captures the raw pointer because a shared_ptr held by the flag's own
        // connection would keep the flag alive as long as the session. The flag is also the
        // connection's context, so the connection ends with it.
        auto *raw = flag.get();
        // A change of the signed-in account changes the answer: asked again on every auth change.
        QObject::connect(session, &SessionState::authChanged, raw, [raw, service] { raw->set(service->isSuperadmin()); });
        return flag;
    }};

const Provider<AsyncValue<QList<SuperadminParishOverview>>> superadminParishesOverviewProvider{
    "superadminParishesOverviewProvider", [](ProviderContainer &c) {
        return loading<QList<SuperadminParishOverview>>(c, [](SuperadminService &s) { return s.getParishesOverview(); });
    }};

const Provider<AsyncValue<QList<SuperadminDioceseOverview>>> superadminDiocesesOverviewProvider{
    "superadminDiocesesOverviewProvider", [](ProviderContainer &c) {
        return loading<QList<SuperadminDioceseOverview>>(c, [](SuperadminService &s) { return s.getDiocesesOverview(); });
    }};

const Provider<AsyncValue<QList<UserAccountEntry>>> superadminUsersDirectoryProvider{
    "superadminUsersDirectoryProvider", [](ProviderContainer &c) {
        return loading<QList<UserAccountEntry>>(c, [](SuperadminService &s) { return s.getUsersDirectory(); });
    }};

const Provider<AsyncValue<SuperadminFinancialSummary>> superadminFinancialsProvider{
    "superadminFinancialsProvider", [](ProviderContainer &c) {
        return loading<SuperadminFinancialSummary>(c, [](SuperadminService &s) { return s.getFinancialSummary(); });
    }};

const Provider<AsyncValue<SystemTelemetry>> systemTelemetryProvider{
    "systemTelemetryProvider", [](ProviderContainer &c) {
        return loading<SystemTelemetry>(c, [](SuperadminService &s) { return s.getSystemTelemetry(); });
    }};

// Holds a copy of the service's verification status, taken once at the start and again whenever
// the parishes overview changes.
const Provider<ValueState<QVariantMap>> superadminStatsVerificationProvider{
    "superadminStatsVerificationProvider", [](ProviderContainer &c) {
        SuperadminService *service = &c.watch(superadminServiceProvider);
        // The overview is watched for its signal only; the status itself is read from the service.
        auto *overview = &c.watch(superadminParishesOverviewProvider);
        auto status = std::make_shared<ValueState<QVariantMap>>(service->getStatsVerificationStatus());
        auto *raw = status.get();
        // As the status object is the context, the captured raw pointer can't be used after that
        // object is gone.
        QObject::connect(overview, &AsyncValueBase::changed, raw,
                         [raw, service] { raw->set(service->getStatsVerificationStatus()); });
        return status;
    }};

const ProviderFamily<AsyncValue<QList<SystemIncidentEntry>>, QString> parishIncidentsProvider{
    "parishIncidentsProvider", [](ProviderContainer &c, const QString &parishId) {
        // An empty id becomes nullopt, which asks for no particular parish: "" gives nullopt,
        // while "p1" gives an optional holding "p1".
        const std::optional<QString> id = parishId.isEmpty() ? std::nullopt : std::optional(parishId);
        // The id is captured by value, since the closure can run after the parishId reference has
        // ended.
        return loading<QList<SystemIncidentEntry>>(c, [id](SuperadminService &s) { return s.getParishIncidents(id); });
    }};

const ProviderFamily<AsyncValue<QList<ParishBackupSnapshot>>, QString> parishBackupsProvider{
    "parishBackupsProvider", [](ProviderContainer &c, const QString &parishId) {
        // The id is copied into the closure and goes to the service as it is; unlike for
        // incidents, "" has no meaning of its own here.
        return loading<QList<ParishBackupSnapshot>>(c, [parishId](SuperadminService &s) { return s.getParishBackups(parishId); });
    }};

const ProviderFamily<AsyncValue<QList<QJsonObject>>, QString> parishAuditLogsProvider{
    "parishAuditLogsProvider", [](ProviderContainer &c, const QString &parishId) {
        return loading<QList<QJsonObject>>(c, [parishId](SuperadminService &s) { return s.getParishAuditLogs(parishId); });
    }};
