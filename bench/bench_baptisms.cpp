// The baptism register on 100 000 acts: opening the list (watch to sorted published list), the
// act-number sort (beside the same order by hand), a search and a filter change, and the CSV export and import, each beside
// its bare baseline in one run. Prints the register/baseline ratios at the end.

#include "act_order_floor.h"
#include "baptism_bench_support.h"
#include "csv_floor.h"

#include "kit/commands/command_history.h"
#include "base/utils/csv_codec.h"
#include "base/utils/csv_sanitizer.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/sacraments/common/register_providers.h"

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
            keys.emplace_back(storedSortKey(rows[i].baptismNumber, rows[i].baptismDate), i);
        std::sort(keys.begin(), keys.end(), [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
        benchmark::DoNotOptimize(keys.data());
    }
}

// The register's act-number order, as the lists, books and printouts sort a whole register.
void BM_Sort_Register(benchmark::State &state)
{
    const auto &acts = sampleActs();
    const auto &d = baptisms::baptismDescriptor();
    for (auto _ : state) {
        const QList<baptisms::Baptism> sorted = register_providers::inActNumberOrder(acts, d);
        benchmark::DoNotOptimize(sorted.constData());
    }
}

// The floor: the same order by hand, from the fields the act holds. Each act's key read once
// (the act number's year and number, else the stored day's year; the instant as stored, no
// local time made), the keys sorted and the acts copied in their order.
void BM_Sort_Baseline(benchmark::State &state)
{
    const auto &acts = sampleActs();
    for (auto _ : state) {
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(acts.size());
        for (qsizetype i = 0; i < acts.size(); ++i) {
            keys.emplace_back(storedSortKey(acts[i].baptismNumber, acts[i].baptismDate), i);
        }
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
        QList<baptisms::Baptism> sorted;
        sorted.reserve(acts.size());
        for (const auto &k : keys)
            sorted.append(acts[k.second]);
        benchmark::DoNotOptimize(sorted.constData());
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

QString ageCell(const std::optional<int> &age) { return age ? QString::number(*age) : QString(); }

// The floor of the export: the same file made by hand (csv_floor.h).
QString bareCsv(const QList<baptisms::Baptism> &acts)
{
    bench::HandCsv csv(baptisms::BaptismCsvDataSource::exportColumns());
    for (const auto &b : acts) {
        const QString cells[] = {b.id, b.parishId, b.baptismNumber, b.baptizedFirstName, b.baptizedLastName,
                                 b.baptismDate.toLocal().toIso8601(), b.birthPlace, b.birthCertificateNumber,
                                 b.priest.firstName, b.priest.lastName, b.priest.title.value_or(QString()),
                                 b.father.firstName, b.father.lastName, b.mother.firstName, b.mother.lastName,
                                 b.mother.maidenName.value_or(QString()), parentsConnectionTypeName(b.parentsConnection),
                                 b.godfather.firstName, b.godfather.lastName, b.godmother.firstName, b.godmother.lastName,
                                 b.priestEntries.value_or(QString()), b.notes.value_or(QString()),
                                 b.isSynced ? QStringLiteral("1") : QStringLiteral("0"),
                                 b.birthDate ? b.birthDate->toLocal().toIso8601() : QString(), ageCell(b.father.age),
                                 ageCell(b.mother.age), ageCell(b.godfather.age), ageCell(b.godmother.age), b.father.address,
                                 b.mother.address, b.godfather.address, b.godmother.address, b.father.religion,
                                 b.mother.religion, b.godfather.religion, b.godmother.religion};
        csv.row();
        for (const QString &cell : cells)
            csv.cell(cell);
    }
    return csv.take();
}

void BM_CsvExport_Baseline(benchmark::State &state)
{
    const auto &acts = sampleActs();
    if (bareCsv(acts) != baptisms::BaptismCsvDataSource::buildCsvString(acts)) {
        state.SkipWithError("the floor does not make the file the register makes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(bareCsv(acts).size());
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

// The floor of the parse: the same acts made by hand from the file the export wrote, each cell
// taken by its column's place, trimmed and freed of the export's formula guard, dates read as the
// local wall times they are and turned into stored instants with the zone's offsets read once.
// It leaves out what this file does not need: finding the columns by name, the separator's
// guess, the other date forms an office's file may have, the cell-length checks, the warnings
// and the report.
baptisms::Baptism actByHand(const HandRow &row, const db::DateTime &now)
{
    auto age = [&row](int i) -> std::optional<int> {
        const auto v = row.cell(i);
        return v ? std::optional<int>(v->toInt()) : std::nullopt;
    };
    baptisms::Baptism b;
    b.id = row.text(0);
    b.parishId = row.text(1);
    b.baptismNumber = row.text(2);
    b.baptizedFirstName = row.text(3);
    b.baptizedLastName = row.text(4);
    b.baptismDate = row.date(5).value_or(db::DateTime());
    b.birthPlace = row.text(6);
    b.birthCertificateNumber = row.text(7);
    b.priest = baptisms::Priest{row.cell(10), row.text(8), row.text(9)};
    b.father = baptisms::Parent{row.text(11), row.text(12), std::nullopt, age(25), row.text(33), row.text(29)};
    b.mother = baptisms::Parent{row.text(13), row.text(14), row.cell(15), age(26), row.text(34), row.text(30)};
    b.parentsConnection = parentsConnectionTypeFromName(row.text(16));
    b.godfather = baptisms::Godparent{row.text(17), row.text(18), age(27), row.text(35), row.text(31)};
    b.godmother = baptisms::Godparent{row.text(19), row.text(20), age(28), row.text(36), row.text(32)};
    b.priestEntries = row.cell(21);
    b.notes = row.cell(22);
    b.isSynced = row.flag(23);
    b.birthDate = row.date(24);
    b.createdAt = now;
    b.updatedAt = now;
    return b;
}

QList<baptisms::Baptism> actsByHand(const QString &text, const db::DateTime &now)
{
    return bench::actsByHand<baptisms::Baptism>(text, now, actByHand);
}

void BM_CsvParse_Baseline(benchmark::State &state)
{
    const QString &text = exportedText();
    if (!sameActs(baptisms::BaptismCsvDataSource::parseCsvString(text, parish),
                  [&](const db::DateTime &now) { return actsByHand(text, now); })) {
        state.SkipWithError("the floor does not make the acts the register makes");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(actsByHand(text, db::DateTime::nowLocal()).size());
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
