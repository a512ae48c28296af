/*
 * Drives the local configuration store against a test database and a fake backend, then checks the
 * outcome through the store's getters and through raw SQL. A save leaves two traces that the tests
 * compare: the configuration row, and an outbox row whose JSON payload is meant for the backend.
 * The store reads the signed-in user from its client, and that user decides which row is read and
 * whether the backend is asked when the database is empty. Each test builds its own Fixture, so no
 * rows or recorded requests pass between tests.
 */
#include "base/error/exceptions.h"
#include "data/local/app_database.h"
#include "data/local/database_fixture.h"
#include "core/services/parish_service.h"
#include "data/remote/supabase/fake_backend.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString userA = QStringLiteral("00000000-0000-0000-0000-00000000000a");

// Takes the update time in seconds so that tests can order rows by it; everything else except id,
// user and name is the same in each record.
ParishConfiguration configuration(const QString &id, const QString &user, qint64 updatedSeconds)
{
    ParishConfiguration c;
    c.id = id;
    c.userId = user;
    c.name = QStringLiteral("Parafia ") + id;
    c.createdAt = db::DateTime::fromMSecs(1600000000000, true);
    // Whole seconds survive the database, which drops the fraction: 1700000100 becomes
    // 1700000100000 ms here and reads back as the same instant.
    c.updatedAt = db::DateTime::fromMSecs(updatedSeconds * 1000, true);
    return c;
}

// Declaration order matters. The store is given the database and a raw pointer to the client, and
// the client the backend's address, so the store has to be built last; members are destroyed in
// reverse, which takes it down first.
struct Fixture {
    TestDatabase database;
    FakeBackend backend;
    std::unique_ptr<SupabaseClient> client;
    std::unique_ptr<ParishConfigurationLocalDataSourceImpl> store;

    explicit Fixture(bool signedIn = true)
    {
        // Without a sign-in the store still gets a real client, only one with no user. That
        // differs from the null client used for the guest store in the first test.
        client = signedIn ? signedInClient(backend.url(), testAnonKey, userA)
                          : std::make_unique<SupabaseClient>(backend.url(), testAnonKey,
                                                             testModeOptions());
        store = std::make_unique<ParishConfigurationLocalDataSourceImpl>(*database, client.get());
        // An empty list tells the store that the backend has no such row. Tests that need a
        // backend row replace this handler before they call the store.
        backend.handler = [](const RecordedRequest &) { return FakeResponse::json(200, QJsonArray()); };
    }

    QList<QVariantMap> rows(const QString &sql, const QVariantList &args = {})
    {
        return database->run([&](db::Connection &c) { return c.query(sql, args); });
    }
    // Gives an empty map when no row has this id, so isEmpty() on the result means the
    // configuration was not saved.
    QVariantMap configurationRow(const QString &id)
    {
        return rows(QStringLiteral("SELECT * FROM parish_configurations WHERE id = ?"), {id}).value(0);
    }
    // Takes the first outbox row without any ordering, which is enough because repeated saves of
    // one record share a single outbox row. With no outbox row the result is an empty object.
    QJsonObject lastPayload(const QString &id)
    {
        const auto outbox = rows(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ?"), {id});
        return QJsonDocument::fromJson(outbox.value(0).value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    }
};

} // namespace

// Qt Test runs each private slot as a test. A slot whose name ends in _data fills a table for the
// slot without that ending, which then runs once per table row.
class ParishConfigurationLocalStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Update times rise from "old" through "new" and "gone" to "other", so sorting by time alone
    // would give the wrong row for the signed-in user.
    void readsTheSignedInUsersNewestLiveRow()
    {
        Fixture f;
        awaitFuture(f.store->saveParishConfiguration(configuration(QStringLiteral("old"), userA, 1700000000)));
        awaitFuture(f.store->saveParishConfiguration(configuration(QStringLiteral("new"), userA, 1700000100)));
        // Newer than "new" by 100 seconds, so "new" can only be returned if deleted rows are
        // skipped.
        ParishConfiguration deleted = configuration(QStringLiteral("gone"), userA, 1700000200);
        deleted.isDeleted = true;
        awaitFuture(f.store->saveParishConfiguration(deleted));
        awaitFuture(f.store->saveParishConfiguration(configuration(QStringLiteral("other"), QStringLiteral("u2"), 1700000300)));
        QCOMPARE(awaitFuture(f.store->getParishConfiguration())->id, QStringLiteral("new"));

        // Nobody signed in: the newest row of anyone.
        ParishConfigurationLocalDataSourceImpl guest(*f.database, nullptr);
        QCOMPARE(awaitFuture(guest.getParishConfiguration())->id, QStringLiteral("other"));
    }

    // Sets nearly every field, then lists the few that are expected to read back differently.
    // Comparing whole records means that a field lost on the way in or out fails the test without
    // a check of its own.
    void saveAndReadBackEveryField()
    {
        Fixture f;
        ParishConfiguration c = configuration(QStringLiteral("p1"), userA, 1700000000);
        c.shortName = QStringLiteral("Św. Jan");
        c.parishCode = QStringLiteral("K-12");
        c.diocese = QStringLiteral("Gdańska");
        c.deanery = QStringLiteral("Oliwa");
        c.addressStreet = QStringLiteral("ul. Długa 1");
        c.addressCity = QStringLiteral("Gdańsk");
        c.addressPostalCode = QStringLiteral("80-001");
        c.phoneNumber = QStringLiteral("+48581234567");
        c.email = QStringLiteral("biuro@parafia.pl");
        c.website = QStringLiteral("https://parafia.pl");
        c.accountNumber = QStringLiteral("PL61109010140000071219812874");
        c.pdfStylePreference = QStringLiteral("classic");
        c.modulesEnabled = allModulesEnabled();
        c.logoPath = QStringLiteral("logos/parish_logo_abc.png");
        // The fraction tells the two destinations apart: the payload keeps .789, while the row
        // reads back as 1600000000000.
        c.createdAt = db::DateTime::fromMSecs(1600000000789, true);
        // The key and the access level are set to values that must not come back: the key reads as
        // unset and the level as "pastor_only".
        c.stripeSecretKey = QStringLiteral("sk_live");
        c.financeAccessLevel = QStringLiteral("everyone");
        awaitFuture(f.store->saveParishConfiguration(c));

        const ParishConfiguration read = *awaitFuture(f.store->getParishConfiguration());
        ParishConfiguration expected = c;
        // The record had no country, and the read fills in this default. The payload is checked
        // further down to show that the default is not sent as if the user had entered it.
        expected.addressCountry = QStringLiteral("Polska");
        expected.stripeSecretKey.reset();
        expected.financeAccessLevel = QStringLiteral("pastor_only");
        // Both times are taken from the read record to keep them out of the comparison, since the
        // lost 789 ms would fail it. They are checked separately below.
        expected.createdAt = read.createdAt;
        expected.updatedAt = read.updatedAt;
        QCOMPARE(read, expected);
        QCOMPARE(read.createdAt.msecsSinceEpoch(), 1600000000000);
        QCOMPARE(read.updatedAt.storedSeconds(), c.updatedAt.storedSeconds());

        // The payload: no country when the record had none, instants in UTC, the short name
        // and the stored logo's type.
        const QJsonObject payload = f.lastPayload(QStringLiteral("p1"));
        // QJsonValue::isNull() is false for a missing key, so this also proves that the key is
        // present with an explicit null.
        QVERIFY(payload.value(QStringLiteral("address_country")).isNull());
        QCOMPARE(payload.value(QStringLiteral("created_at")).toString(), QStringLiteral("2020-09-13T12:26:40.789Z"));
        QVERIFY(payload.value(QStringLiteral("updated_at")).toString().endsWith(QLatin1Char('Z')));
        QCOMPARE(payload.value(QStringLiteral("short_name")).toString(), QStringLiteral("Św. Jan"));
        QCOMPARE(payload.value(QStringLiteral("logo_mime")).toString(), QStringLiteral("image/png"));
        QVERIFY(payload.value(QStringLiteral("signature_mime")).isNull());
        // Here the key itself has to be absent; a null would not pass.
        QVERIFY(!payload.contains(QStringLiteral("finance_access_level")));
        QCOMPARE(payload.value(QStringLiteral("_op")).toString(), QStringLiteral("upsert"));
        // toObject() on a string gives an empty object, so a size of 6 shows that the modules
        // travel as nested JSON and not as encoded text.
        QCOMPARE(payload.value(QStringLiteral("modules_enabled_json")).toObject().size(), 6);

        // A read row's local creation time still goes out in UTC.
        awaitFuture(f.store->saveParishConfiguration(read));
        QVERIFY(f.lastPayload(QStringLiteral("p1")).value(QStringLiteral("created_at")).toString().endsWith(QLatin1Char('Z')));
        // Counts the whole table after two saves of "p1": the second save must take the place of
        // the waiting entry instead of adding another.
        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM sync_outbox")).size(), 1);
    }

    // The type comes from the URI header for inline images and from the file extension for paths.
    void logoTypeIsRecorded_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mime");
        QTest::newRow("inline jpeg") << "data:image/jpeg;base64,/9j/4AA=" << "image/jpeg";
        // The extension is matched without regard to case, and jpg is recorded under the standard
        // name image/jpeg.
        QTest::newRow("capital JPG") << "/home/a/LOGO.JPG" << "image/jpeg";
        QTest::newRow("svg") << "logos/parish_logo_x.svg" << "image/svg+xml";
        QTest::newRow("webp") << "logo.webp" << "image/webp";
        // With no extension to go by, PNG is the fallback.
        QTest::newRow("no dot") << "logos/parish_logo" << "image/png";
    }
    void logoTypeIsRecorded()
    {
        QFETCH(QString, path);
        QFETCH(QString, mime);
        Fixture f;
        // Saving "p1" first gives saveLogoPath a row to update; on an empty database it would look
        // for one at the backend or create its own.
        awaitFuture(f.store->saveParishConfiguration(configuration(QStringLiteral("p1"), userA, 1700000000)));
        awaitFuture(f.store->saveLogoPath(path));
        const QVariantMap row = f.configurationRow(QStringLiteral("p1"));
        QCOMPARE(row.value(QStringLiteral("logo_mime")).toString(), mime);
        QCOMPARE(row.value(QStringLiteral("logo_path")).toString(), path);
        // A logo change alone has to mark the row unsynced, as it still has to reach the backend.
        QCOMPARE(row.value(QStringLiteral("is_synced")).toInt(), 0);
        const QJsonObject payload = f.lastPayload(QStringLiteral("p1"));
        // Only inline images fill logo_data, with the complete URI. For a path the value is no
        // string, and toString() then gives an empty one.
        QCOMPARE(payload.value(QStringLiteral("logo_data")).toString(), path.startsWith("data:") ? path : QString());
        // An inline image's type is set from its URI on the way out.
        QCOMPARE(payload.value(QStringLiteral("logo_mime")).toString(), path.startsWith("data:") ? QString() : mime);
        QCOMPARE(awaitFuture(f.store->getLogoPath()), std::optional<QString>(path));
    }

    // A signed download address expires: the object path is what gets stored.
    void signedAddressIsStoredAsTheObjectPath()
    {
        Fixture f;
        // Everything up to and including the bucket name goes, and so does the query, leaving
        // "signatures/parish_signature_Ab.png".
        awaitFuture(f.store->saveSignaturePath(
            QStringLiteral("http://127.0.0.1:54321/storage/v1/object/sign/parish-assets/signatures/parish_signature_Ab.png?token=x.y.z")));
        QCOMPARE(awaitFuture(f.store->getSignaturePath()), std::optional<QString>(QStringLiteral("signatures/parish_signature_Ab.png")));
        // The database was empty and the backend answered with no rows, so the store created a
        // configuration. Its id is derived from the user id, which is why the test can compute it
        // here.
        QCOMPARE(f.lastPayload(ParishUtils::generateParishId(userA)).value(QStringLiteral("signature_path")).toString(),
                 QStringLiteral("signatures/parish_signature_Ab.png"));
    }

    // Logo and signature share one row, so removing the logo must clear its path and type together
    // and leave both signature columns as they were.
    void removeLogoClearsOnlyTheLogo()
    {
        Fixture f;
        ParishConfiguration c = configuration(QStringLiteral("p1"), userA, 1700000000);
        c.signaturePath = QStringLiteral("signatures/s.png");
        awaitFuture(f.store->saveParishConfiguration(c));
        awaitFuture(f.store->saveLogoPath(QStringLiteral("logos/l.jpg")));
        awaitFuture(f.store->saveSignaturePath(QStringLiteral("signatures/s.png")));
        awaitFuture(f.store->removeLogo());
        const QVariantMap row = f.configurationRow(QStringLiteral("p1"));
        QVERIFY(row.value(QStringLiteral("logo_path")).isNull());
        QVERIFY(row.value(QStringLiteral("logo_mime")).isNull());
        QCOMPARE(row.value(QStringLiteral("signature_path")).toString(), QStringLiteral("signatures/s.png"));
        QCOMPARE(row.value(QStringLiteral("signature_mime")).toString(), QStringLiteral("image/png"));
    }

    // With no local row the store first fetches the user's row and puts the new logo on top of it.
    // Starting from a blank record would lose the name, signature and modules already kept at the
    // backend.
    void logoOnAnEmptyDatabaseStartsFromTheBackendRow()
    {
        Fixture f;
        f.backend.handler = [](const RecordedRequest &r) {
            // Only the table request gets the row; other requests fall through to the empty list.
            if (r.path.endsWith("/parish_configurations"))
                return FakeResponse::json(200, QJsonArray{QJsonObject{{"id", "remote-1"},
                                                                      {"user_id", userA},
                                                                      {"name", "Parafia z chmury"},
                                                                      {"logo_data", "iVBORw0KGgo="},
                                                                      {"logo_mime", "image/png"},
                                                                      {"signature_data", "R0lGOD=="},
                                                                      {"signature_mime", ""},
                                                                      {"modules_enabled_json", "{\"baptisms\":true}"},
                                                                      {"updated_at", "2024-01-02T03:04:05.000Z"},
                                                                      {"is_deleted", false}}});
            return FakeResponse::json(200, QJsonArray());
        };
        awaitFuture(f.store->saveLogoPath(QStringLiteral("logos/new.png")));
        // The first recorded request must be the lookup. Its filters ask for one live row of this
        // user, so another user's row or a deleted one is not taken as the base.
        const RecordedRequest fetch = f.backend.requests.value(0);
        QCOMPARE(fetch.query(QStringLiteral("user_id")), QStringLiteral("eq.") + userA);
        QCOMPARE(fetch.query(QStringLiteral("is_deleted")), QStringLiteral("eq.false"));
        QCOMPARE(fetch.query(QStringLiteral("limit")), QStringLiteral("1"));

        const ParishConfiguration c = *awaitFuture(f.store->getParishConfiguration());
        QCOMPARE(c.id, QStringLiteral("remote-1"));
        QCOMPARE(c.name, QStringLiteral("Parafia z chmury"));
        // The path just saved replaces the inline logo that the backend row carried.
        QCOMPARE(c.logoPath, std::optional<QString>(QStringLiteral("logos/new.png")));
        // The signature came with an empty type, so the data URI is built with image/png.
        QCOMPARE(c.signaturePath, std::optional<QString>(QStringLiteral("data:image/png;base64,R0lGOD==")));
        // The backend sent the modules as JSON text, and they have to arrive as a parsed map.
        QCOMPARE(c.modulesEnabled, std::optional(db::ModulesEnabledMap{{QStringLiteral("baptisms"), true}}));
        QCOMPARE(c.addressCountry, std::optional<QString>(QStringLiteral("Polska")));
        // The fetched row now carries a local change, so it may not count as synced.
        QVERIFY(!c.isSynced);
    }

    // There is no user to look up or to derive an id from, so the new record gets a random UUID,
    // no owner and an empty name, and the backend is not contacted.
    void logoWithNobodySignedInCreatesALocalConfiguration()
    {
        Fixture f(false);
        awaitFuture(f.store->saveLogoPath(QStringLiteral("logos/new.png")));
        const ParishConfiguration c = *awaitFuture(f.store->getParishConfiguration());
        QVERIFY(isUuidV4(c.id));
        QVERIFY(c.name.isEmpty());
        QVERIFY(!c.userId);
        QCOMPARE(c.addressCountry, std::optional<QString>(QStringLiteral("Polska")));
        QCOMPARE(c.logoPath, std::optional<QString>(QStringLiteral("logos/new.png")));
        QVERIFY(f.backend.requests.isEmpty());
    }

    // The URI ends after "base64", with neither the comma nor the data a data URI needs, and the
    // save must end in an exception.
    void brokenInlineLogoFails()
    {
        Fixture f;
        auto future = f.store->saveLogoPath(QStringLiteral("data:image/png;base64"));
        // Not finished in time is a failure, not a wait without end on the blocking call below.
        QVERIFY2(QTest::qWaitFor([&] { return future.isFinished(); }, 30000), "the future did not finish in time");
        // waitForFinished() rethrows an exception stored in the future; isFinished() above merely
        // reports that it has ended.
        QVERIFY_THROWS_EXCEPTION(std::exception, future.waitForFinished());
    }

    // Row and outbox row are one write: no configuration is saved that would never be pushed.
    void failedQueueWritesNothingAndReportsTheSave()
    {
        Fixture f;
        // Without its table the outbox insert fails, while the configuration table itself could
        // still take the row.
        f.database->run([](db::Connection &c) { c.executeScript(QStringLiteral("DROP TABLE sync_outbox")); });
        auto future = f.store->saveParishConfiguration(configuration(QStringLiteral("p1"), userA, 1700000000));
        QVERIFY2(QTest::qWaitFor([&] { return future.isFinished(); }, 30000), "the future did not finish in time");
        try {
            future.waitForFinished();
            QFAIL("no error");
        } catch (const SorviaException &e) {
            // Only the start is compared, because the rest is the database's own error text.
            QVERIFY(e.message().startsWith(QStringLiteral("Błąd zapisu konfiguracji do bazy danych: ")));
        }
        // An empty map means that the configuration row did not stay behind when the outbox insert
        // failed.
        QVERIFY(f.configurationRow(QStringLiteral("p1")).isEmpty());
    }
};

SORVIA_TEST(ParishConfigurationLocalStoreTest)
#include "test_configuration_local_store.moc"
