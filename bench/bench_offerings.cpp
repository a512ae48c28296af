// 100 000 offerings of one parish: the month's list, the three totals of the month, and the
// CSV export and import of all of them, each beside raw SQLite reads and inserts or a plain
// file write of the same rows in one run. Prints the ratios at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"

#include "base/utils/fixed_decimal.h"
#include "features/offerings/data/datasources/offering_csv_datasource.h"
#include "features/offerings/data/datasources/offering_local_store.h"
#include "features/offerings/data/repositories/offering_repository_impl.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using offerings::OfferingEntity;

namespace {

// Times the offerings repository and CSV code against raw SQLite calls or plain string building
// over the same rows. Every benchmark takes its data from one Store, which holds the offerings in
// the database, as a list in memory and as CSV text; the Raw functions reach the database through
// the separate handle `raw`. The two import benchmarks delete what they insert, so the row count
// is the same for whatever runs next. main pairs the benchmarks by their full names for the ratios
// and releases the Store before it returns.
constexpr int rowCount = 100000;
// With 90 offerings a day the rows run from this day to 16 January 2025, the last day holding only
// 10.
const QDate firstDay(2022, 1, 1);
// The month is inclusive at both ends, as BETWEEN is, hence the last second of 30 June. It covers
// 30 days of 90 offerings: 2700 rows, numbers 46 440 to 49 139.
const QDateTime monthStart(QDate(2023, 6, 1), QTime(0, 0));
const QDateTime monthEnd(QDate(2023, 6, 30), QTime(23, 59, 59));

// Waits for a future while the event loop keeps running, so work that has to be delivered on this
// thread can finish; calling result() straight away would block it. Needs a live QCoreApplication.
template <typename T>
T wait(QFuture<T> f)
{
    // processEvents returns as soon as nothing is pending, so this polls without sleeping and adds
    // little delay to the measured time.
    while (!f.isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return f.result();
}

// Sets up everything the benchmarks share, outside their timed loops. The order in the constructor
// matters: the rows are made first, since the CSV text is built from `all`.
struct Store : BenchDatabase, SharedFixture<Store> {
    std::shared_ptr<offerings::OfferingRepositoryImpl> repository;
    QList<OfferingEntity> all;
    // Category id to name, as the export needs it; the import benchmark passes the reverse, name
    // to id.
    QHash<QString, QString> names{{QStringLiteral("c1"), QStringLiteral("Taca niedzielna")}};
    // The exported text, kept as input for both import benchmarks so that they do not time the
    // export.
    QString csv;
    QTemporaryDir out;

    Store()
    {
        database->run([this](db::Connection &c) {
            static const db::OfferingsTable table;
            // One transaction for all the rows; without it each insert would be a commit of its
            // own.
            c.transaction([&] {
                static const db::ParishConfigurationsTable configurations;
                c.insert(configurations, QVariantMap{{"id", "p1"}, {"name", "Parafia"}});
                for (int i = 0; i < rowCount; ++i) {
                    OfferingEntity o;
                    // The "off-" prefix marks the seeded rows. The import benchmark deletes
                    // everything without it, so another prefix here would make it delete the seed.
                    o.id = QStringLiteral("off-%1").arg(i);
                    o.parishId = QStringLiteral("p1");
                    o.categoryId = QStringLiteral("c1");
                    // Amounts run from 10 to 99, each once a day, which makes 4905 a day and 147
                    // 150 for June.
                    o.amount = 10 + i % 90;
                    // The five methods take turns, 18 offerings each per day. The cast relies on
                    // the enum having the values 0 to 4.
                    o.paymentMethod = offerings::PaymentMethod(i % 5);
                    o.description = QStringLiteral("Taca z niedzieli, msza %1").arg(i % 7);
                    o.donorName = QStringLiteral("Rodzina Nowaków");
                    o.offeringDate = QDateTime(firstDay.addDays(i / 90), QTime(10, 0));
                    o.createdAt = o.updatedAt = QDateTime(firstDay, QTime(8, 0));
                    c.insert(table, o.toCompanion());
                    all << o;
                }
            });
        });
        repository = std::make_shared<offerings::OfferingRepositoryImpl>(*database, offerings::OfferingRepositoryImpl::Collaborators{});
        // Opened for writing too, because BM_CsvImport_Raw inserts and deletes through this
        // handle.
        openRaw(SQLITE_OPEN_READWRITE);
        csv = offerings::OfferingCsvDatasource::buildCsvString(all, names);
    }
};

void BM_MonthList_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        // A new watch in every round, so each one times the way to a first list and not an update
        // of a list already there.
        auto watch = s.repository->watchOfferingsInRange(monthStart, monthEnd);
        while (!watch->latest())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        benchmark::DoNotOptimize(watch->latest()->size());
    }
}

void BM_MonthList_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        sqlite3_stmt *stmt = nullptr;
        // Prepared and finalized inside the loop, so compiling the SQL is part of the measured
        // time.
        sqlite3_prepare_v2(s.raw,
                           "SELECT id, parish_id, category_id, amount, currency, payment_method, description, donor_name, "
                           "offering_date, created_at, updated_at FROM offerings WHERE parish_id = 'p1' AND offering_date "
                           "BETWEEN ? AND ? AND is_deleted = 0 ORDER BY offering_date DESC",
                           -1, &stmt, nullptr);
        // The dates are stored as whole seconds since the epoch, so the bounds are bound in the
        // same unit. Parameters count from 1, while the columns read below count from 0.
        sqlite3_bind_int64(stmt, 1, monthStart.toSecsSinceEpoch());
        sqlite3_bind_int64(stmt, 2, monthEnd.toSecsSinceEpoch());
        // Copies the text into a QString at once, because SQLite's pointer is no longer valid
        // after the next step. A NULL column has no pointer and length 0 and gives a null string.
        auto text = [&](int col) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
        };
        QList<OfferingEntity> list;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            OfferingEntity o;
            o.id = text(0);
            o.parishId = text(1);
            o.categoryId = text(2);
            o.amount = sqlite3_column_double(stmt, 3);
            o.currency = text(4);
            o.paymentMethod = offerings::paymentMethodFromName(text(5));
            o.description = text(6);
            o.donorName = text(7);
            o.offeringDate = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 8));
            o.createdAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 9));
            o.updatedAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 10));
            list << o;
        }
        sqlite3_finalize(stmt);
        benchmark::DoNotOptimize(list.size());
    }
}

void BM_Totals_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        // Each total is waited for before the next is asked, so the three run one after another
        // like the raw queries.
        benchmark::DoNotOptimize(wait(s.repository->getTotalForDateRange(monthStart, monthEnd)));
        benchmark::DoNotOptimize(wait(s.repository->getTotalsByCategory(monthStart, monthEnd)));
        benchmark::DoNotOptimize(wait(s.repository->getTotalsByPaymentMethod(monthStart, monthEnd)));
    }
}

void BM_Totals_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    // Each query takes the two month bounds as its only parameters and has its sum in the last
    // column; the loop below relies on both.
    const char *queries[] = {
        "SELECT COALESCE(SUM(amount), 0) FROM offerings WHERE parish_id = 'p1' AND offering_date BETWEEN ? AND ? AND is_deleted = 0",
        "SELECT oc.name, COALESCE(SUM(o.amount), 0) as total FROM offerings o LEFT JOIN offering_categories oc ON o.category_id = oc.id "
        "WHERE o.parish_id = 'p1' AND o.offering_date BETWEEN ? AND ? AND o.is_deleted = 0 GROUP BY oc.name ORDER BY total DESC",
        "SELECT payment_method, COALESCE(SUM(amount), 0) FROM offerings WHERE parish_id = 'p1' AND offering_date BETWEEN ? AND ? "
        "AND is_deleted = 0 GROUP BY payment_method"};
    for (auto _ : state) {
        for (const char *sql : queries) {
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(s.raw, sql, -1, &stmt, nullptr);
            sqlite3_bind_int64(stmt, 1, monthStart.toSecsSinceEpoch());
            sqlite3_bind_int64(stmt, 2, monthEnd.toSecsSinceEpoch());
            double sum = 0;
            // The last column is index 0 in the first query and 1 in the other two. Over the
            // seeded June each query adds up to 147 150, whether from one row or from five payment
            // methods.
            while (sqlite3_step(stmt) == SQLITE_ROW)
                sum += sqlite3_column_double(stmt, sqlite3_column_count(stmt) - 1);
            sqlite3_finalize(stmt);
            benchmark::DoNotOptimize(sum);
        }
    }
}

void BM_CsvExport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        // The file is truncated on opening and closed when `f` goes out of scope, still inside the
        // round, so flushing it is timed as well.
        QFile f(s.out.filePath(QStringLiteral("layer.csv")));
        f.open(QIODevice::WriteOnly);
        // The UTF-8 byte order mark, ahead of the text.
        f.write("\xEF\xBB\xBF");
        f.write(offerings::OfferingCsvDatasource::buildCsvString(s.all, s.names).toUtf8());
    }
}

void BM_CsvExport_Plain(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QString text;
        // No cell is quoted, which works because no seeded text holds a semicolon, quote or line
        // break. Description and donor are dereferenced unchecked, as the Store sets both on every
        // row.
        for (const OfferingEntity &o : s.all)
            text += o.offeringDate.date().toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(";Taca niedzielna;") +
                    fixedDecimal(o.amount, 2) + QStringLiteral(";PLN;") + offerings::paymentMethodLabel(o.paymentMethod) +
                    QLatin1Char(';') + *o.description + QLatin1Char(';') + *o.donorName + QStringLiteral(";\r\n");
        QFile f(s.out.filePath(QStringLiteral("plain.csv")));
        f.open(QIODevice::WriteOnly);
        f.write(text.toUtf8());
    }
}

// The file read into records and stored, beside raw inserts of the same rows.
void BM_CsvImport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        const QList<OfferingEntity> read = offerings::OfferingCsvDatasource::importOfferingsFromCsv(
            QStringLiteral("p1"), s.csv, {{QStringLiteral("Taca niedzielna"), QStringLiteral("c1")}}, nullptr);
        // The inserts and the delete share one transaction, as in the raw version, so both sides
        // time the clean-up and a single commit.
        s.database->run([&read](db::Connection &c) {
            static const db::OfferingsTable table;
            c.transaction([&] {
                for (const OfferingEntity &o : read)
                    c.insert(table, o.toCompanion());
                c.execute(QStringLiteral("DELETE FROM offerings WHERE id NOT LIKE 'off-%'"));
            });
        });
    }
}

void BM_CsvImport_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        sqlite3_exec(s.raw, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(s.raw,
                           "INSERT INTO offerings (id, parish_id, category_id, amount, currency, payment_method, description, "
                           "donor_name, offering_date, created_at, updated_at) VALUES (?, 'p1', 'c1', ?, 'PLN', ?, ?, ?, ?, ?, ?)",
                           -1, &stmt, nullptr);
        // Made anew in every round, so each round pays for its own lookups: 1112 different days
        // instead of 100 000 rows.
        QHash<QString, qint64> midnights;
        // mid(1) skips the header line.
        for (const QString &line : s.csv.split(QStringLiteral("\r\n")).mid(1)) {
            // Cells used: 0 date, 2 amount, 4 method, 5 description, 6 donor. Category and
            // currency, 1 and 3, are fixed in the SQL. value() gives an empty string where a line
            // is too short.
            const QStringList cells = line.split(QLatin1Char(';'));
            // Each offering gets a new id of the kind the program gives (the ids of the sync).
            const QByteArray id = QByteArrayLiteral("raw-") + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
            const QByteArray method = cells.value(4).toUtf8(), description = cells.value(5).toUtf8(), donor = cells.value(6).toUtf8();
            // A day's local midnight is found once: a book repeats its days, and each finding reads the zone.
            auto known = midnights.constFind(cells.value(0));
            if (known == midnights.constEnd())
                known = midnights.insert(cells.value(0), QDateTime(QDate::fromString(cells.value(0), QStringLiteral("dd.MM.yyyy")),
                                                                   QTime(0, 0)).toSecsSinceEpoch());
            const qint64 date = *known;
            // SQLITE_TRANSIENT makes SQLite copy the bytes. Bindings outlast a reset, while these
            // buffers end with each turn of the loop.
            sqlite3_bind_text(stmt, 1, id.constData(), int(id.size()), SQLITE_TRANSIENT);
            sqlite3_bind_double(stmt, 2, cells.value(2).toDouble());
            sqlite3_bind_text(stmt, 3, method.constData(), int(method.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 4, description.constData(), int(description.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 5, donor.constData(), int(donor.size()), SQLITE_TRANSIENT);
            sqlite3_bind_int64(stmt, 6, date);
            sqlite3_bind_int64(stmt, 7, date);
            sqlite3_bind_int64(stmt, 8, date);
            sqlite3_step(stmt);
            // A statement that has been stepped must be reset before new values can be bound to
            // it.
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        // Removes this round's rows by their "raw-" prefix before the commit, so the other
        // connection does not see them.
        sqlite3_exec(s.raw, "DELETE FROM offerings WHERE id LIKE 'raw-%'", nullptr, nullptr, nullptr);
        sqlite3_exec(s.raw, "COMMIT", nullptr, nullptr, nullptr);
    }
}

// The iteration count and UseRealTime become part of the reported name, so a change here has to be
// repeated in the pairs in main. Wall time is used because CPU time of this thread would miss work
// done on another.
BENCHMARK(BM_MonthList_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthList_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_Totals_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_Totals_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CsvExport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Raw)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Has to exist before any benchmark runs, since their waits process its events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_MonthList_Layer/iterations:20/real_time", "BM_MonthList_Raw/iterations:20/real_time"},
                            {"BM_Totals_Layer/iterations:20/real_time", "BM_Totals_Raw/iterations:20/real_time"},
                            {"BM_CsvExport_Layer/iterations:3/real_time", "BM_CsvExport_Plain/iterations:3/real_time"},
                            {"BM_CsvImport_Layer/iterations:3/real_time", "BM_CsvImport_Raw/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Releases the Store while the application object still exists; its temporary folder with the
    // written CSV files goes with it.
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
