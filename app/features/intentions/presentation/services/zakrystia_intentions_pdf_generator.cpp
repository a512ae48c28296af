/*
 * Makes and prints the schedule of intentions for the sacristy. The calling thread groups the
 * input by local day and collects fonts, print time and web address; a worker then lays out the
 * pages and writes the PDF from copies. Printing awaits those bytes before it opens the dialog. An
 * error while making the PDF leaves through the returned future, while one from the awaited
 * printing is caught and reported.
 */
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"

#include "core/pdf/pdf_document.h"
#include "kit/printing/print_service.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/product_info.h"
#include "features/intentions/presentation/services/intention_date_texts.h"

#include <QPointer>
#include <QWidget>
#include <QtConcurrent/QtConcurrent>

namespace intentions {

namespace {

using namespace pdf;

const QColor navy(0x10, 0x2C, 0x57);
const QColor amber(0xD9, 0x77, 0x06);
const QColor slate(0xCB, 0xD5, 0xE1);
const QColor grey61(0x61, 0x61, 0x61);

// Finished texts, so the worker needs neither the intentions nor any date conversion.
struct Row {
    QString hour, description, orderedBy;
};
struct Group {
    QString day;
    QList<Row> rows;
};

// Runs on a worker thread and therefore works from its arguments alone, without widgets or
// providers.
Document sheet(const QList<Group> &groups, const QString &parishName, const QString &printedAt, const QString &webAddress,
               const PdfFont &regular, const PdfFont &bold)
{
    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::all(32);
    // Captured by value, as the flow keeps the function and calls it when pages are laid out; the
    // copies include the fonts and texts passed by reference.
    flow.header = [=](const PageInfo &) {
        BoxStyle line;
        line.borderColor = navy;
        line.borderWidth = 1.5;
        line.sides = Side::bottom;
        line.padding = Insets::only(0, 0, 0, 12);
        NodePtr titles = column({pdf::text(QStringLiteral("GRAFIK INTENCJI MSZALNYCH — ZAKRYSTIA"), TextStyle{bold, 14, navy}), gap(2),
                                 pdf::text(parishName.isEmpty() ? QStringLiteral("Parafia") : parishName, TextStyle{bold, 10, amber})});
        return box(line, row({expanded(titles), pdf::text(QStringLiteral("Wydrukowano: ") + printedAt, TextStyle{regular, 8, grey61})},
                             CrossAlign::center));
    };
    // Unlike the header this one uses its page argument: number and count give "Strona 2 z 3".
    flow.footer = [=](const PageInfo &page) {
        BoxStyle line;
        line.borderColor = QColor(0xE0, 0xE0, 0xE0);
        line.borderWidth = 0.5;
        line.sides = Side::top;
        line.padding = Insets::only(0, 8, 0, 0);
        return box(line, row({expanded(pdf::text(QStringLiteral("Grafik kancelaryjny • System Kancelaryjny Sorvia (") + webAddress + QLatin1Char(')'),
                                                 TextStyle{regular, 7.5, QColor(0x75, 0x75, 0x75)})),
                              pdf::text(QStringLiteral("Strona %1 z %2").arg(page.number).arg(page.count), TextStyle{regular, 8, grey61})},
                             CrossAlign::center));
    };
    flow.blocks << gap(12);
    // An empty list still yields a page, with this sentence on it; the loop below then adds
    // nothing.
    if (groups.isEmpty())
        flow.blocks << padding(Insets::all(32), pdf::text(QStringLiteral("Brak zaplanowanych intencji mszalnych na ten okres."),
                                                          TextStyle{regular, 12, grey61}, TextOptions{TextAlign::center}));
    for (const Group &g : groups) {
        BoxStyle bar;
        bar.fill = navy;
        bar.radius = 4;
        bar.padding = Insets::symmetric(10, 6);
        flow.blocks << box(bar, pdf::text(g.day.toUpper(), TextStyle{bold, 10, Qt::white})) << gap(6);
        Table t;
        // The hour has a fixed 60. The rest is shared 3 to 1.5, so the text gets two thirds and
        // the orderer one third.
        t.columns = {TableColumn::fixedWidth(60), TableColumn::flexWidth(3), TableColumn::flexWidth(1.5)};
        t.borderWidth = 0.5;
        t.borderColor = slate;
        t.cellPadding = Insets::all(6);
        for (const Row &r : g.rows)
            t.rows << TableRow{{cell(r.hour, TextStyle{bold, 10, navy}), cell(r.description, TextStyle{regular, 9}),
                                cell(r.orderedBy, TextStyle{regular, 8, QColor(0x42, 0x42, 0x42)})},
                               {}};
        flow.blocks << table(t) << gap(16);
    }
    Document d;
    d.addFlow(flow);
    return d;
}

} // namespace

QFuture<QByteArray> ZakrystiaIntentionsPdfGenerator::generatePdf(const QList<Intention> &intentions, const QString &parishName)
{
    // Groups in the order their first intention comes, rows in input order: nothing is sorted.
    QList<Group> groups;
    // Finds a day's place in `groups`, since a hash keeps no order itself. Days 5, 6, 5 give two
    // groups: the 5th with two rows, then the 6th.
    QHash<QString, int> index;
    for (const Intention &i : intentions) {
        const QDateTime local = i.intentionDate.toLocalTime();
        const QString day = polishLongDate(local.date());
        auto it = index.find(day);
        if (it == index.end()) {
            // The size before appending is the index of the new group, so this must come before
            // the line that adds it.
            it = index.insert(day, int(groups.size()));
            groups << Group{day, {}};
        }
        // The time written for the intention comes first; without one the hour is read from its
        // date in local time.
        groups[*it].rows << Row{i.time ? *i.time : local.toString(QStringLiteral("HH:mm")), i.description, i.orderedBy};
    }
    // Fonts are loaded before the worker starts, which then receives them as copies.
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    const PdfFont regular = fonts.loadRegularFont();
    const PdfFont bold = fonts.loadBoldFont();
    const QString printedAt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString web = productWebAddress();
    // `[=]` copies lists, texts and fonts, so nothing in the worker refers to this call's
    // arguments.
    return QtConcurrent::run([=] { return sheet(groups, parishName, printedAt, web, regular, bold).toPdf(QStringLiteral("Intencje_Zakrystia")); });
}

QFuture<void> ZakrystiaIntentionsPdfGenerator::printZakrystiaSheet(QWidget *context, ProviderContainer &container,
                                                                    const QList<Intention> &intentions, const QString &parishName)
{
    // The window may close while the PDF is being made; the guard then turns null instead of
    // dangling. The container is held by a plain pointer and has to outlive the whole run.
    QPointer<QWidget> guard(context);
    ProviderContainer *c = &container;
    // The list and the name came by reference and are used here, before the first wait; after it
    // the caller's objects may be gone.
    QFuture<QByteArray> making = generatePdf(intentions, parishName);
    const QByteArray bytes = co_await making;
    QFuture<void> printing = printOrOfferSave(*c, guard, bytes, documentName());
    try {
        // A `std::exception` from printing is reported and the future still completes normally;
        // anything else thrown goes on to the caller.
        co_await printing;
    } catch (const std::exception &e) {
        reportPrintFailure(*c, e, {});
    }
}

} // namespace intentions
