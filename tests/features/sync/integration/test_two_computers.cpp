/*
 * Runs two computers of one parish against a backend and checks what each holds after explicit
 * sync runs. A typical test writes on A, syncs A to push, syncs B to pull, and then reads B's
 * file, so the order of the sync calls decides what each side can know. Some tests reach into the
 * sync tables to bring about states that would otherwise need a failed push or a fresh pull. Only
 * the realtime test leaves B's run to the channel.
 */
#include "computer_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using Lab = TwoComputerLab;

QString notesOf(Computer &c, const QString &id)
{
    // A missing row gives no notes, so comparing with a text also checks that the row is there.
    return c.value(QStringLiteral("SELECT notes FROM baptisms WHERE id = ?"), {id}).toString();
}

} // namespace

// Each slot builds its own lab and takes its record ids from it, so no test relies on rows left by
// another.
class TwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writeOnAAppearsOnB()
    {
        Lab lab;
        // A local write only; it reaches the backend with the sync on the next line, which pushes
        // the outbox.
        lab.a->write("baptisms", lab.id("b1"), lab.baptism("1/2024", "pierwszy"));
        const SyncResult pushed = lab.a->sync();
        QVERIFY2(pushed.success, qPrintable(pushed.message.value_or("")));
        // Both signs of a finished push are checked: nothing waits in the outbox and the row
        // itself is marked as synced.
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QCOMPARE(lab.a->value("SELECT is_synced FROM baptisms WHERE id = ?", {lab.id("b1")}).toInt(), 1);

        QVERIFY(lab.b->sync().success);
        // value(0) gives an empty map if the row did not arrive, so the comparisons below fail
        // instead of reading past the end of the list.
        const auto row = lab.b->query("SELECT baptism_number, priest_first_name, priest_last_name, notes, is_synced "
                                      "FROM baptisms WHERE id = ?",
                                      {lab.id("b1")})
                             .value(0);
        QCOMPARE(row.value("baptism_number").toString(), QString("1/2024"));
        QCOMPARE(row.value("priest_first_name").toString(), QString("Adam"));
        QCOMPARE(row.value("priest_last_name").toString(), QString("Nowak"));
        QCOMPARE(row.value("notes").toString(), QString("pierwszy"));
        QCOMPARE(row.value("is_synced").toInt(), 1);
        // The parish row has to come down too, not just the act that was written.
        QCOMPARE(lab.b->value("SELECT name FROM parishes WHERE id = ?", {lab.parish}).toString(),
                 QString("Parafia św. Anny"));

        StandinSql sql;
        // The backend keeps the priest as one minister text, "Adam Nowak", while the local row has
        // the first and the last name in two columns.
        QCOMPARE(sql.scalar("SELECT minister FROM public.baptisms WHERE id = $1", PgParams{lab.id("b1").toUtf8()}), QString("Adam Nowak"));
        QCOMPARE(sql.scalar("SELECT updated_by FROM public.baptisms WHERE id = $1", PgParams{lab.id("b1").toUtf8()}), QString("device-A"));
    }

    // Signed out, a computer asks the backend nothing: its writes wait, unrefused, for the next
    // session, and then go up. The parish rows it keeps copy the backend's and wait for nothing.
    void aSignedOutComputerKeepsItsWritesForTheNextSession()
    {
        Lab lab;
        // A first run leaves nothing unsynced behind, so that the only write waiting after the
        // sign-out is the one made below.
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->value("SELECT count(*) FROM parishes WHERE is_synced = 0").toInt(), 0);
        QVERIFY(await(lab.a->client->auth().signOut()));
        lab.a->write("baptisms", lab.id("out"), lab.baptism("9/2024", "bez sesji"));

        const SyncResult run = lab.a->sync();
        QVERIFY(!run.success);
        QCOMPARE(run.message.value_or(QString()), ImprovedSyncService::signedOutMessage);
        // The outbox is also processed directly, past the check made by the full run, and must
        // report that nothing was sent.
        QCOMPARE(await(lab.a->engine().processOutbox()), 0);
        const QVariantMap waiting = lab.a->query("SELECT status, retries FROM sync_outbox WHERE record_id = ?", {lab.id("out")}).value(0);
        // Still queued with no retry used: a try without a session must not push the row towards
        // the error state.
        QCOMPARE(waiting.value("status").toString(), QString("queued"));
        QCOMPARE(waiting.value("retries").toInt(), 0);

        lab.a->signIn(lab.account.email);
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(notesOf(*lab.b, lab.id("out")), QString("bez sesji"));
    }

    // An edit on B still waiting in its outbox is not replaced by A's older change; it goes up
    // when B can push, and A gets it.
    void pendingEditOnBSurvivesAnOlderChangeFromA()
    {
        Lab lab;
        lab.a->write("baptisms", lab.id("b1"), lab.baptism("1/2024", "pierwszy"));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);

        // Only the notes are given, and the rest of the act stays as it was written first.
        lab.a->write("baptisms", lab.id("b1"), {{"notes", "z komputera A"}});
        QVERIFY(lab.a->sync().success);
        lab.b->write("baptisms", lab.id("b1"), {{"notes", "z komputera B"}});
        // B's push has not gone through yet (its row waits as an error).
        lab.b->database->run([](db::Connection &c) {
            // Status error with 10 retries keeps the row out of the next push, so B pulls A's
            // change while its own edit is still waiting. The local text must stay "z komputera
            // B".
            c.execute("UPDATE sync_outbox SET status = 'error', retries = 10 WHERE status = 'queued'");
        });
        QVERIFY(lab.b->sync().success);
        QCOMPARE(notesOf(*lab.b, lab.id("b1")), QString("z komputera B"));

        lab.b->database->run([](db::Connection &c) {
            // Puts the held row back in the queue, as if the push could be tried afresh.
            c.execute("UPDATE sync_outbox SET status = 'queued', retries = 0 WHERE status = 'error'");
        });
        // B goes first, so that its edit is on the backend when A pulls. The other way round A
        // would still hold its own text.
        QVERIFY(lab.b->sync().success);
        QVERIFY(lab.a->sync().success);
        QCOMPARE(notesOf(*lab.a, lab.id("b1")), QString("z komputera B"));
        QCOMPARE(notesOf(*lab.b, lab.id("b1")), QString("z komputera B"));
    }

    // The backend stamps every push: this computer's own rows come back past the watermark. One
    // that has not changed since is left as it is (no write, no audit row, no notice to the
    // lists); a row another computer changed in the same pull is still stored.
    void ownPushedRowsPulledBackChangeNothing()
    {
        Lab lab;
        lab.a->write("baptisms", lab.id("b1"), lab.baptism("1/2024", "pierwszy"));
        lab.a->write("baptisms", lab.id("b2"), lab.baptism("2/2024", "drugi"));
        // Sorted by id, so index 0 is b1 and index 1 is b2 in the lists taken before and after.
        auto rowsOf = [&](Computer &c) {
            return c.query("SELECT * FROM baptisms WHERE id IN (?, ?) ORDER BY id", {lab.id("b1"), lab.id("b2")});
        };
        // The columns that differ, as "column: now / before".
        auto differences = [](const QVariantMap &now, const QVariantMap &was) {
            // Goes through the columns of the earlier row. An empty result means that each of them
            // still has the same value, and otherwise the text names those that differ.
            QStringList out;
            for (auto it = was.cbegin(); it != was.cend(); ++it)
                if (now.value(it.key()) != it.value())
                    out << it.key() + ": " + now.value(it.key()).toString() + " / " + it.value().toString();
            return out.join(", ");
        };
        auto pullAudits = [&] {
            return lab.a->value("SELECT count(*) FROM audit_logs WHERE action LIKE 'sync_%'").toInt();
        };
        // Written an hour ago and edited since, and pushed without their creation time (as an
        // import's rows are): the backend's times and revision differ from these.
        lab.a->database->run([](db::Connection &c) {
            // Moves both times back by 3600 and sets the revision to 2, so a pull that stored the
            // backend's copy would show up as a difference in these columns.
            c.execute("UPDATE baptisms SET created_at = created_at - 3600, updated_at = updated_at - 3600, revision = 2");
        });
        // Taken before the push. The is_synced flag is set to 1 in the copy because that is the
        // one change the push is meant to make.
        QList<QVariantMap> before = rowsOf(*lab.a);
        for (QVariantMap &row : before)
            row.insert("is_synced", 1);
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        // Whatever the first run pulled, the next one pulls the pushed rows again from the start.
        lab.a->database->run([](db::Connection &c) { c.execute("DELETE FROM sync_timestamps WHERE table_name = 'baptisms'"); });
        // The spy is set up after the push, so it counts only the notices given from the repeated
        // pull onwards.
        QSignalSpy notices(lab.a->database->changes(u"baptisms"), &db::TableChanges::changed);
        const SyncResult again = lab.a->sync();
        QVERIFY(again.success);
        // Shows that the pushed rows really came back. Without this the checks for no change would
        // also pass if nothing had been pulled.
        QVERIFY(again.pulled >= 2);
        const QList<QVariantMap> pulledBack = rowsOf(*lab.a);
        QCOMPARE(pulledBack.size(), 2);
        for (int i = 0; i < 2; ++i)
            QVERIFY2(differences(pulledBack[i], before[i]).isEmpty(), qPrintable(differences(pulledBack[i], before[i])));
        QCOMPARE(pullAudits(), 0);
        QCOMPARE(notices.count(), 0);

        // Now b2 differs on the backend while b1 does not, so one pull has to store the first and
        // leave the second alone.
        lab.b->write("baptisms", lab.id("b2"), {{"notes", "z komputera B"}});
        QVERIFY(lab.b->sync().success);
        lab.a->database->run([](db::Connection &c) { c.execute("DELETE FROM sync_timestamps WHERE table_name = 'baptisms'"); });
        QVERIFY(lab.a->sync().success);
        const QList<QVariantMap> after = rowsOf(*lab.a);
        QVERIFY2(differences(after.value(0), before.value(0)).isEmpty(), qPrintable(differences(after.value(0), before.value(0))));
        QCOMPARE(after.value(1).value("notes").toString(), QString("z komputera B"));
        // Exactly one audit row, for b2. A second would mean that the unchanged b1 was stored as
        // well.
        QCOMPARE(pullAudits(), 1);
        QVERIFY(notices.count() >= 1);
    }

    void deleteOnARemovesTheRowOnB()
    {
        Lab lab;
        lab.a->write("baptisms", lab.id("b1"), lab.baptism("1/2024", "do usunięcia"));
        // Offerings are covered alongside baptisms so that the deletion is checked on a table that
        // is not a register book.
        lab.a->write("offerings", lab.id("o1"), {{"parish_id", lab.parish}, {"amount", 50.0}, {"description", "taca"}});
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(lab.b->value("SELECT count(*) FROM baptisms").toInt(), 1);
        QCOMPARE(lab.b->value("SELECT count(*) FROM offerings").toInt(), 1);

        lab.a->remove("baptisms", lab.id("b1"));
        lab.a->remove("offerings", lab.id("o1"));
        QVERIFY(lab.a->sync().success);
        // The count has no filter on is_deleted, so zero means that the row itself is gone from
        // the file after the push, not just marked.
        QCOMPARE(lab.a->value("SELECT count(*) FROM baptisms").toInt(), 0);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(lab.b->value("SELECT count(*) FROM baptisms").toInt(), 0);
        QCOMPARE(lab.b->value("SELECT count(*) FROM offerings").toInt(), 0);
        StandinSql sql;
        // The backend keeps the row as a deleted one, which is how B can learn of the deletion
        // when it pulls.
        QCOMPARE(sql.scalar("SELECT is_deleted::text FROM public.baptisms WHERE id = $1", PgParams{lab.id("b1").toUtf8()}), QString("true"));
    }

    // An undone delete (or a redone import) brings the act back as it was stored: on the backend
    // and on both computers it is live again, with no time of deletion left on it, and pulling
    // it back writes and audits nothing.
    void anActBroughtBackAfterItsDeleteIsLiveEverywhere()
    {
        Lab lab;
        const QString id = lab.id("b1");
        lab.a->write("baptisms", id, lab.baptism("1/2024", "przywrócony"));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);

        baptisms::BaptismLocalDatasource store(*lab.a->database);
        // Read before the deletion, because this copy is what is handed to restore later.
        const std::optional<baptisms::Baptism> act = await(store.getById(id));
        QVERIFY(act);
        await(store.remove(id));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(lab.b->value("SELECT count(*) FROM baptisms").toInt(), 0);
        StandinSql sql;
        const PgParams key{id.toUtf8()};
        // Makes sure that a time of deletion was set, so that finding it empty after the restore
        // means something.
        QCOMPARE(sql.scalar("SELECT (deleted_at IS NOT NULL)::text FROM public.baptisms WHERE id = $1", key), QString("true"));

        await(store.restore({*act}));
        // Counted after the restore, so audit rows written by the deletion and the restore are in
        // the baseline and only the syncs that follow could add to it.
        const int auditsBefore = lab.a->value("SELECT count(*) FROM audit_logs").toInt();
        QVERIFY(lab.a->sync().success);
        // Two facts in one value: "false" for is_deleted and "true" for an empty deleted_at.
        QCOMPARE(sql.scalar("SELECT is_deleted::text || ' ' || (deleted_at IS NULL)::text FROM public.baptisms "
                            "WHERE id = $1", key),
                 QString("false true"));
        // Dropping the stored timestamp makes A pull the table from the start and so meet its own
        // restored row again.
        lab.a->database->run([](db::Connection &c) { c.execute("DELETE FROM sync_timestamps WHERE table_name = 'baptisms'"); });
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->value("SELECT count(*) FROM audit_logs").toInt(), auditsBefore);
        // The same two facts in SQLite, where a comparison gives 0 or 1, hence "0 1" for a live
        // row without a time of deletion.
        QCOMPARE(lab.a->value("SELECT is_deleted || ' ' || (deleted_at IS NULL) FROM baptisms WHERE id = ?", {id}).toString(),
                 QString("0 1"));
        QVERIFY(lab.b->sync().success);
        QCOMPARE(lab.b->value("SELECT notes || ' ' || (deleted_at IS NULL) FROM baptisms WHERE id = ? AND is_deleted = 0", {id})
                     .toString(),
                 QString("przywrócony 1"));
    }

    void realtimeOnBStartsTheRun()
    {
        Lab lab;
        // Both computers are level before the listener starts, so the act that arrives later can
        // only come from the write below.
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        currentParishProvider(*lab.b->container).selectParish(ParishConfiguration{lab.parish, std::nullopt, "P", {}, {}});
        ParishRealtimeController realtime(*lab.b->container);
        realtime.start();
        // The channel list is checked for being empty before its first entry is read, because it
        // may hold nothing yet while the controller starts.
        auto subscribed = [&] {
            const auto channels = realtime.channels();
            return !channels.isEmpty() && channels[0]->state() == RealtimeChannel::State::Joined;
        };
        // A writes only once the channel is joined, since a change made earlier could go by
        // without a notice to B.
        QTRY_VERIFY_WITH_TIMEOUT(subscribed(), 10000);

        lab.a->write("baptisms", lab.id("b2"), lab.baptism("2/2024", "przez realtime"));
        QVERIFY(lab.a->sync().success);
        // No manual run on B: the channel's event starts it.
        QTRY_COMPARE_WITH_TIMEOUT(notesOf(*lab.b, lab.id("b2")), QString("przez realtime"), 15000);
        // The notice carried the name of the writing device, which shows that A's change was what
        // B's channel received.
        QCOMPARE(syncStatusProvider(*lab.b->container).state().lastRealtimeUpdatedBy,
                 std::optional<QString>("device-A"));
    }

    void largeTableArrivesInPages()
    {
        Lab lab;
        // Amounts run from 0 to 1199, each different, so a row that is missing or stored with
        // another's amount changes the sum checked at the end.
        for (int i = 0; i < 1200; ++i)
            lab.a->write("offerings", lab.id(QStringLiteral("o%1").arg(i)),
                         {{"parish_id", lab.parish}, {"amount", double(i)}, {"description", QString::number(i)}});
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->pendingOutbox(), 0);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.offerings WHERE parish_id = $1", PgParams{lab.parish.toUtf8()}),
                 QString("1200"));
        const SyncResult pulled = lab.b->sync();
        QVERIFY(pulled.success);
        // At least 1200, because other rows, such as the parish's, may be pulled in the same run.
        QVERIFY(pulled.pulled >= 1200);
        QCOMPARE(lab.b->value("SELECT count(*) FROM offerings").toInt(), 1200);
        // The sum of 0 to 1199 is 1199 * 1200 / 2 = 719400. Whole numbers of this size are exact
        // in a double, so the equality holds without a tolerance.
        QCOMPARE(lab.b->value("SELECT sum(amount) FROM offerings").toDouble(), 1199.0 * 1200 / 2);
    }
};

SORVIA_TEST(TwoComputersTest)
#include "test_two_computers.moc"
