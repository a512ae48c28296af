#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "core/services/parish_service.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/application/parish_realtime_service.h"
#include "features/parish_setup/domain/services/parish_claim_service.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/data/repositories/parish_configuration_repository_impl.h"
#include "features/parish_setup/presentation/widgets/steps/masses_step.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/app_health_provider.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "standin_fixture.h"
#include "wiring/production_wiring.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QRandomGenerator>
#include <QTest>
#include <QUuid>

namespace {

// One computer of the parish: its own database, preferences, device id and signed-in client.
struct Device {
    // Two devices of one test have separate containers, so what one learns of the other's changes
    // has to come through the backend.
    ProviderContainer c;
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<InMemoryPreferences> prefs = std::make_shared<InMemoryPreferences>();
    // Takes the place of the full synchroniser for code that asks its provider; the tests start
    // engine runs themselves through improvedSyncServiceProvider.
    std::shared_ptr<CountingSynchronizer> sync = std::make_shared<CountingSynchronizer>();

    // The order counts: the production wiring goes in first so that the overrides can replace
    // parts of it, the session is set once the signed-in client is in place, and the engine is
    // asked for last, when database, client and session are all there. A failed sign-in does not
    // stop the constructor; it leaves a warning in the log, and the test fails later at whatever
    // first needs the account.
    Device(const QString &name, const Account &account)
    {
        // The program's wiring: a save's prompt push is the engine's.
        installProductionWiring(c);
        SupabaseClientOptions options;
        options.testMode = true;
        // No token renewal runs in the background; a device works with the token of its sign-in.
        options.autoRefreshToken = false;
        // Test mode's one-second limit is too tight for a loaded machine running many suites.
        options.requestTimeoutMs = 15000;
        client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey), options);
        // The password has to be the one the fixture's signUp registers its accounts with.
        auto signedIn = awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123")));
        if (!signedIn)
            qWarning() << "sign-in failed" << signedIn.error().toString();
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);
        c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, sync);
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(name));
        // The name picks the database as well as the device id, which is why the tests use a
        // different one for each computer, device-a to device-h. A reused name would ask for an
        // earlier device's database.
        c.overrideWithValue<db::AppDatabase>(appDatabaseProvider, std::make_shared<db::AppDatabase>(db::connect(name)));
        // The PostgREST interface keeps a timeout of its own beside the one in the client's
        // options, so it is raised to the same 15 seconds. The unchecked cast relies on the wiring
        // providing a SupabasePostgrestApi here.
        static_cast<SupabasePostgrestApi &>(postgrestApiProvider(c)).setRequestTimeoutMs(15000);
        sessionStateProvider(c).setAuth(AuthState::signedIn(User{account.id, account.email}));
        // The engine, as the program runs it: the only writer of the backend's synced tables.
        improvedSyncServiceProvider(c);
    }
    ~Device()
    {
        // The database is closed, and the closing waited for, while the container can still hand
        // it out; disposing the container first would leave it too late to ask.
        appDatabaseProvider(c).close().waitForFinished();
        c.disposeAll();
    }
    ParishSetupNotifier &setup() { return parishSetupNotifierProvider(c); }
    // Runs the event loop for up to ten seconds until the setup state has data and is no longer
    // loading, and gives false when the time runs out. The status is tested first, so data() is
    // not dereferenced before there is any.
    bool loaded()
    {
        return QTest::qWaitFor([&] { return setup().status() == ParishSetupNotifier::Status::Data && !setup().data()->isLoading; },
                               10000);
    }
    // Reads the device's own database, past notifiers and repositories, so rows still waiting to
    // be sent show up too. Each row is a map keyed by column name.
    QList<QVariantMap> rows(const QString &sql)
    {
        return appDatabaseProvider(c).run([&](db::Connection &conn) { return conn.query(sql); });
    }
};

} // namespace

class ParishSetupStandinTest : public QObject {
    Q_OBJECT

    QTemporaryDir documents;

private Q_SLOTS:
    // Has to come before the first Device opens its database. The override is taken back in
    // cleanupTestCase while the directory still exists, since QTemporaryDir removes it only when
    // the test object is destroyed.
    void initTestCase() { db::setDocumentsDirectoryOverride(documents.path()); }
    void cleanupTestCase() { db::setDocumentsDirectoryOverride({}); }

    // A new account's parish set up on one computer reaches the backend and a second computer.
    void setupReachesTheBackendAndASecondComputer()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("proboszcz"));
        // The id follows from the account's id, so the test knows it before the device has loaded
        // and can check that the program arrives at the same one.
        const QString parishId = ParishUtils::generateParishId(account.id);

        auto first = std::make_unique<Device>(QStringLiteral("device-a"), account);
        QVERIFY(first->loaded());
        QCOMPARE(first->setup().data()->parishConfiguration->id, parishId);
        QVERIFY(first->setup().data()->parishConfiguration->name.isEmpty());
        // A parish without a name opens the wizard at step 0; the second computer further down,
        // which loads the saved name, opens at step 1.
        QCOMPARE(first->setup().data()->currentStep, 0);
        // The local parish row copies the backend's own: nothing of it waits to be sent.
        const QList<QVariantMap> mirror = first->rows(QStringLiteral("SELECT id, is_synced FROM parishes"));
        QCOMPARE(mirror.size(), 1);
        QCOMPARE(mirror.first().value(QStringLiteral("id")).toString(), parishId);
        QCOMPARE(mirror.first().value(QStringLiteral("is_synced")).toInt(), 1);

        // The wizard's steps: the details, the pastor and a vicar, a Mass hour; then the save.
        ParishConfiguration details = *first->setup().parishConfiguration();
        // A copy is edited and handed back. saveParishConfiguration takes no argument and stores
        // what the notifier holds, so updateParishConfiguration has to come before it.
        details.name = QStringLiteral("Parafia pw. św. Wojciecha");
        details.addressCity = QStringLiteral("Gdańsk");
        details.addressPostalCode = QStringLiteral("80-001");
        details.diocese = QStringLiteral("Archidiecezja Gdańska");
        first->setup().updateParishConfiguration(details);
        awaitFuture(first->setup().saveParishConfiguration());
        QVERIFY2(!first->setup().hasError(), qPrintable(first->setup().errorMessage()));
        QCOMPARE(currentParishProvider(first->c).state()->id, parishId);

        PriestListNotifier &priests = priestListNotifierProvider(first->c);
        Priest pastor;
        pastor.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        pastor.parishId = parishId;
        pastor.firstName = QStringLiteral("Jan");
        pastor.lastName = QStringLiteral("Nowak");
        pastor.title = QStringLiteral("Ks.");
        pastor.createdAt = db::DateTime::nowUtc();
        pastor.updatedAt = pastor.createdAt;
        awaitFuture(priests.upsertMainPriest(pastor));
        // The copy carries over the parish, surname, title and times; without an id of its own it
        // would be the same priest again and the count of two below could not be reached.
        Priest vicar = pastor;
        vicar.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        vicar.firstName = QStringLiteral("Piotr");
        vicar.isMain = true; // a second main priest demotes the first
        awaitFuture(priests.addPriest(vicar));
        QVERIFY(!priests.state().error);

        // The form is filled and saved without being shown; std::nullopt means there is no
        // existing Mass hour to edit.
        intentions::MassFormDialog mass(first->c, std::nullopt);
        mass.fields()->setTime(QTime(18, 0));
        mass.fields()->toggleDay(6);
        QVERIFY(awaitFuture(mass.save()));

        // On the backend: the configuration and the priests, exactly one of them main.
        QVERIFY(QTest::qWaitFor([&] {
            // Counts come back as text. Both are asked for because the rows may arrive one after
            // the other: with only the pastor there the first count is already 1 but the second is
            // 1 too, so the wait goes on until the vicar is in and the pastor demoted.
            return sql.scalar("SELECT count(*) FROM public.priests WHERE parish_id = $1 AND is_main", {parishId.toUtf8()}) == "1" &&
                   sql.scalar("SELECT count(*) FROM public.priests WHERE parish_id = $1", {parishId.toUtf8()}) == "2";
        }, 10000));
        QCOMPARE(sql.scalar("SELECT name FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}),
                 QStringLiteral("Parafia pw. św. Wojciecha"));
        QCOMPARE(sql.scalar("SELECT user_id FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}), account.id);
        QCOMPARE(sql.scalar("SELECT first_name FROM public.priests WHERE parish_id = $1 AND is_main", {parishId.toUtf8()}),
                 QStringLiteral("Piotr"));
        // Locally: the Mass hour waits unsynchronised for the engine's back-fill and push.
        QCOMPARE(first->rows(QStringLiteral("SELECT id FROM mass_schedules WHERE is_synced = 0")).size(), 1);

        // A second computer of the parish sees the configuration and the priests.
        auto second = std::make_unique<Device>(QStringLiteral("device-b"), account);
        QVERIFY(second->loaded());
        QCOMPARE(second->setup().data()->parishConfiguration->name, QStringLiteral("Parafia pw. św. Wojciecha"));
        QCOMPARE(second->setup().data()->currentStep, 1);
        QCOMPARE(second->setup().data()->priests.size(), 2);
        // isMain adds 0 or 1 for each priest, so two main priests would give 2 and none would give
        // 0.
        int mains = 0;
        for (const Priest &p : second->setup().data()->priests)
            mains += p.isMain;
        QCOMPARE(mains, 1);

        // The Mass hour goes out with the engine's run on the first computer and comes in with
        // the second's.
        const SyncResult pushed = awaitFuture(improvedSyncServiceProvider(first->c).synchronizeAll(), 60000);
        QVERIFY2(pushed.success, qPrintable(pushed.message.value_or(QString())));
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.mass_schedules WHERE parish_id = $1", {parishId.toUtf8()}),
                 QStringLiteral("1"));
        const SyncResult pulled = awaitFuture(improvedSyncServiceProvider(second->c).synchronizeAll(), 60000);
        QVERIFY2(pulled.success, qPrintable(pulled.message.value_or(QString())));
        const auto hours = second->rows(QStringLiteral("SELECT time, days_of_week FROM mass_schedules WHERE is_deleted = 0"));
        QCOMPARE(hours.size(), 1);
        QCOMPARE(hours.first().value(QStringLiteral("time")).toString(), QStringLiteral("18:00"));

        // Deleted in the wizard's Mass step on the first computer: deleted on the backend and on
        // the second computer, and no later run brings it back.
        const QString hourId = first->rows(QStringLiteral("SELECT id FROM mass_schedules")).value(0).value(QStringLiteral("id")).toString();
        {
            // The braces end the step's life before the engine runs start, so no widget is left
            // reacting to them.
            MassesStep step(first->c);
            awaitFuture(step.deleteMass(hourId));
        }
        // The first computer runs twice on purpose: one run sends the deletion, the next would
        // show the hour coming back if it were fetched again as a live row. The second computer
        // runs last, when the deletion is on the backend.
        for (Device *device : {first.get(), first.get(), second.get()}) {
            const SyncResult run = awaitFuture(improvedSyncServiceProvider(device->c).synchronizeAll(), 60000);
            QVERIFY2(run.success, qPrintable(run.message.value_or(QString())));
        }
        // A deletion is a mark on a row that stays in the table, so the row is still found by its
        // id. The cast makes PostgreSQL spell the boolean out as true.
        QCOMPARE(sql.scalar("SELECT is_deleted::text FROM public.mass_schedules WHERE id = $1", {hourId.toUtf8()}),
                 QStringLiteral("true"));
        QVERIFY(first->rows(QStringLiteral("SELECT id FROM mass_schedules WHERE is_deleted = 0")).isEmpty());
        QVERIFY(second->rows(QStringLiteral("SELECT id FROM mass_schedules WHERE is_deleted = 0")).isEmpty());

        // Live: the second computer follows a change made on the first.
        ParishRealtimeService &secondChannel = parishRealtimeInitializerProvider(second->c);
        ParishRealtimeService &firstChannel = parishRealtimeInitializerProvider(first->c);
        // Both channels are started before either is waited for, so they connect side by side
        // within the one limit.
        QVERIFY(QTest::qWaitFor([&] { return secondChannel.isActive() && firstChannel.isActive(); }, 30000));
        // A change made before a channel has joined is not replayed to it; a rename sent too early
        // would leave the wait for a reload to run out.
        QTest::qWait(500); // both joined
        ParishConfiguration renamed = *first->setup().parishConfiguration();
        renamed.name = QStringLiteral("Parafia pw. św. Wojciecha Biskupa");
        first->setup().updateParishConfiguration(renamed);
        awaitFuture(first->setup().saveParishConfiguration());
        // At least one, not exactly one: a single save may be announced more than once.
        QVERIFY(QTest::qWaitFor([&] { return secondChannel.reloads() >= 1; }, 30000));
        // Called for its effect, as the result is dropped. The stream's state can still be empty
        // at first, hence the test of streamed before its name is read.
        parishConfigurationFeedProvider(second->c);
        QVERIFY(QTest::qWaitFor([&] {
            const auto &streamed = parishConfigStreamProvider(second->c).state();
            return streamed && streamed->name == QStringLiteral("Parafia pw. św. Wojciecha Biskupa");
        }, 10000));
    }

    // Every column of the configuration saved on one computer, the short name among them, is on
    // the backend and on a second computer: at its first read and after a later change.
    void everyColumnReachesASecondComputer()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("kolumny"));
        auto first = std::make_unique<Device>(QStringLiteral("device-f"), account);
        QVERIFY(first->loaded());
        ParishConfiguration saved = *first->setup().parishConfiguration();
        saved.userId = account.id;
        saved.name = QStringLiteral("Parafia pw. Najświętszego Serca Pana Jezusa");
        saved.shortName = QStringLiteral("NSPJ Gdynia");
        saved.parishCode = QStringLiteral("GD-017");
        saved.diocese = QStringLiteral("Archidiecezja Gdańska");
        saved.deanery = QStringLiteral("Gdynia-Śródmieście");
        saved.addressStreet = QStringLiteral("ul. Świętojańska 72");
        saved.addressCity = QStringLiteral("Gdynia");
        saved.addressPostalCode = QStringLiteral("81-389");
        saved.addressCountry = QStringLiteral("Polska");
        saved.phoneNumber = QStringLiteral("+48 58 620 00 00");
        saved.email = QStringLiteral("kancelaria@nspj.pl");
        saved.website = QStringLiteral("https://nspj.pl");
        saved.accountNumber = QStringLiteral("PL61109010140000071219812874");
        saved.pdfStylePreference = QStringLiteral("modern");
        // One module is switched off so that the map differs from the one with everything enabled;
        // otherwise a map lost on the way and filled in again by default would pass unnoticed.
        db::ModulesEnabledMap modules = allModulesEnabled();
        modules.insert(QStringLiteral("funerals"), false);
        saved.modulesEnabled = modules;
        // The two extensions differ so that the MIME columns can be told apart: .jpg has to give
        // image/jpeg for the signature, checked on the backend, and .png image/png for the logo,
        // checked on the second computer.
        saved.logoPath = QStringLiteral("logos/nspj.png");
        saved.signaturePath = QStringLiteral("signatures/nspj.jpg");
        auto &firstConfigurations = parishConfigurationRepositoryProvider(first->c);
        awaitFuture(firstConfigurations->updateParishConfiguration(saved), 30000);
        const QByteArray id = saved.id.toUtf8();
        // The backend is read only when no configuration row is left marked as unsent, since that
        // mark is what tells that the push is through.
        QVERIFY(QTest::qWaitFor([&] { return first->rows(QStringLiteral("SELECT id FROM parish_configurations WHERE is_synced = 0")).isEmpty(); },
                                30000));
        QCOMPARE(sql.scalar("SELECT short_name FROM public.parish_configurations WHERE id = $1", {id}),
                 QStringLiteral("NSPJ Gdynia"));
        QCOMPARE(sql.scalar("SELECT signature_mime FROM public.parish_configurations WHERE id = $1", {id}),
                 QStringLiteral("image/jpeg"));

        auto second = std::make_unique<Device>(QStringLiteral("device-g"), account);
        QVERIFY(second->loaded());
        auto &secondConfigurations = parishConfigurationRepositoryProvider(second->c);
        // saved is captured by reference, so the second call compares with the values changed
        // further down. A failing QVERIFY in here returns from the lambda alone, which is why the
        // caller asks currentTestFailed before going on.
        auto sameAsSaved = [&] {
            const std::optional<ParishConfiguration> read = awaitFuture(secondConfigurations->getParishConfiguration());
            QVERIFY(read);
            QVERIFY2(ParishConfigurationRepositoryImpl::sameContent(*read, saved),
                     qPrintable(read->toString() + QStringLiteral("\n") + saved.toString()));
        };
        sameAsSaved();
        if (QTest::currentTestFailed())
            return;

        // A later change comes with the second computer's engine run.
        saved.shortName = QStringLiteral("NSPJ");
        saved.website = QStringLiteral("https://nspj.gdynia.pl");
        saved.updatedAt = db::DateTime::nowUtc();
        awaitFuture(firstConfigurations->updateParishConfiguration(saved), 30000);
        QVERIFY(QTest::qWaitFor([&] { return first->rows(QStringLiteral("SELECT id FROM parish_configurations WHERE is_synced = 0")).isEmpty(); },
                                30000));
        const SyncResult pulled = awaitFuture(improvedSyncServiceProvider(second->c).synchronizeAll(), 60000);
        QVERIFY2(pulled.success, qPrintable(pulled.message.value_or(QString())));
        // value(0) of an empty result is an empty map, so a missing row fails the comparison
        // instead of reading past the end of the list.
        QCOMPARE(second->rows(QStringLiteral("SELECT short_name, logo_mime FROM parish_configurations")).value(0),
                 (QVariantMap{{"short_name", "NSPJ"}, {"logo_mime", "image/png"}}));
        sameAsSaved();
    }

    // A viewer of a parish saving its configuration: the backend refuses it for want of rights,
    // and the save and the sync status say so in Polish; the backend keeps its row.
    void refusedConfigurationSaveGivesThePermissionText()
    {
        StandinHttp http;
        StandinSql sql;
        const Account owner = http.signUp(QStringLiteral("wlasciciel-odmowa"));
        const Account viewer = http.signUp(QStringLiteral("podglad"));
        const QString parish = http.createParish(owner, QStringLiteral("Parafia pw. św. Marka"));
        // The right to view is granted before the viewer's device is built, so the device signs in
        // as a member of the parish who may read but not write.
        http.grant(owner, parish, viewer, QStringLiteral("viewer"));
        auto device = std::make_unique<Device>(QStringLiteral("device-h"), viewer);
        QVERIFY(device->loaded());

        // Built from nothing, because the viewer's device has loaded another configuration than
        // the owner's. userId stays the owner's, so what is wrong with the row is who sends it,
        // not whom it names.
        ParishConfiguration changed;
        changed.id = parish;
        changed.userId = owner.id;
        changed.name = QStringLiteral("Parafia zmieniona bez uprawnień");
        changed.addressCountry = QStringLiteral("Polska");
        changed.createdAt = db::DateTime::nowUtc();
        changed.updatedAt = changed.createdAt;
        QString failure;
        // waitForFinished rethrows the exception stored in the future. If the save went through,
        // failure would stay empty and the comparison below would fail.
        try {
            settledFuture(parishConfigurationRepositoryProvider(device->c)->updateParishConfiguration(changed), 30000)
                .waitForFinished();
        } catch (const std::exception &e) {
            failure = errorText(e);
        }
        const QString permission = QStringLiteral("Błąd uprawnień: Użytkownik nie ma prawa do modyfikacji konfiguracji.");
        QCOMPARE(failure, permission);
        const SyncStatus &status = syncStatusProvider(device->c).state();
        // The whole list is compared, so a second refusal, or one filed under another table, fails
        // as well.
        QCOMPARE(status.pushRefusals, (QList<QPair<QString, QString>>{{QStringLiteral("parish_configurations"), permission}}));
        // Health is computed here from the status alone, which shows that the refusal recorded
        // there is enough to put the first module at error level with the same text.
        const AppHealth health = computeAppHealth(status, std::nullopt);
        QCOMPARE(health.modules.first().message, permission);
        QCOMPARE(health.modules.first().level, HealthLevel::error);
        QCOMPARE(sql.scalar("SELECT name FROM public.parish_configurations WHERE id = $1", {parish.toUtf8()}),
                 QStringLiteral("Parafia pw. św. Marka"));
    }

    // A parish saved by one account is recognised from another by name and town, whatever the
    // letter case and the blanks around the name, and is reported to its own account as its own.
    void claimCheckOfARegisteredParish()
    {
        StandinHttp http;
        const Account owner = http.signUp(QStringLiteral("wlasciciel"));
        const Account other = http.signUp(QStringLiteral("inny"));
        auto ownerDevice = std::make_unique<Device>(QStringLiteral("device-c"), owner);
        QVERIFY(ownerDevice->loaded());
        // A town of this run's own: the stand-in keeps parishes across repeated runs.
        const QString town = QStringLiteral("Sopot ") + QString::number(QRandomGenerator::global()->bounded(100000, 999999));
        ParishConfiguration details = *ownerDevice->setup().parishConfiguration();
        // The percent sign and the underscore are wildcards in SQL LIKE patterns; here they are
        // plain characters of the name, and the lookups below have to find it with them in it.
        details.name = QStringLiteral("Parafia 100%_Test");
        details.addressCity = town;
        ownerDevice->setup().updateParishConfiguration(details);
        awaitFuture(ownerDevice->setup().saveParishConfiguration());

        auto otherDevice = std::make_unique<Device>(QStringLiteral("device-d"), other);
        ParishClaimService &claims = parishClaimServiceProvider(otherDevice->c);
        const ParishClaimStatus claimed = awaitFuture(claims.checkClaimStatus(QStringLiteral(" parafia 100%_test "), town.toUpper(), QString()));
        QVERIFY(claimed.isClaimedByAnother());
        QCOMPARE(claimed.parishName, std::optional<QString>(QStringLiteral("Parafia 100%_Test")));
        // The pattern characters match only themselves.
        QVERIFY(!awaitFuture(claims.checkClaimStatus(QStringLiteral("Parafia 1000_Test"), town, QString())).isClaimed);
        // The same name and town asked by the owner's device: the answer depends on who is signed
        // in, not just on the parish being found.
        QVERIFY(awaitFuture(parishClaimServiceProvider(ownerDevice->c)
                                .checkClaimStatus(QStringLiteral("Parafia 100%_Test"), town, QString()))
                    .isOwnParish);
    }

    // A further parish made in its dialog is on the backend when the dialog is done: its
    // configuration pushed by the engine, the parish row the backend makes with it, and the
    // owner grant.
    void newParishReachesTheBackendWithItsOwner()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("filia"));
        auto device = std::make_unique<Device>(QStringLiteral("device-e"), account);
        QVERIFY(device->loaded());
        // The holder owns the dialog once setParent is called. It is declared after the device and
        // so destroyed before it, which takes the dialog away while its container still exists.
        auto holder = std::make_unique<QWidget>();
        auto *dialog = new NewParishDialog(device->c);
        dialog->setParent(holder.get());
        dialog->field(QStringLiteral("name"))->setText(QStringLiteral("Kościół filialny św. Jana"));
        awaitFuture(dialog->handleSubmit(), 30000);
        QVERIFY(dialog->succeeded());
        // The dialog makes the new parish the current one, and the test learns its id from there.
        // succeeded() is checked first, as the state is dereferenced without a test.
        const QByteArray id = currentParishProvider(device->c).state()->id.toUtf8();
        QCOMPARE(sql.scalar("SELECT name FROM public.parish_configurations WHERE id = $1", {id}),
                 QStringLiteral("Kościół filialny św. Jana"));
        QCOMPARE(sql.scalar("SELECT user_id FROM public.parishes WHERE id = $1", {id}), account.id);
        QCOMPARE(sql.scalar("SELECT permission_level FROM public.user_parish_permissions WHERE parish_id = $1 AND user_id = $2",
                            {id, account.id.toUtf8()}),
                 QStringLiteral("owner"));
        // Read once, without polling: by the time the submit's future is done, nothing of the
        // configuration may still be waiting.
        QCOMPARE(device->rows(QStringLiteral("SELECT id FROM parish_configurations WHERE is_synced = 0")).size(), 0);
    }

    // What the backend refuses an account: another account's parish ownership, and
    // provisioning for another account.
    void ownershipIsTheCallersOnly()
    {
        StandinHttp http;
        const Account a = http.signUp(QStringLiteral("a"));
        const Account b = http.signUp(QStringLiteral("b"));
        const QString parishOfA = http.createParish(a, QStringLiteral("Parafia A"));
        // Account b tries to name itself owner of a's parish, with its own valid token, so the
        // refusal concerns rights and not a missing sign-in.
        const HttpResult grant = http.json("POST", "/rest/v1/user_parish_permissions",
                                           QJsonObject{{"user_id", b.id}, {"parish_id", parishOfA},
                                                       {"permission_level", "owner"}, {"granted_by", b.id}},
                                           b.accessToken);
        QCOMPARE(grant.status, 403);
        // The id is derived from a's account while user_id names b. With on_conflict and
        // merge-duplicates the POST is an upsert, so a row already there would be updated rather
        // than reported as a key conflict; the 403 is therefore a refusal of rights.
        const HttpResult takeover = http.json(
            "POST", "/rest/v1/parishes?on_conflict=id",
            QJsonObject{{"id", ParishUtils::generateParishId(a.id)}, {"name", "Moja"}, {"user_id", b.id}}, b.accessToken,
            {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(takeover.status, 403);
        const HttpResult provision = http.json("POST", "/functions/v1/provision_user_db", QJsonObject{{"user_id", a.id}}, b.accessToken);
        QCOMPARE(provision.status, 403);
    }
};

// The .moc include has to stay below: a Q_OBJECT class declared in a .cpp needs its generated
// meta-object code compiled into the same file.
SORVIA_TEST(ParishSetupStandinTest)
#include "test_parish_setup_standin.moc"
