// Inserting and reading 100 000 baptisms through the database layer, and the same rows through
// hand-written SQLite prepared statements, in one run. Prints the layer/raw ratios at the end.

#include "baptism_bench_support.h"

using namespace db;
using namespace bench;

namespace {

template <typename Database>
void BM_Read(benchmark::State &state)
{
    Database db;
    db.insertAll();
    for (auto _ : state) {
        const QList<Baptism> rows = db.readAll();
        if (rows.size() != rowCount)
            state.SkipWithError("wrong row count");
        benchmark::DoNotOptimize(rows.constData());
    }
    state.SetItemsProcessed(state.iterations() * rowCount);
}

BENCHMARK_TEMPLATE(BM_Insert, LayerDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Insert, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Read, LayerDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK_TEMPLATE(BM_Read, RawDatabase)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runWithRatios(argc, argv,
                         {{"BM_Insert<LayerDatabase>/iterations:3/real_time", "BM_Insert<RawDatabase>/iterations:3/real_time"},
                          {"BM_Read<LayerDatabase>/iterations:5/real_time", "BM_Read<RawDatabase>/iterations:5/real_time"}});
}
