/*
 * Prints a PDF through the system's print dialog without blocking the caller. printPdf loads the
 * document, checks for a printer, opens the dialog and returns a future. When the dialog finishes,
 * its handler draws the pages and settles the future: true after drawing, false when the dialog
 * was dismissed, an exception when drawing failed. The handler shares ownership of the printer,
 * the document and the promise, which keeps them alive after printPdf has returned.
 */
#include "kit/printing/dialog_print_service.h"

#include "base/error/exceptions.h"
#include "base/platform/platform_facilities.h"
#include "base/platform/printing.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPromise>

#include <algorithm>

namespace {

// Pages go to the printer as pictures at no more than this resolution: sharp on paper,
// still a modest job for the spooler.
constexpr int maxPrintDpi = 300;

} // namespace

void DialogPrintService::load(QPdfDocument &document, const QByteArray &pdf)
{
    // The document reads from the buffer again when pages are rendered, so the buffer is its child
    // and lives as long as it does.
    auto *buffer = new QBuffer(&document);
    buffer->setData(pdf);
    buffer->open(QIODevice::ReadOnly);
    document.load(buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw SorviaException(QStringLiteral("Dokument do wydruku jest uszkodzony."));
}

// Pages count from 1, and 0 leaves that end open. With 5 pages, 3 and 0 print 3 to 5, while 4 and
// 2 print page 4 alone, as the end is not allowed before the start. The document needs at least
// one page, which load() checks.
void DialogPrintService::drawPages(QPdfDocument &document, QPrinter &printer, int fromPage, int toPage)
{
    const int count = document.pageCount();
    const int first = std::clamp(fromPage > 0 ? fromPage : 1, 1, count);
    const int last = std::clamp(toPage > 0 ? toPage : count, first, count);
    QPainter painter;
    if (!painter.begin(&printer))
        throw SorviaException(QStringLiteral("Nie można rozpocząć drukowania."));
    const int dpi = std::min(printer.resolution(), maxPrintDpi);
    for (int page = first; page <= last; ++page) {
        // begin() has already opened the first sheet; a new page before it would print a blank
        // one.
        if (page > first)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page - 1);
        // Page sizes come in points, 72 to the inch: 595 points at 300 dpi become about 2479
        // pixels.
        const QImage picture = document.render(page - 1, (points * dpi / 72.0).toSize());
        const QRect paper = painter.viewport();
        const QSizeF fitted = points.scaled(QSizeF(paper.size()), Qt::KeepAspectRatio);
        const QRectF target(paper.x() + (paper.width() - fitted.width()) / 2,
                            paper.y() + (paper.height() - fitted.height()) / 2, fitted.width(), fitted.height());
        painter.drawImage(target, picture);
    }
    painter.end();
}

DialogPrintService::DialogPrintService(std::function<bool()> hasPrinter) : m_hasPrinter(std::move(hasPrinter)) {}

bool DialogPrintService::anyPrinterInstalled()
{
    // The program's print facility says which printers the system offers; without it, Qt does.
    if (auto printing = PlatformFacilities::instance().get<Printing>())
        return printing->canPrint();
    return !QPrinterInfo::availablePrinterNames().isEmpty();
}

QFuture<bool> DialogPrintService::printPdf(QWidget *context, const QByteArray &pdf, const QString &documentName)
{
    auto document = std::make_shared<QPdfDocument>();
    try {
        load(*document, pdf);
        if (m_hasPrinter && !m_hasPrinter())
            throw NoPrinterException();
    } catch (...) {
        // Failures before the dialog reach the caller through the future, not as a thrown
        // exception.
        return QtFuture::makeExceptionalFuture<bool>(std::current_exception());
    }
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    printer->setFullPage(true);
    // The paper size follows the first page; pages of another size are scaled to fit and centred
    // by drawPages.
    printer->setPageSize(QPageSize(document->pagePointSize(0), QPageSize::Point));
    printer->setFromTo(1, document->pageCount());

    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    auto *dialog = new QPrintDialog(printer.get(), context ? context->window() : nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A choice of pages is offered when there is more than one.
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, document->pageCount() > 1);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, printer, document](int result) {
        if (result == QDialog::Accepted) {
            try {
                const bool range = printer->printRange() == QPrinter::PageRange;
                drawPages(*document, *printer, range ? printer->fromPage() : 0, range ? printer->toPage() : 0);
                promise->addResult(true);
            } catch (...) {
                // An exception must not escape into Qt's signal delivery, so it is passed to the
                // future.
                promise->setException(std::current_exception());
            }
        } else {
            promise->addResult(false);
        }
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

// The entry the program's wiring opens through deferred_library.
extern "C" Q_DECL_EXPORT PrintService *sorvia_dialog_print_service()
{
    // Each call makes a new object, and no pointer to it is kept here.
    return new DialogPrintService;
}
