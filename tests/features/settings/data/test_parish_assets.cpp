/*
 * Exercises the path of a parish logo or signature from a picked file to a stored path and back:
 * object keys and path forms, the signed URL cache, the local file copies and the two repositories
 * that tie them together. The network is a FakeBackend whose handler each test scripts and whose
 * recorded requests are counted afterwards. Storage is either an in-memory store or a real
 * database, where the configuration row and its outbox row can be compared. The folder override,
 * URL cache, clock and user scope are static or singleton state, so init() resets them before
 * every test and every data row.
 */
#include "core/services/parish_asset_url_cache.h"
#include "data/local/user_scope_controller.h"
#include "base/utils/parish_asset_path.h"
#include "data/local/database_fixture.h"
#include "data/remote/supabase/fake_backend.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/support/fake_configuration_stores.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "features/settings/data/repositories/logo_repository_impl.h"
#include "features/settings/data/repositories/signature_repository_impl.h"
#include "features/settings/data/services/parish_asset_service.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/closed_port.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using parish_asset_path::Asset;
using parish_asset_path::Form;

namespace {

// A local store whose logo and signature paths live in the stored configuration, as the
// real one keeps them.
class PathKeepingLocalStore : public FakeLocalConfigurationStore {
public:
    // The store starts with a configuration that has no logo or signature path, so keep() has an
    // object to copy.
    PathKeepingLocalStore()
    {
        stored = ParishConfiguration{};
        stored->id = QStringLiteral("p1");
        stored->userId = QStringLiteral("u1");
    }
    // With no configuration stored the answer is an empty optional, the same as for a
    // configuration without a logo.
    QFuture<std::optional<QString>> getLogoPath() override { return async::ready(stored ? stored->logoPath : std::nullopt); }
    QFuture<std::optional<QString>> getSignaturePath() override
    {
        return async::ready(stored ? stored->signaturePath : std::nullopt);
    }
    QFuture<void> saveLogoPath(const QString &path) override { return keep(&ParishConfiguration::logoPath, path); }
    QFuture<void> saveSignaturePath(const QString &path) override { return keep(&ParishConfiguration::signaturePath, path); }
    QFuture<void> removeLogo() override { return keep(&ParishConfiguration::logoPath, std::nullopt); }
    QFuture<void> removeSignature() override { return keep(&ParishConfiguration::signaturePath, std::nullopt); }

private:
    // One body serves saving and removing for both images: the member pointer selects the field,
    // and nullopt as the value removes the path. It copies the current configuration, so the other
    // fields survive, and marks the copy as unsynchronised. A configuration must be stored,
    // because it is dereferenced without a check.
    QFuture<void> keep(std::optional<QString> ParishConfiguration::*field, std::optional<QString> value)
    {
        ParishConfiguration next = *stored;
        next.*field = std::move(value);
        next.isSynced = false;
        return saveParishConfiguration(next);
    }
};

// The same size gives the same bytes on every call, and the tests lean on that when they compare
// hashes, keys and byte counts against a fresh call.
QByteArray pngBytes(int width = 4, int height = 4)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    image.save(&buffer, "PNG");
    return bytes;
}

// Creates missing parent folders and replaces an existing file. The QFile closes on return, so the
// bytes are on disk before the caller passes the path on.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return QFileInfo(path).absoluteFilePath();
}

// Matches on a part of the path, so "/rest/v1/" counts requests to any table while a full object
// path counts those for a single image.
int countRequests(const FakeBackend &backend, const QByteArray &method, const QByteArray &pathPart)
{
    int n = 0;
    for (const auto &r : backend.requests)
        if (r.method == method && r.path.contains(pathPart))
            ++n;
    return n;
}

// The real local store over a database of its own, holding one synchronised configuration.
struct StoredConfiguration {
    // Must stay declared before local: members are built in this order, and local's constructor
    // takes the database.
    TestDatabase database;
    std::shared_ptr<ParishConfigurationLocalDataSourceImpl> local;

    explicit StoredConfiguration(SupabaseClient *client)
        : local(std::make_shared<ParishConfigurationLocalDataSourceImpl>(*database, client))
    {
        ParishConfiguration c;
        c.id = QStringLiteral("p1");
        c.userId = QStringLiteral("u1");
        c.name = QStringLiteral("Parafia św. Jakuba");
        c.signaturePath = QStringLiteral("signatures/s.png");
        c.isSynced = true;
        awaitFuture(local->saveParishConfiguration(c));
        // Clears whatever the setup save put in the outbox, so pending() later shows rows caused
        // by the code under test alone.
        database->run([](db::Connection &conn) { conn.execute(QStringLiteral("DELETE FROM sync_outbox")); });
    }
    QVariantMap row()
    {
        // value(0) gives an empty map when the row is missing, so a lost configuration shows up as
        // failed comparisons and not as a crash.
        return database->run([](db::Connection &c) {
            return c.query(QStringLiteral("SELECT * FROM parish_configurations WHERE id = 'p1'")).value(0);
        });
    }
    // The configuration's pending outbox rows, as payloads.
    QList<QJsonObject> pending()
    {
        // Rows in a status other than queued or error are left out, so the size of the result is
        // the number of changes still waiting to be sent.
        const auto rows = database->run([](db::Connection &c) {
            return c.query(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = 'p1' "
                                          "AND status IN ('queued', 'error')"));
        });
        QList<QJsonObject> payloads;
        for (const auto &r : rows)
            payloads << QJsonDocument::fromJson(r.value("payload_json").toString().toUtf8()).object();
        return payloads;
    }
};

} // namespace

class ParishAssetsTest : public QObject {
    Q_OBJECT

    QTemporaryDir root;

private slots:
    // Qt Test calls this before each test function and again before each data row, so no row sees
    // files or cached URLs of the one before.
    void init()
    {
        QVERIFY(root.isValid());
        // This removes the root folder itself along with its content, hence the mkpath that
        // follows. QTemporaryDir keeps its path, so later uses of root still work.
        QDir(root.path()).removeRecursively();
        QDir().mkpath(root.path());
        ParishAssetService::setRootFolderOverride(root.path() + QStringLiteral("/parish_assets"));
        ParishAssetUrlCache::clearAll();
        // A test that fails halfway returns before its own reset and would leave a clock that
        // refers to a dead local variable; this drops it.
        ParishAssetUrlCache::setClock({});
        // With no user set, picked files land in the "guest" folder, which several tests expect in
        // their paths.
        UserScopeController::instance().updateUserId(std::nullopt);
    }
    // The override points into root, which goes away with the test object, so it must not outlast
    // the last test.
    void cleanupTestCase() { ParishAssetService::setRootFolderOverride({}); }

    void objectKeys_data()
    {
        // The enum travels as an int column and is cast back to Asset in objectKeys().
        QTest::addColumn<int>("asset");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("key");
        // MD5("") is d41d8cd9…, whose URL-safe Base64 starts "1B2M2Y8AsgTp"; MD5("a") 0cc175b9… gives "DMF1ucDxtqgx".
        QTest::newRow("logo png") << int(Asset::Logo) << QByteArray() << ".png" << "logos/parish_logo_1B2M2Y8AsgTp.png";
        // The extension goes into the key as given: ".jpeg" is not shortened to ".jpg".
        QTest::newRow("signature jpeg keeps its spelling")
            << int(Asset::Signature) << QByteArray("a") << ".jpeg" << "signatures/parish_signature_DMF1ucDxtqgx.jpeg";
        QTest::newRow("data URI webp") << int(Asset::Logo) << QByteArray("a")
                                       << parish_asset_path::extensionForMimeType("image/webp") << "logos/parish_logo_DMF1ucDxtqgx.webp";
        QTest::newRow("data URI svg") << int(Asset::Logo) << QByteArray("a")
                                      << parish_asset_path::extensionForMimeType("image/svg+xml") << "logos/parish_logo_DMF1ucDxtqgx.svg";
        // A type without an extension of its own, here GIF, falls back to ".png", as does a file
        // name without a dot in the next row.
        QTest::newRow("data URI other type") << int(Asset::Logo) << QByteArray("a")
                                             << parish_asset_path::extensionForMimeType("image/gif") << "logos/parish_logo_DMF1ucDxtqgx.png";
        QTest::newRow("file without extension") << int(Asset::Logo) << QByteArray("a")
                                                << parish_asset_path::fileExtension("/tmp/logo") << "logos/parish_logo_DMF1ucDxtqgx.png";
    }
    void objectKeys()
    {
        QFETCH(int, asset);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(QString, key);
        QCOMPARE(parish_asset_path::objectKey(Asset(asset), bytes, extension), key);
        // The URL-safe alphabet: a digest whose Base64 has "+" or "/" gets "-" or "_".
        const QString other = parish_asset_path::objectKey(Asset::Logo, QByteArray("sorvia-7"), ".png");
        // The expected length is 34: 18 for the prefix, 12 digest characters and 4 for ".png". A
        // "/" cannot be looked for here, because the prefix contains one.
        QVERIFY(!other.contains('+') && !other.contains('=') && other.size() == QString("logos/parish_logo_").size() + 12 + 4);
    }

    void pathForms_data()
    {
        // The same string is classified twice, once as a logo and once as a signature, because the
        // two assets follow different rules.
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("logo");
        QTest::addColumn<int>("signature");
        const QString b500(500, 'A'), b501(501, 'A');
        QTest::newRow("data URI") << "data:image/png;base64,AAAA" << int(Form::DataUri) << int(Form::DataUri);
        // Bare Base64 is recognised by length, above 500 characters, and for the logo alone; a
        // signature of the same length counts as a local file.
        QTest::newRow("501 characters") << b501 << int(Form::BareBase64) << int(Form::LocalFile);
        QTest::newRow("500 characters") << b500 << int(Form::LocalFile) << int(Form::LocalFile);
        QTest::newRow("logo key") << "logos/parish_logo_x.png" << int(Form::StorageKey) << int(Form::LocalFile);
        // The bucket name in front is optional, so both spellings of a key are storage keys.
        QTest::newRow("logo key with bucket") << "parish-assets/logos/a.png" << int(Form::StorageKey) << int(Form::LocalFile);
        // A key in the other asset's folder is no storage key: "signatures/" means nothing to the
        // logo and is taken for a local file, and the reverse holds too.
        QTest::newRow("signature key") << "signatures/s.png" << int(Form::LocalFile) << int(Form::StorageKey);
        QTest::newRow("signature key with bucket") << "parish-assets/signatures/s.png" << int(Form::LocalFile) << int(Form::StorageKey);
        QTest::newRow("local file") << "/home/biuro/logo.png" << int(Form::LocalFile) << int(Form::LocalFile);
        // A long storage key is still Base64 for the logo: the order of the tests decides.
        QTest::newRow("long key") << "logos/" + b501 << int(Form::BareBase64) << int(Form::LocalFile);
    }
    void pathForms()
    {
        QFETCH(QString, path);
        QFETCH(int, logo);
        QFETCH(int, signature);
        QCOMPARE(int(parish_asset_path::formOf(path, Asset::Logo)), logo);
        QCOMPARE(int(parish_asset_path::formOf(path, Asset::Signature)), signature);
    }

    void mimeTypesIgnoreCase_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("mime");
        QTest::newRow("jpg") << ".jpg" << "image/jpeg";
        QTest::newRow("JPG") << ".JPG" << "image/jpeg";
        QTest::newRow("jpeg") << ".jpeg" << "image/jpeg";
        QTest::newRow("WebP") << ".WebP" << "image/webp";
        QTest::newRow("svg") << ".svg" << "image/svg+xml";
        // An extension outside the known set is reported as PNG, matching the ".png" fallback that
        // objectKeys() checks in the other direction.
        QTest::newRow("gif") << ".gif" << "image/png";
    }
    void mimeTypesIgnoreCase()
    {
        QFETCH(QString, extension);
        QFETCH(QString, mime);
        QCOMPARE(parish_asset_path::mimeTypeForExtension(extension), mime);
    }

    void signedUrlReuseByAge_data()
    {
        // Age is the number of seconds between the two lookups; requests is the total for both, so
        // 1 means the second was answered from the cache.
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("asked");
        QTest::addColumn<int>("requests");
        QTest::newRow("fresh, same form") << 10 << "logos/a.png" << 1;
        QTest::newRow("299 s, prefixed form shares the entry") << 299 << "parish-assets/logos/a.png" << 1;
        // The limit is exclusive: an entry aged 299 s is reused and one aged exactly 300 s is
        // signed anew.
        QTest::newRow("300 s") << 300 << "logos/a.png" << 2;
        QTest::newRow("an hour") << 3600 << "parish-assets/logos/a.png" << 2;
    }
    void signedUrlReuseByAge()
    {
        QFETCH(int, age);
        QFETCH(QString, asked);
        QFETCH(int, requests);
        FakeBackend backend;
        // Every reply carries the next token number, so two equal URLs can only come from the
        // cache.
        int issued = 0;
        backend.handler = [&](const RecordedRequest &) {
            return FakeResponse::json(200, QJsonObject{{"signedURL", QString("/object/sign/parish-assets/logos/a.png?token=%1").arg(++issued)}});
        };
        auto client = signedInClient(backend.url(), testAnonKey, "u1");
        QDateTime now = QDateTime::currentDateTime();
        // The clock reads the local variable by reference, so moving now forward ages the entry
        // without any waiting.
        ParishAssetUrlCache::setClock([&now] { return now; });
        const QString first = awaitFuture(ParishAssetUrlCache::signedUrlForPath(*client, "logos/a.png"));
        QVERIFY(first.contains("token=1"));
        now = now.addSecs(age);
        const QString second = awaitFuture(ParishAssetUrlCache::signedUrlForPath(*client, asked));
        QCOMPARE(issued, requests);
        // The URLs must be equal exactly when one request was made. For age 300 the second holds
        // token=2, so both sides are false.
        QCOMPARE(second == first, requests == 1);
        // Both spellings must reach the backend as the same object path, with the bucket name
        // appearing once.
        QCOMPARE(countRequests(backend, "POST", "/object/sign/parish-assets/logos/a.png"), requests);
        // The clock refers to now, which dies with this function, so it has to be taken back
        // first.
        ParishAssetUrlCache::setClock({});
    }

    void signedUrlInvalidationAndFailure()
    {
        FakeBackend backend;
        bool refuse = false;
        backend.handler = [&](const RecordedRequest &) {
            if (refuse)
                return FakeResponse::json(400, QJsonObject{{"message", "Object not found"}});
            return FakeResponse::json(200, QJsonObject{{"signedURL", "/object/sign/parish-assets/logos/a.png?token=t"}});
        };
        auto client = signedInClient(backend.url(), testAnonKey, "u1");
        awaitFuture(ParishAssetUrlCache::signedUrlForPath(*client, "logos/a.png"));
        // The URL was requested without the bucket name and is found with it, and invalidate()
        // below works across the two spellings as well.
        QVERIFY(ParishAssetUrlCache::contains("parish-assets/logos/a.png"));
        ParishAssetUrlCache::invalidate("parish-assets/logos/a.png");
        QVERIFY(!ParishAssetUrlCache::contains("logos/a.png"));
        // Dropping a key that was never cached, and clearing an empty cache, must pass without an
        // error.
        ParishAssetUrlCache::invalidate("logos/never.png");
        ParishAssetUrlCache::clearAll();
        ParishAssetUrlCache::clearAll();
        refuse = true;
        bool failed = false;
        try {
            // The refused request surfaces as an exception from awaitFuture and must leave no
            // entry behind, or later lookups would be answered from a failure.
            awaitFuture(ParishAssetUrlCache::signedUrlForPath(*client, "logos/b.png"));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
        QVERIFY(!ParishAssetUrlCache::contains("logos/b.png"));
    }

    void copiesPickedImages()
    {
        // The source has no extension, so the copy is expected to end in ".png".
        const QString source = writeFile(root.path() + "/picked/logo", pngBytes());
        const QString jpeg = writeFile(root.path() + "/picked/photo.jpeg", pngBytes());
        ParishAssetService service;
        const ParishAssetCacheResult first = awaitFuture(service.cacheAndSaveLogo({source, std::nullopt}));
        // The two copies have identical bytes but must get different names; the short pause puts
        // them at different times.
        QTest::qWait(2);
        const ParishAssetCacheResult second = awaitFuture(service.cacheAndSaveLogo({source, std::nullopt}));
        QVERIFY(first.path.startsWith(root.path() + "/parish_assets/guest/logos/parish_logo_"));
        QVERIFY(first.path.endsWith(".png"));
        QVERIFY(first.path != second.path);
        // The hash depends on the content alone, so it agrees although the paths differ.
        QCOMPARE(first.sha256, second.sha256);
        QCOMPARE(first.bytes, pngBytes().size());
        QCOMPARE(first.toJson().value("inline").toBool(), false);
        QCOMPARE(first.sha256, QString(QCryptographicHash::hash(pngBytes(), QCryptographicHash::Sha256).toHex()));

        // Setting a user moves new files from "guest" to a folder named after that user's database
        // scope.
        UserScopeController::instance().updateUserId(QStringLiteral("u1"));
        const ParishAssetCacheResult signature = awaitFuture(service.cacheAndSaveSignature({jpeg, std::nullopt}));
        QVERIFY(signature.path.contains("/parish_assets/" + UserScopeController::instance().databaseScope() + "/signatures/parish_signature_"));
        // The extension follows the picked file's name and not its content, as the bytes in
        // photo.jpeg are a PNG.
        QVERIFY(signature.path.endsWith(".jpeg"));

        bool failed = false;
        try {
            // A source that cannot be read fails the future, and awaitFuture rethrows that here;
            // the service returns no empty result.
            awaitFuture(service.cacheAndSaveLogo({root.path() + "/missing.png", std::nullopt}));
        } catch (const std::exception &) {
            failed = true;
        }
        QVERIFY(failed);
    }

    // Reading: the path forms, local copies, failed downloads remembered for 300 s.
    void readsStoredPaths()
    {
        FakeBackend backend;
        backend.handler = [](const RecordedRequest &) { return FakeResponse::json(404, QJsonObject{{"message", "not found"}}); };
        auto client = signedInClient(backend.url(), testAnonKey, "u1");
        auto local = std::make_shared<PathKeepingLocalStore>();
        LogoRepositoryImpl logos(local, client.get());
        SignatureRepositoryImpl signatures(local, client.get());

        // The outer dereference unwraps the successful result, leaving an empty optional: having
        // no logo is not an error.
        QCOMPARE(*awaitFuture(logos.getLogoPath()), std::optional<QString>());
        // No configuration at all reads the same as a configuration without a logo.
        local->stored = std::nullopt;
        QCOMPARE(*awaitFuture(logos.getLogoPath()), std::optional<QString>());
        local->stored = ParishConfiguration{};

        // At 501 characters the logo is bare Base64 and comes back as a PNG data URI. At 500 it is
        // a local path and comes back unchanged, as does a signature of 501 characters.
        local->stored->logoPath = QString(501, 'A');
        QCOMPARE(*awaitFuture(logos.getLogoPath()), "data:image/png;base64," + QString(501, 'A'));
        local->stored->logoPath = QString(500, 'A');
        QCOMPARE(*awaitFuture(logos.getLogoPath()), QString(500, 'A'));
        local->stored->signaturePath = QString(501, 'A');
        QCOMPARE(*awaitFuture(signatures.getSignaturePath()), QString(501, 'A'));

        // A local copy of the key answers without a request.
        const QString copy = writeFile(root.path() + "/parish_assets/logos/parish_logo_abc.png", pngBytes());
        local->stored->logoPath = "parish-assets/logos/parish_logo_abc.png";
        QCOMPARE(*awaitFuture(logos.getLogoPath()), copy);
        QCOMPARE(backend.requests.size(), 0);

        // A key whose download fails is given back, and not tried again within 300 s.
        QDateTime now = QDateTime::currentDateTime();
        // This clock belongs to the repository's own store and is separate from the one in
        // ParishAssetUrlCache.
        logos.store().setClock([&now] { return now; });
        local->stored->logoPath = "logos/parish_logo_missing.png";
        QCOMPARE(*awaitFuture(logos.getLogoPath()), "logos/parish_logo_missing.png");
        QCOMPARE(countRequests(backend, "GET", "/object/parish-assets/logos/parish_logo_missing.png"), 1);
        // At 299 s the failure is still remembered and the request count stays at 1; one more
        // second makes 300 and the download is tried again.
        now = now.addSecs(299);
        awaitFuture(logos.getLogoPath());
        QCOMPARE(countRequests(backend, "GET", "/object/parish-assets/logos/parish_logo_missing.png"), 1);
        now = now.addSecs(1);
        awaitFuture(logos.getLogoPath());
        QCOMPARE(countRequests(backend, "GET", "/object/parish-assets/logos/parish_logo_missing.png"), 2);

        // A downloaded key is kept as a local copy; a key naming ".." gets no copy at all.
        backend.handler = [](const RecordedRequest &) {
            FakeResponse r{200, pngBytes(), "image/png", {}, false};
            return r;
        };
        // A key not asked for before, so no remembered failure can stop the download now that the
        // backend answers with an image.
        local->stored->signaturePath = "signatures/parish_signature_new.png";
        // Two dereferences: the first unwraps the result, the second the optional path.
        const QString downloaded = **awaitFuture(signatures.getSignaturePath());
        QCOMPARE(downloaded, QDir(root.path() + "/parish_assets/signatures").filePath("parish_signature_new.png"));
        QVERIFY(QFile::exists(downloaded));
        // The last part of this key would name the parent folder if used as a file name, so the
        // key comes back as it is.
        local->stored->signaturePath = "signatures/..";
        QCOMPARE(*awaitFuture(signatures.getSignaturePath()), QString("signatures/.."));
        QVERIFY(!QFile::exists(root.path() + "/parish_assets/signatures/.."  "/x"));

        local->failReads = true;
        auto broken = std::make_shared<FakeLocalConfigurationStore>();
        // Only the logo read fails here, to show that an exception from the local store becomes a
        // CacheFailure value and does not reach the caller as a throw.
        class Throwing : public PathKeepingLocalStore {
        public:
            QFuture<std::optional<QString>> getLogoPath() override
            {
                return async::failed<std::optional<QString>>(std::make_exception_ptr(std::runtime_error("disk")));
            }
        };
        LogoRepositoryImpl failing(std::make_shared<Throwing>(), client.get());
        const auto result = awaitFuture(failing.getLogoPath());
        QVERIFY(!result);
        QCOMPARE(result.error(), CacheFailure("Cache Failure"));
    }

    // Saving a picked file: whatever storage answers, the configuration is written locally with
    // its outbox row and never sent to the backend table directly.
    void savesTheImageWithItsOutboxRow_data()
    {
        // The stored column names the expected path: "key" is the storage key, "inline" the image
        // as a data URI and "picked" the local path unchanged.
        QTest::addColumn<int>("asset");
        QTest::addColumn<QString>("storage");
        QTest::addColumn<QString>("stored");
        QTest::newRow("logo uploaded") << int(Asset::Logo) << "ok" << "key";
        QTest::newRow("signature uploaded") << int(Asset::Signature) << "ok" << "key";
        QTest::newRow("logo refused") << int(Asset::Logo) << "refused" << "inline";
        // With storage out of reach the two assets part ways: the logo keeps its local path, while
        // the signature is stored inline.
        QTest::newRow("logo unreachable") << int(Asset::Logo) << "unreachable" << "picked";
        QTest::newRow("signature unreachable") << int(Asset::Signature) << "unreachable" << "inline";
    }
    void savesTheImageWithItsOutboxRow()
    {
        QFETCH(int, asset);
        QFETCH(QString, storage);
        QFETCH(QString, stored);
        const bool logo = Asset(asset) == Asset::Logo;
        FakeBackend backend;
        backend.handler = [&](const RecordedRequest &) {
            if (storage == "refused")
                return FakeResponse::json(403, QJsonObject{{"message", "new row violates row-level security policy"}});
            return FakeResponse::json(200, QJsonObject{{"Key", "parish-assets/x"}, {"Id", "1"}});
        };
        const ClosedPort closed;
        // For the unreachable case the client talks to a closed port, so the fake backend records
        // nothing and its upload count is not checked below.
        auto client = signedInClient(storage == "unreachable" ? closed.url() : backend.url(), testAnonKey, "u1");
        StoredConfiguration f(client.get());

        const QByteArray png = pngBytes();
        // The file lies inside the overridden asset folder, as a copy made by ParishAssetService
        // would; a file from elsewhere is not uploaded, as otherPathsAndRemoval() shows.
        const QString picked = writeFile(root.path() + (logo ? "/parish_assets/guest/logos/parish_logo_1.png"
                                                             : "/parish_assets/guest/signatures/parish_signature_1.png"),
                                         png);
        // The key depends on the asset, the bytes and the extension, so the test can work it out
        // before the save and compare it afterwards.
        const QString key = parish_asset_path::objectKey(Asset(asset), png, ".png");
        const QString inlined = "data:image/png;base64," + QString::fromLatin1(png.toBase64());
        const QString expected = stored == "key" ? key : stored == "inline" ? inlined : picked;
        const QString column = logo ? "logo_path" : "signature_path";

        if (logo) {
            LogoRepositoryImpl logos(f.local, client.get());
            QVERIFY(awaitFuture(logos.saveLogoPath(picked)).has_value());
        } else {
            SignatureRepositoryImpl signatures(f.local, client.get());
            QVERIFY(awaitFuture(signatures.saveSignaturePath(picked)).has_value());
        }
        const QVariantMap row = f.row();
        QCOMPARE(row.value(column).toString(), expected);
        // The setup stored the row as synchronised, so 0 proves that the save marked it as
        // changed.
        QCOMPARE(row.value("is_synced").toInt(), 0);
        // Saving a path must not wipe the other fields of the configuration.
        QCOMPARE(row.value("name").toString(), QStringLiteral("Parafia św. Jakuba"));
        const auto pending = f.pending();
        // One save leaves exactly one pending row, and its payload must hold the same path as the
        // database, or the two would drift apart after sending.
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().value(column).toString(), expected);
        QCOMPARE(countRequests(backend, "POST", "/rest/v1/") + countRequests(backend, "PATCH", "/rest/v1/"), 0);
        // The count is 1 even when storage refuses: the failed upload is not repeated.
        if (storage != "unreachable")
            QCOMPARE(countRequests(backend, "POST", "/object/parish-assets/" + key.toUtf8()), 1);
        // A copy named after the last part of the key exists just when the upload succeeded, so a
        // later read of that key can be answered from disk.
        QCOMPARE(QFile::exists(root.path() + (logo ? "/parish_assets/logos/" : "/parish_assets/signatures/") + key.section('/', -1)),
                 stored == "key");
    }

    // Data URIs, foreign files, keys sent again and removals, each through the outbox alone.
    void otherPathsAndRemoval()
    {
        FakeBackend backend;
        backend.handler = [](const RecordedRequest &) {
            return FakeResponse::json(200, QJsonObject{{"Key", "parish-assets/x"}, {"Id", "1"}});
        };
        auto client = signedInClient(backend.url(), testAnonKey, "u1");
        StoredConfiguration f(client.get());
        LogoRepositoryImpl logos(f.local, client.get());

        // A data URI becomes a key of its type, without a local copy.
        const QString webp = "data:image/webp;base64," + QString::fromLatin1(QByteArray("webp-bytes").toBase64());
        QVERIFY(awaitFuture(logos.saveLogoPath(webp)).has_value());
        const QString webpKey = parish_asset_path::objectKey(Asset::Logo, "webp-bytes", ".webp");
        QCOMPARE(f.row().value("logo_path").toString(), webpKey);
        QCOMPARE(f.pending().value(0).value("logo_path").toString(), webpKey);
        QVERIFY(!QFile::exists(root.path() + "/parish_assets/logos/" + webpKey.section('/', -1)));

        // A stored key sent again is already what the outbox carries: nothing new is written.
        const QVariant updated = f.row().value("updated_at");
        awaitFuture(logos.syncLogoWithRemote());
        QCOMPARE(f.row().value("updated_at"), updated);

        // A path outside our folder (synced from elsewhere) is neither read nor uploaded.
        const int uploadsBefore = countRequests(backend, "POST", "/object/parish-assets/");
        const QString foreign = writeFile(root.path() + "/elsewhere/secret.png", pngBytes());
        // The save still succeeds: the foreign path is stored as it stands, although the file
        // exists and could be read.
        QVERIFY(awaitFuture(logos.saveLogoPath(foreign)).has_value());
        QCOMPARE(countRequests(backend, "POST", "/object/parish-assets/"), uploadsBefore);
        QCOMPARE(f.row().value("logo_path").toString(), foreign);

        // Removal keeps the signature; the pending row carries the configuration without logo.
        QVERIFY(awaitFuture(logos.removeLogo()).has_value());
        QVERIFY(f.row().value("logo_path").isNull());
        const auto pending = f.pending();
        // Two saves and a removal still leave a single pending row, and it holds the latest state.
        QCOMPARE(pending.size(), 1);
        QVERIFY(pending.first().value("logo_path").isNull());
        QCOMPARE(pending.first().value("signature_path").toString(), QStringLiteral("signatures/s.png"));
        QCOMPARE(countRequests(backend, "POST", "/rest/v1/") + countRequests(backend, "PATCH", "/rest/v1/"), 0);
    }

    // A logo picked while the one before is still uploading wins; a failed local save is reported.
    void aNewerPickWinsOverAnUploadInFlight()
    {
        FakeBackend backend;
        auto local = std::make_shared<PathKeepingLocalStore>();
        backend.handler = [&](const RecordedRequest &) {
            // The backend changes the stored logo while it answers the upload, which stands for a
            // second pick arriving before the first has finished.
            local->stored->logoPath = QStringLiteral("logos/parish_logo_newer.png");
            return FakeResponse::json(200, QJsonObject{{"Key", "parish-assets/x"}, {"Id", "1"}});
        };
        auto client = signedInClient(backend.url(), testAnonKey, "u1");
        LogoRepositoryImpl logos(local, client.get());
        const QString picked = writeFile(root.path() + "/parish_assets/guest/logos/parish_logo_1.png", pngBytes());
        // The overtaken save still reports success, but its own key must not replace the newer
        // one.
        QVERIFY(awaitFuture(logos.saveLogoPath(picked)).has_value());
        QCOMPARE(countRequests(backend, "POST", "/object/parish-assets/"), 1);
        QCOMPARE(local->stored->logoPath, QStringLiteral("logos/parish_logo_newer.png"));

        local->failSaves = true;
        // Unlike a failed upload, which falls back to another form of the path, a failed local
        // save comes back to the caller as an error.
        QCOMPARE(awaitFuture(logos.saveLogoPath(picked)).error(), CacheFailure("Cache Failure"));
    }
};

SORVIA_TEST(ParishAssetsTest)
#include "test_parish_assets.moc"
