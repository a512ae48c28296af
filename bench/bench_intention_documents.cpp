// The sacristy sheet of 5 000 intentions through its generator, beside the same texts drawn
// at hand-computed positions with a bare QPdfWriter.
#include "painting_bench_main.h"

#include "core/pdf/pdf_text.h"
#include "base/utils/safe_pdf_font_helper.h"
#include "features/intentions/presentation/services/intention_date_texts.h"
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// Times two ways of making one PDF from the same generated list. Both benchmarks build their data
// before the timed loop, so a round covers only the document's production, into memory in the bare
// version. The two results are paired by name in main.
constexpr int intentionCount = 5'000;

QList<intentions::Intention> sample()
{
    QList<intentions::Intention> out;
    out.reserve(intentionCount);
    for (int i = 0; i < intentionCount; ++i) {
        intentions::Intention it;
        it.id = QString::number(i);
        // Eight intentions a day in date order, which the bare writer's day headings rely on: i =
        // 17 gives 3 January at 07:00.
        it.intentionDate = QDateTime(QDate(2026, 1, 1).addDays(i / 8), QTime(0, 0));
        it.time = QStringLiteral("%1:00").arg(6 + i % 8, 2, 10, QLatin1Char('0'));
        it.description = QStringLiteral("Za śp. Jana Kowalskiego w %1. rocznicę śmierci oraz za zmarłych z rodziny").arg(i % 40 + 1);
        it.orderedBy = QStringLiteral("Rodzina Kowalskich");
        out << it;
    }
    return out;
}

void BM_SacristySheet(benchmark::State &state)
{
    const auto list = sample();
    for (auto _ : state) {
        auto future = intentions::ZakrystiaIntentionsPdfGenerator::generatePdf(list, QStringLiteral("Parafia św. Anny"));
        // result() waits for the future, so the whole generation falls inside the timed round.
        benchmark::DoNotOptimize(future.result());
    }
}

void BM_BareWriter(benchmark::State &state)
{
    const auto list = sample();
    const PdfFont regular = SafePdfFontHelper::instance().loadRegularFont();
    const PdfFont bold = SafePdfFontHelper::instance().loadBoldFont();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(pdf::deviceDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        // Positions stay in unscaled page units, and k is applied only when drawing, so the
        // page-break test compares plain numbers.
        const qreal k = pdf::deviceScale;
        const QFont body = pdf::deviceFont(regular, 9, 0);
        const QFont strong = pdf::deviceFont(bold, 10, 0);
        qreal y = 80;
        QString day;
        for (const auto &it : list) {
            const QString d = intentions::polishLongDate(it.intentionDate.date());
            const bool newDay = d != day;
            // A row breaks the page once y passes 758, one that opens a day once y passes 736, so
            // a heading always has its first row beneath it. A day continued overleaf gets no
            // second heading.
            if (y > 780 - (newDay ? 44 : 22)) {
                writer.newPage();
                y = 80;
            }
            if (newDay) {
                day = d;
                p.setFont(strong);
                p.drawText(QPointF(42 * k, (y + 12) * k), d.toUpper());
                y += 28;
            }
            p.setFont(strong);
            // The time is optional and dereferenced unchecked; sample() sets it on every row.
            p.drawText(QPointF(38 * k, (y + 12) * k), *it.time);
            p.setFont(body);
            p.drawText(QPointF(98 * k, (y + 12) * k), it.description);
            p.drawText(QPointF(420 * k, (y + 12) * k), it.orderedBy);
            y += 22;
        }
        // Ending the painter completes the PDF, so bytes is whole when read next.
        p.end();
        benchmark::DoNotOptimize(bytes);
    }
}

BENCHMARK(BM_SacristySheet)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_BareWriter)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // These names carry the registered iteration count and real-time suffix, so they must change
    // with the registrations above.
    return runPaintingBenchmarks(argc, argv,
                                 {{"BM_SacristySheet/iterations:2/real_time", "BM_BareWriter/iterations:2/real_time"}});
}
