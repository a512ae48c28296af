/*
 * Checks how the remote store turns backend rows into configurations, which rows it picks, and how
 * a stored image gets an address for display. The fake backend's handler plays the server and its
 * request list shows what was asked. A read first queries for the signed-in user directly and
 * turns to the table api when that fails, so both routes are wired to the same client. Row mapping
 * is a static function and is tested without any backend.
 */
#include "base/error/exceptions.h"
#include "data/remote/supabase/fake_backend.h"
#include "features/parish_setup/data/datasources/remote/parish_asset_links.h"
#include "features/parish_setup/data/datasources/remote/parish_configuration_remote_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString user = QStringLiteral("11111111-1111-1111-1111-111111111111");

// The store takes the client by reference, so the fixture has to hold the client for as long as
// the store lives; being declared earlier, it is destroyed later.
struct Fixture {
    FakeBackend backend;
    ProviderContainer container;
    std::shared_ptr<SupabaseClient> client;
    std::shared_ptr<PostgrestParishTableApi> api;
    std::unique_ptr<ParishConfigurationRemoteDataSourceImpl> store;

    explicit Fixture(bool signedIn = true)
    {
        // signedInClient gives a unique_ptr, and the explicit conversion lets both branches of the
        // conditional have the same type.
        client = signedIn ? std::shared_ptr<SupabaseClient>(signedInClient(backend.url(), testAnonKey, user))
                          : std::make_shared<SupabaseClient>(backend.url(), testAnonKey, testModeOptions());
        // The api finds its client through the container while the store gets it directly, so this
        // makes both use the same session and fake backend.
        useClient(container, client);
        api = std::make_shared<PostgrestParishTableApi>(container);
        store = std::make_unique<ParishConfigurationRemoteDataSourceImpl>(api, *client);
    }
};

} // namespace

class ParishConfigurationRemoteStoreTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without a user there is nothing to filter by, so the read ends empty before any request is
    // sent.
    void nobodySignedInReadsNothing()
    {
        Fixture f(false);
        QVERIFY(!awaitFuture(f.store->getParishConfiguration()));
        QVERIFY(f.backend.requests.isEmpty());
    }

    void backendRowsAsRecords_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("logo");
        QTest::addColumn<int>("modules");
        QTest::newRow("inline jpeg") << QJsonObject{{"logo_data", "/9j/4A=="}, {"logo_mime", "image/jpeg"}}
                                     << "data:image/jpeg;base64,/9j/4A==" << 0;
        // Data with an empty type is still usable: the URI falls back to image/png.
        QTest::newRow("inline without type") << QJsonObject{{"logo_data", "iVBO"}, {"logo_mime", ""}}
                                             << "data:image/png;base64,iVBO" << 0;
        // Stored objects keep their path: a signed address is made for display only.
        QTest::newRow("storage object") << QJsonObject{{"logo_path", "parish-assets/logos/parish_logo_x.png"}}
                                        << "parish-assets/logos/parish_logo_x.png" << 0;
        QTest::newRow("web address") << QJsonObject{{"logo_path", "https://cdn.example/logo.png"}}
                                     << "https://cdn.example/logo.png" << 0;
        // A value that is not a boolean counts as false but keeps its key, hence two entries:
        // baptisms true and funerals false.
        QTest::newRow("modules as text") << QJsonObject{{"modules_enabled_json", R"({"baptisms":true,"funerals":"yes"})"}}
                                         << "" << 2;
        // Text that is not JSON gives an empty map and no error, so one bad column doesn't lose
        // the whole row.
        QTest::newRow("unreadable modules") << QJsonObject{{"modules_enabled_json", "{oops"}} << "" << 0;
    }
    void backendRowsAsRecords()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QString, logo);
        QFETCH(int, modules);
        row.insert("id", "p1");
        row.insert("short_name", "Św. Anna");
        // Sent as a number on purpose: the mapping has to turn 1234 into the text "1234" and not
        // drop it for its type.
        row.insert("parish_code", 1234);
        const ParishConfiguration c = ParishConfigurationRemoteDataSourceImpl::mapRowToParishConfiguration(row);
        // A missing logo and an empty one look the same here; the rows without a logo expect an
        // empty string.
        QCOMPARE(c.logoPath.value_or(QString()), logo);
        QCOMPARE(c.modulesEnabled->size(), modules);
        if (modules == 2) {
            QCOMPARE(c.modulesEnabled->value(QStringLiteral("baptisms")), std::optional<bool>(true));
            QCOMPARE(c.modulesEnabled->value(QStringLiteral("funerals")), std::optional<bool>(false));
        }
        QCOMPARE(c.shortName, std::optional<QString>(QStringLiteral("Św. Anna")));
        QCOMPARE(c.parishCode, std::optional<QString>(QStringLiteral("1234")));
        // The record comes from the backend, so it counts as synced from the start.
        QVERIFY(c.isSynced);
    }

    void failedDirectReadFallsBackToTheUsersNewestRow()
    {
        Fixture f;
        LogCapture log;
        f.backend.handler = [](const RecordedRequest &r) {
            // The direct query filters by user_id and gets the 500 below; the fallback request has
            // no such filter and gets the table.
            if (r.query(QStringLiteral("user_id")).isEmpty())
                return FakeResponse::json(200, QJsonArray{
                    QJsonObject{{"id", "a"}, {"user_id", user}, {"name", "Stara"}, {"updated_at", "2024-01-01T00:00:00Z"}},
                    QJsonObject{{"id", "b"}, {"user_id", user}, {"name", "Nowa"}, {"updated_at", "2024-02-01T00:00:00Z"}},
                    QJsonObject{{"id", "c"}, {"user_id", user}, {"name", "Usunięta"}, {"is_deleted", true},
                                {"updated_at", "2024-03-01T00:00:00Z"}},
                    QJsonObject{{"id", "d"}, {"user_id", "other"}, {"name", "Obca"}, {"updated_at", "2024-04-01T00:00:00Z"}}});
            return FakeResponse::json(500, QJsonObject{{"message", "boom"}});
        };
        const auto c = awaitFuture(f.store->getParishConfiguration());
        // The fallback list is unfiltered, so the choice is made on this side: "d" is newest but
        // belongs to another user, "c" is deleted, and "b" is a month newer than "a".
        QCOMPARE(c->id, QStringLiteral("b"));
        QVERIFY(log.lines().join('\n').contains(QStringLiteral("[ParishConfigRemoteDS] Direct user query failed, falling back to _api: ")));
    }

    void displayAddressOfAStoredObjectIsSigned()
    {
        Fixture f;
        f.backend.handler = [](const RecordedRequest &) {
            // The server answers with a relative address; the client must add its host and
            // /storage/v1 in front.
            return FakeResponse::json(200, QJsonObject{{"signedURL", "/object/sign/parish-assets/logos/x.png?token=abc"}});
        };
        const auto address = awaitFuture(resolveDisplayAddress(f.client.get(), QStringLiteral("parish-assets/logos/x.png")));
        QVERIFY(address->endsWith(QStringLiteral("/storage/v1/object/sign/parish-assets/logos/x.png?token=abc")));
        const RecordedRequest sign = f.backend.requests.first();
        QVERIFY(sign.path.endsWith("/object/sign/parish-assets/logos/x.png"));
        // The lifetime is in seconds: 604800 is 7 × 86400, a week.
        QCOMPARE(sign.json().toObject().value("expiresIn").toInt(), 604800);
        // A complete web address is returned unchanged.
        QCOMPARE(awaitFuture(resolveDisplayAddress(f.client.get(), QStringLiteral("https://a/b.png"))),
                 std::optional<QString>(QStringLiteral("https://a/b.png")));
    }
};

SORVIA_TEST(ParishConfigurationRemoteStoreTest)
#include "test_configuration_remote_store.moc"
