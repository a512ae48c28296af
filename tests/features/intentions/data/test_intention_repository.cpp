/*
 * Runs the intention repository against a fixture database and checks what each operation leaves
 * in the tables: the intention row, the queued sync_outbox row, the audit journal and the results
 * of later reads. Local writes come first and pushing follows without being waited for, so tests
 * look at is_synced and the outbox rather than at a server. Month watches deliver through the
 * event loop, which is why those tests wait on signals or poll. The second class covers the
 * opposite direction, where a list from the server is merged without overwriting local work. Each
 * test builds its own IntentionDb, so no rows or push counts carry over.
 */
#include "features/intentions/data/datasources/intention_realtime_subscription.h"
#include "features/intentions/domain/usecases/intention_usecases.h"
#include "intention_db_fixture.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using intentions::Intention;
using intentions::IntentionRealtimeSubscription;

class TestIntentionRepository : public QObject {
    Q_OBJECT
private slots:
    void addQueuesOneOutboxRowAndPushes()
    {
        IntentionDb f;
        const Intention a = IntentionDb::intention(QStringLiteral("a"), QDate(2024, 5, 1), QStringLiteral("18:00"));
        QVERIFY(awaitFuture(f.repository->addIntention(a)));
        QCOMPARE(f.pushes, 1);
        const auto row = f.rows(QStringLiteral("SELECT * FROM intentions WHERE id = 'a'")).value(0);
        QCOMPARE(row.value("is_synced").toInt(), 0);
        QCOMPARE(row.value("intention_type_id").toString(), QString());
        // An absent type is stored as an empty string, not NULL. The comparison above cannot tell
        // the two apart, since a null value also converts to an empty string, so this line settles
        // it.
        QVERIFY(!row.value("intention_type_id").isNull());
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE table_name = 'intentions'")).toInt(), 1);
        QCOMPARE(f.outboxPayload(QStringLiteral("a")).value("time").toString(), QStringLiteral("18:00"));

        // Adding the same id again overwrites the row and keeps one pending outbox row.
        Intention again = a;
        again.description = QStringLiteral("nowy opis");
        QVERIFY(awaitFuture(f.repository->addIntention(again)));
        QCOMPARE(f.value(QStringLiteral("SELECT description FROM intentions WHERE id = 'a'")).toString(),
                 QStringLiteral("nowy opis"));
        // Two adds of the same ID leave one queued row, so the pending change is sent once, not
        // once per edit.
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE status = 'queued'")).toInt(), 1);

        // The argument's noon does not narrow the search: the lookup takes the calendar day.
        const auto day = awaitFuture(f.repository->getIntentionsForDate(QDateTime(QDate(2024, 5, 1), QTime(12, 0))));
        QVERIFY(day);
        QCOMPARE(day->size(), 1);
        QCOMPARE(day->first().description, QStringLiteral("nowy opis"));
    }

    // The row keeps "" for no type and no priest; read back it names neither, so an edit sends
    // the backend no reference (null), as the first add did.
    void emptyTypeAndPriestReadAsNone()
    {
        IntentionDb f;
        // Written straight into the table, past the repository, so the only outbox payload for "e"
        // is the one made by the update below.
        f.insert(QStringLiteral("intentions"), {{"id", "e"}, {"parish_id", "p1"}, {"intention_type_id", ""}, {"priest_id", ""},
                                                {"intention_date", QDateTime(QDate(2024, 5, 2), QTime(0, 0))},
                                                {"description", "d"}, {"ordered_by", "o"}, {"amount", 1}});
        const auto read = awaitFuture(f.repository->getIntention(QStringLiteral("e")));
        // Two layers are checked: whether the read succeeded, and whether it found a record. A
        // missing ID is a successful read holding an empty optional, so both tests are needed
        // before the double dereference.
        QVERIFY(read && read->has_value());
        Intention e = **read;
        QCOMPARE(e.intentionTypeId, std::optional<QString>());
        QCOMPARE(e.priestId, std::optional<QString>());
        e.description = QStringLiteral("zmieniony");
        QVERIFY(awaitFuture(f.repository->updateIntention(e)));
        const auto row = f.rows(QStringLiteral("SELECT intention_type_id, priest_id, description FROM intentions WHERE id = 'e'")).value(0);
        QCOMPARE(row.value("description").toString(), QStringLiteral("zmieniony"));
        QCOMPARE(row.value("intention_type_id").toString(), QString());
        // The column still holds "" after the update, although the entity carried no type. The
        // empty string is the table's form and null the payload's form of the same absence.
        QVERIFY(!row.value("intention_type_id").isNull());
        const QJsonObject payload = f.outboxPayload(QStringLiteral("e"));
        // QJsonValue::isNull is false for a key that is missing altogether, so these checks also
        // prove that both keys are sent with an explicit null.
        QVERIFY(payload.value("intention_type_id").isNull());
        QVERIFY(payload.value("priest_id").isNull());

        // A type and a priest that are named stay.
        f.insert(QStringLiteral("intentions"), {{"id", "t"}, {"parish_id", "p1"}, {"intention_type_id", "t1"}, {"priest_id", "pr1"},
                                                {"intention_date", QDateTime(QDate(2024, 5, 2), QTime(0, 0))},
                                                {"description", "d"}, {"ordered_by", "o"}, {"amount", 1}});
        const auto named = awaitFuture(f.repository->getIntention(QStringLiteral("t")));
        QVERIFY(named && named->has_value());
        QCOMPARE((*named)->intentionTypeId, std::optional<QString>(QStringLiteral("t1")));
        QCOMPARE((*named)->priestId, std::optional<QString>(QStringLiteral("pr1")));
    }

    void addDoesNotWaitForAHangingPush()
    {
        IntentionDb f;
        f.hangPushes = true;
        QElapsedTimer clock;
        clock.start();
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("a"), QDate(2024, 5, 1)))));
        // The push never completes here, so an add that waited for it could not finish in time.
        // The bound is loose enough for a slow machine.
        QVERIFY(clock.elapsed() < 2000);
        // With the push unfinished the row has to stay unsynced and its outbox entry has to
        // remain, or the change would be lost to later syncing.
        QCOMPARE(f.value(QStringLiteral("SELECT is_synced FROM intentions")).toInt(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox")).toInt(), 1);
    }

    void updateOfMissingIdQueuesButWritesNothing()
    {
        IntentionDb f;
        // An update of an unknown ID reports success. Callers cannot take the result as proof that
        // a local row existed: the table stays empty while the change is still queued for the
        // backend.
        QVERIFY(awaitFuture(f.repository->updateIntention(IntentionDb::intention(QStringLiteral("x"), QDate(2024, 5, 1)))));
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM intentions")).toInt(), 0);
        QCOMPARE(f.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = 'x'")).toInt(), 1);
    }

    void deleteMarksAndHides()
    {
        IntentionDb f;
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("a"), QDate(2024, 5, 1)))));
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("a"))));
        const auto row = f.rows(QStringLiteral("SELECT is_deleted, is_synced FROM intentions WHERE id = 'a'")).value(0);
        // Deleting only marks the row. It stays in the table, unsynced, so the deletion can still
        // be sent, and the reads at the end of this test filter it out.
        QCOMPARE(row.value("is_deleted").toInt(), 1);
        QCOMPARE(row.value("is_synced").toInt(), 0);
        const QJsonObject payload = f.outboxPayload(QStringLiteral("a"));
        QCOMPARE(payload.value("is_deleted").toBool(), true);
        // The payload names the operation as well as the flag, so a queued deletion can be told
        // from an ordinary edit.
        QCOMPARE(payload.value("_op").toString(), QStringLiteral("delete"));
        QCOMPARE(awaitFuture(f.repository->getAllIntentions())->size(), 0);
        QVERIFY(!awaitFuture(f.repository->getIntention(QStringLiteral("a")))->has_value());
    }

    // Every write of an intention goes into the journal with the record before and after.
    void writesAreJournalled()
    {
        IntentionDb f;
        intentions::Intention a = IntentionDb::intention(QStringLiteral("a"), QDate(2024, 5, 1));
        QVERIFY(awaitFuture(f.repository->addIntention(a)));
        a.description = QStringLiteral("Za śp. Jana");
        QVERIFY(awaitFuture(f.repository->updateIntention(a)));
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("a"))));
        // Ordering by rowid returns the journal in the order of writing, which the action list and
        // the row indexes below depend on.
        const QList<QVariantMap> rows = f.rows(QStringLiteral(
            "SELECT action, affected_table, parish_id, old_values, new_values FROM audit_logs WHERE record_id = 'a' ORDER BY rowid"));
        QCOMPARE(rows.size(), 3);
        QStringList actions;
        for (const QVariantMap &r : rows) {
            actions << r.value("action").toString();
            QCOMPARE(r.value("affected_table").toString(), QStringLiteral("intentions"));
            QCOMPARE(r.value("parish_id").toString(), a.parishId);
        }
        // The extra parentheses keep the commas inside the braces from being read as separators of
        // macro arguments.
        QCOMPARE(actions, (QStringList{"create", "update", "delete"}));
        // A creation has nothing before it, so old_values is NULL. The update carries the new text
        // only in new_values, and the deletion keeps that text in old_values, so the last state
        // can be read from the journal.
        QVERIFY(rows[0].value("old_values").isNull());
        QVERIFY(rows[1].value("new_values").toString().contains(QStringLiteral("Za śp. Jana")));
        QVERIFY(!rows[1].value("old_values").toString().contains(QStringLiteral("Za śp. Jana")));
        QVERIFY(rows[2].value("old_values").toString().contains(QStringLiteral("Za śp. Jana")));
    }

    void parishFilters()
    {
        IntentionDb f;
        // Upcoming is judged against the real current date, so the dates are relative to today;
        // fixed ones would stop being upcoming.
        const QDate future = QDate::currentDate().addDays(3);
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("own"), future))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("none"), future, {}, QString()))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("other"), future, {}, QStringLiteral("p2")))));
        // Past ones of the parish and of none are not upcoming.
        const QDate past = QDate::currentDate().addDays(-3);
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("own-past"), past))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("none-past"), past, {}, QString()))));
        // The full list is strict about the parish: "own" and "own-past" count, the rows without a
        // parish do not. The upcoming list below is wider and also takes "none".
        QCOMPARE(awaitFuture(f.repository->getAllIntentions())->size(), 2);
        // The limit of 10 is above the five stored rows, so a missing ID can only come from the
        // filters.
        const auto upcoming = awaitFuture(f.repository->getUpcomingIntentions(10));
        QStringList ids;
        for (const Intention &i : *upcoming)
            ids << i.id;
        // Sorted because this test is about which rows come back, not about their order.
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("none"), QStringLiteral("own")}));
    }

    // The month holds the parish's intentions and those of no parish, of that month only.
    void monthWatchTakesTheParishAndNone()
    {
        IntentionDb f;
        // The last day of May with the days just before and after the month tests both edges at
        // once. "none-after" shows that a row without a parish still has to fall inside the month.
        const QDate inMonth(2024, 5, 31), before(2024, 4, 30), after(2024, 6, 1);
        for (const auto &[id, day, parish] : {std::tuple{"own", inMonth, QStringLiteral("p1")},
                                              std::tuple{"none", inMonth, QString()},
                                              std::tuple{"other", inMonth, QStringLiteral("p2")},
                                              std::tuple{"own-before", before, QStringLiteral("p1")},
                                              std::tuple{"none-after", after, QString()}})
            QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QString::fromLatin1(id), day, {}, parish))));
        auto watch = f.repository->watchMonthlyIntentions(2024, 5);
        // The spy counts only signals sent after it is connected, and wait() runs the event loop
        // until the next one. Both work because the first delivery comes later, not inside
        // watchMonthlyIntentions.
        QSignalSpy delivered(watch.get(), &intentions::MonthlyIntentionsWatch::delivered);
        QVERIFY(delivered.wait());
        const auto latest = watch->latest();
        QVERIFY(latest);
        QStringList ids;
        for (const Intention &i : *latest)
            ids << i.id;
        ids.sort();
        QCOMPARE(ids, (QStringList{QStringLiteral("none"), QStringLiteral("own")}));
    }

    // A fresh repository reads the month behind its parish: a write made while that first read
    // is on its way still reaches the list, and the other parish's rows stay out.
    void monthWatchSeesAWriteMadeWhileItsParishIsRead()
    {
        IntentionDb f;
        // The watch is opened before anything is stored, and no delivery is awaited before the
        // writes. Waiting for one first would miss the overlap this test is about.
        auto watch = f.repository->watchMonthlyIntentions(2024, 5);
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("own"), QDate(2024, 5, 2), {},
                                                                              QStringLiteral("p1")))));
        QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QStringLiteral("other"), QDate(2024, 5, 2), {},
                                                                              QStringLiteral("p2")))));
        // The number of deliveries is not fixed, so the state is polled. The first condition
        // guards the second, as latest() is empty until something has been delivered.
        QTRY_VERIFY(watch->latest() && watch->latest()->size() == 1);
        QCOMPARE(watch->latest()->first().id, QStringLiteral("own"));
    }

    // The month comes in the order the rows were stored, whatever their days and parishes; the
    // deleted and the other parish's rows stay out.
    void monthWatchKeepsTheStoredOrder()
    {
        IntentionDb f;
        for (const auto &[id, day, parish] : {std::tuple{"late", 20, QStringLiteral("p1")}, std::tuple{"early", 5, QStringLiteral("p1")},
                                              std::tuple{"none", 10, QString()}, std::tuple{"other", 7, QStringLiteral("p2")},
                                              std::tuple{"gone", 3, QStringLiteral("p1")}, std::tuple{"early-too", 5, QStringLiteral("p1")}})
            QVERIFY(awaitFuture(
                f.repository->addIntention(IntentionDb::intention(QString::fromLatin1(id), QDate(2024, 5, day), {}, parish))));
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("gone"))));
        // "evening" has the earliest day of the month but is stored last. It has to come last in
        // the list too, which a sort by date would break.
        Intention evening = IntentionDb::intention(QStringLiteral("evening"), QDate(2024, 5, 1));
        evening.intentionDate = QDateTime(QDate(2024, 5, 1), QTime(19, 0));
        QVERIFY(awaitFuture(f.repository->addIntention(evening)));
        auto watch = f.repository->watchMonthlyIntentions(2024, 5);
        QSignalSpy delivered(watch.get(), &intentions::MonthlyIntentionsWatch::delivered);
        QVERIFY(delivered.wait());
        const auto latest = watch->latest();
        QVERIFY(latest);
        QStringList ids;
        for (const Intention &i : *latest)
            ids << i.id;
        // The list is compared unsorted, unlike in the tests above, because the order itself is
        // the result here.
        QCOMPARE(ids, (QStringList{"late", "early", "none", "early-too", "evening"}));
    }

    void withoutParishReadsAreEmptyButUpcomingSeesAll()
    {
        IntentionDb f(false);
        f.insert(QStringLiteral("intentions"), {{"id", "a"}, {"parish_id", "p9"}, {"intention_type_id", ""},
                                                {"intention_date", QDateTime(QDate::currentDate().addDays(1), QTime(0, 0))},
                                                {"description", "d"}, {"ordered_by", "o"}, {"amount", 1}});
        // With no parish to filter by, the full list returns nothing, whereas the upcoming list
        // drops the parish condition and returns the row of "p9".
        QCOMPARE(awaitFuture(f.repository->getAllIntentions())->size(), 0);
        QCOMPARE(awaitFuture(f.repository->getUpcomingIntentions(5))->size(), 1);
    }

    void configurationWritesItsParishRow()
    {
        IntentionDb f(false);
        f.insert(QStringLiteral("parish_configurations"), {{"id", "cfg"}, {"name", "Św. Anny"}});
        // Asking for the current parish does more than read: it takes the ID from the
        // configuration and creates the matching parishes row. The query below therefore has to
        // come after this call.
        QCOMPARE(awaitFuture(f.repository->currentParishId()), std::optional<QString>(QStringLiteral("cfg")));
        const auto row = f.rows(QStringLiteral("SELECT name, city, postal_code FROM parishes WHERE id = 'cfg'")).value(0);
        QCOMPARE(row.value("name").toString(), QStringLiteral("Św. Anny"));
        // The configuration inserted above gives only a name, so the city and the postal code are
        // filled with "-".
        QCOMPARE(row.value("city").toString(), QStringLiteral("-"));
        QCOMPARE(row.value("postal_code").toString(), QStringLiteral("-"));
    }

    void seriesStopsAtTheFailingAdd()
    {
        IntentionDb f;
        // The trigger makes the database itself refuse "b", so the failure arises in the middle of
        // the series with a real error text.
        f.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON intentions WHEN NEW.id = 'b' "
                              "BEGIN SELECT RAISE(ABORT, 'odrzucona'); END"));
        const auto r = awaitFuture(f.repository->createCustomSeries(
            {IntentionDb::intention("a", QDate(2024, 5, 1)), IntentionDb::intention("b", QDate(2024, 5, 2)),
             IntentionDb::intention("c", QDate(2024, 5, 3))}));
        QVERIFY(!r);
        QVERIFY(r.error().message().startsWith(QStringLiteral("Błąd tworzenia serii intencji: Failed to add intention: ")));
        QVERIFY(r.error().message().contains(QStringLiteral("odrzucona")));
        // The adds are not rolled back together: "a" stays stored, "b" is refused and "c" is never
        // tried. After a failed series the caller has to expect its first part in the table.
        QCOMPARE(f.value(QStringLiteral("SELECT group_concat(id) FROM intentions")).toString(), QStringLiteral("a"));

        // The use case throws the failure itself.
        intentions::CreateIntention create{f.repository};
        // The trigger is still in place, so adding "b" fails again, this time through the use
        // case.
        auto thrown = create(IntentionDb::intention("b", QDate(2024, 5, 2)));
        // qWaitFor keeps processing events while the future completes; waitForFinished alone would
        // block this thread. Once the future is finished, that call only rethrows the stored
        // exception.
        QVERIFY(QTest::qWaitFor([&] { return thrown.isFinished(); }));
        try {
            thrown.waitForFinished();
            QFAIL("expected the failure");
        } catch (const intentions::FailureException &e) {
            QCOMPARE(e.failure().kind(), FailureKind::DatabaseFailure);
        }
    }

    void monthWatch_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<QDateTime>("inside");
        QTest::addColumn<QDateTime>("outside");
        // The last millisecond of 29 February is inside and midnight of 1 March is outside, so the
        // range has to reach up to the next month's start without including it.
        QTest::newRow("leap February") << 2 << QDateTime(QDate(2024, 2, 29), QTime(23, 59, 59, 999))
                                       << QDateTime(QDate(2024, 3, 1), QTime(0, 0));
        // December is the month whose end falls in the next year, so adding one to the month
        // number is not enough. The row outside lies one second before 1 December.
        QTest::newRow("December") << 12 << QDateTime(QDate(2024, 12, 31), QTime(0, 0))
                                  << QDateTime(QDate(2024, 11, 30), QTime(23, 59, 59));
    }
    void monthWatch()
    {
        QFETCH(int, month);
        QFETCH(QDateTime, inside);
        QFETCH(QDateTime, outside);
        IntentionDb f;
        Intention in = IntentionDb::intention(QStringLiteral("in"), inside.date());
        // The helper takes only a day, so the exact moment is set afterwards; the edge cases
        // depend on the time of day.
        in.intentionDate = inside;
        Intention out = IntentionDb::intention(QStringLiteral("out"), outside.date());
        out.intentionDate = outside;
        // Stored before the watch opens, so the first delivery had the chance to include it. The
        // size of 0 then shows that the month's edge kept it out.
        QVERIFY(awaitFuture(f.repository->addIntention(out)));
        auto watch = f.repository->watchMonthlyIntentions(2024, month);
        QSignalSpy delivered(watch.get(), &intentions::MonthlyIntentionsWatch::delivered);
        QVERIFY(delivered.wait());
        QCOMPARE(watch->latest()->size(), 0);
        QVERIFY(awaitFuture(f.repository->addIntention(in)));
        // The same watch has to follow later writes without being reopened. Its updates arrive
        // after the write has completed, hence the polling here and after the deletion.
        QTRY_COMPARE(watch->latest()->size(), 1);
        QVERIFY(awaitFuture(f.repository->deleteIntention(QStringLiteral("in"))));
        QTRY_COMPARE(watch->latest()->size(), 0);
    }
};

class TestIntentionRealtimeList : public QObject {
    Q_OBJECT
private slots:
    void pendingLocalWorkSurvives()
    {
        IntentionDb f;
        // "edited": a local edit waiting in the outbox; "deleted": deleted here, not yet pushed;
        // "unsynced": written without an outbox row yet; "clean": synced.
        for (const char *id : {"edited", "deleted", "unsynced", "clean"})
            QVERIFY(awaitFuture(f.repository->addIntention(IntentionDb::intention(QString::fromLatin1(id), QDate(2024, 5, 1)))));
        // Only "edited" keeps a queued outbox row. The other three look already sent, so their
        // fate depends on the flags in the intentions table.
        f.exec(QStringLiteral("UPDATE sync_outbox SET status = 'sent' WHERE record_id IN ('deleted', 'unsynced', 'clean')"));
        f.exec(QStringLiteral("UPDATE intentions SET is_synced = 1 WHERE id = 'clean'"));
        // Marked as synced on purpose: with no queued row and no unsynced flag, is_deleted alone
        // keeps the server's copy from bringing it back.
        f.exec(QStringLiteral("UPDATE intentions SET is_deleted = 1, is_synced = 1 WHERE id = 'deleted'"));

        QList<Intention> remote;
        for (const char *id : {"edited", "deleted", "unsynced", "clean", "new"}) {
            Intention i = IntentionDb::intention(QString::fromLatin1(id), QDate(2024, 5, 1));
            // The shared text marks the server's version, so a later search by description shows
            // which rows were overwritten.
            i.description = QStringLiteral("z serwera");
            remote << i;
        }
        const int written = f.database->run([&](db::Connection &c) { return IntentionRealtimeSubscription::applyList(c, remote); });
        // Of five incoming records two are written: "clean", which has no local work to lose, and
        // "new", which has no local row. The other three are skipped and not counted.
        QCOMPARE(written, 2);
        QCOMPARE(f.value(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM intentions WHERE description = "
                                        "'z serwera' ORDER BY id)")).toString(),
                 QStringLiteral("clean,new"));
        // A row that came from the server is stored as synced, since it holds no local change left
        // to push.
        QCOMPARE(f.value(QStringLiteral("SELECT is_synced FROM intentions WHERE id = 'new'")).toInt(), 1);
        QCOMPARE(f.value(QStringLiteral("SELECT is_deleted FROM intentions WHERE id = 'deleted'")).toInt(), 1);
    }
};

// The .moc file included after these lines is needed because both Q_OBJECT classes are defined in
// a source file rather than in a header.
SORVIA_TEST(TestIntentionRepository)
SORVIA_TEST(TestIntentionRealtimeList)
#include "test_intention_repository.moc"
