/*
 * Operates the settings dialogs and their widgets as a user would and checks the texts shown, the
 * notifier state, and what reached the stores and the mail server. DialogFixture puts fakes behind
 * the container's providers before a dialog reads them; since dialog and test share that
 * container, a test can act on one side and look at the other. Saves, loads and mails finish
 * asynchronously, so tests await the returned future or keep the event loop running until a
 * condition holds. The delivery settings notifier, the priest list model and the backup tile are
 * also tested without a dialog.
 */
#include "core/providers/current_parish_provider.h"
#include "core/services/listmonk_service.h"
#include "core/services/parish_asset_url_cache.h"
#include "core/services/secure_storage_provider.h"
#include "kit/ui/snack_bar.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/parish_setup/support/parish_container.h"
#include "features/security/presentation/providers/biometric_providers.h"
#include "features/security/scripted_verifier.h"
#include "features/settings/presentation/dialogs/biometric_account_setup_dialog.h"
#include "features/settings/presentation/dialogs/notification_settings_dialog.h"
#include "features/settings/presentation/dialogs/parish_image_dialogs.h"
#include "features/settings/presentation/dialogs/priests_management_dialog.h"
#include "features/settings/presentation/providers/image_picker.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/settings/presentation/providers/notification_delivery_settings_notifier.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/signature_notifier.h"
#include "features/settings/presentation/widgets/backup_management_section.h"
#include "features/settings/presentation/widgets/parish_image_management_content.h"
#include "features/settings/presentation/widgets/priest_list_model.h"
#include "features/settings/presentation/widgets/signature_image_widget.h"
#include "features/settings/support/settings_fakes.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/fake_http_server.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Keeps a shared pointer to each fake it gives to the container, so a test can prepare answers
// before an action and read what was recorded after it.
struct DialogFixture : ParishContainer {
    // One object plays both the logo and the signature repository, so its removals and path are
    // common to the two dialogs.
    std::shared_ptr<FakeImageRepository> images = std::make_shared<FakeImageRepository>();
    std::shared_ptr<FixedImagePicker> picker = std::make_shared<FixedImagePicker>();
    std::shared_ptr<InMemorySecureStore> secrets = std::make_shared<InMemorySecureStore>();
    std::shared_ptr<FakePriestRepository> priests = std::make_shared<FakePriestRepository>();
    FakeHttpServer mail;
    // Declared last and therefore destroyed first: dialogs still parented to it go away while the
    // fakes and the container of the base class exist.
    QWidget window;

    // The user id decides who is signed in; biometricWithoutSignIn passes an empty one to get a
    // container without an account.
    explicit DialogFixture(const QString &userId = QStringLiteral("u1")) : ParishContainer(userId)
    {
        c.overrideWithValue<std::shared_ptr<LogoRepository>>(logoRepositoryProvider,
                                                             std::make_shared<std::shared_ptr<LogoRepository>>(images));
        c.overrideWithValue<std::shared_ptr<SignatureRepository>>(signatureRepositoryProvider,
                                                                  std::make_shared<std::shared_ptr<SignatureRepository>>(images));
        c.overrideWithValue<ImagePicker>(imagePickerProvider, picker);
        c.overrideWithValue<SecureStore>(secureStorageProvider, secrets);
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider, std::make_shared<Shared<PriestRepository>>(priests));
        // The server has to listen before baseUrl() is read for the mail configuration below.
        mail.listen();
        // Default answers for a working mail server. A test that needs a failure calls respond
        // again for the same path, as deliveryHealthCheck does.
        mail.respond("POST", "/tx", 200, R"({"data":true})");
        mail.respond("GET", "/health", 200, R"({"data":true})");
        ListmonkConfig config;
        config.baseUrl = mail.baseUrl();
        config.username = "api";
        config.password = "secret";
        c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(config));
        window.resize(1000, 800);
        window.show();
    }
    // Lists the template numbers in the order the requests arrived. A body without a numeric
    // template_id counts as 0 and is not skipped, so an unreadable mail still shows up in a
    // comparison.
    QList<int> templatesSent() const
    {
        QList<int> out;
        for (const auto &r : mail.requestsTo("/tx"))
            out << QJsonDocument::fromJson(r.body).object().value("template_id").toInt();
        return out;
    }
    // The default id matches the parishId that priestOf gives to its priests.
    void selectParish(const QString &id = QStringLiteral("p1"))
    {
        ParishConfiguration parish;
        parish.id = id;
        parish.name = QStringLiteral("Parafia św. Anny");
        currentParishProvider(c).selectParish(parish);
    }
};

// Builds a complete record with equal creation and update times; main marks the pastor, on whom
// the e-mail and delete rules depend.
Priest priestOf(const QString &id, const QString &first, const QString &last, bool main = false)
{
    Priest p;
    p.id = id;
    p.parishId = QStringLiteral("p1");
    p.firstName = first;
    p.lastName = last;
    p.title = QStringLiteral("ks.");
    p.isMain = main;
    p.createdAt = db::DateTime::nowUtc();
    p.updatedAt = p.createdAt;
    return p;
}

} // namespace

// QtTest runs a slot once for each row of the slot with the same name and the suffix _data. The
// fixture is built inside the slot, so rows share nothing but the temporary folder and
// process-wide statics.
class SettingsDialogsTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // Sends copies made by the image notifiers below the temporary folder instead of the user's
    // own data folder.
    void initTestCase() { ParishAssetService::setRootFolderOverride(dir.path() + "/parish_assets"); }
    void cleanupTestCase() { ParishAssetService::setRootFolderOverride({}); }

    // The logo dialog follows the notifier: loading, empty (one tap target), loaded, banner.
    void logoDialogStates()
    {
        DialogFixture f;
        auto *dialog = new ParishLogoDialog(f.c, &f.window);
        ParishImageManagementContent *content = dialog->managementContent();
        // Read before the event loop has run, while the first load is still pending.
        QCOMPARE(content->currentViewKey(), QStringLiteral("loading"));
        QVERIFY(QTest::qWaitFor([&] { return content->currentViewKey() == QStringLiteral("empty_zone"); }, 30000));
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Logo Parafii"));

        // The whole empty area opens the picker.
        QTest::mouseClick(content->emptyZone(), Qt::LeftButton, {}, QPoint(5, 5));
        // The click lands at (5, 5), near the corner, so the zone itself must react and not just
        // something in its middle. The picker has no answer, which counts as a cancelled pick and
        // leaves the dialog empty.
        QCOMPARE(f.picker->calls, 1);

        // The container returns the notifier the dialog is following. Setting its state directly
        // skips the picker and the checks, so each view can be reached without a matching file
        // operation.
        LogoNotifier &logo = logoNotifierProvider(f.c);
        const QString png = writeTestFile(dir.path() + "/logo.png", pngOf(40, 40));
        logo.setState({png, false, std::nullopt});
        QCOMPARE(content->currentViewKey(), QStringLiteral("logo_loaded"));
        QVERIFY(content->preview());

        logo.setState({png, false, QStringLiteral("Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie.")});
        // isVisibleTo asks whether the banner would show if the dialog did, so the check does not
        // depend on the dialog being on screen.
        QVERIFY(content->errorBanner()->isVisibleTo(dialog));
        QCOMPARE(content->errorLabel()->text(), QStringLiteral("Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie."));
        QCOMPARE(content->hideErrorButton()->toolTip(), QStringLiteral("Ukryj błąd"));
        content->hideErrorButton()->click();
        QVERIFY(!content->errorBanner()->isVisibleTo(dialog));

        // "Usuń" at once, without a question.
        f.images->path = png;
        content->removeButton()->click();
        // The removal runs asynchronously; the view returns to the empty zone once the notifier
        // has dropped the path.
        QVERIFY(QTest::qWaitFor([&] { return content->currentViewKey() == QStringLiteral("empty_zone"); }, 30000));
        QCOMPARE(f.images->removals, 1);

        // While processing only the progress view is there.
        logo.setState({png, true, std::nullopt});
        // The state has a path and is busy at the same time; being busy wins, so the picture and
        // its buttons are not offered during the work.
        QCOMPARE(content->currentViewKey(), QStringLiteral("loading"));
        // "Spróbuj ponownie" reads the logo again.
        logo.setState({std::nullopt, false, QStringLiteral("Nie udało się załadować logo")});
        // The repository must hold the path before the click, because the retry takes the logo
        // from there and not from the state.
        f.images->path = png;
        content->retryButton()->click();
        QVERIFY(QTest::qWaitFor([&] { return content->currentViewKey() == QStringLiteral("logo_loaded"); }, 30000));
        dialog->doneButton()->click();
        // Closing with the done button changes nothing in the notifier: the logo was already
        // stored when it was picked.
        QCOMPARE(logo.state().logoPath, png);
        delete dialog;
    }

    void signatureDialogTexts()
    {
        DialogFixture f;
        // Created on the stack after the fixture, so it is destroyed first, while the container it
        // uses is alive.
        ParishSignatureDialog dialog(f.c);
        QCOMPARE(dialog.titleLabel()->text(), QStringLiteral("Podpis Cyfrowy"));
        QVERIFY(QTest::qWaitFor([&] { return dialog.managementContent()->currentViewKey() == QStringLiteral("empty_zone"); }, 30000));
        QVERIFY(dialog.findChild<QLabel *>("acceptedFilesChip")->text().startsWith("PNG, JPG, WebP"));
        // An embedded picture needs neither a file nor a signed address, so the view can be
        // compared without waiting.
        signatureNotifierProvider(f.c).setState({"data:image/png;base64," + QString::fromLatin1(pngOf(30, 10).toBase64()), false, std::nullopt});
        QCOMPARE(dialog.managementContent()->currentViewKey(), QStringLiteral("signature_loaded"));
        // The cast gives null if the preview is some other widget, which the next check reports
        // before the pointer is used.
        auto *image = qobject_cast<SignatureImageWidget *>(dialog.managementContent()->preview());
        QVERIFY(image);
        QCOMPARE(image->view(), SignatureImageWidget::View::Image);
    }

    void signatureImageForms_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("view");
        // Without a comma there is no place where the data could begin. Together with the two rows
        // below, this covers an address that starts like an image but yields no picture; these end
        // as decode errors.
        QTest::newRow("no comma") << "data:image/png;base64" << int(SignatureImageWidget::View::DecodeError);
        QTest::newRow("comma first after prefix") << "data:image/png;base64,!!!" << int(SignatureImageWidget::View::DecodeError);
        QTest::newRow("empty data") << "data:image/png;base64," << int(SignatureImageWidget::View::DecodeError);
        // The data part is well formed, but the address does not begin with an image type. It is
        // therefore treated as a file path, and no such file exists.
        QTest::newRow("not an image type is a file") << "data:text/plain;base64,QUJD" << int(SignatureImageWidget::View::FileError);
        QTest::newRow("missing file") << "/nie/ma/podpisu.png" << int(SignatureImageWidget::View::FileError);
        // A storage key needs a signed address first. The backend in this test answers 400, so the
        // widget ends without an address.
        QTest::newRow("no signed address") << "signatures/parish_signature_x.png" << int(SignatureImageWidget::View::NoAddress);
    }
    void signatureImageForms()
    {
        QFETCH(QString, path);
        QFETCH(int, view);
        DialogFixture f;
        int signs = 0;
        // GET requests get an empty list so the container can load; everything else, signing
        // included, is refused with 400.
        f.backend.handler = [&](const RecordedRequest &r) {
            if (r.path.contains("/object/sign/"))
                ++signs;
            return r.method == "GET" ? FakeResponse::json(200, QJsonArray()) : FakeResponse::json(400, QJsonObject{{"message", "no"}});
        };
        SignatureImageWidget widget(path, &signatureNotifierProvider(f.c));
        // Waiting is a passing state while an address or picture is fetched; the final view can be
        // compared only after it is left.
        QVERIFY(QTest::qWaitFor([&] { return widget.view() != SignatureImageWidget::View::Waiting; }, 30000));
        QCOMPARE(int(widget.view()), view);
        if (SignatureImageWidget::View(view) == SignatureImageWidget::View::NoAddress) {
            QCOMPARE(widget.findChild<QLabel *>("signatureMessage")->text(), QStringLiteral("Błąd ładowania podpisu"));
            // The first attempt has already sent a request, so the retry is measured against the
            // count just before the click and not against zero.
            const int before = signs;
            widget.findChild<QPushButton *>("signatureRetry")->click();
            QVERIFY(QTest::qWaitFor([&] { return signs > before; }, 30000));
        }
    }

    // Delivery settings: stored forms read into the record; a wrong type makes all defaults.
    void deliverySettingsLoad_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<bool>("branding");
        // Here nothing is written to the preferences at all, so the row shows the defaults which
        // the later rows fall back to.
        QTest::newRow("nothing stored") << "" << "sorviaCloud" << 587 << "PARAFIA" << true;
        QTest::newRow("custom server") << R"({"dispatchMode":"customServer","customSmtpPort":2525,"customSmsSenderName":"ANNA","includeSorviaBranding":false})"
                                       << "customServer" << 2525 << "ANNA" << false;
        // An unknown mode is replaced on its own: the mode falls back to sorviaCloud while the
        // port 465 from the same text is kept.
        QTest::newRow("unknown mode") << R"({"dispatchMode":"pigeon","customSmtpPort":465})" << "sorviaCloud" << 465 << "PARAFIA" << true;
        QTest::newRow("null counts as absent") << R"({"dispatchMode":"deviceNative","customSmtpPort":null})" << "deviceNative" << 587
                                               << "PARAFIA" << true;
        // A wrong type spoils the whole record. The mode customServer is valid here and is still
        // dropped along with the port, unlike in the row with an unknown mode.
        QTest::newRow("port as text: unreadable") << R"({"dispatchMode":"customServer","customSmtpPort":"2525"})" << "sorviaCloud" << 587
                                                  << "PARAFIA" << true;
        QTest::newRow("not JSON") << "{oops" << "sorviaCloud" << 587 << "PARAFIA" << true;
        // Valid JSON of the wrong shape is handled like text that is not JSON.
        QTest::newRow("array") << "[1,2]" << "sorviaCloud" << 587 << "PARAFIA" << true;
    }
    void deliverySettingsLoad()
    {
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        QFETCH(int, port);
        QFETCH(QString, sender);
        QFETCH(bool, branding);
        InMemoryPreferences prefs;
        InMemorySecureStore secrets;
        if (!stored.isEmpty())
            prefs.setString(NotificationDeliverySettings::preferenceKey, stored);
        NotificationDeliverySettingsNotifier notifier(prefs, secrets);
        // The constructor does not read the preferences; stored values appear only after
        // loadSettings.
        QCOMPARE(notifier.state(), NotificationDeliverySettings{});
        notifier.loadSettings();
        QCOMPARE(dispatchModeName(notifier.state().dispatchMode), mode);
        QCOMPARE(notifier.state().customSmtpPort, port);
        QCOMPARE(notifier.state().customSmsSenderName, sender);
        QCOMPARE(notifier.state().includeSorviaBranding, branding);
    }

    // Secrets of older data move to the secure store; a save never writes them to the preference.
    void deliverySecretsLiveInTheSecureStore()
    {
        InMemoryPreferences prefs;
        InMemorySecureStore secrets;
        // The older form, with both secrets in plain text inside the preference.
        prefs.setString(NotificationDeliverySettings::preferenceKey,
                        R"({"dispatchMode":"customServer","customSmtpPassword":"tajne","customSmsApiKey":"klucz"})");
        NotificationDeliverySettingsNotifier notifier(prefs, secrets);
        notifier.loadSettings();
        // Moving the secret away does not take it from the state, so the settings work straight
        // after the load.
        QCOMPARE(notifier.state().customSmtpPassword, QStringLiteral("tajne"));
        QCOMPARE(secrets.read(NotificationDeliverySettings::smtpPasswordKey), QStringLiteral("tajne"));
        QCOMPARE(secrets.read(NotificationDeliverySettings::smsApiKeyKey), QStringLiteral("klucz"));
        // Loading alone rewrites the preference without the secret; no save by the user is needed.
        QVERIFY(!prefs.getString(NotificationDeliverySettings::preferenceKey)->contains("tajne"));

        // The new password replaces the moved one, while the empty text in place of the SMS key
        // removes that entry: the store then returns nullopt, not an empty string.
        awaitFuture(notifier.updateCustomSettings("smtp.parafia.pl", 465, "biuro", "nowe", true, "", "PARAFIA"));
        const QString json = *prefs.getString(NotificationDeliverySettings::preferenceKey);
        // Neither the password nor the field names of the secrets may appear, so even an empty
        // entry in the JSON would fail here.
        QVERIFY(!json.contains("nowe") && !json.contains("Password") && !json.contains("ApiKey"));
        QCOMPARE(secrets.read(NotificationDeliverySettings::smtpPasswordKey), QStringLiteral("nowe"));
        QCOMPARE(secrets.read(NotificationDeliverySettings::smsApiKeyKey), std::nullopt);

        // A secure store that refuses the move keeps the old preference untouched.
        class Refusing : public InMemorySecureStore {
        public:
            // Refuses writes and inherits the rest, so reading still works and the move fails at
            // its first step.
            bool write(const QString &, const QString &) override { return false; }
        } refusing;
        InMemoryPreferences old;
        const QString legacy = R"({"customSmtpPassword":"stare"})";
        old.setString(NotificationDeliverySettings::preferenceKey, legacy);
        NotificationDeliverySettingsNotifier kept(old, refusing);
        kept.loadSettings();
        // The password is usable although it could not be moved. The preference below must stay
        // the same character for character, because it holds the one remaining copy of the secret.
        QCOMPARE(kept.state().customSmtpPassword, QStringLiteral("stare"));
        QCOMPARE(*old.getString(NotificationDeliverySettings::preferenceKey), legacy);
    }

    // Text that is no number and an empty field both end as 587, the default port; blanks around a
    // number are ignored.
    void deliveryDialogSaves_data()
    {
        QTest::addColumn<QString>("portText");
        QTest::addColumn<int>("port");
        QTest::newRow("letters") << "abc" << 587;
        QTest::newRow("empty") << "" << 587;
        QTest::newRow("blanks around") << "  2525 " << 2525;
    }
    void deliveryDialogSaves()
    {
        QFETCH(QString, portText);
        QFETCH(int, port);
        DialogFixture f;
        auto *dialog = new NotificationSettingsDialog(f.c, &f.window);
        NotificationDeliverySettingsNotifier &notifier = notificationDeliverySettingsProvider(f.c);
        // The server fields belong to customServer and stay hidden in the default mode.
        QVERIFY(!dialog->serverPanel()->isVisibleTo(dialog));
        QCOMPARE(dialog->smtpPort()->text(), QStringLiteral("587"));
        QCOMPARE(dialog->smsSender()->text(), QStringLiteral("PARAFIA"));
        // Choosing a card takes effect in the notifier at once, whereas the text fields wait for
        // the save.
        QTest::mouseClick(dialog->optionCard(NotificationDispatchMode::customServer), Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(notifier.state().dispatchMode, NotificationDispatchMode::customServer);
        QVERIFY(dialog->serverPanel()->isVisibleTo(dialog));
        dialog->smtpHost()->setText("  smtp.parafia.pl ");
        dialog->smtpPort()->setText(portText);
        dialog->smtpPassword()->setText(" haslo ");
        QCOMPARE(notifier.state().customSmtpHost, QString()); // nothing before "Zapisz ustawienia"
        // Saving trims the fields: "  smtp.parafia.pl " becomes "smtp.parafia.pl" and " haslo "
        // becomes "haslo". The biometric dialog, by contrast, keeps a password exactly as typed.
        awaitFuture(dialog->saveSettings());
        QCOMPARE(notifier.state().customSmtpHost, QStringLiteral("smtp.parafia.pl"));
        QCOMPARE(notifier.state().customSmtpPort, port);
        QCOMPARE(notifier.state().customSmtpPassword, QStringLiteral("haslo"));
        // The password has to arrive in the secure store too, not just in the notifier's state.
        QCOMPARE(f.secrets->read(NotificationDeliverySettings::smtpPasswordKey), QStringLiteral("haslo"));
        delete dialog;
    }

    void deliveryHealthCheck()
    {
        DialogFixture f;
        auto *dialog = new NotificationSettingsDialog(f.c, &f.window);
        // The fixture's default answer is 200, so the first run is the good case; its one request
        // is counted before the answer is changed.
        awaitFuture(dialog->testConnection());
        QCOMPARE(f.mail.requestsTo("/health").size(), 1);
        // Replaces the answer for the requests that follow, so the second test in the same dialog
        // meets a server that reports 503.
        f.mail.respond("GET", "/health", 503, "{}");
        awaitFuture(dialog->testConnection());
        const auto &shown = snackBarMessengerProvider(f.c).current();
        QVERIFY(shown && shown->kind == SnackBarMessenger::Kind::Warning);
        QVERIFY(shown->text.startsWith("Wewnętrzny silnik e-mail Sorvia nie odpowiada"));
        // No fallback set up: none is claimed, and the answer stands in the dialog.
        QCOMPARE(dialog->testResult()->text(),
                 QStringLiteral("Wewnętrzny silnik e-mail Sorvia nie odpowiada, a zapasowa wysyłka (Resend API) nie jest skonfigurowana."));
        QVERIFY(dialog->testResult()->isVisibleTo(dialog));
        // The switch applies immediately, without saveSettings.
        dialog->brandingSwitch()->setChecked(false);
        QVERIFY(!notificationDeliverySettingsProvider(f.c).state().includeSorviaBranding);
        delete dialog;
    }

    // Nothing configured: the cloud card promises nothing it cannot keep and the test says so.
    void noMailingServerIsSaidSo()
    {
        DialogFixture f;
        // Takes the place of the service set up by the fixture. It must happen before the dialog
        // is built, because the card's description is read right after.
        f.c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(ListmonkConfig{}));
        auto *dialog = new NotificationSettingsDialog(f.c, &f.window);
        const QString cloud =
            dialog->optionCard(NotificationDispatchMode::sorviaCloud)->findChild<QLabel *>("optionDescription")->text();
        QVERIFY2(!cloud.contains("Gwarancja 100") && !cloud.contains("działa od razu"), qPrintable(cloud));
        QVERIFY(cloud.contains("nie jest skonfigurowany"));
        awaitFuture(dialog->testConnection());
        QCOMPARE(dialog->testResult()->text(),
                 QStringLiteral("Serwer mailingowy Sorvia nie jest skonfigurowany w tej instalacji – nie ma czego testować."));
        QVERIFY(dialog->testResult()->isVisibleTo(dialog));
        // The local server is still listening, so a count of 0 proves that the dialog did not try
        // a connection.
        QCOMPARE(f.mail.requestsTo("/health").size(), 0);
        delete dialog;
    }

    // The biometric dialog with a scripted verifier: success stores the password as typed.
    void biometricSetup_data()
    {
        // An empty message stands for success. Otherwise it is the beginning of the expected text,
        // as in "Error: ", where the rest is left open.
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<bool>("storeWorks");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("available");
        QTest::newRow("confirmed") << true << true << "" << true;
        QTest::newRow("refused") << false << true << "Weryfikacja biometryczna została anulowana lub nie powiodła się." << true;
        QTest::newRow("store fails") << true << false << "Error: " << true;
        // Without biometrics the user hears so, with no prompt, instead of a failed check.
        QTest::newRow("not available") << true << true << "Biometria niedostępna na tym urządzeniu" << false;
    }
    void biometricSetup()
    {
        QFETCH(bool, confirmed);
        QFETCH(bool, storeWorks);
        QFETCH(QString, message);
        QFETCH(bool, available);
        DialogFixture f;
        auto verifier = std::make_shared<ScriptedVerifier>();
        // Without biometrics every sign of it is missing: not supported, not checkable and no
        // kinds listed. The scripted answer stays in place, so a prompt made by mistake would
        // succeed and be noticed.
        verifier->supported = available;
        verifier->checkable = available;
        verifier->kinds = available ? QStringList{"fingerprint"} : QStringList{};
        // One answer is enough, since the first attempt with a blank password must not reach the
        // prompt.
        verifier->prompts = {VerifierResult<bool>(confirmed)};
        f.c.overrideWithValue<LocalUserVerifier>(localUserVerifierProvider, verifier);
        // Stands for a secure store that cannot save, so the setup fails after the user has been
        // confirmed.
        class Refusing : public InMemorySecureStore {
        public:
            bool write(const QString &, const QString &) override { return false; }
        };
        if (!storeWorks)
            f.c.overrideWithValue<SecureStore>(secureStorageProvider, std::make_shared<Refusing>());
        auto *dialog = new BiometricAccountSetupDialog(f.c);
        QCOMPARE(dialog->accountLabel()->text(), QStringLiteral("biuro@parafia.pl"));
        // Three blanks count as no password, although blanks around a real password are kept.
        dialog->passwordField()->setText("   ");
        awaitFuture(dialog->setupBiometrics());
        QCOMPARE(dialog->passwordError()->text(), QStringLiteral("Wpisz hasło do konta"));
        // The password is checked before the user is asked to confirm, so nothing has been
        // prompted yet.
        QVERIFY(verifier->reasons.isEmpty());

        dialog->passwordField()->setText("  tajne hasło ");
        awaitFuture(dialog->setupBiometrics());
        // Each prompt leaves its reason in the verifier; an unavailable device must leave none.
        QCOMPARE(verifier->reasons.size(), available ? 1 : 0);
        if (available)
            QVERIFY(verifier->reasons.first().startsWith("Potwierdź tożsamość biometrią (Windows Hello"));
        // Both success and failure must release the dialog, or the user could not try again.
        QVERIFY(!dialog->isBusy());
        QVERIFY(dialog->enableButton()->isEnabled());
        const auto &shown = snackBarMessengerProvider(f.c).current();
        QVERIFY(shown);
        if (message.isEmpty()) {
            // The blanks at both ends are part of the password. Trimming them here would store
            // something other than what the user typed.
            QCOMPARE(f.secrets->read("biometric_password"), QStringLiteral("  tajne hasło "));
            QCOMPARE(f.secrets->read("biometric_identifier"), QStringLiteral("biuro@parafia.pl"));
            QVERIFY(isBiometricEnabledProvider(f.c).state());
            QVERIFY(shown->text.endsWith("została pomyślnie aktywowana dla konta biuro@parafia.pl!"));
        } else {
            QVERIFY2(shown->text.startsWith(message), qPrintable(shown->text));
            QCOMPARE(shown->kind, SnackBarMessenger::Kind::Failure);
            // After a failure, biometrics must not count as enabled, even if the confirmation
            // itself went well.
            QVERIFY(!isBiometricEnabledProvider(f.c).state());
            QCOMPARE(f.secrets->read("biometric_password"), std::nullopt);
        }
        delete dialog;
    }

    void biometricWithoutSignIn()
    {
        // The braces matter: with round brackets this line would declare a function and not create
        // a fixture.
        DialogFixture f{QString()};
        auto verifier = std::make_shared<ScriptedVerifier>();
        f.c.overrideWithValue<LocalUserVerifier>(localUserVerifierProvider, verifier);
        BiometricAccountSetupDialog dialog(f.c);
        QCOMPARE(dialog.accountLabel()->text(), QStringLiteral("Account"));
        dialog.passwordField()->setText("haslo");
        // The missing address is reported before the verifier is asked, as the empty list of
        // reasons shows.
        awaitFuture(dialog.setupBiometrics());
        QCOMPARE(snackBarMessengerProvider(f.c).current()->text, QStringLiteral("Nie odnaleziono adresu e-mail zalogowanego użytkownika."));
        QVERIFY(verifier->reasons.isEmpty());
    }

    // The priests dialog's e-mails: which template goes out, only after a successful save.
    void priestEmails_data()
    {
        // In "templates", 14 belongs to a new priest, 15 to a deletion and 16 to a change of
        // pastor; an empty list means that no mail may go out. "previous" is the former pastor's
        // name expected in the mail, and is checked only when it is set.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("pastorFlag");
        QTest::addColumn<bool>("failing");
        QTest::addColumn<QList<int>>("templates");
        QTest::addColumn<QString>("previous");
        QTest::newRow("add") << "add" << false << false << QList<int>{14} << "";
        // A new priest who is also the pastor causes the mail about the change alone, not a second
        // one about the addition. The predecessor is given by a general phrase here, while the
        // edit below gives his name.
        QTest::newRow("add as pastor") << "add" << true << false << QList<int>{16} << "Poprzedni zarządca";
        QTest::newRow("add failing") << "add" << false << true << QList<int>{} << "";
        QTest::newRow("edit into pastor") << "edit vicar" << true << false << QList<int>{16} << "ks. Jan Nowak";
        QTest::newRow("edit keeps vicar") << "edit vicar" << false << false << QList<int>{} << "";
        // Jan Nowak is the pastor already, so saving him with the flag set changes nothing worth a
        // mail. Taking the flag away in the next row sends none either.
        QTest::newRow("edit of the pastor") << "edit pastor" << true << false << QList<int>{} << "";
        QTest::newRow("pastor flag taken away") << "edit pastor" << false << false << QList<int>{} << "";
        QTest::newRow("edit into pastor failing") << "edit vicar" << true << true << QList<int>{} << "";
        QTest::newRow("delete") << "delete" << false << false << QList<int>{15} << "";
        QTest::newRow("delete failing") << "delete" << false << true << QList<int>{} << "";
    }
    void priestEmails()
    {
        QFETCH(QString, action);
        QFETCH(bool, pastorFlag);
        QFETCH(bool, failing);
        QFETCH(QList<int>, templates);
        QFETCH(QString, previous);
        DialogFixture f;
        f.selectParish();
        // The order matters: the steps below take the pastor from position 0 and the vicar from
        // position 1.
        f.priests->priests = {priestOf("a", "Jan", "Nowak", true), priestOf("b", "Piotr", "Wiśniewski")};
        auto *dialog = new PriestsManagementDialog(f.c, &f.window);
        // QWidget::setParent with one argument resets the window flags and hides the widget. The
        // dialog thereby becomes a plain child inside the window and needs the show() that
        // follows.
        dialog->setParent(&f.window);
        dialog->show();
        PriestListNotifier &list = priestListNotifierProvider(f.c);
        // The list is loaded asynchronously, and its priests are indexed below; going on earlier
        // would reach into an empty list.
        QVERIFY(QTest::qWaitFor([&] { return list.state().priests.size() == 2 && !list.state().isLoading; }, 30000));
        QCOMPARE(dialog->listHeader()->text(), QStringLiteral("Lista kapłanów (2)"));
        // Switched on after the list has loaded, so just the action under test meets the failure.
        f.priests->failWrites = failing;
        f.priests->failDeletes = failing;
        if (action == "delete") {
            // confirmDelete waits for an answer to its question, so the click has to be scheduled
            // beforehand. The timer fires while awaitFuture runs the event loop, by which time the
            // button can be found below the window.
            QTimer::singleShot(50, [&] {
                if (auto *confirm = f.window.findChild<QPushButton *>("confirmAccept"))
                    confirm->click();
            });
            awaitFuture(dialog->confirmDelete(list.state().priests.at(1)));
        } else {
            // Both edits fill the form from an existing priest; the remaining case types a new
            // one.
            if (action == "edit vicar")
                dialog->editPriest(list.state().priests.at(1));
            else if (action == "edit pastor")
                dialog->editPriest(list.state().priests.at(0));
            else {
                // Blanks around the name and a cleared title are deliberate: the stored priest
                // must be "Adam" with the title "ks.".
                dialog->firstNameField()->setText("  Adam ");
                dialog->lastNameField()->setText("Lis");
                dialog->titleField()->clear();
            }
            dialog->pastorCheck()->setChecked(pastorFlag);
            // The future is kept and not awaited yet, so the form can be examined while the save
            // is under way. The values must therefore be taken from the fields before they are
            // cleared.
            auto submitting = dialog->submitForm();
            // The form is empty at once, whatever the save does.
            QCOMPARE(dialog->firstNameField()->text(), QString());
            QCOMPARE(dialog->editedId(), std::nullopt);
            awaitFuture(submitting);
        }
        // Mails may arrive after the save has finished, hence the wait of up to 3 seconds. Where
        // none is expected, this passes at once and proves little; the pause and the second
        // comparison are what catch a stray or doubled mail.
        QTRY_COMPARE_WITH_TIMEOUT(f.templatesSent(), templates, 3000);
        QTest::qWait(50);
        QCOMPARE(f.templatesSent(), templates);
        if (!previous.isEmpty()) {
            // The name is searched for in the data object as a whole, so the test does not depend
            // on the key that carries it.
            const QJsonObject data = QJsonDocument::fromJson(f.mail.requestsTo("/tx").first().body).object().value("data").toObject();
            QVERIFY2(QJsonDocument(data).toJson().contains(previous.toUtf8()), QJsonDocument(data).toJson().constData());
        }
        // The fake appends a new priest, so the last entry is the one just added. In the failing
        // row nothing was stored.
        if (action == "add" && !failing) {
            const Priest added = f.priests->priests.last();
            QCOMPARE(added.firstName, QStringLiteral("Adam"));
            QCOMPARE(added.title, QStringLiteral("ks."));
        }
        delete dialog;
    }

    void priestValidationAndDeleteQuestion()
    {
        DialogFixture f;
        f.selectParish();
        PriestsManagementDialog dialog(f.c);
        // A name made of blanks counts as missing. Just the field at fault is marked, and the
        // empty list of calls shows that the form stopped before the repository.
        dialog.firstNameField()->setText("   ");
        dialog.lastNameField()->setText("Nowak");
        awaitFuture(dialog.submitForm());
        QVERIFY(dialog.firstNameError()->isVisibleTo(&dialog));
        QVERIFY(!dialog.lastNameError()->isVisibleTo(&dialog));
        QVERIFY(f.priests->calls.isEmpty());
        // The warning is meant for the pastor alone, whereas the closing sentence about the bin
        // stands in the question for an ordinary priest as well.
        QVERIFY(PriestsManagementDialog::deleteQuestion(priestOf("a", "Jan", "Nowak", true)).contains("UWAGA: Ten ksiądz"));
        QVERIFY(!PriestsManagementDialog::deleteQuestion(priestOf("b", "Jan", "Lis")).contains("UWAGA"));
        QVERIFY(PriestsManagementDialog::deleteQuestion(priestOf("b", "Jan", "Lis")).endsWith("\n\nTa operacja przeniesie wpis do kosza."));
        // Page 2 of the list area is the one for a parish without priests; it appears after the
        // load has returned an empty list.
        QVERIFY(QTest::qWaitFor([&] { return dialog.listArea()->currentIndex() == 2; }, 30000));
        QCOMPARE(dialog.listHeader()->text(), QStringLiteral("Lista kapłanów (0)"));
    }

    void backupSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero stays "0 KB", while 512 bytes are half a kilobyte and round up to "1 KB".
        QTest::newRow("0") << qint64(0) << "0 KB";
        QTest::newRow("512") << qint64(512) << "1 KB";
        // 1048064 / 1024 = 1023.5, which rounds to 1024 and is still shown in KB: the unit is
        // chosen from the bytes, and megabytes begin at 1048576.
        QTest::newRow("1 048 064") << qint64(1048064) << "1024 KB";
        QTest::newRow("1 048 576") << qint64(1048576) << "1.0 MB";
        // 5000000 / 1048576 is about 4.77, shown with one decimal as 4.8.
        QTest::newRow("5 000 000") << qint64(5000000) << "4.8 MB";
    }
    void backupSizes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(BackupTile::formatSize(bytes), text);
    }

    void backupTileTexts()
    {
        ParishBackupListItem undated;
        undated.path = "parishes/p1/backups/sorvia_backup_p1_20260101T101500Z.zip";
        undated.size = 2048;
        // The file name contains a time, but the tile does not read it: without createdAt the date
        // is a dash. The size is 2048 / 1024 = 2 KB.
        QCOMPARE(BackupTile::detailText(undated), QStringLiteral("—  ·  2 KB"));
        undated.size.reset();
        undated.createdAt = QDateTime(QDate(2026, 3, 4), QTime(9, 5));
        // A missing size gives a dash too, independent of the date.
        QCOMPARE(BackupTile::detailText(undated), QStringLiteral("04.03.2026 09:05  ·  —"));
        // The second argument marks the newest backup, which gets its own icon and a heavier name;
        // the path is cut down to the file name.
        BackupTile newest(undated, true), older(undated, false);
        QCOMPARE(newest.nameLabel()->text(), QStringLiteral("sorvia_backup_p1_20260101T101500Z.zip"));
        QVERIFY(newest.findChild<QWidget *>("newestIcon") && !older.findChild<QWidget *>("newestIcon"));
        QVERIFY(newest.nameLabel()->font().weight() > older.nameLabel()->font().weight());
    }

    // A drop position in the whole list becomes the new order.
    void priestReorder_data()
    {
        // "dropRow" is a gap counted before the dragged row is taken out. Moving down therefore
        // loses one: from 0 to gap 3 ends at index 2 and gives b, c, a. Moving up needs no
        // correction. Gaps 1 and 2 both leave the row at index 1 where it was.
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("dropRow");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first below the last") << 0 << 3 << QStringList{"b", "c", "a"};
        QTest::newRow("first between second and third") << 0 << 2 << QStringList{"b", "a", "c"};
        QTest::newRow("last to the top") << 2 << 0 << QStringList{"c", "a", "b"};
        QTest::newRow("own place") << 1 << 1 << QStringList{"a", "b", "c"};
        QTest::newRow("just below itself") << 1 << 2 << QStringList{"a", "b", "c"};
    }
    void priestReorder()
    {
        QFETCH(int, from);
        QFETCH(int, dropRow);
        QFETCH(QStringList, order);
        DialogFixture f;
        f.priests->priests = {priestOf("a", "A", "A"), priestOf("b", "B", "B"), priestOf("c", "C", "C")};
        PriestListNotifier &list = priestListNotifierProvider(f.c);
        // The list must be filled before the model is built on it, since the rows are addressed
        // straight away.
        awaitFuture(list.fetchPriests("p1"));
        PriestListModel model(list);
        // Watches the model's signals and indexes during the drop and reports a test failure if
        // they contradict each other.
        QAbstractItemModelTester tester(&model);
        QMimeData *data = model.mimeData({model.index(from)});
        // The drop moves the priest and still returns false. A Qt view that is told a move
        // succeeded removes the dragged rows itself, which would take the priest out of the list.
        QVERIFY(!model.dropMimeData(data, Qt::MoveAction, dropRow, 0, {}));
        delete data;
        QStringList ids;
        // The order is read back through the model, so it shows what a view would display after
        // the drop.
        for (int i = 0; i < model.rowCount(); ++i)
            ids << model.data(model.index(i), PriestListModel::IdRole).toString();
        QCOMPARE(ids, order);
    }
};

SORVIA_TEST(SettingsDialogsTest)
#include "test_settings_dialogs.moc"
