#pragma once

#include "kit/printing/print_service.h"

#include <functional>

class QPdfDocument;
class QPrinter;

// The system's print dialog over the context's window. Built into the PDF library (it reads the
// pages with Qt Pdf); the program's wiring opens it on the first print.
class DialogPrintService : public PrintService {
public:
    // `hasPrinter` asks whether a printer is installed: the print facility by default
    // (replaceable where the machine's printers must not decide).
    explicit DialogPrintService(std::function<bool()> hasPrinter = &DialogPrintService::anyPrinterInstalled);

    // Without a printer the dialog would only offer to print into a file: the future fails with
    // NoPrinterException instead, and the caller offers the save.
    QFuture<bool> printPdf(QWidget *context, const QByteArray &pdf, const QString &documentName) override;

    static bool anyPrinterInstalled();

    // Draws the pages (1-based range, 0 for all) onto the printer, each scaled to fit its paper
    // with the proportions kept. Throws when the printer cannot be painted on.
    static void drawPages(QPdfDocument &document, QPrinter &printer, int fromPage = 0, int toPage = 0);
    // Reads the bytes into the document; throws with a Polish message when they are no PDF.
    static void load(QPdfDocument &document, const QByteArray &pdf);

private:
    std::function<bool()> m_hasPrinter;
};
