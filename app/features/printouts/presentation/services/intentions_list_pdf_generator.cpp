/*
 * Prints the Mass intentions of a period as a document that flows over as many pages as it needs,
 * grouped by day and sorted by time. The method generateIntentionsListPdf is a coroutine that
 * drives the notifier from generating to success or error; compose makes the bytes through
 * certificate_skeleton::generate, and list builds the blocks. The style decides whether header and
 * footer exist, and the blocks make up for what is then lacking. The notifier may disappear during
 * composing, so it is reached through a guarded pointer after the wait.
 */
#include "features/printouts/presentation/services/intentions_list_pdf_generator.h"

#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include <QLocale>

#include <map>

namespace {

using namespace pdf;
using intentions::IntentionItemData;
using intentions::IntentionsListData;

const QColor line(0xE0, 0xE0, 0xE0);

// Converted to local time first, as in the grouping by day, so the printed period and the day
// headings follow the same calendar.
QString day(const QDateTime &dt) { return dt.toLocalTime().date().toString(QStringLiteral("dd.MM.yyyy")); }

NodePtr listHeader(const certificate_skeleton::Context &c, const PdfStyle &style)
{
    // An empty parish name, as in a default configuration, is replaced by a general word so that
    // the heading has a first line.
    const QString name = c.configuration.name.isEmpty() ? QStringLiteral("Parafia") : c.configuration.name;
    const std::optional<QImage> logo = c.assets.emblem;
    QList<NodePtr> texts{pdf::text(name.toUpper(), TextStyle{c.bold, 11, QColor(0x10, 0x2C, 0x57)})};
    const QString address = PrintoutFormatter::formatParishAddress(c.configuration);
    if (!address.isEmpty())
        texts << pdf::text(address, TextStyle{c.regular, 8.5, QColor(0x61, 0x61, 0x61)});
    QList<NodePtr> head;
    if (logo)
        head << image(*logo, 40, 40) << gap(10);
    // The texts take the width left by the emblem. Without an emblem its gap is missing too, so
    // they start at the left edge.
    head << expanded(column(texts));
    QList<NodePtr> col{row(head, CrossAlign::center), gap(10),
                       pdf::text(QStringLiteral("LISTA INTENCJI MSZALNYCH"), TextStyle{c.bold, qreal(style.titleFontSize)},
                                 TextOptions{TextAlign::center})};
    if (style.showDivider)
        col << gap(4) << rule(2, QColor(0x10, 0x2C, 0x57));
    return column(col, CrossAlign::stretch);
}

// The heading, the table and the gap as separate blocks, so a long day runs on to the next page.
QList<NodePtr> dayBlock(const certificate_skeleton::Context &c, const QDate &date, QList<IntentionItemData> items)
{
    static const QLocale polish(QLocale::Polish, QLocale::Poland);
    BoxStyle heading;
    heading.fill = QColor(0xEE, 0xEE, 0xEE);
    heading.borderColor = line;
    heading.borderWidth = 1;
    heading.padding = Insets::symmetric(8, 4);
    // The list was passed by value, so sorting leaves the caller's data alone. Times compare as
    // text, which needs two-digit hours: "08:00" comes before "10:00", but "8:00" would come after
    // it. The stable sort keeps intentions with the same time in the order they were given.
    std::stable_sort(items.begin(), items.end(), [](const IntentionItemData &a, const IntentionItemData &b) { return a.time < b.time; });
    Table t;
    t.columns = {TableColumn::fixedWidth(50), TableColumn::flexWidth(1), TableColumn::fixedWidth(100)};
    t.borderWidth = 1;
    t.borderColor = line;
    t.cellPadding = Insets::symmetric(6, 4);
    const TextStyle body{c.regular, 9};
    for (const IntentionItemData &i : items)
        t.rows << TableRow{{cell(i.time, TextStyle{c.bold, 9}, Qt::AlignCenter), cell(i.description, body), cell(i.orderedBy, body)}, {}};
    // The locale is explicit, so the weekday is Polish on every system; toUpper then applies to
    // the whole heading.
    return {box(heading, pdf::text(polish.toString(date, QStringLiteral("dddd, dd.MM.yyyy")).toUpper(), TextStyle{c.bold, 10})),
            table(t), gap(12)};
}

Document list(const certificate_skeleton::Context &c, const PdfStyle &style, const IntentionsListData &data)
{
    // The map is ordered by key, so days come out in ascending order even if the items arrive
    // mixed. A day without items has no key and gets no heading.
    std::map<QDate, QList<IntentionItemData>> days;
    for (const IntentionItemData &i : data.items)
        days[i.date.toLocalTime().date()] << i;

    Flow flow;
    flow.format = PageFormat::a4();
    flow.margins = Insets::only(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
    if (style.showHeader) {
        // The callbacks hold copies of the context and style because the flow keeps them beyond
        // this function, when its own references may no longer be valid.
        flow.header = [c, style](const PageInfo &) { return listHeader(c, style); };
        flow.headerGap = 12;
    }
    if (style.showFooter) {
        flow.footer = [c](const PageInfo &page) {
            return column({rule(0.5, line), gap(4),
                           pdf::text(QStringLiteral("Strona ") + QString::number(page.number), TextStyle{c.regular, 8, QColor(0x75, 0x75, 0x75)},
                                     TextOptions{TextAlign::center})},
                          CrossAlign::stretch);
        };
        flow.footerGap = 8;
    }
    // The title normally belongs to the header. With the header switched off it is added here as
    // the first block, so the document has it once in its body.
    if (!style.showHeader)
        flow.blocks << pdf::text(QStringLiteral("LISTA INTENCJI MSZALNYCH"), TextStyle{c.bold, qreal(style.titleFontSize)},
                                 TextOptions{TextAlign::center})
                    << gap(16);
    flow.blocks << padding(Insets::symmetric(16, 0),
                           pdf::text(IntentionsListPdfGenerator::periodInfo(data), TextStyle{c.bold, 12}, TextOptions{TextAlign::center}))
                << gap(16);
    for (const auto &[date, items] : days)
        flow.blocks << dayBlock(c, date, items);
    // The signature section depends on a stored signature image; without one, neither the section
    // nor its gap is added.
    if (c.assets.signature)
        flow.blocks << gap(16)
                    << PrintoutSignatureStyles::buildSignatureSection(c.regular, c.configuration, c.assets.signature);
    // A document without page footers closes with the time of generation instead, in local time.
    if (!style.showFooter)
        flow.blocks << gap(16) << rule(0.5, line)
                    << pdf::text(QStringLiteral("Wygenerowano: ") + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")),
                                 TextStyle{c.regular, 9}, TextOptions{TextAlign::right});
    Document d;
    d.addFlow(flow);
    return d;
}


} // namespace

QString IntentionsListPdfGenerator::subtitle(const IntentionsListData &data)
{
    return QStringLiteral("Okres: ") + day(data.startDate) + QStringLiteral(" - ") + day(data.endDate);
}

QString IntentionsListPdfGenerator::periodInfo(const IntentionsListData &data)
{
    return QStringLiteral("Intencje mszalne w dniach ") + day(data.startDate) + QStringLiteral(" - ") + day(data.endDate);
}

// With no parish an empty configuration is used, so the list can still be made. The language is
// fixed to "pl", and style and data are copied into the lambda.
QFuture<QByteArray> IntentionsListPdfGenerator::compose(const std::optional<ParishConfiguration> &parish, const PdfStyle &style,
                                                        const IntentionsListData &data)
{
    return certificate_skeleton::generate(parish.value_or(ParishConfiguration{}), QStringLiteral("pl"),
                                          [style, data](const certificate_skeleton::Context &c) { return list(c, style, data); });
}

QFuture<void> IntentionsListPdfGenerator::generateIntentionsListPdf(PdfGeneratorNotifier &holder,
                                                                    const std::optional<ParishConfiguration> &parish,
                                                                    const IntentionsListData &data)
{
    // QPointer becomes null when the notifier is destroyed, which can happen while the coroutine
    // is suspended. After the co_await the holder reference must not be used, just this guard.
    QPointer<PdfGeneratorNotifier> guard(&holder);
    const QString title = QStringLiteral("Lista Intencji");
    const QString sub = subtitle(data);
    // Built once before the work starts, so the generating, success and error states carry the
    // same time and count.
    const QVariantMap metadata{{QStringLiteral("generatedAt"), QDateTime::currentDateTime()},
                               {QStringLiteral("recordsCount"), int(data.items.size())}};
    // Bytes, error and file path of an earlier run are cleared first, so the old document is not
    // shown as the result of this one.
    holder.update({.status = PdfGenerationStatus::generating,
                   .title = title,
                   .subtitle = sub,
                   .metadata = metadata,
                   .clearBytes = true,
                   .clearErrorMessage = true,
                   .clearGeneratedFilePath = true});
    // The modern style applies when there is no parish or when it has no stored preference.
    const PdfStyle style =
        parish && parish->pdfStylePreference ? PdfStyle::fromString(*parish->pdfStylePreference) : PdfStyle::modern();
    std::exception_ptr failure;
    try {
        QFuture<QByteArray> composing = compose(parish, style, data);
        const QByteArray bytes = co_await composing;
        // If the notifier is gone, nobody is left to show the result: the coroutine ends normally
        // and the bytes are dropped without being saved.
        if (!guard)
            co_return;
        // Outside preview the file is saved before success is announced, so the state already
        // holds its path. A throw while saving ends in the error branch below.
        if (!guard->state().isPreviewMode) {
            const QString path = guard->saveToChosenPlace(bytes, QStringLiteral("intencje"));
            guard->update({.status = PdfGenerationStatus::success,
                           .pdfBytes = bytes,
                           .generatedFilePath = path,
                           .title = title,
                           .subtitle = sub,
                           .metadata = metadata,
                           .clearErrorMessage = true});
        } else {
            // Preview writes no file and sets no path; the bytes are kept in the state and the
            // subtitle is marked "Podgląd ".
            guard->update({.status = PdfGenerationStatus::success,
                           .pdfBytes = bytes,
                           .title = title,
                           .subtitle = QStringLiteral("Podgląd ") + sub,
                           .metadata = metadata,
                           .clearErrorMessage = true});
        }
        co_return;
    } catch (...) {
        // The exception is carried out of the handler, so the status can be updated first and the
        // same exception thrown on afterwards.
        failure = std::current_exception();
    }
    // The failure may have come after the notifier was destroyed, so the guard is tested again
    // before the error state is set.
    if (guard)
        guard->update({.status = PdfGenerationStatus::error,
                       .errorMessage = QStringLiteral("Błąd generowania PDF: ") + describeException(failure),
                       .title = title,
                       .subtitle = sub,
                       .metadata = metadata,
                       .clearBytes = true});
    // The failure is reported twice on purpose: as text in the notifier's state and as the
    // original exception to the code that started the work.
    std::rethrow_exception(failure);
}
