// A baptism file imported while the register's list page is open over the real store: the page's
// own import (the flow in batches of 250 through the list notifier), the store's live list
// delivered to the notifier and the page. Beside it, its floor: the same import with no list
// open and the book read once at its end. Counters: the peak of resident
// memory during the import above what the open, empty page held before it, the memory left
// when the list shows the whole file (and after a trim of the allocator), the list's deliveries
// during the import and the longest the event loop waited.
//
// Then a book that already holds as many acts: the file imported with its list open, the whole
// book delivered to the list at the import's end, and the book's acts marked synced in one
// transaction (as a push ends), the marks delivered beside the list. Counters: the longest wait
// of the event loop in each of the three steps, and the peak memory above the open list. Its
// floor: the same steps with no list open, the book read once after each.
//
// Last, the import's progress dialog opening over the open list of as many acts, its entrance
// played as in the program: the longest wait of the event loop from the opening to the end of
// the entrance. Its floor: the same window painted once.

#include "import_bench_support.h"

#include "kit/commands/command_history.h"
#include "core/services/import_progress.h"
#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "kit/theme/app_theme.h"
#include "base/utils/allocator_arenas.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_import_flow_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"
#include "ui_thread_meter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <memory>

using baptisms::Baptism;

namespace {

const QString parish = QStringLiteral("test_parish");

// n acts numbered from `firstNumber` on.
QByteArray fileOf(int n, int firstNumber = 1)
{
    static const QStringList first{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia"};
    static const QStringList last{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński"};
    QList<Baptism> acts;
    acts.reserve(n);
    for (int i = 0; i < n; ++i) {
        Baptism b;
        b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        b.parishId = parish;
        b.baptismNumber = QStringLiteral("%1/2025").arg(i + firstNumber);
        b.baptizedFirstName = first.at(i % first.size());
        b.baptizedLastName = last.at(i % last.size()) + QString::number(i % 97);
        b.baptismDate = db::DateTime(QDate(1950 + i % 75, 1 + i % 12, 1 + i % 28).startOfDay());
        b.birthPlace = QStringLiteral("Gdańsk");
        b.priest = {QStringLiteral("Ks."), QStringLiteral("Adam"), QStringLiteral("Nowak")};
        b.father = {QStringLiteral("Piotr"), b.baptizedLastName, std::nullopt, 35, QStringLiteral("Rzymskokatolickie"),
                    QStringLiteral("ul. Długa 1")};
        b.mother = {QStringLiteral("Anna"), b.baptizedLastName, QStringLiteral("Wiśniewska"), 30,
                    QStringLiteral("Rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
        acts.append(b);
    }
    return baptisms::BaptismCsvDataSource::buildCsvString(acts).toUtf8();
}

// The file as the page's import reads it: on a worker, part by part.
std::function<QFuture<void>(ImportPartSink<Baptism>)> streamOf(const QByteArray &bytes)
{
    return [&bytes](ImportPartSink<Baptism> sink) {
        return onWorker([&bytes, sink] {
            CsvImportReport report;
            UniversalImportHandler::readCsvInParts<Baptism>(bytes, report, sink, [](const QString &text, CsvImportReport *part) {
                return baptisms::BaptismCsvDataSource::parseCsvString(text, parish, part);
            });
        });
    };
}

// The acts stored, or -1 when an act lacks its outbox row or its audit row.
int storedCount(db::AppDatabase &database)
{
    return database
        .submit([](db::Connection &c) {
            const QVariantMap n = c.query(QStringLiteral(
                                              "SELECT (SELECT COUNT(*) FROM baptisms) AS acts, "
                                              "(SELECT COUNT(DISTINCT record_id) FROM sync_outbox WHERE table_name = 'baptisms') AS queued, "
                                              "(SELECT COUNT(DISTINCT record_id) FROM audit_logs WHERE affected_table = 'baptisms') AS audited"))
                                      .value(0);
            const int acts = n.value(QStringLiteral("acts")).toInt();
            return n.value(QStringLiteral("queued")).toInt() == acts && n.value(QStringLiteral("audited")).toInt() == acts ? acts : -1;
        })
        .result();
}

void pumpUntil(const std::function<bool()> &done)
{
    while (!done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The register's real store over a new database file (no backend).
struct BookStore {
    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> database;
    std::shared_ptr<baptisms::BaptismRepositoryImpl> repository;

    BookStore()
    {
        db::setDocumentsDirectoryOverride(dir.path());
        database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        database->run([](db::Connection &c) { c.execute(QStringLiteral("SELECT 1")); });
        repository = std::make_shared<baptisms::BaptismRepositoryImpl>(
            std::make_shared<baptisms::BaptismLocalDatasource>(*database), nullptr, false);
    }
    ~BookStore() { database->close().waitForFinished(); }
};

// The page over that store, in a shown window.
struct OpenPage : BookStore {
    ProviderContainer container;
    QWidget window;
    BaptismsListPage *page = nullptr;

    OpenPage()
    {
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        container.overrideWithValue<std::shared_ptr<baptisms::BaptismRepository>>(
            baptisms::baptismRepositoryProvider, std::make_shared<std::shared_ptr<baptisms::BaptismRepository>>(repository));
        container.overrideWith<baptisms::BaptismNotifier>(baptisms::baptismNotifierProvider, [this](ProviderContainer &c) {
            baptisms::BaptismNotifier::Inputs in;
            in.descriptor = &baptisms::baptismDescriptor();
            in.repository = [this] { return std::static_pointer_cast<baptisms::BaptismRepository>(repository); };
            in.parishId = [] { return std::optional<QString>(parish); };
            in.search = &c.read(baptisms::baptismSearchQueryProvider);
            in.filter = &c.read(baptisms::baptismFilterProvider);
            in.history = &c.read(commandHistoryProvider);
            return std::make_shared<baptisms::BaptismNotifier>(std::move(in));
        });
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new BaptismsListPage(container, nullptr);
        layout->addWidget(page);
        window.resize(1280, 800);
        window.show();
        auto &notifier = baptisms::baptismNotifierProvider(container);
        pumpUntil([&] { return notifier.state().status == RegisterListStatus::loaded; });
    }
    ~OpenPage()
    {
        delete page;
        container.disposeAll();
    }
};

// What the import had written to the disk (the process's write_bytes, the log and its
// checkpoints included, the last one carried out here) beside its floor: what it left stored,
// the database's pages (page_count * page_size) once the log is carried into the file, the
// records, outbox, audit and import journal together. Each stored page is written at least
// twice, to the log and to the file.
// Beside it, the connection's page cache over the whole run: the pages read into it from the
// file or the log (misses) and the dirty pages it had to write to the log before their
// transaction's commit to make room (spills), both in MB.
struct Writes {
    double before = 0;
    double written = 0;
    double storedPages = 0;
    double missedMb = 0;
    double spilledMb = 0;
    void measure(db::AppDatabase &database)
    {
        struct Figures {
            qint64 bytes, pageSize;
            int misses, spills;
        };
        const Figures f = database
                              .submit([](db::Connection &c) {
                                  int misses = 0, spills = 0, high = 0;
                                  sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_MISS, &misses, &high, 0);
                                  sqlite3_db_status(c.handle(), SQLITE_DBSTATUS_CACHE_SPILL, &spills, &high, 0);
                                  c.query(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
                                  const qint64 pageSize = c.queryValue(QStringLiteral("PRAGMA page_size")).toLongLong();
                                  return Figures{c.queryValue(QStringLiteral("PRAGMA page_count")).toLongLong() * pageSize,
                                                 pageSize, misses, spills};
                              })
                              .result();
        written = bench::writtenMb() - before;
        storedPages = double(f.bytes) / (1024.0 * 1024.0);
        missedMb = double(f.misses) * double(f.pageSize) / (1024.0 * 1024.0);
        spilledMb = double(f.spills) * double(f.pageSize) / (1024.0 * 1024.0);
    }
    void report(benchmark::State &state) const
    {
        state.counters["cache_missed_mb"] = missedMb;
        state.counters["cache_spilled_mb"] = spilledMb;
        state.counters["written_mb"] = written;
        state.counters["stored_pages_mb"] = storedPages;
        state.counters["written_per_stored_pages"] = storedPages > 0 ? written / storedPages : 0;
    }
};

void BM_ImportWithListOpen(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray bytes = fileOf(n);
    double before = 0, peak = 0, after = 0, trimmed = 0, trimMs = 0, fileBefore = 0, fileAfter = 0;
    Writes writes;
    int deliveries = 0, stored = 0;
    qint64 longestWait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = std::make_unique<OpenPage>();
        auto &notifier = baptisms::baptismNotifierProvider(open->container);
        malloc_trim(0);
        before = bench::rssMb();
        fileBefore = bench::statusMb("RssFile:");
        bench::resetPeakRss();
        writes.before = bench::writtenMb();
        state.ResumeTiming();

        int delivered = 0;
        QObject::connect(&notifier, &baptisms::BaptismNotifier::stateChanged, &notifier, [&] { ++delivered; });
        QElapsedTimer beat;
        beat.start();
        QTimer heart;
        heart.setInterval(10);
        QObject::connect(&heart, &QTimer::timeout, [&] { longestWait = std::max(longestWait, beat.restart() - 10); });
        heart.start();

        // The page's own import, from a file read on a worker part by part.
        bench::QuietImportHost host(parish);
        auto done = open->page->importParts(host, std::make_shared<CsvImportReport>(), streamOf(bytes));
        pumpUntil([&] { return done.isFinished(); });
        const int duringImport = delivered;
        // The list shows the whole file.
        pumpUntil([&] { return open->page->shown().size() == n; });
        heart.stop();
        state.PauseTiming();
        peak = bench::peakRssMb();
        after = bench::rssMb();
        fileAfter = bench::statusMb("RssFile:");
        QElapsedTimer trimming;
        trimming.start();
        malloc_trim(0);
        trimMs = double(trimming.nsecsElapsed()) / 1e6;
        trimmed = bench::rssMb();
        deliveries = duringImport;
        stored = storedCount(*open->database);
        if (stored != n)
            state.SkipWithError("not every row stored");
        writes.measure(*open->database);
        open.reset();
        state.ResumeTiming();
    }
    state.counters["rss_before_mb"] = before;
    state.counters["peak_added_mb"] = peak - before;
    state.counters["shown_added_mb"] = after - before;
    // Of it, the database file's pages mapped by SQLite (the system takes them back at need).
    state.counters["shown_file_mb"] = fileAfter - fileBefore;
    // What of it the allocator holds free: given back by a trim.
    state.counters["shown_trimmed_mb"] = trimmed - before;
    state.counters["trim_ms"] = trimMs; // what one such trim costs the thread that calls it
    state.counters["list_deliveries"] = double(deliveries);
    state.counters["longest_wait_ms"] = double(longestWait);
    writes.report(state);
}
BENCHMARK(BM_ImportWithListOpen)->Arg(20'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The file into the repository's book through the shared flow, as the page's import runs it but
// with no list open.
QFuture<void> importIntoBook(const std::shared_ptr<baptisms::BaptismRepositoryImpl> &repository, const QByteArray &bytes,
                             bench::QuietImportHost &host)
{
    ImportCallbacks<Baptism, Baptism, ImportStats> cb;
    cb.report = std::make_shared<CsvImportReport>();
    cb.pickAndStream = streamOf(bytes);
    cb.storeRows = BaptismsListPage::importStoreRows;
    cb.toRecord = [](const Baptism &b, const QString &) { return b; };
    const QString run = QUuid::createUuid().toString(QUuid::WithoutBraces);
    cb.storeBatch = [repository, run](const QList<Baptism> &batch) {
        return repository->addFileBatch(batch, run, QStringLiteral("Import")).then([](const Result<ImportStats> &r) {
            return r.value_or(ImportStats{});
        });
    };
    return UniversalImportHandler::importData(host, QStringLiteral("chrzty"), cb);
}

// What a push's end does to the book: every act it sent marked synced, in one transaction.
QFuture<void> markBookSynced(db::AppDatabase &database)
{
    return database.submit([](db::Connection &c) {
        c.transaction([&] { c.execute(QStringLiteral("UPDATE baptisms SET is_synced = 1 WHERE is_synced = 0")); });
    });
}

// Whether every act of the list shows as synced.
bool allSynced(const RegisterItems<Baptism> &items)
{
    return !items.isEmpty() && std::all_of(items.begin(), items.end(), [](const Baptism &b) { return b.isSynced; });
}

// The longest gap between the ticks of a 5 ms timer while `step` runs to its end: how long the
// event loop was held. `done` is asked between the turns of the loop.
qint64 longestWaitWhile(const std::function<bool()> &done)
{
    qint64 longest = 0;
    {
        UiStallMeter meter(longest, {}, Qt::PreciseTimer);
        pumpUntil(done);
        // A wait that ends the step shows in the meter at its next tick.
        QElapsedTimer settle;
        settle.start();
        pumpUntil([&] { return settle.elapsed() >= 20; });
    }
    return longest;
}

// The memory before is shown too: what the book's first read left held moves the added peak.
void reportGrowth(benchmark::State &state, double before, double peak, qint64 importWait, qint64 deliveryWait, qint64 syncedWait)
{
    state.counters["rss_before_mb"] = before;
    state.counters["peak_added_mb"] = peak - before;
    state.counters["import_wait_ms"] = double(importWait);
    state.counters["delivery_wait_ms"] = double(deliveryWait);
    state.counters["synced_wait_ms"] = double(syncedWait);
}

// An open list of n acts, read once at the end of the book's filling.
std::unique_ptr<OpenPage> pageOfBook(int n)
{
    auto open = std::make_unique<OpenPage>();
    auto &notifier = baptisms::baptismNotifierProvider(open->container);
    notifier.holdDeliveries();
    const QByteArray bytes = fileOf(n);
    bench::QuietImportHost host(parish);
    auto seeded = importIntoBook(open->repository, bytes, host);
    pumpUntil([&] { return seeded.isFinished(); });
    notifier.releaseDeliveries();
    pumpUntil([&] { return open->page->shown().size() == n; });
    return open;
}

// A book of n acts with its list open: the page's import of n more, the delivery of the whole
// book at its end, and the marking of every act synced with its delivery.
void BM_BookGrowsWithListOpen(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray second = fileOf(n, n + 1);
    double before = 0, peak = 0;
    qint64 importWait = 0, deliveryWait = 0, syncedWait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto open = pageOfBook(n);
        malloc_trim(0);
        before = bench::rssMb();
        bench::resetPeakRss();
        state.ResumeTiming();

        bench::QuietImportHost host(parish);
        auto done = open->page->importParts(host, std::make_shared<CsvImportReport>(), streamOf(second));
        importWait = longestWaitWhile([&] { return done.isFinished(); });
        deliveryWait = longestWaitWhile([&] { return open->page->shown().size() == 2 * n; });
        auto marked = markBookSynced(*open->database);
        // The marks come beside the list on show, not in its acts, all in one delivery: the first
        // act tells they came; every act is looked at once, outside the meter.
        const auto &notifier = baptisms::baptismNotifierProvider(open->container);
        auto markShown = [&](const Baptism &b) { return notifier.asStored(b).isSynced; };
        syncedWait = longestWaitWhile([&] {
            const RegisterItems<Baptism> &shown = open->page->shown();
            return marked.isFinished() && !shown.isEmpty() && markShown(shown.at(0));
        });
        const RegisterItems<Baptism> &shown = open->page->shown();
        const bool synced = std::all_of(shown.begin(), shown.end(), markShown);

        state.PauseTiming();
        peak = bench::peakRssMb();
        if (storedCount(*open->database) != 2 * n || open->page->table()->model()->recordCount() != 2 * n || !synced)
            state.SkipWithError("not every row stored, shown and marked");
        open.reset();
        state.ResumeTiming();
    }
    reportGrowth(state, before, peak, importWait, deliveryWait, syncedWait);
}
BENCHMARK(BM_BookGrowsWithListOpen)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Its floor: the same steps into the same store with no list open, the book read once after each.
void BM_BookGrowsFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray first = fileOf(n), second = fileOf(n, n + 1);
    double before = 0, peak = 0;
    qint64 importWait = 0, deliveryWait = 0, syncedWait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<BookStore>();
        auto &database = store->database;
        auto &repository = store->repository;
        {
            bench::QuietImportHost host(parish);
            auto seeded = importIntoBook(repository, first, host);
            pumpUntil([&] { return seeded.isFinished(); });
        }
        malloc_trim(0);
        before = bench::rssMb();
        bench::resetPeakRss();
        state.ResumeTiming();

        bench::QuietImportHost host(parish);
        auto done = importIntoBook(repository, second, host);
        importWait = longestWaitWhile([&] { return done.isFinished(); });
        auto read = repository->readLocal(parish);
        deliveryWait = longestWaitWhile([&] { return read.isFinished(); });
        const qsizetype shown = read.result() ? read.result()->size() : 0;
        read = {};
        auto marked = markBookSynced(*database);
        QFuture<Result<QList<Baptism>>> reread;
        bool reading = false;
        syncedWait = longestWaitWhile([&] {
            if (marked.isFinished() && !std::exchange(reading, true))
                reread = repository->readLocal(parish);
            return reading && reread.isFinished();
        });
        const bool synced = reread.result() && allSynced(RegisterItems<Baptism>(*reread.result()));
        reread = {};

        state.PauseTiming();
        peak = bench::peakRssMb();
        if (shown != 2 * n || !synced || storedCount(*database) != 2 * n)
            state.SkipWithError("not every row stored");
        store.reset();
        state.ResumeTiming();
    }
    reportGrowth(state, before, peak, importWait, deliveryWait, syncedWait);
}
BENCHMARK(BM_BookGrowsFloor)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The floor: the same file through the same flow into the same store, with no list open and
// the whole book read once at the end (what the open list must show at least).
void BM_ImportFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    const QByteArray bytes = fileOf(n);
    double before = 0, peak = 0;
    Writes writes;
    qint64 longestWait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto store = std::make_unique<BookStore>();
        auto &database = store->database;
        auto &repository = store->repository;
        malloc_trim(0);
        before = bench::rssMb();
        bench::resetPeakRss();
        writes.before = bench::writtenMb();
        state.ResumeTiming();

        QElapsedTimer beat;
        beat.start();
        QTimer heart;
        heart.setInterval(10);
        QObject::connect(&heart, &QTimer::timeout, [&] { longestWait = std::max(longestWait, beat.restart() - 10); });
        heart.start();
        bench::QuietImportHost host(parish);
        auto done = importIntoBook(repository, bytes, host);
        pumpUntil([&] { return done.isFinished(); });
        auto read = repository->readLocal(parish);
        pumpUntil([&] { return read.isFinished(); });
        const qsizetype shown = read.result() ? read.result()->size() : 0;
        heart.stop();
        state.PauseTiming();
        peak = bench::peakRssMb();
        if (shown != n || storedCount(*database) != n)
            state.SkipWithError("not every row stored");
        writes.measure(*database);
        read = {};
        store.reset();
        state.ResumeTiming();
    }
    state.counters["rss_before_mb"] = before;
    state.counters["peak_added_mb"] = peak - before;
    state.counters["longest_wait_ms"] = double(longestWait);
    writes.report(state);
}
BENCHMARK(BM_ImportFloor)->Arg(20'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The progress dialog of the page's import opening over the list, animated as in the program.
void BM_ProgressDialogOpens(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto open = pageOfBook(n);
    widget_kit::forceAnimations(true);
    qint64 longest = 0;
    for (auto _ : state) {
        auto progress = std::make_shared<ImportProgress>();
        WidgetImportFlowHost flow(open->container, open->page);
        // The opening itself holds the event loop: the page is taken as it shows.
        QElapsedTimer opening;
        opening.start();
        flow.openProgressDialog(QStringLiteral("chrztów"), progress);
        const qint64 opened = opening.elapsed();
        auto *host = qobject_cast<ModalDialogHost *>(ModalDialogHost::topmostOver(&open->window));
        if (!host) {
            state.SkipWithError("no progress dialog");
            break;
        }
        const qint64 wait = std::max(opened, longestWaitWhile([&] { return host->progress() >= 1.0; }));
        longest = std::max(longest, wait);
        state.PauseTiming();
        flow.closeProgressDialog();
        pumpUntil([&] { return ModalDialogHost::topmostOver(&open->window) == &open->window; });
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    widget_kit::forceAnimations(false);
    state.counters["longest_wait_ms"] = double(longest);
}
BENCHMARK(BM_ProgressDialogOpens)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// Its floor: the same window over the same list painted once, all of it.
void BM_ProgressDialogFloor(benchmark::State &state)
{
    const int n = int(state.range(0));
    auto open = pageOfBook(n);
    for (auto _ : state)
        open->window.repaint();
}
BENCHMARK(BM_ProgressDialogFloor)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVIA_TEST_MODE", "1");
    QApplication app(argc, argv);
    widget_kit::forceAnimations(false);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
