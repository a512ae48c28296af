// 100 000 stored intentions: the month watch's first list, the calendar's month load (that list,
// the month's Masses from the schedule, the paid filter with a search and the day badges), one
// day's collision check, and the
// CSV export and import of all of them, each beside raw SQLite or plain string handling of the
// same data in one run. Then the program's own path: the calendar page over the same file, from
// its opening until today's month is painted, and a change of month until the other is painted,
// each beside its floor (the month's rows read with bare SQLite calls, counted per day, and a bare
// grid with the day's intentions as plain labels painted). Prints the ratios at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"
#include "ui_thread_meter.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "kit/theme/app_theme.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/widget_kit.h"
#include "features/intentions/presentation/pages/intentions_calendar_page.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"
#include "features/intentions/data/datasources/intention_collision_detector.h"
#include "features/intentions/data/repositories/intention_repository_impl.h"
#include "features/intentions/domain/entities/intention_csv.h"
#include "features/intentions/data/repositories/mass_repository.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

using intentions::Intention;

namespace {

constexpr int rowCount = 100000;
// About three years around today, so that the calendar opens on a month of them.
const QDate benchDay = QDate::currentDate();
const QDate firstDay = benchDay.addDays(-600);

// One database of 100 000 intentions of one parish, spread over about three years.
struct Store : BenchDatabase, SharedFixture<Store> {
    std::shared_ptr<intentions::IntentionRepositoryImpl> repository;
    QList<Intention> all;
    QString csv;

    Store()
    {
        if (filled()) {
            openRaw();
            return;
        }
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
            QApplication::processEvents(QEventLoop::AllEvents, 5);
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
            QApplication::processEvents(QEventLoop::AllEvents, 5);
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
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        auto generating = intentions::GetMasses::generateMassesFromSchedules(
            *s.database, QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1).addDays(-1), QTime(0, 0)));
        while (!generating.isFinished())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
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

// ---- the program's own path: the calendar page over the same file ----

void waitFor(const std::function<bool()> &done) { waitInEventLoop(done, "bench_intentions: the calendar did not show what it waits for"); }

// The program's container over the bench's database, the parish current; a window to hold the page.
struct CalendarHost {
    ProviderContainer container;
    QWidget window;
    intentions::IntentionsCalendarPage *page = nullptr;

    CalendarHost()
    {
        widget_kit::forceAnimations(false);
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        container.overrideWithValue<db::AppDatabase>(
            appDatabaseProvider, std::shared_ptr<db::AppDatabase>(Store::get().database.get(), [](db::AppDatabase *) {}));
        auto current = std::make_shared<CurrentParishNotifier>(CurrentParishNotifier::Inputs{});
        ParishConfiguration configuration;
        configuration.id = QStringLiteral("p1");
        configuration.name = QStringLiteral("Parafia");
        current->selectParish(configuration);
        container.overrideWithValue<CurrentParishNotifier>(currentParishProvider, current);
        parishHydrationProvider(container).reset();
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
    ~CalendarHost()
    {
        delete page;
        container.disposeAll();
    }
    void open()
    {
        page = new intentions::IntentionsCalendarPage(container);
        window.layout()->addWidget(page);
        shown(benchDay);
    }
    // Until the page shows the month of `day` loaded, then painted.
    void shown(const QDate &day)
    {
        auto &calendar = intentions::intentionCalendarStateProvider(container);
        waitFor([&] {
            const auto &s = calendar.state();
            return s.isLoaded() && s.focusedDay.date().month() == day.month() && !s.intentions.isEmpty()
                   && page->shownBody() == QLatin1String("wide");
        });
        window.repaint();
    }
};

void BM_CalendarOpen_Page(benchmark::State &state)
{
    Store::get();
    for (auto _ : state) {
        state.PauseTiming();
        auto host = std::make_unique<CalendarHost>();
        state.ResumeTiming();
        host->open();
        state.PauseTiming();
        host.reset();
        QApplication::processEvents();
        state.ResumeTiming();
    }
}

// A bare month grid: 42 cells with the day and its count.
class BareMonth : public QWidget {
public:
    QDate first;
    QHash<QDate, int> counts;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const QDate start = first.addDays(1 - first.dayOfWeek());
        const int w = width() / 7, h = height() / 6;
        for (int i = 0; i < 42; ++i) {
            const QDate d = start.addDays(i);
            const QRect cell((i % 7) * w, (i / 7) * h, w, h);
            p.drawText(cell, Qt::AlignCenter, QString::number(d.day()));
            if (const int n = counts.value(d))
                p.drawText(cell, Qt::AlignRight | Qt::AlignTop, QString::number(n));
        }
    }
};

// A month's row as the floor holds it: its texts, and its dates as the integers stored.
struct BareIntention {
    QString time, description, id, parishId, orderedBy, notes, typeId, priestId;
    qint64 date = 0, createdAt = 0, updatedAt = 0;
    double amount = 0;
    bool paid = false, recorded = false, synced = false;
};

// The floor: a month's rows read with bare SQLite calls, every column, the dates kept as the
// stored seconds; counted per day against the month's local midnights (made once a month, so the
// zone is asked some thirty times, never per row); the grid and the selected day's intentions
// (time and text, one label each) shown and painted. It leaves out records with date objects,
// any per-row zone conversion, and the cards' extra widgets.
struct CalendarFloor {
    QWidget window;
    BareMonth *month = new BareMonth;
    QWidget *day = nullptr;

    CalendarFloor()
    {
        auto *layout = new QHBoxLayout(&window);
        month->setFixedWidth(400);
        layout->addWidget(month);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
    static QList<BareIntention> read(sqlite3 *raw, qint64 from, qint64 to)
    {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(raw,
                           "SELECT time, description, id, parish_id, intention_date, ordered_by, amount, is_paid, "
                           "is_recorded, notes, intention_type_id, priest_id, created_at, updated_at, is_synced "
                           "FROM intentions WHERE is_deleted = 0 AND intention_date BETWEEN ? AND ? AND parish_id = 'p1'",
                           -1, &stmt, nullptr);
        sqlite3_bind_int64(stmt, 1, from);
        sqlite3_bind_int64(stmt, 2, to);
        auto text = [&](int col) {
            return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
        };
        QList<BareIntention> out;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            out << BareIntention{text(0), text(1), text(2), text(3), text(5), text(9), text(10), text(11),
                                 sqlite3_column_int64(stmt, 4), sqlite3_column_int64(stmt, 12), sqlite3_column_int64(stmt, 13),
                                 sqlite3_column_double(stmt, 6), sqlite3_column_int(stmt, 7) != 0,
                                 sqlite3_column_int(stmt, 8) != 0, sqlite3_column_int(stmt, 14) != 0};
        sqlite3_finalize(stmt);
        return out;
    }
    void show(sqlite3 *raw, const QDate &selected)
    {
        const QDate first(selected.year(), selected.month(), 1);
        const int days = first.daysInMonth();
        // The stored seconds at which each day of the month begins, and the month's end.
        std::vector<qint64> starts;
        starts.reserve(size_t(days + 1));
        for (int d = 0; d <= days; ++d)
            starts.push_back(first.addDays(d).startOfDay().toSecsSinceEpoch());
        const QList<BareIntention> list = read(raw, starts.front(), starts.back() - 1);
        month->first = first;
        month->counts.clear();
        std::vector<int> perDay(size_t(days), 0);
        delete day;
        day = new QWidget;
        auto *column = new QVBoxLayout(day);
        const int selectedIndex = selected.day() - 1;
        for (const BareIntention &i : list) {
            const auto at = std::upper_bound(starts.cbegin(), starts.cend(), i.date) - starts.cbegin() - 1;
            ++perDay[size_t(at)];
            if (at == selectedIndex)
                column->addWidget(new QLabel(i.time + QLatin1Char(' ') + i.description));
        }
        for (int d = 0; d < days; ++d)
            if (perDay[size_t(d)])
                month->counts.insert(first.addDays(d), perDay[size_t(d)]);
        window.layout()->addWidget(day);
        window.repaint();
    }
};

void BM_CalendarOpen_Floor(benchmark::State &state)
{
    Store &s = Store::get();
    for (auto _ : state) {
        CalendarFloor floor;
        floor.show(s.raw, benchDay);
    }
}

// ---- the first calendar in a process ----
// The page and the floor above are timed warm: the fonts, styles, zone data and measures they need
// are made by the rounds before. An office opens the calendar first in a fresh process, so each
// round here starts one (the same program with --first-calendar) that opens the bench's file and
// times one opening, the page's (its window shown beforehand, as above) or the floor's, and prints
// the nanoseconds. The cold floor is the warm floor, the first in its process.

const char *firstCalendarFlag = "--first-calendar=";
QString &selfPath()
{
    static QString path;
    return path;
}

int firstCalendarChild(const QString &mode)
{
    Store &s = Store::get();
    QElapsedTimer timer;
    if (mode == QLatin1String("page")) {
        CalendarHost host;
        timer.start();
        host.open();
    } else {
        timer.start();
        CalendarFloor floor;
        floor.show(s.raw, benchDay);
    }
    std::printf("first_calendar_ns=%lld\n", static_cast<long long>(timer.nsecsElapsed()));
    std::fflush(stdout);
    Store::holder().reset();
    return 0;
}

void timeFirstCalendars(benchmark::State &state, const QString &mode)
{
    Store &s = Store::get();
    for (auto _ : state) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("BENCH_DOCUMENTS"), s.folder());
        child.setProcessEnvironment(env);
        child.start(selfPath(), {QLatin1String(firstCalendarFlag) + mode});
        if (!child.waitForFinished(120000) || child.exitCode() != 0) {
            state.SkipWithError("the first-calendar child failed");
            return;
        }
        const QByteArray out = child.readAllStandardOutput();
        const qsizetype at = out.indexOf("first_calendar_ns=");
        state.SetIterationTime(out.mid(at + 18).trimmed().toLongLong() / 1e9);
    }
}

void BM_FirstCalendarOpen_Page(benchmark::State &state) { timeFirstCalendars(state, QStringLiteral("page")); }
void BM_FirstCalendarOpen_Floor(benchmark::State &state) { timeFirstCalendars(state, QStringLiteral("floor")); }

// From the month shown to the one before it or back, as the header's arrows page.
QDate otherMonth(int round) { return round % 2 ? benchDay : benchDay.addMonths(-1); }

void BM_CalendarMonth_Page(benchmark::State &state)
{
    Store::get();
    CalendarHost host;
    host.open();
    int round = 0;
    for (auto _ : state) {
        const QDate day = otherMonth(round++);
        intentions::intentionCalendarStateProvider(host.container).onPageChanged(QDateTime(day, QTime(0, 0)));
        host.shown(day);
    }
}

void BM_CalendarMonth_Floor(benchmark::State &state)
{
    Store &s = Store::get();
    CalendarFloor floor;
    floor.show(s.raw, benchDay);
    int round = 0;
    for (auto _ : state)
        floor.show(s.raw, otherMonth(round++));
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
BENCHMARK(BM_CalendarOpen_Floor)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CalendarOpen_Page)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FirstCalendarOpen_Floor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_FirstCalendarOpen_Page)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_CalendarMonth_Floor)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CalendarMonth_Page)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1 && std::strncmp(argv[1], firstCalendarFlag, std::strlen(firstCalendarFlag)) == 0)
        return firstCalendarChild(QString::fromLocal8Bit(argv[1] + std::strlen(firstCalendarFlag)));
    selfPath() = QCoreApplication::applicationFilePath();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_MonthFirstList_Layer/iterations:20/real_time", "BM_MonthFirstList_Raw/iterations:20/real_time"},
                            {"BM_MonthLoad_Layer/iterations:20/real_time", "BM_MonthLoad_Raw/iterations:20/real_time"},
                            {"BM_DayCollision_Layer/iterations:200/real_time", "BM_DayCollision_Raw/iterations:200/real_time"},
                            {"BM_CsvExport_Layer/iterations:3/real_time", "BM_CsvExport_Plain/iterations:3/real_time"},
                            {"BM_CsvImport_Layer/iterations:3/real_time", "BM_CsvImport_Plain/iterations:3/real_time"},
                            {"BM_CalendarOpen_Page/iterations:10/real_time", "BM_CalendarOpen_Floor/iterations:10/real_time"},
                            {"BM_FirstCalendarOpen_Page/iterations:3/manual_time", "BM_FirstCalendarOpen_Floor/iterations:3/manual_time"},
                            {"BM_CalendarMonth_Page/iterations:20/real_time", "BM_CalendarMonth_Floor/iterations:20/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
