// The holder's generic register list of 100 000 rows, from the call to the held bytes: laid
// out and encoded on its one-shot worker while the UI thread's event loop keeps running. A
// timer on the UI thread measures the loop's longest stall during the run (goal: none over
// 50 ms). Reported: pages, longest stall, peak resident memory growth (goal: at most 100 MB
// added for 100 000 rows), and beside it the baptisms book of as many acts through its use
// case, the model the list follows: both make their rows as their pages are laid out and
// write each page before the next. The ratio printed at the end is list time / book time.
//
// The 1 000-row list also checks that the layout runs off the UI thread. It does so through
// the layout observer, which is handed the whole drawing and so holds it: the larger runs go
// without it, as the program does.

#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/providers/pdf_generator_providers.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include "painting_bench_main.h"
#include "ui_thread_meter.h"

#include <QThread>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <atomic>

namespace {

int pageCount(const QByteArray &pdf)
{
    int pages = 0;
    const QByteArray mark("/Type /Page");
    for (qsizetype at = pdf.indexOf(mark); at >= 0; at = pdf.indexOf(mark, at + mark.size()))
        if (at + mark.size() < pdf.size() && pdf.at(at + mark.size()) != 's')
            ++pages;
    return pages;
}

// Resident memory before a run: what an earlier run freed is handed back first, so that each
// run's growth is its own.
double residentBefore()
{
    malloc_trim(0);
    return procStatusMb("VmRSS:");
}

void report(benchmark::State &state, int pages, qint64 longestStallMs, double growthMb, qint64 pdfBytes)
{
    state.counters["pages"] = pages;
    state.counters["longest_ui_stall_ms"] = double(longestStallMs);
    state.counters["rss_growth_mb"] = growthMb;
    state.counters["rss_growth_goal_mb"] = 100;
    state.counters["pdf_mb"] = double(pdfBytes) / (1024.0 * 1024.0);
}

void BM_GenericListOnWorker(benchmark::State &state)
{
    const int count = int(state.range(0));
    QList<QStringList> rows;
    rows.reserve(count);
    for (int i = 0; i < count; ++i)
        rows << QStringList{QString::number(i + 1), QStringLiteral("Kowalski Jan %1").arg(i), QStringLiteral("12.05.2024"),
                            QStringLiteral("ks. Piotr Nowak")};
    const QStringList headers{"Lp", "Imię i nazwisko", "Data", "Kapłan"};
    const bool watchThread = count <= 1'000;
    std::atomic<bool> laidOutOnUiThread = false;
    QThread *ui = QThread::currentThread();
    if (watchThread)
        certificate_skeleton::setLayoutObserver([&](const pdf::DisplayList &) {
            if (QThread::currentThread() == ui)
                laidOutOnUiThread = true;
        });
    PdfGeneratorNotifier notifier;
    notifier.enablePreviewMode();
    const double before = residentBefore();
    double peak = before;
    qint64 longestStallMs = 0;
    QByteArray bytes;
    for (auto _ : state) {
        UiStallMeter meter(longestStallMs, [&] { peak = std::max(peak, procStatusMb("VmRSS:")); });
        QFuture<void> run = notifier.generateSacramentListPdfGeneric(rows, headers, QStringLiteral("Lista chrztów"));
        waitOnEventLoop(run);
        meter.stop();
        peak = std::max(peak, procStatusMb("VmRSS:"));
        if (notifier.state().status != PdfGenerationStatus::success) {
            state.SkipWithError(notifier.state().errorMessage.value_or(QString()).toStdString().c_str());
            return;
        }
        bytes = notifier.state().pdfBytes.value_or(QByteArray());
    }
    certificate_skeleton::setLayoutObserver({});
    if (laidOutOnUiThread) {
        state.SkipWithError("the list was laid out on the UI thread");
        return;
    }
    state.counters["rows"] = count;
    report(state, pageCount(bytes), longestStallMs, peak - before, bytes.size());
}

QList<baptisms::Baptism> sampleActs(int count)
{
    QList<baptisms::Baptism> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        baptisms::Baptism b;
        b.id = QStringLiteral("b-%1").arg(i);
        b.baptismNumber = QStringLiteral("%1/2024").arg(i + 1);
        b.baptizedFirstName = QStringLiteral("Jan");
        b.baptizedLastName = QStringLiteral("Kowalski-%1").arg(i % 977);
        b.baptismDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, true);
        b.birthDate = db::DateTime::fromMSecs(1'690'000'000'000LL + i * 60'000LL, true);
        b.birthPlace = QStringLiteral("Kraków");
        b.priest = {std::nullopt, QStringLiteral("Piotr"), QStringLiteral("Nowak")};
        b.father = {QStringLiteral("Adam"), QStringLiteral("Kowalski"), std::nullopt, 34, QStringLiteral("rzymskokatolickie"),
                    QStringLiteral("ul. Długa 1, 30-001 Kraków")};
        b.mother = {QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("Wiśniewska"), 31,
                    QStringLiteral("rzymskokatolickie"), QStringLiteral("ul. Długa 1, 30-001 Kraków")};
        out << b;
    }
    return out;
}

void BM_BaptismsBookOnWorker(benchmark::State &state)
{
    const int acts = int(state.range(0));
    ProviderContainer container;
    const GenerateBaptismsBookUseCase &useCase = generateBaptismsBookUseCaseProvider(container);
    BaptismsListData data;
    data.baptisms = makeRecordList(sampleActs(acts));
    data.parishName = QStringLiteral("Parafia pw. św. Józefa");
    const double before = residentBefore();
    double peak = before;
    qint64 longestStallMs = 0;
    QByteArray bytes;
    for (auto _ : state) {
        UiStallMeter meter(longestStallMs, [&] { peak = std::max(peak, procStatusMb("VmRSS:")); });
        QFuture<Result<QByteArray>> run = useCase(data, {PdfStyle::classic()});
        waitOnEventLoop(run);
        meter.stop();
        peak = std::max(peak, procStatusMb("VmRSS:"));
        const Result<QByteArray> result = run.result();
        if (!result) {
            state.SkipWithError(result.error().message().toStdString().c_str());
            return;
        }
        bytes = *result;
    }
    state.counters["acts"] = acts;
    report(state, pageCount(bytes), longestStallMs, peak - before, bytes.size());
}

} // namespace

BENCHMARK(BM_GenericListOnWorker)->Arg(1'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_BaptismsBookOnWorker)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

int main(int argc, char **argv)
{
    return runPaintingBenchmarks(argc, argv,
                                 {{"BM_GenericListOnWorker/100000/iterations:1/real_time",
                                   "BM_BaptismsBookOnWorker/100000/iterations:1/real_time"}});
}
