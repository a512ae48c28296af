// The marriage register on 100 000 acts: opening the list (watch to sorted published list), a
// search, a filter change and a sort, and the CSV export and parse, each beside a bare
// baseline where there is one. Prints the register/baseline ratios at the end.

#include "baptism_bench_support.h"

#include "core/commands/command_history.h"
#include "core/utils/act_number_sort_utils.h"
#include "core/utils/csv_codec.h"
#include "data/local/app_database.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QUuid>

#include <benchmark/benchmark.h>

#include <algorithm>

using namespace marriages;

namespace {

constexpr int rowCount = 100'000;
const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

const QList<Marriage> &sampleActs()
{
    static const QList<Marriage> acts = [] {
        QList<Marriage> out;
        out.reserve(rowCount);
        const db::DateTime now = db::DateTime::nowUtc();
        for (int i = 0; i < rowCount; ++i) {
            Marriage m;
            m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            m.parishId = parish;
            m.certificateNumber = QStringLiteral("%1/2024").arg(i + 1);
            m.husbandFirstName = QStringLiteral("Jan");
            m.husbandLastName = QStringLiteral("Kowalski-%1").arg(i % 977);
            m.husbandReligion = QStringLiteral("rzymskokatolickie");
            m.husbandBirthDate = db::DateTime::fromMSecs(1'000'000'000'000LL + i * 60'000LL, false);
            m.husbandBirthPlace = QStringLiteral("Kraków");
            m.wifeFirstName = QStringLiteral("Anna");
            m.wifeLastName = QStringLiteral("Nowak-%1").arg(i % 613);
            m.wifeReligion = QStringLiteral("rzymskokatolickie");
            m.wifeBirthDate = db::DateTime::fromMSecs(1'010'000'000'000LL + i * 60'000LL, false);
            m.wifeBirthPlace = QStringLiteral("Tarnów");
            m.marriageDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            m.marriagePlace = QStringLiteral("Kościół św. Anny");
            m.priestPerforming = QStringLiteral("ks. Piotr Nowak");
            m.husbandWitnessName = QStringLiteral("Piotr Zieliński");
            m.wifeWitnessName = QStringLiteral("Maria Wójcik");
            m.bannsPublishedDates = QList<db::DateTime>{m.marriageDate};
            m.notes = QStringLiteral("Dyspensa od trzeciej zapowiedzi.");
            m.createdAt = now;
            m.updatedAt = now;
            out.append(m);
        }
        return out;
    }();
    return acts;
}

void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Store {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> database;
    Store()
    {
        db::setDocumentsDirectoryOverride(dir.path());
        database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        const auto &d = marriageDescriptor();
        database->run([&](db::Connection &c) {
            c.transaction([&] {
                for (const Marriage &m : sampleActs())
                    c.insert(database->marriages(), d.toRow(m));
            });
        });
    }
    ~Store() { database->close().waitForFinished(); }
};

// A filled register and its list notifier, as the page has them.
struct OpenList {
    Store store;
    std::shared_ptr<MarriageRepository> repository;
    MarriageSearchQueryNotifier search;
    MarriageFilterNotifier filter;
    CommandHistoryNotifier history;
    std::unique_ptr<MarriageNotifier> notifier;

    OpenList()
    {
        auto local = std::make_shared<MarriageLocalDatasource>(*store.database);
        repository = std::make_shared<MarriageRepositoryImpl>(local, nullptr, false);
    }
    void open()
    {
        MarriageNotifier::Inputs in;
        in.descriptor = &marriageDescriptor();
        in.repository = [this] { return repository; };
        in.parishId = [] { return std::optional<QString>(parish); };
        in.search = &search;
        in.filter = &filter;
        in.history = &history;
        in.immediate = true;
        in.hasMoreFrom = MarriageNotifier::pageSize;
        notifier = std::make_unique<MarriageNotifier>(in, MarriageNotifier::Extra{});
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

// The same rows read by the store and sorted by the same keys, without the list.
void BM_ListOpen_Baseline(benchmark::State &state)
{
    Store store;
    MarriageLocalDatasource local(*store.database);
    for (auto _ : state) {
        auto read = local.fetchAll(parish);
        pump([&] { return read.isFinished(); });
        const QList<Marriage> rows = read.result();
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(rows.size());
        for (qsizetype i = 0; i < rows.size(); ++i)
            keys.emplace_back(ActNumberSortUtils::keyOf(rows[i].certificateNumber, rows[i].marriageDate.toQDateTime()), i);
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
        list.search.setState(QStringLiteral("nowak-%1").arg(round++ % 600 + 10));
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_FilterChange(benchmark::State &state)
{
    OpenList list;
    list.open();
    int round = 0;
    for (auto _ : state) {
        MarriageFilterParams filter;
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round++ % 50) * 60'000'000LL, false);
        filter.texts.insert(QStringLiteral("surname"), QStringLiteral("kowalski"));
        list.filter.setState(filter);
        pump([&] { return !list.notifier->state().isRefreshing; });
    }
}

void BM_Sort_Register(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state) {
        const auto sorted = ActNumberSortUtils::sortList<Marriage>(
            acts, [](const Marriage &m) -> std::optional<QString> { return m.certificateNumber; },
            [](const Marriage &m) -> std::optional<QDateTime> { return m.marriageDate.toQDateTime(); });
        benchmark::DoNotOptimize(sorted.constData());
    }
}

void BM_Sort_Baseline(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state) {
        std::vector<std::pair<QString, qint64>> keys;
        keys.reserve(acts.size());
        for (const auto &m : acts)
            keys.emplace_back(m.certificateNumber, m.marriageDate.microsSinceEpoch());
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
}

void BM_CsvExport_Register(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarriageCsvDataSource::buildCsvString(acts).size());
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    QList<QStringList> table{MarriageCsvDataSource::columns()};
    for (const Marriage &m : sampleActs())
        table << QStringList{m.id, m.parishId, m.husbandFirstName, m.husbandLastName, *m.husbandReligion,
                             m.husbandBirthDate->toIso8601(), *m.husbandBirthPlace, m.wifeFirstName, m.wifeLastName,
                             *m.wifeReligion, m.wifeBirthDate->toIso8601(), *m.wifeBirthPlace, m.marriageDate.toIso8601(),
                             *m.marriagePlace, m.certificateNumber, *m.priestPerforming, *m.husbandWitnessName,
                             *m.wifeWitnessName, *m.notes, QStringLiteral("0")};
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::encode(table, QLatin1Char(',')).size());
}

const QString &exportedText()
{
    static const QString text = MarriageCsvDataSource::buildCsvString(sampleActs());
    return text;
}

void BM_CsvParse_Register(benchmark::State &state)
{
    const QString &text = exportedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(MarriageCsvDataSource::parseCsvString(text, parish).size());
}

void BM_CsvParse_Baseline(benchmark::State &state)
{
    const QString &text = exportedText();
    for (auto _ : state)
        benchmark::DoNotOptimize(CsvCodec::parse(text, QLatin1Char(',')).size());
}

BENCHMARK(BM_ListOpen_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ListOpen_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_SearchChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_FilterChange)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Sort_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_Sort_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvExport_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Register)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CsvParse_Baseline)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return bench::runWithRatios(
        argc, argv,
        {{"BM_ListOpen_Register/iterations:3/real_time", "BM_ListOpen_Baseline/iterations:3/real_time"},
         {"BM_Sort_Register/iterations:3/real_time", "BM_Sort_Baseline/iterations:3/real_time"},
         {"BM_CsvExport_Register/iterations:3/real_time", "BM_CsvExport_Baseline/iterations:3/real_time"},
         {"BM_CsvParse_Register/iterations:3/real_time", "BM_CsvParse_Baseline/iterations:3/real_time"}});
}
