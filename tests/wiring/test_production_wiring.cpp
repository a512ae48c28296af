/*
 * Checks that the production wiring leads hooks, ports and routes to the features that own them.
 * The tests build a fresh WiredContainer each, so the existence of a provider can serve as
 * evidence of a call. The table test runs one call per row and judges it by which providers were
 * built or disposed, with the predicates built, rebuilt and stopped. Other tests look at the
 * concrete type behind an interface, follow a signal or a value from one end to the other, or show
 * the shell, go to a route, let it settle and inspect the current page.
 */
#include "features/marketing/presentation/pages/marketing_hub_page.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/newsletters/presentation/pages/newsletter_editor_page.h"
#include "core/providers/marketing_hub.h"
#include "features/fundraising/presentation/pages/fundraising_campaigns_page.h"
#include "features/fundraising/presentation/pages/fundraising_detail_page.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/audit_logs/presentation/pages/audit_logs_page.h"
#include "features/dashboard/presentation/providers/dashboard_hooks.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dictation/data/dictation_parser_service.h"
#include "wiring/program_shell_dialogs.h"
#include "features/dictation/data/voice_dictation_native.h"
#include "features/dictation/presentation/scan_review_corrections_dialogs.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "core/providers/act_number_repository.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "kit/router/router_provider.h"
#include "kit/printing/dialog_print_service.h"
#include "core/services/quick_backup_service.h"
#include "core/services/session_recovery_manager.h"
#include "data/local/user_scope_controller.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "core/providers/act_number_repository.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/dashboard/presentation/providers/dashboard_prewarm.h"
#include "features/ocr/presentation/helpers/batch_ocr_helper.h"
#include "features/ocr/presentation/helpers/single_scan_capture.h"
#include "kit/feedback/toast_presenter.h"
#include "features/analytics/presentation/pages/analytics_dashboard_page.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/sorvia_toast_presenter.h"
#include "features/parish_setup/application/parish_realtime_service.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "support/await_future.h"
#include "features/printouts/presentation/providers/pdf_generator_providers.h"
#include "features/printouts/presentation/services/analytics_pdf_generator_service.h"
#include "features/printouts/presentation/services/family_card_generator.h"
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/realtime_sync_manager.h"
#include "features/sync/data/services/background_sync_controller.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/offerings/presentation/pages/offerings_page.h"
#include "features/sync/presentation/pages/full_sync_page.h"
#include "features/sync/presentation/providers/initial_sync_complete_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "features/sync/presentation/widgets/realtime_activator.h"
#include "features/sync/presentation/widgets/sync_overlay.h"
#include "support/registry.h"
#include "support/outside_test_runner.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "support/await_future.h"
#include "support/shell_fixture.h"
#include "wired_container.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "wiring/production_wiring.h"
#include "wiring/signed_in_frame.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

using Call = std::function<void(ProviderContainer &)>;

// The providers a call disposed.
QStringList disposedBy(ProviderContainer &c, const Call &call)
{
    QStringList invalidated;
    // Receiver of the connection below. It dies with this function and takes the connection along,
    // so the lambda cannot write to the local list after the return.
    QObject context;
    QObject::connect(&c, &ProviderContainer::invalidated, &context, [&](const QString &n) { invalidated << n; });
    call(c);
    // Disposals that the call only queued are delivered here, while the connection still records
    // them. A provider built by a queued event also exists by the time the caller's predicate
    // runs.
    QCoreApplication::processEvents();
    return invalidated;
}

// Whether the owner was reached: given the container and what the call disposed.
using Reached = std::function<bool(ProviderContainer &, const QStringList &disposed)>;

// Passes when the provider exists after the call, whatever was disposed. It shows that the call
// got as far as its owner, not that the owner's work succeeded. The lambda keeps a reference, so
// the provider object must outlive the data rows; a temporary must not be passed.
template <typename T>
Reached built(const Provider<T> &provider)
{
    return [&provider](ProviderContainer &c, const QStringList &) { return c.exists(provider); };
}

// Needs both signs: the name among the disposed and the provider existing again. For
// restartParishConfigRealtime, a hook that does nothing fails on the name, and one that only tears
// the service down fails on the existence.
template <typename T>
Reached rebuilt(const Provider<T> &provider)
{
    return [&provider](ProviderContainer &c, const QStringList &disposed) {
        return disposed.contains(QLatin1String(provider.name)) && c.exists(provider);
    };
}

// The name has to be among the disposed ones, because a provider that was never built does not
// exist either and would otherwise count as stopped. The match goes by provider.name, the same
// text the invalidated signal carries.
template <typename T>
Reached stopped(const Provider<T> &provider)
{
    return [&provider](ProviderContainer &c, const QStringList &disposed) {
        return disposed.contains(QLatin1String(provider.name)) && !c.exists(provider);
    };
}

SyncCollaborators &collaborators(ProviderContainer &c) { return syncCollaboratorsProvider(c); }

} // namespace

// Lets the two function types travel through addColumn and QFETCH. The macro has to stand at
// global scope, hence after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(Reached)

class ProductionWiringTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each filled entry of the engine's neighbours and each step of the session reactions
    // reaches the service that owns it.
    void hooksReachTheirOwners_data()
    {
        QTest::addColumn<Call>("call");
        QTest::addColumn<Reached>("reached");
        // A new hook needs one entry: built for an owner the call should bring into being, rebuilt
        // for one it restarts, stopped for one it ends. The last two need a call that first builds
        // the provider itself.
        const auto entry = [](const char *name, Call call, Reached reached) { QTest::newRow(name) << call << reached; };
        entry("collaborators/createSnapshot", [](ProviderContainer &c) { collaborators(c).createSnapshot("pre_sync"); },
              built(quickBackupServiceProvider));
        entry("collaborators/pushUnsyncedConfiguration", [](ProviderContainer &c) { collaborators(c).pushUnsyncedConfiguration(); },
              built(parishConfigurationRepositoryProvider));
        entry("collaborators/reloadParishConfiguration", [](ProviderContainer &c) { collaborators(c).reloadParishConfiguration(); },
              built(parishConfigurationRepositoryProvider));
        entry("collaborators/reloadParishSetup", [](ProviderContainer &c) { collaborators(c).reloadParishSetup(); },
              built(parishSetupNotifierProvider));
        entry("collaborators/setupParishId", [](ProviderContainer &c) { collaborators(c).setupParishId(); },
              built(parishSetupNotifierProvider));
        entry("collaborators/loadedSetupParishId", [](ProviderContainer &c) { collaborators(c).loadedSetupParishId(); },
              built(parishSetupNotifierProvider));
        entry("collaborators/startParishConfigRealtime", [](ProviderContainer &c) { collaborators(c).startParishConfigRealtime(); },
              built(parishRealtimeInitializerProvider));
        entry("collaborators/restartParishConfigRealtime", [](ProviderContainer &c) {
            // Built inside the call, after the test's baseline check, so that the restart has
            // something to dispose. Without this line the name could not be among the disposed and
            // rebuilt would fail.
            parishRealtimeInitializerProvider(c);
            collaborators(c).restartParishConfigRealtime();
        }, rebuilt(parishRealtimeInitializerProvider));
        entry("collaborators/stopParishConfigRealtime", [](ProviderContainer &c) {
            // Same preparation as for the restart: stopped asks for a disposal, and only an
            // existing provider can be disposed.
            parishRealtimeInitializerProvider(c);
            collaborators(c).stopParishConfigRealtime();
        }, stopped(parishRealtimeInitializerProvider));
        entry("collaborators/reloadLogoPath", [](ProviderContainer &c) { collaborators(c).reloadLogoPath(); },
              built(logoRepositoryProvider));
        entry("collaborators/reloadSignaturePath", [](ProviderContainer &c) { collaborators(c).reloadSignaturePath(); },
              built(signatureRepositoryProvider));
        entry("reactions/syncParishFiles", [](ProviderContainer &c) { sessionReactionsProvider(c).syncParishFiles(); },
              built(signatureRepositoryProvider));
        // The repository is looked up by book, and the lookup alone has to build that book's own
        // repository; no number is asked for. The next row does the same for first communions, so
        // a mix-up of the two books shows.
        entry("registers/actNumbers of baptisms",
              [](ProviderContainer &c) { actNumberRepositoryProvider(c, SacramentType::baptism); },
              built(baptisms::baptismRepositoryProvider));
        entry("registers/actNumbers of first communions",
              [](ProviderContainer &c) { actNumberRepositoryProvider(c, SacramentType::firstCommunion); },
              built(first_communions::firstCommunionRepositoryProvider));
        entry("collaborators/currentParishName", [](ProviderContainer &c) { collaborators(c).currentParishName(); },
              built(currentParishProvider));
        entry("reactions/synchronizeAll", [](ProviderContainer &c) { sessionReactionsProvider(c).synchronizeAll(); },
             built(improvedSyncServiceProvider));
        entry("reactions/reloadParishSetup", [](ProviderContainer &c) { sessionReactionsProvider(c).reloadParishSetup(); },
             built(parishSetupNotifierProvider));
        entry("reactions/triggerImmediateSync", [](ProviderContainer &c) { sessionReactionsProvider(c).triggerImmediateSync(); },
             built(backgroundSyncControllerProvider));
        entry("reactions/restartInitialSyncWait", [](ProviderContainer &c) {
            // Builds the wait that the reaction is to end. The restart is expected to dispose it
            // and leave it unbuilt, so that the next reader starts a new wait; a reaction that
            // rebuilt it at once would fail this row.
            initialSyncCompleteProvider(c);
            sessionReactionsProvider(c).restartInitialSyncWait();
        }, stopped(initialSyncCompleteProvider));
        // The result is dropped on purpose: the row asks only whether the push reaches the sync
        // service, not whether it succeeds.
        entry("intentions/outboxPusher", [](ProviderContainer &c) { (void)outboxPusherProvider(c)->pushNow(); },
              built(improvedSyncServiceProvider));
        entry("priests/tablePuller", [](ProviderContainer &c) { (void)tablePullerProvider(c)->pullNow({"priests"}); },
              built(improvedSyncServiceProvider));
        // The warm-up is judged by one provider that it builds, and it may be built during the
        // event processing in disposedBy.
        entry("reactions/prewarmDashboard", [](ProviderContainer &c) { sessionReactionsProvider(c).prewarmDashboard(); },
             built(upcomingIntentionsUiProvider));
    }
    void hooksReachTheirOwners()
    {
        QFETCH(Call, call);
        QFETCH(Reached, reached);
        WiredContainer w;
        // Both holders of hooks are built before the baseline, so whatever they build on their own
        // counts as already there and is not credited to the call.
        collaborators(w.c());
        sessionReactionsProvider(w.c());
        // The baseline: the predicate must be false before the call. For built this means the
        // owner does not exist yet; rebuilt and stopped are false through the empty list. Without
        // it, an owner built during start-up would let its row pass even with a hook that does
        // nothing.
        QVERIFY(!reached(w.c(), {}));
        const QStringList disposed = disposedBy(w.c(), call);
        QVERIFY2(reached(w.c(), disposed), qPrintable(disposed.join(", ")));
    }

    // Entries whose owners are not built yet stay empty; every other one is filled.
    void onlyEntriesWithoutAnOwnerStayEmpty()
    {
        WiredContainer w;
        SyncCollaborators &s = collaborators(w.c());
        // Here the entries are only tested for being set and none is called; the rows of
        // hooksReachTheirOwners show where they lead. An entry added to the collaborators has to
        // be added here by hand.
        QVERIFY(s.createSnapshot && s.pushUnsyncedConfiguration && s.reloadParishConfiguration && s.reloadParishSetup);
        QVERIFY(s.setupParishId && s.loadedSetupParishId && s.currentParishName);
        QVERIFY(s.startParishConfigRealtime && s.restartParishConfigRealtime && s.stopParishConfigRealtime);
        // invalidatePrintoutAsset has no row in the table, as its effect is on a cache and not on
        // a provider. The next test follows it.
        QVERIFY(s.reloadLogoPath && s.reloadSignaturePath && s.invalidatePrintoutAsset);
    }

    // A logo changed on another computer leaves the printouts' image cache.
    void printoutImagesAreDroppedThroughTheEngineHook()
    {
        WiredContainer w;
        SyncCollaborators &s = collaborators(w.c());
        QTemporaryDir dir;
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QImage picture(4, 4, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(logo));
        // The cache is static and outlives the container, so it may hold images from earlier
        // tests. Cleared, the first load has to read the file.
        PrintoutAssetsLoader::clearCaches();
        QVERIFY(awaitFuture(PrintoutAssetsLoader::load(logo, std::nullopt)).logo);
        // Removing the file tells cache and disk apart: the second load can find the logo only in
        // the cache, and after the hook the third finds it in neither. The hook is given the same
        // path that load() was given.
        QVERIFY(QFile::remove(logo));
        QVERIFY(awaitFuture(PrintoutAssetsLoader::load(logo, std::nullopt)).logo); // still cached
        s.invalidatePrintoutAsset(logo);
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(logo, std::nullopt)).logo);
    }

    // The shared kit and the shell reach the features through what the wiring hands in.
    void sharedPlacesGetTheFeaturesServices()
    {
        WiredContainer w;
        // A dynamic_cast of a pointer gives null when the object is of another type, so these
        // lines check which class the wiring put behind each interface. Deriving a new class from
        // the expected one still passes; replacing it does not.
        QVERIFY(dynamic_cast<NewParishDialogLauncher *>(&newParishDialogProvider(w.c())));
        QVERIFY(dynamic_cast<SorviaToastPresenter *>(&toastPresenterProvider(w.c())));
        QVERIFY(dynamic_cast<DialogPrintService *>(&printServiceProvider(w.c())));
        // The home page's warm-up reads the dashboard's values; its health card and diagnostics are the data checks'.
        QVERIFY(dynamic_cast<DashboardProvidersPrewarm *>(&dashboardPrewarmProvider(w.c())));
        QVERIFY(dashboardHooksProvider(w.c()).databaseHealthCard);
        QVERIFY(dashboardHooksProvider(w.c()).showAppHealth);
        QVERIFY(dynamic_cast<OcrSingleScanCapture *>(&singleScanCaptureProvider(w.c())));
        QVERIFY(dynamic_cast<OcrBatchScanCapture *>(&batchScanCaptureProvider(w.c())));
        QVERIFY(dynamic_cast<VoiceDictationNative *>(&dictationSpeechSourceProvider(w.c())));
        QVERIFY(dynamic_cast<DictationParserService *>(&dictationParserProvider(w.c())));
        QVERIFY(dynamic_cast<MementoKeepsakeGenerator *>(&first_communions::firstCommunionKeepsakeGeneratorProvider(w.c())));
        QVERIFY(dynamic_cast<FamilyCardGenerator *>(&families::familyCardPdfGeneratorProvider(w.c())));
        QVERIFY(dynamic_cast<AnalyticsPdfGeneratorService *>(&analyticsPdfGeneratorProvider(w.c())));
        // The lists print through the holder, no longer kept by the stand-in.
        QVERIFY(!dynamic_cast<HeldListPdfRequest *>(&listPdfGeneratorProvider(w.c())));
        // The list goes to the preview (its print and save) with no save dialog before it.
        pdfGeneratorNotifierProvider(w.c()).disablePreviewMode();
        // One row with the cells 1 and Nowakowie under the headings Lp and Rodzina. The third
        // value is the title, which comes back in the subtitle checked below as "Podgląd Kartoteka
        // rodzin". The wait is raised to 30 s because a whole PDF is composed.
        awaitFuture(listPdfGeneratorProvider(w.c()).generateSacramentListPdfGeneric(
                        {{{"1", "Nowakowie"}}, {"Lp", "Rodzina"}, QStringLiteral("Kartoteka rodzin"), std::nullopt}),
                    30000);
        QCOMPARE(pdfGeneratorNotifierProvider(w.c()).state().subtitle, QStringLiteral("Podgląd Kartoteka rodzin"));
        QVERIFY(pdfGeneratorNotifierProvider(w.c()).state().pdfBytes->startsWith("%PDF"));
        QVERIFY(!pdfGeneratorNotifierProvider(w.c()).state().generatedFilePath);
        QVERIFY(dynamic_cast<ScanReviewCorrectionDialogs *>(&scanReviewCorrectionsProvider(w.c())));
        QVERIFY(!dynamic_cast<EmptyActNumberRepository *>(&actNumberRepositoryProvider(w.c(), SacramentType::baptism)));
        QVERIFY(!dynamic_cast<EmptyActNumberRepository *>(&actNumberRepositoryProvider(w.c(), SacramentType::firstCommunion)));
        QVERIFY(!dynamic_cast<CountingSynchronizer *>(&fullSynchronizerProvider(w.c())));
        QVERIFY(!dynamic_cast<CountingOutboxPusher *>(outboxPusherProvider(w.c()).get()));
        QVERIFY(!dynamic_cast<CountingTablePuller *>(tablePullerProvider(w.c()).get()));
        // The family card's sacrament links open an act of every book.
        for (const auto &open : families::sacramentRegisterOpenersProvider(w.c()).open)
            QVERIFY(bool(open));
        // Reading the synchroniser and the pushers above must not start the engine; only
        // synchronizeAll may build it. The order matters: a line above that used the engine would
        // make this check fail, and without the check the one after the call would prove nothing.
        QVERIFY(!w.c().exists(improvedSyncServiceProvider));
        fullSynchronizerProvider(w.c()).synchronizeAll();
        QVERIFY(w.c().exists(improvedSyncServiceProvider));
        // The shell's source is taken before the pull begins, so it passes only if it follows the
        // live sync status. A value copied when it was built would still say that nothing is being
        // pulled.
        SyncStatusSource &pulling = shellSyncStatusProvider(w.c());
        syncStatusProvider(w.c()).beginPull();
        QVERIFY(pulling.isPulling());
    }

    // The catalogue's books come out of the program's chain: a real PDF, composed on its worker.
    void registerBooksComeFromTheChain()
    {
        WiredContainer w;
        // Only the parish name is set and the other fields keep their defaults, so the chain has
        // to compose a book from data without a single act added here.
        BaptismsListData data;
        data.parishName = QStringLiteral("Parafia");
        const Result<QByteArray> book = awaitFuture(generateBaptismsBookUseCaseProvider(w.c())(data, {PdfStyle::classic()}), 30000);
        QVERIFY2(book, qPrintable(book ? QString() : book.error().message()));
        // A PDF file starts with these four characters. The check tells a real document from an
        // empty or placeholder result but says nothing about its pages.
        QVERIFY(book->startsWith("%PDF"));
    }

    // While the signed-in frame is shown, the engine's collaborators announce the session
    // recoveries and the parish setup's changes, also of a setup built anew.
    void collaboratorSignalsFollowTheirSources()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/");
        ShellFixture::settle();
        // The signals are only promised while the frame is shown, so a missing frame has to fail
        // here and not as a puzzling signal count later.
        QVERIFY(qobject_cast<SignedInFrame *>(w.shell.router().shell()));
        SyncCollaborators &s = collaborators(w.c());
        QSignalSpy setupChanged(&s, &SyncCollaborators::setupChanged);
        QSignalSpy recovered(&s, &SyncCollaborators::sessionRecovered);
        // The recovery is announced by emitting the manager's own signal by hand, so no real pause
        // of the program is needed. The count has to be exactly one: a second connection between
        // the manager and the collaborators would give two.
        Q_EMIT sessionRecoveryManagerProvider(w.c()).onAppResumed();
        QCOMPARE(recovered.count(), 1);
        // Round 1 uses the setup notifier built at the start, round 2 the one built after the
        // invalidate at the end of round 1. Collaborators connected only to the first object would
        // fall silent in round 2. The step is set to 2 and then to 3.
        for (int round = 1; round <= 2; ++round) {
            QTRY_VERIFY(parishSetupNotifierProvider(w.c()).data().has_value());
            // Loading the data may itself announce changes. The spy is emptied once the data is
            // there, so that what it counts next comes from setStep; at least one is asked for, as
            // a step may be announced more than once.
            setupChanged.clear();
            parishSetupNotifierProvider(w.c()).setStep(round + 1);
            QVERIFY(setupChanged.count() >= 1);
            w.c().invalidate(parishSetupNotifierProvider);
            ShellFixture::settle();
        }
    }

    // The signed-in frame places the overlay and the realtime holder and runs the session's
    // services while it is shown; leaving the shell stops them.
    void signedInFrameRunsTheSessionServices()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/");
        ShellFixture::settle();
        auto *frame = qobject_cast<SignedInFrame *>(w.shell.router().shell());
        QVERIFY(frame);
        QVERIFY(frame->overlay() && frame->activator());
        QVERIFY(frame->overlay()->isAncestorOf(frame->frame()));
        QVERIFY(frame->overlay()->isAncestorOf(frame->activator()));
        // exists() does not build anything, and this test has not read these providers, so their
        // presence is the work of the frame and of what it starts.
        for (const auto exists : {w.c().exists(sessionRecoveryManagerProvider), w.c().exists(realtimeSyncInitializerProvider),
                                  w.c().exists(realtimeWatchdogProvider), w.c().exists(globalRealtimeInitializerProvider),
                                  w.c().exists(parishRealtimeInitializerProvider),
                                  w.c().exists(backgroundSyncControllerProvider)})
            QVERIFY(exists);
        // Reading the provider would build the watchdog if it were missing, so this has to come
        // after the existence checks.
        QVERIFY(realtimeWatchdogProvider(w.c()).isRunning());

        // Signing out makes the router leave the shell, and the services go with the frame. That
        // takes some turns of the event loop, so the next two checks wait for it; once the
        // watchdog is gone the others must be gone too. From here on only exists() may be used, as
        // reading a provider would bring it back.
        w.shell.session().setAuth(AuthState::signedOut());
        QTRY_VERIFY(!w.shell.router().shell());
        QTRY_VERIFY(!w.c().exists(realtimeWatchdogProvider));
        QVERIFY(!w.c().exists(realtimeSyncInitializerProvider));
        QVERIFY(!w.c().exists(globalRealtimeInitializerProvider));
        QVERIFY(!w.c().exists(parishRealtimeInitializerProvider));
        QVERIFY(!w.c().exists(backgroundSyncControllerProvider));
        QVERIFY(!w.c().exists(sessionRecoveryManagerProvider));
    }

    // With no backend in reach, every act on this computer counts for the offered number:
    // the ones written since the first offer, none of them synced.
    void offlineNumberOfferCountsUnsyncedActs()
    {
        WiredContainer w;
        // Declared after the container, so it ends before the container is torn down.
        OutsideTestRunner outside;
        ParishConfiguration parish;
        parish.id = QStringLiteral("offline_parish");
        parish.name = QStringLiteral("Parafia św. Jana");
        // The offer below is handed only the container and the kind of book, so the parish has to
        // be chosen beforehand. The acts carry the same id.
        currentParishProvider(w.c()).selectParish(parish);
        const QString year = QString::number(QDate::currentDate().year());
        // With no act in the book the offer starts at 1 of the current year.
        QCOMPARE(awaitFuture(suggestNextSacramentNumber(w.c(), SacramentType::baptism)), "1/" + year);
        auto repository = baptisms::baptismRepositoryProvider(w.c());
        // Two acts of this year and one of 2001. The next offer has to be 3 of this year: 18 would
        // mean that the old year's 17 was counted on, 4 that all three acts were counted
        // regardless of year, and 1 that unsynced acts were left out.
        for (const QString &number : {"1/" + year, "2/" + year, QStringLiteral("17/2001")}) {
            baptisms::Baptism act;
            act.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            act.parishId = parish.id;
            act.baptismNumber = number;
            act.baptizedFirstName = QStringLiteral("Jan");
            act.baptizedLastName = QStringLiteral("Nowak");
            act.baptismDate = db::DateTime(QDate::currentDate().startOfDay());
            QVERIFY(awaitFuture(repository->add(act)).has_value());
        }
        // Makes sure of the premise before the offer is judged: all three acts are stored and none
        // is marked as synced. Otherwise a right number could come about for another reason.
        const auto stored = awaitFuture(repository->getAll(parish.id));
        QVERIFY(stored && stored->size() == 3);
        for (const baptisms::Baptism &act : *stored)
            QVERIFY(!act.isSynced);
        QCOMPARE(awaitFuture(suggestNextSacramentNumber(w.c(), SacramentType::baptism)), "3/" + year);
        // The books are numbered apart: three baptisms leave the first marriage at 1.
        QCOMPARE(awaitFuture(suggestNextSacramentNumber(w.c(), SacramentType::marriage)), "1/" + year);
    }

    // Ctrl+K opens the program's palette; the settings' journal entry its real page.
    void paletteAndJournalAreTheRealOnes()
    {
        WiredContainer w;
        // The palette is checked by the class behind the shell's dialogs; no key is pressed here.
        // The journal is checked by opening its route.
        QVERIFY(dynamic_cast<ProgramShellDialogs *>(&shellDialogsProvider(w.c())));
        w.shell.show(1280);
        w.shell.router().go("/settings/audit-logs");
        ShellFixture::settle();
        QVERIFY(qobject_cast<audit::AuditLogsPage *>(w.shell.router().currentPage()));
    }

    // The pattern of the route tests: show the window, go to the path, settle so that the page is
    // built, then cast the current page. The cast gives null for a page of another class, so a
    // placeholder at the route fails.
    void analyticsRouteOpensItsPage()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/analytics");
        ShellFixture::settle();
        QVERIFY(qobject_cast<AnalyticsDashboardPage *>(w.shell.router().currentPage()));
    }

    void fundraisingRouteOpensItsPages()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/fundraising");
        ShellFixture::settle();
        QVERIFY(qobject_cast<fundraising::FundraisingCampaignsPage *>(w.shell.router().currentPage()));
        fundraising::FundraisingCampaign campaign;
        campaign.id = QStringLiteral("camp-1");
        campaign.parishId = QStringLiteral("p1");
        campaign.title = QStringLiteral("Remont dachu");
        campaign.createdAt = campaign.updatedAt = db::DateTime::nowUtc();
        // Stored in the local database before the detail route is opened, so the page has a
        // campaign to show without a backend. The id is the one used in the path.
        awaitFuture(fundraising::fundraisingLocalDatasourceProvider(w.c())->storeFromBackend({campaign}));
        // push keeps the list underneath, which go would replace, and so gives the back button a
        // page to return to.
        w.shell.router().push("/fundraising/camp-1");
        // The detail page is looked for among the children of the current page, since the router's
        // page wraps it, and with a wait, as it may appear only after the campaign is read.
        QTRY_VERIFY(w.shell.router().currentPage()->findChild<fundraising::FundraisingDetailPage *>());
        // The pushed page leads back to the list.
        auto *back = w.shell.router().currentPage()->findChild<QToolButton *>(QStringLiteral("backButton"));
        QVERIFY(back);
        back->click();
        ShellFixture::settle();
        QVERIFY(qobject_cast<fundraising::FundraisingCampaignsPage *>(w.shell.router().currentPage()));
    }

    void fullSyncRouteOpensItsPage()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/full-sync");
        ShellFixture::settle();
        QVERIFY(qobject_cast<FullSyncPage *>(w.shell.router().currentPage()));
    }

    void marketingRoutesOpenTheHubAndTheEditor()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/marketing");
        ShellFixture::settle();
        QVERIFY(qobject_cast<marketing::MarketingHubPage *>(w.shell.router().currentPage()));
        // The analytics' port follows the hub.
        marketing::marketingHubProvider(w.shell.c).addSubscriber(QStringLiteral("a@x.pl"), QString(), QString());
        // Two providers share this name: the subscriber is added through the one in the marketing
        // namespace and has to show up in the global one. The leading colons make clear which is
        // read.
        QCOMPARE(::marketingHubProvider(w.shell.c).state().subscribers.size(), 1);
        w.shell.router().go("/newsletter-editor");
        ShellFixture::settle();
        QVERIFY(qobject_cast<newsletters::NewsletterEditorPage *>(w.shell.router().currentPage()));
    }

    void marketingHubFitsTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        // One width for each of the layouts named in the rows; the height stays at 720, so a
        // segment that is too tall fails at every width where it does not scroll.
        QTest::newRow("desktop 1280×720") << QSize(1280, 720);
        QTest::newRow("narrow 959×720") << QSize(959, 720);
        QTest::newRow("mobile 599×720") << QSize(599, 720);
    }

    // The window keeps its size: the hub's segments scroll within it rather than stretching it.
    void marketingHubFitsTheWindow()
    {
        QFETCH(QSize, size);
        WiredContainer w;
        w.shell.show(size.width(), size.height());
        w.shell.router().go("/marketing");
        ShellFixture::settle();
        auto *page = qobject_cast<marketing::MarketingHubPage *>(w.shell.router().currentPage());
        QVERIFY(page);
        // Goes through segments 0 to 2; a segment added to the hub needs a higher bound to be
        // covered.
        for (int segment = 0; segment < 3; ++segment) {
            page->selectSegment(segment);
            ShellFixture::settle();
            // The size below which the layout would not let the window shrink. If a segment asked
            // for 640 in the 599 wide window, the check would fail and the message would name the
            // segment and the size it wants.
            const QSize least = w.shell.window->minimumSizeHint();
            QVERIFY2(least.height() <= size.height() && least.width() <= size.width(),
                     qPrintable(QStringLiteral("segment %1 asks for %2×%3").arg(segment).arg(least.width()).arg(least.height())));
            // The hint alone is not enough: the window must also still have its size after the
            // switch, neither grown nor shrunk.
            QCOMPARE(w.shell.window->size(), size);
        }
    }

    void offeringsRouteOpensItsPage()
    {
        WiredContainer w;
        w.shell.show(1280);
        w.shell.router().go("/offerings");
        ShellFixture::settle();
        QVERIFY(qobject_cast<offerings::OfferingsPage *>(w.shell.router().currentPage()));
    }
};

// The include after this line is needed because a class with Q_OBJECT is defined in a .cpp file;
// it has to stay below the class definition.
SORVIA_TEST(ProductionWiringTest)
#include "test_production_wiring.moc"
