// 100 000 stored intentions: the month watch's first list, the calendar's month load (that list,
// the month's Masses from the schedule, the paid filter with a search and the day badges), one
// day's collision check, and the
// CSV export and import of all of them, each beside raw SQLite or plain string handling of the
// same data in one run. Prints the ratios at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"

#include "core/utils/future_coroutine.h"
#include "features/intentions/data/datasources/intention_collision_detector.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "features/intentions/data/repositories/mass_repository.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

using intentions::Intention;

namespace {

constexpr int rowCount = 100000;
const QDate firstDay(2022, 1, 1);
const QDate benchDay(2023, 6, 14);

// One database of 100 000 intentions of one parish, spread over about three years.
struct Store : BenchDatabase, SharedFixture<Store> {
    std::shared_ptr<intentions::IntentionRepositoryImpl> repository;
    QList<Intention> all;
    QString csv;

    Store()
    {
        database->run([](db::Connection &c) {
            static const db::IntentionsTable table;
            c.transaction([&] {
                static const db::ParishesTable parishes;
                c.insert(parishes, QVariantMap{{"id", "p1"}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
                static const db::MassSchedulesTable schedules;
                const QStringList hours{"07:00", "09:00", "11:30", "18:00"};
                for (int h = 0; h < hours.size(); ++h)
                    c.insert(schedules, QVariantMap{{"id", QStringLiteral("s%1").arg(h)}, {"parish_id", "p1"}, {"time", hours[h]},
                                                    {"days_of_week", "[0,1,2,3,4,5,6]"},
                                                    {"valid_from", QDateTime(firstDay, QTime(0, 0))}});
                const QStringList times{"07:00", "09:00", "11:30", "18:00"};
                for (int i = 0; i < rowCount; ++i) {
                    Intention r;
                    r.id = QStringLiteral("int-%1").arg(i);
                    r.parishId = QStringLiteral("p1");
                    r.intentionDate = QDateTime(firstDay.addDays(i / 90), QTime(0, 0));
                    r.time = times[i % 4];
                    r.description = QStringLiteral("Za śp. Jana Kowalskiego, w %1. rocznicę śmierci").arg(i % 40);
                    r.orderedBy = QStringLiteral("Rodzina Nowaków");
                    r.amount = 50 + i % 7;
                    r.isPaid = i % 2;
                    r.createdAt = QDateTime(firstDay, QTime(8, 0));
                    r.updatedAt = r.createdAt;
                    c.insert(table, r.toCompanion());
                }
            });
        });
        intentions::IntentionRepositoryImpl::Collaborators none;
        repository = std::make_shared<intentions::IntentionRepositoryImpl>(*database, none);
        openRaw();
        auto future = repository->getAllIntentions();
        // The read resumes on this thread's event loop.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        all = future.result().value_or(QList<Intention>());
        csv = intentions::IntentionCsv::buildCsvString(all);
    }
};

// The raw read of a period's rows into records, column by column.
QList<Intention> rawRange(sqlite3 *raw, const QDateTime &start, const QDateTime &end, const char *columns)
{
    sqlite3_stmt *stmt = nullptr;
    const QByteArray sql = QByteArray("SELECT ") + columns
                           + " FROM intentions WHERE is_deleted = 0 AND intention_date BETWEEN ? AND ? AND parish_id = 'p1'";
    sqlite3_prepare_v2(raw, sql.constData(), -1, &stmt, nullptr);
    sqlite3_bind_int64(stmt, 1, start.toSecsSinceEpoch());
    sqlite3_bind_int64(stmt, 2, end.toSecsSinceEpoch());
    QList<Intention> out;
    auto text = [&](int col) {
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Intention i;
        const int n = sqlite3_column_count(stmt);
        i.time = text(0);
        i.description = text(1);
        if (n > 2) {
            i.id = text(2);
            i.parishId = text(3);
            i.intentionDate = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 4));
            i.orderedBy = text(5);
            i.amount = sqlite3_column_double(stmt, 6);
            i.isPaid = sqlite3_column_int(stmt, 7);
            i.isRecorded = sqlite3_column_int(stmt, 8);
            i.notes = text(9);
            i.intentionTypeId = text(10);
            i.priestId = text(11);
            i.createdAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 12));
            i.updatedAt = QDateTime::fromSecsSinceEpoch(sqlite3_column_int64(stmt, 13));
            i.isSynced = sqlite3_column_int(stmt, 14);
        }
        out << i;
    }
    sqlite3_finalize(stmt);
    return out;
}

// All columns of the bench month's rows.
QList<Intention> rawBenchMonth(sqlite3 *raw)
{
    const QDate first(benchDay.year(), benchDay.month(), 1);
    return rawRange(raw, QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(23, 59, 59, 999)),
                    "time, description, id, parish_id, intention_date, ordered_by, amount, is_paid, "
                    "is_recorded, notes, intention_type_id, priest_id, created_at, updated_at, is_synced");
}

void BM_MonthFirstList_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        auto watch = s.repository->watchMonthlyIntentions(benchDay.year(), benchDay.month());
        while (!watch->latest())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = watch->latest()->size();
    }
    state.counters["rows"] = double(rows);
}

void BM_MonthFirstList_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        const auto list = rawBenchMonth(s.raw);
        rows = list.size();
    }
    state.counters["rows"] = double(rows);
}

// The calendar's month: the watched list, the Masses merged in, the paid filter with a search and
// the count of each day's badge.
void BM_MonthLoad_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    const QDate first(benchDay.year(), benchDay.month(), 1);
    int badges = 0;
    for (auto _ : state) {
        auto watch = s.repository->watchMonthlyIntentions(benchDay.year(), benchDay.month());
        while (!watch->latest())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        auto generating = intentions::GetMasses::generateMassesFromSchedules(
            *s.database, QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)));
        while (!generating.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const auto masses = intentions::IntentionCalendarStateNotifier::mergeMasses({}, generating.result());
        const auto shown = intentions::IntentionCalendarStateNotifier::filteredIntentions(intentions::PaidFilter::paid,
                                                                                          *watch->latest(), QStringLiteral("rocznicę"));
        QHash<QDate, int> counts;
        for (const Intention &i : shown)
            ++counts[i.intentionDate.date()];
        badges = int(counts.size());
        benchmark::DoNotOptimize(masses.size());
    }
    state.counters["badges"] = badges;
}

// The same month read straight from SQLite and counted by hand.
void BM_MonthLoad_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    int badges = 0;
    for (auto _ : state) {
        const auto list = rawBenchMonth(s.raw);
        QHash<QDate, int> counts;
        for (const Intention &i : list)
            if (i.isPaid && i.description.contains(QStringLiteral("rocznicę"), Qt::CaseInsensitive))
                ++counts[i.intentionDate.date()];
        badges = int(counts.size());
    }
    state.counters["badges"] = badges;
}

void BM_DayCollision_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    intentions::IntentionCollisionDetector detector(*s.database);
    const QStringList times{"07:00", "09:00", "11:30", "18:00"};
    for (auto _ : state) {
        auto f = detector.checkCollision(QDateTime(benchDay, QTime(0, 0)), QStringLiteral("p1"), times, QStringLiteral("09:00"));
        f.waitForFinished();
        benchmark::DoNotOptimize(f.result().hasCollision);
    }
}

void BM_DayCollision_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        const auto list = rawRange(s.raw, QDateTime(benchDay, QTime(0, 0)), QDateTime(benchDay, QTime(23, 59, 59)),
                                   "time, description");
        bool taken = false;
        for (const Intention &i : list)
            taken = taken || i.time.value_or(QString()).trimmed() == QLatin1String("09:00");
        benchmark::DoNotOptimize(taken);
    }
}

void BM_CsvExport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(intentions::IntentionCsv::buildCsvString(s.all).size());
}

void BM_CsvExport_Plain(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QString out = intentions::IntentionCsv::headers().join(QLatin1Char(','));
        out.reserve(s.csv.size());
        for (const Intention &i : s.all) {
            out += QStringLiteral("\r\n");
            out += i.id + QLatin1Char(',') + i.parishId + QLatin1Char(',') + i.intentionTypeId.value_or(QString())
                   + QLatin1Char(',') + i.priestId.value_or(QString()) + QLatin1Char(',')
                   + i.intentionDate.toString(Qt::ISODateWithMs) + QLatin1Char(',') + i.time.value_or(QString())
                   + QStringLiteral(",\"") + i.description + QStringLiteral("\",") + i.orderedBy + QLatin1Char(',')
                   + QString::number(i.amount) + (i.isPaid ? QStringLiteral(",true") : QStringLiteral(",false"))
                   + (i.isRecorded ? QStringLiteral(",true,") : QStringLiteral(",false,")) + i.notes.value_or(QString())
                   + (i.isSynced ? QStringLiteral(",1") : QStringLiteral(",0"));
        }
        benchmark::DoNotOptimize(out.size());
    }
}

void BM_CsvImport_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state)
        benchmark::DoNotOptimize(intentions::IntentionCsv::importFromCsv(s.csv).size());
}

void BM_CsvImport_Plain(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QList<Intention> out;
        const QStringList lines = s.csv.split(QStringLiteral("\r\n"));
        for (qsizetype l = 1; l < lines.size(); ++l) {
            // The quoted description holds a comma: split around it by hand.
            const QString &line = lines[l];
            const qsizetype open = line.indexOf(QLatin1Char('"'));
            const qsizetype close = line.indexOf(QLatin1Char('"'), open + 1);
            const QStringList head = line.left(open).split(QLatin1Char(','));
            const QStringList tail = line.mid(close + 2).split(QLatin1Char(','));
            Intention i;
            i.id = head.value(0);
            i.parishId = head.value(1);
            i.intentionDate = QDateTime::fromString(head.value(4), Qt::ISODateWithMs);
            i.time = head.value(5);
            i.description = line.mid(open + 1, close - open - 1);
            i.orderedBy = tail.value(0);
            i.amount = tail.value(1).toDouble();
            i.isPaid = tail.value(2) == QLatin1String("true");
            out << i;
        }
        benchmark::DoNotOptimize(out.size());
    }
}

BENCHMARK(BM_MonthFirstList_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthFirstList_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthLoad_Layer)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_MonthLoad_Raw)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_DayCollision_Layer)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_DayCollision_Raw)->Unit(benchmark::kMicrosecond)->Iterations(200)->UseRealTime();
BENCHMARK(BM_CsvExport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Layer)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Plain)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_MonthFirstList_Layer/iterations:20/real_time", "BM_MonthFirstList_Raw/iterations:20/real_time"},
                            {"BM_MonthLoad_Layer/iterations:20/real_time", "BM_MonthLoad_Raw/iterations:20/real_time"},
                            {"BM_DayCollision_Layer/iterations:200/real_time", "BM_DayCollision_Raw/iterations:200/real_time"},
                            {"BM_CsvExport_Layer/iterations:3/real_time", "BM_CsvExport_Plain/iterations:3/real_time"},
                            {"BM_CsvImport_Layer/iterations:3/real_time", "BM_CsvImport_Plain/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
