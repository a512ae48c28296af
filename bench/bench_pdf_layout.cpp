// The printout layer over a table of 10 000 and of 100 000 rows (made page by page as the
// books print them, and held whole): laid out over pages with "Strona n / N" (so twice) and
// painted into a PDF, beside QPainter drawing the same texts at fixed positions into a PDF,
// in one run; and a certificate regenerated with fonts and images cached, beside its page drawn
// by hand. Prints the layer/painter and certificate/page ratios (goal: at most 1.5 each) and the
// memory each run added at its peak (goal: at most 100 MB for 100 000 rows), which grow with the
// rows.

#include "painting_bench_main.h"
#include "ui_thread_meter.h"

#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_text.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/printouts/presentation/services/baptism_certificate_generator.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>

#include <benchmark/benchmark.h>

namespace {

// The resident peak is set back to what is resident now, so each run reports its own.
double resetPeakMb()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
    return procStatusMb("VmRSS:");
}

QStringList rowTexts(int i)
{
    return {QString::number(i + 1), QStringLiteral("Kowalski Jan %1").arg(i), QStringLiteral("12.05.2024"),
            QStringLiteral("Parafia pw. św. Józefa")};
}

pdf::TextStyle style()
{
    pdf::TextStyle s;
    s.font = SafePdfFontHelper::instance().loadRegularFont();
    s.size = 8;
    return s;
}

pdf::TableRow tableRow(int i, const pdf::TextStyle &s)
{
    const QStringList texts = rowTexts(i);
    return pdf::TableRow{{pdf::cell(texts[0], s), pdf::cell(texts[1], s), pdf::cell(texts[2], s), pdf::cell(texts[3], s)}, {}};
}

// Rows made as their pages are laid out (as the register books print), or held whole.
void layerTable(benchmark::State &state, bool onDemand)
{
    const int rowCount = int(state.range(0));
    const pdf::TextStyle s = style();
    const double before = resetPeakMb();
    for (auto _ : state) {
        pdf::Table t;
        t.columns = {pdf::TableColumn::fixedWidth(50), pdf::TableColumn::flexWidth(2), pdf::TableColumn::fixedWidth(70),
                     pdf::TableColumn::flexWidth(2)};
        t.header = pdf::TableRow{{pdf::cell(QStringLiteral("Nr"), s), pdf::cell(QStringLiteral("Nazwisko"), s),
                                  pdf::cell(QStringLiteral("Data"), s), pdf::cell(QStringLiteral("Parafia"), s)},
                                 {}};
        if (onDemand) {
            t.rowCount = rowCount;
            t.rowAt = [s](int i) { return tableRow(i, s); };
        } else {
            t.rows.reserve(rowCount);
            for (int i = 0; i < rowCount; ++i)
                t.rows << tableRow(i, s);
        }
        pdf::Flow flow;
        flow.format = pdf::PageFormat::a4();
        flow.margins = pdf::Insets::all(30);
        flow.footer = [s](const pdf::PageInfo &info) {
            return pdf::text(QStringLiteral("Strona %1 / %2").arg(info.number).arg(info.count), s);
        };
        flow.blocks = {pdf::table(std::move(t))};
        pdf::Document doc;
        doc.addFlow(std::move(flow));
        const QByteArray bytes = doc.toPdf();
        benchmark::DoNotOptimize(bytes.size());
    }
    state.counters["peak_added_mb"] = procStatusMb("VmHWM:") - before;
}

void BM_LayerTable(benchmark::State &state) { layerTable(state, true); }
void BM_LayerTableHeldWhole(benchmark::State &state) { layerTable(state, false); }

// The same texts at positions worked out by hand: one QPdfWriter, no layout.
void BM_PainterTable(benchmark::State &state)
{
    const int rowCount = int(state.range(0));
    const pdf::TextStyle s = style();
    const double before = resetPeakMb();
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(pdf::deviceDpi);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter p(&writer);
        p.setFont(pdf::deviceFont(s.font, s.size, 0));
        const qreal k = pdf::deviceScale;
        const qreal rowHeight = 16;
        const int perPage = int((842 - 60 - 20) / rowHeight);
        const int pages = (rowCount + perPage - 1) / perPage;
        const qreal xs[] = {34, 84, 300, 370};
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            for (int r = 0; r < perPage; ++r) {
                const int i = page * perPage + r;
                if (i >= rowCount)
                    break;
                const QStringList texts = rowTexts(i);
                for (int c = 0; c < 4; ++c)
                    p.drawText(QPointF(xs[c] * k, (40 + r * rowHeight) * k), texts[c]);
            }
            p.drawText(QPointF(280 * k, 820 * k), QStringLiteral("Strona %1 / %2").arg(page + 1).arg(pages));
        }
        p.end();
        benchmark::DoNotOptimize(bytes.size());
    }
    state.counters["peak_added_mb"] = procStatusMb("VmHWM:") - before;
}

baptisms::Baptism certificateAct()
{
    baptisms::Baptism b;
    b.baptizedFirstName = QStringLiteral("Zofia");
    b.baptizedLastName = QStringLiteral("Wójcik");
    b.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(11, 0)));
    return b;
}

ParishConfiguration certificateParish()
{
    ParishConfiguration c;
    c.name = QStringLiteral("Parafia pw. św. Józefa");
    c.addressCity = QStringLiteral("Kraków");
    return c;
}

QByteArray certificate()
{
    QFuture<QByteArray> f = BaptismCertificateGenerator::generate(certificateAct(), certificateParish());
    waitOnEventLoop(f);
    return f.result();
}

void BM_CertificateCached(benchmark::State &state)
{
    certificate(); // fonts and the default logo enter their caches
    qsizetype size = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(size = certificate().size());
    state.counters["pdf_kb"] = double(size) / 1024.0;
}

// The floor of a certificate: the page it prints, drawn by hand into one QPdfWriter. Every text
// in its face, size, spacing and colour at the place the layout gave it, every rule and image
// as they are, in the order they are drawn; it leaves out the layout (made once, untimed), the
// reading of the fonts and images (cached for both) and the painter-state bookkeeping.
void BM_CertificateBare(benchmark::State &state)
{
    pdf::DisplayList laidOut;
    certificate_skeleton::setLayoutObserver([&laidOut](const pdf::DisplayList &list) { laidOut = list; });
    certificate();
    certificate_skeleton::setLayoutObserver({});
    if (laidOut.pages.size() != 1) {
        state.SkipWithError("the certificate is not one page");
        return;
    }
    const pdf::DisplayPage page = laidOut.pages.first();
    const qreal k = pdf::deviceScale;
    // Points on the page to the writer's device units, around a transform given in points.
    auto onDevice = [k](const QTransform &t) { return QTransform::fromScale(1 / k, 1 / k) * t * QTransform::fromScale(k, k); };
    auto scaled = [k](const QRectF &r) { return QRectF(r.topLeft() * k, r.size() * k); };
    qsizetype size = 0;
    for (auto _ : state) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setResolution(pdf::deviceDpi);
        writer.setPageLayout(QPageLayout(QPageSize(page.size, QPageSize::Point, QString(), QPageSize::ExactMatch),
                                         QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        QPainter p(&writer);
        p.setRenderHint(QPainter::Antialiasing);
        for (const pdf::Item &item : page.items) {
            if (const auto *t = std::get_if<pdf::TextRun>(&item)) {
                const QTransform lean = t->font.italic ? QTransform(1, 0, -pdf::italicSlant, 1, pdf::italicSlant * t->origin.y(), 0)
                                                       : QTransform();
                p.setWorldTransform(onDevice(lean * t->transform));
                p.setOpacity(t->opacity);
                p.setFont(pdf::deviceFont(t->font, t->size, t->letterSpacing));
                p.setPen(t->color);
                p.drawText(t->origin * k, t->text);
            } else if (const auto *s = std::get_if<pdf::Shape>(&item)) {
                p.setWorldTransform(onDevice(s->transform));
                p.setOpacity(s->opacity);
                p.setBrush(s->fill.isValid() ? QBrush(s->fill) : QBrush());
                if (s->stroke.isValid() && s->strokeWidth > 0) {
                    QPen pen(s->stroke, s->strokeWidth * k, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
                    if (!s->dash.isEmpty()) {
                        QList<qreal> pattern;
                        for (const qreal d : s->dash)
                            pattern << d / s->strokeWidth;
                        pen.setDashPattern(pattern);
                    }
                    p.setPen(pen);
                } else {
                    p.setPen(Qt::NoPen);
                }
                const QRectF r = scaled(s->rect);
                switch (s->kind) {
                case pdf::Shape::Kind::rect: p.drawRoundedRect(r, s->radius * k, s->radius * k); break;
                case pdf::Shape::Kind::ellipse: p.drawEllipse(r); break;
                case pdf::Shape::Kind::line: p.drawLine(r.topLeft(), r.bottomRight()); break;
                }
            } else if (const auto *i = std::get_if<pdf::ImageDraw>(&item)) {
                p.setWorldTransform(onDevice(i->transform));
                p.setOpacity(i->opacity);
                p.drawImage(scaled(i->rect), i->image);
            }
        }
        p.end();
        benchmark::DoNotOptimize(size = bytes.size());
    }
    state.counters["pdf_kb"] = double(size) / 1024.0;
}

BENCHMARK(BM_PainterTable)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_LayerTable)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_LayerTableHeldWhole)->Arg(10'000)->Arg(100'000)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();
BENCHMARK(BM_CertificateBare)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_CertificateCached)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    return runPaintingBenchmarks(argc, argv,
                                 {{"BM_LayerTable/10000/iterations:2/real_time", "BM_PainterTable/10000/iterations:2/real_time"},
                                  {"BM_LayerTable/100000/iterations:2/real_time", "BM_PainterTable/100000/iterations:2/real_time"},
                                  {"BM_CertificateCached/iterations:20/real_time", "BM_CertificateBare/iterations:20/real_time"}});
}
