/*
 * Tests the PDF preview page: its keys, toolbar, language switch, header and suggested file names.
 * A test puts a document into the shared holder, acts on the page and reads the outcome from fakes
 * for the printer, the save dialog and sharing, or from the snack bar. The page only asks to be
 * closed, through a signal that a spy counts. The clock is fixed, so dates in the header and in
 * file names are known in advance.
 */
#include "kit/widgets/elided_label.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/printouts/presentation/pages/pdf_preview_page.h"
#include "features/printouts/presentation/widgets/pdf_document_frame.h"
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"
#include "preview_fixture.h"
#include "support/registry.h"

#include <QFile>
#include <QLabel>
#include <QPromise>
#include <QSignalSpy>
#include <QTest>

namespace {

// Appears as 20261219-1015 in the expected file names and as 19.12.2026 in the badge of the
// header.
const QDateTime fixedNow(QDate(2026, 12, 19), QTime(10, 15));

// The fixture comes first because the constructor body needs its container and window to build and
// show the page.
struct PageOnScreen {
    PreviewFixture f;
    PdfPreviewPage *page;
    std::unique_ptr<QSignalSpy> closed;

    explicit PageOnScreen(bool cancelSave = false, int width = 1000) : f(cancelSave, width)
    {
        page = new PdfPreviewPage(f.c, nullptr);
        page->setClock([] { return fixedNow; });
        // Created before the page is shown, so no request to close can go uncounted.
        closed = std::make_unique<QSignalSpy>(page, &PdfPreviewPage::closeRequested);
        f.window.show(page);
        f.window.get()->activateWindow();
        // Without an active window no widget has the keyboard focus, and the tests that press keys
        // would prove nothing.
        QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    }
    void keys(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to the widget that has the focus, as they would for a user. The page is used
        // only when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : page, key, modifiers);
        UiKitWindow::settle();
    }
    // An empty regenerate means that the document cannot be rebuilt in another language.
    void hold(const QByteArray &bytes, const QString &subtitle = QStringLiteral("Jan Nowak"),
              const QString &title = QStringLiteral("Świadectwo Chrztu"), bool sacrament = true,
              RegenerateCallback regenerate = {})
    {
        f.holder().setPdfBytes(bytes, subtitle, title, sacrament, std::move(regenerate));
        UiKitWindow::settle();
    }
};

} // namespace

class PdfPreviewPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void withoutAPdfOnlyTheCardAndNoKeys()
    {
        PageOnScreen s;
        QVERIFY(!s.page->showsDocument());
        auto *text = s.page->findChild<QLabel *>(QStringLiteral("noPdfText"));
        QVERIFY(text && text->isVisible());
        QCOMPARE(text->text(), QStringLiteral("Brak wygenerowanego dokumentu PDF"));
        s.keys(Qt::Key_P, Qt::ControlModifier);
        s.keys(Qt::Key_S, Qt::ControlModifier);
        s.keys(Qt::Key_Escape);
        QVERIFY(s.f.printer().jobs().isEmpty());
        QVERIFY(s.f.saveDialog->lastSuggestedName().isEmpty());
        QCOMPARE(s.closed->count(), 0);
        // With no document the keys are dead, Escape included, so this button is the way back that
        // the test checks.
        s.page->findChild<LiquidHoverExpandButton *>(QStringLiteral("emptyBackButton"))->click();
        QCOMPARE(s.closed->count(), 1);
    }

    void keysActOnlyWhileBytesAreHeld()
    {
        PageOnScreen s;
        const QByteArray pdf = samplePdf();
        s.hold(pdf);
        QVERIFY(s.page->showsDocument());
        // The page has the focus: no click needed before the keys work.
        QVERIFY(s.page->isAncestorOf(QApplication::focusWidget()) || QApplication::focusWidget() == s.page);
        s.keys(Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(s.f.printer().jobs().size(), 1);
        // Built from the subtitle, the parish and the clock: "Jan Nowak", "Parafia św. Anny" and
        // 10:15 on 19 December 2026, in lower case, without Polish letters and joined by
        // underscores.
        QCOMPARE(s.f.printer().jobs()[0].documentName, QStringLiteral("jan_nowak_parafia_sw_anny_20261219-1015.pdf"));
        QCOMPARE(s.f.printer().jobs()[0].pdf, pdf);
        s.keys(Qt::Key_S, Qt::ControlModifier);
        const QString path = s.f.folder.filePath(QStringLiteral("jan_nowak_parafia_sw_anny_20261219-1015.pdf"));
        QCOMPARE(s.f.snack(), std::optional(QStringLiteral("Zapisano: ") + path));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // The file must hold the same bytes that were printed, not a newly built document.
        QCOMPARE(saved.readAll(), pdf);
        s.keys(Qt::Key_Escape);
        // The signal is all that happens here: nobody answers it, so the page stays on screen and
        // the test can go on with it.
        QCOMPARE(s.closed->count(), 1);

        // A printout started elsewhere clears the bytes: the keys go dead again.
        s.f.holder().update({.status = PdfGenerationStatus::generating, .clearBytes = true});
        UiKitWindow::settle();
        QVERIFY(!s.page->showsDocument());
        s.keys(Qt::Key_P, Qt::ControlModifier);
        s.keys(Qt::Key_Escape);
        // Both counts stay at one from before, so neither key had an effect.
        QCOMPARE(s.f.printer().jobs().size(), 1);
        QCOMPARE(s.closed->count(), 1);
    }

    void languageToggleOnlyForSacramentDocuments()
    {
        PageOnScreen s;
        // The last argument says that this is not a sacrament document, and it alone must hide the
        // toggle.
        s.hold(samplePdf(), QStringLiteral("Kowalscy"), QStringLiteral("Lista"), false);
        QVERIFY(!s.page->languageToggle()->isVisible());

        QStringList asked;
        // A QPromise cannot be copied. Through a shared pointer the callback can be, and the test
        // keeps its own hold on the promise to finish it later.
        auto promise = std::make_shared<QPromise<QByteArray>>();
        const QByteArray polish = samplePdf(QStringLiteral("Polski"));
        s.hold(polish, QStringLiteral("Jan Nowak"), QStringLiteral("Świadectwo Chrztu"), true,
               [&asked, promise](const QString &language) {
                   asked << language;
                   promise->start();
                   return promise->future();
               });
        DocumentLanguageToggle *toggle = s.page->languageToggle();
        QVERIFY(toggle->isVisible());
        // The highlighted tab asks for nothing.
        toggle->tab(QStringLiteral("pl"))->click();
        QVERIFY(asked.isEmpty());
        toggle->tab(QStringLiteral("la"))->click();
        UiKitWindow::settle();
        // One request with the code of the clicked tab. The promise is still open, so the holder
        // must stay in the generating state.
        QCOMPARE(asked, QStringList{"la"});
        QCOMPARE(s.f.holder().state().status, PdfGenerationStatus::generating);
        QCOMPARE(s.page->frame()->view(), PdfDocumentFrame::View::Generating);
        // While the switch runs the toolbar works on the previous bytes.
        for (const char *name : {"printButton", "downloadButton", "shareButton", "backButton"})
            QVERIFY2(s.page->button(QString::fromLatin1(name))->isEnabled(), name);
        s.page->printPdf();
        // The Latin bytes do not exist yet, so the job must carry the Polish ones.
        QCOMPARE(s.f.printer().jobs().last().pdf, polish);

        const QByteArray latin = samplePdf(QStringLiteral("Latina"));
        promise->addResult(latin);
        promise->finish();
        QVERIFY(QTest::qWaitFor([&] { return s.f.holder().state().status == PdfGenerationStatus::success; }, 10000));
        UiKitWindow::settle();
        // Read after the rebuild has succeeded: the toggle now stands at Latin.
        QCOMPARE(toggle->language(), QStringLiteral("la"));
        QVERIFY(QTest::qWaitFor([&] { return s.page->frame()->view() == PdfDocumentFrame::View::Document; }, 10000));
        // Latin is now the highlighted tab, so this click must not add a second request to the
        // list.
        toggle->tab(QStringLiteral("la"))->click();
        QCOMPARE(asked, QStringList{"la"});

        // Handed over without a way to rebuild it, the document keeps its language.
        s.hold(polish, QStringLiteral("Jan Nowak"), QStringLiteral("Świadectwo Chrztu"), true);
        toggle->tab(QStringLiteral("la"))->click();
        UiKitWindow::settle();
        QCOMPARE(s.f.holder().state().documentLanguage, QStringLiteral("pl"));
        QCOMPARE(toggle->language(), QStringLiteral("pl"));
    }

    void headerFallsBackAndTightensOnNarrowWindows_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("shownTitle");
        QTest::addColumn<bool>("subtitleShown");
        // Font sizes in pixels. A window 1000 wide uses 11, 14 and 12, and one 500 wide uses 10,
        // 12 and 11.
        QTest::addColumn<QList<int>>("pixels"); // badge, title, subtitle
        QTest::newRow("wide") << 1000 << "Świadectwo Chrztu" << "Jan Nowak" << "Świadectwo Chrztu" << true << QList<int>{11, 14, 12};
        // A subtitle of blanks counts as none: the dot before it must vanish too, or it would
        // separate the title from nothing.
        QTest::newRow("blank subtitle") << 1000 << "Świadectwo Chrztu" << "   " << "Świadectwo Chrztu" << false
                                        << QList<int>{11, 14, 12};
        QTest::newRow("no title, narrow") << 500 << QString() << "Jan Nowak" << "Świadectwo / Dokument PDF" << true
                                          << QList<int>{10, 12, 11};
    }
    void headerFallsBackAndTightensOnNarrowWindows()
    {
        QFETCH(int, width);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        QFETCH(QString, shownTitle);
        QFETCH(bool, subtitleShown);
        QFETCH(QList<int>, pixels);
        PageOnScreen s(false, width);
        s.f.holder().update({.status = PdfGenerationStatus::success, .pdfBytes = samplePdf(), .subtitle = subtitle});
        // A null title is never written to the holder, so that row tests a title that was not set,
        // not an empty one.
        if (!title.isNull())
            s.f.holder().update({.title = title});
        UiKitWindow::settle();
        PdfPreviewHeader *h = s.page->header();
        QCOMPARE(h->badge()->text(), QStringLiteral("WYDRUK SYSTEMOWY • 19.12.2026"));
        QCOMPARE(h->title()->text(), shownTitle);
        // The title is shown, not squeezed out by the subtitle beside it.
        QCOMPARE(h->title()->shownText(), shownTitle);
        QCOMPARE(h->dot()->isVisible(), subtitleShown);
        QCOMPARE(h->subtitle()->isVisible(), subtitleShown);
        // The extra parentheses are needed because the macro would otherwise take the commas
        // inside the braces as separators of its own arguments.
        QCOMPARE((QList<int>{h->badge()->font().pixelSize(), h->title()->font().pixelSize(), h->subtitle()->font().pixelSize()}),
                 pixels);
    }

    void printSaveAndShareReportThroughFakes()
    {
        PageOnScreen s(true);
        const QByteArray pdf = samplePdf();
        s.hold(pdf);
        s.f.printer().failWith(QStringLiteral("drukarka offline"));
        s.page->printPdf();
        QVERIFY(QTest::qWaitFor([&] { return s.f.snack().has_value(); }, 10000));
        QCOMPARE(*s.f.snack(), QStringLiteral("Błąd drukowania: drukarka offline"));
        // Cleared so that the check for silence after the cancelled save does not find the
        // printing error.
        snackBarMessengerProvider(s.f.c).hideCurrent();

        // A cancelled save writes nothing and says nothing.
        s.page->downloadPdf();
        // The name was offered, so the dialog really was asked. The missing file comes from
        // cancelling, not from a save that never began.
        QCOMPARE(s.f.saveDialog->lastSuggestedName(), QStringLiteral("jan_nowak_parafia_sw_anny_20261219-1015.pdf"));
        QVERIFY(!s.f.snack());
        QVERIFY(QDir(s.f.folder.path()).isEmpty());

        // A folder that cannot be written.
        auto broken = std::make_shared<StandInFileSaveDialog>(s.f.folder.filePath(QStringLiteral("brak/folderu")));
        // Swapped while the page is open: the next download must already use the new dialog.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(broken);
        s.page->downloadPdf();
        QVERIFY(s.f.snack() && s.f.snack()->startsWith(QStringLiteral("Nie udało się zapisać pliku: ")));

        s.page->sharePdf();
        QCOMPARE(s.f.sharing->requests.size(), 1);
        const Sharing::Request shared = s.f.sharing->requests[0];
        QCOMPARE(shared.bytes, pdf);
        QCOMPARE(shared.fileName, QStringLiteral("jan_nowak_parafia_sw_anny_20261219-1015.pdf"));
        QCOMPARE(shared.subject, QStringLiteral("Świadectwo Chrztu"));
        QCOMPARE(shared.body, QStringLiteral("Załączam wygenerowany dokument PDF (Jan Nowak)."));
        QVERIFY(shared.anchor.isValid());

        // Empty strings overwrite the title and subtitle, and sharing must treat them as missing:
        // the subject falls back to a general one and the body names "Dokument".
        s.f.holder().update({.title = QString(), .subtitle = QString()});
        s.page->sharePdf();
        QCOMPARE(s.f.sharing->requests.last().subject, QStringLiteral("Dokument PDF z systemu Sorvia"));
        QCOMPARE(s.f.sharing->requests.last().body, QStringLiteral("Załączam wygenerowany dokument PDF (Dokument)."));

        s.f.sharing->failure = QStringLiteral("brak programu pocztowego");
        s.page->sharePdf();
        // The message of the failed save may still be showing, so the new error has to take its
        // place.
        QCOMPARE(*s.f.snack(), QStringLiteral("Błąd udostępniania: brak programu pocztowego"));
    }

    void suggestedFileName_data()
    {
        QTest::addColumn<QString>("subtitle"); // null: none
        QTest::addColumn<QString>("parish");   // null: no current parish
        QTest::addColumn<QString>("expected");
        QTest::newRow("example") << "Świadectwo chrztu" << "Parafia św. Anny" << "swiadectwo_chrztu_parafia_sw_anny_20261219-1015.pdf";
        QTest::newRow("nothing") << QString() << QString() << "dokument_20261219-1015.pdf";
        QTest::newRow("no parish") << "Jan Nowak" << QString() << "jan_nowak_20261219-1015.pdf";
        // Every sign is dropped, but the subtitle still counts as given: its empty part is joined
        // to the parish, which leaves the underscore at the front.
        QTest::newRow("only dropped signs") << "§„”" << "Parafia św. Anny" << "_parafia_sw_anny_20261219-1015.pdf";
        // A run of two or three spaces becomes one underscore, and the colon disappears.
        QTest::newRow("runs of spaces") << "Chrzest:  Jan   Nowak" << "Parafia" << "chrzest_jan_nowak_parafia_20261219-1015.pdf";
    }
    void suggestedFileName()
    {
        QFETCH(QString, subtitle);
        QFETCH(QString, parish);
        QFETCH(QString, expected);
        // Null turns into an empty optional, which leaves that part out of the name. Text that is
        // not null is passed on, even if nothing of it survives.
        const auto optional = [](const QString &s) { return s.isNull() ? std::nullopt : std::optional<QString>(s); };
        // A static function that is given the time, so no page or window is needed.
        QCOMPARE(PdfPreviewPage::suggestedFileName(optional(subtitle), optional(parish), fixedNow), expected);
    }
};

SORVIA_TEST(PdfPreviewPageTest)
#include "test_pdf_preview_page.moc"
