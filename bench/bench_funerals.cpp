// The funeral list: 100 000 funerals from an emission of the store to the shown list (sorted
// and narrowed on the worker), beside the bare sort and narrowing of the same vector; the
// register's list open over the local database beside a plain read of the table; and the
// reading of a 20 000-row funeral CSV into records beside the bare splitting of its cells; the
// export of all of them beside the same file made by hand.

#include "register_bench.h"

#include "base/utils/csv_import_report.h"
#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/funerals/data/funeral_descriptor.h"
#include "features/funerals/data/models/funeral_mapper.h"
#include "features/funerals/data/repositories/funeral_repository_impl.h"
#include "features/funerals/presentation/providers/funeral_providers.h"


namespace {

using funerals::Funeral;

using bench::rowCount;
// Measures the funeral register against hand-written floors in three areas: showing a list,
// reading CSV and writing CSV. The in-memory sample is the common source: HeldRepository emits it,
// Funerals::fill stores it, the export benchmarks write all of it and csvSample keeps its first 20
// 000 rows as text. The two floors made by hand are compared with the register's own result before
// their timed loops, so a ratio is not taken against different work. The main function pairs the
// benchmarks by their full printed names, which ties its table to the registrations above it.
const QString &parish = bench::registerParish;

const QList<Funeral> &sample()
{
    // The lambda runs once, on the first call, and later calls return the same list. A benchmark
    // that must not pay for this calls sample() ahead of its loop.
    static const QList<Funeral> rows = [] {
        QList<Funeral> out;
        out.reserve(rowCount);
        // Read once outside the loop, so every funeral carries the same creation and update time.
        const db::DateTime now = db::DateTime::nowLocal();
        const QDateTime base(QDate(1990, 1, 1), QTime(10, 0));
        for (int i = 0; i < rowCount; ++i) {
            Funeral f;
            f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            f.parishId = parish;
            // The running number alone makes the act number unique, while the year cycles through
            // 1990 to 2024: row 0 is 1/1990, row 34 is 35/2024 and row 35 is 36/1990. The year is
            // independent of the funeral date set below.
            f.funeralActNumber = QStringLiteral("%1/%2").arg(i + 1).arg(1990 + i % 35);
            f.deceasedFirstName = QStringLiteral("Imię%1").arg(i % 97);
            f.deceasedLastName = QStringLiteral("Nazwisko%1").arg(i);
            f.birthDate = db::DateTime(base.addYears(-70));
            // Integer division puts three deaths on each day, with the funeral three days later.
            // Row 7 gives 7 / 3 = 2, so death falls on 3 January 1990 and the funeral on 6
            // January. Rows of one day share equal dates, so the date alone does not order them.
            f.deathDate = db::DateTime(base.addDays(i / 3));
            f.funeralDate = db::DateTime(base.addDays(i / 3 + 3));
            f.birthPlace = QStringLiteral("Puck");
            f.deathPlace = QStringLiteral("Gdańsk");
            f.priestTitle = QStringLiteral("ks.");
            f.burialPlace = QStringLiteral("Cmentarz parafialny");
            f.priestPerforming = QStringLiteral("ks. Jan Kowalski");
            f.notes = QStringLiteral("Zaopatrzony sakramentami");
            f.createdAt = f.updatedAt = now;
            out.append(f);
        }
        return out;
    }();
    return rows;
}

// The store as the list sees it: every watch delivers the whole register at once.
class HeldRepository : public funerals::FuneralRepository {
public:
    // The sink is called before watch returns, so the caller must be ready to take the list while
    // it is still subscribing. There is one emission per watch and no subscription object, hence
    // the null result.
    RegisterSubscriptionPtr watch(const QString &, ListSink sink) override
    {
        sink(Result<QList<Funeral>>(sample()));
        return nullptr;
    }
    QFuture<Result<QList<Funeral>>> getAll(const QString &) override { return async::ready(Result<QList<Funeral>>(sample())); }
    // The one call that answers with a failure; the writes below report success and leave the
    // sample as it was.
    QFuture<Result<Funeral>> getById(const QString &) override { return async::ready(Result<Funeral>(fail(UnknownFailure({})))); }
    QFuture<Result<Unit>> add(const Funeral &) override { return ok(); }
    QFuture<Result<Unit>> update(const Funeral &) override { return ok(); }
    QFuture<Result<Unit>> remove(const QString &) override { return ok(); }
    QFuture<Result<Unit>> removeMany(const QStringList &) override { return ok(); }
    QFuture<Result<Unit>> restore(const QList<Funeral> &) override { return ok(); }
    QFuture<Result<Unit>> addMany(const QList<Funeral> &) override { return ok(); }
    QFuture<Result<ImportStats>> addManyWithStats(const QList<Funeral> &) override { return async::ready(Result<ImportStats>(ImportStats{})); }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &) override { return async::ready(Result<QStringList>(QStringList{})); }

private:
    // An already finished future, so the calls built on it involve no waiting.
    static QFuture<Result<Unit>> ok() { return async::ready(Result<Unit>(Unit{})); }
};

// Describes the register to the shared bench template for the list benchmarks alone. The CSV
// benchmarks below are free functions, so no CSV members are needed here. Member functions of a
// class template are instantiated only when used, which allows such a partial description.
struct Funerals {
    using Entry = Funeral;
    using Repository = funerals::FuneralRepository;
    using RepositoryImpl = funerals::FuneralRepositoryImpl;
    using Local = funerals::FuneralLocalDatasource;
    using Notifier = funerals::FuneralNotifier;

    static const auto &descriptor() { return funerals::funeralDescriptor(); }
    static void configure(Notifier::Inputs &in)
    {
        // Has the notifier sort and narrow on the worker, so the time measured for the register
        // includes the hand-over between threads.
        in.background = true;
        in.hasMoreFrom = Notifier::pageSize;
    }
    static void fill(db::Connection &c, db::AppDatabase &)
    {
        // The parish goes in first because every sample funeral refers to it through parishId.
        ParishMirrorMixin::ensureParishExists(c, parish);
        const db::Table<db::FuneralRow> table(nullptr, {});
        for (const Funeral &f : sample())
            c.insert(table, funerals::FuneralMapper::toRow(f));
    }
};

using Bench = bench::RegisterBench<Funerals>;

void BM_EmissionToShown_Register(benchmark::State &state)
{
    // The sample is made before the clock runs: the store holds its acts before any emission.
    sample();
    // The held repository takes the place of the database, so this run covers the path from
    // emission to shown list without any table read.
    Bench::OpenList list(std::make_shared<HeldRepository>());
    Bench::listOpen(state, list);
}

void BM_EmissionToShown_Bare(benchmark::State &state)
{
    const QList<Funeral> &rows = sample();
    for (auto _ : state) {
        // Calls the notifier's own narrowing directly on this thread, with no filter. Both sides
        // share the algorithm, so the ratio shows what the surrounding delivery adds.
        auto narrowed = funerals::FuneralNotifier::narrow(funerals::funeralDescriptor(), rows, true, QString(), std::nullopt);
        benchmark::DoNotOptimize(narrowed.shown.size());
    }
}

// Registration takes the benchmark's name from the function as written, so this forwarder supplies
// the plain name that the pairs in main look for.
void BM_ListOpen_Register(benchmark::State &state) { Bench::BM_ListOpen_Register(state); }

void BM_ListOpen_Baseline(benchmark::State &state)
{
    // Filled before the loop, so inserting the sample stays out of the measured time.
    Bench::FilledDatabase filled;
    for (auto _ : state) {
        QList<db::FuneralRow> rows = filled.database->run([](db::Connection &c) {
            return c.select(db::Table<db::FuneralRow>(nullptr, {}));
        });
        // Mapping and narrowing belong to the baseline too, since an opened list needs both.
        // Without them the ratio would charge the register for work that any reader of the table
        // has to do.
        QList<Funeral> records;
        records.reserve(rows.size());
        for (const db::FuneralRow &r : rows)
            records.append(funerals::FuneralMapper::toDomain(r));
        auto narrowed = funerals::FuneralNotifier::narrow(funerals::funeralDescriptor(), records, true, QString(), std::nullopt);
        benchmark::DoNotOptimize(narrowed.shown.size());
    }
}

const QString &csvSample()
{
    // Written by the register's own exporter, so the text has the columns the parser expects. It
    // is built once and shared by the three read benchmarks, each of which fetches it before its
    // loop.
    static const QString text = funerals::FuneralCsvDataSource::buildCsvString(sample().mid(0, 20'000));
    return text;
}

void BM_CsvRead_Register(benchmark::State &state)
{
    const QString &text = csvSample();
    for (auto _ : state) {
        const QList<Funeral> read = funerals::FuneralCsvDataSource::parseCsvString(text, parish);
        // A short or long result marks the run as an error, so a parser that drops rows can't pass
        // for a fast one. The check also makes use of the result.
        if (read.size() != 20'000)
            state.SkipWithError("wrong row count");
    }
}

void BM_CsvRead_Cells(benchmark::State &state)
{
    const QString &text = csvSample();
    for (auto _ : state) {
        // Stops at splitting the text into cells and makes no funerals, which is why it is a lower
        // floor than BM_CsvRead_ActsByHand.
        const CsvTable table = readCsvTable(text);
        benchmark::DoNotOptimize(table.rows.size());
    }
}

Funeral actByHand(const bench::HandRow &row, const db::DateTime &now)
{
    Funeral f;
    f.id = row.text(0);
    f.parishId = row.text(1);
    f.funeralActNumber = row.text(2);
    f.deceasedFirstName = row.text(3);
    f.deceasedLastName = row.text(4);
    const auto birth = row.date(5);
    // A missing birth date becomes the register's own marker for an unknown one, not now, unlike
    // the dates below.
    f.birthDate = birth ? *birth : funerals::unknownBirthDate();
    f.birthPlace = row.text(6);
    f.deathPlace = row.text(7);
    f.causeOfDeath = row.text(8);
    f.priestTitle = row.text(9);
    f.diocese = row.text(10);
    // Column 12 is read ahead of column 11 because each date can stand in for the other. With only
    // a funeral on 4 May, both become 4 May; with only a death on 1 May, both become 1 May; with
    // neither, both become now. The death date must be settled first, as the funeral date falls
    // back to it.
    const auto funeral = row.date(12);
    f.deathDate = row.date(11).value_or(funeral.value_or(now));
    f.funeralDate = funeral.value_or(f.deathDate);
    f.burialPlace = row.cell(13);
    f.cemeteryName = row.cell(14);
    f.cemeteryPlot = row.cell(15);
    f.rosaryDateTime = row.date(16);
    f.churchCeremonyDateTime = row.date(17);
    f.priestPerforming = row.cell(18);
    f.notes = row.cell(19);
    // Unlike the two switches that follow, this one goes through the row's flag reader. An empty
    // cell in columns 21 or 22 counts as on, because it differs from 0.
    f.isSynced = row.flag(20);
    // The switches stay on unless the file turns them off.
    f.allowOnlineIntentions = row.text(21) != QLatin1String("0");
    f.isPublishedOnWeb = row.text(22) != QLatin1String("0");
    f.createdAt = now;
    f.updatedAt = now;
    return f;
}

QList<Funeral> parsedByHand(const QString &text, const db::DateTime &now)
{
    // The single now is handed on to every act, so two parses given the same now can be compared
    // field by field, timestamps included.
    return bench::actsByHand<Funeral>(text, now, actByHand);
}

// The read's floor: the same acts made by hand from the cells (csv_floor.h), checked equal to the
// register's before the clock runs.
void BM_CsvRead_ActsByHand(benchmark::State &state)
{
    const QString &text = csvSample();
    // The comparison supplies now to the hand-made side, because each act's creation and update
    // times come from it. The timed loop has no such need and reads the clock for each pass.
    if (!bench::sameActs(funerals::FuneralCsvDataSource::parseCsvString(text, parish),
                         [&](const db::DateTime &now) { return parsedByHand(text, now); })) {
        state.SkipWithError("the floor does not make the acts the register makes");
        // Leaves before the loop, so a floor that makes different acts yields an error and no
        // time.
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(parsedByHand(text, db::DateTime::nowUtc()).size());
}

void BM_CsvExport_Register(benchmark::State &state)
{
    // Exports the whole sample, not the 20 000 rows of the read benchmarks, so export and read
    // times can't be compared directly.
    const QList<Funeral> &rows = sample();
    for (auto _ : state)
        benchmark::DoNotOptimize(funerals::FuneralCsvDataSource::buildCsvString(rows).size());
}

QString flag(bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); }

// The export's floor: the same file made by hand (csv_floor.h).
QString bareCsv(const QList<Funeral> &rows)
{
    // The register supplies the header and the cells follow in the same 23-column order that
    // actByHand reads by index. Death date comes before funeral date here, at 11 and 12.
    bench::HandCsv csv(funerals::FuneralCsvDataSource::exportColumns());
    for (const Funeral &f : rows)
        csv.row()
            .cell(f.id)
            .cell(f.parishId)
            .cell(f.funeralActNumber)
            .cell(f.deceasedFirstName)
            .cell(f.deceasedLastName)
            .cell(f.birthDate)
            .cell(f.birthPlace)
            .cell(f.deathPlace)
            .cell(f.causeOfDeath)
            .cell(f.priestTitle)
            .cell(f.diocese)
            .cell(f.deathDate)
            .cell(f.funeralDate)
            .cell(f.burialPlace)
            .cell(f.cemeteryName)
            .cell(f.cemeteryPlot)
            .cell(f.rosaryDateTime)
            .cell(f.churchCeremonyDateTime)
            .cell(f.priestPerforming)
            .cell(f.notes)
            .cell(flag(f.isSynced))
            .cell(flag(f.allowOnlineIntentions))
            .cell(flag(f.isPublishedOnWeb));
    return csv.take();
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    const QList<Funeral> &rows = sample();
    // Compares the complete texts, so a cell out of order or formatted differently stops the
    // benchmark. Both files are built once more for this, outside the measured time.
    if (bareCsv(rows) != funerals::FuneralCsvDataSource::buildCsvString(rows)) {
        state.SkipWithError("the floor does not make the file the register makes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bareCsv(rows).size());
}

// Real time is needed because the register works partly on another thread, which the CPU time of
// the calling thread would miss. Iterations and UseRealTime also become part of the printed name,
// as in BM_ListOpen_Register/iterations:3/real_time, so changing either one here means changing
// the pairs in main.
BENCHMARK(BM_EmissionToShown_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_EmissionToShown_Bare)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListOpen_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListOpen_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvRead_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvRead_ActsByHand)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvRead_Cells)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The application object exists before any benchmark runs, as Qt needs it to deliver queued
    // results to this thread.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Each pair names the measured benchmark first and its floor second. The CSV read appears
    // twice, once against acts made by hand and once against bare cell splitting.
    RatioReporter reporter({{"BM_EmissionToShown_Register/iterations:3/real_time", "BM_EmissionToShown_Bare/iterations:3/real_time"},
                            {"BM_ListOpen_Register/iterations:3/real_time", "BM_ListOpen_Baseline/iterations:3/real_time"},
                            {"BM_CsvRead_Register/iterations:3/real_time", "BM_CsvRead_ActsByHand/iterations:3/real_time"},
                            {"BM_CsvRead_Register/iterations:3/real_time", "BM_CsvRead_Cells/iterations:3/real_time"},
                            {"BM_CsvExport_Register/iterations:3/real_time", "BM_CsvExport_Baseline/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Comes after the run, because the reporter has times to divide only once the benchmarks have
    // passed through it.
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
