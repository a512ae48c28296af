/*
 * Runs the generic sacrament list and the baptisms list of PdfGeneratorNotifier and checks both
 * the state it publishes and the pages it lays out. ListFixture joins a notifier to a scripted
 * save target and a parish that may be absent; its run method waits for a build and returns the
 * layout recorded in the shared LastLayout. Tests set preview, style, parish and the outcome of
 * saving first, then start the build, and read the final state after run. The row builder of the
 * baptisms list is also tested directly, without a notifier.
 */
#include "features/printouts/domain/baptisms_list_data.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier_list_builders.h"
#include "printout_test_support.h"
#include "scripted_save_target.h"
#include "support/registry.h"

#include <QTest>

namespace {

// Numbers run from 1 to n, so rowsOf(3) ends with "Osoba 3", and finding the last name shows that
// the list was printed to its end. The three cells of a row match the three headers.
QList<QStringList> rowsOf(int n)
{
    QList<QStringList> rows;
    for (int i = 1; i <= n; ++i)
        rows << QStringList{QString::number(i), QStringLiteral("Osoba %1").arg(i), QStringLiteral("01.02.2024")};
    return rows;
}

const QStringList headers{"Lp", "Imię i nazwisko", "Data"};

// startOfDay gives the first valid moment of the date in local time, which exists even on a day
// when a clock change skips midnight. Left out, notes is an absent value, which is not the same as
// an empty string.
baptisms::Baptism baptism(const QString &first, const QString &last, QDate date, std::optional<QString> notes = std::nullopt)
{
    baptisms::Baptism b;
    b.baptizedFirstName = first;
    b.baptizedLastName = last;
    b.baptismDate = db::DateTime(date.startOfDay());
    b.notes = std::move(notes);
    return b;
}

BaptismsListData baptismsOf(QList<baptisms::Baptism> list)
{
    BaptismsListData d;
    // The list is moved into one shared const object, so copies of the data point to the same list
    // and cannot change it. An empty list still gives a valid pointer and not null.
    d.baptisms = std::make_shared<const QList<baptisms::Baptism>>(std::move(list));
    return d;
}

// A holder with a scripted save dialog, a parish that may be absent and its own assets.
struct ListFixture {
    // The order of these members matters. They are built from top to bottom, so save exists before
    // notifier takes its target, and destroyed in reverse, so notifier is gone before save and
    // before the parish that its callback reads.
    ScriptedTarget save;
    std::optional<ParishConfiguration> parish;
    PrintoutParish printoutParish{true};
    QTemporaryDir emptyAssets;
    PdfGeneratorNotifier notifier{save.target()};
    QList<PdfGeneratorState> states;

    ListFixture()
    {
        // Both callbacks capture this, so a fixture has to stay where it was built and must not be
        // copied or moved. The parish is read when the notifier asks for it, which lets a test set
        // it after construction; an empty optional means no parish.
        notifier.setConfigurationSource([this] { return parish; });
        // Keeps a copy of every published state in order, so a test can also check the states
        // between start and end.
        QObject::connect(&notifier, &PdfGeneratorNotifier::stateChanged, &notifier, [this] { states << notifier.state(); });
    }
    // The generic list takes its look from pdfStylePreference, with the values klasyczny,
    // nowoczesny and minimalistyczny used here. The baptisms list follows the style set with
    // updateSelectedStyle, even when the preference names another.
    void withParish(const QString &style = QStringLiteral("klasyczny"))
    {
        parish = printoutParish.configuration;
        parish->diocese = QStringLiteral("krakowska");
        parish->pdfStylePreference = style;
    }
    // Runs the build to its end; gives what it laid out, and the failure text when it failed.
    pdf::DisplayList run(QFuture<void> build, QString *failure = nullptr)
    {
        QFuture<void> settled = settledFuture(build, 60000);
        try {
            // waitForFinished rethrows an exception stored in the future, which is how a failed
            // build shows itself. failure is written only then: after a success it keeps whatever
            // text it had, so a string used for two builds may still hold the first one's message.
            settled.waitForFinished();
        } catch (const std::exception &e) {
            if (failure)
                *failure = QString::fromUtf8(e.what());
        }
        // LastLayout is shared by the whole process, so its list is copied under the mutex. It
        // holds the layout recorded last, which after two builds at once may belong to the other
        // one.
        QMutexLocker lock(&LastLayout::instance().mutex);
        return LastLayout::instance().list;
    }
};

} // namespace

class PdfGeneratorListsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Without this, a build that fails before its layout would make run return the pages of an
    // earlier test.
    void init() { LastLayout::instance().list = {}; }

    void genericListStates_data()
    {
        QTest::addColumn<int>("dialog");
        QTest::addColumn<bool>("preview");
        QTest::addColumn<bool>("documentsFail");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expectedSubtitle");
        QTest::addColumn<QString>("where"); // chosen, documents or none
        QTest::addColumn<QString>("error");
        using D = ScriptedTarget::Dialog;
        // A null subtitle means that none was given; the state then shows the row count, "Lista 3
        // wpisów" for three rows.
        QTest::newRow("saved where chosen") << int(D::path) << false << false << QString() << int(PdfGenerationStatus::success)
                                            << "Lista 3 wpisów" << "chosen" << QString();
        QTest::newRow("own subtitle") << int(D::path) << false << false << "Rok 2024" << int(PdfGenerationStatus::success)
                                      << "Rok 2024" << "chosen" << QString();
        // Cancelling the dialog is no error: the file goes to the documents folder and the build
        // still succeeds.
        QTest::newRow("dialog cancelled") << int(D::cancel) << false << false << QString() << int(PdfGenerationStatus::success)
                                          << "Lista 3 wpisów" << "documents" << QString();
        QTest::newRow("preview") << int(D::path) << true << false << QString() << int(PdfGenerationStatus::success)
                                 << "Podgląd Lista małżeństw" << "none" << QString();
        // The dialog and the documents folder are both set to fail, so there is nowhere left to
        // save to.
        QTest::newRow("save fails") << int(D::fail) << false << true << QString() << int(PdfGenerationStatus::error)
                                    << "Lista 3 wpisów" << "none" << "Nie można zapisać pliku PDF: ";
    }

    void genericListStates()
    {
        QFETCH(int, dialog);
        QFETCH(bool, preview);
        QFETCH(bool, documentsFail);
        QFETCH(QString, subtitle);
        QFETCH(int, status);
        QFETCH(QString, expectedSubtitle);
        QFETCH(QString, where);
        QFETCH(QString, error);
        ListFixture f;
        f.save.dialog = ScriptedTarget::Dialog(dialog);
        f.save.documentsFail = documentsFail;
        if (preview)
            f.notifier.enablePreviewMode();
        // Puts an earlier document into the state, so the checks after the start can show that its
        // bytes and path are dropped.
        f.notifier.update({.pdfBytes = QByteArray("old"), .generatedFilePath = QStringLiteral("/old.pdf")});
        QString failure;
        QFuture<void> build = f.notifier.generateSacramentListPdfGeneric(
            rowsOf(3), headers, QStringLiteral("Lista małżeństw"), subtitle.isNull() ? std::nullopt : std::optional(subtitle));
        // The start: generating, the old document dropped, this run's title and metadata.
        const PdfGeneratorState &start = f.notifier.state();
        // These checks have to stay before run. The call sets the generating state before it
        // returns, and the end of the build replaces it.
        QCOMPARE(start.status, PdfGenerationStatus::generating);
        QVERIFY(!start.pdfBytes && !start.generatedFilePath && !start.errorMessage);
        QCOMPARE(start.title, QStringLiteral("Lista małżeństw"));
        // Preview changes the subtitle only at the end: that row starts with "Lista 3 wpisów" and
        // finishes with "Podgląd Lista małżeństw".
        QCOMPARE(start.subtitle, subtitle.isNull() ? QStringLiteral("Lista 3 wpisów") : subtitle);
        QCOMPARE(start.metadata->value("recordsCount").toInt(), 3);
        QVERIFY(start.metadata->value("generatedAt").toDateTime().isValid());
        f.run(build, &failure);

        const PdfGeneratorState &end = f.notifier.state();
        QCOMPARE(int(end.status), status);
        QCOMPARE(end.subtitle, expectedSubtitle);
        QCOMPARE(end.metadata->value("recordsCount").toInt(), 3);
        if (error.isEmpty()) {
            QVERIFY(failure.isEmpty());
            QVERIFY(end.pdfBytes && end.pdfBytes->startsWith("%PDF"));
            QVERIFY(pdf_tools::text(*end.pdfBytes).contains(QStringLiteral("Osoba 3")));
        } else {
            QVERIFY(!end.pdfBytes);
            QVERIFY2(end.errorMessage->startsWith(error), qPrintable(*end.errorMessage));
            // A failure has to arrive twice, as errorMessage in the state and as an exception in
            // the future, with the same wording in both.
            QVERIFY2(failure.contains(error), qPrintable(failure));
        }
        if (where == "none") {
            QVERIFY(!end.generatedFilePath);
        } else {
            const QString folder = where == "chosen" ? f.save.chosen.path() : f.save.documents.path();
            QVERIFY2(end.generatedFilePath->startsWith(folder), qPrintable(*end.generatedFilePath));
            // "Lista małżeństw" becomes lista_malzenstw: lower case, Polish letters made plain,
            // the space turned into an underscore. A date and then a date with time follow, here 7
            // March 2025 and 14:15:00. startsWith leaves the rest of the name open.
            QVERIFY(QFileInfo(*end.generatedFilePath).fileName().startsWith(QStringLiteral("lista_malzenstw_2025-03-07_20250307_141500")));
            QVERIFY(QFile::exists(*end.generatedFilePath));
        }
        // Only preview leaves suggested empty. The other rows, the cancelled and the failing one
        // included, get as far as the save dialog.
        QCOMPARE(f.save.suggested.isEmpty(), preview);
    }

    void aMissingFontFailsTheList()
    {
        ListFixture f;
        f.notifier.enablePreviewMode();
        // With an empty folder as the assets root no font can be read. Preview is on, so saving
        // plays no part in the error.
        f.notifier.setAssetsRoot(f.emptyAssets.path());
        QString failure;
        f.run(f.notifier.generateSacramentListPdfGeneric(rowsOf(1), headers, QStringLiteral("Lista")), &failure);
        QCOMPARE(f.notifier.state().status, PdfGenerationStatus::error);
        QVERIFY2(f.notifier.state().errorMessage->startsWith(QStringLiteral("Nieoczekiwany błąd podczas generowania PDF: ")),
                 qPrintable(*f.notifier.state().errorMessage));
        QVERIFY(!failure.isEmpty());
        // The baptisms list reports the same failure with its own opening words. An act is not
        // needed for it, because the headings of an empty list take a font too.
        f.run(f.notifier.generateBaptismsListPdf(baptismsOf({})), &failure);
        QVERIFY(f.notifier.state().errorMessage->startsWith(QStringLiteral("Błąd generowania PDF: ")));
    }

    void genericListPages_data()
    {
        QTest::addColumn<QString>("parish"); // none, or the style preference
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // The lines are compared whole, so the absent "PARAFIA" does not clash with "KANCELARIA
        // PARAFIALNA", which has to be present.
        QTest::newRow("no parish: modern, no parish block, no signature")
            << "none" << QStringList{"Lista małżeństw", "Rok 2024", "KANCELARIA PARAFIALNA", "Osoba 1", "Strona 1"}
            << QStringList{"Parafia pw. św. Józefa", "PARAFIA", "podpis proboszcza"};
        QTest::newRow("classic parish")
            << "klasyczny"
            << QStringList{"Parafia pw. św. Józefa", "Diecezja: krakowska", "ul. Kościelna 5, 30-001 Kraków", "Tel: 12 111 22 33",
                           "E-mail: kancelaria@parafia.pl", "Lista małżeństw", "Rok 2024", "podpis proboszcza"}
            << QStringList{};
        QTest::newRow("minimalist: table, signature and footer only")
            << "minimalistyczny" << QStringList{"Osoba 1", "podpis proboszcza", "Strona 1"}
            << QStringList{"Lista małżeństw", "Rok 2024", "KANCELARIA PARAFIALNA", "Parafia pw. św. Józefa"};
    }

    void genericListPages()
    {
        QFETCH(QString, parish);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        ListFixture f;
        // "none" leaves the fixture's parish empty, and the list falls back to the modern look,
        // whose title has size 16 where the classic one has 18.
        if (parish != "none")
            f.withParish(parish);
        f.notifier.enablePreviewMode();
        const pdf::DisplayList list =
            f.run(f.notifier.generateSacramentListPdfGeneric(rowsOf(2), headers, QStringLiteral("Lista małżeństw"), QStringLiteral("Rok 2024")));
        dumpPrintout(QStringLiteral("generic_list_") + parish, *f.notifier.state().pdfBytes);
        const QStringList lines = list.lines();
        for (const QString &p : present)
            QVERIFY2(lines.contains(p), qPrintable(p + " in " + lines.join('|')));
        for (const QString &a : absent)
            QVERIFY2(!lines.contains(a), qPrintable(a));
        const pdf::TextRun *title = list.find(QStringLiteral("Lista małżeństw"));
        // The minimalist page prints no title, so title is null there and the size is not
        // compared; its row already lists the title as absent.
        if (title)
            QCOMPARE(title->size, parish == "klasyczny" ? 18.0 : 16.0);
        // The minimalist page starts with the table at the style's top margin.
        if (parish == "minimalistyczny")
            QVERIFY(list.find(QStringLiteral("Imię i nazwisko"))->bounds().top() < 10 + 1 + 8 + 2);
        // toSize rounds each side to a whole point, so A4 gives 595 by 842. With no pages value(0)
        // returns an invalid size, and the comparison fails instead of reading past the list.
        QCOMPARE(pdf_tools::pageSizes(*f.notifier.state().pdfBytes).value(0).toSize(), QSize(595, 842));
    }

    // The slanted mark of a list lies within the page, below the table's heading row.
    void listWatermarkLiesWithinThePage_data()
    {
        QTest::addColumn<bool>("baptisms");
        QTest::addColumn<QString>("heading");
        QTest::newRow("generic list") << false << "Imię i nazwisko";
        QTest::newRow("baptisms list") << true << "Imię (imiona) dziecka";
    }
    void listWatermarkLiesWithinThePage()
    {
        QFETCH(bool, baptisms);
        QFETCH(QString, heading);
        ListFixture f;
        f.withParish();
        f.notifier.enablePreviewMode();
        const pdf::DisplayList list =
            baptisms ? f.run(f.notifier.generateBaptismsListPdf(baptismsOf({baptism("Jan", "Nowak", QDate(2024, 5, 1))})))
                     : f.run(f.notifier.generateSacramentListPdfGeneric(rowsOf(2), headers, QStringLiteral("Lista małżeństw")));
        QVERIFY(!list.pages.isEmpty());
        const pdf::DisplayPage &page = list.pages.first();
        const pdf::TextRun *mark = page.find(QStringLiteral("KANCELARIA PARAFIALNA"));
        const pdf::TextRun *head = page.find(heading);
        QVERIFY(mark && head);
        // mapRect gives the upright rectangle around the slanted text, so its outermost corners
        // are what must fit on the page. The heading is mapped in the same way, which puts both
        // into page coordinates before they are compared.
        const QRectF drawn = mark->transform.mapRect(mark->bounds());
        QVERIFY2(QRectF(QPointF(0, 0), page.size).contains(drawn),
                 qPrintable(QStringLiteral("%1,%2 %3×%4").arg(drawn.x()).arg(drawn.y()).arg(drawn.width()).arg(drawn.height())));
        QVERIFY(drawn.top() > head->transform.mapRect(head->bounds()).bottom());
    }

    void genericListRunsOverPages()
    {
        ListFixture f;
        f.notifier.enablePreviewMode();
        const pdf::DisplayList list = f.run(f.notifier.generateSacramentListPdfGeneric(rowsOf(80), headers, QStringLiteral("Lista")));
        // 80 rows need at least three pages, and each page has to repeat the table heading and
        // carry its own number, counted from 1 while the index starts at 0.
        QVERIFY(list.pages.size() >= 3);
        for (int p = 0; p < list.pages.size(); ++p) {
            QVERIFY(list.pages[p].lines().contains(QStringLiteral("Imię i nazwisko")));
            QVERIFY(list.pages[p].lines().contains(QStringLiteral("Strona %1").arg(p + 1)));
        }
        QVERIFY(list.lines().contains(QStringLiteral("Osoba 80")));
        // The subtitle made from the row count belongs to the state; it is not printed on the
        // list.
        QVERIFY(!list.lines().contains(QStringLiteral("Lista 80 wpisów")));
    }

    void logosAndSignatures_data()
    {
        QTest::addColumn<QString>("logoPath");
        QTest::addColumn<QSize>("logoSize"); // of the image drawn in the parish block
        // The sides differ, 12 by 6, so an image with width and height swapped would not match.
        QTest::newRow("data URI") << "data:image/png;base64," + QString::fromLatin1(pngBytes(Qt::red, 12, 6).toBase64()) << QSize(12, 6);
        // The expected size is read from the asset itself, so the row holds for a default logo of
        // another size. SORVIA_DATA_DIR has to point to the data folder: an unreadable file gives
        // a size of 0 by 0.
        QTest::newRow("missing file: default logo") << "/nonexistent/logo.png" << QImage(QString::fromLocal8Bit(qgetenv("SORVIA_DATA_DIR")) + "/assets/images/sorvia.png").size();
    }

    void logosAndSignatures()
    {
        QFETCH(QString, logoPath);
        QFETCH(QSize, logoSize);
        ListFixture f;
        f.withParish(QStringLiteral("nowoczesny"));
        // withParish has to come first, because it fills the optional that is changed here.
        f.parish->logoPath = logoPath;
        f.parish->signaturePath = QStringLiteral("/nonexistent/signature.png");
        f.notifier.enablePreviewMode();
        const pdf::DisplayList list = f.run(f.notifier.generateSacramentListPdfGeneric(rowsOf(1), headers, QStringLiteral("Lista")));
        const QList<pdf::ImageDraw> images = list.pages[0].images();
        // One image means the logo alone, as the signature's file does not exist and adds none.
        // The size compared next is that of the picture in pixels, not the size at which it is
        // drawn.
        QCOMPARE(images.size(), 1);
        QCOMPARE(images[0].image.size(), logoSize);
        // A signature that cannot be read leaves the signature block out.
        QVERIFY(!list.lines().contains(QStringLiteral("podpis proboszcza")));
    }

    void overlappingBuildsKeepTheirOwnTitles()
    {
        ListFixture f;
        f.notifier.enablePreviewMode();
        // Both builds are started before either is awaited, 400 rows against 1, so they can
        // overlap and finish in either order. What run returns is ignored, since LastLayout may
        // hold the pages of the other build.
        QFuture<void> big = f.notifier.generateSacramentListPdfGeneric(rowsOf(400), headers, QStringLiteral("Lista duża"));
        QFuture<void> small = f.notifier.generateSacramentListPdfGeneric(rowsOf(1), headers, QStringLiteral("Lista mała"));
        f.run(small);
        f.run(big);
        // Whichever finished last, its bytes stand under its own title and count.
        const PdfGeneratorState &s = f.notifier.state();
        QCOMPARE(s.status, PdfGenerationStatus::success);
        const QString text = pdf_tools::text(*s.pdfBytes);
        QVERIFY(text.contains(*s.title));
        QCOMPARE(s.subtitle, QStringLiteral("Podgląd ") + *s.title);
        // The count is derived from the title that ended up in the state: 400 for "Lista duża" and
        // 1 for "Lista mała". A mix of the two builds fails.
        QCOMPARE(s.metadata->value("recordsCount").toInt(), *s.title == QStringLiteral("Lista duża") ? 400 : 1);
        // States without bytes are passed over; each one that carries a document must carry that
        // document's title.
        for (const PdfGeneratorState &written : f.states)
            if (written.pdfBytes)
                QVERIFY(pdf_tools::text(*written.pdfBytes).contains(*written.title));
    }

    void baptismsListRows()
    {
        const QString thirty(30, QLatin1Char('x'));
        // Notes of 30 characters stay as they are. The second act has 31, which are cut to the
        // first 30 with three dots added, 33 in all. The third has an empty string, which gives an
        // empty cell.
        const BaptismsListData data = baptismsOf({baptism("Jan Paweł", "Nowak", QDate(2024, 3, 5), thirty),
                                                  baptism("Anna", "Kowalska", QDate(2024, 12, 24), thirty + "y"),
                                                  baptism("Ewa", "Lis", QDate(2025, 1, 1), QString())});
        const QList<QStringList> rows = PdfGeneratorNotifier::ListBuilders::baptismsRows(data);
        // The parentheses around the list are needed: without them the preprocessor takes the
        // commas between the braces for separators of macro arguments. The first cell is the place
        // in the list, counted from 1.
        QCOMPARE(rows[0], (QStringList{"1.", "Jan Paweł", "Nowak", "05.03.2024", thirty}));
        QCOMPARE(rows[1], (QStringList{"2.", "Anna", "Kowalska", "24.12.2024", thirty + "..."}));
        QCOMPARE(rows[2], (QStringList{"3.", "Ewa", "Lis", "01.01.2025", ""}));
    }

    void baptismsListStyles_data()
    {
        QTest::addColumn<QString>("style");
        // These lines are looked for on each page by itself, while the absent ones are checked
        // over the whole document.
        QTest::addColumn<QStringList>("everyPage");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("classic: header and footer on every page")
            << "classic" << QStringList{"LISTA CHRZTÓW", "Parafia pw. św. Józefa", "Lp.", "podpis duszpasterza",
                                        "System Sorvia - Zarządzanie Parafią"}
            << QStringList{"KANCELARYJNA KARTA"};
        QTest::newRow("modern: header, no footer") << "modern" << QStringList{"LISTA CHRZTÓW", "Lp."}
                                                   << QStringList{"podpis duszpasterza", "KANCELARYJNA KARTA"};
        // Title and parish name are absent as the lines the other styles use. This style is known
        // by "KANCELARYJNA KARTA" on the first page, which the other two must not print at all.
        QTest::newRow("minimalist: title block in the body") << "minimalist" << QStringList{"Lp."}
                                                             << QStringList{"LISTA CHRZTÓW", "Parafia pw. św. Józefa", "podpis duszpasterza"};
    }

    void baptismsListStyles()
    {
        QFETCH(QString, style);
        QFETCH(QStringList, everyPage);
        QFETCH(QStringList, absent);
        ListFixture f;
        f.withParish();
        // withParish has left the preference at klasyczny for every row, so the differences
        // expected below come from the selected style.
        f.notifier.updateSelectedStyle(PdfStyle::fromString(style));
        QList<baptisms::Baptism> many;
        // 70 acts fill at least two pages in each style, without which the checks on every page
        // would show nothing about repeated headers. The dates run from 2 January to 11 March
        // 2024.
        for (int i = 1; i <= 70; ++i)
            many << baptism(QStringLiteral("Dziecko %1").arg(i), "Nowak", QDate(2024, 1, 1).addDays(i));
        const pdf::DisplayList list = f.run(f.notifier.generateBaptismsListPdf(baptismsOf(many)));
        const PdfGeneratorState &s = f.notifier.state();
        QCOMPARE(s.status, PdfGenerationStatus::success);
        dumpPrintout(QStringLiteral("baptisms_list_") + style, *s.pdfBytes);
        QCOMPARE(s.title, QStringLiteral("Lista Chrztów"));
        QCOMPARE(s.subtitle, QStringLiteral("Wszystkie rekordy"));
        QCOMPARE(s.metadata->value("recordsCount").toInt(), 70);
        // Preview is off, so a file is written. Its name has a single stamp of date and time,
        // where the generic list puts a plain date before that.
        QVERIFY(QFileInfo(*s.generatedFilePath).fileName().startsWith(QStringLiteral("lista_chrztow_20250307_141500")));
        QVERIFY(list.pages.size() >= 2);
        for (const pdf::DisplayPage &page : list.pages) {
            const QStringList lines = page.lines();
            for (const QString &e : everyPage)
                QVERIFY2(lines.contains(e), qPrintable(e + " in " + lines.join('|')));
        }
        const QStringList lines = list.lines();
        for (const QString &a : absent)
            QVERIFY2(!lines.contains(a), qPrintable(a));
        // Every style has to print the label and its 65 dots as one line.
        QVERIFY(lines.contains(QStringLiteral("Nr aktu chrztu: ") + QString(65, QLatin1Char('.'))));
        QVERIFY(lines.contains(QStringLiteral("70.")));
        QCOMPARE(list.pages[0].lines().contains(QStringLiteral("KANCELARYJNA KARTA")), style == "minimalist");
        // Without a page footer the body closes with the time of generation after the table.
        const bool closing = style != "classic";
        // Keeps the last matching run of the last page. In the classic style that is the footer's
        // line at size 8, in the other two the closing line of the body at size 9.
        const pdf::TextRun *last = nullptr;
        for (const pdf::TextRun &t : list.pages.last().texts())
            if (t.text.startsWith(QStringLiteral("Wygenerowano: ")))
                last = &t;
        QVERIFY(last);
        QCOMPARE(last->size, closing ? 9.0 : 8.0);
        for (const QSizeF &size : pdf_tools::pageSizes(*s.pdfBytes))
            QCOMPARE(size.toSize(), QSize(595, 842));
    }

    void baptismsListPreviewAndEmpty()
    {
        ListFixture f;
        f.notifier.enablePreviewMode();
        const pdf::DisplayList list = f.run(f.notifier.generateBaptismsListPdf(baptismsOf({})));
        const PdfGeneratorState &s = f.notifier.state();
        // "Podgląd " goes before this list's own subtitle, while the generic list puts it before
        // the title.
        QCOMPARE(s.subtitle, QStringLiteral("Podgląd Wszystkie rekordy"));
        QVERIFY(!s.generatedFilePath);
        QCOMPARE(s.metadata->value("recordsCount").toInt(), 0);
        const QStringList lines = list.lines();
        // The table heading is printed even when there are no acts. With no parish set, the page
        // shows "PARAFIA".
        QVERIFY(lines.contains(QStringLiteral("Uwagi")));
        QVERIFY(lines.contains(QStringLiteral("PARAFIA")));
        QVERIFY(!lines.contains(QStringLiteral("1.")));
    }

    void baptismsListSaveFailureKeepsTheCount()
    {
        ListFixture f;
        // As in the failing row of the generic list, both ways of saving have to fail for the
        // build to end in an error.
        f.save.dialog = ScriptedTarget::Dialog::fail;
        f.save.documentsFail = true;
        QString failure;
        f.run(f.notifier.generateBaptismsListPdf(baptismsOf({baptism("Jan", "Nowak", QDate(2024, 3, 5))})), &failure);
        const PdfGeneratorState &s = f.notifier.state();
        QCOMPARE(s.status, PdfGenerationStatus::error);
        QVERIFY(s.errorMessage->startsWith(QStringLiteral("Nie można zapisać pliku PDF: ")));
        QVERIFY(!s.pdfBytes);
        // The record count set for this build has to survive the change to the error state,
        // although the bytes are dropped.
        QCOMPARE(s.metadata->value("recordsCount").toInt(), 1);
        QVERIFY(failure.contains(QStringLiteral("Nie można zapisać pliku PDF: ")));
    }
};

SORVIA_TEST(PdfGeneratorListsTest)
#include "test_pdf_generator_lists.moc"
