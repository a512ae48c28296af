/*
 * Shows one PDF held in memory as scrolling pages, or one of three notices in their place. The
 * four widgets sit in a stack, and setView brings forward the one that matches m_view.
 * showDocument feeds the bytes to QPdfDocument through a buffer; the document's status signal, and
 * a direct call after loading, lead to documentStatusChanged, which picks the view. Once pages are
 * shown, and again when the viewport is resized, fitPages works out the zoom.
 */
#include "features/printouts/presentation/widgets/pdf_document_frame.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/widget_kit.h"

#include <QBuffer>
#include <QEvent>
#include <QLabel>
#include <QPdfDocument>
#include <QPdfView>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Centres an icon above a text. The icon and label become children of the box through its layout,
// and the box gets its own parent when it is added to the stack. The label's name is derived, so
// "failedNotice" holds "failedNoticeText".
QWidget *notice(QWidget *icon, const QString &text, const QString &objectName)
{
    auto *box = new QWidget;
    box->setObjectName(objectName);
    auto *column = new QVBoxLayout(box);
    column->addStretch(1);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    auto *label = new QLabel(text);
    label->setObjectName(objectName + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    column->addStretch(1);
    return box;
}

constexpr int maxPageWidth = 800;
// Used both for the view's margins and for the room fitPages subtracts; the two have to agree or
// the page no longer fits its width.
constexpr int pageMargin = 12;

} // namespace

PdfDocumentFrame::PdfDocumentFrame(QWidget *parent) : PdfDocumentPane(parent)
{
    const SorviaTheme theme = themeOf(parent);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_stack = new QStackedWidget;
    layout->addWidget(m_stack);
    const bool spin = widget_kit::animationsEnabled();
    m_generating = notice(new BusyIndicator(36, 3, theme.colors.primary, spin),
                          QStringLiteral("Generowanie gotowego dokumentu..."), QStringLiteral("generatingNotice"));
    m_rendering = notice(new BusyIndicator(36, 3, theme.colors.primary, spin), QStringLiteral("Renderowanie podglądu..."),
                         QStringLiteral("renderingNotice"));
    auto *errorIcon = new QLabel;
    errorIcon->setPixmap(sorviaIcon(QStringLiteral("error_outline"), theme.colors.error, 40, devicePixelRatioF()));
    m_failed = notice(errorIcon, QStringLiteral("Błąd wyświetlania PDF"), QStringLiteral("failedNotice"));

    m_document = new QPdfDocument(this);
    m_buffer = new QBuffer(this);
    m_pdfView = new QPdfView;
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::Custom);
    m_pdfView->setDocumentMargins(QMargins(pageMargin, pageMargin, pageMargin, pageMargin));
    m_pdfView->setPageSpacing(pageMargin);
    m_pdfView->setDocument(m_document);
    // The viewport is watched rather than this widget because a scroll bar can change its width
    // while the pane keeps its size.
    m_pdfView->viewport()->installEventFilter(this);
    connect(m_document, &QPdfDocument::statusChanged, this, &PdfDocumentFrame::documentStatusChanged);

    for (QWidget *w : {m_generating, m_rendering, static_cast<QWidget *>(m_pdfView), m_failed})
        m_stack->addWidget(w);
    setView(View::Rendering);
}

PdfDocumentFrame::~PdfDocumentFrame()
{
    // The document reads from the buffer until it is closed.
    m_pdfView->setDocument(nullptr);
    // The view has let go of the document by now. Closing may still emit statusChanged, and at
    // this point the members and child widgets that the slot uses still exist.
    m_document->close();
}

void PdfDocumentFrame::setView(View view)
{
    m_view = view;
    switch (view) {
    case View::Generating: m_stack->setCurrentWidget(m_generating); break;
    case View::Rendering: m_stack->setCurrentWidget(m_rendering); break;
    case View::Document: m_stack->setCurrentWidget(m_pdfView); break;
    case View::Failed: m_stack->setCurrentWidget(m_failed); break;
    }
}

void PdfDocumentFrame::showGenerating()
{
    // While this view is set, documentStatusChanged ignores the document, so a late signal from an
    // earlier load cannot replace the spinner.
    setView(View::Generating);
}

void PdfDocumentFrame::showDocument(const QByteArray &bytes)
{
    if (m_loaded && bytes == m_bytes) {
        documentStatusChanged();
        return;
    }
    m_loaded = true;
    m_bytes = bytes;
    // Set before loading, since documentStatusChanged does nothing while the view is still
    // Generating.
    setView(View::Rendering);
    // The order matters: the document stops reading before its buffer closes, and QBuffer accepts
    // new data only while closed.
    m_document->close();
    m_buffer->close();
    m_buffer->setData(m_bytes);
    m_buffer->open(QIODevice::ReadOnly);
    m_document->load(m_buffer);
    // Covers a status reached without a signal after the last change; when the signal has already
    // come, the same view is simply set again.
    documentStatusChanged();
}

void PdfDocumentFrame::documentStatusChanged()
{
    if (!m_loaded || m_view == View::Generating)
        return;
    switch (m_document->status()) {
    case QPdfDocument::Status::Ready:
        // A file that loads but has no pages counts as failed, as there would be nothing to show
        // or measure.
        if (m_document->pageCount() < 1) {
            setView(View::Failed);
            return;
        }
        setView(View::Document);
        fitPages();
        return;
    case QPdfDocument::Status::Error: setView(View::Failed); return;
    default: setView(View::Rendering); return;
    }
}

void PdfDocumentFrame::fitPages()
{
    // Resize events also arrive before a document is loaded, when there is no page to measure.
    if (m_document->status() != QPdfDocument::Status::Ready || m_document->pageCount() < 1)
        return;
    // As wide as the room allows, never wider than 800 logical pixels.
    const qreal pagePoints = m_document->pagePointSize(0).width();
    if (pagePoints <= 0)
        return;
    // The floor of 100 keeps the zoom positive in a tiny pane. Example: a viewport of 1000 leaves
    // 976, capped to 800; a page 600 points wide at 96 dpi is 800 pixels at zoom 1, so the zoom is
    // 1.0. A viewport of 424 leaves 400 and gives 0.5.
    const int room = std::max(100, m_pdfView->viewport()->width() - 2 * pageMargin);
    const qreal width = std::min(room, maxPageWidth);
    const qreal pixelsPerPoint = m_pdfView->logicalDpiX() / 72.0;
    const qreal zoom = width / (pagePoints * pixelsPerPoint);
    // A scroll bar coming or going changes the room a little; do not chase it.
    if (std::abs(zoom - m_pdfView->zoomFactor()) > 0.01 * zoom)
        m_pdfView->setZoomFactor(zoom);
}

bool PdfDocumentFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The event is observed and then passed on, so the view still does its own resizing.
    if (watched == m_pdfView->viewport() && event->type() == QEvent::Resize)
        fitPages();
    return PdfDocumentPane::eventFilter(watched, event);
}

// The entry the module opens through deferred_library.
extern "C" Q_DECL_EXPORT PdfDocumentPane *sorvia_pdf_document_frame(QWidget *parent)
{
    // PdfDocumentPane::create looks this function up by its name as text and calls it through its
    // own Entry type. The compiler does not check that link, so name and signature must change in
    // both places together.
    return new PdfDocumentFrame(parent);
}
