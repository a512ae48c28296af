/*
 * Drives the client's storage and functions calls against a fake backend and checks both
 * directions: the method, target, headers and body that go out, and the value or error that comes
 * back. A test first queues the canned answer with enqueue, then awaits the call, then reads what
 * was recorded in backend->requests. That order matters, because the answer must be waiting when
 * the request arrives. Tests that make several calls read requests.last() straight after each one,
 * so it always means the call just made. Paths that must not be sent get no queued answer at all.
 */
#include "data/remote/supabase/supabase_client.h"
#include "fake_backend.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QTest>

namespace {
const QString &anonKey = testAnonKey;
}

// QObject has to stay the first base, as moc requires. The fixture is a second base and private by
// default.
class StorageAndFunctionsTest : public QObject, FakeBackendFixture {
    Q_OBJECT


private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, with cleanup
    // after each of them, not once per class.
    void init() { start(); }
    void cleanup() { stop(); }

    // Each row pairs a raw object path with the target expected on the wire. Slashes separate
    // segments and stay as they are; the text between them is percent-encoded.
    void uploadEncodesEachSegment_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("target");
        QTest::newRow("logo key") << "logos/parish_logo_AbC-12_xyz.png"
                                  << QByteArray("/storage/v1/object/parish-assets/logos/parish_logo_AbC-12_xyz.png");
        // A space becomes %20, and ż is encoded from its two UTF-8 bytes C5 BC, giving %C5%BC.
        QTest::newRow("spaces and unicode") << QStringLiteral("parishes/p 1/backups/kopia ż.zip")
                                            << QByteArray("/storage/v1/object/parish-assets/parishes/p%201/backups/kopia%20%C5%BC.zip");
        // Left raw, # would start a fragment and ? a query, cutting the object name down to "a".
        // The percent sign must itself become %25, or "%f" would read as the start of an escape.
        QTest::newRow("query and fragment characters") << "a#b?c&d=e%f"
                                                       << QByteArray("/storage/v1/object/parish-assets/a%23b%3Fc%26d%3De%25f");
    }
    void uploadEncodesEachSegment()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, target);
        backend->enqueue(FakeResponse::json(200, QJsonObject{{"Key", "parish-assets/" + path}, {"Id", "obj-1"}}));
        // The length is passed because the sixth byte is followed by a zero: without it the
        // constructor would stop there and the body comparison would miss the last two bytes.
        const QByteArray bytes("\x89PNG\r\n\x00\x01", 8);
        // The three option values come back below as the content-type header, the cache-control
        // max-age and the x-upsert flag.
        auto r = awaitResult(client->storage().from("parish-assets").upload(path, bytes, {"image/png", 3600, true}));
        QVERIFY(r);
        QCOMPARE(r->id, QStringLiteral("obj-1"));
        const RecordedRequest &req = backend->requests.last();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.target, target);
        QCOMPARE(req.body, bytes);
        QCOMPARE(req.header("content-type"), QByteArray("image/png"));
        QCOMPARE(req.header("x-upsert"), QByteArray("true"));
        QCOMPARE(req.header("cache-control"), QByteArray("max-age=3600"));
        QCOMPARE(req.header("apikey"), anonKey.toUtf8());
    }

    void noOverwriteUnlessAsked()
    {
        // For storage errors the body's "error" becomes the code and "message" the message.
        // Functions map their error body differently, see functionsInvokeWithJson.
        backend->enqueue(FakeResponse::json(409, QJsonObject{{"statusCode", "409"},
                                                            {"error", "Duplicate"},
                                                            {"message", "The resource already exists"}}));
        auto r = awaitResult(client->storage().from("sorvia-backups").upload("parishes/p1/backups/a.zip", "zip",
                                                                             {"application/zip", 3600, false}));
        // The flag goes out as the text "false" instead of being left out, and it is checked
        // before the failed result.
        QCOMPARE(backend->requests.last().header("x-upsert"), QByteArray("false"));
        QVERIFY(!r);
        QCOMPARE(r.error().kind, SupabaseErrorKind::Storage);
        QCOMPARE(r.error().status, 409);
        QCOMPARE(r.error().code, QStringLiteral("Duplicate"));
        QCOMPARE(r.error().message, QStringLiteral("The resource already exists"));
    }

    // The rows put the forbidden part at the start, in the middle and at the end, so a check of
    // the prefix alone would not pass. Once resolved, "parishes/p1/../p2/backups/a.zip" names a
    // file of p2, not p1.
    void unsafePathsAreRefusedBeforeSending_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << "";
        QTest::newRow("leading slash") << "/etc/passwd";
        QTest::newRow("empty segment") << "logos//x.png";
        QTest::newRow("parent") << "../x";
        QTest::newRow("parent inside") << "parishes/p1/../p2/backups/a.zip";
        QTest::newRow("trailing parent") << "parishes/..";
        QTest::newRow("dot") << "a/./b";
        // In memory this is logos\..\x.png. It holds no slash, so splitting on "/" sees one
        // harmless-looking segment; the backslash has to be refused for itself.
        QTest::newRow("backslash") << "logos\\..\\x.png";
        QTest::newRow("control character") << "a\nb";
    }
    void unsafePathsAreRefusedBeforeSending()
    {
        QFETCH(QString, path);
        auto bucket = client->storage().from("sorvia-backups");
        // The braces make an initializer_list that keeps copies of the errors, so the temporary
        // results may go. In remove the bad path stands beside a good one: a single bad entry
        // refuses the whole call.
        const auto results = {awaitResult(bucket.upload(path, "x")).error(), awaitResult(bucket.download(path)).error(),
                              awaitResult(bucket.remove({"ok.zip", path})).error(),
                              awaitResult(bucket.createSignedUrl(path, 60)).error()};
        for (const SupabaseError &e : results)
            QCOMPARE(e.kind, SupabaseErrorKind::InvalidInput);
        // The error kind alone would not show where the refusal happened; the empty list shows
        // that none of the four calls reached the backend.
        QVERIFY(backend->requests.isEmpty());
    }

    void listSendsPagingAndSorting()
    {
        // The second entry has a null id and null metadata, which is what makes it a folder. The
        // first takes its size of 2048 from the nested metadata, and its null last_accessed_at
        // must not upset parsing.
        backend->enqueue(FakeResponse::json(
            200, QJsonArray{QJsonObject{{"name", "sorvia_backup_p1_20240501T100000Z.zip"},
                                        {"id", "o1"},
                                        {"created_at", "2024-05-01T10:00:00.000Z"},
                                        {"updated_at", "2024-05-01T10:00:00.000Z"},
                                        {"last_accessed_at", QJsonValue()},
                                        {"metadata", QJsonObject{{"size", 2048}, {"mimetype", "application/zip"}}}},
                            QJsonObject{{"name", "older"}, {"id", QJsonValue()}, {"metadata", QJsonValue()}}}));
        StorageListOptions options;
        options.limit = 50;
        options.sortBy = {"name", "desc"};
        auto r = awaitResult(client->storage().from("sorvia-backups").list("parishes/p1/backups", options));
        QVERIFY(r);
        const RecordedRequest &req = backend->requests.last();
        QCOMPARE(req.target, QByteArray("/storage/v1/object/list/sorvia-backups"));
        // The offset of 0 and the empty search were not set above, so the defaults must be sent as
        // well. The extra parentheses keep the QCOMPARE macro from splitting its arguments at the
        // commas inside the braces.
        QCOMPARE(req.json().toObject(), (QJsonObject{{"prefix", "parishes/p1/backups"},
                                                     {"limit", 50},
                                                     {"offset", 0},
                                                     {"sortBy", QJsonObject{{"column", "name"}, {"order", "desc"}}},
                                                     {"search", ""}}));
        QCOMPARE(r->size(), 2);
        QCOMPARE(r->at(0).size(), 2048);
        QVERIFY(!r->at(0).isFolder());
        QVERIFY(r->at(1).isFolder());
    }

    void downloadRemoveAndSign()
    {
        const QByteArray bytes("PK\x03\x04zip", 7);
        // Built by hand instead of with json(), because a download must return the body byte for
        // byte.
        backend->enqueue(FakeResponse{200, bytes, "application/zip", {}, false});
        auto d = awaitResult(client->storage().from("sorvia-backups").download("parishes/p1/backups/a.zip"));
        QCOMPARE(*d, bytes);
        QCOMPARE(backend->requests.last().method, QByteArray("GET"));

        backend->enqueue(FakeResponse::json(404, QJsonObject{{"statusCode", "404"}, {"error", "not_found"}, {"message", "Object not found"}}));
        auto missing = awaitResult(client->storage().from("sorvia-backups").download("parishes/p1/backups/b.zip"));
        QCOMPARE(missing.error().status, 404);
        QCOMPARE(missing.error().code, QStringLiteral("not_found"));

        backend->enqueue(FakeResponse::json(200, QJsonArray{QJsonObject{{"name", "a.zip"}, {"id", "o1"}}}));
        auto removed = awaitResult(client->storage().from("sorvia-backups").remove({"parishes/p1/backups/a.zip"}));
        QCOMPARE(removed->size(), 1);
        QCOMPARE(backend->requests.last().method, QByteArray("DELETE"));
        // The target ends at the bucket; the keys to delete travel in the body under "prefixes".
        QCOMPARE(backend->requests.last().target, QByteArray("/storage/v1/object/sorvia-backups"));
        QCOMPARE(backend->requests.last().json().toObject(),
                 (QJsonObject{{"prefixes", QJsonArray{"parishes/p1/backups/a.zip"}}}));

        // The server's signed URL is relative to /storage/v1, so the client puts the base address
        // and that prefix in front and must leave the token query intact.
        backend->enqueue(FakeResponse::json(200, QJsonObject{{"signedURL", "/object/sign/parish-assets/logos/x.png?token=t.k.n"}}));
        auto url = awaitResult(client->storage().from("parish-assets").createSignedUrl("logos/x.png", 60));
        QCOMPARE(*url, backend->url() + "/storage/v1/object/sign/parish-assets/logos/x.png?token=t.k.n");
        QCOMPARE(backend->requests.last().target, QByteArray("/storage/v1/object/sign/parish-assets/logos/x.png"));
        QCOMPARE(backend->requests.last().json().toObject(), (QJsonObject{{"expiresIn", 60}}));
    }

    void functionsInvokeWithJson()
    {
        backend->enqueue(FakeResponse::json(200, QJsonObject{{"ok", true}, {"expires_at", "2024-05-01T10:01:30.000Z"}}));
        auto r = awaitResult(client->functions().invoke("acquireLock", QJsonObject{{"table", "baptisms"}, {"recordId", "r1"}}));
        QVERIFY(r);
        QCOMPARE(r->toObject().value("ok").toBool(), true);
        // A reference into the recorded requests, so it is used up before the next invoke adds
        // another one.
        const RecordedRequest &req = backend->requests.last();
        QCOMPARE(req.method, QByteArray("POST"));
        QCOMPARE(req.target, QByteArray("/functions/v1/acquireLock"));
        QCOMPARE(req.json().toObject(), (QJsonObject{{"table", "baptisms"}, {"recordId", "r1"}}));
        QCOMPARE(req.header("content-type"), QByteArray("application/json"));

        // Arrays pass as arrays (the caller decides what an answer that is no object means).
        backend->enqueue(FakeResponse::json(200, QJsonArray{1, 2}));
        auto array = awaitResult(client->functions().invoke("applyPatch", QJsonObject{}));
        QVERIFY(array->isArray());

        // Here "error" is the readable message and "code" the code, whereas a storage body carries
        // its code in "error".
        backend->enqueue(FakeResponse::json(403, QJsonObject{{"error", "Forbidden"}, {"code", "FORBIDDEN"}}));
        auto refused = awaitResult(client->functions().invoke("provision_user_db", QJsonObject{{"user_id", "v"}}));
        QVERIFY(!refused);
        QCOMPARE(refused.error().kind, SupabaseErrorKind::Functions);
        QCOMPARE(refused.error().status, 403);
        QCOMPARE(refused.error().code, QStringLiteral("FORBIDDEN"));
        QCOMPARE(refused.error().message, QStringLiteral("Forbidden"));

        // An answer is queued because this call does go out. The slashes in the name become %2F,
        // so it stays one path segment and cannot climb out of /functions/v1, while a storage path
        // of this shape is refused.
        backend->enqueue(FakeResponse::json(200, QJsonObject()));
        awaitResult(client->functions().invoke("admin/../x", QJsonObject{}));
        QCOMPARE(backend->requests.last().path, QByteArray("/functions/v1/admin%2F..%2Fx"));
    }
};
SORVIA_TEST(StorageAndFunctionsTest)
#include "test_storage_functions.moc"
