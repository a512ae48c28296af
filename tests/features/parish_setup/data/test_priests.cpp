#include "data/local/app_database.h"
#include "data/local/database_fixture.h"
#include "data/remote/supabase/fake_backend.h"
#include "features/parish_setup/data/datasources/local/priests_local_data_source.h"
#include "features/parish_setup/data/datasources/remote/parish_table_api.h"
#include "features/parish_setup/data/datasources/remote/priests_remote_data_source.h"
#include "features/parish_setup/data/repositories/priest_repository_impl.h"
#include "features/parish_setup/support/signed_in_client.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

FakeResponse hanging()
{
    FakeResponse r;
    r.hang = true;
    return r;
}

Priest priest(const QString &id, bool main = false)
{
    Priest p;
    p.id = id;
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("Jan");
    p.lastName = QStringLiteral("Nowak ") + id;
    p.title = QStringLiteral("Ks.");
    p.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    p.updatedAt = p.createdAt;
    p.isMain = main;
    return p;
}

struct Fixture {
    TestDatabase database;
    FakeBackend backend;
    std::shared_ptr<SupabaseClient> client = signedInClient(backend.url(), testAnonKey, QStringLiteral("u1"));
    ProviderContainer container;
    std::shared_ptr<PostgrestParishTableApi> api = [this] {
        useClient(container, client);
        return std::make_shared<PostgrestParishTableApi>(container);
    }();
    std::shared_ptr<PriestsLocalDataSourceImpl> local = std::make_shared<PriestsLocalDataSourceImpl>(*database);
    std::shared_ptr<PriestsRemoteDataSourceImpl> remote = std::make_shared<PriestsRemoteDataSourceImpl>(api);
    PriestRepositoryImpl repository{local, remote};

    QJsonObject payload(const QString &id)
    {
        const auto rows = database->run([&](db::Connection &c) {
            return c.query(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE record_id = ?"), {id});
        });
        return QJsonDocument::fromJson(rows.value(0).value(QStringLiteral("payload_json")).toString().toUtf8()).object();
    }
    QVariantMap row(const QString &id)
    {
        return database->run([&](db::Connection &c) {
            return c.query(QStringLiteral("SELECT * FROM priests WHERE id = ?"), {id}).value(0);
        });
    }
};

} // namespace

class PriestDataTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void localWritesQueueTheirPayloads()
    {
        Fixture f;
        Priest p = priest(QStringLiteral("k1"), true);
        p.isDeleted = true;
        awaitFuture(f.local->addPriest(p));
        QCOMPARE(f.payload("k1").value("is_deleted"), QJsonValue(false));
        QCOMPARE(f.payload("k1").value("is_main"), QJsonValue(true));

        p.firstName = QStringLiteral("Piotr");
        awaitFuture(f.local->updatePriest(p));
        QCOMPARE(f.payload("k1").value("first_name").toString(), QStringLiteral("Piotr"));
        QCOMPARE(f.payload("k1").value("is_deleted"), QJsonValue(true));
        QCOMPARE(f.payload("k1").value("is_synced"), QJsonValue(false));

        awaitFuture(f.local->addPriest(priest(QStringLiteral("k2"))));
        awaitFuture(f.local->deletePriest(QStringLiteral("k2")));
        const QJsonObject deleted = f.payload("k2");
        QCOMPARE(deleted.value("_op").toString(), QStringLiteral("delete"));
        QCOMPARE(deleted.keys(), (QStringList{"_op", "_queued_at", "_req_id", "id", "is_deleted", "is_synced"}));
        QCOMPARE(f.row("k2").value("is_deleted").toInt(), 1);
        QVERIFY(f.row("k2").value("deleted_at").isNull());
        QVERIFY(awaitFuture(f.local->listPriests(QStringLiteral("p1"))).isEmpty());
    }

    // A priest's change and its outbox row are one write: when queueing fails, neither stands.
    void aFailedQueueLeavesThePriestAsItWas()
    {
        Fixture f;
        Priest p = priest(QStringLiteral("k1"));
        awaitFuture(f.local->addPriest(p));
        f.database->run([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TEMP TRIGGER refuse_outbox BEFORE UPDATE ON sync_outbox "
                                     "BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        });
        auto fails = [](QFuture<void> write) {
            awaitFuture(write);
            try {
                write.waitForFinished();
            } catch (const std::exception &) {
                return true;
            }
            return false;
        };
        p.firstName = QStringLiteral("Piotr");
        QVERIFY(fails(f.local->updatePriest(p)));
        QVERIFY(fails(f.local->deletePriest(QStringLiteral("k1"))));
        QCOMPARE(f.row("k1").value("first_name").toString(), QStringLiteral("Jan"));
        QCOMPARE(f.row("k1").value("is_deleted").toInt(), 0);
        QCOMPARE(f.payload("k1").value("first_name").toString(), QStringLiteral("Jan"));
    }

    void backendRowsAsPriests_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("main");
        QTest::addColumn<qint64>("createdMs");
        const QJsonObject base{{"id", "k"}, {"parish_id", "p1"}, {"first_name", "Jan"}, {"last_name", "Nowak"}, {"is_deleted", false}};
        QJsonObject camel = base;
        camel.insert("isMain", true);
        QJsonObject epoch = base;
        epoch.insert("created_at", 0);
        QJsonObject both = base;
        both.insert("is_main", QJsonValue());
        QTest::newRow("isMain only") << camel << true << qint64(-1);
        QTest::newRow("epoch seconds") << epoch << false << qint64(0);
        QTest::newRow("null is_main") << both << false << qint64(-1);
    }
    void backendRowsAsPriests()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, main);
        QFETCH(qint64, createdMs);
        const Priest p = PriestsRemoteDataSourceImpl::priestFromRow(row);
        QCOMPARE(p.isMain, main);
        QVERIFY(p.isSynced);
        QVERIFY(p.createdAt.isUtc());
        if (createdMs >= 0)
            QCOMPARE(p.createdAt.msecsSinceEpoch(), createdMs);
        QVERIFY(qAbs(p.updatedAt.msecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()) < 60000);
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, PriestsRemoteDataSourceImpl::priestFromRow(QJsonObject{{"id", 5}}));
    }

    void missingIsMainColumnIsRetriedAsIsMain()
    {
        Fixture f;
        f.backend.handler = [](const RecordedRequest &r) {
            if (r.json().toArray().first().toObject().contains("is_main"))
                return FakeResponse::json(400, QJsonObject{{"code", "42703"}, {"message", "column priests.is_main does not exist"}});
            return FakeResponse::empty(201);
        };
        awaitFuture(f.remote->addPriest(priest(QStringLiteral("k1"), true)));
        QCOMPARE(f.backend.requests.size(), 2);
        const QJsonObject second = f.backend.requests.last().json().toArray().first().toObject();
        QCOMPARE(second.value("isMain"), QJsonValue(true));
        QCOMPARE(second.value("created_at").toString(), QStringLiteral("2023-11-14T22:13:20.000Z"));

        f.backend.requests.clear();
        f.backend.handler = [](const RecordedRequest &) {
            return FakeResponse::json(400, QJsonObject{{"code", "22P02"}, {"message", "invalid input syntax"}});
        };
        auto failing = f.remote->updatePriest(priest(QStringLiteral("k1")));
        (void)QTest::qWaitFor([&] { return failing.isFinished(); }, 30000);
        QVERIFY_THROWS_EXCEPTION(std::exception, failing.waitForFinished());
        for (const auto &r : f.backend.requests)
            QVERIFY(!r.json().toArray().first().toObject().contains("isMain"));
    }

    void listingPullsTheBackendAndWorksOffline()
    {
        Fixture f;
        awaitFuture(f.local->addPriest(priest(QStringLiteral("local"))));
        f.backend.handler = [](const RecordedRequest &) {
            return FakeResponse::json(200, QJsonArray{QJsonObject{{"id", "remote"}, {"parish_id", "p1"}, {"first_name", "Adam"},
                                                                  {"last_name", "Kowal"}, {"is_deleted", false}, {"is_main", true},
                                                                  {"created_at", "2024-01-01T10:00:00Z"}}});
        };
        const QList<Priest> listed = awaitFuture(f.repository.listPriests(QStringLiteral("p1")));
        QCOMPARE(listed.size(), 2);
        QCOMPARE(f.row("remote").value("is_synced").toInt(), 1);
        const RecordedRequest pull = f.backend.requests.first();
        QCOMPARE(pull.query("parish_id"), QStringLiteral("eq.p1"));
        QCOMPARE(pull.query("is_deleted"), QStringLiteral("eq.false"));

        f.backend.handler = [](const RecordedRequest &) { return hanging(); };
        QCOMPARE(awaitFuture(f.repository.listPriests(QStringLiteral("p1"))).size(), 2);
    }

    void writesAreMarkedSyncedOnlyAfterTheBackendTookThem()
    {
        Fixture f;
        f.backend.handler = [](const RecordedRequest &) { return FakeResponse::empty(201); };
        awaitFuture(f.repository.addPriest(priest(QStringLiteral("ok")).copyWith({.isSynced = true})));
        QCOMPARE(f.row("ok").value("is_synced").toInt(), 0);
        (void)QTest::qWaitFor([&] { return f.repository.lastBackgroundWork().isFinished(); }, 30000);
        QCOMPARE(f.row("ok").value("is_synced").toInt(), 1);

        // No answer within the second of test mode: the row stays unsynced, with its outbox row.
        f.backend.handler = [](const RecordedRequest &) { return hanging(); };
        awaitFuture(f.repository.updatePriest(priest(QStringLiteral("ok"))));
        (void)QTest::qWaitFor([&] { return f.repository.lastBackgroundWork().isFinished(); }, 30000);
        QCOMPARE(f.row("ok").value("is_synced").toInt(), 0);
        QCOMPARE(f.payload("ok").value("_op").toString(), QStringLiteral("upsert"));

        // A delete keeps the marked row for the synchronisation engine.
        awaitFuture(f.repository.deletePriest(QStringLiteral("ok")));
        QCOMPARE(f.row("ok").value("is_deleted").toInt(), 1);
    }
};

SORVIA_TEST(PriestDataTest)
#include "test_priests.moc"
