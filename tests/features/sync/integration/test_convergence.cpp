/*
 * Drives two computers with random inserts, edits and deletions while sync runs overlap with them
 * and the gateway stops and starts. Each operation goes through write() or remove() and is noted
 * in last, the test's own record of what each computer did. A slot on B's pull progress adds
 * writes on A in the middle of B's pulls. Once the gateway is up for good, the computers sync in
 * turn until both outboxes are empty. The live rows of A, B and the backend are then compared with
 * each other and with last.
 */
#include "computer_fixture.h"
#include "support/registry.h"

#include <QRandomGenerator>
#include <QSet>
#include <QTest>

namespace {

struct TableSpec {
    const char *table;
    const char *field; // the value the test writes and compares
};
// A table added here needs the columns id, parish_id and is_deleted, and the named field, on both
// the local and the backend side. If it has a unique column, operate() must fill it as it does for
// baptisms.
const QList<TableSpec> tables{{"baptisms", "notes"},
                              {"families", "notes"},
                              {"offerings", "description"},
                              {"intention_types", "description"}};

using State = QHash<QString, QString>; // "table/id" → value, live rows only

// Deleted rows are left out, so a row marked as deleted and a row that never arrived compare as
// equal.
State localState(Computer &c)
{
    State state;
    for (const TableSpec &t : tables)
        for (const auto &row : c.query(QStringLiteral("SELECT id, %1 AS v FROM %2 WHERE is_deleted = 0")
                                           .arg(QLatin1String(t.field), QLatin1String(t.table))))
            state.insert(QLatin1String(t.table) + QLatin1Char('/') + row.value("id").toString(), row.value("v").toString());
    return state;
}

State backendState(const QString &parish)
{
    StandinSql sql;
    State state;
    for (const TableSpec &t : tables) {
        const PgResult rows = sql.exec(QStringLiteral("SELECT id, %1 FROM public.%2 WHERE parish_id = $1 AND NOT is_deleted")
                                           .arg(QLatin1String(t.field), QLatin1String(t.table))
                                           .toUtf8(),
                                       PgParams{parish.toUtf8()});
        for (int r = 0; r < rows.rows(); ++r)
            state.insert(QLatin1String(t.table) + QLatin1Char('/') + rows.text(r, 0), rows.text(r, 1));
    }
    return state;
}

// Counts each differing key once: the first loop takes changed values and keys absent from y, the
// second just keys absent from x. With x = {k:1, m:2} and y = {k:3, n:4} the result is 3.
int differences(const State &x, const State &y, const char *xName, const char *yName)
{
    int d = 0;
    auto show = [](const State &s, const QString &key) { return s.contains(key) ? s.value(key) : QStringLiteral("(none)"); };
    for (auto it = x.begin(); it != x.end(); ++it)
        if (!y.contains(it.key()) || y.value(it.key()) != it.value()) {
            ++d;
            qWarning().noquote() << "differs" << it.key() << xName << it.value() << yName << show(y, it.key());
        }
    for (auto it = y.begin(); it != y.end(); ++it)
        if (!x.contains(it.key())) {
            ++d;
            qWarning().noquote() << "differs" << it.key() << xName << "(none)" << yName << it.value();
        }
    return d;
}

} // namespace

// Two computers write at random while the backend goes away and comes back, and A also writes
// while B is between two pages of a pull; in the end both
// local databases and the backend hold the same rows, and every record shows one computer's
// latest acknowledged write (or its deletion).
class ConvergenceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void randomWritesWithBackendRestartsConverge()
    {
        QTemporaryDir documents;
        db::setDocumentsDirectoryOverride(documents.path());
        OwnGateway gateway;
        gateway.start();
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("converge"));
        const QString parish = uniqueId(QStringLiteral("parish-"));
        Computer a(QStringLiteral("A"), gateway.url());
        Computer b(QStringLiteral("B"), gateway.url());
        a.signIn(account.email);
        b.signIn(account.email);
        a.write("parish_configurations", parish, {{"name", "Parafia Zbieżności"}, {"parish_id", parish}});
        QVERIFY(a.sync().success);
        QVERIFY(b.sync().success);

        // The same seed repeats the draws but not the timing of runs and pulls, so a failure may
        // need several tries to show again.
        const quint32 seed = qEnvironmentVariableIsSet("SORVIA_CONVERGENCE_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("SORVIA_CONVERGENCE_SEED"))
                                 : 20240501u;
        QRandomGenerator rng(seed);
        // The check for restarts at the end needs enough steps. With a 1 in 150 chance per step,
        // 3000 steps switch the gateway about 20 times, while 50 steps would most likely not
        // switch it at all.
        const int operations = qEnvironmentVariableIsSet("SORVIA_CONVERGENCE_OPS")
                                   ? qEnvironmentVariableIntValue("SORVIA_CONVERGENCE_OPS")
                                   : 3000;
        Computer *computers[2] = {&a, &b};
        // The last operation of each computer on each record: a value, or empty for a deletion.
        QHash<QString, std::optional<QString>> last[2];
        QList<QFuture<SyncResult>> runs;
        int restarts = 0, inserts = 0, edits = 0, deletes = 0;

        // One random insert, edit or deletion on a computer.
        auto operate = [&](QRandomGenerator &random, int who, int step, const TableSpec &t) {
            Computer &c = *computers[who];
            const QString table = QLatin1String(t.table);
            // Includes rows pulled from the other computer, which is how both come to change the
            // same record.
            const QList<QVariantMap> live =
                c.query(QStringLiteral("SELECT id FROM %1 WHERE is_deleted = 0").arg(table));
            const quint32 dice = random.bounded(100);
            // The value names the computer and the step, as in "A-17", so a leftover value can be
            // traced to the write that made it.
            const QString value = QStringLiteral("%1-%2").arg(c.name).arg(step);
            // Out of 100, 0 to 44 inserts, 45 to 84 edits and 85 to 99 deletes; with no live row
            // it is an insert whatever the dice say.
            if (live.isEmpty() || dice < 45) {
                const QString id = uniqueId(table.left(3) + QLatin1Char('-'));
                QVariantMap values{{QLatin1String(t.field), value}, {"parish_id", parish}};
                // The id doubles as the act number, so no two acts clash and none is held aside
                // for its number.
                if (table == QLatin1String("baptisms"))
                    values.insert("baptism_number", id);
                c.write(table, id, values);
                last[who].insert(table + '/' + id, value);
                ++inserts;
            } else {
                const QString id = live[int(random.bounded(int(live.size())))].value("id").toString();
                if (dice < 85) {
                    c.write(table, id, {{QLatin1String(t.field), value}});
                    last[who].insert(table + '/' + id, value);
                    ++edits;
                } else {
                    c.remove(table, id);
                    // An empty optional means this computer deleted the record; a key that is
                    // absent means it never touched it.
                    last[who].insert(table + '/' + id, std::nullopt);
                    ++deletes;
                }
            }
        };

        // A table larger than a page, so that B's first pull of it takes several pages.
        for (int i = 0; i < 1200; ++i) {
            const QString id = uniqueId(QStringLiteral("bap-"));
            const QString value = QStringLiteral("A-seed-%1").arg(i);
            a.write("baptisms", id, {{"notes", value}, {"parish_id", parish}, {"baptism_number", id}});
            last[0].insert(QStringLiteral("baptisms/") + id, value);
        }
        // Pushed before the random part, so B's first pull of baptisms has at least 1200 rows to
        // read and its row count passes 500 and 1000, where the slot below acts.
        QVERIFY(a.sync(120000).success);

        // While B is between two pages of a pull, A changes rows (first of the table being read)
        // and pushes them. Its own generator: when this runs depends on timing.
        QRandomGenerator hookRng(seed + 1);
        int midPullOperations = 0;
        bool insideHook = false;
        const auto midPull = QObject::connect(
            &syncStatusProvider(*b.container), &SyncStatusNotifier::pullProgress, [&](const QString &table, int rows) {
                // Zero is ruled out by itself because 0 % 500 is 0 too. The flag drops a progress
                // signal that arrives while the slot is still waiting in await.
                if (rows == 0 || rows % 500 != 0 || insideHook)
                    return;
                insideHook = true;
                const auto pulled = std::find_if(tables.begin(), tables.end(),
                                                 [&](const TableSpec &t) { return table == QLatin1String(t.table); });
                // Steps are numbered from operations upwards, 3000 to 3003 for the first batch by
                // default, so these values can't repeat one from the main loop. The first
                // operation hits the table being pulled, if it is one of the four.
                for (int k = 0; k < 4; ++k)
                    operate(hookRng, 0, operations + midPullOperations + k,
                            k == 0 && pulled != tables.end() ? *pulled
                                                             : tables[int(hookRng.bounded(int(tables.size())))]);
                midPullOperations += 4;
                // Sends A's changes before B's pull goes on. The result isn't checked, as the
                // gateway may be down at this moment.
                await(a.engine().processOutbox(), 30000);
                insideHook = false;
            });

        for (int step = 0; step < operations; ++step) {
            const int who = int(rng.bounded(2));
            Computer &c = *computers[who];
            operate(rng, who, step, tables[int(rng.bounded(int(tables.size())))]);
            // Not waited for here, so later writes and gateway stops fall into the middle of
            // running syncs.
            if (rng.bounded(12) == 0)
                runs << c.engine().synchronizeAll();
            if (rng.bounded(150) == 0) {
                if (gateway.running()) {
                    gateway.stop();
                    ++restarts;
                } else {
                    gateway.start();
                }
            }
            // qWait handles events, which lets the started runs move on between the writes.
            QTest::qWait(int(rng.bounded(3)));
        }

        gateway.start();
        // Results are ignored because a run that met a stopped gateway may have failed; success is
        // demanded from the rounds below.
        for (auto &run : runs)
            await(run, 120000);
        for (int round = 0; round < 8; ++round) {
            QVERIFY(a.sync(120000).success);
            QVERIFY(b.sync(120000).success);
            // At least two rounds: A runs before B, so what B pushes in the first round reaches A
            // in the second at the earliest.
            if (round >= 1 && a.pendingOutbox() == 0 && b.pendingOutbox() == 0)
                break;
        }
        // B ran last and may have pushed something, so A pulls once more.
        QVERIFY(a.sync().success);
        QObject::disconnect(midPull);

        const State onA = localState(a);
        const State onB = localState(b);
        // One record can count twice: a row missing on B alone differs both from A and from the
        // backend.
        const State onBackend = backendState(parish);
        const int diff = differences(onA, onB, "A", "B") + differences(onA, onBackend, "A", "backend")
                         + differences(onB, onBackend, "B", "backend");

        // Every record shows the latest write or deletion of one of the two computers.
        int missing = 0;
        QSet<QString> records;
        for (const auto &l : last)
            for (auto it = l.begin(); it != l.end(); ++it)
                records.insert(it.key());
        for (const QString &record : records) {
            const std::optional<QString> final =
                onBackend.contains(record) ? std::optional(onBackend.value(record)) : std::nullopt;
            bool explained = false;
            // contains() is needed because value() gives an empty optional for an unknown key,
            // which would pass for a deletion nobody made. If A last wrote "A-17" and B "B-40",
            // either is accepted, but an earlier "A-12" is not.
            for (const auto &l : last)
                if (l.contains(record) && l.value(record) == final)
                    explained = true;
            if (!explained) {
                ++missing;
                auto text = [](const std::optional<QString> &v) { return v.value_or(QStringLiteral("(deleted)")); };
                qWarning() << "unexplained" << record << text(final) << text(last[0].value(record))
                           << text(last[1].value(record));
            }
        }
        qInfo().noquote() << QStringLiteral("convergence: operations=%1 (inserts %2, edits %3, deletes %4), "
                                            "backend restarts=%5, operations on A during B's pulls=%6, records=%7, "
                                            "differences=%8, missing writes=%9")
                                 .arg(operations)
                                 .arg(inserts)
                                 .arg(edits)
                                 .arg(deletes)
                                 .arg(restarts)
                                 .arg(midPullOperations)
                                 .arg(records.size())
                                 .arg(diff)
                                 .arg(missing);
        QCOMPARE(diff, 0);
        QCOMPARE(missing, 0);
        // Without a stop of the gateway and a write during a pull, the checks above would pass
        // without having tested either.
        QVERIFY(restarts > 0);
        QVERIFY(midPullOperations > 0);
        QCOMPARE(a.pendingOutbox() + b.pendingOutbox(), 0);
        db::setDocumentsDirectoryOverride({});
    }
};

SORVIA_TEST(ConvergenceTest)
#include "test_convergence.moc"
