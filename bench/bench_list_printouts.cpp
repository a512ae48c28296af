// The holder's generic register list of 100 000 rows, from the call to the held bytes: laid
// out and encoded on its one-shot worker while the UI thread's event loop keeps running. A
// timer on the UI thread measures the loop's longest stall during the run (goal: none over
// 50 ms); the layout is checked to have run off the UI thread. Reported: pages, longest
// stall, peak resident memory growth (goal: at most 100 MB added for 100 000 rows, the books'
// own figure: the table makes its rows as their pages are laid out).

#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include "painting_bench_main.h"
#include "ui_thread_meter.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <atomic>

namespace {

void BM_GenericListOnWorker(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows << QStringList{QString::number(i + 1), QStringLiteral("Kowalski Jan %1").arg(i), QStringLiteral("12.05.2024"),
                            QStringLiteral("ks. Piotr Nowak")};
    const QStringList headers{"Lp", "Imię i nazwisko", "Data", "Kapłan"};
    std::atomic<bool> laidOutOnUiThread = false;
    std::atomic<int> pages = 0;
    QThread *ui = QThread::currentThread();
    certificate_skeleton::setLayoutObserver([&](const pdf::DisplayList &list) {
        if (QThread::currentThread() == ui)
            laidOutOnUiThread = true;
        pages = int(list.pages.size());
    });
    PdfGeneratorNotifier notifier;
    notifier.enablePreviewMode();
    const double before = procStatusMb("VmRSS:");
    double peak = before;
    qint64 longestStallMs = 0;
    for (auto _ : state) {
        UiStallMeter meter(longestStallMs, [&] { peak = std::max(peak, procStatusMb("VmRSS:")); });
        QFuture<void> run = notifier.generateSacramentListPdfGeneric(rows, headers, QStringLiteral("Lista chrztów"));
        waitOnEventLoop(run);
        meter.stop();
        if (notifier.state().status != PdfGenerationStatus::success) {
            state.SkipWithError(notifier.state().errorMessage.value_or(QString()).toStdString().c_str());
            return;
        }
    }
    certificate_skeleton::setLayoutObserver({});
    if (laidOutOnUiThread) {
        state.SkipWithError("the list was laid out on the UI thread");
        return;
    }
    state.counters["rows"] = count;
    state.counters["pages"] = pages.load();
    state.counters["longest_ui_stall_ms"] = double(longestStallMs);
    state.counters["rss_growth_mb"] = peak - before;
    state.counters["rss_growth_goal_mb"] = 100;
}

} // namespace

BENCHMARK(BM_GenericListOnWorker)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    return runPaintingBenchmarks(argc, argv);
}
