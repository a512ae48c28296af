#include "computer_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTest>

namespace {

const QStringList books{"baptisms", "confirmations", "marriages", "funerals", "first_communions", "families", "intentions"};

using State = QHash<QString, QString>; // "table/id" → notes, live rows only

State localState(Computer &c)
{
    State state;
    for (const QString &t : books)
        for (const auto &row : c.query(QStringLiteral("SELECT id, notes FROM %1 WHERE is_deleted = 0").arg(t)))
            state.insert(t + '/' + row.value("id").toString(), row.value("notes").toString());
    return state;
}

State backendState(StandinSql &sql, const QString &parish)
{
    State state;
    for (const QString &t : books) {
        const PgResult rows = sql.exec(QStringLiteral("SELECT id, notes FROM public.%1 WHERE parish_id = $1 AND NOT is_deleted")
                                           .arg(t)
                                           .toUtf8(),
                                       PgParams{parish.toUtf8()});
        for (int r = 0; r < rows.rows(); ++r)
            state.insert(t + '/' + rows.text(r, 0), rows.text(r, 1));
    }
    return state;
}

// A signed-in computer of the office: its engine driven only by the program's own listeners and
// timers (the realtime channels and the outbox count), never by the test.
struct OfficeComputer {
    Computer computer;
    ParishRealtimeController parish;
    GlobalRealtimeService global;

    OfficeComputer(const QString &name, const QString &parishId, const QString &email)
        : computer(name, StandinEnv::get().url), parish(*computer.container), global(*computer.container)
    {
        computer.signIn(email);
        computer.engine();
        currentParishProvider(*computer.container).selectParish(ParishConfiguration{parishId, std::nullopt, "P", {}, {}});
        parish.start();
        global.start();
    }
};

} // namespace

// Three computers of one parish make 5 000 mixed writes (inserts, edits, deletions) over the five
// books, the families and the intentions, with nothing but the program's own timers and
// realtime notices carrying them; the time from the last write until all three and the backend
// hold the same rows is printed. A measurement: it runs only when SORVIA_THREE_COMPUTERS is set.
class ThreeComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiveThousandWritesConverge()
    {
        if (!qEnvironmentVariableIsSet("SORVIA_THREE_COMPUTERS"))
            QSKIP("a measurement: set SORVIA_THREE_COMPUTERS to run it");
        QTemporaryDir documents;
        db::setDocumentsDirectoryOverride(documents.path());
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("three"));
        const QString parish = uniqueId(QStringLiteral("parish-"));
        {
            Computer setup(QStringLiteral("setup"), StandinEnv::get().url);
            setup.signIn(account.email);
            setup.write("parish_configurations", parish, {{"name", "Parafia Trzech"}, {"parish_id", parish}});
            QVERIFY(setup.sync().success);
        }
        std::vector<std::unique_ptr<OfficeComputer>> office;
        for (const char *name : {"A", "B", "C"})
            office.push_back(std::make_unique<OfficeComputer>(QString::fromLatin1(name), parish, account.email));
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(office.begin(), office.end(),
                                             [](const auto &o) { return !o->parish.channels().isEmpty()
                                                                        && o->parish.channels()[0]->state() == RealtimeChannel::State::Joined; }),
                                 15000);

        const int operations = qEnvironmentVariableIsSet("SORVIA_THREE_COMPUTERS_OPS")
                                   ? qEnvironmentVariableIntValue("SORVIA_THREE_COMPUTERS_OPS")
                                   : 5000;
        QRandomGenerator rng(20261228u);
        int inserts = 0, edits = 0, deletes = 0;
        QElapsedTimer writing;
        writing.start();
        for (int step = 0; step < operations; ++step) {
            Computer &c = office[rng.bounded(int(office.size()))]->computer;
            const QString table = books[rng.bounded(int(books.size()))];
            const QString value = QStringLiteral("%1-%2").arg(c.name).arg(step);
            const QString live = c.value(QStringLiteral("SELECT id FROM %1 WHERE is_deleted = 0 ORDER BY random() LIMIT 1").arg(table))
                                     .toString();
            const quint32 dice = rng.bounded(100);
            if (live.isEmpty() || dice < 50) {
                const QString id = uniqueId(table.left(3) + '-');
                QVariantMap values{{"notes", value}, {"parish_id", parish}};
                if (const char *number = registerActNumberColumn(table))
                    values.insert(QLatin1String(number), id);
                c.write(table, id, values);
                ++inserts;
            } else if (dice < 88) {
                c.write(table, live, {{"notes", value}});
                ++edits;
            } else {
                c.remove(table, live);
                ++deletes;
            }
            QTest::qWait(int(rng.bounded(3)));
        }
        const qint64 writeMs = writing.elapsed();

        StandinSql sql;
        QElapsedTimer settling;
        settling.start();
        auto converged = [&] {
            for (const auto &o : office)
                if (o->computer.pendingOutbox() > 0)
                    return false;
            const State backend = backendState(sql, parish);
            for (const auto &o : office)
                if (localState(o->computer) != backend)
                    return false;
            return true;
        };
        const bool same = QTest::qWaitFor(converged, 120000);
        const qint64 settleMs = settling.elapsed();
        qInfo().noquote() << QStringLiteral("three computers: %1 operations (inserts %2, edits %3, deletes %4) in %5 ms; "
                                            "converged %6 ms after the last write (%7 records)")
                                 .arg(operations)
                                 .arg(inserts)
                                 .arg(edits)
                                 .arg(deletes)
                                 .arg(writeMs)
                                 .arg(same ? QString::number(settleMs) : QStringLiteral("not within 120 000"))
                                 .arg(backendState(sql, parish).size());
        QVERIFY(same);
        office.clear();
        db::setDocumentsDirectoryOverride({});
    }
};

SORVIA_TEST(ThreeComputersTest)
#include "test_three_computers.moc"
