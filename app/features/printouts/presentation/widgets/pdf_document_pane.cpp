/*
 * Creates the PDF pane through a function found in a library at run time, and falls back to a
 * plain notice pane carrying the error text when that function cannot be had.
 */
#include "features/printouts/presentation/widgets/pdf_document_pane.h"

#include "base/platform/deferred_library.h"
#include "kit/widgets/deferred_widget.h"

#include <QVBoxLayout>

namespace {

// Stands in for the pages when their library is missing: the preview says why and stays usable.
class UnavailablePdfPane : public PdfDocumentPane {
public:
    UnavailablePdfPane(const QString &message, QWidget *parent) : PdfDocumentPane(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(deferred_library::unavailableNotice(message, this));
    }
    // Both show calls do nothing, so the notice stays in place whatever the preview asks for.
    void showGenerating() override {}
    void showDocument(const QByteArray &) override {}
    View view() const override { return View::Failed; }
};

} // namespace

PdfDocumentPane *PdfDocumentPane::create(QWidget *parent)
{
    using Entry = PdfDocumentPane *(*)(QWidget *parent);
    // The text must equal the exported function's name, and Entry its signature, as nothing checks
    // them at build time.
    const std::expected<Entry, QString> make = deferred_library::entry<Entry>(QStringLiteral("app_pdf"), "sorvia_pdf_document_frame");
    if (!make)
        return new UnavailablePdfPane(make.error(), parent);
    return (*make)(parent);
}
