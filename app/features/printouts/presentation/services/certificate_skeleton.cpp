/*
 * Turns a page-building callback into PDF bytes and supplies the blocks such callbacks assemble. A
 * generator calls generate, which fills a Context with fonts, settings and images, then runs the
 * callback and compose on a thread-pool worker. Inside the callback, blocks such as header and
 * field go through mainColumn into singlePage, which adds frame and watermark. The layout observer
 * is shared state that compose reads on the worker, so it has to be in place before the first
 * generate call.
 */
#include "features/printouts/presentation/services/certificate_skeleton.h"

#include "base/utils/future_coroutine.h"

#include <QtConcurrent/QtConcurrent>

using namespace pdf;

namespace certificate_skeleton {

namespace {
// Handing out a reference to the static lets the setter and the readers work on one object. Until
// something is set it is an empty function, which tests as false.
std::function<void(const DisplayList &)> &observer()
{
    static std::function<void(const DisplayList &)> o;
    return o;
}
} // namespace

// Set once, before any document is made.
void setLayoutObserver(std::function<void(const DisplayList &)> o) { observer() = std::move(o); }

void reportLayout(const DisplayList &list)
{
    if (const auto &watch = observer())
        watch(list);
}

QByteArray compose(const Document &document, const QString &title)
{
    // The list shown to the observer is the same one that is rendered, so layout runs once and
    // what was observed matches the bytes.
    if (observer()) {
        const DisplayList list = document.layout();
        reportLayout(list);
        return Document::render(list, title);
    }
    return document.toPdf(title);
}

QFuture<QByteArray> generate(const ParishConfiguration &configuration, const QString &language,
                             std::function<Document(const Context &)> build)
{
    // Both reference parameters are read before the first co_await, since the caller's objects may
    // be gone once the coroutine resumes.
    Context context;
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    context.regular = fonts.loadRegularFont();
    context.bold = fonts.loadBoldFont();
    context.configuration = configuration;
    context.language = language;
    auto images = PrintoutAssetsLoader::load(configuration.logoPath, configuration.signaturePath);
    context.assets = co_await images;
    // The worker owns a copy of the context and the moved callback, so the callback must capture
    // by value whatever it needs from the caller.
    auto composing = QtConcurrent::run([context, build = std::move(build)] { return compose(build(context)); });
    const QByteArray bytes = co_await composing;
    co_return bytes;
}

NodePtr framedPage(const Context &context, const PageSetup &page, NodePtr content)
{
    // The gold frame takes no padding argument, so framePadding has an effect only when goldFrame
    // is false.
    NodePtr frame = page.goldFrame ? PrintoutFrameStyles::buildGoldCommunionFrame(std::move(content))
                                   : PrintoutFrameStyles::buildCertificateFrame(std::move(content), page.framePadding);
    QList<StackLayer> layers;
    if (context.assets.watermark)
        layers << StackLayer{image(*context.assets.watermark, page.watermarkSize, page.watermarkSize), Qt::AlignCenter,
                             page.watermarkOpacity, false};
    layers << StackLayer{frame, Qt::AlignCenter, 1, true};
    return stack(layers);
}

Document singlePage(const Context &context, const PageSetup &page, NodePtr content)
{
    Document doc;
    doc.addPage(page.format, page.margins, framedPage(context, page, std::move(content)));
    return doc;
}

NodePtr mainColumn(const Context &context, NodePtr head, const QList<NodePtr> &content,
                   const std::optional<QString> &priestRole, qreal footerGap, bool withSignatureImage, CrossAlign cross)
{
    QList<NodePtr> children{std::move(head)};
    children << content;
    // The spacer takes up the free height, which keeps signature and footer at the bottom of the
    // page however short the content is. Without the signature image the section is still built,
    // just with no picture.
    children << spacer()
             << PrintoutSignatureStyles::buildSignatureSection(
                    context.regular, context.configuration,
                    withSignatureImage ? context.assets.signature : std::nullopt, priestRole)
             << gap(footerGap)
             << PrintoutFooterStyles::buildOfficialSorviaFooter(context.bold, context.regular, context.configuration);
    return column(children, cross);
}

NodePtr header(const Context &context, const QString &latinTitle, const QString &polishTitle,
               const std::optional<QString> &documentNumber, qreal logoSize)
{
    // An empty number is treated like an absent one, so the header builder never receives an empty
    // string.
    const std::optional<QString> number = documentNumber && !documentNumber->isEmpty() ? documentNumber : std::nullopt;
    return PrintoutHeaderStyles::buildDocumentHeader(context.bold, context.regular, context.assets.logo,
                                                     context.configuration, context.language, latinTitle, polishTitle,
                                                     number, logoSize);
}

NodePtr field(const Context &context, const QString &label, const QString &subLabel, const QString &value, int maxLines)
{
    return PrintoutFieldStyles::buildField(context.bold, context.regular, label, subLabel, value, maxLines);
}

// Gaps go between fields only and carry no weight. Weights 3 and 2 with spacing 14 in a row 514
// wide leave 500 to share: 300 and 200.
NodePtr fieldRow(const QList<std::pair<NodePtr, int>> &fields, qreal spacing, CrossAlign cross)
{
    QList<NodePtr> children;
    for (const auto &[node, weight] : fields) {
        if (!children.isEmpty())
            children << gap(spacing);
        children << expanded(node, weight);
    }
    return row(children, cross);
}

NodePtr noteBox(NodePtr content, qreal borderWidth, qreal radius, const Insets &padding)
{
    BoxStyle s;
    s.fill = QColor(0xF8, 0xFA, 0xFC);
    s.borderColor = QColor(0xCB, 0xD5, 0xE1);
    s.borderWidth = borderWidth;
    s.radius = radius;
    s.padding = padding;
    return box(s, std::move(content));
}

NodePtr sectionBand(NodePtr content, const Insets &padding)
{
    BoxStyle s;
    s.fill = QColor(0xF1, 0xF5, 0xF9);
    s.borderWidth = 3;
    s.borderColor = printout_colors::ink;
    s.sides = Side::left;
    s.padding = padding;
    return box(s, std::move(content));
}

QString dateText(const QDate &date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

// Converts to local time before dropping the clock part: 31 December 2024 23:30 UTC prints as
// 01.01.2025 in a zone one hour ahead.
QString dateText(const QDateTime &dateTime) { return dateText(dateTime.toLocalTime().date()); }

} // namespace certificate_skeleton
