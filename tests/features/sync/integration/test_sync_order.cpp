#include "computer_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// A family and its members as the card file queues them: the members' payloads carry no
// parish (the backend takes it from the family), and here they are queued before the family.
void writeFamilies(Computer &c, TwoComputerLab &lab, const QString &prefix, int families, int membersEach)
{
    for (int f = 0; f < families; ++f) {
        const QString family = lab.id(QStringLiteral("%1-f%2").arg(prefix).arg(f));
        for (int m = 0; m < membersEach; ++m)
            c.write("family_members", QStringLiteral("%1-m%2").arg(family).arg(m),
                    {{"parish_id", lab.parish}, {"family_id", family}, {"first_name", "Jan"}, {"last_name", "Nowak"}});
        c.write("families", family, {{"parish_id", lab.parish}, {"family_name", "Nowak"}});
    }
    c.database->run([](db::Connection &db) {
        db.execute("UPDATE sync_outbox SET payload_json = json_remove(payload_json, '$.parish_id') "
                   "WHERE table_name = 'family_members' AND status = 'queued'");
    });
}

int backendCount(const QString &table, const QString &parish)
{
    StandinSql sql;
    return sql.scalar(QStringLiteral("SELECT count(*) FROM public.%1 WHERE parish_id = $1 AND NOT is_deleted").arg(table).toUtf8(),
                      PgParams{parish.toUtf8()})
        .toInt();
}

int liveRows(Computer &c, const QString &table)
{
    return c.value(QStringLiteral("SELECT count(*) FROM %1 WHERE is_deleted = 0").arg(table)).toInt();
}

// Outbox rows ever refused: an error row, or one sent after more than one try.
int refusedRows(Computer &c)
{
    return c.value("SELECT count(*) FROM sync_outbox WHERE status = 'error' OR retries > 1").toInt();
}

// The realtime listeners of a signed-in computer, as the program starts them.
struct Listening {
    ParishRealtimeController parish;
    GlobalRealtimeService global;

    Listening(Computer &c, const QString &parishId) : parish(*c.container), global(*c.container)
    {
        currentParishProvider(*c.container).selectParish(ParishConfiguration{parishId, std::nullopt, "P", {}, {}});
        parish.start();
        global.start();
    }
    bool joined() const
    {
        const auto channels = parish.channels();
        return !channels.isEmpty() && channels[0]->state() == RealtimeChannel::State::Joined && global.channel()
               && global.channel()->state() == RealtimeChannel::State::Joined;
    }
};

} // namespace

class SyncOrderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // 40 families with a member each, then, while that push runs, 200 more with two members
    // each: every member goes up after its family, in the run that carries it, and none is
    // refused on the way.
    void membersGoUpAfterTheirFamiliesWithoutARefusal()
    {
        TwoComputerLab lab;
        QVERIFY(lab.a->sync().success);
        writeFamilies(*lab.a, lab, "first", 40, 1);
        QFuture<SyncResult> running = lab.a->engine().synchronizeAll();
        // Ideally mid-push; a push that sends nothing in time still has the second batch behind it.
        (void)QTest::qWaitFor([&] { return running.isFinished() || lab.a->value("SELECT count(*) FROM sync_outbox WHERE status = 'sent'").toInt() > 0; },
                        30000);
        writeFamilies(*lab.a, lab, "second", 200, 2);
        const SyncResult first = await(running, 60000);
        QVERIFY2(first.success, qPrintable(first.message.value_or("")));
        QCOMPARE(refusedRows(*lab.a), 0);
        const SyncResult second = lab.a->sync();
        QVERIFY2(second.success, qPrintable(second.message.value_or("")));
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QCOMPARE(refusedRows(*lab.a), 0);
        QCOMPARE(syncStatusProvider(*lab.a->container).state().outboxErrors, 0);
        QCOMPARE(backendCount("families", lab.parish), 240);
        QCOMPARE(backendCount("family_members", lab.parish), 440);

        QVERIFY(lab.b->sync().success);
        QCOMPARE(liveRows(*lab.b, "family_members"), 440);
    }

    // A new record whose payload has no creation time (the registers' and the imports' form)
    // reaches the backend with the one stored here; a record pulled from B and edited on A goes
    // up as A's write.
    void pushedRowsCarryTheirCreationTimeAndThisComputersName_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::newRow("baptisms") << "baptisms" << "notes";
        QTest::newRow("families") << "families" << "notes";
        QTest::newRow("offerings") << "offerings" << "description";
    }
    void pushedRowsCarryTheirCreationTimeAndThisComputersName()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        TwoComputerLab lab;
        QVERIFY(lab.a->sync().success);
        auto values = [&](const QString &id, const QString &text) {
            QVariantMap v = table == "baptisms" ? lab.baptism(id, text) : QVariantMap{{"parish_id", lab.parish}};
            v.insert(field, text);
            return v;
        };

        const QString made = lab.id("made");
        lab.a->write(table, made, values(made, "nowy"));
        const qint64 createdAt = QDateTime::currentSecsSinceEpoch() - 3 * 86400;
        lab.a->database->run([&](db::Connection &c) {
            c.execute(QStringLiteral("UPDATE %1 SET created_at = ? WHERE id = ?").arg(table), {createdAt, made});
            c.execute("UPDATE sync_outbox SET payload_json = json_remove(payload_json, '$.created_at') WHERE record_id = ?",
                      {made});
        });
        QVERIFY(lab.a->sync().success);
        StandinSql sql;
        const QByteArray id = made.toUtf8();
        QCOMPARE(sql.scalar(QStringLiteral("SELECT extract(epoch FROM created_at)::bigint FROM public.%1 WHERE id = $1")
                                .arg(table)
                                .toUtf8(),
                            PgParams{id})
                     .toLongLong(),
                 createdAt);

        const QString pulled = lab.id("pulled");
        lab.b->write(table, pulled, values(pulled, "z komputera B"));
        QVERIFY(lab.b->sync().success);
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->value(QStringLiteral("SELECT updated_by FROM %1 WHERE id = ?").arg(table), {pulled}).toString(),
                 QString("device-B"));
        lab.a->write(table, pulled, {{field, "poprawione na A"}});
        QVERIFY(lab.a->sync().success);
        const PgParams key{pulled.toUtf8()};
        QCOMPARE(sql.scalar(QStringLiteral("SELECT updated_by FROM public.%1 WHERE id = $1").arg(table).toUtf8(), key),
                 QString("device-A"));
        QCOMPARE(sql.scalar(QStringLiteral("SELECT %2 FROM public.%1 WHERE id = $1").arg(table, field).toUtf8(), key),
                 QString("poprawione na A"));
    }

    // A pulled act held aside for its act number (a local act holds it) is in the status when the
    // program starts again, before any run.
    void heldAsideActsShowAfterARestart()
    {
        TwoComputerLab lab;
        QVERIFY(lab.a->sync().success);
        lab.a->write("baptisms", lab.id("a1"), lab.baptism("7/2024", "z komputera A"));
        QVERIFY(lab.a->sync().success);
        lab.b->write("baptisms", lab.id("b1"), lab.baptism("7/2024", "z komputera B"));
        // B's own act has not gone up (its row waits as an error).
        lab.b->database->run([](db::Connection &c) {
            c.execute("UPDATE sync_outbox SET status = 'error', retries = 10 WHERE status = 'queued'");
        });
        lab.b->sync();
        auto heldOf = [&](Computer &c) {
            QStringList out;
            for (const PulledRowRefusal &r : syncStatusProvider(*c.container).state().pullRefusals)
                if (r.kept)
                    out << r.table + '/' + r.recordId + '/' + r.actNumber.value_or("");
            return out;
        };
        const QStringList expected{"baptisms/" + lab.id("a1") + "/7/2024"};
        QCOMPARE(heldOf(*lab.b), expected);

        const QString url = StandinEnv::get().url;
        lab.b.reset();
        lab.b = std::make_unique<Computer>(QStringLiteral("B"), url);
        lab.b->signIn(lab.account.email);
        QVERIFY(heldOf(*lab.b).isEmpty());
        await(lab.b->engine().showHeldAside());
        QCOMPARE(heldOf(*lab.b), expected);
    }

    // An import undone on A (1 000 acts), and 240 families and 200 intentions deleted there: B,
    // with no list open, only its realtime listeners, sees them gone within seconds.
    void deletionsOnAReachBWithoutItsListOpen()
    {
        TwoComputerLab lab;
        QVERIFY(lab.a->sync().success);
        QStringList acts, families, intentions;
        for (int i = 0; i < 1000; ++i) {
            acts << lab.id(QStringLiteral("act%1").arg(i));
            lab.a->write("baptisms", acts.last(), lab.baptism(QStringLiteral("%1/2024").arg(i), "import"));
        }
        for (int i = 0; i < 240; ++i) {
            families << lab.id(QStringLiteral("fam%1").arg(i));
            lab.a->write("families", families.last(), {{"parish_id", lab.parish}, {"family_name", "Nowak"}});
        }
        for (int i = 0; i < 200; ++i) {
            intentions << lab.id(QStringLiteral("int%1").arg(i));
            lab.a->write("intentions", intentions.last(),
                         {{"parish_id", lab.parish}, {"description", "za zmarłych"}, {"time", "18:00"}});
        }
        QVERIFY(lab.a->sync(120000).success);
        QVERIFY(lab.b->sync(120000).success);
        QCOMPARE(liveRows(*lab.b, "baptisms"), 1000);
        QCOMPARE(liveRows(*lab.b, "families"), 240);
        QCOMPARE(liveRows(*lab.b, "intentions"), 200);

        Listening listening(*lab.b, lab.parish);
        QTRY_VERIFY_WITH_TIMEOUT(listening.joined(), 10000);
        for (const QString &id : acts)
            lab.a->remove("baptisms", id);
        for (const QString &id : families)
            lab.a->remove("families", id);
        for (const QString &id : intentions)
            lab.a->remove("intentions", id);
        QVERIFY(lab.a->sync(120000).success);
        QElapsedTimer sinceDone;
        sinceDone.start();
        QTRY_VERIFY_WITH_TIMEOUT(liveRows(*lab.b, "baptisms") + liveRows(*lab.b, "families") + liveRows(*lab.b, "intentions") == 0,
                                 15000);
        qInfo().noquote() << QStringLiteral("deletions seen on B %1 ms after A's run ended").arg(sinceDone.elapsed());
    }
};

SORVIA_TEST(SyncOrderTest)
#include "test_sync_order.moc"
