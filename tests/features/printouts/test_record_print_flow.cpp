/*
 * Runs the baptism print actions with test hooks in place of the parish lookup, the notes question
 * and the preview, then checks what was recorded and what the PDF holder ends up with. hooks() and
 * context() both write into one Recorded, so a test reads messages, colours, questions and
 * previews from a single place. A run passes the parish check, the record check and, for the
 * certificate, the notes question; then the document is built, handed to the holder and previewed.
 * The tests stop that path at its different points or let it finish.
 */
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/printouts/presentation/print/baptism_print_actions.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

using baptisms::Baptism;

namespace {

// The hooks and the message callback hold a reference to this object, so it has to outlive every
// flow that was given them.
struct Recorded {
    QStringList messages;
    QList<QColor> colours;
    int previews = 0;
    QList<bool> notesAsked;
};

PrintFlowHooks hooks(Recorded &r, std::optional<ParishConfiguration> configuration, bool includeNotes = true)
{
    PrintFlowHooks h;
    // The configuration is copied into the lambda, so a std::nullopt passed to hooks() is what a
    // flow sees as a parish that has not been set up.
    h.configuration = [configuration](ProviderContainer &) { return configuration; };
    h.askIncludeNotes = [&r, includeNotes](const PrintContext &) {
        r.notesAsked << includeNotes;
        // The answer is ready at once, so no dialog has to be driven, while the flow still goes
        // through its asynchronous path.
        return QtFuture::makeReadyFuture(includeNotes);
    };
    h.openPreview = [&r](const PrintContext &) { ++r.previews; };
    return h;
}

PrintContext context(QWidget *page, ProviderContainer &c, Recorded &r)
{
    return {page, &c, [&r](const QString &m, std::optional<QColor> colour) {
                r.messages << m;
                // A message without a colour is stored as an invalid QColor, which keeps messages
                // and colours the same length and index.
                r.colours << colour.value_or(QColor());
            }};
}

Baptism baptism()
{
    Baptism b;
    b.baptizedFirstName = QStringLiteral("Jan");
    b.baptizedLastName = QStringLiteral("Nowak");
    b.baptismDate = db::DateTime(QDateTime(QDate(2024, 6, 2), QTime(12, 0)));
    // The wording differs from the heading "Uwagi z księgi" that the tests search for, so a match
    // there comes from the notes section's heading and not from this text.
    b.notes = QStringLiteral("Uwaga z księgi");
    return b;
}

} // namespace

class RecordPrintFlowTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no case can lean on
    // assets cached by the one before it.
    void init() { PrintoutAssetsLoader::clearCaches(); }

    void aRowsCertificateReachesTheHolderWithItsLanguageSwitch()
    {
        ProviderContainer c;
        QWidget page;
        Recorded r;
        PrintoutParish parish;
        auto actions = makeBaptismPrintActions({}, hooks(r, parish.configuration, false));
        // generated() is given a QByteArray future, so the void result of generate() is mapped to
        // empty bytes. The real PDF is read from the holder's state further down.
        const GeneratedPrintout first = generated(
            actions->generate(QStringLiteral("baptism_certificate"), context(&page, c, r), baptism()).then([] {
                return QByteArray();
            }));
        Q_UNUSED(first);
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.notesAsked, QList<bool>{false});
        QCOMPARE(r.previews, 1);
        PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(c);
        QCOMPARE(*holder.state().title, QStringLiteral("Świadectwo Chrztu"));
        QCOMPARE(*holder.state().subtitle, QStringLiteral("Jan Nowak"));
        QVERIFY(holder.state().isSacramentDocument);
        QVERIFY(holder.state().pdfBytes->startsWith("%PDF"));
        // The record does carry a note, so the missing heading shows that the refusal reached the
        // document.
        QVERIFY(!pdf_tools::text(*holder.state().pdfBytes).contains(QStringLiteral("Uwagi z księgi")));

        // The switch rebuilds the same record with the same answer about notes.
        const GeneratedPrintout latin = generated(holder.setDocumentLanguage(QStringLiteral("la")).then([] { return QByteArray(); }));
        QCOMPARE(holder.state().documentLanguage, QStringLiteral("la"));
        QCOMPARE(holder.state().status, PdfGenerationStatus::success);
        QCOMPARE(latin.lines().first(), QStringLiteral("†"));
        // indexOf() gives -1 for a missing line, so a lost Polish title fails this comparison.
        // That the Latin title is there at all is settled by the last check, on the PDF text.
        QVERIFY(latin.lines().indexOf(QStringLiteral("Testimonium Baptismatis"))
                < latin.lines().indexOf(QStringLiteral("ŚWIADECTWO CHRZTU ŚWIĘTEGO")));
        QVERIFY(!latin.has(QStringLiteral("Uwagi z księgi parafialnej")));
        QVERIFY(pdf_tools::withoutSpaces(pdf_tools::text(*holder.state().pdfBytes)).contains(QStringLiteral("TestimoniumBaptismatis")));
    }

    void subtitlesNameTheBaptism_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        // The first two documents show the bare name, while the other three put "Chrzest: " before
        // it.
        QTest::newRow("office card") << "baptism_office_card" << "Kancelaryjna Karta Chrztu Świętego" << "Jan Nowak";
        QTest::newRow("ad sacra") << "baptism_ad_sacra" << "AD SACRA Wyciąg z aktu chrztu" << "Jan Nowak";
        QTest::newRow("godparents") << "godparent_certificate" << "Świadectwo Rodzica Chrzestnego" << "Chrzest: Jan Nowak";
        QTest::newRow("preparation") << "baptism_preparation" << "Przygotowanie do Chrztu Świętego" << "Chrzest: Jan Nowak";
        QTest::newRow("consent") << "baptism_consent" << "Zgoda na przyjęcie Sakramentu Chrztu poza parafią zamieszkania"
                                 << "Chrzest: Jan Nowak";
    }
    void subtitlesNameTheBaptism()
    {
        QFETCH(QString, id);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        ProviderContainer c;
        QWidget page;
        Recorded r;
        PrintoutParish parish;
        auto actions = makeBaptismPrintActions({}, hooks(r, parish.configuration));
        awaitFuture(actions->generate(id, context(&page, c, r), baptism()), 30000);
        // These documents do not raise the notes question, although the record has a note; the
        // certificate in the test above does.
        QVERIFY(r.notesAsked.isEmpty());
        QCOMPARE(*pdfGeneratorNotifierProvider(c).state().title, title);
        QCOMPARE(*pdfGeneratorNotifierProvider(c).state().subtitle, subtitle);
        QCOMPARE(r.previews, 1);
    }

    void stopsWithoutParishRecordOrPage()
    {
        ProviderContainer c;
        Recorded r;
        // Held by pointer, unlike in the other tests, so that it can be destroyed in the middle of
        // a run.
        auto page = std::make_unique<QWidget>();
        auto withoutParish = makeBaptismPrintActions({}, hooks(r, std::nullopt));
        awaitFuture(withoutParish->generate(QStringLiteral("baptism_certificate"), context(page.get(), c, r), baptism()));
        QCOMPARE(r.messages, QStringList{QStringLiteral("Brak konfiguracji parafii. Uzupełnij dane w ustawieniach.")});
        QCOMPARE(r.colours.first(), QColor(0xFF, 0x98, 0x00));
        // The parish is checked before the notes question, so the user is not asked about a
        // document that cannot be made.
        QVERIFY(r.notesAsked.isEmpty());

        // No record and a chooser that gives none (test mode): nothing at all.
        r.messages.clear();
        PrintoutParish parish;
        auto actions = makeBaptismPrintActions({}, hooks(r, parish.configuration));
        awaitFuture(actions->generate(QStringLiteral("baptism_certificate"), context(page.get(), c, r), std::nullopt));
        QVERIFY(r.messages.isEmpty());
        QCOMPARE(r.previews, 0);

        // The page goes away while the document is made: no hand-off, no preview.
        QFuture<void> running = actions->generate(QStringLiteral("baptism_office_card"), context(page.get(), c, r), baptism());
        // The page is deleted after the run has started and before the test waits for it, so the
        // steps that follow the building meet a destroyed widget.
        page.reset();
        awaitFuture(running, 30000);
        QCOMPARE(r.previews, 0);
        // The container is shared by all three runs, so an empty state here means that none of
        // them handed a document over.
        QVERIFY(!pdfGeneratorNotifierProvider(c).state().pdfBytes);
    }

    void failuresAreReportedWithoutTheirPrefix_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        // The text thrown for this row is "FileSystemException: brak miejsca na dysku"; the type
        // name is cut off and "Błąd generowania: " put in its place.
        QTest::newRow("typed error") << 0 << "Błąd generowania: brak miejsca na dysku";
        QTest::newRow("holder exception") << 1 << "Błąd generowania: Nie można zapisać pliku PDF: x";
        QTest::newRow("plain") << 2 << "Błąd generowania: zepsute";
    }
    void failuresAreReportedWithoutTheirPrefix()
    {
        QFETCH(int, kind);
        QFETCH(QString, message);
        ProviderContainer c;
        QWidget page;
        Recorded r;
        PrintoutParish parish;
        RecordPrintFlow<Baptism>::Document failing{
            QStringLiteral("x"), false, QStringLiteral("T"), [](const Baptism &) { return QString(); },
            [kind](const Baptism &, const ParishConfiguration &, const QString &, bool) -> QFuture<QByteArray> {
                std::exception_ptr e = kind == 0 ? std::make_exception_ptr(std::runtime_error("FileSystemException: brak miejsca na dysku"))
                                       : kind == 1 ? std::make_exception_ptr(PdfGeneratorException(QStringLiteral("Nie można zapisać pliku PDF: x")))
                                                   : std::make_exception_ptr(std::runtime_error("zepsute"));
                // The error travels inside the future instead of being thrown by the builder, so
                // the flow has to pick it up when the future finishes.
                return QtFuture::makeExceptionalFuture<QByteArray>(e);
            }};
        RecordPrintFlow<Baptism> flow({}, {failing}, {}, hooks(r, parish.configuration));
        awaitFuture(flow.generate(QStringLiteral("x"), context(&page, c, r), baptism()));
        QCOMPARE(r.messages, QStringList{message});
        QCOMPARE(r.colours.first(), QColor(0xF4, 0x43, 0x36));
        QCOMPARE(r.previews, 0);
    }

    void theBaptismPageUsesTheRealDocuments()
    {
        ProviderContainer c;
        // The provider's result is cast to the concrete flow to reach definitions(). A pointer
        // cast yields null on a mismatch, which the next check reports instead of an exception.
        auto *flow = dynamic_cast<RecordPrintFlow<Baptism> *>(&baptismPrintActionsProvider(c));
        QVERIFY(flow);
        QCOMPARE(flow->definitions().size(), 6);
        QCOMPARE(flow->definitions().first().id, QStringLiteral("baptism_certificate"));
    }
};

SORVIA_TEST(RecordPrintFlowTest)
#include "test_record_print_flow.moc"
