#include "standin_fixture.h"
#include "storage_service.h"
#include "support/registry.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Buckets: uploads without silent overwrites, downloads, listing, removal and signed addresses.
class StandinStorageTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    // Signed up once; its access token authorises the uploads, listings, removals and signing
    // requests below.
    Account owner;
    // Id of the parish that owner created, needed in both the folder and the file name of a
    // backup.
    QString parish;

    // The parish fills both places marked %1. For parish P and stamp 20240101T100000Z the result
    // is parishes/P/backups/sorvia_backup_P_20240101T100000Z.zip. The path is relative to the
    // bucket, so callers put the endpoint and bucket in front, except in the removal list, which
    // takes it as it is.
    QString backup(const QString &stamp) const
    {
        return QStringLiteral("parishes/%1/backups/sorvia_backup_%1_%2.zip").arg(parish, stamp);
    }

private Q_SLOTS:
    // Qt Test runs this once before the other slots. The account has to exist first, because the
    // parish is created on its behalf.
    void initTestCase()
    {
        owner = http.signUp("storage");
        parish = http.createParish(owner);
    }

    void backupsRoundTrip()
    {
        const QString base = "/storage/v1/object/sorvia-backups/";
        const StandinHttp::Headers zip{{"Content-Type", "application/zip"}};
        QCOMPARE(http.send("POST", base + backup("20240101T100000Z"), "first", owner.accessToken, zip).status, 200);
        QCOMPARE(http.send("POST", base + backup("20240102T100000Z"), "second!", owner.accessToken, zip).status, 200);
        // Same name, different bytes and no x-upsert header: the upload must be refused. The
        // download that follows still expects "first", which shows that the refusal left the
        // stored bytes alone.
        HttpResult again = http.send("POST", base + backup("20240101T100000Z"), "other", owner.accessToken, zip);
        QCOMPARE(again.status, 409);
        QCOMPARE(again.object().value("error").toString(), QStringLiteral("Duplicate"));

        HttpResult got = http.send("GET", base + backup("20240101T100000Z"), {}, owner.accessToken);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.body, QByteArray("first"));
        QCOMPARE(got.header("Content-Type"), QByteArray("application/zip"));
        QCOMPARE(got.header("Content-Disposition"), QByteArray("attachment"));
        QCOMPARE(got.header("X-Content-Type-Options"), QByteArray("nosniff"));

        // The stamps have a fixed width and run from year to second, so sorting names in
        // descending order puts the latest backup first.
        HttpResult listed = http.json("POST", "/storage/v1/object/list/sorvia-backups",
                                      QJsonObject{{"prefix", "parishes/" + parish + "/backups"}, {"limit", 50}, {"offset", 0},
                                                  {"sortBy", QJsonObject{{"column", "name"}, {"order", "desc"}}}},
                                      owner.accessToken);
        QCOMPARE(listed.status, 200);
        // Holds only while these two are the parish's sole backups; a slot storing another one has
        // to come after this one.
        QCOMPARE(listed.array().size(), 2);
        const QJsonObject newest = listed.array().first().toObject();
        QVERIFY(newest.value("name").toString().contains("20240102"));
        // "second!" is 7 bytes long, so the size belongs to the newer object and not to "first",
        // which has 5.
        QCOMPARE(newest.value("metadata").toObject().value("size").toInt(), 7);
        // One level higher, the two backups collapse into a single entry for their folder. Its
        // null id is what tells a folder from an object.
        HttpResult folders = http.json("POST", "/storage/v1/object/list/sorvia-backups",
                                       QJsonObject{{"prefix", "parishes/" + parish}}, owner.accessToken);
        QCOMPARE(folders.array().first().toObject().value("name").toString(), QStringLiteral("backups"));
        QVERIFY(folders.array().first().toObject().value("id").isNull());

        // Removal takes full paths within the bucket and answers with the objects it removed, here
        // one.
        HttpResult removed = http.json("DELETE", "/storage/v1/object/sorvia-backups",
                                       QJsonObject{{"prefixes", QJsonArray{backup("20240101T100000Z")}}}, owner.accessToken);
        QCOMPARE(removed.status, 200);
        QCOMPARE(removed.array().size(), 1);
        QCOMPARE(http.send("GET", base + backup("20240101T100000Z"), {}, owner.accessToken).status, 404);
    }

    void signedAddressesExpire()
    {
        const QString path = backup("20240103T100000Z");
        QCOMPARE(http.send("POST", "/storage/v1/object/sorvia-backups/" + path, "zipdata", owner.accessToken).status, 200);
        // The lifetime is in seconds. It is short to keep the test quick, yet the first fetch has
        // to finish within it.
        HttpResult signedUrl = http.json("POST", "/storage/v1/object/sign/sorvia-backups/" + path,
                                         QJsonObject{{"expiresIn", 2}}, owner.accessToken);
        QCOMPARE(signedUrl.status, 200);
        // The returned address is relative to the storage root, so /storage/v1 goes in front
        // before it can be fetched.
        const QString address = "/storage/v1" + signedUrl.object().value("signedURL").toString();
        // No access token is passed: the token inside the address has to be enough by itself.
        HttpResult fetched = http.send("GET", address, {}, {}, {}, false);
        QCOMPARE(fetched.status, 200);
        QCOMPARE(fetched.body, QByteArray("zipdata"));
        // The token is for this object only.
        QString other = address;
        other.replace("20240103T100000Z", "20240104T100000Z");
        // Nothing was stored under 20240104, yet the answer is 400 and not the 404 a missing
        // object gets with an access token, so it is the token that is turned down.
        QCOMPARE(http.send("GET", other, {}, {}, {}, false).status, 400);
        // Expiry is counted in whole seconds: two of them leave at least one for the fetch above.
        QTest::qWait(3100);
        // The 3.1 s wait covers the two seconds of life plus a whole second of rounding, so the
        // token has run out wherever in a second it was signed.
        HttpResult expired = http.send("GET", address, {}, {}, {}, false);
        QCOMPARE(expired.status, 400);
        QCOMPARE(expired.object().value("error").toString(), QStringLiteral("InvalidJWT"));
    }

    void parishAssetsAreNamedByTheirContent()
    {
        // The unique id gives new bytes on each run, so the first upload cannot meet a copy left
        // by an earlier one.
        const QByteArray png = tinyPng("named " + uniqueId().toUtf8());
        const QString key = "logos/parish_logo_" + contentHash(png) + ".png";
        const StandinHttp::Headers upsert{{"Content-Type", "image/png"}, {"x-upsert", "true"}, {"cache-control", "max-age=3600"}};
        QCOMPARE(http.send("POST", "/storage/v1/object/parish-assets/" + key, png, owner.accessToken, upsert).status, 200);
        // With x-upsert a repeated upload is accepted. The same bytes without that header, sent
        // next, count as a duplicate and get 409.
        QCOMPARE(http.send("POST", "/storage/v1/object/parish-assets/" + key, png, owner.accessToken, upsert).status, 200);
        HttpResult plain = http.send("POST", "/storage/v1/object/parish-assets/" + key, png, owner.accessToken,
                                     {{"Content-Type", "image/png"}});
        QCOMPARE(plain.status, 409);
        // The route with "authenticated/" in it reaches the same object as the plain one used
        // elsewhere.
        HttpResult got = http.send("GET", "/storage/v1/object/authenticated/parish-assets/" + key, {}, owner.accessToken);
        QCOMPARE(got.body, png);
        QCOMPARE(got.header("Content-Type"), QByteArray("image/png"));
        // Another account reads it too (the name is a content hash).
        const Account other = http.signUp("storage-other");
        QCOMPARE(http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, other.accessToken).status, 200);
    }

    // Only images of the accepted types are stored, typed by their bytes; pictures are shown,
    // anything that could run in a browser (a drawing) is handed out as a download.
    void assetsAreCheckedImages_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QByteArray>("sentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("servedType");
        QTest::addColumn<QByteArray>("disposition");
        // Makes every row's bytes, and so its key, new. Without it the 404 expected after a
        // refusal could meet an object from an earlier run.
        const QByteArray tag = uniqueId().toUtf8();
        const QByteArray page = "<!doctype html><html><script>fetch('/auth/v1/user')</script></html>" + tag;
        QTest::newRow("html page") << page << ".html" << QByteArray("text/html") << 415 << QByteArray() << QByteArray();
        QTest::newRow("html named png") << page << ".png" << QByteArray("image/png") << 415 << QByteArray() << QByteArray();
        // Well-formed XML sent as SVG, but its root element is html, so neither the XML prolog nor
        // the declared type is enough to pass.
        QTest::newRow("xhtml document") << "<?xml version=\"1.0\"?><html xmlns=\"http://www.w3.org/1999/xhtml\"/>" + tag << ".svg"
                                        << QByteArray("image/svg+xml") << 415 << QByteArray() << QByteArray();
        // Starts with the right signature and goes on as HTML: matching the first bytes alone must
        // not make it a PNG.
        QTest::newRow("png signature alone") << "\x89PNG\r\n\x1a\n<html>" + tag << ".png" << QByteArray("image/png") << 415
                                             << QByteArray() << QByteArray();
        QTest::newRow("png") << tinyPng(tag) << ".png" << QByteArray("image/png") << 200 << QByteArray("image/png")
                             << QByteArray();
        // The declared type is wrong but the bytes are a PNG, so the upload passes and is served
        // as image/png, not as text/html.
        QTest::newRow("png sent as html") << tinyPng("html " + tag) << ".png" << QByteArray("text/html") << 200
                                          << QByteArray("image/png") << QByteArray();
        QTest::newRow("jpeg") << "\xFF\xD8\xFF\xE0JFIF" + tag << ".jpg" << QByteArray("image/jpeg") << 200
                              << QByteArray("image/jpeg") << QByteArray();
        QTest::newRow("webp") << "RIFF\x24\x01\x01\x01WEBPVP8 " + tag << ".webp" << QByteArray("image/webp") << 200
                              << QByteArray("image/webp") << QByteArray();
        QTest::newRow("svg") << "<?xml version=\"1.0\"?><svg xmlns=\"http://www.w3.org/2000/svg\"><!--" + tag + "--></svg>"
                             << ".svg" << QByteArray("image/svg+xml") << 200 << QByteArray("image/svg+xml")
                             << QByteArray("attachment");
    }
    void assetsAreCheckedImages()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, extension);
        QFETCH(QByteArray, sentType);
        QFETCH(int, status);
        QFETCH(QByteArray, servedType);
        QFETCH(QByteArray, disposition);
        // The hash matches the bytes in every row, so a refusal here is about the content and not
        // about a wrong name, which would be 403.
        const QString key = "logos/parish_logo_" + contentHash(bytes) + extension;
        HttpResult up = http.send("POST", "/storage/v1/object/parish-assets/" + key, bytes, owner.accessToken,
                                  {{"Content-Type", sentType}, {"x-upsert", "true"}});
        QCOMPARE(up.status, status);
        HttpResult got = http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, owner.accessToken);
        // A refused upload must leave nothing behind, hence the 404. The return skips the serving
        // checks, whose columns are empty for these rows.
        if (status != 200) {
            QCOMPARE(up.object().value("error").toString(), QStringLiteral("invalid_mime_type"));
            QCOMPARE(got.status, 404);
            return;
        }
        QCOMPARE(got.body, bytes);
        QCOMPARE(got.header("Content-Type"), servedType);
        // Empty for pictures, which lets a browser show them, and "attachment" for the SVG row.
        QCOMPARE(got.header("Content-Disposition"), disposition);
        QCOMPARE(got.header("X-Content-Type-Options"), QByteArray("nosniff"));
    }

    // An object stored before uploads were checked is served as a download, by a signed
    // address (what a browser opens) too.
    void storedPageIsServedAsDownload()
    {
        const QByteArray page = "<html><script>alert(document.domain)</script></html>" + uniqueId().toUtf8();
        const QString key = "logos/parish_logo_" + contentHash(page) + ".html";
        // Writes the bytes straight into the storage folder, because an upload of this page would
        // be refused with 415. The table row inserted below is the other half of a stored object.
        QDir().mkpath(StandinEnv::get().storageDir + "/parish-assets/logos");
        QFile file(StandinEnv::get().storageDir + "/parish-assets/" + key);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(page);
        file.close();
        // Parameters travel as text, so the size is cast to bigint. The row claims text/html,
        // which must not reach the answer's Content-Type.
        StandinSql().exec("INSERT INTO private.storage_objects (bucket, name, mimetype, size) "
                          "VALUES ('parish-assets', $1, 'text/html', $2::bigint)",
                          {key.toUtf8(), QByteArray::number(page.size())});
        HttpResult signedUrl = http.json("POST", "/storage/v1/object/sign/parish-assets/" + key,
                                         QJsonObject{{"expiresIn", 60}}, owner.accessToken);
        QCOMPARE(signedUrl.status, 200);
        const HttpResult direct = http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, owner.accessToken);
        const HttpResult opened =
            http.send("GET", "/storage/v1" + signedUrl.object().value("signedURL").toString(), {}, {}, {}, false);
        // Both routes must give the bytes unchanged under a neutral type, so that a signed address
        // is no way around the download rule.
        for (const HttpResult &got : {direct, opened}) {
            QCOMPARE(got.status, 200);
            QCOMPARE(got.body, page);
            QCOMPARE(got.header("Content-Type"), QByteArray("application/octet-stream"));
            QCOMPARE(got.header("Content-Disposition"), QByteArray("attachment"));
            QCOMPARE(got.header("X-Content-Type-Options"), QByteArray("nosniff"));
        }
    }

    // The status tells the kind of refusal: 400 for a malformed path, 404 for an unknown bucket,
    // 403 for a sound path whose name the bucket does not accept.
    void refusedUploads_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        // The form of the key is right, but its hash is not that of the body, which is the word
        // "bytes" in every row.
        QTest::newRow("hash of other bytes") << "parish-assets/logos/parish_logo_AAAAAAAAAAAA.png" << 403;
        QTest::newRow("other key form") << "parish-assets/other/file.png" << 403;
        QTest::newRow("empty segment") << "parish-assets/logos//x.png" << 400;
        QTest::newRow("backslash") << "parish-assets/logos\\x.png" << 400;
        QTest::newRow("unknown bucket") << "secrets/x.png" << 404;
        QTest::newRow("backup outside backups/") << "sorvia-backups/parishes/{P}/other.zip" << 403;
        QTest::newRow("backup not a zip") << "sorvia-backups/parishes/{P}/backups/sorvia_backup_{P}_20240101T100000Z.exe"
                                          << 403;
    }
    void refusedUploads()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        // {P} stands for the parish id and can occur more than once, as in the .exe row, where
        // only the extension is wrong.
        path.replace("{P}", parish);
        QStringList segments;
        // The split keeps empty parts, so "logos//x.png" still has its empty segment after the
        // join, and the slashes stay separators.
        for (const QString &s : path.split('/'))
            segments << q(s);
        HttpResult r = http.send("POST", "/storage/v1/object/" + segments.join('/'), "bytes", owner.accessToken);
        QCOMPARE(r.status, status);
        // The JSON body repeats the HTTP status as a string, not as a number.
        QCOMPARE(r.object().value("statusCode").toString(), QString::number(status));
    }

    void objectPaths_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "logos/parish_logo_x.png" << true;
        QTest::newRow("parent") << "logos/../x" << false;
        QTest::newRow("dot") << "./x" << false;
        QTest::newRow("leading slash") << "/x" << false;
        QTest::newRow("trailing slash") << "x/" << false;
        QTest::newRow("backslash") << "a\\b" << false;
        QTest::newRow("control character") << "a\nb" << false;
    }
    void objectPaths()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QCOMPARE(validObjectPath(path), valid);
    }

    void oversizedUploadIsRefused()
    {
        // One byte over 10 MiB, 10485761 in all: the smallest size above that limit.
        QByteArray big(10 * 1024 * 1024 + 1, 'x');
        const QString key = "logos/parish_logo_" + contentHash(big) + ".png";
        HttpResult r = http.send("POST", "/storage/v1/object/parish-assets/" + key, big, owner.accessToken);
        // The key carries the right hash and the bytes are no image, so 413 instead of 415 shows
        // that size is judged before type.
        QCOMPARE(r.status, 413);
    }
};
SORVIA_TEST(StandinStorageTest)
#include "test_standin_storage.moc"
