#include "base/utils/parish_asset_path.h"
#include "data/remote/supabase/supabase_client.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "../printout_test_support.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QBuffer>
#include <QTest>

namespace {

QByteArray png(QColor colour) { return pngBytes(colour, 16, 16); }

// The program's source, counting what reaches the backend.
class CountingSource : public PrintoutImageSource {
public:
    // The wrapped source takes a function that returns the client. The lambda holds its own shared
    // pointer, so the client lives at least as long as this source.
    explicit CountingSource(std::shared_ptr<SupabaseClient> client)
        : inner([client] { return client; })
    {
    }
    int downloads = 0;
    int signings = 0;
    bool failDownloads = false;
    void ensureStorage() override { inner.ensureStorage(); }
    QFuture<QByteArray> download(const QString &key) override
    {
        // Counted before the forced failure, so refused attempts count too.
        ++downloads;
        if (failDownloads)
            return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error("refused")));
        return inner.download(key);
    }
    QFuture<QString> createSignedUrl(const QString &key, int seconds) override
    {
        ++signings;
        return inner.createSignedUrl(key, seconds);
    }
    QFuture<QByteArray> httpGet(const QString &url) override { return inner.httpGet(url); }

private:
    BackendPrintoutImageSource inner;
};

} // namespace

class PrintoutAssetsStandinTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The caches belong to the loader and not to a test, so they are cleared first; otherwise an
    // image left over from before could spoil the download count.
    void init() { PrintoutAssetsLoader::clearCaches(); }
    // Takes the test's source out of the loader, which would otherwise keep it after the test has
    // ended.
    void cleanup() { PrintoutAssetsLoader::setSource(nullptr); }

    void aStoredLogoIsDownloadedOnceThenCached()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("printlogo"));
        http.createParish(account); // only staff of a parish store images
        SupabaseClientOptions options;
        options.testMode = true;
        options.autoRefreshToken = false;
        options.requestTimeoutMs = 15000;
        auto client = std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey),
                                                       options);
        QVERIFY(awaitFuture(client->auth().signInWithEmail(account.email, QStringLiteral("secret123"))));

        const QByteArray logo = png(QColor(0x10, 0x2C, 0x57));
        // The object key is derived from the asset kind, the bytes and the extension, and the same
        // key is used for the upload and the later load.
        const QString key = parish_asset_path::objectKey(parish_asset_path::Asset::Logo, logo, QStringLiteral(".png"));
        StorageFileOptions upload;
        upload.contentType = QStringLiteral("image/png");
        // Lets an upload replace an object that already has this key instead of being refused.
        upload.upsert = true;
        QVERIFY(awaitFuture(client->storage().from(parish_asset_path::bucket).upload(key, logo, upload)));

        auto source = std::make_shared<CountingSource>(client);
        PrintoutAssetsLoader::setSource(source);
        // The loader is given the key with the "parish-assets/" prefix, while the upload above
        // took the key alone.
        const QString path = QStringLiteral("parish-assets/") + key;
        for (int i = 0; i < 3; ++i) {
            const PrintoutAssets assets = awaitFuture(PrintoutAssetsLoader::load(path, std::nullopt), 30000);
            QVERIFY(assets.logo);
            QCOMPARE(assets.logo->pixelColor(3, 3), QColor(0x10, 0x2C, 0x57));
            // With a logo of its own, the parish gets that same image as the emblem.
            QCOMPARE(*assets.emblem, *assets.logo);
        }
        // Three loads and one download: the second and the third were served from the cache.
        QCOMPARE(source->downloads, 1);

        // When the download fails, a signed address of the same key serves the image.
        PrintoutAssetsLoader::invalidate(path);
        // The cache entry had to go first, or the load would never reach the source and this
        // switch would have no effect.
        source->failDownloads = true;
        const PrintoutAssets viaSigned = awaitFuture(PrintoutAssetsLoader::load(path, std::nullopt), 30000);
        QVERIFY(viaSigned.logo);
        QCOMPARE(source->signings, 1);

        // An object that is not there is simply missing.
        source->failDownloads = false;
        QVERIFY(!awaitFuture(PrintoutAssetsLoader::load(QStringLiteral("logos/none.png"), std::nullopt), 30000).logo);
    }
};

SORVIA_TEST(PrintoutAssetsStandinTest)
#include "test_printout_assets_standin.moc"
