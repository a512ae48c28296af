// The baptism register on 100 000 acts: opening the list (watch to sorted published list), the
// act-number sort, a search and a filter change, and the CSV export and import, each beside
// its bare baseline in one run. Prints the register/baseline ratios at the end.

#include "baptism_bench_support.h"

#include "core/commands/command_history.h"
#include "core/utils/csv_codec.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"

#include <QElapsedTimer>

#include <algorithm>

using namespace bench;

namespace {

const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

const QList<baptisms::Baptism> &sampleActs()
{
    static const QList<baptisms::Baptism> acts = [] {
        QList<baptisms::Baptism> out;
        out.reserve(rowCount);
        for (const db::Baptism &row : sampleRows())
            out.append(baptisms::baptismFromRow(row));
        return out;
    }();
    return acts;
}

void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// A filled register and its list notifier, as the page has them.
struct OpenList {
    LayerDatabase db;
    std::shared_ptr<baptisms::BaptismRepository> repository;
    baptisms::SearchQueryNotifier search;
    baptisms::BaptismFilterNotifier filter;
    CommandHistoryNotifier history;
    std::unique_ptr<baptisms::BaptismNotifier> notifier;

    OpenList()
    {
        db.insertAll();
        auto local = std::make_shared<baptisms::BaptismLocalDatasource>(*db.database);
        repository = std::make_shared<baptisms::BaptismRepositoryImpl>(local, nullptr, false);
    }
    void open()
    {
        baptisms::BaptismNotifier::Inputs in;
        in.descriptor = &baptisms::baptismDescriptor();
        in.repository = [this] { return repository; };
        in.parishId = [] { return std::optional<QString>(parish); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        notifier = std::make_unique<baptisms::BaptismNotifier>(in);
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
    RawDatabase db;
    db.insertAll();
    for (auto _ : state) {
        QList<db::Baptism> rows = db.readAll();
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.emplace_back(ActNumberSortUtils::keyOf(rows[i].baptismNumber, rows[i].baptismDate.toQDateTime()), i);
        std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_Sort_Register(benchmark::State &state)
{
    const auto &acts = sampleActs();
    const auto &d = baptisms::baptismDescriptor();
    for (auto _ : state) {
        const auto sorted = ActNumberSortUtils::sortList<baptisms::Baptism>(
            acts, [&](const baptisms::Baptism &b) -> std::optional<QString> { return d.actNumberOf(b); },
            [&](const baptisms::Baptism &b) -> std::optional<QDateTime> { return d.dateOf(b).toQDateTime(); });
        benchmark::DoNotOptimize(sorted.constData());
    }
}

void BM_Sort_Baseline(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state) {
        std::vector<std::pair<QString, qint64>> keys;
        keys.reserve(acts.size());
        for (const auto &b : acts)
            keys.emplace_back(b.baptismNumber, b.baptismDate.microsSinceEpoch());
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_SearchChange(benchmark::State &state)
{
    OpenList list;
    list.open();
    int round = 0;
    for (auto _ : state) {
        // Each round a different text, so every change publishes.
        list.search.setState(QStringLiteral("kowalski-%1").arg(round++ % 900 + 10));
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_FilterChange(benchmark::State &state)
{
    OpenList list;
    list.open();
    int round = 0;
    for (auto _ : state) {
        RegisterFilterParams filter;
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round++ % 50) * 60'000'000LL, true);
        filter.officiant = QStringLiteral("nowak");
        list.filter.setState(filter);
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_CsvExport_Register(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state)
        benchmark::DoNotOptimize(baptisms::BaptismCsvDataSource::buildCsvString(acts).size());
}

QList<QStringList> bareTable()
{
    QList<QStringList> table{baptisms::BaptismCsvDataSource::columns()};
    for (const auto &b : sampleActs())
        table << QStringList{b.id, b.parishId, b.baptismNumber, b.baptizedFirstName, b.baptizedLastName,
                             b.baptismDate.toIso8601(), b.birthPlace, b.birthCertificateNumber, b.priest.firstName,
                             b.priest.lastName, b.priest.title.value_or(QString()), b.father.firstName, b.father.lastName,
                             b.mother.firstName, b.mother.lastName, b.mother.maidenName.value_or(QString()),
                             QStringLiteral("catholicMarriage"), b.godfather.firstName, b.godfather.lastName,
                             b.godmother.firstName, b.godmother.lastName, QString(), b.notes.value_or(QString()),
                             QStringLiteral("0")};
    return table;
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    const QList<QStringList> table = bareTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::encode(table, QLatin1Char(',')).size());
}

const QString &exportedText()
{
    static const QString text = baptisms::BaptismCsvDataSource::buildCsvString(sampleActs());
    return text;
}

void BM_CsvParse_Register(benchmark::State &state)
{
    const QString &text = exportedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(baptisms::BaptismCsvDataSource::parseCsvString(text, parish).size());
}

void BM_CsvParse_Baseline(benchmark::State &state)
{
    const QString &text = exportedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::parse(text, QLatin1Char(',')).size());
}

// The smart import of the file's acts into an empty register (inserts, counted batch).
void BM_CsvImport_Register(benchmark::State &state)
{
    const QList<baptisms::Baptism> acts = baptisms::BaptismCsvDataSource::parseCsvString(exportedText(), parish);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        state.ResumeTiming();
        auto stats = local.importWithStats(acts);
        pump([&] { return stats.isFinished(); });
        if (stats.result().created != rowCount)
            state.SkipWithError("not all created");
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_ListOpen_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListOpen_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sort_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sort_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SearchChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_CsvExport_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvImport_Register)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(
        argc, argv,
        {{"BM_ListOpen_Register/iterations:3/real_time", "BM_ListOpen_Baseline/iterations:3/real_time"},
         {"BM_Sort_Register/iterations:3/real_time", "BM_Sort_Baseline/iterations:3/real_time"},
         {"BM_CsvExport_Register/iterations:3/real_time", "BM_CsvExport_Baseline/iterations:3/real_time"},
         {"BM_CsvParse_Register/iterations:3/real_time", "BM_CsvParse_Baseline/iterations:3/real_time"},
         {"BM_CsvImport_Register/iterations:2/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"}});
}
