/*
 * Runs the journal repository against a real database file and checks reading, paging, record
 * history and writing. Most reading tests share the seven rows of seed, whose times and texts sit
 * on the edges of the filters, so one changed row can alter several expected lists. Results come
 * newest first, and getTotalCount has to agree with getLogs for the same filter. Errors part ways:
 * a failed read reaches the caller through its future, while a failed event write does not.
 */
#include "audit_db_fixture.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"
#include "support/registry.h"

#include <QTest>

using audit::AuditLogEntry;
using audit::AuditLogFilter;
using audit::AuditLogRepositoryImpl;

namespace {

// Reduces entries to their ids in the order received, so a comparison checks sorting as well as
// selection.
QStringList idsOf(const QList<AuditLogEntry> &entries)
{
    QStringList ids;
    for (const auto &e : entries)
        ids << e.id;
    return ids;
}

// Seven entries over three days, two parishes and the parish-less journal.
void seed(AuditDb &f)
{
    // Midnight is the first moment of 5 March: a filter starting on that day must still take this
    // row.
    f.log("a", "P", "baptisms", "update", localAt(5, 0), "rec-1", R"({"baptizedLastName":"Łukasik"})", {},
          QStringLiteral("Anna@Parafia.pl"));
    // The last second of 5 March, for the end day. The empty parish makes it the parish-less row,
    // and its "100%" is paired with the "1000" in row "e".
    f.log("b", "", "funerals", "create", localAt(5, 23, 59, 59), "r_2", {}, R"({"note":"100%"})");
    f.log("c", "Q", "baptisms", "update", localAt(5, 12), "rec-3");
    f.log("d", "P", "baptisms", "delete", localAt(6, 0), "rec-4", {}, R"({"x":"a_b"})");
    // One second before 5 March, so a filter starting that day leaves it out. Its metadata would
    // match both "100%" and "a_b" if % and _ worked as LIKE wildcards.
    f.log("e", "P", "baptisms", "update", localAt(4, 23, 59, 59), "rec-5", {}, {}, {}, R"({"k":"1000 axb"})");
    // "c", "f" and "g" share one timestamp, so the expected order g, f, c also pins how ties are
    // broken: the later id comes first.
    f.log("f", "P", "intentions", "update", localAt(5, 12), "rec-6");
    f.log("g", "P", "intentions", "update", localAt(5, 12), "rec-7");
}

} // namespace

class TestAuditLogRepository : public QObject {
    Q_OBJECT
private slots:
    void filters_data()
    {
        QTest::addColumn<QString>("parish");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("ids");
        const QDate none;
        // With no parish given, the row of parish "Q" is listed too. In the next case "P" drops
        // "c" but keeps the parish-less "b".
        QTest::newRow("no parish condition") << "" << "all" << "all" << none << none << ""
                                             << QStringList{"d", "b", "g", "f", "c", "a", "e"};
        QTest::newRow("parish and parish-less") << "P" << "all" << "" << none << none << "  "
                                                << QStringList{"d", "b", "g", "f", "a", "e"};
        QTest::newRow("table exact") << "P" << "baptisms" << "all" << none << none << ""
                                     << QStringList{"d", "a", "e"};
        // An empty table or action means the same as "all", and a search of blanks only is no
        // search.
        QTest::newRow("action exact") << "P" << "" << "update" << none << none << "" << QStringList{"g", "f", "a", "e"};
        QTest::newRow("start day from midnight") << "P" << "all" << "all" << QDate(2024, 3, 5) << none << ""
                                                 << QStringList{"d", "b", "g", "f", "a"};
        // The end day counts in full: "b" at 23:59:59 is in, "d" one second later is out.
        QTest::newRow("end day to its last second") << "P" << "all" << "all" << none << QDate(2024, 3, 5) << ""
                                                    << QStringList{"b", "g", "f", "a", "e"};
        QTest::newRow("one day") << "P" << "all" << "all" << QDate(2024, 3, 5) << QDate(2024, 3, 5) << ""
                                 << QStringList{"b", "g", "f", "a"};
        // SQLite folds only ASCII letters by itself, so a plain LIKE would not match "Ł" with "ł"
        // in the stored "Łukasik". The blanks around the search text are trimmed.
        QTest::newRow("stored Polish capital") << "P" << "all" << "all" << none << none << " ŁUKASIK "
                                               << QStringList{"a"};
        QTest::newRow("e-mail in any case") << "P" << "all" << "all" << none << none << "anna@PARAFIA" << QStringList{"a"};
        QTest::newRow("record id") << "P" << "all" << "all" << none << none << "REC-4" << QStringList{"d"};
        // As a wildcard pattern this would also find "e" through "1000 axb".
        QTest::newRow("percent is literal") << "P" << "all" << "all" << none << none << "100%" << QStringList{"b"};
        // As a wildcard pattern this would also find "e", where the x stands between a and b.
        QTest::newRow("underscore is literal") << "P" << "all" << "all" << none << none << "a_b" << QStringList{"d"};
        QTest::newRow("metadata") << "P" << "all" << "all" << none << none << "axb" << QStringList{"e"};
        // "f" and "g" belong to this table, yet neither is found, because the search leaves the
        // table column alone.
        QTest::newRow("table name not searched") << "P" << "all" << "all" << none << none << "intentions"
                                                 << QStringList{};
    }
    void filters()
    {
        QFETCH(QString, parish);
        QFETCH(QString, table);
        QFETCH(QString, action);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        QFETCH(QString, search);
        QFETCH(QStringList, ids);
        AuditDb f;
        seed(f);
        AuditLogRepositoryImpl repository(*f);
        // The data rows use an invalid date and an empty parish for "not set"; both become nullopt
        // here. The values are positional, with action before table.
        AuditLogFilter filter{action, table, start.isValid() ? std::optional<QDate>(start) : std::nullopt,
                              end.isValid() ? std::optional<QDate>(end) : std::nullopt,
                              parish.isEmpty() ? std::nullopt : std::optional<QString>(parish), search};
        // A limit of 50 is well above the seven rows, so no expected id can be cut off by paging.
        QCOMPARE(idsOf(awaitFuture(repository.getLogs(filter, 50))), ids);
        QCOMPARE(awaitFuture(repository.getTotalCount(filter)), ids.size());
    }

    void pagesByOffset()
    {
        AuditDb f;
        seed(f);
        AuditLogRepositoryImpl repository(*f);
        const AuditLogFilter all;
        // The full order is d, b, g, f, c, a, e. Skipping one and taking two gives b and g;
        // skipping six leaves e, and skipping seven leaves nothing.
        QCOMPARE(idsOf(awaitFuture(repository.getLogs(all, 2, 1))), (QStringList{"b", "g"}));
        QCOMPARE(idsOf(awaitFuture(repository.getLogs(all, 50, 6))), (QStringList{"e"}));
        QVERIFY(awaitFuture(repository.getLogs(all, 50, 7)).isEmpty());
        const AuditLogEntry first = awaitFuture(repository.getLogs(all, 1)).value(0);
        // The stored time must come back as the same local moment, and the JSON text as a readable
        // map.
        QCOMPARE(first.createdAt.toQDateTime(), localAt(6, 0));
        QCOMPARE(first.newValues()->value("x").toString(), QStringLiteral("a_b"));
    }

    void historyKeepsTheTenNewest()
    {
        AuditDb f;
        for (int i = 0; i < 25; ++i)
            f.log(QStringLiteral("h%1").arg(i, 2, 10, QLatin1Char('0')), "P", "baptisms", "update",
                  localAt(1, 8).addSecs(i * 60), "rec");
        // Newer than the other 25 and with the same record id, so it would come first if the
        // history matched on the id alone.
        f.log("other-table", "P", "funerals", "update", localAt(2, 8), "rec");
        AuditLogRepositoryImpl repository(*f);
        // No limit is passed, so the default applies: of h00 to h24, one minute apart, the ten
        // newest are h24 down to h15.
        const QStringList ids = idsOf(awaitFuture(repository.getRecordHistory("rec", "baptisms")));
        QCOMPARE(ids.size(), 10);
        QCOMPARE(ids.first(), QStringLiteral("h24"));
        QCOMPARE(ids.last(), QStringLiteral("h15"));
    }

    void customEventRowAndItsWriters()
    {
        AuditDb f;
        // The repository asks this function who is writing, and both the user id and the e-mail of
        // the row come from its answer.
        AuditLogRepositoryImpl signedIn(*f, [] { return AuditUser{"user-7", QStringLiteral("ks@parafia.pl")}; });
        // The first map is the metadata and the second the new values. A custom event has no old
        // values, so that column stays null.
        awaitFuture(signedIn.logCustomEvent("rollback", "baptisms", {{"rolled_back_from_audit_id", "a1"}},
                                            {{"baptismNumber", "12/2024"}}, "P", "rec"));
        const auto row = f.rows("SELECT * FROM audit_logs").value(0);
        QCOMPARE(row.value("user_id").toString(), QStringLiteral("user-7"));
        QCOMPARE(row.value("user_email").toString(), QStringLiteral("ks@parafia.pl"));
        QCOMPARE(row.value("action").toString(), QStringLiteral("rollback"));
        QVERIFY(row.value("old_values").isNull());
        QCOMPARE(row.value("new_values").toString(), QStringLiteral(R"({"baptismNumber":"12/2024"})"));
        QCOMPARE(row.value("metadata").toString(), QStringLiteral(R"({"rolled_back_from_audit_id":"a1"})"));
        QVERIFY(isUuid(row.value("id").toString()));

        // Without a backend client the writer is the local user.
        AuditLogRepositoryImpl local(*f);
        awaitFuture(local.logCustomEvent("rollback", "baptisms", {}, {}, "P", "rec2"));
        QCOMPARE(f.value("SELECT user_id FROM audit_logs WHERE record_id = 'rec2'").toString(),
                 QStringLiteral("local-user"));

        // A failing write is swallowed.
        AuditLogRepositoryImpl failing(*f, []() -> AuditUser { throw std::runtime_error("no client"); });
        awaitFuture(failing.logCustomEvent("rollback", "baptisms", {}, {}, "P", "rec3"));
        // Closing has to stay the last step, since nothing can be read from this database
        // afterwards.
        f.database->close().waitForFinished();
        awaitFuture(signedIn.logCustomEvent("rollback", "baptisms", {}, {}, "P", "rec4"));
    }

    void databaseErrorsReachTheCaller()
    {
        AuditDb f;
        AuditLogRepositoryImpl repository(*f);
        f.database->close().waitForFinished();
        // The future is allowed to settle first; waitForFinished then rethrows the exception
        // stored in it, which is what the check catches.
        QFuture<int> count = settledFuture(repository.getTotalCount({}));
        QVERIFY_THROWS_EXCEPTION(std::exception, count.waitForFinished());
    }
};

SORVIA_TEST(TestAuditLogRepository)
#include "test_audit_log_repository.moc"
