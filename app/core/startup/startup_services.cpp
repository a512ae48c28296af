#include "core/data/parish_polish_directory_data.h"
#include "core/startup/startup_services.h"

#include "base/config/environment.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/window_manager.h"
#include "base/providers/provider_container.h"
#include "core/services/auto_update_service.h"
#include "core/services/data_encryption_service.h"
#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"
#include "core/services/secure_storage_provider.h"
#include "data/local/user_scope_controller.h"
#include "base/storage/preferences.h"
#include "base/logging/secure_logger.h"
#include "base/utils/test_env.h"
#include "data/remote/supabase_client.h"

#include <QLocale>
#include <QThread>

StartupServices StartupServices::standIns()
{
    StartupServices services;
    services.initBackend = [](const QString &url, const QString &anonKey) -> std::optional<QString> {
        SupabaseClient::initialize(url, anonKey);
        return std::nullopt;
    };
    return services;
}

StartupServices StartupServices::production(std::shared_ptr<SecureStore> store)
{
    const bool testing = isTestEnvImpl();
    if (!store)
        store = testing ? std::shared_ptr<SecureStore>(std::make_shared<InMemorySecureStore>()) : appSecureStore();

    StartupServices services;
    if (!testing) {
        services.initMonitoring = [] {
            MonitoringService::instance().init(MonitoringConfig::fromEnvironment());
            OpenPanelAnalyticsService::instance().configure(OpenPanelConfig::fromEnvironment());
        };
        services.startHeartbeatTimer = [] { MonitoringService::instance().startHeartbeatTimer(); };
        services.initBackgroundUpdateChecks = [] {
            try {
                AutoUpdateService::instance().configure(AutoUpdateConfig::fromEnvironment());
                AutoUpdateService::instance().initBackgroundChecks();
            } catch (const std::exception &e) {
                logWarning(QStringLiteral("Nie udało się zainicjalizować AutoUpdateService"), QString::fromUtf8(e.what()));
                MonitoringService::instance().captureException(e, QStringLiteral("AutoUpdateService.init"));
            }
        };
    }

    services.initWindow = [] {
        const auto windowManager = PlatformFacilities::instance().get<WindowManager>();
        if (!windowManager)
            return;
        windowManager->ensureInitialized();
        // Shown and focused later by the root view.
        windowManager->waitUntilReadyToShow([] {});
    };
    services.initDateFormatting = [] {
        // Qt's locale data is built in: reading each language's formats once is all it takes.
        for (const QLocale &locale : {QLocale(QLocale::Polish, QLocale::Poland), QLocale(QLocale::English),
                                      QLocale(QLocale::Italian, QLocale::Italy)}) {
            (void)locale.dateFormat(QLocale::LongFormat);
            (void)locale.monthName(1);
        }
    };

    // Started, not awaited: its readers wait for it themselves.
    services.loadParishDirectory = [] { ParishPolishDirectory::load10kDatabase(); };
    services.captureException = [](const QString &error, const QString &reason, const QString &stackTrace) {
        MonitoringService &monitoring = MonitoringService::instance();
        const CaptureOptions options{.stackTrace = stackTrace};
        // Sending belongs to the monitoring's own thread; elsewhere the report is queued.
        if (QThread::currentThread() == monitoring.thread() || !monitoring.isEnabled()) {
            monitoring.captureException(error, reason, options);
            return;
        }
        QMetaObject::invokeMethod(
            &monitoring, [&monitoring, error, reason, options] { monitoring.captureException(error, reason, options); },
            Qt::QueuedConnection);
    };

    // Readied while the earlier steps run.
    warmUpCipherLibrary();
    services.initEncryption = [store]() -> ContainerOverride {
        // An earlier installation may have left key material in the preferences; it is moved out.
        std::shared_ptr<Preferences> legacy;
        if (!isTestEnvImpl())
            legacy = std::make_shared<SettingsPreferences>();
        auto *impl = new DataEncryptionServiceImpl(*store, legacy.get(), &MonitoringService::instance());
        // The service refers to the store and the preferences: they live as long as it does.
        std::shared_ptr<DataEncryptionService> service(impl, [store, legacy](DataEncryptionService *s) { delete s; });
        impl->init();
        return [service](ProviderContainer &container) {
            container.overrideWithValue(dataEncryptionServiceProvider, service);
        };
    };

    services.initBackend = [store](const QString &url, const QString &anonKey) -> std::optional<QString> {
        SupabaseClientOptions options;
        options.secureStore = store;
        auto client = SupabaseClient::initialize(url, anonKey, options);
        // The stored session is readable at once; an expired one is renewed in the background.
        client->auth().restoreSession();
        const auto session = client->auth().currentSession();
        if (!session || session->user.id.isEmpty())
            return std::nullopt;
        return session->user.id;
    };

    services.updateUserScope = [](const QString &userId) { UserScopeController::instance().updateUserId(userId); };
    return services;
}
