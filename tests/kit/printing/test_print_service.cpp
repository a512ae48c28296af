/*
 * Checks printing in two layers: loading a PDF and drawing a page range onto a printer, then the
 * whole printPdf job with its dialog. The input is made in memory, and where something is printed
 * the printer writes a PDF file that is read back for page sizes and title. A job answers through
 * a future: true for printed, false for cancelled, or an exception that is thrown when the test
 * waits for it. A function given to the service says whether there is a printer.
 */
#include "base/error/exceptions.h"
#include "core/pdf/pdf_document.h"
#include "kit/printing/dialog_print_service.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QApplication>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A document of `pages` A4 pages, each saying its number.
QByteArray pagesPdf(int pages)
{
    pdf::Document document;
    pdf::TextStyle style;
    style.font = SafePdfFontHelper::instance().loadRegularFont();
    for (int i = 1; i <= pages; ++i)
        document.addPage(pdf::PageFormat::a4(), pdf::Insets::all(36), pdf::text(QStringLiteral("Strona %1").arg(i), style));
    return document.toPdf();
}

// A file that cannot be opened gives empty bytes, so the failure shows in the caller's checks on
// the content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the title from the text that pdfinfo prints, cutting the six characters of "Title:" and
// the padding after them. A document without such a line gives a null string. The temporary
// directory removes its files when it is destroyed, so it has to live until the tool has run.
QString pdfTitle(const QByteArray &bytes)
{
    QTemporaryDir dir;
    const QString info = pdf_tools::run(QStringLiteral("pdfinfo"), {pdf_tools::writeTemp(dir, bytes)});
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Title:")))
            return line.mid(6).trimmed();
    return {};
}

// Finds the dialog among the top-level windows, because the service opens it itself and hands out
// no pointer. Waiting runs the event loop, so a dialog that opens a little later is found too. On
// a timeout the test is marked as failed and null is returned, but qFail does not end the calling
// test, so callers must check the pointer before using it.
QPrintDialog *openPrintDialog()
{
    QPrintDialog *found = nullptr;
    if (!QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *d = qobject_cast<QPrintDialog *>(w); d && d->isVisible())
                    found = d;
            return found != nullptr;
        }))
        QTest::qFail("the print dialog did not open", __FILE__, __LINE__);
    return found;
}

} // namespace

class PrintServiceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void drawsTheChosenPagesOntoThePrinter_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("printed");
        // Pages are counted from 1, and 0 to 0 means the whole document. An end past the last page
        // is cut: 2 to 9 of three pages prints pages 2 and 3.
        QTest::newRow("all pages") << 0 << 0 << 3;
        QTest::newRow("one page") << 2 << 2 << 1;
        QTest::newRow("range past the end") << 2 << 9 << 2;
    }
    void drawsTheChosenPagesOntoThePrinter()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, printed);
        QPdfDocument document;
        DialogPrintService::load(document, pagesPdf(3));
        QTemporaryDir dir;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        // Full page mode puts the origin at the corner of the sheet instead of the corner of the
        // printable area.
        printer.setFullPage(true);
        printer.setPageSize(QPageSize(QPageSize::A4));
        DialogPrintService::drawPages(document, printer, from, to);
        const QList<QSizeF> sizes = pdf_tools::pageSizes(readAll(printer.outputFileName()));
        QCOMPARE(sizes.size(), printed);
        // A4 is 210 by 297 mm, which at 72 points to an inch is 595.28 by 841.89 points; less than
        // one point is allowed for rounding.
        QVERIFY(qAbs(sizes.first().width() - 595.28) < 1 && qAbs(sizes.first().height() - 841.89) < 1);
    }

    void bytesThatAreNoPdfFailThePrint()
    {
        DialogPrintService service;
        QFuture<bool> printing = service.printPdf(nullptr, QByteArray("not a pdf"), QStringLiteral("x.pdf"));
        // The future is finished as soon as printPdf returns, so the bytes are rejected before any
        // dialog could be waited for.
        QVERIFY(printing.isFinished());
        try {
            // Waiting rethrows the exception stored in the future; getting past this line means
            // that none was stored.
            printing.waitForFinished();
            QFAIL("no error");
        } catch (const SorviaException &e) {
            QCOMPARE(e.message(), QStringLiteral("Dokument do wydruku jest uszkodzony."));
        }
    }

    void withoutAPrinterNoDialogOpensAndTheFacilitySaysSo()
    {
        QWidget window;
        window.show();
        // The answer is fixed here, so the result does not depend on the printers of the machine
        // that runs the test.
        DialogPrintService service([] { return false; });
        QFuture<bool> printing = service.printPdf(&window, pagesPdf(1), QStringLiteral("a.pdf"));
        QVERIFY(printing.isFinished());
        // Unlike openPrintDialog, this does not ask whether the dialog is visible, so a hidden one
        // counts as well.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(!qobject_cast<QPrintDialog *>(w));
        try {
            printing.waitForFinished();
            QFAIL("no error");
        } catch (const NoPrinterException &e) {
            QCOMPARE(e.message(), QStringLiteral("Nie znaleziono drukarki"));
        }
    }

    // The dialog's printer carries the document name as the job's name, and an accepted
    // dialog receives every page.
    void theDialogPrintsUnderTheDocumentName()
    {
        QWidget window;
        window.show();
        DialogPrintService service([] { return true; });
        QFuture<bool> printing = service.printPdf(&window, pagesPdf(2), QStringLiteral("Sorvia_Sciagawka_Skrotow.pdf"));
        QPrintDialog *dialog = openPrintDialog();
        QVERIFY(dialog);
        QCOMPARE(dialog->printer()->docName(), QStringLiteral("Sorvia_Sciagawka_Skrotow.pdf"));
        QTemporaryDir dir;
        // The output must be redirected before the dialog is accepted, because the service then
        // draws on this same printer.
        dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
        dialog->printer()->setOutputFileName(dir.filePath(QStringLiteral("job.pdf")));
        dialog->done(QDialog::Accepted);
        // The file may only be read after the job has finished.
        QVERIFY(awaitFuture(printing));
        const QByteArray job = readAll(dir.filePath(QStringLiteral("job.pdf")));
        QCOMPARE(pdf_tools::pageSizes(job).size(), 2);
        // Qt's PDF output takes its title from the printer's document name, so the name is shown
        // to last through to the finished job.
        QCOMPARE(pdfTitle(job), QStringLiteral("Sorvia_Sciagawka_Skrotow.pdf"));
    }

    void aCancelledDialogPrintsNothing()
    {
        QWidget window;
        window.show();
        DialogPrintService service([] { return true; });
        QFuture<bool> printing = service.printPdf(&window, pagesPdf(1), QStringLiteral("a.pdf"));
        QPrintDialog *dialog = openPrintDialog();
        QVERIFY(dialog);
        dialog->reject();
        // Cancelling is an ordinary result and not an error: the future holds false and throws
        // nothing.
        QCOMPARE(awaitFuture(printing), false);
    }
};
SORVIA_TEST(PrintServiceTest)
#include "test_print_service.moc"
