/*
 * Drives the static PrintoutAssetsLoader with logo and signature paths of many forms and checks
 * the images, the requests made for them and the log. Before each test init clears the caches and
 * hands the loader a FakeImageSource, which answers from hash tables and notes each request as a
 * line of text. LogLines catches messages for as long as one lives, so it has to be created before
 * the load under test. The later tests swap the fake for the real source, run against a loopback
 * server or without a backend. The watermark tests need no source at all, since they pass images
 * straight to watermarkOf.
 */
#include "data/remote/supabase/supabase_client.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "printout_test_support.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QBuffer>
#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray png(QColor colour) { return pngBytes(colour); }

// Storage and web as scripted: keys and addresses map to bytes, or fail.
class FakeImageSource : public PrintoutImageSource {
public:
    QHash<QString, QByteArray> objects; // by key; missing keys fail
    QHash<QString, QByteArray> web;     // by address; missing addresses fail
    // The pathRules row for the signed address repeats this text in full, and
    // signedAddressNeverReachesTheLog searches the log for its token, so a change here has to be
    // made in both.
    QString signedUrl = QStringLiteral("https://storage.example/signed.png?token=SECRET-TOKEN");
    bool signingFails = false;
    // Requests in the order made, as "download <key>", "sign <key> <seconds>" or "get <address>".
    // Tests compare the whole list, so a superfluous or reordered request fails them as well.
    QStringList calls;

    QFuture<QByteArray> download(const QString &key) override
    {
        calls << QStringLiteral("download ") + key;
        // Asks for the key and not for empty bytes: an object stored with no content is a
        // successful download, which the loader treats differently from a missing one.
        if (!objects.contains(key))
            return failed(QStringLiteral("Object not found"));
        return QtFuture::makeReadyFuture(objects.value(key));
    }
    QFuture<QString> createSignedUrl(const QString &key, int seconds) override
    {
        calls << QStringLiteral("sign %1 %2").arg(key).arg(seconds);
        if (signingFails)
            return QtFuture::makeExceptionalFuture<QString>(std::make_exception_ptr(std::runtime_error("no signing")));
        return QtFuture::makeReadyFuture(signedUrl);
    }
    QFuture<QByteArray> httpGet(const QString &url) override
    {
        calls << QStringLiteral("get ") + url;
        // The error quotes the address, query included, so that a loader which logs errors
        // unchanged would give the token away and be caught.
        if (!web.contains(url))
            return failed(QStringLiteral("Error transferring ") + url + QStringLiteral(" - server replied: Forbidden"));
        return QtFuture::makeReadyFuture(web.value(url));
    }

private:
    // The failure travels inside the returned future; the call itself doesn't throw, so the loader
    // meets it where it takes the result.
    static QFuture<QByteArray> failed(const QString &why)
    {
        return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error(why.toStdString())));
    }
};

// Collects the warnings and infos the loader writes.
struct LogLines {
    // Static because Qt takes the message handler as a plain function pointer: the lambda below
    // can capture nothing and needs a list it can reach without an object.
    static QStringList &lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous;
    LogLines()
    {
        lines().clear();
        // Messages are kept here and not passed on to the previous handler, so they don't show in
        // the test output while this object lives.
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) { lines() << m; });
    }
    // Restoring in the destructor also covers a failed QCOMPARE or QVERIFY, which leaves the test
    // function by an early return.
    ~LogLines() { qInstallMessageHandler(previous); }
    bool startsWith(const QString &prefix) const
    {
        for (const QString &l : lines())
            if (l.startsWith(prefix))
                return true;
        return false;
    }
};

} // namespace

class PrintoutAssetsLoaderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this before every test function and every data row. The loader's state is
    // static, so without the reset an image cached by one row could spare a later one its requests
    // and upset the comparison of calls.
    void init()
    {
        PrintoutAssetsLoader::clearCaches();
        // Undoes the temporary folder set by bothPathsAbsentGiveTheDefaultWatermarkOnce, which is
        // deleted when that test ends.
        PrintoutAssetsLoader::setAssetsFolder(QString());
        source = std::make_shared<FakeImageSource>();
        PrintoutAssetsLoader::setSource(source);
    }
    // Takes the fake out of the loader again; a null source means the program's own one.
    void cleanup() { PrintoutAssetsLoader::setSource(nullptr); }

    void pathRules_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("found");
        // The exact requests of the first load, in order; an empty list means that the path must
        // be settled without the source.
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("logPrefix"); // "" when nothing is logged as a failure
        const QString okPng = QString::fromLatin1(png(Qt::green).toBase64());
        QTest::newRow("storage key") << "logos/a.png" << true << QStringList{"download logos/a.png"} << "";
        // The leading "parish-assets/" is cut before the download, so this row asks for the same
        // key as the one above.
        QTest::newRow("bucket prefix dropped") << "parish-assets/logos/a.png" << true << QStringList{"download logos/a.png"}
                                               << "";
        QTest::newRow("signature key") << "signatures/s.png" << true << QStringList{"download signatures/s.png"} << "";
        // Zero bytes count as an answer: no image results, but signing isn't tried and no warning
        // is written.
        QTest::newRow("empty object, no signed address") << "logos/empty.png" << false
                                                         << QStringList{"download logos/empty.png"} << "";
        // A failed download leads to a signed address, requested for 60 seconds and then fetched
        // over HTTP. The warning about the first failure is written even though the image is found
        // in the end.
        QTest::newRow("download fails, signed address serves")
            << "logos/only-signed.png" << true
            << QStringList{"download logos/only-signed.png", "sign logos/only-signed.png 60",
                           "get https://storage.example/signed.png?token=SECRET-TOKEN"}
            << "⚠️ Nie udało się pobrać obrazu ze storage: Object not found";
        QTest::newRow("web address") << "https://example.org/logo.png" << true
                                     << QStringList{"get https://example.org/logo.png"} << "";
        QTest::newRow("web address fails") << "http://example.org/missing.png" << false
                                           << QStringList{"get http://example.org/missing.png"}
                                           << "⚠️ Nie udało się pobrać obrazu przez HTTP: ";
        // Schemes are matched by case, so this text is looked up as a file, isn't found and causes
        // neither a request nor a warning.
        QTest::newRow("upper-case scheme is a local path") << "HTTPS://example.org/logo.png" << false << QStringList{} << "";
        QTest::newRow("data URI") << "data:image/png;base64," + okPng << true << QStringList{} << "✅ Data URI załadowane";
        QTest::newRow("data URI without a comma") << "data:image/png;base64" << false << QStringList{}
                                                  << "⚠️ Nieprawidłowy format Data URI: brak przecinka";
        // Base64 has no comma, so the text splits into three parts at its two commas; the middle
        // one is decoded and ",tail" is ignored.
        QTest::newRow("data URI, second comma ends the data") << "data:image/png;base64," + okPng + ",tail" << true << QStringList{}
                                                              << "✅ Data URI (fallback) załadowane";
        QTest::newRow("data URI not Base64") << "data:image/png;base64,@@@" << false << QStringList{}
                                             << "⚠️ Błąd podczas dekodowania Data URI: ";
        QTest::newRow("application asset") << "assets/images/sorvia.png" << true << QStringList{} << "";
        QTest::newRow("missing asset") << "assets/images/none.png" << false << QStringList{}
                                       << "⚠️ Nie udało się załadować assetu: assets/images/none.png, błąd: ";
        QTest::newRow("missing local file, silent") << "/no/such/logo.png" << false << QStringList{} << "";
        // The download succeeds but its bytes don't decode. That is no reason to try a signed
        // address, and it is not logged as a failure.
        QTest::newRow("not an image") << "logos/text.png" << false << QStringList{"download logos/text.png"} << "";
    }
    void pathRules()
    {
        QFETCH(QString, path);
        QFETCH(bool, found);
        QFETCH(QStringList, calls);
        QFETCH(QString, logPrefix);
        source->objects.insert(QStringLiteral("logos/a.png"), png(Qt::red));
        source->objects.insert(QStringLiteral("signatures/s.png"), png(Qt::black));
        source->objects.insert(QStringLiteral("logos/empty.png"), QByteArray());
        source->objects.insert(QStringLiteral("logos/text.png"), QByteArray("not an image"));
        source->web.insert(source->signedUrl, png(Qt::blue));
        source->web.insert(QStringLiteral("https://example.org/logo.png"), png(Qt::yellow));
        // Created after the scripting and before the first load, and alive to the end, so the
        // messages of the second load are caught too.
        LogLines log;
        const PrintoutAssets assets = awaitFuture(PrintoutAssetsLoader::load(path, std::nullopt));
        QCOMPARE(bool(assets.logo), found);
        QCOMPARE(source->calls, calls);
        // A row with a prefix needs one line that begins with it. A row without one still allows
        // messages, just none that begins with the warning sign.
        if (!logPrefix.isEmpty())
            QVERIFY2(log.startsWith(logPrefix), qPrintable(LogLines::lines().join('\n')));
        else
            for (const QString &l : LogLines::lines())
                QVERIFY2(!l.startsWith(QStringLiteral("⚠️")), qPrintable(l));
        QVERIFY(!assets.certificateBorder);
        // The emblem is the logo, else the default logo; the watermark is made from it.
        QVERIFY(assets.emblem && assets.watermark);
        if (found)
            QCOMPARE(*assets.emblem, *assets.logo);

        // Found images are cached under the path as given; failures are tried again.
        source->calls.clear();
        // The same path once more, with the call list emptied, shows whether the cache or the
        // source answers.
        const PrintoutAssets again = awaitFuture(PrintoutAssetsLoader::load(path, std::nullopt));
        QCOMPARE(bool(again.logo), found);
        // Three cases: a found image must cause no new request; "logos/empty.png" isn't found and
        // must be downloaded again; "/no/such/logo.png" isn't found either but never needed the
        // source, so its list stays empty.
        QCOMPARE(source->calls.isEmpty(), found || calls.isEmpty());
    }

    void bothPathsAbsentGiveTheDefaultWatermarkOnce()
    {
        for (int i = 0; i < 3; ++i) {
            // The two forms of "no path" together: nullopt for the logo and an empty string for
            // the signature.
            const PrintoutAssets a = awaitFuture(PrintoutAssetsLoader::load(std::nullopt, QString()));
            QVERIFY(!a.logo && !a.signature);
            QVERIFY(a.watermark && !a.watermark->isNull());
            // The shipped logo's dark square is its background: it prints no box behind the page.
            QCOMPARE(qAlpha(a.watermark->pixel(0, 0)), 0);
            QCOMPARE(a.watermark->pixel(128, 60), a.emblem->pixel(128, 60)); // the cross
        }
        // The second and third loads must reuse the default logo decoded by the first.
        QCOMPARE(PrintoutAssetsLoader::defaultLogoDecodes(), 1);

        QTemporaryDir empty;
        // The caches have to go before the folder is changed, or the default logo decoded above
        // could still be served. With nothing in the new folder there is no picture to make a
        // watermark from.
        PrintoutAssetsLoader::clearCaches();
        PrintoutAssetsLoader::setAssetsFolder(empty.path());
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(std::nullopt, std::nullopt)).watermark);
    }

    // Drawings on a background of their own, as an office scans or exports its logo.
    void watermarkLeavesOutTheBackground_data()
    {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<bool>("keyed");
        // Takes the background as a function of x and y. With a format the picture is encoded and
        // decoded again, so the test sees the colours as a real file would deliver them; with a
        // null format it is returned as drawn.
        auto drawn = [](auto background, const char *format) {
            QImage image(64, 64, QImage::Format_RGB32);
            for (int y = 0; y < 64; ++y)
                for (int x = 0; x < 64; ++x)
                    image.setPixel(x, y, background(x, y));
            // A square from 16 to 47 in both directions: a gold frame 8 pixels wide around a cream
            // field from 24 to 39. The cream is close to white and tempts a simple colour match to
            // remove it, but the frame shuts it off from the background.
            for (int y = 16; y < 48; ++y)
                for (int x = 16; x < 48; ++x)
                    image.setPixel(x, y, x < 24 || x >= 40 || y < 24 || y >= 40 ? qRgb(208, 170, 62) : qRgb(250, 244, 225));
            if (!format)
                return image;
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            // JPEG at quality 85 blurs edges and shifts colours slightly, so the background no
            // longer has one exact value. PNG keeps the pixels as drawn.
            image.save(&buffer, format, 85);
            return QImage::fromData(bytes);
        };
        // Runs from (20, 50, 100) at the top left to (51, 92, 163) at the bottom right, so
        // comparing with the colour of a single corner isn't enough to recognise the background.
        auto gradient = [](int x, int y) { return qRgb(20 + (x + y) / 4, 50 + (x + y) / 3, 100 + (x + y) / 2); };
        auto white = [](int, int) { return qRgb(255, 255, 255); };
        QTest::newRow("JPEG, white background") << drawn(white, "JPEG") << true;
        QTest::newRow("JPEG, dark gradient background") << drawn(gradient, "JPEG") << true;
        QTest::newRow("PNG, plain background") << drawn(gradient, "PNG") << true;
        QImage transparent = drawn(white, nullptr).convertToFormat(QImage::Format_ARGB32);
        // One transparent pixel is enough for the picture to count as having transparency of its
        // own; it must then come back unchanged.
        transparent.setPixel(0, 0, qRgba(0, 0, 0, 0));
        QTest::newRow("PNG with its own transparency") << transparent << false;
    }

    void watermarkLeavesOutTheBackground()
    {
        QFETCH(QImage, image);
        QFETCH(bool, keyed);
        const QImage mark = PrintoutAssetsLoader::watermarkOf(image);
        if (!keyed) {
            QCOMPARE(mark, image);
            return;
        }
        QCOMPARE(mark.size(), image.size());
        // Two opposite corners and a point on either side of the square, all outside 16 to 47 in
        // at least one direction.
        for (const QPoint at : {QPoint(0, 0), QPoint(63, 63), QPoint(10, 40), QPoint(50, 8)})
            QCOMPARE(qAlpha(mark.pixel(at)), 0);
        // The drawing, its inner part too, keeps its colours.
        for (const QPoint at : {QPoint(20, 20), QPoint(32, 32), QPoint(44, 30)}) {
            // The three points lie in the left part of the frame, in the cream field and in the
            // right part of the frame.
            QCOMPARE(qAlpha(mark.pixel(at)), 255);
            // Compared with the decoded input and not with the drawn colours, which JPEG may have
            // altered. Building a QColor from the pixel drops its alpha, so just the colour is
            // compared here.
            QCOMPARE(QColor(mark.pixel(at)).rgb(), QColor(image.pixel(at)).rgb());
        }
    }

    void invalidateFetchesAgain()
    {
        source->objects.insert(QStringLiteral("signatures/s.png"), png(Qt::black));
        const QString path = QStringLiteral("parish-assets/signatures/s.png");
        QVERIFY(awaitFuture(PrintoutAssetsLoader::load(std::nullopt, path)).signature);
        // An empty or absent path must leave the cache alone, not clear it.
        PrintoutAssetsLoader::invalidate(QString());
        PrintoutAssetsLoader::invalidate(std::nullopt);
        PrintoutAssetsLoader::invalidate(QStringLiteral("signatures/s.png")); // another text: another entry
        awaitFuture(PrintoutAssetsLoader::load(std::nullopt, path));
        // Still the one request of the first load: none of the three invalidations above touched
        // the entry, which is kept under the full text with the bucket prefix.
        QCOMPARE(source->calls.size(), 1);
        PrintoutAssetsLoader::invalidate(path);
        // Different bytes under the same key, so the white pixel below proves that the new image
        // was delivered and not merely requested.
        source->objects.insert(QStringLiteral("signatures/s.png"), png(Qt::white));
        const PrintoutAssets fresh = awaitFuture(PrintoutAssetsLoader::load(std::nullopt, path));
        QCOMPARE(source->calls.size(), 2);
        QCOMPARE(fresh.signature->pixelColor(0, 0), QColor(Qt::white));
    }

    void signedAddressNeverReachesTheLog()
    {
        source->web.clear(); // the signed address fails, and its error names the address
        LogLines log;
        // The object table is empty after init, so the download fails, signing succeeds and the
        // fetch of the signed address fails, which is the step whose error holds the token.
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(QStringLiteral("logos/only-signed.png"), std::nullopt)).logo);
        QVERIFY(log.startsWith(QStringLiteral("⚠️ Nie udało się uzyskać podpisanego URL: ")));
        for (const QString &l : LogLines::lines())
            QVERIFY2(!l.contains(QStringLiteral("SECRET-TOKEN")), qPrintable(l));
        // The address without its query must remain, so the log still tells which fetch failed.
        QVERIFY(LogLines::lines().join('\n').contains(QStringLiteral("https://storage.example/signed.png")));
    }

    void aLocalFileOverTheCapIsRefused()
    {
        QTemporaryDir dir;
        QFile big(dir.filePath(QStringLiteral("big.png")));
        QVERIFY(big.open(QIODevice::WriteOnly));
        // One byte above the limit. Resizing gives the file its length without the test having to
        // write that much data.
        QVERIFY(big.resize(PrintoutImageSource::maxBytes + 1));
        big.close();
        LogLines log;
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(big.fileName(), std::nullopt)).logo);
        // Unlike a missing file, which is passed over silently, a refused one is reported with its
        // path.
        QVERIFY(log.startsWith(QStringLiteral("⚠️ Błąd podczas ładowania obrazu: ") + big.fileName()));
    }

    void webFetchesAgainstALoopbackServer_data()
    {
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("found");
        QTest::newRow("200") << "/ok.png" << true;
        // No route is registered for this path below; the other four have one.
        QTest::newRow("404") << "/missing.png" << false;
        QTest::newRow("500") << "/broken.png" << false;
        QTest::newRow("too slow") << "/slow.png" << false;
        QTest::newRow("too large") << "/large.png" << false;
    }
    void webFetchesAgainstALoopbackServer()
    {
        QFETCH(QString, route);
        QFETCH(bool, found);
        FakeHttpServer server;
        QVERIFY(server.listen());
        server.route("GET", QStringLiteral("/ok.png"), [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, png(Qt::green), "image/png"};
        });
        // The body is a valid image, so a loader that ignored the status would find a logo and
        // fail the row.
        server.respond("GET", QStringLiteral("/broken.png"), 500, png(Qt::green));
        server.route("GET", QStringLiteral("/slow.png"),
                     [](const FakeHttpRequest &) { return FakeHttpResponse{200, {}, "image/png", true}; });
        server.route("GET", QStringLiteral("/large.png"), [](const FakeHttpRequest &) {
            return FakeHttpResponse{200, QByteArray(300 * 1024, 'x'), "image/png"};
        });
        // The program's source with small limits: the same code paths in little time.
        PrintoutAssetsLoader::setSource(std::make_shared<BackendPrintoutImageSource>(
            [] { return std::shared_ptr<SupabaseClient>(); }, BackendPrintoutImageSource::Limits{400, 100 * 1024}));
        LogLines log;
        QElapsedTimer timer;
        timer.start();
        const PrintoutAssets a = awaitFuture(PrintoutAssetsLoader::load(server.baseUrl() + route, std::nullopt));
        QCOMPARE(bool(a.logo), found);
        // A generous bound for slow machines; it catches a slow route that isn't cut short by the
        // limit.
        QVERIFY(timer.elapsed() < 10000);
        if (!found)
            QVERIFY(log.startsWith(QStringLiteral("⚠️ Nie udało się pobrać obrazu przez HTTP: ")));
    }

    void aBackendThatIsNotSetUpIsAMissingImage()
    {
        // With the shared client gone, a storage key can't be served. The loader must turn that
        // error into a logged missing image and not let it escape from the future.
        SupabaseClient::disposeInstance();
        PrintoutAssetsLoader::setSource(nullptr); // the program's own source
        LogLines log;
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(QStringLiteral("logos/x.png"), std::nullopt)).logo);
        QVERIFY(log.startsWith(QStringLiteral("⚠️ Błąd podczas ładowania obrazu: logos/x.png, błąd: ")));
    }

private:
    // Shared with the loader, so a test can add objects or read the calls after the source has
    // been handed over.
    std::shared_ptr<FakeImageSource> source;
};

SORVIA_TEST(PrintoutAssetsLoaderTest)
#include "test_printout_assets_loader.moc"
