#pragma once

// What the register benchmarks share: a filled register and its list notifier as the page has
// them, the list open beside a bare read and sort, a search and a filter change, the act-number
// sort, and the CSV export, parse and import beside their bare baselines.
//
// A register's benchmark gives a description R of its types and sample and calls
// RegisterBench<R>::run(), which registers the runs R has under the names its figures have
// always had and prints their ratios:
//   R::Entry, R::Repository, R::RepositoryImpl, R::Local, R::Notifier
//   R::sample()                    the 100 000 records
//   R::fill(Connection &, AppDatabase &)  writes them (inside one transaction)
//   R::prepare(Connection &)       what an empty register needs before an import
//   R::descriptor()
//   R::configure(Inputs &)         optional: the register's own notifier inputs
//   R::makeNotifier(Inputs)        optional: a notifier that takes more than its inputs
//   R::searchText(round), R::filterAt(round)
//   R::listBaseline(), R::baselineKey(row)   the bare read (a reader made before the clock
//                                  runs) and the sort key of what it reads
//   R::number(e), R::date(e)       the act number and date (sort runs)
//   R::buildCsv(entries), R::parseCsv(text)   the CSV runs
//   R::bareCsv(entries)            the export's floor: the same file made by hand (csv_floor.h)
//   R::actByHand(row, now)         the parse's floor: one act made by hand from a row's cells
//                                  (csv_floor.h HandRow)
//   R::sorts, R::imports           whether it has the sort and the import runs
//   R::importBaseline              optional: {name, run} of the import's baseline, in place
//                                  of the plain inserts of the same rows

#include "act_order_floor.h"
#include "baptism_bench_support.h"
#include "csv_floor.h"

#include "kit/commands/command_history.h"
#include "core/data/mixins/parish_mirror_mixin.h"
#include "base/utils/act_number_sort_utils.h"
#include "base/utils/csv_codec.h"
#include "features/sacraments/common/register_list_notifier.h"
#include "features/sacraments/common/register_providers.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace bench {

inline const QString registerParish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

inline void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

using BenchRun = void (*)(benchmark::State &);

// One run, under its name as the figures print it; its full name.
inline std::string registerRun(const std::string &name, BenchRun run, int iterations)
{
    benchmark::RegisterBenchmark(name.c_str(), run)->Unit(benchmark::kMillisecond)->Iterations(iterations)->UseRealTime();
    return name + "/iterations:" + std::to_string(iterations) + "/real_time";
}

// rowCount records, each filled by fill(record, i, now).
template <typename Entry, typename Fill>
QList<Entry> makeSample(Fill fill)
{
    QList<Entry> out;
    out.reserve(rowCount);
    const db::DateTime now = db::DateTime::nowUtc();
    for (int i = 0; i < rowCount; ++i) {
        Entry e;
        fill(e, i, now);
        out.append(e);
    }
    return out;
}

// The fields of a book entry of a person that the samples of its registers share.
template <typename Entry>
void fillBookEntry(Entry &e, int i, const db::DateTime &now)
{
    e.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    e.parishId = registerParish;
    e.firstName = QStringLiteral("Zofia");
    e.lastName = QStringLiteral("Nowak-%1").arg(i % 977);
    e.birthPlace = QStringLiteral("Kraków");
    e.certificateNumber = QStringLiteral("%1/2024").arg(i + 1);
    e.bookNumber = QStringLiteral("II");
    e.pageNumber = QString::number(i / 20);
    e.entryNumberInBook = QString::number(i % 20);
    e.notes = QStringLiteral("Uwagi");
    e.createdAt = now;
    e.updatedAt = now;
}

template <typename R>
struct RegisterBench {
    using Entry = typename R::Entry;
    using Notifier = typename R::Notifier;

    // A register's table filled with the sample.
    struct FilledDatabase {
        QTemporaryDir dir;
        std::unique_ptr<AppDatabase> database;
        FilledDatabase()
        {
            setDocumentsDirectoryOverride(dir.path());
            database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
            database->run([this](Connection &c) { c.transaction([&] { R::fill(c, *database); }); });
        }
        ~FilledDatabase() { database->close().waitForFinished(); }
    };

    // A register's list notifier over a repository, as the page has it.
    struct OpenList {
        std::shared_ptr<typename R::Repository> repository;
        RegisterSearchQueryNotifier search;
        RegisterFilterNotifier filter;
        CommandHistoryNotifier history;
        std::unique_ptr<Notifier> notifier;

        explicit OpenList(std::shared_ptr<typename R::Repository> over) : repository(std::move(over)) {}
        void open()
        {
            typename Notifier::Inputs in;
            in.descriptor = &R::descriptor();
            in.repository = [this] { return repository; };
            in.parishId = [] { return std::optional<QString>(registerParish); };
            in.search = &search;
            in.filter = &filter;
            in.history = &history;
            in.immediate = true;
            if constexpr (requires { R::configure(in); })
                R::configure(in);
            if constexpr (requires { R::makeNotifier(in); })
                notifier = R::makeNotifier(in);
            else
                notifier = std::make_unique<Notifier>(in);
            pump([this] { return notifier->state().status == RegisterListStatus::loaded; });
        }
    };

    // The list over the filled local table.
    struct FilledList : FilledDatabase, OpenList {
        FilledList()
            : OpenList(std::make_shared<typename R::RepositoryImpl>(
                  std::make_shared<typename R::Local>(*FilledDatabase::database), nullptr, false))
        {
        }
    };

    static void listOpen(benchmark::State &state, OpenList &list)
    {
        for (auto _ : state) {
            list.open();
            if (list.notifier->state().items.size() != rowCount)
                state.SkipWithError("wrong row count");
            state.PauseTiming();
            list.notifier.reset();
            // A notifier that narrows on the worker leaves nothing running into the next round.
            QThreadPool::globalInstance()->waitForDone();
            state.ResumeTiming();
        }
    }

    static void BM_ListOpen_Register(benchmark::State &state)
    {
        FilledList list;
        listOpen(state, list);
    }

    static void BM_ListOpen_Baseline(benchmark::State &state)
    {
        auto readAll = R::listBaseline();
        for (auto _ : state) {
            const auto rows = readAll();
            std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
            keys.reserve(rows.size());
            for (qsizetype i = 0; i < rows.size(); ++i)
                keys.emplace_back(R::baselineKey(rows[i]), i);
            std::sort(keys.begin(), keys.end(),
                      [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
            benchmark::DoNotOptimize(keys.data());
        }
    }

    // The register's act-number order, as the lists, books and printouts sort a whole register.
    static void BM_Sort_Register(benchmark::State &state)
    {
        const auto &entries = R::sample();
        for (auto _ : state) {
            const QList<Entry> sorted = register_providers::inActNumberOrder(entries, R::descriptor());
            benchmark::DoNotOptimize(sorted.constData());
        }
    }

    // The floor: the same order by hand, each act's key read once from its fields as stored, the
    // keys sorted and the acts copied in their order.
    static QList<Entry> sortedByHand(const QList<Entry> &entries)
    {
        std::vector<std::pair<ActNumberSortUtils::SortKey, qsizetype>> keys;
        keys.reserve(size_t(entries.size()));
        for (qsizetype i = 0; i < entries.size(); ++i)
            keys.emplace_back(storedSortKey(R::number(entries[i]), R::date(entries[i])), i);
        std::stable_sort(keys.begin(), keys.end(),
                         [](const auto &a, const auto &b) { return ActNumberSortUtils::compareKeys(a.first, b.first) < 0; });
        QList<Entry> sorted;
        sorted.reserve(entries.size());
        for (const auto &k : keys)
            sorted.append(entries[k.second]);
        return sorted;
    }

    static void BM_Sort_Baseline(benchmark::State &state)
    {
        const auto &entries = R::sample();
        const QList<Entry> program = register_providers::inActNumberOrder(entries, R::descriptor());
        const QList<Entry> byHand = sortedByHand(entries);
        if (!std::equal(program.cbegin(), program.cend(), byHand.cbegin(), byHand.cend(),
                        [](const Entry &a, const Entry &b) { return a.id == b.id; })) {
            state.SkipWithError("the floor does not give the register's order");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(sortedByHand(entries).constData());
    }

    static void BM_SearchChange(benchmark::State &state)
    {
        FilledList list;
        list.open();
        int round = 0;
        for (auto _ : state) {
            // Each round a different text, so every change publishes.
            list.search.setState(R::searchText(round++));
            pump([&] { return !list.notifier->state().isRefreshing; });
        }
    }

    static void BM_FilterChange(benchmark::State &state)
    {
        FilledList list;
        list.open();
        int round = 0;
        for (auto _ : state) {
            list.filter.setState(R::filterAt(round++));
            pump([&] { return !list.notifier->state().isRefreshing; });
        }
    }

    static void BM_CsvExport_Register(benchmark::State &state)
    {
        const auto &entries = R::sample();
        for (auto _ : state)
            benchmark::DoNotOptimize(R::buildCsv(entries).size());
    }

    static void BM_CsvExport_Baseline(benchmark::State &state)
    {
        const auto &entries = R::sample();
        if (R::bareCsv(entries) != R::buildCsv(entries)) {
            state.SkipWithError("the floor does not make the file the register makes");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(R::bareCsv(entries).size());
    }

    static const QString &exportedText()
    {
        static const QString text = R::buildCsv(R::sample());
        return text;
    }

    static void BM_CsvParse_Register(benchmark::State &state)
    {
        const QString &text = exportedText();
        for (auto _ : state)
            benchmark::DoNotOptimize(R::parseCsv(text).size());
    }

    static QList<Entry> parsedByHand(const QString &text, const db::DateTime &now)
    {
        return actsByHand<Entry>(text, now, R::actByHand);
    }

    // The parse's floor: the same acts made by hand from the cells (csv_floor.h), checked equal to
    // the register's before the clock runs.
    static void BM_CsvParse_ActsByHand(benchmark::State &state)
    {
        const QString &text = exportedText();
        if (!sameActs(R::parseCsv(text), [&](const db::DateTime &now) { return parsedByHand(text, now); })) {
            state.SkipWithError("the floor does not make the acts the register makes");
            return;
        }
        for (auto _ : state)
            benchmark::DoNotOptimize(parsedByHand(text, db::DateTime::nowUtc()).size());
    }

    // The file split into cells only: no act made, so less than the parse's result.
    static void BM_CsvParse_CellsOnly(benchmark::State &state)
    {
        const QString &text = exportedText();
        for (auto _ : state)
            benchmark::DoNotOptimize(CsvCodec::parse(text, QLatin1Char(',')).size());
    }

    // The counted import of the file's entries into an empty register.
    static void BM_CsvImport_Register(benchmark::State &state)
    {
        const QList<Entry> entries = R::parseCsv(exportedText());
        for (auto _ : state) {
            state.PauseTiming();
            auto dir = std::make_unique<QTemporaryDir>();
            setDocumentsDirectoryOverride(dir->path());
            auto database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("bench")));
            auto local = std::make_unique<typename R::Local>(*database);
            database->run([](Connection &c) { R::prepare(c); });
            state.ResumeTiming();
            auto stats = local->importWithStats(entries);
            pump([&] { return stats.isFinished(); });
            if (stats.result().created != rowCount)
                state.SkipWithError("not all created");
            state.PauseTiming();
            local.reset();
            database->close().waitForFinished();
            database.reset();
            dir.reset();
            state.ResumeTiming();
        }
    }

    // The plain inserts of the same rows into a fresh file.
    static void BM_CsvImport_Baseline(benchmark::State &state)
    {
        for (auto _ : state) {
            FilledDatabase filled;
            benchmark::DoNotOptimize(filled.database.get());
        }
    }

    // Registers R's runs, each register/baseline pair side by side, and runs them.
    static int run(int argc, char **argv)
    {
        std::vector<std::pair<std::string, std::string>> ratios;
        auto pair = [&](const char *name, BenchRun run, const char *baseName, BenchRun base, int iterations) {
            // The register's run first, as the figures have always been taken.
            std::string first = registerRun(name, run, iterations);
            ratios.emplace_back(std::move(first), registerRun(baseName, base, iterations));
        };
        pair("BM_ListOpen_Register", BM_ListOpen_Register, "BM_ListOpen_Baseline", BM_ListOpen_Baseline, 3);
        if constexpr (R::sorts)
            pair("BM_Sort_Register", BM_Sort_Register, "BM_Sort_Baseline", BM_Sort_Baseline, 3);
        registerRun("BM_SearchChange", BM_SearchChange, 10);
        registerRun("BM_FilterChange", BM_FilterChange, 10);
        pair("BM_CsvExport_Register", BM_CsvExport_Register, "BM_CsvExport_Baseline", BM_CsvExport_Baseline, 3);
        pair("BM_CsvParse_Register", BM_CsvParse_Register, "BM_CsvParse_ActsByHand", BM_CsvParse_ActsByHand, 3);
        ratios.emplace_back(ratios.back().first, registerRun("BM_CsvParse_CellsOnly", BM_CsvParse_CellsOnly, 3));
        if constexpr (R::imports) {
            if constexpr (requires { R::importBaseline; })
                pair("BM_CsvImport_Register", BM_CsvImport_Register, R::importBaseline.first, R::importBaseline.second, 2);
            else
                pair("BM_CsvImport_Register", BM_CsvImport_Register, "BM_CsvImport_Baseline", BM_CsvImport_Baseline, 2);
        }
        return runWithRatios(argc, argv, std::move(ratios));
    }
};


} // namespace bench
