// The confirmation register on 100 000 acts: opening the list (watch to sorted published list)
// beside a bare read and sort, a search and a filter change (dates and bishop), and the CSV
// export, parse and import beside their bare baselines. Prints the register/baseline ratios at
// the end.

#include "baptism_bench_support.h"

#include "core/commands/command_history.h"
#include "core/utils/csv_codec.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/confirmations/data/repositories/confirmation_repository_impl.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"

#include <algorithm>

using namespace bench;
using Act = confirmations::Confirmation;

namespace {

const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

const QList<Act> &sampleEntries()
{
    static const QList<Act> entries = [] {
        QList<Act> out;
        out.reserve(rowCount);
        const db::DateTime now = db::DateTime::nowUtc();
        for (int i = 0; i < rowCount; ++i) {
            Act c;
            c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            c.parishId = parish;
            c.firstName = QStringLiteral("Zofia");
            c.lastName = QStringLiteral("Nowak-%1").arg(i % 977);
            c.confirmationName = QStringLiteral("Teresa");
            c.confirmationDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            c.birthDate = db::DateTime::fromMSecs(1'200'000'000'000LL + i * 60'000LL, false);
            c.birthPlace = QStringLiteral("Kraków");
            c.confirmationPlace = QStringLiteral("Kościół św. Anny");
            c.certificateNumber = QStringLiteral("%1/2024").arg(i + 1);
            c.bookNumber = QStringLiteral("II");
            c.pageNumber = QString::number(i / 20);
            c.entryNumberInBook = QString::number(i % 20);
            c.bishopPerforming = QStringLiteral("bp Jan Nowak-%1").arg(i % 12);
            c.witnessName = QStringLiteral("Ewa Mazur");
            c.witnessOriginParish = QStringLiteral("Parafia św. Floriana");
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
                for (const Act &e : sampleEntries())
                    c.insert(database->confirmations(), confirmations::confirmationToRow(e));
            });
        });
    }
    ~FilledDatabase() { database->close().waitForFinished(); }
};

// A filled register and its list notifier, as the page has them.
struct OpenList {
    FilledDatabase db;
    std::shared_ptr<confirmations::ConfirmationRepository> repository;
    confirmations::ConfirmationSearchQueryNotifier search;
    confirmations::ConfirmationFilterNotifier filter;
    CommandHistoryNotifier history;
    std::unique_ptr<confirmations::ConfirmationNotifier> notifier;

    OpenList()
    {
        auto local = std::make_shared<confirmations::ConfirmationLocalDatasource>(*db.database);
        repository = std::make_shared<confirmations::ConfirmationRepositoryImpl>(local, nullptr, false);
    }
    void open()
    {
        confirmations::ConfirmationNotifier::Inputs in;
        in.descriptor = &confirmations::confirmationDescriptor();
        in.repository = [this] { return repository; };
        in.parishId = [] { return std::optional<QString>(parish); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.trimSearch = false;
        notifier = std::make_unique<confirmations::ConfirmationNotifier>(in);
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
        const QList<db::Confirmation> rows =
            db.database->run([&](Connection &c) { return c.select(db.database->confirmations()); });
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.emplace_back(ActNumberSortUtils::keyOf(rows[i].certificateNumber, rows[i].dateOfConfirmation.toQDateTime()), i);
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
        confirmations::ConfirmationFilterParams filter;
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round++ % 10) * 60'000LL, false);
        filter.officiant = QStringLiteral("nowak");
        list.filter.setState(filter);
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_CsvExport_Register(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(confirmations::ConfirmationCsvDataSource::buildCsv(sampleEntries()).size());
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    QList<QStringList> table{confirmations::ConfirmationCsvDataSource::columns()};
    for (const Act &c : sampleEntries()) {
        QStringList row;
        for (int i = 0; i < 18; ++i)
            row << c.lastName;
        table << row;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::encode(table, QLatin1Char(',')).size());
}

const QString &exportedText()
{
    static const QString text = confirmations::ConfirmationCsvDataSource::buildCsv(sampleEntries());
    return text;
}

void BM_CsvParse_Register(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(confirmations::ConfirmationCsvDataSource::parseCsvString(exportedText(), parish).size());
}

void BM_CsvParse_Baseline(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::parse(exportedText(), QLatin1Char(',')).size());
}

// The counted import of the file's entries into an empty register, beside plain inserts.
void BM_CsvImport_Register(benchmark::State &state)
{
    const QList<Act> entries = confirmations::ConfirmationCsvDataSource::parseCsvString(exportedText(), parish);
    for (auto _ : state) {
        state.PauseTiming();
        QTemporaryDir dir;
        setDocumentsDirectoryOverride(dir.path());
        auto database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
        confirmations::ConfirmationLocalDatasource local(*database);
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
