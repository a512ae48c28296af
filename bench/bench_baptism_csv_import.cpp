// A baptism file imported from its bytes to the committed acts with their outbox, audit and
// journal rows (decoding, the register's CSV reading, the shared flow in batches of 250, the
// register's store), on 10 000, 100 000 and 200 000 rows, and the import's undo; beside the
// floor of raw SQLite inserts of 100 000 acts with the same indexes in one transaction.
// Counters: time per row, the longest the event loop waited during the import, the resident
// memory before it (the fixture's) and its peak during it.

#include "baptism_bench_support.h"
#include "import_bench_support.h"

#include "core/services/universal_import_handler.h"
#include "core/services/worker_future.h"
#include "core/sync/async_task.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"

#include <QElapsedTimer>
#include <QTimer>

#include <malloc.h>

using namespace bench;

namespace {

const QString parish = QStringLiteral("6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e");

// The file's bytes: the register's own export of n acts, as UTF-8.
QByteArray fileOf(int n)
{
    QList<baptisms::Baptism> acts;
    acts.reserve(n);
    const auto &rows = sampleRows();
    for (int i = 0; i < n; ++i) {
        baptisms::Baptism b = baptisms::baptismFromRow(rows[size_t(i % rowCount)]);
        if (i >= rowCount) {
            b.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            b.baptismNumber = QStringLiteral("%1/2025").arg(i + 1);
        }
        acts.append(b);
    }
    return baptisms::BaptismCsvDataSource::buildCsvString(acts).toUtf8();
}

void pump(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Imported {
    int stored = 0;
    qint64 longestWaitMs = 0;
    int progressSteps = 0;
};

Imported importFile(baptisms::BaptismLocalDatasource &local, const QByteArray &bytes, const QString &run)
{
    QuietImportHost host(parish);
    auto report = std::make_shared<CsvImportReport>();
    ImportCallbacks<baptisms::Baptism, baptisms::Baptism, ImportStats> cb;
    cb.report = report;
    // Read on a worker part by part, as the register's page does.
    cb.pickAndStream = [&bytes, report](ImportPartSink<baptisms::Baptism> sink) {
        return onWorker([&bytes, report, sink] {
            UniversalImportHandler::readCsvInParts<baptisms::Baptism>(
                bytes, *report, sink, [](const QString &text, CsvImportReport *part) {
                    return baptisms::BaptismCsvDataSource::parseCsvString(text, parish, part);
                });
        });
    };
    cb.toRecord = [](const baptisms::Baptism &b, const QString &) { return b; };
    Imported out;
    cb.storeBatch = [&local, &out, run](const QList<baptisms::Baptism> &batch) {
        ++out.progressSteps;
        return local.importWithStats(batch, run, QStringLiteral("chrzty")).then([&out](const ImportStats &s) {
            out.stored += s.created + s.updated;
            return s;
        });
    };
    // The event loop's heartbeat: how long a 10 ms timer waited at the most.
    QElapsedTimer beat;
    beat.start();
    QTimer heart;
    heart.setInterval(10);
    QObject::connect(&heart, &QTimer::timeout, [&] {
        out.longestWaitMs = std::max(out.longestWaitMs, beat.restart() - 10);
    });
    heart.start();
    auto done = UniversalImportHandler::importData(host, QStringLiteral("chrzty"), cb);
    pump([&] { return done.isFinished(); });
    heart.stop();
    return out;
}

void BM_FileImport(benchmark::State &state)
{
    const int n = int(state.range(0));
    QByteArray bytes = fileOf(n);
    Imported last;
    double before = 0, peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        malloc_trim(0); // what earlier rounds and the file's making freed is not counted
        before = rssMb();
        resetPeakRss();
        state.ResumeTiming();
        last = importFile(local, bytes, QStringLiteral("run"));
        state.PauseTiming();
        peak = peakRssMb();
        if (last.stored != n)
            state.SkipWithError("not every row stored");
        db.reset();
        state.ResumeTiming();
    }
    state.counters["sec_per_row"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate |
                                                                     benchmark::Counter::kInvert);
    state.counters["longest_wait_ms"] = double(last.longestWaitMs);
    state.counters["progress_steps"] = double(last.progressSteps);
    state.counters["rss_before_mb"] = before;
    state.counters["peak_rss_mb"] = peak;
    state.counters["import_rss_mb"] = peak - before;
}

void BM_UndoImport(benchmark::State &state)
{
    const QByteArray bytes = fileOf(rowCount);
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        importFile(local, bytes, QStringLiteral("run"));
        state.ResumeTiming();
        auto undone = local.undoImport(QStringLiteral("run"));
        pump([&] { return undone.isFinished(); });
        state.PauseTiming();
        if (undone.result() != rowCount)
            state.SkipWithError("not every act undone");
        db.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_FileImport)->Arg(10'000)->Arg(100'000)->Arg(200'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_UndoImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv,
                         {{"BM_FileImport/100000/iterations:1/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"},
                          {"BM_UndoImport/iterations:1/real_time", "BM_Insert<RawDatabase>/iterations:2/real_time"}});
}
