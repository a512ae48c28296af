// The first communion register on 100 000 entries: opening the list (watch to sorted
// published list) beside a bare read and sort, a search and a filter change (school and
// celebrant), and the CSV export, parse and import beside their bare baselines. Prints the
// register/baseline ratios at the end.

#include "baptism_bench_support.h"

#include "core/commands/command_history.h"
#include "core/utils/csv_codec.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/first_communions/data/repositories/first_communion_repository_impl.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"

#include <algorithm>

using namespace bench;
using first_communions::FirstCommunion;

namespace {

const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

const QList<FirstCommunion> &sampleEntries()
{
    static const QList<FirstCommunion> entries = [] {
        QList<FirstCommunion> out;
        out.reserve(rowCount);
        const db::DateTime now = db::DateTime::nowUtc();
        for (int i = 0; i < rowCount; ++i) {
            FirstCommunion c;
            c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            c.parishId = parish;
            c.firstName = QStringLiteral("Zofia");
            c.lastName = QStringLiteral("Nowak-%1").arg(i % 977);
            c.birthDate = db::DateTime::fromMSecs(1'400'000'000'000LL + i * 60'000LL, false);
            c.birthPlace = QStringLiteral("Kraków");
            c.communionDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            c.placeOfCommunion = QStringLiteral("Kościół św. Anny");
            c.celebrantName = QStringLiteral("ks. Piotr Nowak");
            c.certificateNumber = QStringLiteral("%1/2024").arg(i + 1);
            c.bookNumber = QStringLiteral("II");
            c.pageNumber = QString::number(i / 20);
            c.entryNumberInBook = QString::number(i % 20);
            c.fatherName = QStringLiteral("Adam Nowak");
            c.motherName = QStringLiteral("Ewa Nowak");
            c.motherMaidenName = QStringLiteral("Mazur");
            c.baptismDate = db::DateTime::fromMSecs(1'410'000'000'000LL + i * 60'000LL, false);
            c.baptismParish = QStringLiteral("Parafia św. Floriana");
            c.baptismActNumber = QStringLiteral("%1/2015").arg(i % 400);
            c.schoolName = QStringLiteral("Szkoła Podstawowa nr %1").arg(i % 12);
            c.className = QStringLiteral("3%1").arg(QChar(u'a' + i % 4));
            c.notes = QStringLiteral("Uwagi");
            c.createdAt = now;
            c.updatedAt = now;
            out.append(c);
        }
        return out;
    }();
    return entries;
}

void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct FilledDatabase {
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> database;
    FilledDatabase()
    {
        setDocumentsDirectoryOverride(dir.path());
        database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
        database->run([this](Connection &c) {
            c.transaction([&] {
                ParishMirrorMixin::ensureParishExists(c, parish);
                for (const FirstCommunion &e : sampleEntries())
                    c.insert(database->firstCommunions(), first_communions::firstCommunionToRow(e));
            });
        });
    }
    ~FilledDatabase() { database->close().waitForFinished(); }
};

// A filled register and its list notifier, as the page has them.
struct OpenList {
    FilledDatabase db;
    std::shared_ptr<first_communions::FirstCommunionRepository> repository;
    first_communions::FirstCommunionSearchQueryNotifier search;
    first_communions::FirstCommunionFilterNotifier filter;
    CommandHistoryNotifier history;
    std::unique_ptr<first_communions::FirstCommunionNotifier> notifier;

    OpenList()
    {
        auto local = std::make_shared<first_communions::FirstCommunionLocalDatasource>(*db.database);
        repository = std::make_shared<first_communions::FirstCommunionRepositoryImpl>(local, nullptr, false);
    }
    void open()
    {
        first_communions::FirstCommunionNotifier::Inputs in;
        in.descriptor = &first_communions::firstCommunionDescriptor();
        in.repository = [this] { return repository; };
        in.parishId = [] { return std::optional<QString>(parish); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.hasMoreFrom = first_communions::FirstCommunionNotifier::hasMoreFrom;
        notifier = std::make_unique<first_communions::FirstCommunionNotifier>(in);
        pump([this] { return notifier->state().status == RegisterListStatus::loaded; });
    }
};

void BM_ListOpen_Register(benchmark::State &state)
{
    OpenList list;
    for (auto _ : state) {
        list.open();
        if (list.notifier->state().items.size() != rowCount)
            state.SkipWithError("wrong row count");
        state.PauseTiming();
        list.notifier.reset();
        state.ResumeTiming();
    }
}

void BM_ListOpen_Baseline(benchmark::State &state)
{
    FilledDatabase db;
    for (auto _ : state) {
        const QList<db::FirstCommunionEntry> rows =
            db.database->run([&](Connection &c) { return c.select(db.database->firstCommunions()); });
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.emplace_back(ActNumberSortUtils::keyOf(rows[i].certificateNumber, rows[i].communionDate.toQDateTime()), i);
        std::sort(keys.begin(), keys.end(),
                  [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_SearchChange(benchmark::State &state)
{
    OpenList list;
    list.open();
    int round = 0;
    for (auto _ : state) {
        list.search.setState(QStringLiteral("nowak-%1").arg(round++ % 900 + 10));
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_FilterChange(benchmark::State &state)
{
    OpenList list;
    list.open();
    int round = 0;
    for (auto _ : state) {
        first_communions::FirstCommunionFilterParams filter;
        filter.school = QStringLiteral("nr %1").arg(round++ % 10 + 1);
        filter.celebrant = QStringLiteral("nowak");
        list.filter.setState(filter.toRegister());
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_CsvExport_Register(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(first_communions::FirstCommunionCsvDataSource::buildCsv(sampleEntries()).size());
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    QList<QStringList> table{first_communions::FirstCommunionCsvDataSource::columns()};
    for (const FirstCommunion &c : sampleEntries()) {
        QStringList row;
        for (int i = 0; i < 23; ++i)
            row << c.lastName;
        table << row;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::encode(table, QLatin1Char(',')).size());
}

const QString &exportedText()
{
    static const QString text = first_communions::FirstCommunionCsvDataSource::buildCsv(sampleEntries());
    return text;
}

void BM_CsvParse_Register(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(first_communions::FirstCommunionCsvDataSource::parseCsvString(exportedText(), parish).size());
}

void BM_CsvParse_Baseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::parse(exportedText(), QLatin1Char(',')).size());
}

// The counted import of the file's entries into an empty register, beside plain inserts.
void BM_CsvImport_Register(benchmark::State &state)
{
    const QList<FirstCommunion> entries = first_communions::FirstCommunionCsvDataSource::parseCsvString(exportedText(), parish);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        setDocumentsDirectoryOverride(dir.path());
        auto database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
        first_communions::FirstCommunionLocalDatasource local(*database);
        database->run([](Connection &c) { ParishMirrorMixin::ensureParishExists(c, parish); });
        state.ResumeTiming();
        auto stats = local.importWithStats(entries);
        pump([&] { return stats.isFinished(); });
        if (stats.result().created != rowCount)
            state.SkipWithError("not all created");
        state.PauseTiming();
        database->close().waitForFinished();
        state.ResumeTiming();
    }
}

void BM_CsvImport_Baseline(benchmark::State &state)
{
    for (auto _ : state) {
        FilledDatabase db;
        benchmark::DoNotOptimize(db.database.get());
    }
}

BENCHMARK(BM_ListOpen_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListOpen_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SearchChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CsvExport_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Register)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CsvImport_Baseline)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(
        argc, argv,
        {{"BM_ListOpen_Register/iterations:3/real_time", "BM_ListOpen_Baseline/iterations:3/real_time"},
         {"BM_CsvExport_Register/iterations:3/real_time", "BM_CsvExport_Baseline/iterations:3/real_time"},
         {"BM_CsvParse_Register/iterations:3/real_time", "BM_CsvParse_Baseline/iterations:3/real_time"},
         {"BM_CsvImport_Register/iterations:2/real_time", "BM_CsvImport_Baseline/iterations:2/real_time"}});
}
