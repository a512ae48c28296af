// The data-quality scan of 100 000 mostly clean records over the nine scanned tables, beside a
// raw SQLite read of the same rows, in one run. The scan's counter "ui_gap_ms" is the longest
// the UI thread went without running its 5 ms timer meanwhile (the scan must never block it).

#include "database_fixture.h"
#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "../tests/features/dashboard/domain/dq_rows.h"
#include "features/dashboard/domain/services/data_quality_service.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using namespace dq_rows;

namespace {

// Per table: families 10 000, members 30 000, the five registers 8 000 each, intentions 12 000,
// offerings 8 000.
constexpr int families = 10000, membersPerFamily = 3, perRegister = 8000, intentions = 12000, offerings = 8000;
// These names go straight into the SQL of BM_Scan_RawRead and must cover the tables Store fills:
// 10 000 + 30 000 + 5 * 8000 + 12 000 + 8000 = 100 000 rows.
const char *const tables[] = {"families",      "family_members",   "baptisms",   "marriages", "funerals",
                              "confirmations", "first_communions", "intentions", "offerings"};

// A distinct, already capitalised surname per number.
QString surname(int n)
{
    QString s = QStringLiteral("Nowak");
    do {
        // Writes n in base 26 with letters, lowest digit first: 0 gives Nowaka, 26 gives Nowakab,
        // 27 gives Nowakbb. The do loop lets 0 have a letter too.
        s += QChar(u'a' + n % 26);
        n /= 26;
    } while (n > 0);
    return s;
}

// Fills the database through the program's own tables, then opens a raw connection for the bare
// read, so both benchmarks work on the same rows.
struct Store : BenchDatabase, SharedFixture<Store> {
    int records = 0;

    Store()
    {
        db::AppDatabase &d = *database;
        records = database->run([&d](db::Connection &c) {
            int n = 0;
            // One transaction holds the whole fill: outside one, SQLite would commit each of the
            // 100 000 inserts by itself.
            c.transaction([&] {
                c.execute(QStringLiteral("INSERT INTO parishes (id, name, city, postal_code, created_at, updated_at) "
                                         "VALUES ('p1', 'x', 'x', 'x', 0, 0)"));
                for (int i = 0; i < families; ++i, ++n) {
                    auto f = family(QStringLiteral("f%1").arg(i));
                    f.familyName = surname(i);
                    // One family in a hundred, 100 in all, gets its city in lower case. With the
                    // 60 intentions timed 18.00 below, these are the rows that differ in form from
                    // their neighbours.
                    if (i % 100 == 0)
                        f.addressCity = QStringLiteral("krakow");
                    c.insert(d.families(), f);
                    // Members are numbered i * 3 + m, so member 1 of family 2 is surname(7) and no
                    // two members share a surname. The 3 has to follow membersPerFamily: with four
                    // members each, the numbers of neighbouring families would overlap.
                    for (int m = 0; m < membersPerFamily; ++m, ++n)
                        c.insert(d.familyMembers(), member(QStringLiteral("m%1_%2").arg(i).arg(m),
                                                           QStringLiteral("Imię") + surname(i * 3 + m).mid(5),
                                                           surname(i * 3 + m), f.id));
                }
                for (int i = 0; i < perRegister; ++i) {
                    const QString number = QStringLiteral("%1/2020").arg(i);
                    c.insert(d.baptisms(), baptism(QStringLiteral("b%1").arg(i), number, QStringLiteral("Jan"), surname(i)));
                    auto m = marriage(QStringLiteral("ma%1").arg(i), number);
                    m.husbandLastName = surname(i);
                    c.insert(d.marriages(), m);
                    auto fu = funeral(QStringLiteral("fu%1").arg(i), number);
                    fu.deceasedLastName = surname(i);
                    c.insert(d.funerals(), fu);
                    auto co = confirmation(QStringLiteral("c%1").arg(i), number);
                    co.lastName = surname(i);
                    c.insert(d.confirmations(), co);
                    auto fc = communion(QStringLiteral("k%1").arg(i), number);
                    fc.lastName = surname(i);
                    c.insert(d.firstCommunions(), fc);
                    n += 5;
                }
                for (int i = 0; i < intentions; ++i, ++n) {
                    auto in = intention(QStringLiteral("i%1").arg(i));
                    if (i % 200 == 0)
                        in.time = QStringLiteral("18.00");
                    c.insert(d.intentions(), in);
                }
                for (int i = 0; i < offerings; ++i, ++n)
                    c.insert(d.offerings(), offering(QStringLiteral("o%1").arg(i)));
            });
            return n;
        });
        // Opened after the fill has been committed, so the raw connection sees every row.
        openRaw();
    }
};

void BM_Scan_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    DataQualityService service(*s.database, nullptr);
    // Kept outside the loop, because each iteration makes a new meter on this variable and the
    // counter is read after the last one.
    qint64 worstGap = 0;
    int issues = 0, total = 0;
    for (auto _ : state) {
        UiStallMeter meter(worstGap, {}, Qt::PreciseTimer);
        auto future = service.scanParishData(QStringLiteral("p1"));
        // Waiting on the future would block this thread, and the meter's timer with it. Running
        // the event loop lets the timer fire during the scan.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        meter.stop();
        const DataQualityReport report = future.result();
        issues = int(report.issues.size());
        // Prints a sample of the issue ids: 0, 997, 1994 and so on. It runs inside the timed loop,
        // so the figures of such a run include the printing.
        if (qEnvironmentVariableIsSet("DQ_BENCH_SHOW"))
            for (int i = 0; i < report.issues.size(); i += 997)
                qInfo("%s", qPrintable(report.issues[i].issueId));
        total = report.totalRecords;
    }
    state.counters["records"] = total;
    state.counters["issues"] = issues;
    state.counters["ui_gap_ms"] = double(worstGap);
}

void BM_Scan_RawRead(benchmark::State &state)
{
    Store &s = Store::get();
    qint64 rows = 0;
    for (auto _ : state) {
        // Starts over each round, so the counter shows one pass and not the sum of three.
        rows = 0;
        for (const char *table : tables) {
            sqlite3_stmt *stmt = nullptr;
            const QByteArray sql = QByteArray("SELECT * FROM ") + table + " WHERE is_deleted = 0 ORDER BY created_at, id";
            sqlite3_prepare_v2(s.raw, sql.constData(), -1, &stmt, nullptr);
            const int columns = sqlite3_column_count(stmt);
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                // Text is turned into a QString, as a record would hold it. Every other type is
                // read as an integer, where SQLite gives 0 for NULL.
                for (int i = 0; i < columns; ++i)
                    if (sqlite3_column_type(stmt, i) == SQLITE_TEXT)
                        benchmark::DoNotOptimize(QString::fromUtf8(
                            reinterpret_cast<const char *>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i)));
                    else
                        benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
                ++rows;
            }
            sqlite3_finalize(stmt);
        }
    }
    state.counters["records"] = double(rows);
}

BENCHMARK(BM_Scan_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Scan_RawRead)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // The names must match what the library reports, iteration count and clock included, so
    // changing Iterations(3) above means changing them here.
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_Scan_Layer/iterations:3/real_time", "BM_Scan_RawRead/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // The store is dropped while the application object still stands, not left until after main.
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
