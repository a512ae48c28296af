#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "data/local/user_scope_controller.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/settings/presentation/providers/image_picker.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "features/settings/support/settings_fakes.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/fixed_device_id.h"

#include "base/platform/platform_facilities.h"
#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "core/services/parish_backup_service.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/settings/presentation/widgets/account_settings_content.h"
#include "features/settings/presentation/widgets/backup_management_section.h"
#include "support/fake_http_server.h"
#include "support/closed_port.h"

#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One computer of the parish, signed in to the stand-in (or to a closed port: unreachable).
struct Computer {
    ProviderContainer c;
    std::shared_ptr<SupabaseClient> client;
    // Shared with the container, so a test can set the answer after construction and the notifier
    // still sees it.
    std::shared_ptr<FixedImagePicker> picker = std::make_shared<FixedImagePicker>();

    // The URL selects how the session arises. The default URL signs in over the network, so the
    // account must exist with the fixed password used below. Any other URL, such as that of a
    // ClosedPort, gets a ready-made session without contacting a server.
    Computer(const QString &name, const Account &account, const QString &url = StandinEnv::get().url)
    {
        // These options apply to the signing-in branch only; signedInClient receives none of them.
        SupabaseClientOptions options;
        options.testMode = true;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 15000;
        if (url != StandinEnv::get().url) {
            // A session kept from an earlier start, but the backend cannot be reached.
            client = signedInClient(url, QString::fromUtf8(StandinEnv::get().anonKey), account.id, account.email);
        } else {
            client = std::make_shared<SupabaseClient>(url, QString::fromUtf8(StandinEnv::get().anonKey), options);
            // A refused sign-in is logged and construction goes on, so look for this warning first
            // when a later comparison in the test fails.
            auto signedIn = awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123")));
            if (!signedIn)
                qWarning() << "sign-in failed" << signedIn.error().toString();
        }
        // The scope is set before the database is opened and before a logo is stored; the logo
        // test expects the copied file in a folder named after this scope.
        UserScopeController::instance().updateUserId(account.id);
        c.overrideWithValue<SupabaseClient>(supabaseProvider, client);
        c.overrideWithValue<Preferences>(preferencesProvider, std::make_shared<InMemoryPreferences>());
        c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, std::make_shared<CountingSynchronizer>());
        c.overrideWithValue<DeviceIdService>(deviceIdServiceProvider, std::make_shared<FixedDeviceId>(name));
        // The name identifies both the device and the database, so each test passes a different
        // one, such as logo-a and logo-b.
        c.overrideWithValue<db::AppDatabase>(appDatabaseProvider, std::make_shared<db::AppDatabase>(db::connect(name)));
        c.overrideWithValue<ImagePicker>(imagePickerProvider, picker);
        // The cast is unchecked. Overriding postgrestApiProvider with another implementation would
        // make this line undefined behaviour.
        static_cast<SupabasePostgrestApi &>(postgrestApiProvider(c)).setRequestTimeoutMs(15000);
        // The signed-in state is set by hand, after the overrides and before the engine is
        // created, so the engine starts with a user and with this computer's database.
        sessionStateProvider(c).setAuth(AuthState::signedIn(User{account.id, account.email}));
        // The engine, as the program runs it: the only writer of the backend's synced tables.
        improvedSyncServiceProvider(c);
    }
    // The database is closed first, while the container can still hand it out, and the wait lets
    // the close finish before the providers are disposed. The process-wide user scope is reset
    // last, so the next test does not inherit this account.
    ~Computer()
    {
        appDatabaseProvider(c).close().waitForFinished();
        c.disposeAll();
        UserScopeController::instance().updateUserId(std::nullopt);
    }
    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        // The query's result comes back directly, not as a future, so the captured references to
        // the arguments stay valid while it runs.
        return appDatabaseProvider(c).run([&](db::Connection &conn) { return conn.query(sql, args); });
    }
    void storeConfiguration(const QString &parishId, const QString &userId)
    {
        ParishConfiguration configuration;
        configuration.id = parishId;
        configuration.userId = userId;
        configuration.name = QStringLiteral("Parafia św. Jakuba");
        // The row starts as already synchronised. A test that later reads is_synced as 0 therefore
        // knows that its own change cleared the mark.
        configuration.isSynced = true;
        awaitFuture(parishConfigurationLocalDataSourceProvider(c)->saveParishConfiguration(configuration));
    }
    // Reading the provider yields the notifier, and the wait lets its current load finish, so a
    // test's own save or removal does not overlap with it. Call it after storing whatever the load
    // should find.
    LogoNotifier &logo()
    {
        LogoNotifier &n = logoNotifierProvider(c);
        // qFail records the failure but does not return from the test by itself, so the notifier
        // is still handed to the caller.
        if (!QTest::qWaitFor([&] { return !n.state().isLoading; }, 30000))
            QTest::qFail("the logo did not load", __FILE__, __LINE__);
        return n;
    }
};

// Clicks the named button of the dialog that is open over the window, once it is there.
void answerDialog(QWidget *window, const QString &button, std::function<void()> fill = {})
{
    // Call this before the action that opens the dialog: the shot fires from the event loop while
    // the test waits for that action. It tries once, after 30 ms, and does nothing if the button
    // is not among the window's descendants. The fill step runs before the click so that the
    // dialog reads the entered text.
    QTimer::singleShot(30, window, [window, button, fill] {
        if (fill)
            fill();
        if (auto *b = window->findChild<QPushButton *>(button))
            b->click();
    });
}

// Taps the restore-mode card of that mode once the question is on screen.
void chooseRestoreMode(QWidget *window, const QString &mode)
{
    // Polls every 20 ms instead of firing once, because the question may appear only after slower
    // work. Without a matching card it goes on until the window, its parent, is destroyed.
    auto *timer = new QTimer(window);
    QObject::connect(timer, &QTimer::timeout, window, [window, mode, timer] {
        for (QWidget *card : window->findChildren<QWidget *>("restoreOptionCard"))
            if (card->property("mode").toString() == mode && card->isVisible()) {
                // Deletion is deferred because this code runs inside the timer's own signal;
                // deleting it at once would destroy the running lambda and its captures.
                timer->deleteLater();
                QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(5, 5));
                return;
            }
    });
    timer->start(20);
}

} // namespace

class SettingsStandinTest : public QObject {
    Q_OBJECT

    QTemporaryDir documents;
    // Kept apart from the documents folder, so a picked file lies outside the program's asset
    // folder and a copy can be told from its source by path alone.
    QTemporaryDir appData;

private Q_SLOTS:
    void initTestCase()
    {
        // Both overrides must be in place before the first Computer opens its database or stores
        // an asset.
        db::setDocumentsDirectoryOverride(documents.path());
        ParishAssetService::setRootFolderOverride(appData.path() + "/parish_assets");
    }
    void cleanupTestCase()
    {
        // The overrides are withdrawn while the temporary folders still exist; the folders go away
        // with the test object.
        db::setDocumentsDirectoryOverride({});
        ParishAssetService::setRootFolderOverride({});
    }

    // A picked PNG is copied into the program's folder, uploaded under its key, and the backend
    // configuration names the key; the local row is synchronised.
    void pickedLogoReachesStorageAndTheBackend()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("logo"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("logo-a"), account);
        computer.storeConfiguration(parishId, account.id);

        const QByteArray png = pngOf(120, 80);
        const QString picked = writeTestFile(documents.path() + "/Pulpit/herb.png", png);
        computer.picker->answer = PickedImage{picked, std::nullopt};
        LogoNotifier &logo = computer.logo();
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, std::nullopt);
        // The error is compared first, because dereferencing an empty logoPath would be undefined.
        const QString copy = *logo.state().logoPath;
        QVERIFY2(copy.startsWith(appData.path() + "/parish_assets/" + UserScopeController::instance().databaseScope() + "/logos/"),
                 qPrintable(copy));

        // The expected key is computed from the same bytes and extension that the program saw, so
        // the comparison also shows that the picture was not altered on the way.
        const QString key = parish_asset_path::objectKey(parish_asset_path::Asset::Logo, png, ".png");
        // The engine carries the saved row on its own time.
        QTRY_COMPARE_WITH_TIMEOUT(sql.scalar("SELECT logo_path FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}),
                                  key, 15000);
        // The object is fetched with the account's own token and compared byte for byte, which
        // proves the upload itself and not merely the key in the row.
        const HttpResult object = http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, account.accessToken);
        QCOMPARE(object.status, 200);
        QCOMPARE(object.body, png);
        const QString localRow = "SELECT logo_path, is_synced FROM parish_configurations WHERE id = ?";
        // The local mark gets its own poll, since the backend may hold the key before the local
        // row is marked. With no row, value(0) gives an empty map and toInt gives 0, so the poll
        // keeps waiting.
        QTRY_COMPARE_WITH_TIMEOUT(computer.rows(localRow, {parishId}).value(0).value("is_synced").toInt(), 1, 15000);
        const auto local = computer.rows(localRow, {parishId});
        QCOMPARE(local.size(), 1);
        // The row ends up with the storage key, although the notifier's state after the save held
        // a full path on this computer.
        QCOMPARE(local.first().value("logo_path").toString(), key);
        // Reading the key needs no download: the upload left a local copy.
        QVERIFY(QFile::exists(appData.path() + "/parish_assets/logos/" + key.section('/', -1)));
        // Loading again resolves the key to a local file named after its last segment: a key
        // ending in /x.png gives parish_assets/logos/x.png. This folder has no scope part, unlike
        // the folder of the first copy.
        awaitFuture(logo.loadLogo());
        QCOMPARE(*logo.state().logoPath, appData.path() + "/parish_assets/logos/" + key.section('/', -1));
    }

    // Without the backend the save still succeeds; the configuration waits in the outbox.
    void withoutTheBackendTheSaveWaitsInTheOutbox()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("offline"));
        const QString parishId = http.createParish(account);
        const ClosedPort closed;
        Computer computer(QStringLiteral("logo-b"), account, closed.url());
        computer.storeConfiguration(parishId, account.id);
        const QString picked = writeTestFile(documents.path() + "/Pulpit/herb2.png", pngOf(30, 30));
        computer.picker->answer = PickedImage{picked, std::nullopt};
        LogoNotifier &logo = computer.logo();
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, std::nullopt);
        const QString copy = *logo.state().logoPath;
        const auto local = computer.rows("SELECT logo_path, is_synced FROM parish_configurations WHERE id = ?", {parishId});
        // Without an upload the row keeps the path of the local copy instead of a storage key, and
        // is_synced drops from the stored 1 to 0. No polling is needed, since the save writes the
        // row before its future completes.
        QCOMPARE(local.first().value("logo_path").toString(), copy);
        QCOMPARE(local.first().value("is_synced").toInt(), 0);
        // The newest entry comes first, and rowid decides between entries with the same
        // created_at.
        const auto outbox = computer.rows(
            "SELECT payload_json FROM sync_outbox WHERE table_name = 'parish_configurations' ORDER BY created_at DESC, rowid DESC");
        QVERIFY(!outbox.isEmpty());
        // JSON permits a slash to be written plain or escaped, so both spellings are accepted:
        // /x/y.png may appear as \/x\/y.png.
        QVERIFY(outbox.first().value("payload_json").toString().contains(QJsonValue(copy).toString().replace("/", "\\/")) ||
                outbox.first().value("payload_json").toString().contains(copy));
    }

    // A stored path outside the program's folder is neither deleted nor uploaded.
    void foreignPathsAreLeftAlone()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("foreign"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("logo-c"), account);
        computer.storeConfiguration(parishId, account.id);
        const QString foreign = writeTestFile(documents.path() + "/Dokumenty/prywatne.png", pngOf(10, 10));
        // Written through the data source, bypassing the picker and the notifier, so no copy is
        // made and the row really names the outside file.
        awaitFuture(parishConfigurationLocalDataSourceProvider(computer.c)->saveLogoPath(foreign));
        LogoNotifier &logo = computer.logo();
        // This counts the whole bucket, so another upload running at the same time would disturb
        // the comparison.
        const QString objectsBefore = sql.scalar("SELECT count(*) FROM private.storage_objects WHERE bucket = 'parish-assets'");
        awaitFuture(logoRepositoryProvider(computer.c)->syncLogoWithRemote());
        QCOMPARE(sql.scalar("SELECT count(*) FROM private.storage_objects WHERE bucket = 'parish-assets'"), objectsBefore);
        // The path still travels to the backend as text in the row; what must not follow is the
        // file's content.
        QTRY_COMPARE_WITH_TIMEOUT(sql.scalar("SELECT logo_path FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}),
                                  foreign, 15000);
        // Removal clears the reference in the state but leaves the file on disk, because it lies
        // outside the asset folder.
        awaitFuture(logo.removeLogo());
        QVERIFY(QFile::exists(foreign));
        QCOMPARE(logo.state().logoPath, std::nullopt);
    }

    // The account rows against the stand-in: a password pair kept with its spaces, a new
    // e-mail waiting for its link, and the sign-out.
    void accountChanges()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("konto"));
        Computer computer(QStringLiteral("account-a"), account);
        QWidget window;
        window.resize(900, 700);
        auto *content = new AccountSettingsContent(computer.c, &window);
        window.show();
        QCOMPARE(content->emailRow()->subtitleLabel()->text(), account.email);
        SnackBarMessenger &bar = snackBarMessengerProvider(computer.c);

        const QString spaced = QStringLiteral("  nowe hasło 7 ");
        // The answer is queued before changePassword is called, because that call waits for the
        // dialog.
        answerDialog(&window, QStringLiteral("saveButton"), [&window, spaced] {
            window.findChild<QLineEdit *>("newPasswordField")->setText(spaced);
            window.findChild<QLineEdit *>("repeatPasswordField")->setText(spaced);
        });
        awaitFuture(content->changePassword());
        QCOMPARE(bar.current()->text, QStringLiteral("Hasło zostało zmienione."));
        // Signing in with the exact string proves that the two leading spaces and the trailing one
        // were kept; a trimmed password would yield no token here.
        QVERIFY(!http.signIn(account.email, spaced).accessToken.isEmpty());

        // A repeat that differs only in spaces is another password.
        answerDialog(&window, QStringLiteral("saveButton"), [&window] {
            window.findChild<QLineEdit *>("newPasswordField")->setText("haslo123");
            window.findChild<QLineEdit *>("repeatPasswordField")->setText("haslo123 ");
        });
        awaitFuture(content->changePassword());
        QCOMPARE(bar.current()->text, QStringLiteral("Hasła muszą być identyczne i niepuste."));

        // Cancelled: nothing happens and nothing is said.
        bar.hideCurrent();
        // The earlier message was hidden above, so a message found after the cancel could only
        // come from the e-mail change.
        answerDialog(&window, QStringLiteral("cancelButton"));
        awaitFuture(content->changeEmail());
        QVERIFY(!bar.current());

        const QString newEmail = QStringLiteral("nowy.") + account.email;
        // Unlike the password, the address is trimmed: it is typed with two spaces before and one
        // after, and the backend must hold it without them.
        answerDialog(&window, QStringLiteral("saveButton"),
                     [&window, newEmail] { window.findChild<QLineEdit *>("newEmailField")->setText("  " + newEmail + " "); });
        awaitFuture(content->changeEmail());
        QCOMPARE(bar.current()->text, QStringLiteral("Sprawdź nowy e‑mail i potwierdź zmianę."));
        // The new address is looked up in new_email, where it waits for confirmation.
        QCOMPARE(sql.scalar("SELECT new_email FROM auth.users WHERE id = $1", {account.id.toUtf8()}), newEmail);

        awaitFuture(content->signOut());
        QCOMPARE(bar.current()->text, QStringLiteral("Wylogowano pomyślnie"));
        QVERIFY(!computer.client->auth().currentSession());
    }

    // Backups against "sorvia-backups": list with sizes, delete after confirmation, restore in both
    // modes and from a file; the security e-mail only for a user with an e-mail.
    void backups()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("kopie"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("backup-a"), account);
        computer.storeConfiguration(parishId, account.id);
        FakeHttpServer mail;
        mail.listen();
        mail.respond("POST", "/tx", 200, R"({"data":true})");
        ListmonkConfig config;
        config.baseUrl = mail.baseUrl();
        config.username = "api";
        config.password = "secret";
        // The mail service points at the local fake server, which records the requests for the
        // counts below.
        computer.c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(config));
        QTemporaryDir saved;
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>(saved.path()));

        QWidget window;
        window.resize(900, 700);
        auto *section = new BackupManagementSection(computer.c, &window);
        window.show();
        // The section lists by itself once built, so the empty label is meaningful only after that
        // listing has ended.
        QVERIFY(QTest::qWaitFor([&] { return !section->isListing(); }, 30000));
        QVERIFY(section->findChild<QLabel *>("emptyBackups"));
        SnackBarMessenger &bar = snackBarMessengerProvider(computer.c);

        awaitFuture(section->createBackup(), 30000);
        QVERIFY2(bar.current() && bar.current()->kind != SnackBarMessenger::Kind::Failure, qPrintable(bar.current() ? bar.current()->text : ""));
        // The list is refreshed separately from the creation, so both conditions are needed: the
        // listing has ended and the new backup is in it.
        QVERIFY(QTest::qWaitFor([&] { return !section->isListing() && section->tiles().size() == 1; }, 30000));
        BackupTile *tile = section->tiles().first();
        QVERIFY(tile->isNewest());
        QVERIFY(tile->detailLabel()->text().contains(QStringLiteral("  ·  ")));
        QVERIFY(tile->detailLabel()->text().endsWith(" KB") || tile->detailLabel()->text().endsWith(" MB"));
        QCOMPARE(QDir(saved.path()).entryList(QDir::Files).size(), 1);
        // The item is copied, so the restores and the deletion do not depend on a tile that a
        // refresh may replace.
        const ParishBackupListItem item = tile->item();

        // Restores of a listed backup in both modes; the e-mail goes to the signed-in user.
        for (const QString &mode : {QStringLiteral("upsert"), QStringLiteral("replaceAll")}) {
            // The chooser must be started before restore, which waits for the mode to be picked.
            chooseRestoreMode(&window, mode);
            awaitFuture(section->restore(item), 30000);
            QVERIFY2(bar.current()->kind == SnackBarMessenger::Kind::Success, qPrintable(bar.current()->text));
            QCOMPARE(bar.current()->text, QStringLiteral("Przywrócono kopię ✓ (Wysłano e-mail bezpieczeństwa)"));
        }
        // One mail is expected for each restore, so two modes give two requests. They are polled
        // for because a request may be recorded slightly after the message appears.
        QTRY_COMPARE_WITH_TIMEOUT(mail.requestsTo("/tx").size(), 2, 5000);
        QCOMPARE(QJsonDocument::fromJson(mail.requestsTo("/tx").first().body).object().value("template_id").toInt(), 13);

        // From a file: an archive without manifest is refused.
        QTemporaryDir files;
        // Four signature bytes and 18 zero bytes make the 22-byte end record of an empty ZIP
        // archive. It is thus a well-formed archive with no entries, and the refusal concerns the
        // absent manifest, not a broken file.
        const QString bad = writeTestFile(files.path() + "/zly.zip", QByteArray("PK\x05\x06") + QByteArray(18, '\0'));
        // The override arrives after the section was built, so this step relies on the picker
        // being looked up when restoreFromFile runs.
        computer.c.overrideWithValue<BackupArchivePicker>(backupArchivePickerProvider,
                                                          std::make_shared<BackupArchivePicker>([bad] { return std::optional(bad); }));
        chooseRestoreMode(&window, QStringLiteral("upsert"));
        awaitFuture(section->restoreFromFile(), 30000);
        // Only the fixed beginning is compared, since the reason for the refusal follows it.
        QVERIFY2(bar.current()->text.startsWith(QStringLiteral("Błąd przywracania z pliku: ")), qPrintable(bar.current()->text));

        // Delete after the confirmation.
        QTimer::singleShot(50, &window, [&window] {
            if (auto *confirm = window.findChild<QPushButton *>("confirmAccept"))
                confirm->click();
        });
        awaitFuture(section->remove(item), 30000);
        QCOMPARE(bar.current()->text, QStringLiteral("Kopia usunięta"));
        // Looks for the deleted path instead of an empty list, so other backups would not fail the
        // check.
        auto listed = [&] {
            for (BackupTile *t : section->tiles())
                if (t->item().path == item.path)
                    return true;
            return false;
        };
        QVERIFY(QTest::qWaitFor([&] { return !section->isListing() && !listed(); }, 30000));
        // The facility is process-wide and its dialog points at a temporary folder that disappears
        // when this test ends.
        PlatformFacilities::instance().clear();
    }

    // Without an e-mail in the sign-in nothing is mailed and the text does not claim it.
    void restoreWithoutEmailSaysNothingOfIt()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("bezmaila"));
        const QString parishId = http.createParish(account);
        Computer computer(QStringLiteral("backup-b"), account);
        computer.storeConfiguration(parishId, account.id);
        // The same database, but the client knows no signed-in user any more.
        awaitFuture(computer.client->auth().signOut());
        FakeHttpServer mail;
        mail.listen();
        mail.respond("POST", "/tx", 200, R"({"data":true})");
        ListmonkConfig config;
        config.baseUrl = mail.baseUrl();
        config.username = "api";
        config.password = "secret";
        computer.c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(config));
        // The backup is made by the service directly, not by the section, so no file save dialog
        // has to be registered here.
        auto created = awaitFuture(parishBackupServiceProvider(computer.c).createBackup(), 30000);
        QVERIFY(created.has_value());
        QWidget window;
        window.resize(900, 700);
        auto *section = new BackupManagementSection(computer.c, &window);
        window.show();
        chooseRestoreMode(&window, QStringLiteral("upsert"));
        awaitFuture(section->restore(*created), 30000);
        // The comparison is exact, so the bracketed remark about the e-mail seen in the previous
        // test must be absent.
        QCOMPARE(snackBarMessengerProvider(computer.c).current()->text, QStringLiteral("Przywrócono kopię ✓"));
        // Absence cannot be polled for, so a short wait gives a late request the chance to arrive
        // before the check.
        QTest::qWait(100);
        QVERIFY(mail.requestsTo("/tx").isEmpty());
    }
};

SORVIA_TEST(SettingsStandinTest)
#include "test_settings_standin.moc"
