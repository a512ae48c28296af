#include "wiring/production_wiring.h"

#include "features/parishioner/presentation/parishioner_dashboard_page.h"

#include "kit/capture/scan_review_hooks.h"
#include "kit/feedback/toast_presenter.h"
#include "base/platform/deferred_library.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/speech_recognition.h"
#include "core/providers/current_parish_provider.h"
#include "base/providers/provider_container.h"
#include "core/providers/sync_sources.h"
#include "kit/router/shell_frame.h"
#include "base/async/future_utils.h"
#include "kit/printing/print_service.h"
#include "core/services/quick_backup_service.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/dictation_ports.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/sorvia_toast_presenter.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "features/dashboard/presentation/providers/dashboard_hooks.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/database_health_card.h"
#include "features/dictation/data/dictation_parser_service.h"
#include "features/dictation/data/voice_dictation_native.h"
#include "features/dictation/presentation/scan_review_corrections_dialogs.h"
#include "features/families/presentation/widgets/sacrament_register_openers.h"
#include "features/intentions/presentation/providers/intentions_session_reset.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"
#include "core/providers/marketing_hub.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/ocr/presentation/helpers/batch_ocr_helper.h"
#include "features/ocr/presentation/helpers/single_scan_capture.h"
#include "features/parish_setup/application/parish_realtime_service.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/presentation/providers/parish_setup_session_reset.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/analytics_pdf_generator_service.h"
#include "features/printouts/presentation/services/family_card_generator.h"
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "features/printouts/presentation/widgets/printout_panels.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/sacraments/presentation/sacrament_list_page_template.h"
#include "features/testing/presentation/providers/diagnostics_asset_panels.h"
#include "features/sacraments/sacrament_registers.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/settings/presentation/providers/settings_session_reset.h"
#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/initial_sync_complete_provider.h"
#include "features/sync/presentation/providers/sync_session_reset.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "wiring/app_routes.h"
#include "wiring/program_shell_dialogs.h"
#include "wiring/signed_in_frame.h"

#include <QPromise>

namespace {

template <typename T>
QFuture<void> discardResult(QFuture<T> future)
{
    return finishedHere(future).then([](const T &) {});
}

std::optional<QString> setupParishId(ProviderContainer &c)
{
    const auto configuration = parishSetupNotifierProvider(c).parishConfiguration();
    return configuration && !configuration->id.isEmpty() ? std::optional<QString>(configuration->id) : std::nullopt;
}

// The setup's parish id once the setup is no longer loading.
QFuture<std::optional<QString>> loadedSetupParishId(ProviderContainer &c)
{
    ParishSetupNotifier &setup = parishSetupNotifierProvider(c);
    if (!setup.isLoading())
        return QtFuture::makeReadyFuture(setupParishId(c));
    auto promise = std::make_shared<QPromise<std::optional<QString>>>();
    promise->start();
    auto connections = std::make_shared<std::pair<QMetaObject::Connection, QMetaObject::Connection>>();
    auto finish = [promise, connections](std::optional<QString> id) {
        QObject::disconnect(connections->first);
        QObject::disconnect(connections->second);
        if (promise->future().isFinished())
            return;
        promise->addResult(std::move(id));
        promise->finish();
    };
    connections->first = QObject::connect(&setup, &ParishSetupNotifier::stateChanged, &setup, [&c, &setup, finish] {
        if (!setup.isLoading())
            finish(setupParishId(c));
    });
    connections->second = QObject::connect(&setup, &QObject::destroyed, [finish] { finish(std::nullopt); });
    return promise->future();
}

// What the synchronisation engine asks of its neighbours, each entry filled by its owner.
std::shared_ptr<SyncCollaborators> programSyncCollaborators(ProviderContainer &c)
{
    auto collaborators = std::make_shared<SyncCollaborators>();
    SyncCollaborators *s = collaborators.get();
    ProviderContainer *container = &c;

    s->createSnapshot = [container](const QString &label) {
        return discardResult(quickBackupServiceProvider(*container).createSnapshot(label));
    };
    s->pushUnsyncedConfiguration = [container] {
        return parishConfigurationRepositoryProvider(*container)->pushUnsyncedConfiguration();
    };
    s->reloadParishConfiguration = [container] {
        return discardResult(parishConfigurationRepositoryProvider(*container)->getParishConfiguration());
    };
    // Local copies of the stored logo and signature, ready for printing after a full run.
    s->reloadLogoPath = [container] { return discardResult(getLogoPathProvider(*container)()); };
    s->reloadSignaturePath = [container] { return discardResult(getSignaturePathProvider(*container)()); };
    s->reloadParishSetup = [container] { return parishSetupNotifierProvider(*container).reload(); };
    s->setupParishId = [container] { return setupParishId(*container); };
    s->loadedSetupParishId = [container] { return loadedSetupParishId(*container); };
    s->startParishConfigRealtime = [container] { parishRealtimeInitializerProvider(*container); };
    s->restartParishConfigRealtime = [container] {
        container->invalidate(parishRealtimeInitializerProvider);
        parishRealtimeInitializerProvider(*container);
    };
    s->stopParishConfigRealtime = [container] { container->invalidate(parishRealtimeInitializerProvider); };
    // A logo or signature replaced on another computer is fetched again by the next printout.
    s->invalidatePrintoutAsset = [](const QString &path) { PrintoutAssetsLoader::invalidate(path); };
    s->currentParishName = [container] {
        const auto &current = currentParishProvider(*container).state();
        return current ? current->name : QString();
    };

    return collaborators;
}

// The shell's full run is the engine's.
class EngineSynchronizer final : public FullSynchronizer {
public:
    explicit EngineSynchronizer(ProviderContainer &c) : m_container(c) {}
    void synchronizeAll() override { (void)improvedSyncServiceProvider(m_container).synchronizeAll(); }

private:
    ProviderContainer &m_container;
};

// A write's prompt push is the engine's push of the outbox (nobody waits for it).
class EngineOutboxPusher final : public OutboxPusher {
public:
    explicit EngineOutboxPusher(ProviderContainer &c) : m_container(c) {}
    QFuture<void> pushNow() override { return discardResult(improvedSyncServiceProvider(m_container).processOutbox()); }
    std::optional<QString> refusalOf(const QString &table) const override
    {
        return syncStatusProvider(m_container).pushRefusalOf(table);
    }

private:
    ProviderContainer &m_container;
};

// A view's prompt pull is the engine's run of its tables.
class EngineTablePuller final : public TablePuller {
public:
    explicit EngineTablePuller(ProviderContainer &c) : m_container(c) {}
    QFuture<void> pullNow(const QStringList &tables) override
    {
        return discardResult(improvedSyncServiceProvider(m_container).synchronizeTables(tables));
    }

private:
    ProviderContainer &m_container;
};

// Whether a pull runs, as the engine's status tells.
std::shared_ptr<SyncStatusSource> engineSyncStatus(ProviderContainer &c)
{
    auto source = std::make_shared<SyncStatusSource>();
    SyncStatusNotifier &status = syncStatusProvider(c);
    QObject::connect(&status, &SyncStatusNotifier::stateChanged, source.get(),
                     [source = source.get(), &status] { source->setPulling(status.state().isPulling); });
    source->setPulling(status.state().isPulling);
    return source;
}

// What a change of the signed-in user sets going, each step reaching its owner.
class ProgramSessionReactions final : public SessionReactions {
public:
    using SessionReactions::SessionReactions;

    QFuture<void> synchronizeAll() override
    {
        return discardResult(improvedSyncServiceProvider(m_container).synchronizeAll());
    }
    QFuture<void> reloadParishSetup() override { return parishSetupNotifierProvider(m_container).reload(); }
    QFuture<void> triggerImmediateSync() override
    {
        return backgroundSyncControllerProvider(m_container).triggerImmediateSync();
    }
    // The logo and signature picked before this sign-in reach storage and the backend.
    QFuture<void> syncParishFiles() override
    {
        std::shared_ptr<LogoRepository> logo = logoRepositoryProvider(m_container);
        std::shared_ptr<SignatureRepository> signature = signatureRepositoryProvider(m_container);
        auto logoDone = logo->syncLogoWithRemote();
        co_await logoDone;
        auto signatureDone = signature->syncSignatureWithRemote();
        co_await signatureDone;
    }
    void restartInitialSyncWait() override { m_container.invalidate(initialSyncCompleteProvider); }
};

// The register and family lists print through the holder's own list, which the preview shows.
class HolderListPdf final : public ListPdfGenerator {
public:
    explicit HolderListPdf(ProviderContainer &container) : m_container(container) {}
    QFuture<void> generateSacramentListPdfGeneric(const Request &request) override
    {
        // The list opens in the preview, which offers printing and saving: no save dialog first.
        PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(m_container);
        holder.enablePreviewMode();
        return holder.generateSacramentListPdfGeneric(request.rows, request.headers, request.title, request.subtitle);
    }

private:
    ProviderContainer &m_container;
};

} // namespace

namespace {

// The hub's port for the analytics: the sent campaigns and the subscribers, following the hub.
std::shared_ptr<MarketingHubNotifier> marketingHubPort(ProviderContainer &c)
{
    auto port = std::make_shared<MarketingHubNotifier>();
    marketing::MarketingHubNotifier &hub = marketing::marketingHubProvider(c);
    auto feed = [port = port.get(), &hub] {
        ::MarketingHubState state;
        for (const marketing::MarketingCampaign &m : hub.state().sentCampaigns)
            state.sentCampaigns << ::MarketingCampaign{m.id,           m.title,         m.type,
                                                       m.status,       m.targetGoalName, m.goalAmount,
                                                       m.currentAmount, m.donorsCount,  m.recipientsCount,
                                                       m.openRatePercent, m.clickRatePercent, m.createdAt};
        for (const marketing::Subscriber &s : hub.state().subscribers) {
            const QString email = s.value(QStringLiteral("email")).toString();
            state.subscribers << MarketingSubscriber{email, email};
        }
        port->setState(state);
    };
    QObject::connect(&hub, &marketing::MarketingHubNotifier::stateChanged, port.get(), feed);
    feed();
    return port;
}

} // namespace

void installProductionWiring(ProviderContainer &container)
{
    // The pages of every feature, as the router finds them.
    installAppRoutes(container);

    // Hooks of the shared places, filled by their owners.
    container.overrideWith(syncCollaboratorsProvider, &programSyncCollaborators);
    // The shell's dialogs: the search palette (Ctrl+K) and the forms it opens.
    installProgramShellDialogs(container);
    container.overrideWith(sessionReactionsProvider, [](ProviderContainer &c) -> std::shared_ptr<SessionReactions> {
        return std::make_shared<ProgramSessionReactions>(c);
    });

    // The shell's view of the synchronisation engine.
    container.overrideWith(fullSynchronizerProvider, [](ProviderContainer &c) -> std::shared_ptr<FullSynchronizer> {
        return std::make_shared<EngineSynchronizer>(c);
    });
    container.overrideWith(shellSyncStatusProvider, &engineSyncStatus);
    container.overrideWith(outboxPusherProvider, [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<OutboxPusher>>(std::make_shared<EngineOutboxPusher>(c));
    });
    container.overrideWith(tablePullerProvider, [](ProviderContainer &c) {
        return std::make_shared<std::shared_ptr<TablePuller>>(std::make_shared<EngineTablePuller>(c));
    });

    // The recognition service behind the forms' scan action and the lists' batch scan.
    container.overrideWith(singleScanCaptureProvider, [](ProviderContainer &c) -> std::shared_ptr<SingleScanCapture> {
        return std::make_shared<OcrSingleScanCapture>(c);
    });
    container.overrideWith(batchScanCaptureProvider, [](ProviderContainer &c) -> std::shared_ptr<BatchScanCapture> {
        return std::make_shared<OcrBatchScanCapture>(c);
    });

    // Dictation: speech over the recogniser the runner registered (none: reported as not active), the
    // parser with the language models of the environment file; the batch scan's correction dialogs.
    container.overrideWith(dictationSpeechSourceProvider, [](ProviderContainer &) -> std::shared_ptr<DictationSpeechSource> {
        return std::make_shared<VoiceDictationNative>(PlatformFacilities::instance().get<SpeechRecognition>(),
                                                      std::make_shared<QtDictationTimers>());
    });
    container.overrideWith(dictationParserProvider, [](ProviderContainer &) -> std::shared_ptr<DictationParser> {
        return std::make_shared<DictationParserService>();
    });
    container.overrideWith(scanReviewCorrectionsProvider, [](ProviderContainer &) -> std::shared_ptr<ScanReviewCorrections> {
        return std::make_shared<ScanReviewCorrectionDialogs>();
    });

    // The registers' repositories where shared screens look for them (the act-number suggestion).
    installSacramentRegisters(container);

    // Documents go to the system's print dialog (tests keep the recording stand-in).
    container.overrideWith(printServiceProvider, [](ProviderContainer &) -> std::shared_ptr<PrintService> {
        using Entry = PrintService *(*)();
        const std::expected<Entry, QString> make =
            deferred_library::entry<Entry>(QStringLiteral("app_pdf"), "sorvia_dialog_print_service");
        if (make)
            return std::shared_ptr<PrintService>((*make)());
        // Without the PDF library every print fails with the reason instead of seeming to succeed.
        auto failing = std::make_shared<RecordingPrintService>();
        failing->failWith(make.error());
        return failing;
    });

    // Feedback toasts are real widgets in the program (tests keep the recording stand-in).
    container.overrideWithValue<ToastPresenter>(toastPresenterProvider, std::make_shared<SorviaToastPresenter>());

    // The first communion register's keepsake is the printouts' memento.
    container.overrideWith(first_communions::firstCommunionKeepsakeGeneratorProvider,
                           [](ProviderContainer &c) -> std::shared_ptr<first_communions::FirstCommunionKeepsakeGenerator> {
                               return std::make_shared<MementoKeepsakeGenerator>(c);
                           });

    // Register lists show the progress of the document being generated; the diagnostics page
    // gets the printouts' asset panels.
    SacramentListPageTemplate::setPdfProgressIndicatorFactory(
        [](ProviderContainer &c) -> QWidget * { return new PdfProgressIndicator(c); });
    container.overrideWithValue<DiagnosticsAssetPanels>(
        diagnosticsAssetPanelsProvider,
        std::make_shared<DiagnosticsAssetPanels>(DiagnosticsAssetPanels{
            [](ProviderContainer &c) -> QWidget * { return new QuickAssetTestWidget(c); },
            [](ProviderContainer &c) -> QWidget * { return new AssetDiagnosticWidget(c); }}));

    container.overrideWith(listPdfGeneratorProvider, [](ProviderContainer &c) -> std::shared_ptr<ListPdfGenerator> {
        return std::make_shared<HolderListPdf>(c);
    });

    // The family details page prints the printouts' family card.
    container.overrideWith(families::familyCardPdfGeneratorProvider,
                           [](ProviderContainer &) -> std::shared_ptr<families::FamilyCardPdfGenerator> {
                               return std::make_shared<FamilyCardGenerator>();
                           });
    // The statistics' export dialog saves the printouts' analytics report.
    container.overrideWith(analyticsPdfGeneratorProvider, [](ProviderContainer &) -> std::shared_ptr<AnalyticsPdfGenerator> {
        return std::make_shared<AnalyticsPdfGeneratorService>();
    });

    // Views the shared kit opens, handed in by their features.
    container.overrideWith(newParishDialogProvider, [](ProviderContainer &c) -> std::shared_ptr<NewParishDialogOpener> {
        return std::make_shared<NewParishDialogLauncher>(c);
    });


    // The registers' own preview and form behind the family card's sacrament links.
    container.overrideWith(families::sacramentRegisterOpenersProvider, &families::programSacramentRegisterOpeners);

    // The analytics read the marketing hub's campaigns and subscribers through its port.
    container.overrideWith(::marketingHubProvider, &marketingHubPort);

    // The signed-in frame: its services run while it is shown and end with it.
    container.overrideWithValue(shellFrameDecoratorProvider,
                                std::make_shared<ShellFrameDecorator>(ShellFrameDecorator{&SignedInFrame::wrap}));

    // What each area holds of the signed-in account, cleared at sign-out.
    registerParishSetupSessionReset();
    registerSettingsSessionReset();
    registerSyncSessionReset();
    registerIntentionsSessionReset();
    fundraising::registerFundraisingSessionReset();
    marketing::registerMarketingSessionReset();
    registerDashboardSessionReset();

    // The sign-in flow and the splash page start the home dashboard's loads early.
    container.overrideWith(dashboardPrewarmProvider, [](ProviderContainer &c) -> std::shared_ptr<DashboardPrewarm> {
        return std::make_shared<DashboardProvidersPrewarm>(c);
    });

    // What the home page shows and opens of the data checks.
    container.overrideWith(dashboardHooksProvider, [](ProviderContainer &c) {
        auto hooks = std::make_shared<DashboardHooks>();
        hooks->databaseHealthCard = [](ProviderContainer &container, QWidget *parent) -> QWidget * {
            return new DatabaseHealthCard(container, parent);
        };
        hooks->parishionerDashboard = [](ProviderContainer &container, QWidget *parent) -> QWidget * {
            return new parishioner::ParishionerDashboardPage(container, parent);
        };
        ProviderContainer *container = &c;
        hooks->showAppHealth = [container](QWidget *context) { showAppHealthStatusDialog(context, *container); };
        hooks->editIntention = [container](QWidget *context, const intentions::Intention &intention) {
            (void)intentions::showIntentionFormDialog(*container, context, intention.intentionDate,
                                                      intention.time.value_or(QString()), intention);
        };
        hooks->printSacristySheet = [container](QWidget *context, const QList<intentions::Intention> &list,
                                                const QString &parishName) -> QFuture<void> {
            return intentions::ZakrystiaIntentionsPdfGenerator::printZakrystiaSheet(context, *container, list, parishName);
        };
        return hooks;
    });
}
