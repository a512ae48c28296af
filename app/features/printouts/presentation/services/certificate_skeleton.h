#pragma once

#include "core/pdf/pdf_document.h"
#include "core/domain/parish_configuration.h"
#include "features/printouts/presentation/services/printout_assets_loader.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"

#include <QByteArray>
#include <QFuture>

#include <functional>

// The frame every certificate, consent and memento shares: fonts and images are gathered on
// the UI thread (their caches live there), then the page is composed and painted on a worker
// with copied values.
namespace certificate_skeleton {

struct Context {
    PdfFont bold;
    PdfFont regular;
    PrintoutAssets assets;
    ParishConfiguration configuration;
    QString language;

    bool latin() const { return language == QLatin1String("la"); }
    // The text of the document's language: Latin for "la", Polish for anything else.
    QString pick(const QString &polish, const QString &latinText) const { return latin() ? latinText : polish; }
};

// The values of one document's skeleton.
struct PageSetup {
    pdf::PageFormat format = pdf::PageFormat::a4();
    pdf::Insets margins = pdf::Insets::all(16);
    qreal watermarkSize = 400;
    qreal watermarkOpacity = 0.08;
    bool goldFrame = false;
    pdf::Insets framePadding = pdf::Insets::only(22, 18, 22, 16);
};

// Loads the fonts and the parish's images, then composes the document built by `build` on
// a worker thread. The future fails with whatever composing throws.
QFuture<QByteArray> generate(const ParishConfiguration &configuration, const QString &language,
                             std::function<pdf::Document(const Context &)> build);

// Sees every laid-out document before it is painted (tests read what a printout holds; the
// PDF bytes carry a creation time). Called on the composing thread.
void setLayoutObserver(std::function<void(const pdf::DisplayList &)> observer);
// Hands a laid-out printout to the observer; every printout that composes calls it.
void reportLayout(const pdf::DisplayList &list);
// The document's PDF bytes. With no observer each page is written and let go before the next
// is laid out (a list of 100 000 rows is never held as drawing whole); an observer is handed
// the whole layout first.
QByteArray compose(const pdf::Document &document, const QString &title = {});

// One page: the watermark (when there is one) under the framed content.
pdf::NodePtr framedPage(const Context &context, const PageSetup &page, pdf::NodePtr content);
pdf::Document singlePage(const Context &context, const PageSetup &page, pdf::NodePtr content);

// The content column: header, the document's own blocks, the spacer, the signature section,
// the gap and the official footer.
pdf::NodePtr mainColumn(const Context &context, pdf::NodePtr header, const QList<pdf::NodePtr> &content,
                        const std::optional<QString> &priestRole, qreal footerGap, bool withSignatureImage = true,
                        pdf::CrossAlign cross = pdf::CrossAlign::stretch);

pdf::NodePtr header(const Context &context, const QString &latinTitle, const QString &polishTitle,
                    const std::optional<QString> &documentNumber = std::nullopt, qreal logoSize = 58);

// A labelled field of the shared look.
pdf::NodePtr field(const Context &context, const QString &label, const QString &subLabel, const QString &value,
                   int maxLines = 1);
// Fields side by side, top-aligned, sharing the width by their weights.
pdf::NodePtr fieldRow(const QList<std::pair<pdf::NodePtr, int>> &fields, qreal spacing,
                      pdf::CrossAlign cross = pdf::CrossAlign::start);

// The tinted box of declarations: fill #F8FAFC, outline #CBD5E1.
pdf::NodePtr noteBox(pdf::NodePtr content, qreal borderWidth, qreal radius, const pdf::Insets &padding);

// A heading band: fill #F1F5F9 with a 3 pt #1E293B bar along its left edge.
pdf::NodePtr sectionBand(pdf::NodePtr content, const pdf::Insets &padding);

QString dateText(const QDate &date);
QString dateText(const QDateTime &dateTime);

} // namespace certificate_skeleton
