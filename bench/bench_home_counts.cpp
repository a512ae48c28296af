// The home page's sacrament counts over five books of 100 000 acts each: what the page asks of the
// repository (the year's count of every book, then the month's count of every book, as the
// statistics and the monthly figure ask them) beside the same COUNTs run by hand on a plain SQLite
// connection over the same file, and beside the least work for the same numbers. Then the tiles'
// live counts (the year's and the whole book's of baptisms, confirmations, marriages and funerals,
// as the dashboard's LiveCount asks them on the database worker) beside the same COUNTs by hand.
// Prints the ratios at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"

#include "features/dashboard/domain/services/parish_filter.h"
#include "features/sacraments/data/sacrament_repository.h"

#include <QCoreApplication>
#include <QDate>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>

namespace {

constexpr int actsPerBook = 100000;

struct BookColumns {
    const char *table;
    const char *dateColumn;
};
constexpr std::array<BookColumns, 5> books{{{"baptisms", "baptism_date"},
                                            {"first_communions", "communion_date"},
                                            {"confirmations", "date_of_confirmation"},
                                            {"marriages", "date_of_marriage"},
                                            {"funerals", "funeral_date"}}};
constexpr std::array<SacramentType, 5> types{SacramentType::baptism, SacramentType::confirmation,
                                             SacramentType::marriage, SacramentType::funeral,
                                             SacramentType::firstCommunion};

QVariantMap required(const db::TableInfo &table)
{
    QVariantMap values;
    for (const auto &c : table.columnList())
        if (c.isRequiredOnInsert())
            values.insert(c.sqlName(), c.type() == db::ValueType::Text ? QVariant(QStringLiteral("x")) : QVariant(1));
    return values;
}

qint64 stored(const QDate &day, const QTime &time) { return db::DateTime(QDateTime(day, time)).storedSeconds(); }

// The year and month the page counts: today's.
struct Span {
    qint64 yearFrom, yearTo, monthFrom, monthTo;
};
Span today()
{
    const QDate d = QDate::currentDate();
    const QDate first(d.year(), d.month(), 1);
    return {stored(QDate(d.year(), 1, 1), QTime(0, 0)), stored(QDate(d.year(), 12, 31), QTime(23, 59, 59, 999)),
            stored(first, QTime(0, 0)), stored(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999))};
}

struct Store : BenchDatabase, SharedFixture<Store> {
    Store()
    {
        database->run([](db::Connection &c) {
            static const db::BaptismsTable baptisms;
            static const db::FirstCommunionsTable communions;
            static const db::ConfirmationsTable confirmations;
            static const db::MarriagesTable marriages;
            static const db::FuneralsTable funerals;
            static const db::ParishConfigurationsTable configurations;
            const std::array<const db::TableInfo *, 5> tables{&baptisms, &communions, &confirmations, &marriages, &funerals};
            c.transaction([&] {
                QVariantMap cfg = required(configurations);
                cfg.insert(QStringLiteral("id"), QStringLiteral("p1"));
                cfg.insert(QStringLiteral("name"), QStringLiteral("Parafia"));
                cfg.insert(QStringLiteral("is_deleted"), 0);
                c.insert(configurations, cfg);
                // Acts over ten years ending with this one (its whole year, so that the page's year and
                // month have as many as any other), most of this parish, some of none (an empty id),
                // of another parish or deleted, so that every part of the filter has rows to refuse.
                const QDate last(QDate::currentDate().year(), 12, 31);
                for (std::size_t b = 0; b < books.size(); ++b) {
                    QVariantMap row = required(*tables[b]);
                    for (int i = 0; i < actsPerBook; ++i) {
                        const QString id = QStringLiteral("%1-%2").arg(QLatin1String(books[b].table)).arg(i);
                        row.insert(QStringLiteral("id"), id);
                        for (const char *number : {"baptism_number", "certificate_number", "funeral_act_number"})
                            if (row.contains(QLatin1String(number)))
                                row.insert(QLatin1String(number), id);
                        const int kind = i % 20;
                        row.insert(QStringLiteral("parish_id"), kind < 2    ? QString()
                                                                : kind == 2 ? QStringLiteral("p2")
                                                                            : QStringLiteral("p1"));
                        row.insert(QStringLiteral("is_deleted"), kind == 3 ? 1 : 0);
                        row.insert(QLatin1String(books[b].dateColumn), stored(last.addDays(-(i % 3650)), QTime(10, 0)));
                        c.insert(*tables[b], row);
                    }
                }
            });
        });
        openRaw();
    }
};

// What the page asks: the year's counts in one call, the month's count of each book in five,
// all in flight at once as the page sends them, then waited for.
void programCounts(SacramentRepositoryImpl &repository, benchmark::State &state)
{
    const QDate d = QDate::currentDate();
    auto yearly = repository.getYearlySacramentCounts(d.year());
    QList<QFuture<Result<int>>> monthly;
    for (SacramentType t : types)
        monthly.append(repository.getMonthlySacramentCount(t, d.year(), d.month()));
    while (!yearly.isFinished() || std::any_of(monthly.begin(), monthly.end(), [](auto &f) { return !f.isFinished(); }))
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    int sum = 0;
    for (auto &f : monthly)
        sum += f.result() ? *f.result() : -1;
    const Result<SacramentCounts> counts = yearly.result();
    state.counters["year_baptisms"] = counts ? counts->value(SacramentType::baptism) : -1;
    state.counters["month_all"] = sum;
}

void BM_HomeCounts_Program(benchmark::State &state)
{
    Store &s = Store::get();
    SacramentRepositoryImpl repository(*s.database);
    programCounts(repository, state); // the parish id, looked up once, then cached
    for (auto _ : state)
        programCounts(repository, state);
}

// The page's first call: a repository that has yet to look up the parish (and mirror it into
// parishes), as after start-up. The connection stays open and warm: the program opens and reads
// its database before the home page asks.
void BM_HomeCounts_ProgramFirst(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        SacramentRepositoryImpl repository(*s.database);
        programCounts(repository, state);
    }
}

// The floor: the same ten COUNTs the page had always asked (one per book and span, the parish
// filter an OR over parish_id), each prepared, bound with the stored integers of the span's ends
// and the parish id, stepped once and finalised on a plain connection on this thread. It leaves
// out the worker's queue, the futures, the parish lookup and any date conversion.
constexpr const char *orFilter = "SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 AND is_deleted = 0 "
                                 "AND (parish_id = ?3 OR parish_id = '' OR parish_id IS NULL)";
// The least work for the same numbers: the parish's rows and those of none counted apart, so that
// each half can seek the (parish_id, date) index where a book has one.
constexpr const char *splitFilter = "SELECT (SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 AND is_deleted = 0 "
                                    "AND parish_id IN (?3, '')) + (SELECT count(*) FROM %1 WHERE %2 >= ?1 AND %2 <= ?2 "
                                    "AND is_deleted = 0 AND parish_id IS NULL)";

int handCounts(sqlite3 *raw, const Span &span, const char *form)
{
    static const QByteArray parish("p1");
    int total = 0;
    for (const auto &[from, to] : {std::pair{span.yearFrom, span.yearTo}, std::pair{span.monthFrom, span.monthTo}})
        for (const BookColumns &book : books) {
            const QByteArray sql =
                QString::fromLatin1(form).arg(QLatin1String(book.table), QLatin1String(book.dateColumn)).toUtf8();
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(raw, sql.constData(), int(sql.size()), &stmt, nullptr);
            sqlite3_bind_int64(stmt, 1, from);
            sqlite3_bind_int64(stmt, 2, to);
            sqlite3_bind_text(stmt, 3, parish.constData(), int(parish.size()), SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW)
                total += sqlite3_column_int(stmt, 0);
            sqlite3_finalize(stmt);
        }
    return total;
}

void handCountsBench(benchmark::State &state, const char *form, bool first)
{
    Store &s = Store::get();
    const Span span = today();
    int total = 0;
    for (auto _ : state) {
        if (first) {
            // The cold floor for the first call: the parish's id read as the lookup reads it.
            sqlite3_stmt *stmt = nullptr;
            sqlite3_prepare_v2(s.raw, "SELECT id FROM parish_configurations WHERE is_deleted = 0 ORDER BY updated_at DESC LIMIT 1",
                               -1, &stmt, nullptr);
            sqlite3_step(stmt);
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, 0));
            sqlite3_finalize(stmt);
        }
        benchmark::DoNotOptimize(total = handCounts(s.raw, span, form));
    }
    state.counters["all"] = total;
}

void BM_HomeCounts_HandCounts(benchmark::State &state) { handCountsBench(state, orFilter, false); }
void BM_HomeCounts_HandCountsSplit(benchmark::State &state) { handCountsBench(state, splitFilter, false); }
void BM_HomeCounts_HandCountsFirst(benchmark::State &state) { handCountsBench(state, orFilter, true); }
void BM_HomeCounts_HandCountsSplitFirst(benchmark::State &state) { handCountsBench(state, splitFilter, true); }

// The tiles' books (the first communions have no tile).
constexpr std::array<std::size_t, 4> tileBooks{0, 2, 3, 4};

// The tiles' eight queries as the live counts build them (dashboard_providers.cpp `countQuery`:
// the year's count through parishCount, the whole book's with the OR filter), all sent to the
// worker at once.
void BM_HomeTiles_LiveCounts(benchmark::State &state)
{
    Store &s = Store::get();
    const Span span = today();
    const QString parish = QStringLiteral("p1");
    int total = 0;
    for (auto _ : state) {
        QList<QFuture<int>> counts;
        for (std::size_t b : tileBooks)
            for (bool whole : {false, true}) {
                QVariantList args;
                QString sql;
                if (whole) {
                    const QString where = QStringLiteral("is_deleted = 0 AND ")
                                          + parishCondition(parish, ParishMatch::includeUnassigned, args);
                    sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(books[b].table), where);
                } else {
                    const QString where =
                        QStringLiteral("is_deleted = 0 AND %1 >= ? AND %1 <= ?").arg(QLatin1String(books[b].dateColumn));
                    sql = parishCount(QLatin1String(books[b].table), where, {span.yearFrom, span.yearTo}, parish, args);
                }
                counts << s.database->submit([sql, args](db::Connection &c) { return c.queryValue(sql, args).toInt(); });
            }
        while (std::any_of(counts.begin(), counts.end(), [](auto &f) { return !f.isFinished(); }))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        total = 0;
        for (auto &f : counts)
            total += f.result();
    }
    state.counters["all"] = total;
}

// The whole book's count, one read of the book.
constexpr const char *wholeOrFilter = "SELECT count(*) FROM %1 WHERE is_deleted = 0 "
                                      "AND (parish_id = ?3 OR parish_id = '' OR parish_id IS NULL)";
// The whole book's count through the parish index: each of its rows fetched for is_deleted.
constexpr const char *wholeSplitFilter = "SELECT (SELECT count(*) FROM %1 WHERE is_deleted = 0 AND parish_id IN (?3, '')) + "
                                         "(SELECT count(*) FROM %1 WHERE is_deleted = 0 AND parish_id IS NULL)";

// The same eight counts prepared, stepped and finalised on a plain connection on this thread, the
// year's in `yearForm`, the whole book's in `wholeForm`. Leaves out the worker's queue, the
// futures and any date conversion.
void tileCounts(benchmark::State &state, const char *yearForm, const char *wholeForm)
{
    Store &s = Store::get();
    const Span span = today();
    static const QByteArray parish("p1");
    int total = 0;
    for (auto _ : state) {
        total = 0;
        for (std::size_t b : tileBooks)
            for (bool whole : {false, true}) {
                const QString table = QLatin1String(books[b].table);
                const QByteArray sql = (whole ? QString::fromLatin1(wholeForm).arg(table)
                                              : QString::fromLatin1(yearForm).arg(table, QLatin1String(books[b].dateColumn)))
                                           .toUtf8();
                sqlite3_stmt *stmt = nullptr;
                sqlite3_prepare_v2(s.raw, sql.constData(), int(sql.size()), &stmt, nullptr);
                if (!whole) {
                    sqlite3_bind_int64(stmt, 1, span.yearFrom);
                    sqlite3_bind_int64(stmt, 2, span.yearTo);
                }
                sqlite3_bind_text(stmt, 3, parish.constData(), int(parish.size()), SQLITE_STATIC);
                if (sqlite3_step(stmt) == SQLITE_ROW)
                    total += sqlite3_column_int(stmt, 0);
                sqlite3_finalize(stmt);
            }
    }
    state.counters["all"] = total;
}

// The floor: the least work for each number, the year's split so that the (parish_id, date) index
// serves it where a book has one, the whole book's one read of it.
void BM_HomeTiles_HandCounts(benchmark::State &state) { tileCounts(state, splitFilter, wholeOrFilter); }
// The counts as the tiles asked them before: one OR over parish_id for the year too.
void BM_HomeTiles_OrCounts(benchmark::State &state) { tileCounts(state, orFilter, wholeOrFilter); }
// Both split: the whole book's count through the parish index.
void BM_HomeTiles_SplitCounts(benchmark::State &state) { tileCounts(state, splitFilter, wholeSplitFilter); }

BENCHMARK(BM_HomeCounts_Program)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeCounts_HandCounts)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeCounts_ProgramFirst)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeCounts_HandCountsFirst)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeCounts_HandCountsSplit)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeCounts_HandCountsSplitFirst)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_HomeTiles_LiveCounts)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HomeTiles_HandCounts)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HomeTiles_OrCounts)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HomeTiles_SplitCounts)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_HomeCounts_Program/iterations:50/real_time", "BM_HomeCounts_HandCounts/iterations:50/real_time"},
        {"BM_HomeCounts_ProgramFirst/iterations:50/real_time", "BM_HomeCounts_HandCountsFirst/iterations:50/real_time"},
        {"BM_HomeCounts_Program/iterations:50/real_time", "BM_HomeCounts_HandCountsSplit/iterations:50/real_time"},
        {"BM_HomeCounts_ProgramFirst/iterations:50/real_time", "BM_HomeCounts_HandCountsSplitFirst/iterations:50/real_time"},
        {"BM_HomeTiles_LiveCounts/iterations:20/real_time", "BM_HomeTiles_HandCounts/iterations:20/real_time"},
        {"BM_HomeTiles_LiveCounts/iterations:20/real_time", "BM_HomeTiles_OrCounts/iterations:20/real_time"},
        {"BM_HomeTiles_LiveCounts/iterations:20/real_time", "BM_HomeTiles_SplitCounts/iterations:20/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
