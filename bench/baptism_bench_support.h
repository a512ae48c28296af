/*
 * Puts one set of sample rows through two databases that offer the same insertAll and readAll, so
 * a benchmark template can take either as its type. LayerDatabase goes through AppDatabase, while
 * RawDatabase binds and reads columns by position with the SQLite C API, taking its table and
 * indexes from the layer's own definitions. IoWatch brackets the measured work with start and stop
 * and adds bytes written and CPU time to the benchmark's counters. runWithRatios is the body for a
 * benchmark's main: it runs what is registered, then prints the ratios of the named pairs.
 */
#pragma once

// What the baptism benchmarks share: 100 000 sample baptisms, a database of the layer and a
// hand-written SQLite file with the same table and indexes, and a run that prints the
// layer/raw ratios at the end.

#include "ratio_reporter.h"

#include "base/utils/allocator_arenas.h"
#include "data/local/app_database.h"
#include "data/local/schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

#include <time.h>
#include <unistd.h>

namespace bench {

using namespace db;

// Sets both the number of sample rows and the items per iteration that BM_Insert reports, so the
// two can't drift apart.
inline constexpr int rowCount = 100'000;

inline const std::vector<Baptism> &sampleRows()
{
    // Built on the first call and kept until the program ends. Later calls return the same vector,
    // so both databases get identical rows, and the raw inserts may bind pointers straight into
    // its strings.
    static const std::vector<Baptism> rows = [] {
        std::vector<Baptism> out;
        out.reserve(rowCount);
        // Taken once, so the rows share one creation and update time and the clock isn't read 100
        // 000 times.
        const DateTime now = DateTime::nowUtc();
        for (int i = 0; i < rowCount; ++i) {
            Baptism b;
            b.parishId = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");
            b.createdAt = now;
            b.updatedAt = now;
            b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            b.baptismNumber = QStringLiteral("%1/2024").arg(i + 1);
            b.baptizedFirstName = QStringLiteral("Jan");
            // 977 different surnames, so each one comes back about 102 times among the 100 000
            // rows, and an index on the name would meet repeated keys.
            b.baptizedLastName = QStringLiteral("Kowalski-%1").arg(i % 977);
            // Baptisms lie one minute apart, about 69 days from first to last. The LL matters: 99
            // 999 * 60 000 is 5 999 940 000, more than a 32-bit int holds.
            b.baptismDate = DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, true);
            b.birthDate = DateTime::fromMSecs(1'690'000'000'000LL + i * 60'000LL, true);
            b.birthCertificateNumber = QStringLiteral("USC/%1").arg(i);
            b.birthPlace = QStringLiteral("Kraków");
            b.priestTitle = QStringLiteral("ks.");
            b.priestFirstName = QStringLiteral("Piotr");
            b.priestLastName = QStringLiteral("Nowak");
            b.fatherFirstName = QStringLiteral("Adam");
            b.fatherLastName = QStringLiteral("Kowalski");
            b.fatherAge = 34;
            b.fatherReligion = QStringLiteral("rzymskokatolickie");
            b.fatherAddress = QStringLiteral("ul. Długa 1, 30-001 Kraków");
            b.motherFirstName = QStringLiteral("Anna");
            b.motherLastName = QStringLiteral("Kowalska");
            b.motherMaidenName = QStringLiteral("Wiśniewska");
            b.motherAge = 31;
            b.motherReligion = QStringLiteral("rzymskokatolickie");
            b.motherAddress = QStringLiteral("ul. Długa 1, 30-001 Kraków");
            b.parentsConnectionType = QStringLiteral("catholicMarriage");
            b.godfatherFirstName = QStringLiteral("Marek");
            b.godfatherLastName = QStringLiteral("Zieliński");
            b.godfatherAge = 40;
            b.godfatherReligion = QStringLiteral("rzymskokatolickie");
            b.godfatherAddress = QStringLiteral("ul. Krótka 2, Kraków");
            b.godmotherFirstName = QStringLiteral("Ewa");
            b.godmotherLastName = QStringLiteral("Mazur");
            b.godmotherAge = 29;
            b.godmotherReligion = QStringLiteral("rzymskokatolickie");
            b.godmotherAddress = QStringLiteral("ul. Polna 3, Kraków");
            b.notes = QStringLiteral("Chrzest w kaplicy szpitalnej.");
            out.push_back(std::move(b));
        }
        return out;
    }();
    return rows;
}

// ---- through the layer ------------------------------------------------------------------

struct LayerDatabase {
    // Each instance works in its own temporary directory, so a new object starts from an empty
    // database. The override is set before the connection is made, because the path has to be in
    // place by the time the file is opened.
    LayerDatabase()
    {
        setDocumentsDirectoryOverride(dir.path());
        database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
        database->run([](Connection &c) { c.execute(QStringLiteral("SELECT 1")); }); // open and create
    }
    // Waits for the close to finish before the members go, so the directory isn't removed under a
    // database that is still closing.
    ~LayerDatabase() { database->close().waitForFinished(); }
    QList<Baptism> readAll()
    {
        return database->run([this](Connection &c) { return c.select(database->baptisms()); });
    }
    void insertAll()
    {
        // All rows go into one transaction, as in the raw version; with a commit per row the two
        // would not be doing comparable work.
        database->run([this](Connection &c) {
            c.transaction([&] {
                for (const Baptism &b : sampleRows())
                    c.insert(database->baptisms(), b);
            });
        });
    }
    // Declared before the database on purpose: members are destroyed in reverse order, so the
    // directory outlives the object that uses its files.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
};

// ---- raw SQLite -------------------------------------------------------------------------

struct RawDatabase {
    RawDatabase()
    {
        const QString path = QDir(dir.path()).filePath(QStringLiteral("raw.sqlite"));
        // NOMUTEX drops the connection's own locking, so one thread at a time may use this handle.
        sqlite3_open_v2(path.toUtf8().constData(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr);
        // A negative cache_size counts KiB, here 64 000 KiB, and the mmap_size is 256 MiB. With
        // WAL, synchronous = NORMAL syncs at checkpoints instead of at each commit. These settings
        // weigh directly on the ratio, so a change here shifts the baseline.
        for (const char *pragma : {"PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL", "PRAGMA cache_size = -64000",
                                   "PRAGMA temp_store = MEMORY", "PRAGMA mmap_size = 268435456"})
            sqlite3_exec(handle, pragma, nullptr, nullptr, nullptr);
        // The same table and indexes as the layer's file.
        sqlite3_exec(handle, TableTraits<Baptism>::def.createTableSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        // This file holds just the one table, so index definitions for other tables are passed
        // over; creating them would fail.
        for (const IndexDef &index : creationIndexes())
            if (QByteArray(index.table) == "baptisms")
                sqlite3_exec(handle, index.createSql().toUtf8().constData(), nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses while a statement is still open, which is why insertAll and readAll
    // finalize theirs. It runs before the temporary directory is removed.
    ~RawDatabase() { sqlite3_close(handle); }

    static void text(sqlite3_stmt *s, int i, const QString &v)
    {
        // The length is in bytes, two for each UTF-16 unit: "Kraków" has 6 units and is bound as
        // 12 bytes. SQLITE_STATIC means SQLite makes no copy, so the string must stay unchanged
        // until the statement has been stepped; the static sample rows see to that.
        sqlite3_bind_text16(s, i, v.utf16(), int(v.size() * 2), SQLITE_STATIC);
    }
    static void text(sqlite3_stmt *s, int i, const std::optional<QString> &v)
    {
        // The void casts give both arms of the conditional the same type, since the bind functions
        // return an int.
        v ? text(s, i, *v) : void(sqlite3_bind_null(s, i));
    }
    static void integer(sqlite3_stmt *s, int i, const std::optional<qint64> &v)
    {
        v ? void(sqlite3_bind_int64(s, i, *v)) : void(sqlite3_bind_null(s, i));
    }
    static void date(sqlite3_stmt *s, int i, const std::optional<DateTime> &v)
    {
        // Dates are stored as whole seconds; readDate multiplies by 1000 to get back to
        // milliseconds.
        v ? void(sqlite3_bind_int64(s, i, v->storedSeconds())) : void(sqlite3_bind_null(s, i));
    }

    // The column names come from the table definition, but the values below are bound by
    // hand-written positions. The two must keep the same order: a column added in the middle of
    // the definition shifts all the numbers after it, here and in readAll.
    void insertAll()
    {
        QStringList names, params;
        for (const auto &c : TableTraits<Baptism>::def.columns) {
            names << QStringLiteral("\"%1\"").arg(QLatin1StringView(c.sqlName));
            params << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO \"baptisms\" (%1) VALUES (%2)")
                                   .arg(names.join(QStringLiteral(", ")), params.join(QStringLiteral(", ")))
                                   .toUtf8();
        sqlite3_stmt *s = nullptr;
        // Prepared once and reused for all rows, so parsing the SQL is paid a single time.
        sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr);
        // IMMEDIATE takes the write lock at the start rather than at the first insert.
        sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (const Baptism &b : sampleRows()) {
            // Parameters count from 1 while result columns count from 0, so a field bound at 10
            // here, such as baptismNumber, is read at 9 in readAll.
            text(s, 1, b.parishId);
            sqlite3_bind_int64(s, 2, b.isSynced);
            sqlite3_bind_int64(s, 3, b.isDeleted);
            date(s, 4, b.deletedAt);
            date(s, 5, b.createdAt);
            date(s, 6, b.updatedAt);
            sqlite3_bind_int64(s, 7, b.revision);
            text(s, 8, b.updatedBy);
            text(s, 9, b.id);
            text(s, 10, b.baptismNumber);
            text(s, 11, b.baptizedFirstName);
            text(s, 12, b.baptizedLastName);
            date(s, 13, b.baptismDate);
            date(s, 14, b.birthDate);
            text(s, 15, b.birthCertificateNumber);
            text(s, 16, b.birthPlace);
            text(s, 17, b.priestTitle);
            text(s, 18, b.priestFirstName);
            text(s, 19, b.priestLastName);
            text(s, 20, b.fatherFirstName);
            text(s, 21, b.fatherLastName);
            integer(s, 22, b.fatherAge);
            text(s, 23, b.fatherReligion);
            text(s, 24, b.fatherAddress);
            text(s, 25, b.fatherOccupation);
            text(s, 26, b.motherFirstName);
            text(s, 27, b.motherLastName);
            text(s, 28, b.motherMaidenName);
            integer(s, 29, b.motherAge);
            text(s, 30, b.motherReligion);
            text(s, 31, b.motherAddress);
            text(s, 32, b.motherOccupation);
            text(s, 33, b.parentsConnectionType);
            text(s, 34, b.godfatherFirstName);
            text(s, 35, b.godfatherLastName);
            integer(s, 36, b.godfatherAge);
            text(s, 37, b.godfatherReligion);
            text(s, 38, b.godfatherAddress);
            text(s, 39, b.godfatherOccupation);
            text(s, 40, b.godmotherFirstName);
            text(s, 41, b.godmotherLastName);
            integer(s, 42, b.godmotherAge);
            text(s, 43, b.godmotherReligion);
            text(s, 44, b.godmotherAddress);
            text(s, 45, b.godmotherOccupation);
            text(s, 46, b.priestEntries);
            text(s, 47, b.notes);
            sqlite3_step(s);
            // Reset makes the statement ready to run again but keeps the old bindings. The next
            // row therefore has to bind all 47 parameters, with an explicit NULL for an absent
            // value, or it would inherit the previous row's.
            sqlite3_reset(s);
        }
        sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_finalize(s);
    }

    static QString readText(sqlite3_stmt *s, int i)
    {
        // A NULL column comes out as an empty string here, so nullable columns go through
        // readOptionalText, which looks at the type first.
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, i)), sqlite3_column_bytes(s, i));
    }
    static std::optional<QString> readOptionalText(sqlite3_stmt *s, int i)
    {
        if (sqlite3_column_type(s, i) == SQLITE_NULL)
            return std::nullopt;
        return readText(s, i);
    }
    static DateTime readDate(sqlite3_stmt *s, int i) { return DateTime::fromMSecs(sqlite3_column_int64(s, i) * 1000, false); }
    static std::optional<DateTime> readOptionalDate(sqlite3_stmt *s, int i)
    {
        if (sqlite3_column_type(s, i) == SQLITE_NULL)
            return std::nullopt;
        return readDate(s, i);
    }
    static std::optional<qint64> readOptionalInteger(sqlite3_stmt *s, int i)
    {
        // SQLite reads a NULL as 0, so without this check a missing age would turn into an age of
        // 0.
        if (sqlite3_column_type(s, i) == SQLITE_NULL)
            return std::nullopt;
        return sqlite3_column_int64(s, i);
    }

    QList<Baptism> readAll()
    {
        // The columns are listed in definition order instead of using *, which ties the fixed
        // indexes below to the definition. There is no ORDER BY, so callers can't count on any row
        // order.
        QStringList names;
        for (const auto &c : TableTraits<Baptism>::def.columns)
            names << QStringLiteral("\"%1\"").arg(QLatin1StringView(c.sqlName));
        const QByteArray sql = (QStringLiteral("SELECT ") + names.join(QStringLiteral(", ")) + QStringLiteral(" FROM \"baptisms\"")).toUtf8();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &s, nullptr);
        QList<Baptism> rows;
        while (sqlite3_step(s) == SQLITE_ROW) {
            Baptism b;
            // Builds the full record, as the layer's read returns it, so the comparison includes
            // the cost of making the strings.
            b.parishId = readText(s, 0);
            b.isSynced = sqlite3_column_int64(s, 1) != 0;
            b.isDeleted = sqlite3_column_int64(s, 2) != 0;
            b.deletedAt = readOptionalDate(s, 3);
            b.createdAt = readDate(s, 4);
            b.updatedAt = readDate(s, 5);
            b.revision = sqlite3_column_int64(s, 6);
            b.updatedBy = readOptionalText(s, 7);
            b.id = readText(s, 8);
            b.baptismNumber = readText(s, 9);
            b.baptizedFirstName = readText(s, 10);
            b.baptizedLastName = readText(s, 11);
            b.baptismDate = readDate(s, 12);
            b.birthDate = readOptionalDate(s, 13);
            b.birthCertificateNumber = readText(s, 14);
            b.birthPlace = readText(s, 15);
            b.priestTitle = readOptionalText(s, 16);
            b.priestFirstName = readText(s, 17);
            b.priestLastName = readText(s, 18);
            b.fatherFirstName = readText(s, 19);
            b.fatherLastName = readText(s, 20);
            b.fatherAge = readOptionalInteger(s, 21);
            b.fatherReligion = readText(s, 22);
            b.fatherAddress = readText(s, 23);
            b.fatherOccupation = readOptionalText(s, 24);
            b.motherFirstName = readText(s, 25);
            b.motherLastName = readText(s, 26);
            b.motherMaidenName = readOptionalText(s, 27);
            b.motherAge = readOptionalInteger(s, 28);
            b.motherReligion = readText(s, 29);
            b.motherAddress = readText(s, 30);
            b.motherOccupation = readOptionalText(s, 31);
            b.parentsConnectionType = readText(s, 32);
            b.godfatherFirstName = readText(s, 33);
            b.godfatherLastName = readText(s, 34);
            b.godfatherAge = readOptionalInteger(s, 35);
            b.godfatherReligion = readText(s, 36);
            b.godfatherAddress = readText(s, 37);
            b.godfatherOccupation = readOptionalText(s, 38);
            b.godmotherFirstName = readText(s, 39);
            b.godmotherLastName = readText(s, 40);
            b.godmotherAge = readOptionalInteger(s, 41);
            b.godmotherReligion = readText(s, 42);
            b.godmotherAddress = readText(s, 43);
            b.godmotherOccupation = readOptionalText(s, 44);
            b.priestEntries = readOptionalText(s, 45);
            b.notes = readOptionalText(s, 46);
            rows.append(std::move(b));
        }
        sqlite3_finalize(s);
        return rows;
    }

    // The handle is closed in the destructor's body, before this member removes the directory.
    QTemporaryDir dir;
    sqlite3 *handle = nullptr;
};

// What the process wrote to files ("wchar": the log, the checkpoints into the file) and the
// CPU time it spent, between its making and `report`.
struct IoWatch {
    // Counts bytes passed to write calls since the process began, whether or not they have reached
    // the disk. A line "wchar: 4096" gives 4096; if the file can't be opened the result is 0.
    static qint64 writtenBytes()
    {
        QFile io(QStringLiteral("/proc/self/io"));
        if (!io.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray &line : io.readAll().split('\n'))
            if (line.startsWith("wchar:"))
                return line.mid(6).trimmed().toLongLong();
        return 0;
    }
    static double cpuMs()
    {
        timespec t{};
        // Covers all threads of the process, so work on a database thread counts as well. 2 s and
        // 500 000 000 ns make 2500 ms.
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
    }
    // The CPU time of the layer's database threads (named "sorvia-db..."): what the load of
    // the machine changes least.
    static double databaseThreadsCpuMs()
    {
        double ms = 0;
        const QDir tasks(QStringLiteral("/proc/self/task"));
        // Each directory here is one thread. A thread may end between the listing and the opening
        // of its files; it is then skipped.
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (!comm.open(QIODevice::ReadOnly) || !comm.readAll().startsWith("sorvia-db"))
                continue;
            QFile stat(tasks.filePath(task + QStringLiteral("/stat")));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            // The thread name sits in parentheses and may itself hold spaces, so splitting starts
            // after the last one. In "12 (sorvia-db) S 1 ..." the list begins at "S", which puts
            // the two times at indexes 11 and 12.
            const QByteArray line = stat.readAll();
            // Fields after the command's closing parenthesis: utime and stime are the 12th and 13th.
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            // The times are in clock ticks: at 100 ticks a second, 150 ticks are 1500 ms.
            if (fields.size() > 12)
                ms += double(fields[11].toLongLong() + fields[12].toLongLong()) * 1000.0 / double(sysconf(_SC_CLK_TCK));
        }
        return ms;
    }
    // Stores the absolute readings in the same fields that stop turns into differences. So the
    // order is start, stop, report, with one stop for each start.
    void start()
    {
        bytes = writtenBytes();
        cpu = cpuMs();
        dbCpu = databaseThreadsCpuMs();
    }
    void stop()
    {
        bytes = writtenBytes() - bytes;
        cpu = cpuMs() - cpu;
        dbCpu = databaseThreadsCpuMs() - dbCpu;
    }
    void report(benchmark::State &state) const
    {
        state.counters["written_mb"] = double(bytes) / (1024.0 * 1024.0);
        state.counters["cpu_ms"] = cpu;
        state.counters["db_cpu_ms"] = dbCpu;
    }
    qint64 bytes = 0;
    double cpu = 0;
    double dbCpu = 0;
};

// A fresh file per iteration; only the inserts are timed.
template <typename Database>
void BM_Insert(benchmark::State &state)
{
    // Builds the sample rows ahead of the loop, so the first iteration doesn't pay for them.
    sampleRows();
    IoWatch io;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<Database>();
        // Begins after the database has been made, which keeps the creation of file and tables out
        // of the counters. Each start overwrites the previous figures, so report shows the last
        // iteration's.
        io.start();
        state.ResumeTiming();
        db->insertAll();
        state.PauseTiming();
        // Read before the database is destroyed: the per-thread CPU sum covers living threads, and
        // those that had ended would be missing from it.
        io.stop();
        db.reset();
        state.ResumeTiming();
    }
    // Lets the library show rows per second rather than databases per second.
    state.SetItemsProcessed(state.iterations() * rowCount);
    io.report(state);
}

// Runs the registered benchmarks and prints, for each pair, the time of the first over the
// time of the second.
inline int runWithRatios(int argc, char **argv, std::vector<std::pair<std::string, std::string>> ratios)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Both halves of a pair must have run, so the ratios wait until all benchmarks are done.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
