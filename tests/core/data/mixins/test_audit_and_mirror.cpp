/*
 * Tests how audit rows are written and how a parish row is mirrored from the local configuration.
 * The two treat errors in opposite ways: a failed audit write is swallowed so that it can't break
 * the change it describes, while a failed mirror reaches the caller. Calls through the host return
 * futures, and waiting on them rethrows a stored exception. The user named in an audit row comes
 * from the global backend client, which makes that client state shared by the tests.
 */
#include "data/remote/supabase_client.h"
#include "mixin_host.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace db;

class AuditAndMirrorTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs after each test function and data row. A client left behind would change
    // AuditUser::current() for the next test, which may count on local-user.
    void cleanup() { SupabaseClient::disposeInstance(); }

    void auditRowCarriesTheChange()
    {
        TestDatabase t;
        BaptismHost host(*t);
        settledFuture(host.logAudit(QStringLiteral("update"), QStringLiteral("p1"), QStringLiteral("b1"), QStringLiteral("{\"a\":1}"),
                      QStringLiteral("{\"a\":2}")))
            .waitForFinished();
        const auto rows = auditRows(t);
        QCOMPARE(rows.size(), 1);
        const AuditLogData &row = rows.first();
        // The id has to be an ordered UUID, a stricter demand than the plain isUuid check used
        // further down.
        QVERIFY(isOrderedUuid(row.id));
        QCOMPARE(row.parishId, QStringLiteral("p1"));
        QCOMPARE(row.action, QStringLiteral("update"));
        QCOMPARE(row.affectedTable, QStringLiteral("baptisms"));
        QCOMPARE(row.recordId, QStringLiteral("b1"));
        QCOMPARE(row.oldValues, QStringLiteral("{\"a\":1}"));
        QCOMPARE(row.newValues, QStringLiteral("{\"a\":2}"));
        QVERIFY(!row.ipAddress && !row.userAgent && !row.metadata);
        // Two seconds of slack cover the time between the write and this check, and the rounding
        // to whole seconds.
        QVERIFY(qAbs(row.createdAt.storedSeconds() - DateTime::nowUtc().storedSeconds()) <= 2);
        // Without a backend client the row is the local user's.
        QCOMPARE(row.userId, QStringLiteral("local-user"));
        QVERIFY(!row.userEmail);
    }

    // Rows for a set of records by one statement are the rows of one call per record, bar the
    // ids; a record without a parish gets none.
    void auditRowsOfASetAreTheOneByOneRows()
    {
        const AuditUser user{QStringLiteral("u-1"), QStringLiteral("kancelaria@parafia.pl")};
        // b3 has a null parish, so three records have to give two audit rows.
        const QList<std::pair<QString, QVariant>> records{{"b1", "p1"}, {"b2", "p2"}, {"b3", QVariant()}};
        auto rowsOf = [](TestDatabase &t) {
            QStringList out;
            for (const AuditLogData &row : auditRows(t)) {
                const bool now = qAbs(row.createdAt.storedSeconds() - DateTime::nowUtc().storedSeconds()) <= 2;
                // Ids and times differ between the two runs, so a valid id becomes "uuid" and a
                // fresh time "now". A bad id or an old time stays visible in the comparison.
                // Missing optionals become "-", which keeps the number of fields per line fixed.
                out << QStringList{isUuid(row.id) ? "uuid" : row.id, now ? "now" : "then", row.parishId, row.userId, row.userEmail.value_or("-"), row.action, row.affectedTable,
                                   row.recordId.value_or("-"), row.oldValues.value_or("-"), row.newValues.value_or("-"),
                                   row.ipAddress.value_or("-"), row.userAgent.value_or("-"), row.metadata.value_or("-")}
                           .join('|');
            }
            // The set statement promises no order of its rows, so both lists are sorted before
            // they are compared.
            out.sort();
            return out;
        };
        // One database after the other: both would open the same file.
        QStringList expected;
        {
            // The scope closes this database before the second one is opened.
            TestDatabase one;
            one->run([&](Connection &c) {
                for (const auto &[id, parish] : records)
                    AuditLogMixin::logAudit(c, user, QStringLiteral("baptisms"), QStringLiteral("delete"),
                                            parish.isNull() ? std::nullopt : std::optional<QString>(parish.toString()), id);
            });
            expected = rowsOf(one);
        }
        // Without this check two empty lists would also compare equal and the test would prove
        // nothing.
        QCOMPARE(expected.size(), 2);
        TestDatabase set;
        set->run([&](Connection &c) {
            // logAuditFrom takes the name of a source table, not a list. The table supplies
            // record_id and parish_id for each record, while user, table name and action are the
            // same for the whole set.
            c.execute(QStringLiteral("CREATE TEMP TABLE src (record_id TEXT, parish_id TEXT)"));
            for (const auto &[id, parish] : records)
                c.execute(QStringLiteral("INSERT INTO src VALUES (?, ?)"), {id, parish});
            AuditLogMixin::logAuditFrom(c, user, QStringLiteral("baptisms"), QStringLiteral("delete"), QStringLiteral("temp.src"));
        });
        QCOMPARE(rowsOf(set), expected);
    }

    void auditUserFollowsTheBackendClient()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // The canned answer to the sign-in call. Its user object supplies the id and email that
        // the last comparison expects.
        server.respond("POST", "/auth/v1/token", 200,
                       QJsonDocument(QJsonObject{{"access_token", "at"},
                                                 {"token_type", "bearer"},
                                                 {"expires_in", 3600},
                                                 {"refresh_token", "rt"},
                                                 {"user", QJsonObject{{"id", "u-1"}, {"email", "kancelaria@parafia.pl"}}}})
                           .toJson());
        // The user goes through three states: local-user while there is no client, unknown with a
        // client but no session, and the account's id and email after signing in.
        QCOMPARE(AuditUser::current().id, QStringLiteral("local-user"));
        auto client = SupabaseClient::initialize(server.baseUrl(), QStringLiteral("anon"));
        QCOMPARE(AuditUser::current(), (AuditUser{QStringLiteral("unknown"), std::nullopt}));
        const auto signedIn = client->auth().signInWithEmail(QStringLiteral("kancelaria@parafia.pl"), QStringLiteral("x"));
        // QTRY_VERIFY processes events while it waits, which the network exchange needs; a
        // blocking wait in this thread would hold it up.
        QTRY_VERIFY(signedIn.isFinished());
        QCOMPARE(AuditUser::current(), (AuditUser{QStringLiteral("u-1"), QStringLiteral("kancelaria@parafia.pl")}));
    }

    // Three causes of failure follow one another: a missing parish, a missing table and a closed
    // database. The test passes when none of them throws.
    void auditFailuresAreSwallowed()
    {
        TestDatabase t;
        // No parish: nothing is written and nothing is thrown.
        t->run([](Connection &c) {
            AuditLogMixin::logAudit(c, AuditUser::current(), QStringLiteral("baptisms"), QStringLiteral("create"),
                                    std::nullopt, QStringLiteral("b1"));
            // Dropping the table makes the next insert fail inside SQLite, on the same connection
            // that the caller is using.
            c.execute(QStringLiteral("DROP TABLE audit_logs"));
            AuditLogMixin::logAudit(c, AuditUser::current(), QStringLiteral("baptisms"), QStringLiteral("create"),
                                    QStringLiteral("p1"), QStringLiteral("b1"));
        });
        BaptismHost host(*t);
        // From here on the host works on a closed database, so the failure comes before any
        // statement can run.
        t->close().waitForFinished();
        settledFuture(host.logAudit(QStringLiteral("delete"), QStringLiteral("p1"), QStringLiteral("b1"))).waitForFinished();
    }

    // The mirror row copies the configuration, with "-" for a missing city or postal code.
    void mirrorCopiesTheConfiguration_data()
    {
        QTest::addColumn<bool>("configured");
        QTest::addColumn<QStringList>("expected"); // name, city, postal code, phone, note key
        QTest::newRow("configuration") << true
                                       << QStringList{"Parafia św. Anny", "-", "-", "+48 12 000 00 00", "local_mirror"};
        QTest::newRow("placeholder") << false << QStringList{"Parafia", "-", "-", "", "local_mirror_fallback"};
    }
    void mirrorCopiesTheConfiguration()
    {
        QFETCH(bool, configured);
        QFETCH(QStringList, expected);
        LogCapture log;
        TestDatabase t;
        BaptismHost host(*t);
        if (configured) {
            t->run([&](Connection &c) {
                auto config = ParishConfigurationsCompanion::insert(QStringLiteral("Parafia św. Anny"));
                config.id = QStringLiteral("p1");
                // The city is set but empty, while the postal code is never set. Both have to end
                // up as "-".
                config.addressCity = std::optional<QString>(QString());
                config.phoneNumber = std::optional<QString>(QStringLiteral("+48 12 000 00 00"));
                c.insert(t->parishConfigurations(), config);
            });
        }
        // With no configuration row the parish is still created, from placeholder values, so
        // records that refer to p1 have a parish to point to.
        settledFuture(host.ensureParishExists(QStringLiteral("p1"))).waitForFinished();
        const Parish parish = *t->run([&](Connection &c) { return c.selectById(t->parishes(), QStringLiteral("p1")); });
        QCOMPARE(parish.name, expected[0]);
        QCOMPARE(parish.city, expected[1]);
        QCOMPARE(parish.postalCode, expected[2]);
        QCOMPARE(parish.phoneNumber.value_or(QString()), expected[3]);
        // The note's key tells the two sources apart: local_mirror for a copied configuration,
        // local_mirror_fallback for the placeholder.
        QCOMPARE(log.lines(), QStringList{QStringLiteral("{\"%1\":\"parishes\",\"id\":\"p1\"}").arg(expected[4])});
        // The mirror row is local bookkeeping: it must neither be queued for sync nor audited.
        // Counts can't be negative, so a sum of 0 means both tables are empty.
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->syncOutbox()) + c.count(t->auditLogs()); }), 0);
    }

    void mirrorLeavesAnExistingRowAlone()
    {
        LogCapture log;
        TestDatabase t;
        BaptismHost host(*t);
        t->run([&](Connection &c) {
            auto parish = ParishesCompanion::insert(QStringLiteral("Stara"), QStringLiteral("Kraków"), QStringLiteral("30-001"));
            parish.id = QStringLiteral("p1");
            // A deleted parish still counts as existing. Mirroring must not revive it or overwrite
            // its name.
            parish.isDeleted = true;
            c.insert(t->parishes(), parish);
        });
        settledFuture(host.ensureParishExists(QStringLiteral("p1"))).waitForFinished();
        // The second call shows that repeating the request changes nothing and logs nothing.
        settledFuture(host.ensureParishExists(QStringLiteral("p1"))).waitForFinished();
        const Parish parish = *t->run([&](Connection &c) { return c.selectById(t->parishes(), QStringLiteral("p1")); });
        QCOMPARE(parish.name, QStringLiteral("Stara"));
        QVERIFY(parish.isDeleted);
        QVERIFY(log.lines().isEmpty());
    }

    void mirrorFailuresReachTheCaller()
    {
        TestDatabase t;
        BaptismHost host(*t);
        // With the table gone the mirror can neither look up nor insert the parish, and the
        // SqliteException has to come out of the future.
        t->run([](Connection &c) { c.execute(QStringLiteral("DROP TABLE parishes")); });
        QVERIFY_THROWS_EXCEPTION(SqliteException, settledFuture(host.ensureParishExists(QStringLiteral("p1"))).waitForFinished());
    }
};

SORVIA_TEST(AuditAndMirrorTest)
#include "test_audit_and_mirror.moc"
