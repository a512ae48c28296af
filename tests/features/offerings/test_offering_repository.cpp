/*
 * Runs the offering repository against a test database and checks both its answers and the rows it
 * leaves behind. Rows come in either straight through the fixture's helpers or through the
 * repository itself, and results come back as futures holding a value or an error. Writes are
 * followed into offerings, sync_outbox and audit_logs, which must change together or not at all.
 * The last two tests need no database: they pin down the month and week computed from a given
 * time, and the moment at which the page's range is computed anew.
 */
#include "features/offerings/presentation/providers/offering_providers.h"
#include "offering_db_fixture.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

using namespace offerings;

namespace {
// Defaults to noon, away from the edges of the day; tests of exact limits pass the time in full.
QDateTime at(int y, int m, int d, int h = 12, int min = 0, int s = 0) { return QDateTime(QDate(y, m, d), QTime(h, min, s)); }

// May 2024 of parish p1, with rows that the totals must leave out or group.
void fillMay(OfferingDb &f)
{
    // In May, the rows first 100, last 50, nocat 30 and lost 5 count for p1, 185 together. june
    // lies past the month, deleted is flagged, other belongs to p2 and blank has no parish. The
    // amounts all differ, so a wrong total hints at the row that slipped in or out.
    f.categoryRow(QStringLiteral("c1"), QStringLiteral("p1"), QStringLiteral("Taca"));
    f.categoryRow(QStringLiteral("c2"), QStringLiteral("p1"), QStringLiteral("Taca"), true); // same name, deleted
    // first and last sit on the opening and the closing second of May, to show that both limits
    // belong to the range.
    f.offeringRow(QStringLiteral("first"), QStringLiteral("p1"), at(2024, 5, 1, 0, 0, 0), 100, QStringLiteral("c1"));
    f.offeringRow(QStringLiteral("last"), QStringLiteral("p1"), at(2024, 5, 31, 23, 59, 59), 50, QStringLiteral("c2"),
                  QStringLiteral("transfer"));
    f.offeringRow(QStringLiteral("june"), QStringLiteral("p1"), at(2024, 6, 1, 0, 0, 0), 1000, QStringLiteral("c1"));
    f.offeringRow(QStringLiteral("deleted"), QStringLiteral("p1"), at(2024, 5, 10), 20, QStringLiteral("c1"),
                  QStringLiteral("cash"), true);
    f.offeringRow(QStringLiteral("other"), QStringLiteral("p2"), at(2024, 5, 10), 500);
    f.offeringRow(QStringLiteral("blank"), QString(), at(2024, 5, 10), 700);
    f.offeringRow(QStringLiteral("nocat"), QStringLiteral("p1"), at(2024, 5, 15), 30, {}, QStringLiteral("gift"));
    f.offeringRow(QStringLiteral("lost"), QStringLiteral("p1"), at(2024, 5, 16), 5, QStringLiteral("missing"));
}
} // namespace

class TestOfferingRepository : public QObject {
    Q_OBJECT
private slots:
    void totalsOfARange_data()
    {
        QTest::addColumn<QDateTime>("start");
        QTest::addColumn<QDateTime>("end");
        QTest::addColumn<double>("total");
        QTest::newRow("month, both ends included") << at(2024, 5, 1, 0, 0, 0) << at(2024, 5, 31, 23, 59, 59) << 185.0;
        // Moving a limit by one second drops the row that sits on it: 185 - 50 = 135 without last,
        // 185 - 100 = 85 without first.
        QTest::newRow("end one second earlier") << at(2024, 5, 1, 0, 0, 0) << at(2024, 5, 31, 23, 59, 58) << 135.0;
        QTest::newRow("start one second later") << at(2024, 5, 1, 0, 0, 1) << at(2024, 5, 31, 23, 59, 59) << 85.0;
        QTest::newRow("next month") << at(2024, 6, 1, 0, 0, 0) << at(2024, 6, 30, 23, 59, 59) << 1000.0;
        QTest::newRow("nothing") << at(2023, 1, 1) << at(2023, 1, 2) << 0.0;
    }
    void totalsOfARange()
    {
        QFETCH(QDateTime, start);
        QFETCH(QDateTime, end);
        QFETCH(double, total);
        OfferingDb f;
        fillMay(f);
        const auto sum = awaitFuture(f.repository->getTotalForDateRange(start, end));
        // A failed query holds no value, so this must come before *sum.
        QVERIFY(sum);
        QCOMPARE(*sum, total);
    }

    void totalsByCategoryAndMethod()
    {
        OfferingDb f;
        fillMay(f);
        const QDateTime start = at(2024, 5, 1, 0, 0, 0), end = at(2024, 5, 31, 23, 59, 59);
        // Two categories of one name add up (the deleted one lends its name); no category and
        // an unknown one fall under "Bez kategorii"; largest first.
        const auto byCategory = awaitFuture(f.repository->getTotalsByCategory(start, end));
        QVERIFY(byCategory);
        // Taca is first 100 + last 50; "Bez kategorii" is nocat 30 + lost 5.
        QCOMPARE(*byCategory, (Totals{{QStringLiteral("Taca"), 150.0}, {QStringLiteral("Bez kategorii"), 35.0}}));
        // Stored names as they are, a name outside the five included.
        const auto byMethod = awaitFuture(f.repository->getTotalsByPaymentMethod(start, end));
        QVERIFY(byMethod);
        // cash is first 100 + lost 5, so rows added without naming a method count as cash. The
        // names stand in alphabetical order here, 30 ahead of 50, unlike the categories.
        QCOMPARE(*byMethod, (Totals{{QStringLiteral("cash"), 105.0}, {QStringLiteral("gift"), 30.0},
                                    {QStringLiteral("transfer"), 50.0}}));
    }

    void withoutAParishNothingIsWrittenOrListed()
    {
        // Passing false sets up the database without a parish. Adding is then an error, because
        // there is no parish to file the offering under, while reads succeed and come back empty.
        OfferingDb f(false);
        const auto added = awaitFuture(f.repository->addOffering(OfferingDb::offering("a", at(2024, 5, 2))));
        QVERIFY(!added);
        QCOMPARE(added.error().message(), QStringLiteral("No parish configured"));
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM offerings")).toInt(), 0);
        QCOMPARE(f.pushes, 0);
        QCOMPARE(*awaitFuture(f.repository->getTotalForDateRange(at(2024, 1, 1), at(2024, 12, 31))), 0.0);
        QVERIFY(awaitFuture(f.repository->getTotalsByCategory(at(2024, 1, 1), at(2024, 12, 31)))->isEmpty());
        // Succeeds without creating anything, as the count below shows, so the missing parish is
        // no error for this call.
        QVERIFY(awaitFuture(f.repository->ensureSystemCategories()));
        QVERIFY(awaitFuture(f.repository->getCategories())->isEmpty());
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM offering_categories")).toInt(), 0);

        auto watch = f.repository->watchOfferingsInRange(at(2024, 1, 1), at(2024, 12, 31));
        // The first delivery comes even when the list is empty, which lets a listener tell
        // "nothing there" from "not loaded yet".
        QSignalSpy delivered(watch.get(), &OfferingsWatch::delivered);
        QVERIFY(delivered.wait());
        QVERIFY(watch->latest()->isEmpty());

        // Updates and deletions need no parish.
        OfferingEntity carried = OfferingDb::offering("u", at(2024, 5, 2));
        carried.parishId = QStringLiteral("p9");
        QVERIFY(awaitFuture(f.repository->updateOffering(carried)));
        QVERIFY(awaitFuture(f.repository->deleteOffering(QStringLiteral("u"))));
    }

    void writesCarryRowOutboxAndAuditTogether()
    {
        OfferingDb f;
        OfferingEntity o = OfferingDb::offering("a", at(2024, 5, 2), 12.5);
        o.parishId = QStringLiteral("p9"); // filed under the current parish whatever it carries
        // Claimed as synced on purpose: the stored row must still say 0, because the new data has
        // yet to go out.
        o.isSynced = true;
        QVERIFY(awaitFuture(f.repository->addOffering(o)));
        auto row = f.rows(QStringLiteral("SELECT parish_id, is_synced, amount FROM offerings WHERE id = 'a'")).value(0);
        QCOMPARE(row.value("parish_id").toString(), QStringLiteral("p1"));
        QCOMPARE(row.value("is_synced").toInt(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = 'a'")).toInt(), 1);
        // group_concat joins the actions of all matching rows, so the exact text "upsert" also
        // proves that there is a single audit entry.
        QCOMPARE(f.value(QStringLiteral("SELECT group_concat(action) FROM audit_logs WHERE record_id = 'a'")).toString(),
                 QStringLiteral("upsert"));
        // Zero in the test without a parish, one here: the refused write asks for no push, the
        // successful one does.
        QCOMPARE(f.pushes, 1);

        // An update keeps the parish it carries.
        o.parishId = QStringLiteral("p2");
        QVERIFY(awaitFuture(f.repository->updateOffering(o)));
        QCOMPARE(f.value(QStringLiteral("SELECT parish_id FROM offerings WHERE id = 'a'")).toString(), QStringLiteral("p2"));

        // The row is now filed under p2 while the current parish is p1, so the deletion has to
        // find it by id alone. The row stays in the table as deleted, with is_synced at 0 because
        // the deletion itself still has to be synced.
        QVERIFY(awaitFuture(f.repository->deleteOffering(QStringLiteral("a"))));
        row = f.rows(QStringLiteral("SELECT is_deleted, is_synced FROM offerings WHERE id = 'a'")).value(0);
        QCOMPARE(row.value("is_deleted").toInt(), 1);
        QCOMPARE(row.value("is_synced").toInt(), 0);
        // Two layers: the arrow unwraps a successful result, and the optional inside it is empty.
        // A deleted offering reads as absent, not as an error.
        QVERIFY(!awaitFuture(f.repository->getOffering(QStringLiteral("a")))->has_value());
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = 'a' AND action = 'delete'")).toInt(), 1);

        // Deleting an id without a row leaves no trace.
        QVERIFY(awaitFuture(f.repository->deleteOffering(QStringLiteral("ghost"))));
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = 'ghost'")).toInt(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = 'ghost'")).toInt(), 0);

        // A failed write is a failure, not a success.
        f.database->run([](db::Connection &c) {
            // Makes SQLite abort each insert into offerings. It is created this late because it
            // would have refused the insert of "a" above as well.
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON offerings BEGIN SELECT RAISE(ABORT, 'odmowa'); END"));
        });
        const auto refused = awaitFuture(f.repository->addOffering(OfferingDb::offering("b", at(2024, 5, 2))));
        QVERIFY(!refused);
        QVERIFY(refused.error().message().startsWith(QStringLiteral("Failed to add offering: ")));
        // Neither entry may outlive the refused insert, or a row that was not stored would be
        // queued for syncing and logged as written.
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = 'b'")).toInt(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = 'b'")).toInt(), 0);
    }

    void systemCategoriesAreCreatedOnceWithSharedIds()
    {
        OfferingDb f;
        QVERIFY(awaitFuture(f.repository->ensureSystemCategories()));
        // The second call must find the five rows of the first and add none.
        QVERIFY(awaitFuture(f.repository->ensureSystemCategories()));
        // Ordered by sort_order, so that row i lines up with systemCategories().at(i) in the loop.
        const auto rows = f.rows(QStringLiteral("SELECT id, name, icon, sort_order, is_system, is_synced FROM offering_categories "
                                                "WHERE parish_id = 'p1' ORDER BY sort_order"));
        QCOMPARE(rows.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows.at(i).value("name").toString(), systemCategories().at(i).name);
            QCOMPARE(rows.at(i).value("icon").toString(), systemCategories().at(i).icon);
            QCOMPARE(rows.at(i).value("sort_order").toInt(), i);
            QCOMPARE(rows.at(i).value("is_system").toInt(), 1);
            QCOMPARE(rows.at(i).value("is_synced").toInt(), 0);
            QCOMPARE(rows.at(i).value("id").toString(), systemCategoryId(QStringLiteral("p1"), systemCategories().at(i).name));
        }
        // Another computer of the parish makes the same ids; another parish other ones.
        OfferingDb other;
        QVERIFY(awaitFuture(other.repository->ensureSystemCategories()));
        // The inner SELECT sorts the ids before they are joined, so the comparison does not hang
        // on the order of insertion.
        QCOMPARE(other.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM offering_categories ORDER BY id)")),
                 f.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM offering_categories ORDER BY id)")));
        QVERIFY(systemCategoryId(QStringLiteral("p2"), QStringLiteral("Taca niedzielna"))
                != systemCategoryId(QStringLiteral("p1"), QStringLiteral("Taca niedzielna")));

        // A system category the parish deleted is not created again; the list leaves it out.
        f.database->run([](db::Connection &c) {
            c.execute(QStringLiteral("UPDATE offering_categories SET is_deleted = 1 WHERE name = 'Taca niedzielna'"));
        });
        QVERIFY(awaitFuture(f.repository->ensureSystemCategories()));
        // This count takes in the deleted row, so 5 means that none was added or removed; the list
        // then shows 5 - 1 = 4.
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM offering_categories")).toInt(), 5);
        QCOMPARE(awaitFuture(f.repository->getCategories())->size(), 4);
    }

    void watchFollowsTheTableNewestFirst()
    {
        OfferingDb f;
        f.offeringRow(QStringLiteral("old"), QStringLiteral("p1"), at(2024, 5, 2), 1);
        f.offeringRow(QStringLiteral("other"), QStringLiteral("p2"), at(2024, 5, 3), 1);
        auto watch = f.repository->watchOfferingsInRange(at(2024, 5, 1, 0, 0, 0), at(2024, 5, 31, 23, 59, 59));
        QSignalSpy delivered(watch.get(), &OfferingsWatch::delivered);
        QVERIFY(delivered.wait());
        // The p2 row lies inside the range but must not be delivered, so the size is 1 and not 2.
        QCOMPARE(watch->latest()->size(), 1);
        QVERIFY(awaitFuture(f.repository->addOffering(OfferingDb::offering("new", at(2024, 5, 20)))));
        // The watch follows the write by itself, at a moment the test cannot fix, so the size is
        // polled. The entry of 20 May must then stand ahead of the one of 2 May.
        QTRY_COMPARE(watch->latest()->size(), 2);
        QCOMPARE(watch->latest()->first().id, QStringLiteral("new"));
        QVERIFY(awaitFuture(f.repository->deleteOffering(QStringLiteral("new"))));
        QTRY_COMPARE(watch->latest()->size(), 1);
    }

    void periodsOfAClock_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<QDateTime>("monthEnd");
        QTest::addColumn<QDateTime>("weekStart");
        // Weeks start on Monday. Friday is day 5, so its Monday lies 4 days back: 15 - 4 = 11.
        // Sunday is day 7 and closes its week: 25 - 6 = 19. On a Monday nothing is subtracted.
        QTest::newRow("15 March, a Friday") << at(2024, 3, 15) << at(2024, 3, 31, 23, 59, 59) << at(2024, 3, 11, 0, 0, 0);
        QTest::newRow("December") << at(2024, 12, 2) << at(2024, 12, 31, 23, 59, 59) << at(2024, 12, 2, 0, 0, 0);
        QTest::newRow("leap February, a Sunday") << at(2024, 2, 25) << at(2024, 2, 29, 23, 59, 59) << at(2024, 2, 19, 0, 0, 0);
        QTest::newRow("a Monday: the week is today") << at(2024, 4, 1, 8) << at(2024, 4, 30, 23, 59, 59) << at(2024, 4, 1, 0, 0, 0);
    }
    void periodsOfAClock()
    {
        QFETCH(QDateTime, now);
        QFETCH(QDateTime, monthEnd);
        QFETCH(QDateTime, weekStart);
        const DateRange month = monthOf(now);
        QCOMPARE(month.start, QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(0, 0)));
        QCOMPARE(month.end, monthEnd);
        const auto ranges = quickStatRanges(now);
        QCOMPARE(ranges.at(1).first, QStringLiteral("week"));
        QCOMPARE(ranges.at(1).second.start, weekStart);
        // The week range ends with today, not with the coming Sunday: for Friday 15 March it runs
        // from the 11th to 23:59:59 on the 15th.
        QCOMPARE(ranges.at(1).second.end, QDateTime(now.date(), QTime(23, 59, 59)));
    }

    void theMonthMovesOnWhenThePageOpensAgain()
    {
        ProviderContainer c;
        // The lambda holds a copy of the shared pointer, not of the time, so assigning to *now
        // moves the clock the provider reads. The override has to come before the first read of
        // the range, because that read settles the month.
        auto now = std::make_shared<QDateTime>(at(2024, 5, 31, 23, 0));
        c.overrideWithValue(offeringsClockProvider, std::make_shared<Clock>([now] { return *now; }));
        QCOMPARE(offeringsDateRangeProvider(c).state().start, at(2024, 5, 1, 0, 0, 0));
        *now = at(2024, 6, 1, 0, 30);
        QCOMPARE(offeringsDateRangeProvider(c).state().start, at(2024, 5, 1, 0, 0, 0)); // kept while open
        refreshOfferingsDateRange(c); // what opening the page does
        QCOMPARE(offeringsDateRangeProvider(c).state(), (DateRange{at(2024, 6, 1, 0, 0, 0), at(2024, 6, 30, 23, 59, 59)}));
    }
};

SORVIA_TEST(TestOfferingRepository)
#include "test_offering_repository.moc"
