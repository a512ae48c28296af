/*
 * Follows a parish configuration from where it changes to where it is shown. The tests cover the
 * choice of the user's usable row, the feed that reacts to writes in the local table, the realtime
 * service that reloads on changes made by other devices, and the check whether a parish is already
 * claimed. Except for the pure functions, they run on a ParishContainer with a fake backend, and
 * signals and replies arrive through the event loop, so a test has to wait before it compares.
 */
#include "core/providers/parish_sources.h"
#include "core/providers/selected_parish_id_provider.h"
#include "features/parish_setup/application/parish_realtime_service.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"
#include "features/parish_setup/domain/services/parish_claim_service.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"
#include "features/parish_setup/support/parish_container.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

namespace {

// The day sets the creation time, in January 2024, and thereby the age by which rows are chosen.
ParishConfiguration row(const QString &id, const QString &user, const QString &name, int day)
{
    ParishConfiguration c;
    c.id = id;
    c.userId = user;
    c.name = name;
    c.createdAt = QDateTime(QDate(2024, 1, day), QTime(9, 0), Qt::UTC);
    c.updatedAt = c.createdAt;
    return c;
}

} // namespace

class LiveConfigurationTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void usableConfigurationOfTheUser()
    {
        // p0 and blank are the oldest of u1 but are passed over, one for its placeholder name and
        // one for its empty name. Of the rest p1 (day 2) is older than p2 (day 3), although p2
        // comes first in the list.
        const QList<ParishConfiguration> rows{row("p0", "u1", "Veru Dirudid", 1), row("blank", "u1", "", 1),
                                              row("p2", "u1", "Parafia B", 3),      row("p1", "u1", "  ", 2),
                                              row("other", "u2", "Obca", 1)};
        // The oldest named one; a name of blanks counts.
        QCOMPARE(ParishConfigurationFeed::usableConfiguration(rows, QString("u1"), std::nullopt)->id, QStringLiteral("p1"));
        // A selected id goes before age: p2 is taken although p1 is older.
        QCOMPARE(ParishConfigurationFeed::usableConfiguration(rows, QString("u1"), QString("p2"))->id, QStringLiteral("p2"));
        // When the selected row belongs to another user or has the placeholder name, there is no
        // result, not a fall back to p1.
        QVERIFY(!ParishConfigurationFeed::usableConfiguration(rows, QString("u1"), QString("other")));
        QVERIFY(!ParishConfigurationFeed::usableConfiguration(rows, QString("u1"), QString("p0")));
    }

    void feedFollowsTheTable()
    {
        ParishContainer f;
        ParishConfigurationFeed &feed = parishConfigurationFeedProvider(f.c);
        // The spies are attached before the event loop runs again, so the first refresh cannot
        // slip past them.
        QSignalSpy ticks(&feed, &ParishConfigurationFeed::tableTicked);
        QSignalSpy refreshed(&feed, &ParishConfigurationFeed::refreshed);
        QVERIFY(refreshed.wait(2000));
        QCOMPARE(ticks.size(), 0); // nothing at start
        // Writes through a data source of its own on the same database. The feed is not told about
        // the save and has to notice it from the table.
        ParishConfigurationLocalDataSourceImpl store(f.database(), nullptr);
        awaitFuture(store.saveParishConfiguration(row("p1", "u1", "Parafia", 1)));
        // The limit is generous for slow machines; the wait ends as soon as the state has a value.
        QVERIFY(QTest::qWaitFor([&] { return parishConfigStreamProvider(f.c).state().has_value(); }, 30000));
        QVERIFY(ticks.size() >= 1);
        QCOMPARE(parishConfigStreamProvider(f.c).state()->name, QStringLiteral("Parafia"));
        QCOMPARE(parishConfigurationRowsProvider(f.c).rows().size(), 1);
    }

    void realtimeUpdatesReloadUnlessTheyAreOurOwn()
    {
        ParishContainer f;
        int reloads = 0;
        // The service gets its own device id and the reload action as callbacks. Counting the
        // calls shows which updates led to a reload.
        ParishRealtimeService service(*f.client, [] { return QStringLiteral("device-1"); }, [&] { ++reloads; });
        service.start();
        // phx_join is the frame that joins a realtime channel. Its payload lists the changes asked
        // for, which is checked below: only UPDATE, and only on parish_configurations.
        QVERIFY(QTest::qWaitFor([&] { return !f.backend.framesWithEvent("phx_join").isEmpty(); }, 30000));
        const QJsonObject join = f.backend.framesWithEvent("phx_join").first();
        QCOMPARE(join.value("topic").toString(), QStringLiteral("realtime:parish_config_changes"));
        const QJsonObject change = join.value("payload").toObject().value("config").toObject()
                                       .value("postgres_changes").toArray().first().toObject();
        QCOMPARE(change.value("event").toString(), QStringLiteral("UPDATE"));
        QCOMPARE(change.value("table").toString(), QStringLiteral("parish_configurations"));
        // The join is answered later, so the service has to report itself active before a change
        // can be delivered to it.
        QVERIFY(QTest::qWaitFor([&] { return service.isActive(); }, 30000));

        // Imitates the server's message for a changed row; between calls only updated_by differs.
        auto send = [&](const QString &updatedBy) {
            f.backend.send("realtime:parish_config_changes", "postgres_changes",
                           QJsonObject{{"ids", QJsonArray{101}},
                                       {"data", QJsonObject{{"schema", "public"}, {"table", "parish_configurations"},
                                                            {"type", "UPDATE"},
                                                            {"record", QJsonObject{{"id", "p1"}, {"updated_by", updatedBy}}},
                                                            {"old_record", QJsonObject{{"id", "p1"}}},
                                                            {"commit_timestamp", "2024-01-01T00:00:00Z"}}}});
        };
        QSignalSpy received(&service, &ParishRealtimeService::updateReceived);
        send("device-2");
        QVERIFY(received.wait(2000));
        send("device-1");
        QVERIFY(received.wait(2000));
        // updateReceived comes for both messages, but only device-2 causes a reload; device-1 is
        // this device's own change coming back. Waiting for the second signal first makes sure
        // that message was handled before the count is read.
        QCOMPARE(reloads, 1);
        service.stop();
        QVERIFY(!service.isActive());
    }

    void claimStatusFromItsJson()
    {
        // Values of the wrong kind are dropped one by one without failing the rest: the string
        // "true" is no JSON boolean and leaves isClaimed false, and a date that cannot be read
        // leaves claimedAt empty.
        const auto s = ParishClaimStatus::fromJson(QJsonObject{{"is_claimed", "true"}, {"is_own_parish", true},
                                                               {"parish_name", "Parafia"}, {"claimed_at", "wczoraj"}});
        QVERIFY(!s.isClaimed);
        QVERIFY(s.isOwnParish);
        QCOMPARE(s.parishName, std::optional<QString>(QStringLiteral("Parafia")));
        QVERIFY(!s.claimedAt);
        QCOMPARE(ParishClaimStatus::fromJson(QJsonObject{{"claimed_at", "2024-05-01T10:00:00.000Z"}}).claimedAt->msecsSinceEpoch(),
                 QDateTime(QDate(2024, 5, 1), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch());
    }

    void claimCheckFallsBackToAnEscapedSearch()
    {
        ParishContainer f;
        ParishClaimService service(*f.client);
        // A name of blanks is treated as empty even with a city given, and the answer comes
        // without a request.
        QCOMPARE(awaitFuture(service.checkClaimStatus("  ", "Gdańsk", "")), ParishClaimStatus::available());
        QVERIFY(f.backend.requests.isEmpty());

        // PGRST202 is PostgREST's code for a function it cannot find. The service then searches
        // the table instead, and this handler answers both requests.
        f.backend.handler = [](const RecordedRequest &r) {
            if (r.path.contains("/rpc/"))
                return FakeResponse::json(404, QJsonObject{{"code", "PGRST202"}, {"message", "Could not find the function"}});
            return FakeResponse::json(200, QJsonArray{QJsonObject{{"user_id", "u1"}, {"name", "PARAFIA 100%"}}});
        };
        // The row found belongs to u1, the signed-in user, so the parish is their own. It is
        // accepted although its name is in capitals.
        QCOMPARE(awaitFuture(service.checkClaimStatus(" Parafia 100% ", "Gdańsk_1", "d1")), ParishClaimStatus::ownParish());
        const RecordedRequest rpc = f.backend.requests.first();
        // The name is trimmed before it is sent, here and in the search below.
        QCOMPARE(rpc.json().toObject().value("p_name").toString(), QStringLiteral("Parafia 100%"));
        QCOMPARE(rpc.json().toObject().value("p_directory_id").toString(), QStringLiteral("d1"));
        const RecordedRequest search = f.backend.requests.last();
        // Percent and underscore are wildcards in ilike, so they are escaped: "100%" is sent as
        // "100\%" and "Gdańsk_1" as "Gdańsk\_1". Unescaped, they would match other parishes too.
        QCOMPARE(search.query("name"), QStringLiteral("ilike.Parafia 100\\%"));
        QCOMPARE(search.query("address_city"), QStringLiteral("ilike.Gdańsk\\_1"));

        // A plain server error leads to the same search. This time the row belongs to u9, so the
        // parish counts as claimed.
        f.backend.handler = [](const RecordedRequest &r) {
            if (r.path.contains("/rpc/"))
                return FakeResponse::json(500, QJsonObject{{"message", "boom"}});
            return FakeResponse::json(200, QJsonArray{QJsonObject{{"user_id", "u9"}}});
        };
        // The row has no name or city, so those in the result have to come from the arguments.
        QCOMPARE(awaitFuture(service.checkClaimStatus("Parafia", "Gdańsk", "")), ParishClaimStatus::claimed("Parafia", "Gdańsk"));
        // Without a city there is nothing to search for.
        QCOMPARE(awaitFuture(service.checkClaimStatus("", "", "d1")), ParishClaimStatus::available());
    }
};

SORVIA_TEST(LiveConfigurationTest)
#include "test_live_configuration.moc"
