// The baptisms book through its use case, from the call to the bytes: composed on a worker
// while the UI thread's event loop keeps running. A timer on the UI thread measures the
// longest stall of the loop during the run (goal: none over 50 ms). Reported per size:
// pages, longest stall, peak resident memory; 1 000 and 100 000 acts show how time and
// memory grow with the book.

#include "base/utils/asset_paths.h"
#include "features/printouts/presentation/providers/pdf_generator_providers.h"

#include "painting_bench_main.h"
#include "ui_thread_meter.h"


#include <benchmark/benchmark.h>

namespace {

// Every field comes from the index alone, so two runs with the same count compose the same book
// and their figures can be compared.
QList<baptisms::Baptism> sampleActs(int count)
{
    QList<baptisms::Baptism> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        baptisms::Baptism b;
        b.id = QStringLiteral("b-%1").arg(i);
        b.baptismNumber = QStringLiteral("%1/2024").arg(i + 1);
        b.baptizedFirstName = QStringLiteral("Jan");
        // Surnames repeat after 977 acts: act 977 is Kowalski-0 again, so 100 000 acts hold each
        // name 102 or 103 times.
        b.baptizedLastName = QStringLiteral("Kowalski-%1").arg(i % 977);
        // Acts lie one minute apart. The LL suffix keeps the product in 64 bits; a 32-bit int
        // would overflow from act 35 792 on.
        b.baptismDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, true);
        b.birthDate = db::DateTime::fromMSecs(1'690'000'000'000LL + i * 60'000LL, true);
        b.birthPlace = QStringLiteral("Kraków");
        b.priest = {std::nullopt, QStringLiteral("Piotr"), QStringLiteral("Nowak")};
        b.father = {QStringLiteral("Adam"), QStringLiteral("Kowalski"), std::nullopt, 34, QStringLiteral("rzymskokatolickie"),
                    QStringLiteral("ul. Długa 1, 30-001 Kraków")};
        b.mother = {QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("Wiśniewska"), 31,
                    QStringLiteral("rzymskokatolickie"), QStringLiteral("ul. Długa 1, 30-001 Kraków")};
        b.godfather = {QStringLiteral("Marek"), QStringLiteral("Zieliński"), 40, QStringLiteral("rzymskokatolickie"), {}};
        b.godmother = {QStringLiteral("Ewa"), QStringLiteral("Lis"), 38, QStringLiteral("rzymskokatolickie"), {}};
        out << b;
    }
    return out;
}

// Counts page objects by searching the raw bytes, so the type entry must stand uncompressed with
// exactly one space. The page tree's "/Type /Pages" matches the mark too and is dropped by the
// check for a following 's'.
int pageCount(const QByteArray &pdf)
{
    int pages = 0;
    const QByteArray mark("/Type /Page");
    for (qsizetype at = pdf.indexOf(mark); at >= 0; at = pdf.indexOf(mark, at + mark.size()))
        if (at + mark.size() < pdf.size() && pdf.at(at + mark.size()) != 's')
            ++pages;
    return pages;
}

void BM_BaptismsBookOnWorker(benchmark::State &state)
{
    const int acts = int(state.range(0));
    ProviderContainer container;
    const GenerateBaptismsBookUseCase &useCase = generateBaptismsBookUseCaseProvider(container);
    BaptismsListData data;
    data.baptisms = makeRecordList(sampleActs(acts));
    data.parishName = QStringLiteral("Parafia pw. św. Józefa");
    // Read once the acts exist, so the growth reported below leaves out the input list.
    const double before = procStatusMb("VmRSS:");
    double peak = before;
    qint64 longestStallMs = 0;
    int pages = 0;
    for (auto _ : state) {
        UiStallMeter meter(longestStallMs, [&] { peak = std::max(peak, procStatusMb("VmRSS:")); });
        QFuture<Result<QByteArray>> run = useCase(data, {PdfStyle::classic()});
        // The loop must turn until the future finishes: calling result() first would block this
        // thread for the whole run.
        waitOnEventLoop(run);
        // Stopped before the page count, which scans the whole PDF on this thread.
        meter.stop();
        state.PauseTiming();
        const Result<QByteArray> bytes = run.result();
        if (!bytes) {
            state.SkipWithError(bytes.error().message().toStdString().c_str());
            // A failed run leaves before the counters are set, so it reports no page count.
            return;
        }
        pages = pageCount(*bytes);
        benchmark::DoNotOptimize(bytes->size());
        state.ResumeTiming();
    }
    state.counters["acts"] = acts;
    state.counters["pages"] = pages;
    state.counters["longest_ui_stall_ms"] = double(longestStallMs);
    // Not negative, since peak starts at before and only rises.
    state.counters["rss_growth_mb"] = peak - before;
}

} // namespace

// Wall time is used because the composing happens on a worker, whose work the main thread's CPU
// time would miss.
BENCHMARK(BM_BaptismsBookOnWorker)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    return runPaintingBenchmarks(argc, argv);
}
