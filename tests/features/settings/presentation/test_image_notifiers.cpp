/*
 * Drives the logo and signature notifiers through a parish-setup container and compares their
 * state with what the fakes recorded and with the files on disk. Apart from the table of logo
 * checks, a test builds its own ImageFixture, waits for the first load to end, then picks, saves,
 * removes or reloads. One fake repository stands behind both notifiers, so its saved paths and
 * sync counts cover logo and signature together. Edits of the parish setup travel the other way,
 * from the setup notifier into the image notifiers.
 */
#include "core/services/parish_asset_url_cache.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/support/parish_container.h"
#include "features/settings/presentation/providers/image_picker.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "features/settings/presentation/providers/logo_signature_repository_providers.h"
#include "features/settings/presentation/providers/signature_notifier.h"
#include "features/settings/support/settings_fakes.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// A parish-setup container whose logo and signature repositories, picker and error timer are
// the test's.
struct ImageFixture : ParishContainer {
    // The same object is handed out as logo and as signature repository; a test that uses both
    // notifiers must allow for calls of either kind in its lists.
    std::shared_ptr<FakeImageRepository> repository = std::make_shared<FakeImageRepository>();
    // Without an answer it acts like a user who cancels, so a test sets answer before a pick that
    // should deliver a file.
    std::shared_ptr<FixedImagePicker> picker = std::make_shared<FixedImagePicker>();
    // Borrowed pointers in the order the factory was called. The notifier that asked for a timer
    // owns it, so an entry may be used only while that notifier lives.
    QList<ManualErrorTimer *> timers;

    // The replacements are in place before a notifier is read, so even the first load goes to the
    // fakes.
    ImageFixture()
    {
        c.overrideWithValue<std::shared_ptr<LogoRepository>>(logoRepositoryProvider,
                                                             std::make_shared<std::shared_ptr<LogoRepository>>(repository));
        c.overrideWithValue<std::shared_ptr<SignatureRepository>>(
            signatureRepositoryProvider, std::make_shared<std::shared_ptr<SignatureRepository>>(repository));
        c.overrideWithValue<ImagePicker>(imagePickerProvider, picker);
        // The factory captures this and appends to the fixture's own list, so the fixture has to
        // stay at its address as long as timers can be made.
        c.overrideWithValue<ErrorClearTimerFactory>(errorClearTimerFactoryProvider,
                                                    std::make_shared<ErrorClearTimerFactory>([this] {
                                                        // The raw pointer is noted before the return hands
                                                        // the timer to its owner; afterwards the fixture
                                                        // could not reach it.
                                                        auto timer = std::make_unique<ManualErrorTimer>();
                                                        timers << timer.get();
                                                        return timer;
                                                    }));
    }
    ParishSetupNotifier &setup() { return parishSetupNotifierProvider(c); }
    LogoNotifier &logo() { return logoNotifierProvider(c); }
    SignatureNotifier &signature() { return signatureNotifierProvider(c); }
    // The notifier once its first load is over.
    LogoNotifier &loadedLogo()
    {
        // The first read creates the notifier in its loading state. Waiting with qWaitFor keeps
        // the event loop running, which the pending load needs to finish. By default qFail records
        // the failure without leaving the test, so the reference is returned even after a timeout.
        LogoNotifier &n = logo();
        if (!QTest::qWaitFor([&] { return !n.state().isLoading; }, 30000))
            QTest::qFail("the logo did not load", __FILE__, __LINE__);
        return n;
    }
};

} // namespace

// One temporary folder serves the whole class, so tests keep their files apart by subfolder and
// name: checks/ with one folder per row, picked/ and documents/.
class ImageNotifiersTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;

private slots:
    // The setting is static and reaches containers built later. It is set again in cleanupTestCase
    // because the temporary folder disappears together with this object.
    void initTestCase() { ParishAssetService::setRootFolderOverride(dir.path() + "/parish_assets"); }
    void cleanupTestCase() { ParishAssetService::setRootFolderOverride({}); }

    // An empty "reported" means the picker named no type. An empty "error" means the file must be
    // accepted; otherwise it holds the start of the expected message.
    void checks_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<QString>("error");
        const QByteArray square = pngOf(800, 800);
        QByteArray padded = pngOf(10, 10);
        // Zero bytes after the end of the picture bring the file to exactly 2 × 1024 × 1024 =
        // 2097152 bytes while it still decodes as 10 × 10. The limit is inclusive: this size
        // passes and 2097153 is refused.
        padded.append(QByteArray(2097152 - padded.size(), '\0'));
        const QByteArray svg = "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4000\" "
                               "height=\"4000\"><rect width=\"4000\" height=\"4000\" fill=\"red\"/></svg>";
        // The limit counts for each side by itself and includes 800: 801×800 and 10×801 both fail
        // although the second has far fewer pixels.
        QTest::newRow("800 × 800 passes") << square << "logo.png" << "" << "";
        QTest::newRow("801 wide") << pngOf(801, 800) << "logo.png" << ""
                                  << "Logo jest zbyt duże (801×800). Maksymalnie 800×800 px.";
        QTest::newRow("801 high") << pngOf(10, 801) << "logo.png" << ""
                                  << "Logo jest zbyt duże (10×801). Maksymalnie 800×800 px.";
        // The name has no extension, so the type can come only from the bytes. Getting the size
        // message, not the format one, shows that JPEG was recognised.
        QTest::newRow("jpeg by content") << pngOf(900, 10, "JPG") << "photo" << ""
                                         << "Logo jest zbyt duże (900×10). Maksymalnie 800×800 px.";
        QTest::newRow("webp") << pngOf(20, 20, "WEBP") << "logo.webp" << "" << "";
        QTest::newRow("exactly 2 MB") << padded << "logo.png" << "" << "";
        QTest::newRow("one byte more") << padded + QByteArray(1, '\0') << "logo.png" << ""
                                       << "Plik logo przekracza 2MB. Zmniejsz rozmiar i spróbuj ponownie.";
        // The drawing claims 4000 × 4000, far above 800, and still passes: the pixel limit does
        // not apply to SVG.
        QTest::newRow("svg is not measured") << svg << "logo.svg" << "" << "";
        // The bytes and the name say PNG, yet the reported type decides. The picture is also too
        // large, so the format message proves that the type is looked at before the size.
        QTest::newRow("gif refused before decoding") << pngOf(2000, 2000) << "logo.png" << "image/gif"
                                                     << "Nieobsługiwany format logo: image/gif. Dozwolone: PNG/JPEG/WebP/SVG.";
        // No type is reported here, so text/plain in the message is worked out from the file
        // itself.
        QTest::newRow("text file") << QByteArray("hello, this is text\n") << "notes.txt" << ""
                                   << "Nieobsługiwany format logo: text/plain. Dozwolone: PNG/JPEG/WebP/SVG.";
        // The PNG signature is enough to pass the format check, and reading the picture then
        // fails. Just the fixed beginning of the message is compared.
        QTest::newRow("broken png") << QByteArray("\x89PNG\r\n\x1a\nbroken") << "logo.png" << "" << "Nie udało się zweryfikować logo: ";
    }
    void checks()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, reported);
        QFETCH(QString, error);
        // The row's tag becomes a folder, so the many files called logo.png do not overwrite each
        // other while the name under test stays as given.
        const QString path = writeTestFile(dir.path() + "/checks/" + QTest::currentDataTag() + "/" + name, bytes);
        const auto refused = ParishImageNotifier::checkLogo({path, reported.isEmpty() ? std::nullopt : std::optional(reported)});
        if (error.isEmpty())
            QCOMPARE(refused, std::nullopt);
        else
            QVERIFY2(refused && refused->startsWith(error), qPrintable(refused.value_or("none")));
    }

    void loadsAndFollowsTheSetup()
    {
        ImageFixture f;
        // The path has to be set before the first f.logo(), because that call starts the load
        // which reads it.
        f.repository->path = "/tmp/logo.png";
        QVERIFY(f.logo().state().isLoading);
        LogoNotifier &logo = f.loadedLogo();
        QCOMPARE(logo.state().logoPath, QStringLiteral("/tmp/logo.png"));

        // A failed reload adds the error but keeps the path loaded before, so the picture does not
        // vanish.
        f.repository->failReads = true;
        awaitFuture(logo.loadLogo());
        QCOMPARE(logo.state().error, QStringLiteral("Nie udało się załadować logo"));
        QCOMPARE(logo.state().logoPath, QStringLiteral("/tmp/logo.png"));
        f.repository->failReads = false;

        // A storage key brought by the setup state is pushed again, then read.
        QVERIFY(QTest::qWaitFor([&] { return f.setup().status() == ParishSetupNotifier::Status::Data; }, 30000));
        ParishConfiguration edited = f.setup().parishConfiguration().value_or(ParishConfiguration{});
        edited.logoPath = "logos/parish_logo_k.png";
        f.repository->path = "/copies/parish_logo_k.png";
        parishSetupNotifierProvider(f.c).updateParishConfiguration(edited);
        // The state ends up with the path the repository returns after the sync, not with the key
        // from the setup: logos/parish_logo_k.png goes in, /copies/parish_logo_k.png comes out.
        QVERIFY(QTest::qWaitFor([&] { return logo.state().logoPath == QStringLiteral("/copies/parish_logo_k.png"); }, 30000));
        QCOMPARE(f.repository->syncs, QList<std::optional<QString>>{QStringLiteral("logos/parish_logo_k.png")});
        // Another edit of the setup leaves the image alone.
        edited.name = "Parafia";
        parishSetupNotifierProvider(f.c).updateParishConfiguration(edited);
        // Gives an unwanted sync time to run; checked at once, the count could still be 1 just
        // because the work was queued.
        QTest::qWait(20);
        QCOMPARE(f.repository->syncs.size(), 1);

        // The signature takes a new setup path without pushing it.
        SignatureNotifier &signature = f.signature();
        // The signature's own first load must be over before the edit, or its result could replace
        // the path brought by the setup.
        QVERIFY(QTest::qWaitFor([&] { return !signature.state().isLoading; }, 30000));
        edited.signaturePath = "signatures/parish_signature_s.png";
        parishSetupNotifierProvider(f.c).updateParishConfiguration(edited);
        // Compared without waiting, so the setup's change has to reach the signature notifier
        // within the update call. Here the key itself becomes the path.
        QCOMPARE(signature.state().signaturePath, QStringLiteral("signatures/parish_signature_s.png"));
        QCOMPARE(f.repository->syncs.size(), 1);
    }

    void picksChecksCopiesAndSaves()
    {
        ImageFixture f;
        LogoNotifier &logo = f.loadedLogo();
        // A saved path is also written into the setup, so the setup needs its data before the
        // first pick.
        QVERIFY(QTest::qWaitFor([&] { return f.setup().status() == ParishSetupNotifier::Status::Data; }, 30000));

        // Cancelled: nothing changes.
        const LogoState before = logo.state();
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state(), before);

        const QString picked = writeTestFile(dir.path() + "/picked/herb.png", pngOf(64, 64));
        f.picker->answer = PickedImage{picked, std::nullopt};
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(f.repository->saved.size(), 1);
        // What gets saved is the path of a copy below the asset root, not the path the user
        // picked. The end of the name is left open; it is read back from the fake for the later
        // steps.
        const QString copy = f.repository->saved.first();
        QVERIFY(copy.startsWith(dir.path() + "/parish_assets/guest/logos/parish_logo_"));
        QVERIFY(QFile::exists(copy));
        QCOMPARE(logo.state(), (LogoState{copy, false, std::nullopt}));
        QCOMPARE(f.setup().parishConfiguration()->logoPath, copy);

        // A failed save keeps its message until hidden.
        f.repository->saveResult = fail(CacheFailure("Cache Failure"));
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, QStringLiteral("Nie udało się zapisać logo. Sprawdź uprawnienia i spróbuj ponownie."));
        // The second pick failed to save, so the state still points to the first copy.
        QCOMPARE(logo.state().logoPath, copy);
        // The failure of a save does not start the clearing timer, unlike a refused check.
        QVERIFY(!f.timers.first()->isActive());

        // Removal: the copy of our folder goes, the path is none here and in the setup.
        f.repository->saveResult = Unit{};
        awaitFuture(logo.removeLogo());
        QCOMPARE(logo.state(), (LogoState{std::nullopt, false, std::nullopt}));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(f.setup().parishConfiguration()->logoPath, std::nullopt);

        f.repository->removeResult = fail(CacheFailure("Cache Failure"));
        // The removal before left no path, so one is put in by hand to give the failing removal
        // something to work on.
        logo.setState({QStringLiteral("/x.png"), false, std::nullopt});
        awaitFuture(logo.removeLogo());
        QCOMPARE(logo.state().error, QStringLiteral("Nie udało się usunąć logo. Spróbuj ponownie."));
    }

    // The counterpart of removing a copy: a path outside the asset root is forgotten, but the file
    // belongs to the user and stays on disk.
    void removalKeepsFilesOutsideOurFolder()
    {
        ImageFixture f;
        SignatureNotifier &signature = f.signature();
        QVERIFY(QTest::qWaitFor([&] { return !signature.state().isLoading; }, 30000));
        const QString foreign = writeTestFile(dir.path() + "/documents/podpis.png", pngOf(5, 5));
        signature.setState({foreign, false, std::nullopt});
        awaitFuture(signature.removeSignature());
        QCOMPARE(signature.state().signaturePath, std::nullopt);
        QVERIFY(QFile::exists(foreign));
    }

    void signatureTakesAnyFile()
    {
        ImageFixture f;
        SignatureNotifier &signature = f.signature();
        QVERIFY(QTest::qWaitFor([&] { return !signature.state().isLoading; }, 30000));
        // Three reasons that would stop a logo at once: 3000000 bytes is above 2097152, the type
        // is image/gif, and the content is no picture. A signature goes through none of these
        // checks, and its copy keeps the extension.
        const QString picked = writeTestFile(dir.path() + "/picked/podpis.gif", QByteArray(3000000, 'x'));
        f.picker->answer = PickedImage{picked, QStringLiteral("image/gif")};
        awaitFuture(signature.pickAndSaveSignature());
        QCOMPARE(f.repository->saved.size(), 1);
        QVERIFY(f.repository->saved.first().endsWith(".gif"));
        QCOMPARE(signature.state().error, std::nullopt);
    }

    // Self-clearing errors: a refused check is gone when its timer fires, unless another message
    // replaced it; a use case's failure stays.
    void errorsClearOnTheTimer()
    {
        ImageFixture f;
        LogoNotifier &logo = f.loadedLogo();
        // The logo notifier is the first to ask for a timer here, so the first entry is its own.
        ManualErrorTimer &timer = *f.timers.first();
        const QString big = writeTestFile(dir.path() + "/picked/big.png", pngOf(900, 10));
        const QString wide = writeTestFile(dir.path() + "/picked/wide.png", pngOf(1000, 10));
        f.picker->answer = PickedImage{big, std::nullopt};
        awaitFuture(logo.pickAndSaveLogo());
        QCOMPARE(logo.state().error, QStringLiteral("Logo jest zbyt duże (900×10). Maksymalnie 800×800 px."));
        QVERIFY(!logo.state().isLoading);
        QVERIFY(timer.isActive());
        // Runs the waiting callback by hand, so the test does not depend on real time.
        timer.fire();
        QCOMPARE(logo.state().error, std::nullopt);

        // A second self-clearing message restarts the timer; only its own shot clears it.
        awaitFuture(logo.pickAndSaveLogo());
        // Copied, because the next start puts another callback into pending, and the old one has
        // to be run afterwards.
        auto firstShot = timer.pending;
        f.picker->answer = PickedImage{wide, std::nullopt};
        awaitFuture(logo.pickAndSaveLogo());
        // One start for each refused pick so far: big, which was fired, big again, and wide.
        QCOMPARE(timer.starts, 3);
        firstShot(); // the replaced message's shot finds another message and leaves it
        QCOMPARE(logo.state().error, QStringLiteral("Logo jest zbyt duże (1000×10). Maksymalnie 800×800 px."));
        timer.fire();
        QCOMPARE(logo.state().error, std::nullopt);

        // A use-case failure replacing a self-clearing message stays when the old shot fires.
        f.picker->answer = PickedImage{big, std::nullopt};
        awaitFuture(logo.pickAndSaveLogo());
        // The callback belongs to the 900×10 message. The failed load then replaces that message,
        // so running the callback must leave the new text alone.
        auto pendingShot = timer.pending;
        f.repository->failReads = true;
        awaitFuture(logo.loadLogo());
        pendingShot();
        QCOMPARE(logo.state().error, QStringLiteral("Nie udało się załadować logo"));
    }

    void signedAddressesOnlyForStorageKeys()
    {
        ImageFixture f;
        int signs = 0;
        // Counts signing requests and keeps answering the container's other traffic, an empty list
        // for GET and 201 for the rest, so that loading goes on undisturbed.
        f.backend.handler = [&](const RecordedRequest &r) {
            if (r.path.contains("/object/sign/")) {
                ++signs;
                return FakeResponse::json(200, QJsonObject{{"signedURL", "/object/sign/parish-assets/logos/a.png?token=t"}});
            }
            return r.method == "GET" ? FakeResponse::json(200, QJsonArray()) : FakeResponse::empty(201);
        };
        LogoNotifier &logo = f.loadedLogo();
        // A local file, an embedded picture and a key from the signatures folder are turned down
        // before a request is made, which is why signs stays 0.
        QCOMPARE(awaitFuture(logo.signedUrlForLogoPath("/home/logo.png")), std::nullopt);
        QCOMPARE(awaitFuture(logo.signedUrlForLogoPath("data:image/png;base64,AAAA")), std::nullopt);
        QCOMPARE(awaitFuture(logo.signedUrlForLogoPath("signatures/s.png")), std::nullopt);
        QCOMPARE(signs, 0);
        // A key that starts with the bucket name is accepted as well as one request being enough
        // to sign it.
        const auto url = awaitFuture(logo.signedUrlForLogoPath("parish-assets/logos/a.png"));
        QVERIFY(url && url->contains("token=t"));
        QCOMPARE(signs, 1);
        // The cache is static and outlives the fixture; without clearing it, a later test could be
        // given this address instead of asking the backend.
        ParishAssetUrlCache::clearAll();
    }
};

// The class with Q_OBJECT is defined in a .cpp, so the generated .moc has to be included after it
// or its meta-object would be missing at link time.
SORVIA_TEST(ImageNotifiersTest)
#include "test_image_notifiers.moc"
