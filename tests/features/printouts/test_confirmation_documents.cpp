/*
 * Checks the confirmation certificate and the confirmation witness certificate, first as PDFs and
 * then through the print actions that offer them. One sample record feeds the tests, and each test
 * that needs gaps changes its own copy. The layout test looks for titles in reading order in
 * Polish and Latin, and the fallback test covers absent values. The last test replaces the
 * user-facing steps with hooks and reads the outcome from the PDF notifier's state in a
 * ProviderContainer.
 */
#include "features/printouts/presentation/services/confirmation_certificate_generator.h"
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "features/printouts/presentation/print/confirmation_print_actions.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(10, 0))); }

// Returns a new record on each call with all the fields these documents print filled in, so a test
// can blank some of them without affecting the others.
confirmations::Confirmation confirmation()
{
    confirmations::Confirmation c;
    c.firstName = QStringLiteral("Kacper");
    c.lastName = QStringLiteral("Mazur");
    c.confirmationName = QStringLiteral("Franciszek");
    c.confirmationDate = day(2024, 6, 8);
    c.confirmationPlace = QStringLiteral("Kościół pw. św. Józefa");
    c.bishopPerforming = QStringLiteral("bp Jan Zając");
    c.witnessName = QStringLiteral("Paweł Mazur");
    c.witnessOriginParish = QStringLiteral("Parafia Mariacka");
    c.notes = QStringLiteral("Przygotowanie w grupie parafialnej.");
    return c;
}

// Only "confirmation" selects the certificate for the confirmed person; every other name gives the
// witness certificate. Both are made from the same sample record.
QFuture<QByteArray> make(const QString &document, const ParishConfiguration &p, const QString &language)
{
    if (document == QLatin1String("confirmation"))
        return ConfirmationCertificateGenerator::generate(confirmation(), p, language);
    return ConfirmationWitnessCertificateGenerator::generate(confirmation(), p, language);
}

} // namespace

class ConfirmationDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The loader's caches are emptied before each test so that assets loaded by an earlier one
    // aren't reused, and the date is fixed to keep the printed text the same on every run.
    void init()
    {
        PrintoutFormatter::today = [] { return QDate(2025, 5, 3); };
        PrintoutAssetsLoader::clearCaches();
    }

    // The expected strings have no spaces because they are compared with extracted(), whose text
    // has none either. Their order within a row matters, as each is searched for after the one
    // before it.
    void onePageA4WithTitlesInOrder_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("inOrder"); // without white space
        QTest::newRow("confirmation pl") << "confirmation" << "pl"
                                         << QStringList{"ŚWIADECTWOBIERZMOWANIA", "TestimoniumConfirmationis",
                                                        "Imię(imiona)inazwiskobierzmowanego", "Imięprzyjęteprzybierzmowaniu",
                                                        "Miejsceidatabierzmowania", "Biskupudzielającysakramentu",
                                                        "Świadekbierzmowania", "Parafiaświadka", "Uwagizksięgiparafialnej",
                                                        "Podpisproboszcza"};
        // Latin swaps the two titles of this certificate but leaves its field labels in Polish.
        QTest::newRow("confirmation la") << "confirmation" << "la"
                                         << QStringList{"TestimoniumConfirmationis", "ŚWIADECTWOBIERZMOWANIA",
                                                        "Imię(imiona)inazwiskobierzmowanego", "Podpisproboszcza"};
        QTest::newRow("witness pl") << "witness" << "pl"
                                    << QStringList{"ŚWIADECTWOŚWIADKABIERZMOWANIA", "Świadekbierzmowaniawinien",
                                                   "Imięinazwiskoświadkabierzmowania", "Kandydat(ka)dobierzmowania",
                                                   "kan.893", "Podpisproboszcza"};
        // Here the labels themselves change to Latin, unlike those of the certificate for the
        // confirmed person.
        QTest::newRow("witness la") << "witness" << "la"
                                    << QStringList{"TestimoniumTestisConfirmationis", "Testisconfirmationis",
                                                   "Nomenetcognomentestis", "Confirmandus/Confirmanda", "can.893CIC",
                                                   "Parochus"};
    }
    void onePageA4WithTitlesInOrder()
    {
        QFETCH(QString, document);
        QFETCH(QString, language);
        QFETCH(QStringList, inOrder);
        PrintoutParish parish(true);
        const GeneratedPrintout out = generated(make(document, parish.configuration, language));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(out.bytes);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(qAbs(sizes[0].width() - 595) <= 1 && qAbs(sizes[0].height() - 842) <= 1);
        const QString text = out.extracted();
        // Marks where the next search begins, so a string that appears only before its predecessor
        // counts as missing. If the 22-character "ŚWIADECTWOBIERZMOWANIA" is found at 40, the
        // search for the next title starts at 62.
        qsizetype at = 0;
        for (const QString &expected : inOrder) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(expected + QStringLiteral(" after ") + text.mid(at, 80)));
            at = found + expected.size();
        }
        // The last checklist item, read out of place by text extraction, is there too.
        if (document == QLatin1String("consent"))
            QVERIFY(text.contains(language == QLatin1String("la") ? QStringLiteral("Viaticum(Wiatyk)") : QStringLiteral("Wiatyk")));
        // The footer's product line stays inside the page: nothing ran over.
        const pdf::TextRun *product = out.find(QStringLiteral("Dokument wygenerowany"));
        // Heights are measured from the top of an 842-point page, so the footer line has to end
        // above 826, at least 16 points from the lower edge.
        QVERIFY(product->bounds().bottom() < 842 - 16);
    }

    // Each field is blanked in the way its fallback needs: some are unset, some hold an empty
    // string, and the notes hold only spaces.
    void confirmationFallbacks()
    {
        PrintoutParish parish;
        confirmations::Confirmation c = confirmation();
        c.confirmationName = QString();
        c.confirmationPlace.reset();
        c.bishopPerforming.reset();
        c.witnessName.reset();
        c.witnessOriginParish = QString();
        c.notes = QStringLiteral("   ");
        const GeneratedPrintout out = generated(ConfirmationCertificateGenerator::generate(c, parish.configuration));
        // Without a confirmation name its whole row is left out, label included.
        QVERIFY(!out.find(QStringLiteral("Imię przyjęte")));
        // The unset place is replaced by the parish's name, followed by the date of confirmation.
        QVERIFY(out.has(QStringLiteral("Parafia pw. św. Józefa, 08.06.2024")));
        QCOMPARE(out.lines().count(QStringLiteral("-")), 2); // bishop and witness; the empty parish stays empty
        // Notes made up of spaces count as no notes, so the standard remark is printed instead.
        QVERIFY(out.has(QStringLiteral("Brak uwag w księdze")));
        // The last argument turns the notes section off. The language has to be spelled out here
        // only because it comes before that argument.
        const GeneratedPrintout noNotes =
            generated(ConfirmationCertificateGenerator::generate(c, parish.configuration, QStringLiteral("pl"), false));
        QVERIFY(!noNotes.find(QStringLiteral("Uwagi z księgi")));

        // The same record in the other document: a missing witness shows as a long dash here,
        // where the certificate prints a hyphen.
        const GeneratedPrintout witness = generated(ConfirmationWitnessCertificateGenerator::generate(c, parish.configuration));
        QVERIFY(witness.has(QStringLiteral("—")));
        QVERIFY(witness.has(QStringLiteral("Kacper Mazur")));
    }


    // The subtitle names the person the document is for: the confirmed person on the certificate,
    // the witness on the witness certificate. An unset witness becomes "Brak danych", so the
    // subtitle is never left without a name or a remark.
    void thePagesDocumentsReachTheHolder_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<std::optional<QString>>("witness");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("certificate") << "confirmation_certificate" << std::optional<QString>("Paweł Mazur")
                                     << "Świadectwo Bierzmowania" << "Kacper Mazur";
        QTest::newRow("witness") << "confirmation_witness_certificate" << std::optional<QString>("Paweł Mazur")
                                 << "Świadectwo Świadka Kandydata do Bierzmowania" << "Świadek: Paweł Mazur";
        QTest::newRow("no witness") << "confirmation_witness_certificate" << std::optional<QString>()
                                    << "Świadectwo Świadka Kandydata do Bierzmowania" << "Świadek: Brak danych";
    }
    void thePagesDocumentsReachTheHolder()
    {
        QFETCH(QString, id);
        QFETCH(std::optional<QString>, witness);
        QFETCH(QString, title);
        QFETCH(QString, subtitle);
        ProviderContainer c;
        // A dynamic_cast on a pointer gives null when the type doesn't match, so this checks which
        // kind of flow the provider supplies.
        QVERIFY(dynamic_cast<RecordPrintFlow<confirmations::Confirmation> *>(
            &confirmationPrintActionsProvider(c)));
        PrintoutParish parish;
        // The hooks stand in for the configuration lookup, the question about notes and the
        // opening of the preview, so the flow runs with no one at the screen. Two of them hold
        // references to parish and previews, which must therefore outlive the flow.
        PrintFlowHooks hooks;
        hooks.configuration = [&parish](ProviderContainer &) { return std::optional<ParishConfiguration>(parish.configuration); };
        // A future that is already finished answers yes at once, so the flow never waits for a
        // dialog.
        hooks.askIncludeNotes = [](const PrintContext &) { return QtFuture::makeReadyFuture(true); };
        int previews = 0;
        hooks.openPreview = [&previews](const PrintContext &) { ++previews; };
        auto actions = makeConfirmationPrintActions({}, hooks);
        QWidget page;
        confirmations::Confirmation record = confirmation();
        record.witnessName = witness;
        // generate() works asynchronously, so its future is awaited before the state is read. The
        // context carries container c, and the notifier is looked up in that same container.
        awaitFuture(actions->generate(id, PrintContext{&page, &c, {}}, record), 30000);
        QCOMPARE(*pdfGeneratorNotifierProvider(c).state().title, title);
        QCOMPARE(*pdfGeneratorNotifierProvider(c).state().subtitle, subtitle);
        QVERIFY(pdfGeneratorNotifierProvider(c).state().isSacramentDocument);
        // Exactly one preview is expected: none would mean the document was never shown, two that
        // it was shown twice.
        QCOMPARE(previews, 1);
    }
};

SORVIA_TEST(ConfirmationDocumentsTest)
#include "test_confirmation_documents.moc"
