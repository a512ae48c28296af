/*
 * Drives several office computers and one separate child process through a long random mix of
 * writes, then waits until every computer's database holds the same live rows as the backend. A
 * write goes through officeWrite to a repository, and if it is acknowledged, note records it under
 * its "table/id" key in a map of fates. The child reports its own acknowledgements as text lines
 * on standard output, and the parent feeds them into the same map. After the last write the local
 * and backend states are polled until they match, and the fates are then held against the backend
 * to count records that came back and writes that were lost. The parent and the child must agree
 * on the documents directory, the parish and the account, which travel in one environment
 * variable.
 */
#include "computer_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "features/baptisms/baptism_fixtures.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/confirmations/confirmation_fixtures.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/first_communions/first_communion_fixtures.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/funerals/funeral_fixtures.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/sacraments/marriages/marriage_fixtures.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sync/data/realtime/global_realtime_service.h"
#include "features/sync/data/realtime/parish_realtime_controller.h"
#include "features/sync/data/services/pulled_row_applier.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

namespace {

// Both processes draw a random index into this list, and the convergence check walks it too, so a
// table added here also needs a branch in officeWrite and a column from namingColumn.
const QStringList books{"baptisms", "confirmations", "marriages", "funerals", "first_communions", "families", "intentions"};
const char *childVariable = "SORVIA_THREE_COMPUTERS_CHILD";

// The compared fields of a live row: its notes and the field that names it.
QString namingColumn(const QString &table)
{
    // A table with an act number column is compared by that number. A null pointer means there is
    // none, and the table falls through to family_name or description.
    if (const char *number = registerActNumberColumn(table))
        return QString::fromLatin1(number);
    return table == QLatin1String("families") ? QStringLiteral("family_name") : QStringLiteral("description");
}

using State = QHash<QString, QString>; // "table/id" → fields, live rows only

// Reads one computer's own file. There is no parish filter here, unlike in backendState, so a live
// row of another parish in the file would show up as a difference.
State localState(Computer &c, const QString &table)
{
    State state;
    // Both the column and the table name are put into the text by arg, because SQL placeholders
    // can stand for values only.
    for (const auto &row : c.query(QStringLiteral("SELECT id, notes, %1 AS name FROM %2 WHERE is_deleted = 0")
                                       .arg(namingColumn(table), table)))
        state.insert(table + '/' + row.value("id").toString(),
                     row.value("notes").toString() + QLatin1Char('|') + row.value("name").toString());
    return state;
}

State backendState(StandinSql &sql, const QString &parish, const QString &table)
{
    State state;
    // coalesce turns a null into an empty string, as toString does for a null on the local side,
    // so a null and an empty note compare equal in both states.
    const PgResult rows = sql.exec(QStringLiteral("SELECT id, coalesce(notes, ''), coalesce(%1, '') FROM public.%2 "
                                                  "WHERE parish_id = $1 AND NOT is_deleted")
                                       .arg(namingColumn(table), table)
                                       .toUtf8(),
                                   PgParams{parish.toUtf8()});
    // Each entry has the same shape as in localState, for example "baptisms/x" with "A-12|number",
    // so the two hashes can be compared with a plain ==.
    for (int r = 0; r < rows.rows(); ++r)
        state.insert(table + '/' + rows.text(r, 0), rows.text(r, 1) + QLatin1Char('|') + rows.text(r, 2));
    return state;
}

// A signed-in computer of the office in the program's wiring: its engine driven only by the
// program's own listeners and timers (the realtime channels and the outbox count), never by the
// test; the office writes through the repositories.
struct OfficeComputer {
    // Declared first and so destroyed last: the two realtime objects below are built on this
    // computer's container and must be gone before it.
    Computer computer;
    std::unique_ptr<ParishRealtimeController> parish;
    std::unique_ptr<GlobalRealtimeService> global;

    // The order matters: the wiring goes in first, then the session and the engine, then the
    // selected parish. The two listeners start last, when all they work with is in place.
    OfficeComputer(const QString &name, const QString &parishId, const QString &email)
        : computer(name, StandinEnv::get().url)
    {
        installProductionWiring(*computer.container);
        computer.signIn(email);
        computer.engine();
        currentParishProvider(*computer.container).selectParish(ParishConfiguration{parishId, std::nullopt, "P", {}, {}});
        parish = std::make_unique<ParishRealtimeController>(*computer.container);
        global = std::make_unique<GlobalRealtimeService>(*computer.container);
        parish->start();
        global->start();
    }
    // Looks at the first channel of the parish controller only. The empty check comes first
    // because the list is indexed right after it.
    bool joined() const { return !parish->channels().isEmpty() && parish->channels()[0]->state() == RealtimeChannel::State::Joined; }
};

// The child prints the value as a number and readChild casts it back: Add is 0, Edit is 1, Delete
// is 2.
enum class Op { Add, Edit, Delete };

// Reduces a repository's answer to acknowledged or not, with a wait limit of 60 000 ms. The error
// itself is dropped, since the callers only decide whether the write enters the fates.
template <typename T>
bool ok(QFuture<Result<T>> future)
{
    return awaitFuture(future, 60000).has_value();
}

// Shared by the five books, whose repositories have the same interface. The make function is
// called for an Add only, so edits and deletes never build a fixture record.
template <typename T>
bool writeRegister(RegisterRepository<T> &repo, Op op, const QString &id, const QString &notes, const std::function<T()> &make)
{
    switch (op) {
    case Op::Add: {
        T record = make();
        record.notes = notes;
        return ok(repo.add(record));
    }
    case Op::Edit: {
        // An edit starts from the stored record, so that only the notes change and the other
        // fields go back as they were read. A record that is missing or already deleted on this
        // computer makes the edit count as not acknowledged.
        const Result<T> stored = awaitFuture(repo.getById(id), 60000);
        if (!stored || stored->isDeleted)
            return false;
        T record = *stored;
        record.notes = notes;
        return ok(repo.update(record));
    }
    case Op::Delete:
        return ok(repo.remove(id));
    }
    return false;
}

// One write of the office through the table's repository; whether it was acknowledged.
bool officeWrite(ProviderContainer &c, const QString &table, Op op, const QString &id, const QString &notes,
                 const QString &parish)
{
    // The id is passed to the fixture twice, as the record's id and as its second argument, so
    // each generated act differs from the others in both.
    if (table == QLatin1String("baptisms"))
        return writeRegister<baptisms::Baptism>(*baptisms::baptismRepositoryProvider(c), op, id, notes,
                                                [&] { return baptism_test::act(id, id, parish); });
    if (table == QLatin1String("confirmations"))
        return writeRegister<confirmations::Confirmation>(*confirmations::confirmationRepositoryProvider(c), op, id, notes,
                                                          [&] { return confirmation_test::act(id, id, parish); });
    if (table == QLatin1String("marriages"))
        return writeRegister<marriages::Marriage>(*marriages::marriageRepositoryProvider(c), op, id, notes,
                                                  [&] { return marriage_test::act(id, id, parish); });
    if (table == QLatin1String("funerals"))
        return writeRegister<funerals::Funeral>(*funerals::funeralRepositoryProvider(c), op, id, notes,
                                                [&] { return funeral_test::act(id, id, parish); });
    if (table == QLatin1String("first_communions"))
        return writeRegister<first_communions::FirstCommunion>(*first_communions::firstCommunionRepositoryProvider(c), op,
                                                               id, notes,
                                                               [&] { return first_communion_test::entry(id, id, parish); });
    // Families have a repository with method names of their own, so the three operations are
    // spelled out here by the same rules as in writeRegister.
    if (table == QLatin1String("families")) {
        families::FamilyRepository &repo = *families::familyRepositoryProvider(c);
        if (op == Op::Delete)
            return ok(repo.deleteFamily(id));
        if (op == Op::Edit) {
            const Result<families::Family> stored = awaitFuture(repo.getFamily(id), 60000);
            if (!stored || stored->isDeleted)
                return false;
            families::Family f = *stored;
            f.notes = notes;
            return ok(repo.updateFamily(f));
        }
        families::Family f = families::Family::initial(parish);
        f.id = id;
        // The name is taken from the last six characters of the id, which gives the compared
        // family_name column a value tied to the record.
        f.familyName = QStringLiteral("Rodzina ") + id.right(6);
        f.notes = notes;
        return ok(repo.addFamily(f));
    }
    // Whatever table name was not matched above ends here, so a new entry in books without its own
    // branch would be written as an intention.
    intentions::IntentionRepositoryImpl &repo = *intentions::intentionRepositoryProvider(c);
    if (op == Op::Delete)
        return ok(repo.deleteIntention(id));
    if (op == Op::Edit) {
        const auto stored = awaitFuture(repo.getIntention(id), 60000);
        // Two layers are unwrapped: first the result of the call, then the optional intention
        // inside it. The short-circuit order keeps an empty one from being dereferenced.
        if (!stored || !*stored || (*stored)->isDeleted)
            return false;
        intentions::Intention i = **stored;
        i.notes = notes;
        return ok(repo.updateIntention(i));
    }
    intentions::Intention i;
    i.id = id;
    i.parishId = parish;
    // The date carries midnight and the hour is kept apart in the time field as text.
    i.intentionDate = QDateTime(QDate::currentDate(), QTime(0, 0));
    i.time = QStringLiteral("18:00");
    i.description = QStringLiteral("Za parafian ") + id.right(6);
    i.orderedBy = QStringLiteral("Rodzina");
    i.amount = 50;
    i.notes = notes;
    i.createdAt = QDateTime::currentDateTime();
    i.updatedAt = i.createdAt;
    return ok(repo.addIntention(i));
}

QString liveId(Computer &c, const QString &table)
{
    // Chooses from this computer's own file, so the record may already be deleted on another
    // computer. SQLite's random() is not tied to the test's seeded generator, so two runs with the
    // same seed can still pick different records. Callers take an empty string to mean that the
    // table has no live row.
    return c.value(QStringLiteral("SELECT id FROM %1 WHERE is_deleted = 0 ORDER BY random() LIMIT 1").arg(table)).toString();
}

// What the office was told of each record: deleted, or the values its acknowledged writes gave it.
struct Fate {
    // Once set it stays set: note never clears it, so an edit acknowledged after the deletion does
    // not make the record expected again.
    bool deleted = false;
    // The value of the acknowledged write noted last, which is decisive only when a single writer
    // touched the record.
    QString last;
    // All acknowledged values. When several computers wrote the record, any of them may be the one
    // that stands at the end.
    QSet<QString> values;
    // Names of the writing computers. The child counts as "K0" and the computer later started on
    // its file as "K", so they are two writers here.
    QSet<QString> writers;
};

void note(QHash<QString, Fate> &fates, const QString &key, Op op, const QString &notes, const QString &writer)
{
    // The first note of a key creates its entry through operator[]. A deletion returns early and
    // leaves the values and writers as they are.
    Fate &f = fates[key];
    if (op == Op::Delete) {
        f.deleted = true;
        return;
    }
    f.last = notes;
    f.values.insert(notes);
    f.writers.insert(writer);
}

} // namespace

// A computer of the office in its own process, killed with SIGKILL by ThreeComputersTest: it
// writes its own records through the repositories and says which writes were acknowledged.
class ThreeComputersChild : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs until the process is killed, as the loop has no exit of its own. The four arguments are
    // the documents directory, the parish, the account's email and the seed.
    void write()
    {
        // With the variable unset, the split of an empty string gives one empty part, not four, so
        // an ordinary run of the test program skips this slot instead of looping forever.
        const QStringList args = qEnvironmentVariable(childVariable).split(QLatin1Char('\n'));
        if (args.size() != 4)
            QSKIP("started by ThreeComputersTest only");
        db::setDocumentsDirectoryOverride(args[0]);
        OfficeComputer office(QStringLiteral("K"), args[1], args[2]);
        QRandomGenerator rng(args[3].toUInt());
        for (int step = 0;; ++step) {
            const QString table = books[rng.bounded(int(books.size()))];
            const QString live = liveId(office.computer, table);
            const quint32 dice = rng.bounded(100);
            // With a live row at hand, 0 to 49 adds, 50 to 87 edits and 88 to 99 deletes, or 50,
            // 38 and 12 percent. An empty table always gets an Add, as there is nothing to edit or
            // delete.
            const Op op = live.isEmpty() || dice < 50 ? Op::Add : dice < 88 ? Op::Edit : Op::Delete;
            const QString id = op == Op::Add ? uniqueId(QStringLiteral("k-") + table.left(3) + '-') : live;
            // The step number grows with each write, so of two values the one with the higher
            // number is the later. The final check uses this to recognise a write that was stored
            // but not reported.
            const QString notes = QStringLiteral("K0-%1").arg(step);
            if (officeWrite(*office.computer.container, table, op, id, notes, args[1])) {
                // Printed only after the repository has answered, so a kill between the two leaves
                // at most one stored write unreported. The line has five parts split by spaces,
                // and readChild relies on that.
                std::printf("ACK %d %s %s %s\n", int(op), qPrintable(table), qPrintable(id), qPrintable(notes));
                // Standard output is a pipe here and would be buffered in blocks. Without the
                // flush, acknowledged writes would vanish with the killed process and never reach
                // the fates.
                std::fflush(stdout);
            }
            // A pause of 0 to 4 ms that also runs the event loop, which the engine's timers and
            // listeners need in order to work between the writes.
            QTest::qWait(int(rng.bounded(5)));
        }
    }
};

// Three computers of one parish and a fourth in its own process make 5 000 mixed writes
// (inserts, edits, deletions, and deletions racing edits of the same records) over the five
// books, the families and the intentions, through the repositories, with nothing but the
// program's own timers and realtime notices carrying them. The third computer signs in half-way;
// the fourth is killed with SIGKILL and comes back on its own file. At the end every computer and
// the backend hold the same live rows, no deleted record is back and no acknowledged write is
// lost; the time from the last write until each table agrees is printed. A measurement: it runs
// only when SORVIA_THREE_COMPUTERS is set.
class ThreeComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fiveThousandWritesConverge()
    {
        if (!qEnvironmentVariableIsSet("SORVIA_THREE_COMPUTERS"))
            QSKIP("a measurement: set SORVIA_THREE_COMPUTERS to run it");
        QTemporaryDir documents;
        // Set before any computer is built, and handed to the child as well, so that all the
        // databases lie in this temporary directory.
        db::setDocumentsDirectoryOverride(documents.path());
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("three"));
        const QString parish = uniqueId(QStringLiteral("parish-"));
        {
            // A passing computer creates the parish on the backend and is closed at the end of the
            // block, before the office computers start.
            Computer setup(QStringLiteral("setup"), StandinEnv::get().url);
            setup.signIn(account.email);
            setup.write("parish_configurations", parish, {{"name", "Parafia Trzech"}, {"parish_id", parish}});
            QVERIFY(setup.sync().success);
        }
        std::vector<std::unique_ptr<OfficeComputer>> office;
        for (const char *name : {"A", "B"})
            office.push_back(std::make_unique<OfficeComputer>(QString::fromLatin1(name), parish, account.email));
        // Writing starts only when A and B have joined their channels, so their first changes can
        // already be carried by realtime notices. The wait runs the event loop, without which no
        // channel could join.
        QVERIFY(QTest::qWaitFor([&] { return std::all_of(office.begin(), office.end(), [](const auto &o) { return o->joined(); }); },
                                15000));

        QProcess killed;
        // Starts from the parent's environment, so the child inherits its other settings and gains
        // just this one variable.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(childVariable),
                   QStringList{documents.path(), parish, account.email, QStringLiteral("77")}.join(QLatin1Char('\n')));
        killed.setProcessEnvironment(env);
        // Error output goes straight to the parent's, while standard output stays readable for the
        // ACK lines.
        killed.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The child is this same executable, told to run only the other test class.
        killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-class"), QStringLiteral("ThreeComputersChild")});
        QVERIFY(killed.waitForStarted(10000));
        QByteArray childOut;
        QHash<QString, Fate> fates;
        int childWrites = 0;
        // Takes in the complete lines only and keeps the rest for the next call. If "ACK 0
        // families x K0-3" with its newline is followed by "ACK 1 fam", the first is noted and
        // "ACK 1 fam" stays in childOut until its end arrives.
        auto readChild = [&] {
            childOut += killed.readAllStandardOutput();
            const qsizetype end = childOut.lastIndexOf('\n');
            if (end < 0)
                return;
            for (const QByteArray &line : childOut.left(end).split('\n')) {
                // The test framework prints to the same stream, so anything that is not an ACK
                // with four fields after it is passed over.
                const QList<QByteArray> parts = line.split(' ');
                if (parts.size() != 5 || parts[0] != "ACK")
                    continue;
                note(fates, QString::fromUtf8(parts[2] + '/' + parts[3]), Op(parts[1].toInt()), QString::fromUtf8(parts[4]),
                     QStringLiteral("K0"));
                ++childWrites;
            }
            childOut = childOut.mid(end + 1);
        };

        const int operations = qEnvironmentVariableIsSet("SORVIA_THREE_COMPUTERS_OPS")
                                   ? qEnvironmentVariableIntValue("SORVIA_THREE_COMPUTERS_OPS")
                                   : 5000;
        // A fixed seed repeats the sequence of dice, though not the whole run, since the timing
        // and the records picked by liveId vary.
        QRandomGenerator rng(20261228u);
        int inserts = 0, edits = 0, deletes = 0, races = 0;
        QElapsedTimer writing;
        writing.start();
        // These stay at -1 in the printed line if the event did not take place, for example when
        // the child had already ended before the kill step.
        qint64 killedAt = -1, rebornAt = -1, joinedAt = -1;
        for (int step = 0; step < operations; ++step) {
            // With 5000 operations C joins at step 2500, the child is killed at step 3000 and its
            // file is taken up again at step 3500.
            if (step == operations / 2) {
                office.push_back(std::make_unique<OfficeComputer>(QStringLiteral("C"), parish, account.email));
                joinedAt = writing.elapsed();
            }
            if (step == operations * 6 / 10 && killed.state() == QProcess::Running) {
                // Read before and after the kill: the second call collects what the child had
                // flushed but the parent had not read yet.
                readChild();
                ::kill(pid_t(killed.processId()), SIGKILL);
                killed.waitForFinished(10000);
                readChild();
                killedAt = writing.elapsed();
            }
            if (step == operations * 7 / 10) {
                // The killed computer is started again on its file: what it acknowledged goes up now.
                office.push_back(std::make_unique<OfficeComputer>(QStringLiteral("K"), parish, account.email));
                rebornAt = writing.elapsed();
            }
            if (killed.state() == QProcess::Running)
                readChild();
            // The office grows during the run, so C and later K are drawn as soon as they are
            // added.
            const int who = int(rng.bounded(int(office.size())));
            OfficeComputer &o = *office[who];
            const QString table = books[rng.bounded(int(books.size()))];
            // Computer name and step make each value unique and show who wrote it, such as
            // "A-120". An edit in a race gets an "r" at the end.
            const QString value = QStringLiteral("%1-%2").arg(o.computer.name).arg(step);
            const QString live = liveId(o.computer, table);
            const quint32 dice = rng.bounded(100);
            // Dice 0 to 9 are used up here when a live row exists, which leaves 10 to 49 for adds,
            // 50 to 87 for edits and 88 to 99 for deletes further down.
            if (!live.isEmpty() && dice < 10 && office.size() > 1) {
                // A delete here and, before any pull, an edit of the same record on another computer.
                OfficeComputer &other = *office[(who + 1 + int(rng.bounded(int(office.size()) - 1))) % int(office.size())];
                // The two halves are noted separately. If the other computer does not hold the
                // record, its edit is not acknowledged and no race is counted, but the deletion
                // still stands.
                if (officeWrite(*o.computer.container, table, Op::Delete, live, {}, parish)) {
                    note(fates, table + '/' + live, Op::Delete, {}, o.computer.name);
                    ++deletes;
                }
                if (officeWrite(*other.computer.container, table, Op::Edit, live, value + QStringLiteral("r"), parish)) {
                    // The record's fate stays deleted in spite of this edit, so the check at the
                    // end expects the deletion to win.
                    note(fates, table + '/' + live, Op::Edit, value + QStringLiteral("r"), other.computer.name);
                    ++edits;
                    ++races;
                }
                continue;
            }
            const Op op = live.isEmpty() || dice < 50 ? Op::Add : dice < 88 ? Op::Edit : Op::Delete;
            const QString id = op == Op::Add ? uniqueId(table.left(3) + '-') : live;
            // A write that was refused enters neither the fates nor the counters. As a race can
            // count twice, the three counters need not add up to the number of operations.
            if (!officeWrite(*o.computer.container, table, op, id, value, parish))
                continue;
            note(fates, table + '/' + id, op, value, o.computer.name);
            (op == Op::Add ? inserts : op == Op::Edit ? edits : deletes)++;
        }
        const qint64 writeMs = writing.elapsed();

        StandinSql sql;
        QElapsedTimer settling;
        settling.start();
        QHash<QString, qint64> agreedAt;
        // Every computer is compared with the backend, which also means that they agree among
        // themselves. The first difference ends the comparison.
        auto tableAgrees = [&](const QString &table) {
            const State backend = backendState(sql, parish, table);
            for (const auto &o : office)
                if (localState(o->computer, table) != backend)
                    return false;
            return true;
        };
        auto converged = [&] {
            bool all = true;
            // A waiting outbox means that a write is still on its way, so no table counts as
            // agreed before all the outboxes are empty.
            const bool idle = std::all_of(office.begin(), office.end(), [](const auto &o) { return o->computer.pendingOutbox() == 0; });
            for (const QString &table : books) {
                const bool agrees = idle && tableAgrees(table);
                // Only the start of an unbroken agreement is kept. A table that agrees at 800 ms,
                // differs at 900 and agrees again at 1500 is reported with 1500.
                if (agrees && !agreedAt.contains(table))
                    agreedAt.insert(table, settling.elapsed());
                if (!agrees) {
                    agreedAt.remove(table);
                    all = false;
                }
            }
            return all;
        };
        // Polls while running the event loop, so the computers go on syncing during the wait. On a
        // timeout the counts below are still made and printed.
        const bool same = QTest::qWaitFor(converged, 120000);
        const qint64 settleMs = settling.elapsed();

        State backend;
        // The keys begin with the table name, so merging the tables into one hash cannot make
        // their records collide.
        for (const QString &table : books)
            backend.insert(backendState(sql, parish, table));
        int deletedBack = 0, lost = 0, heldAside = 0, unacknowledgedTail = 0;
        // Gives 17 for "K0-17" and -1 for a value of any other writer, including "K-3600" from the
        // restarted computer.
        const auto killedStep = [](const QString &notes) {
            return notes.startsWith(QLatin1String("K0-")) ? notes.mid(3).toInt() : -1;
        };
        for (auto it = fates.cbegin(); it != fates.cend(); ++it) {
            const Fate &f = it.value();
            const bool live = backend.contains(it.key());
            // The state joins the notes and the naming column with a bar, and the part before the
            // first bar is the notes. The values written by the test contain no bar.
            const QString notes = backend.value(it.key()).section(QLatin1Char('|'), 0, 0);
            // For a deleted record only its absence counts. What was written to it before or after
            // is not looked at.
            if (f.deleted) {
                deletedBack += live ? 1 : 0;
                continue;
            }
            // Last push wins between computers; one writer's last acknowledged value must stand.
            if (live && f.values.contains(notes) && (f.writers.size() > 1 || notes == f.last))
                continue;
            // The killed computer's one write that was stored but not yet acknowledged when it died.
            if (f.writers == QSet<QString>{QStringLiteral("K0")} && unacknowledgedTail == 0
                && (!live || killedStep(notes) > killedStep(f.last))) {
                // Allowed once per run, because the child makes one write at a time and can have
                // had only one unreported when it was killed. It may be a deletion, which leaves
                // no live row, or an edit with a higher step. A second such case counts as lost.
                ++unacknowledgedTail;
                continue;
            }
            ++lost;
        }
        // Counts the edits refused because the record was deleted elsewhere. The number is only
        // printed, since it depends on how the races fall.
        for (const auto &o : office)
            for (const PulledRowRefusal &r : syncStatusProvider(*o->computer.container).state().pullRefusals)
                heldAside += r.deletedElsewhere ? 1 : 0;
        QStringList perTable;
        for (const QString &table : books)
            perTable << QStringLiteral("%1 %2 ms").arg(table).arg(agreedAt.contains(table) ? QString::number(agreedAt.value(table))
                                                                                           : QStringLiteral("—"));
        qInfo().noquote() << QStringLiteral(
                                 "three computers: %1 operations (inserts %2, edits %3, deletes %4, delete-edit races %5) "
                                 "and %6 by the killed computer in %7 ms; C joined at %8 ms, K killed at %9 ms and back "
                                 "at %10 ms; converged %11 ms after the last write (%12 live records); per table: %13; "
                                 "deleted back %14, acknowledged writes lost %15, edits held aside %16, killed "
                                 "computer's unacknowledged last write %17")
                                 .arg(operations)
                                 .arg(inserts)
                                 .arg(edits)
                                 .arg(deletes)
                                 .arg(races)
                                 .arg(childWrites)
                                 .arg(writeMs)
                                 .arg(joinedAt)
                                 .arg(killedAt)
                                 .arg(rebornAt)
                                 .arg(same ? QString::number(settleMs) : QStringLiteral("not within 120 000"))
                                 .arg(backend.size())
                                 .arg(perTable.join(QStringLiteral(", ")))
                                 .arg(deletedBack)
                                 .arg(lost)
                                 .arg(heldAside)
                                 .arg(unacknowledgedTail);
        // The checks come after the printed line, so the figures are there even when a run fails.
        QVERIFY(same);
        QCOMPARE(deletedBack, 0);
        QCOMPARE(lost, 0);
        // The computers are closed while their directory still exists and the override still
        // points to it.
        office.clear();
        db::setDocumentsDirectoryOverride({});
    }
};

// The child is registered like any other test class, which is what lets the parent select it by
// name on the command line.
SORVIA_TEST(ThreeComputersChild)
SORVIA_TEST(ThreeComputersTest)
#include "test_three_computers.moc"
