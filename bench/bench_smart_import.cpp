// The shared smart import of 100 000 baptisms in batches of 250, with the baptism register's own
// strategy (its store's import configuration: lookups by id and act number, an audit row per
// record, one transaction per batch), beside raw SQLite inserts of the same rows into the same
// table and indexes. The batches are waited for as the program waits for them: its event loop
// runs meanwhile (the store's futures finish there). A run that takes longer than its limit
// (SMART_IMPORT_LIMIT_S, 300 s unless set) stops after the batch under way and is reported as
// an error. Prints the raw/import time ratio, the import's share of raw throughput, at the end.

#include "baptism_bench_support.h"
#include "base/logging/secure_logger.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_local_datasource.h"

#include <QElapsedTimer>
#include <QTimer>

using namespace db;
using namespace bench;

namespace {

constexpr int batchSize = 250;

int limitSeconds()
{
    bool ok = false;
    const int set = qEnvironmentVariableIntValue("SMART_IMPORT_LIMIT_S", &ok);
    return ok && set > 0 ? set : 300;
}

QList<QList<baptisms::Baptism>> batches()
{
    const auto &d = baptisms::baptismDescriptor();
    QList<QList<baptisms::Baptism>> out;
    const auto &rows = sampleRows();
    for (int start = 0; start < rowCount; start += batchSize) {
        QList<baptisms::Baptism> batch;
        batch.reserve(batchSize);
        for (int i = start; i < std::min(rowCount, start + batchSize); ++i)
            batch.append(d.fromRow(rows[size_t(i)]));
        out << batch;
    }
    return out;
}

// A fresh file per iteration; only the import is timed.
void BM_SmartImport(benchmark::State &state)
{
    const QList<QList<baptisms::Baptism>> all = batches();
    const auto &d = baptisms::baptismDescriptor();
    const qint64 limitMs = qint64(limitSeconds()) * 1000;
    // The console notes are not what is measured.
    SecureLoggerImpl::setSink([](const QString &) {});
    IoWatch io;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = std::make_unique<LayerDatabase>();
        baptisms::BaptismLocalDatasource local(*db->database);
        io.start();
        state.ResumeTiming();
        QTimer tick; // wakes the loop at least every 5 ms
        tick.start(5);
        QElapsedTimer run;
        run.start();
        qsizetype created = 0;
        bool overLimit = false;
        // The batches of one file share the act numbers read at the first, as the program's do.
        auto numbers = std::make_shared<register_store::ActNumberIndex>(d.table, d.actNumberColumn);
        for (const QList<baptisms::Baptism> &batch : all) {
            QFuture<ImportStats> stored =
                local.smartImportBatchWithStats(batch, local.importConfig(d.csvCarriedColumns, false, false, nullptr, numbers));
            // Asleep until an event comes, as the program's loop waits.
            while (!stored.isFinished())
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            created += stored.result().created;
            if (run.elapsed() > limitMs) {
                overLimit = true;
                break;
            }
        }
        state.PauseTiming();
        io.stop();
        if (overLimit)
            state.SkipWithError(QStringLiteral("over the limit of %1 s after %2 records")
                                    .arg(limitMs / 1000)
                                    .arg(created)
                                    .toStdString()
                                    .c_str());
        else if (created != rowCount)
            state.SkipWithError("not every record was created");
        db.reset();
        state.ResumeTiming();
    }
    SecureLoggerImpl::setSink({});
    state.SetItemsProcessed(state.iterations() * rowCount);
    io.report(state);
}

// One timed import per run; repeat the run for more figures.
BENCHMARK(BM_SmartImport)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Raw time over import time: the import's throughput as a share of raw inserts.
    return runWithRatios(argc, argv,
                         {{"BM_Insert<RawDatabase>/iterations:3/real_time", "BM_SmartImport/iterations:1/real_time"}});
}
