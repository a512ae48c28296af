/*
 * Tests the PDF preview dialog against the state holder it shows: bytes, title, style, status and
 * preview mode. A test fills the holder, opens the dialog and presses its buttons, then reads the
 * result back from the holder, the fake printer or the snack bar. Changing the style asks a book
 * builder for a new PDF. A fake builder writes its outcome into the same holder, so the dialog
 * follows it as it would a real build. One test keeps the program's own builder instead, and the
 * saving test puts in a holder with its own save functions.
 */
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/elided_label.h"
#include "support/await_future.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/printouts/presentation/dialogs/pdf_preview_dialog.h"
#include "features/printouts/presentation/notifiers/register_book_previews.h"
#include "features/printouts/presentation/widgets/pdf_document_frame.h"
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"
#include "preview_fixture.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

Q_DECLARE_METATYPE(RegisterBookPreviews::Book)

namespace {

// Records which book was asked for; builds it into the holder, or fails as told.
class FakeBookPreviews : public RegisterBookPreviews {
public:
    // Keeps only a reference, so the container has to outlive this object's use of it.
    explicit FakeBookPreviews(ProviderContainer &c) : m_c(c) {}
    // Grows together with styles: entry n of both lists belongs to the same call of preview().
    QList<Book> asked;
    QList<PdfStyleType> styles;
    // Fails late: the holder has already lost its bytes and carries an error when the failed
    // future is returned.
    bool fail = false;
    // Fails early: the exception leaves preview() before any future exists and before the holder
    // is changed.
    bool throwAtOnce = false;

    QFuture<void> preview(Book book) override
    {
        asked << book;
        PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(m_c);
        // Read at the moment of the call, so a test can tell whether the new style was stored
        // before the book was asked for.
        styles << holder.state().selectedStyle.type;
        if (throwAtOnce)
            throw std::runtime_error("rejestr niedostępny");
        // Dropping the old bytes here matters for the failing case: the dialog is then left with
        // nothing to show and has to turn to its alert.
        holder.update({.status = PdfGenerationStatus::generating, .isPreviewMode = true, .clearBytes = true});
        if (fail) {
            holder.update({.status = PdfGenerationStatus::error, .errorMessage = QStringLiteral("Brak danych")});
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error("Brak danych")));
        }
        holder.update({.status = PdfGenerationStatus::success, .pdfBytes = samplePdf(QStringLiteral("Księga"))});
        return QtFuture::makeReadyFuture();
    }

private:
    ProviderContainer &m_c;
};

// Holds what one dialog test needs. The fixture is declared before books because members are built
// in that order and the fake takes the fixture's container.
struct DialogOnScreen {
    PreviewFixture f;
    std::shared_ptr<FakeBookPreviews> books;
    PdfPreviewDialog *dialog = nullptr;
    // Finishes when the dialog closes, so tests await it after pressing a closing button.
    QFuture<void> closed;

    DialogOnScreen() : books(std::make_shared<FakeBookPreviews>(f.c))
    {
        // Done in the constructor, before a dialog can open, so a rebuild reaches the fake and not
        // the program's builder.
        f.c.overrideWithValue<RegisterBookPreviews>(registerBookPreviewsProvider, books);
        f.window.showEmpty();
    }
    // Sets up both things the dialog needs to open without its alert: preview mode switched on and
    // bytes held. The title decides which book a change of style rebuilds.
    void hold(const QString &title = QStringLiteral("Księga chrztów"))
    {
        f.holder().enablePreviewMode();
        f.holder().setPdfBytes(samplePdf(), QStringLiteral("2026"), title);
    }
    PdfPreviewDialog *open()
    {
        closed = PdfPreviewDialog::show(f.c, f.window.get());
        if (!QTest::qWaitFor([&] { return (dialog = shownDialog<PdfPreviewDialog>()) != nullptr; }, 10000))
            QTest::qFail("the preview did not open", __FILE__, __LINE__);
        UiKitWindow::settle();
        return dialog;
    }
    AppDialog *selector()
    {
        AppDialog *found = nullptr;
        if (!QTest::qWaitFor(
                [&] {
                    found = shownDialog<AppDialog>();
                    // The preview's alert is an AppDialog too, so the type alone would not tell
                    // the selector apart. The object name does.
                    return found && found->objectName() == QStringLiteral("styleSelector");
                },
                10000))
            QTest::qFail("the style selector did not open", __FILE__, __LINE__);
        return found;
    }
};

} // namespace

class PdfPreviewDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The alert appears when preview mode is off, even with bytes held, or when there are no bytes
    // and none are being built. A build under way counts as something to show.
    void guardsWithAnAlert_data()
    {
        QTest::addColumn<bool>("previewMode");
        QTest::addColumn<bool>("bytes");
        QTest::addColumn<bool>("generating");
        QTest::addColumn<bool>("alert");
        QTest::newRow("preview mode off") << false << true << false << true;
        QTest::newRow("nothing held") << true << false << false << true;
        QTest::newRow("being built") << true << false << true << false;
        QTest::newRow("held") << true << true << false << false;
    }
    void guardsWithAnAlert()
    {
        QFETCH(bool, previewMode);
        QFETCH(bool, bytes);
        QFETCH(bool, generating);
        QFETCH(bool, alert);
        DialogOnScreen s;
        // pdfBytes is filled in only for rows that hold bytes. In the others the patch leaves it
        // unset.
        PdfGeneratorState::Patch p{.status = generating ? PdfGenerationStatus::generating : PdfGenerationStatus::idle,
                                   .isPreviewMode = previewMode};
        if (bytes)
            p.pdfBytes = samplePdf();
        s.f.holder().update(p);
        PdfPreviewDialog *d = s.open();
        QVERIFY(d);
        QCOMPARE(d->showsAlert(), alert);
        if (!alert) {
            // One comparison serves both rows without an alert: "being built" must show the
            // generating view, and "held" must not.
            QCOMPARE(d->frame()->view() == PdfDocumentFrame::View::Generating, generating);
            return;
        }
        auto *text = d->findChild<QLabel *>(QStringLiteral("alertText"));
        QCOMPARE(text->text(), QStringLiteral("Brak danych PDF do podglądu"));
        QCOMPARE(d->findChild<AppDialog *>(QStringLiteral("previewAlert"))->titleLabel()->text(), QStringLiteral("Błąd podglądu"));
        d->findChild<QPushButton *>(QStringLiteral("alertCloseButton"))->click();
        awaitFuture(s.closed);
        // Only "Zamknij" of the toolbar turns the preview mode off.
        QCOMPARE(s.f.holder().state().isPreviewMode, previewMode);
    }

    void printAndDownloadWaitWhileGenerating()
    {
        DialogOnScreen s;
        s.hold(QString());
        s.f.holder().update({.title = std::nullopt});
        PdfPreviewDialog *d = s.open();
        QVERIFY(!d->showsAlert());
        d->print();
        // The job reaches the printer some time after print() returns. Waiting for it keeps the
        // change of status below from falling into the middle of printing.
        QVERIFY(QTest::qWaitFor([&] { return !s.f.printer().jobs().isEmpty(); }, 10000));
        // Only the status changes and the bytes stay. Printing and downloading must be blocked by
        // the status alone, while choosing a style and closing remain possible.
        s.f.holder().update({.status = PdfGenerationStatus::generating});
        QVERIFY(!d->button(QStringLiteral("printButton"))->isEnabled());
        QVERIFY(!d->button(QStringLiteral("downloadButton"))->isEnabled());
        QVERIFY(d->button(QStringLiteral("styleButton"))->isEnabled());
        QVERIFY(d->button(QStringLiteral("closeButton"))->isEnabled());
        QCOMPARE(d->frame()->view(), PdfDocumentFrame::View::Generating);
        d->button(QStringLiteral("closeButton"))->click();
        awaitFuture(s.closed);
        // Closing from the toolbar ends preview mode, unlike closing the alert.
        QVERIFY(!s.f.holder().state().isPreviewMode);
    }

    void aTitlelessDocumentPrintsAsDokument()
    {
        DialogOnScreen s;
        // Written straight into the holder because hold() would set a title. The two fallbacks
        // differ: the print job is called "dokument", while the header shows a longer text.
        s.f.holder().update({.status = PdfGenerationStatus::success, .pdfBytes = samplePdf(), .isPreviewMode = true});
        PdfPreviewDialog *d = s.open();
        d->print();
        QVERIFY(QTest::qWaitFor([&] { return !s.f.printer().jobs().isEmpty(); }, 10000));
        QCOMPARE(s.f.printer().jobs()[0].documentName, QStringLiteral("dokument"));
        QCOMPARE(d->header()->title()->text(), QStringLiteral("Świadectwo / Dokument PDF"));
    }

    void selectorMarksTheHeldStyleAndCancelChangesNothing()
    {
        DialogOnScreen s;
        s.hold();
        PdfPreviewDialog *d = s.open();
        // This future ends when the selector is done, whether a row was chosen or it was
        // cancelled.
        auto choosing = d->showStyleSelector();
        AppDialog *selector = s.selector();
        QVERIFY(selector);
        for (const QString key : {"classic", "modern", "minimalist"}) {
            auto *row = selector->findChild<QPushButton *>(QStringLiteral("styleRow_") + key);
            QVERIFY(row);
            // Modern is the style of an untouched holder, so exactly this row must be checked and
            // bold.
            const bool held = key == QLatin1String("modern");
            QCOMPARE(row->findChild<QRadioButton *>()->isChecked(), held);
            QCOMPARE(row->findChild<QLabel *>(QStringLiteral("styleName"))->font().bold(), held);
        }
        selector->findChild<QPushButton *>(QStringLiteral("styleCancelButton"))->click();
        awaitFuture(choosing);
        QCOMPARE(s.f.holder().state().selectedStyle.type, PdfStyleType::modern);
        QVERIFY(s.books->asked.isEmpty());
    }

    void everyRowRebuildsTheBookOfTheTitle_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("title");
        // Held as int so that -1 can mark a title that belongs to no book.
        QTest::addColumn<int>("book"); // -1: none
        QTest::addColumn<int>("style");
        using B = RegisterBookPreviews::Book;
        // Picking the style already in use still rebuilds the book.
        QTest::newRow("held style, baptisms") << "modern" << "Księga chrztów" << int(B::baptisms) << int(PdfStyleType::modern);
        // A title in capitals that speaks of a list must lead to the same book as "Księga
        // chrztów".
        QTest::newRow("baptisms list") << "classic" << "LISTA CHRZTÓW" << int(B::baptisms) << int(PdfStyleType::classic);
        QTest::newRow("confirmations") << "minimalist" << "Księga bierzmowania" << int(B::confirmations)
                                       << int(PdfStyleType::minimalist);
        QTest::newRow("marriages") << "classic" << "Księga małżeństw" << int(B::marriages) << int(PdfStyleType::classic);
        QTest::newRow("funerals") << "classic" << "Księga Pogrzebów" << int(B::funerals) << int(PdfStyleType::classic);
        // A title that matches no book: the style is still stored, but nothing is rebuilt.
        QTest::newRow("family card") << "classic" << "Karta rodziny" << -1 << int(PdfStyleType::classic);
    }
    void everyRowRebuildsTheBookOfTheTitle()
    {
        QFETCH(QString, key);
        QFETCH(QString, title);
        QFETCH(int, book);
        QFETCH(int, style);
        DialogOnScreen s;
        s.hold(title);
        PdfPreviewDialog *d = s.open();
        auto choosing = d->showStyleSelector();
        AppDialog *selector = s.selector();
        QVERIFY(selector);
        selector->findChild<QPushButton *>(QStringLiteral("styleRow_") + key)->click();
        awaitFuture(choosing);
        QCOMPARE(int(s.f.holder().state().selectedStyle.type), style);
        if (book < 0) {
            QVERIFY(s.books->asked.isEmpty());
            return;
        }
        // Comparing the whole list also catches a second, unwanted request.
        QCOMPARE(s.books->asked, QList<RegisterBookPreviews::Book>{RegisterBookPreviews::Book(book)});
        // The book is built in the style just chosen, and the dialog shows it.
        QCOMPARE(int(s.books->styles.first()), style);
        QVERIFY(!d->showsAlert());
        // The document view may come up later than the bytes, so the test waits for it.
        QVERIFY(QTest::qWaitFor([&] { return d->frame()->view() == PdfDocumentFrame::View::Document; }, 10000));
    }

    void aFailedRebuildShowsTheAlertAndGoesNoFurther_data()
    {
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("failed future") << false;
        QTest::newRow("thrown") << true;
    }
    void aFailedRebuildShowsTheAlertAndGoesNoFurther()
    {
        QFETCH(bool, atOnce);
        DialogOnScreen s;
        // Exactly one of the two flags is set, so each row takes one way of failing.
        s.books->fail = !atOnce;
        s.books->throwAtOnce = atOnce;
        s.hold();
        PdfPreviewDialog *d = s.open();
        // Called directly, as the selector has no part in this test. The default title from hold()
        // leads to the book of baptisms.
        d->regenerateWithNewStyle(QStringLiteral("classic"));
        UiKitWindow::settle();
        QCOMPARE(s.books->asked.size(), 1);
        // Checked only for the failed future, where the fake has cleared the bytes. After a throw
        // the holder still has the old document.
        if (!atOnce)
            QVERIFY(d->showsAlert());
        // A failed rebuild does not bring the previous style back.
        QCOMPARE(s.f.holder().state().selectedStyle.type, PdfStyleType::classic);
    }

    void theProgramRebuildsThroughTheHoldersBooks()
    {
        PreviewFixture f;
        f.window.showEmpty();
        f.holder().enablePreviewMode();
        f.holder().setPdfBytes(samplePdf(), QStringLiteral("2026"), QStringLiteral("Księga chrztów"));
        PdfPreviewDialog::show(f.c, f.window.get());
        PdfPreviewDialog *d = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (d = shownDialog<PdfPreviewDialog>()) != nullptr; }, 10000));
        // No override here, so the provider must supply the program's own builder. The cast proves
        // that the test does not run against a fake.
        QVERIFY(dynamic_cast<HolderBookPreviews *>(&registerBookPreviewsProvider(f.c)));
        d->regenerateWithNewStyle(QStringLiteral("minimalist"));
        QCOMPARE(f.holder().state().selectedStyle.type, PdfStyleType::minimalist);
        // The dialog follows the holder to its end: the new book, or the alert with no bytes.
        QVERIFY(QTest::qWaitFor([&] { return f.holder().state().status != PdfGenerationStatus::generating; }, 30000));
        UiKitWindow::settle();
        // Either outcome of the real build passes, as long as the dialog agrees with the holder:
        // an alert without bytes, no alert with them.
        QCOMPARE(d->showsAlert(), !f.holder().state().pdfBytes.has_value());
    }

    void saveClosesAndNamesTheStoredPath()
    {
        QTemporaryDir folder;
        // The first pass saves a file, the second has a save dialog that throws. Each gets a new
        // window and holder, while the folder is shared.
        for (const bool works : {true, false}) {
            DialogOnScreen s;
            PdfSaveTarget target;
            target.askSavePath = [&folder, works](const QString &name) -> std::optional<QString> {
                if (!works)
                    throw std::runtime_error("okno niedostępne");
                return folder.filePath(name);
            };
            // Throws in both passes: the working one has to take its path from askSavePath, and
            // the failing one has no other folder to turn to.
            target.documentsFolder = []() -> QString { throw std::runtime_error("brak folderu"); };
            // A fixed clock makes the end of the file name known: 10:15:30 on 19 December 2026
            // becomes _20261219_101530.pdf.
            target.now = [] { return QDateTime(QDate(2026, 12, 19), QTime(10, 15, 30)); };
            // Replaced before hold() and open(), so the bytes, the title and the dialog all meet
            // in this holder.
            s.f.c.overrideWithValue<PdfGeneratorNotifier>(pdfGeneratorNotifierProvider,
                                                          std::make_shared<PdfGeneratorNotifier>(target));
            s.hold();
            PdfPreviewDialog *d = s.open();
            awaitFuture(d->save());
            // The dialog closes after a failed save as well. The failure is left in the holder's
            // status, with no snack bar.
            awaitFuture(s.closed);
            if (works) {
                const QString path = s.f.holder().state().generatedFilePath.value_or(QString());
                QVERIFY(path.startsWith(folder.path()) && path.endsWith(QStringLiteral("_20261219_101530.pdf")));
                QVERIFY(QFile::exists(path));
                QCOMPARE(s.f.snack(), std::optional(QStringLiteral("PDF pobrany: ") + path));
            } else {
                QCOMPARE(s.f.holder().state().status, PdfGenerationStatus::error);
                QVERIFY(!s.f.snack());
            }
        }
    }
};

SORVIA_TEST(PdfPreviewDialogTest)
#include "test_pdf_preview_dialog.moc"
