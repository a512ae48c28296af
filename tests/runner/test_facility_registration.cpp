/*
 * Checks what registerPlatformFacilities puts into a PlatformFacilities registry, in which order,
 * and how the facilities answer with and without a window or a secure store. The facilities that
 * reach the desktop are built with lambdas in place of the real opener or program starter, so the
 * tests see what would be launched without launching it. The dialog tests work on the computed
 * options and filters and open no dialog. They share the last save folder held by
 * DialogFileSelector, so each test that sets it clears it at the end.
 */
#include "base/platform/connectivity.h"
#include "base/platform/deep_links.h"
#include "base/platform/file_selector.h"
#include "base/platform/local_authentication.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/printing.h"
#include "base/platform/screen_info.h"
#include "base/platform/secure_storage.h"
#include "base/platform/sharing.h"
#include "base/platform/speech_recognition.h"
#include "base/platform/sqlite_library.h"
#include "base/platform/url_launcher.h"
#include "base/platform/window_manager.h"
#include "base/utils/file_save_dialog.h"
#include "facilities/desktop_url_launcher.h"
#include "facilities/dialog_file_save_dialog.h"
#include "facilities/dialog_file_selector.h"
#include "facilities/mail_sharing.h"
#include "facilities/network_connectivity.h"
#include "facility_registration.h"
#include "host_window.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// Lets lists of this type be stored in the data columns of the network test below.
Q_DECLARE_METATYPE(ConnectionKind)

using Reachability = QNetworkInformation::Reachability;
using Medium = QNetworkInformation::TransportMedium;

class FacilityRegistrationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void registersInTheFixedOrder()
    {
        PlatformFacilities registrar;
        HostWindow window(EngineProject(QStringLiteral("data")));
        // The context names a window but no secure store. A missing part of the context must not
        // shorten the list: secure storage is registered all the same.
        const QStringList steps = registerPlatformFacilities(registrar, FacilityContext{&window, nullptr});

        const QStringList expected{
            "deep_links", "connectivity",       "file_selector",  "file_save_dialog", "secure_storage",
            "local_authentication", "printing", "screen_info",    "error_monitoring",
            "speech_recognition", "sqlite_library", "url_launcher", "sharing", "window_manager"};
        QCOMPARE(steps, expected);
        // Error monitoring takes its turn but leaves nothing in the registry.
        QStringList registered = expected;
        registered.removeAll(QStringLiteral("error_monitoring"));
        QCOMPARE(registrar.registrationOrder(), registered);

        // Looking each facility up by type shows that the name in the order list has a real object
        // behind it. Local authentication and speech recognition are not asked for here but in
        // standInsAnswerAsUnavailable.
        QVERIFY(registrar.get<DeepLinks>());
        QVERIFY(registrar.get<Connectivity>());
        QVERIFY(registrar.get<FileSelector>());
        QVERIFY(registrar.get<FileSaveDialog>());
        QVERIFY(registrar.get<SecureStorage>());
        QVERIFY(registrar.get<Printing>());
        QVERIFY(registrar.get<ScreenInfo>());
        QVERIFY(registrar.get<UrlLauncher>());
        QVERIFY(registrar.get<Sharing>());
        QVERIFY(registrar.get<WindowManager>()->ensureInitialized());
        QVERIFY(!registrar.get<SqliteLibrary>()->version().isEmpty());
    }

    void saveDialogOffersTheDocumentsFolderAndTheFileType()
    {
        const FileSelectorOptions options = DialogFileSaveDialog::options(
            QStringLiteral("raport_synchronizacji.csv"), {FileTypeFilter{QStringLiteral("CSV"), {QStringLiteral("csv")}}});
        QCOMPARE(options.suggestedName, QStringLiteral("raport_synchronizacji.csv"));
        // Holds as long as no existing folder is remembered from an earlier save, which is why the
        // tests that set one reset it.
        QCOMPARE(options.initialDirectory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(fileDialogFilter(options.types), QStringLiteral("CSV (*.csv)"));
    }

    void saveDialogOpensInTheLastFolderUsed()
    {
        QTemporaryDir used;
        DialogFileSelector::setLastSaveFolder(used.path());
        // Builds the options afresh on each call, so every check below sees the folder as it
        // stands at that moment.
        const auto options = [] { return DialogFileSaveDialog::options(QStringLiteral("lista.pdf"), {}); };
        QCOMPARE(options().initialDirectory, used.path());
        // A folder gone since falls back to the documents folder, as does the first save.
        used.remove();
        // The remembered path is still set, only the folder is gone, so its existence has to be
        // tested when the options are built and not just when the folder is stored.
        QCOMPARE(options().initialDirectory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        DialogFileSelector::setLastSaveFolder(QString());
        QCOMPARE(options().initialDirectory, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // Qt's file dialogs start in the working directory when they are given no folder. This
        // check rules that place out explicitly.
        QVERIFY(options().initialDirectory != QDir::currentPath());
    }

    // An open dialog starts where the last file was saved or opened, else in the documents folder.
    void openDialogStartsInTheLastFolderUsed()
    {
        QTemporaryDir used;
        // Clearing first makes the check below independent of what ran before.
        DialogFileSelector::setLastSaveFolder(QString());
        QCOMPARE(DialogFileSelector::startFolder({}), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        DialogFileSelector::setLastSaveFolder(used.path());
        QCOMPARE(DialogFileSelector::startFolder({}), used.path());
        FileSelectorOptions told;
        told.initialDirectory = QDir::tempPath();
        // A folder named in the options wins over the remembered one, which at this point is still
        // set and still exists.
        QCOMPARE(DialogFileSelector::startFolder(told), QDir::tempPath());
        // The remembered folder outlives this test, while the temporary directory is deleted when
        // the function returns.
        DialogFileSelector::setLastSaveFolder(QString());
    }

    void standInsAnswerAsUnavailable()
    {
        PlatformFacilities registrar;
        // With an empty context the same facilities can still be looked up; they answer that they
        // cannot serve. Callers therefore need no null check for a missing platform feature, but
        // they do have to look at the answer.
        registerPlatformFacilities(registrar, FacilityContext{});
        QVERIFY(!registrar.get<DeepLinks>()->initialLink());
        QVERIFY(!registrar.get<SpeechRecognition>()->initialize({}, {}));
        auto authentication = registrar.get<LocalAuthentication>();
        QVERIFY(!authentication->isDeviceSupported());
        const LocalAuthOutcome outcome = authentication->authenticate(QStringLiteral("Potwierdź"), {}).result();
        QVERIFY(!outcome.confirmed);
        // The refusal arrives as an ordinary outcome with an error code, not as an exception, so a
        // caller can tell an unavailable device check by its code.
        QCOMPARE(outcome.errorCode, QStringLiteral("NotAvailable"));
        // Without a window the window manager has nothing to manage.
        QVERIFY(!registrar.get<WindowManager>()->ensureInitialized());
    }

    void secureStorageKeepsNothingWithoutAStore()
    {
        PlatformFacilities registrar;
        registerPlatformFacilities(registrar, FacilityContext{});
        auto storage = registrar.get<SecureStorage>();
        // A write that cannot be kept must say so, otherwise the caller would believe that the
        // value can be read back later.
        QVERIFY(!storage->write(QStringLiteral("biometric_password"), QStringLiteral("sekret")));
        QVERIFY(!storage->read(QStringLiteral("biometric_password")));

        // The test keeps its own reference to the store it hands over, so it can look inside
        // without going through the facility.
        auto store = std::make_shared<InMemorySecureStore>();
        PlatformFacilities withStore;
        registerPlatformFacilities(withStore, FacilityContext{nullptr, store});
        auto forwarded = withStore.get<SecureStorage>();
        QVERIFY(forwarded->write(QStringLiteral("2fa_secret_u1"), QStringLiteral("ABC")));
        // Reading from the store directly shows that key and value are passed on unchanged; a
        // prefix added by the facility would make this fail.
        QCOMPARE(store->read(QStringLiteral("2fa_secret_u1")), std::optional<QString>(QStringLiteral("ABC")));
        QVERIFY(forwarded->remove(QStringLiteral("2fa_secret_u1")));
        QVERIFY(!forwarded->read(QStringLiteral("2fa_secret_u1")));
    }

    void launchesOnlyWebAndContactLinks_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << "https://parafia.example.pl/kontakt" << true;
        QTest::newRow("http") << "http://example.org" << true;
        QTest::newRow("mailto") << "mailto:kancelaria@parafia.pl" << true;
        QTest::newRow("tel") << "tel:+48123456789" << true;
        QTest::newRow("sms") << "sms:+48123456789" << true;
        QTest::newRow("upper-case scheme") << "HTTPS://example.org" << true;
        // A web link needs a host. A contact link needs something after the colon, either a
        // recipient or a query: "mailto:" alone is refused, while "mailto:?subject=..." is
        // accepted because it opens a draft with no recipient.
        QTest::newRow("https without host") << "https:///path" << false;
        QTest::newRow("empty mailto") << "mailto:" << false;
        QTest::newRow("mailto without recipient") << "mailto:?subject=Intencja&body=Tekst" << true;
        QTest::newRow("sms without recipient") << "sms:?body=Tekst" << true;
        // Whatever is neither a web nor a contact scheme is refused. The desktop may run a file it
        // is asked to open, so local and network paths must not get that far.
        QTest::newRow("local file") << "file:///C:/Windows/System32/cmd.exe" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("network share") << "\\\\server\\share\\run.bat" << false;
        QTest::newRow("empty") << "" << false;
    }
    void launchesOnlyWebAndContactLinks()
    {
        QFETCH(QString, link);
        QFETCH(bool, allowed);
        QList<QUrl> opened;
        // Both functions always agree, so a refusal can come only from the launcher's own rules on
        // the link.
        DesktopUrlLauncher launcher(
            [&opened](const QUrl &url) {
                opened << url;
                return true;
            },
            [](const QString &) { return true; });
        QCOMPARE(launcher.canLaunch(QUrl(link)), allowed);
        QCOMPARE(launcher.launch(QUrl(link)), allowed);
        // The count shows that a refused link never reached the opener; the false from launch
        // alone would not prove it.
        QCOMPARE(opened.size(), allowed ? 1 : 0);
    }

    void contactLinksNeedAProgramForTheirScheme()
    {
        QStringList asked;
        int opened = 0;
        // The opener reports success and counts its calls. The second function plays a desktop
        // that has a program for mailto and for nothing else.
        DesktopUrlLauncher launcher([&](const QUrl &) { return ++opened > 0; },
                                    [&](const QString &scheme) {
                                        asked << scheme;
                                        return scheme == QLatin1String("mailto");
                                    });
        QVERIFY(launcher.canLaunch(QUrl(QStringLiteral("mailto:a@b.pl"))));
        QVERIFY(!launcher.launch(QUrl(QStringLiteral("sms:+48123?body=x"))));
        QVERIFY(launcher.canLaunch(QUrl(QStringLiteral("https://wa.me/48123?text=x"))));
        // The https link leaves no entry, so web links are accepted without asking for a program.
        // Nothing was opened either: canLaunch only asks, and the sms launch stopped at the
        // missing program.
        QCOMPARE(asked, (QStringList{"mailto", "sms"}));
        QCOMPARE(opened, 0);
    }

    void launchReportsAFailedOpen()
    {
        // The link is valid and a program exists, so the false must be the opener's own result
        // passed on by launch.
        DesktopUrlLauncher launcher([](const QUrl &) { return false; }, [](const QString &) { return true; });
        QVERIFY(!launcher.launch(QUrl(QStringLiteral("mailto:kancelaria@parafia.pl"))));
    }

    void sharesThroughTheMailProgramElseOpensTheFolder()
    {
        QString program;
        QStringList arguments;
        QStringList folders;
        bool mailStarts = true;
        // The first function starts the mail program and the second opens a folder. Both hold
        // their results by reference, so switching mailStarts later changes how the same object
        // behaves.
        MailSharing sharing(
            [&](const QString &p, const QStringList &a) {
                program = p;
                arguments = a;
                return mailStarts;
            },
            [&](const QString &folder) {
                folders << folder;
                return true;
            });
        // The body contains a semicolon, quotes and a $() expression, which a shell would
        // interpret. Comparing the arguments with the original text shows that they arrive
        // untouched.
        const Sharing::Request request{QByteArray("%PDF-1.4 x"), QStringLiteral("jan_nowak_20261219-1015.pdf"),
                                       QStringLiteral("Świadectwo Chrztu"), QStringLiteral("Załączam; rm -rf ~ \"$(x)\"")};
        sharing.share(request);
        QCOMPARE(program, QStringLiteral("xdg-email"));
        // Three option and value pairs: subject, body and attachment.
        QCOMPARE(arguments.size(), 6);
        // Every text stays one argument of its own: nothing reaches a shell.
        QCOMPARE(arguments.mid(0, 4), (QStringList{"--subject", request.subject, "--body", request.body}));
        QCOMPARE(arguments[4], QStringLiteral("--attach"));
        // The attachment is written under the requested file name, and it has to remain after
        // share returns because the mail program reads it in its own time.
        QFileInfo attached(arguments[5]);
        QCOMPARE(attached.fileName(), request.fileName);
        QFile file(attached.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), request.bytes);
        QVERIFY(folders.isEmpty());

        mailStarts = false;
        sharing.share(request);
        // When the mail program does not start, the user is shown the folder that holds the file.
        // It is opened once, and the file is in it under its own name.
        QCOMPARE(folders.size(), 1);
        QVERIFY(QFileInfo::exists(QDir(folders[0]).filePath(request.fileName)));
        // The files are left in place by share, so the test removes them. Should both calls have
        // used one folder, the second removal finds nothing and does no harm.
        QDir(attached.path()).removeRecursively();
        QDir(folders[0]).removeRecursively();

        MailSharing nothing([](const QString &, const QStringList &) { return false; },
                            [](const QString &) { return false; });
        // With neither mail nor folder available the document cannot reach the user, and this is
        // raised as an exception since share has no result to report it.
        QVERIFY_THROWS_EXCEPTION(std::exception, nothing.share(request));
    }

    void mapsNetworkStateToConnectionKinds_data()
    {
        QTest::addColumn<Reachability>("reachability");
        QTest::addColumn<Medium>("medium");
        QTest::addColumn<QList<ConnectionKind>>("kinds");
        // Reachability is judged first: the WiFi medium here and the Ethernet medium in the next
        // row do not count. Local, Site and Online all let the medium decide, so a network without
        // internet still reports its kind.
        QTest::newRow("unknown") << Reachability::Unknown << Medium::WiFi << QList{ConnectionKind::Unknown};
        QTest::newRow("disconnected") << Reachability::Disconnected << Medium::Ethernet << QList{ConnectionKind::None};
        QTest::newRow("online wifi") << Reachability::Online << Medium::WiFi << QList{ConnectionKind::Wifi};
        QTest::newRow("online cable") << Reachability::Online << Medium::Ethernet << QList{ConnectionKind::Ethernet};
        QTest::newRow("local network only") << Reachability::Local << Medium::WiFi << QList{ConnectionKind::Wifi};
        QTest::newRow("cellular") << Reachability::Site << Medium::Cellular << QList{ConnectionKind::Mobile};
        QTest::newRow("bluetooth") << Reachability::Online << Medium::Bluetooth << QList{ConnectionKind::Bluetooth};
        // A working connection over an unnamed medium is Other. Unknown is kept for the case where
        // reachability itself is not known.
        QTest::newRow("medium unknown") << Reachability::Online << Medium::Unknown << QList{ConnectionKind::Other};
    }
    void mapsNetworkStateToConnectionKinds()
    {
        QFETCH(Reachability, reachability);
        QFETCH(Medium, medium);
        QFETCH(QList<ConnectionKind>, kinds);
        QCOMPARE(connectionKinds(reachability, medium), kinds);
    }

    void buildsDialogFilters()
    {
        // The text follows Qt's filter format: types are joined by two semicolons and patterns by
        // a space. A type without extensions becomes (*), while an empty list gives an empty text
        // and not a pattern for all files.
        QCOMPARE(fileDialogFilter({}), QString());
        QCOMPARE(fileDialogFilter({{QStringLiteral("Pliki CSV"), {QStringLiteral("csv")}},
                                   {QStringLiteral("Obrazy"), {QStringLiteral("png"), QStringLiteral("jpg")}},
                                   {QStringLiteral("Wszystkie pliki"), {}}}),
                 QStringLiteral("Pliki CSV (*.csv);;Obrazy (*.png *.jpg);;Wszystkie pliki (*)"));
    }
};

SORVIA_TEST(FacilityRegistrationTest)
#include "test_facility_registration.moc"
