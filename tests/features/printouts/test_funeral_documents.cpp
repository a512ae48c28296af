/*
 * Checks the funeral certificate and the consent to a funeral outside the parish, each in Polish
 * and Latin. Both are made from the one sample in funeral(), which make() sends to the generator a
 * row names. The first test reads the extracted PDF text and checks that the titles come in order
 * on a single A4 page. The second blanks fields and counts the placeholders among the laid-out
 * lines. Before each of them init() fixes today's date and clears the asset caches, which are
 * shared by the whole process.
 */
#include "features/printouts/presentation/services/funeral_certificate_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(10, 0))); }

// All the fields the certificate prints are filled, so a dash in the output can be traced to a
// field that the test itself blanked.
funerals::Funeral funeral()
{
    funerals::Funeral f;
    f.deceasedFirstName = QStringLiteral("Stanisław");
    f.deceasedLastName = QStringLiteral("Wróbel");
    f.birthDate = day(1938, 1, 20);
    f.birthPlace = QStringLiteral("Bochnia");
    f.deathDate = day(2024, 11, 2);
    f.deathPlace = QStringLiteral("Kraków");
    f.causeOfDeath = QStringLiteral("niewydolność serca");
    f.funeralDate = day(2024, 11, 6);
    f.burialPlace = QStringLiteral("Cmentarz Rakowicki");
    f.priestPerforming = QStringLiteral("ks. Adam Nowak");
    f.notes = QStringLiteral("Opatrzony sakramentami.");
    return f;
}

// Any name other than "funeral" gives the consent.
QFuture<QByteArray> make(const QString &document, const ParishConfiguration &p, const QString &language)
{
    if (document == QLatin1String("funeral"))
        return FuneralCertificateGenerator::generate(funeral(), p, language);
    return FuneralConsentGenerator::generate(funeral(), p, language);
}

} // namespace

class FuneralDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        PrintoutFormatter::today = [] { return QDate(2025, 5, 3); };
        PrintoutAssetsLoader::clearCaches();
    }

    // The last column lists titles in reading order and without blanks, since the extracted text
    // they are compared with has none.
    void onePageA4WithTitlesInOrder_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("inOrder"); // without white space
        QTest::newRow("funeral pl") << "funeral" << "pl"
                                    << QStringList{"ŚWIADECTWOPOGRZEBU", "TestimoniumMortis", "Imię(imiona)inazwiskozmarłego",
                                                   "Dataurodzenia", "Miejsceurodzenia", "Dataśmierci", "Przyczynaśmierci",
                                                   "Datapogrzebu", "Miejscepochówku", "Kapłanodprawiający",
                                                   "Uwagizksięgiparafialnej", "Podpisproboszcza"};
        // The Latin certificate carries the same two titles as the Polish one, in the opposite
        // order.
        QTest::newRow("funeral la") << "funeral" << "la" << QStringList{"TestimoniumMortis", "ŚWIADECTWOPOGRZEBU"};
        QTest::newRow("consent pl") << "consent" << "pl"
                                    << QStringList{"ZGODANAPOGRZEBPOZAPARAFIĄ", "OŚWIADCZENIEIZGODANAPOGRZEB",
                                                   "śp.StanisławWróbel", "(Kraków)", "Imięinazwiskozmarłego(ej)",
                                                   "Ostatniemiejscezamieszkania", "ZAOPATRZENIESAKRAMENTAMI",
                                                   "SakramentPokuty", "NamaszczenieChorych", "Uwagiduszpasterskie",
                                                   "Podpisproboszcza"};
        QTest::newRow("consent la") << "consent" << "la"
                                    << QStringList{"LicentiaSepulturaeExtraParoeciam", "DECLARATIOETLICENTIASEPULTURAE",
                                                   "StanisławWróbel", "Nomenetcognomendefuncti", "Domiciliumdefuncti",
                                                   "SACRAMENTAANTEMORTEMRECEPTA", "Poenitentia(Spowiedź)",
                                                   "Unctioinfirmorum", "Adnotationes", "Parochus"};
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
        // The search resumes behind the last match, so a title in the wrong place is not found
        // even if the page has it. After "TestimoniumMortis", 17 characters long, found at
        // position p, the next one is sought from p + 17.
        qsizetype at = 0;
        for (const QString &expected : inOrder) {
            const qsizetype found = text.indexOf(expected, at);
            // The message shows the 80 characters that follow the last title found, which is where
            // the missing one was expected.
            QVERIFY2(found >= 0, qPrintable(expected + QStringLiteral(" after ") + text.mid(at, 80)));
            at = found + expected.size();
        }
        // The last checklist item, read out of place by text extraction, is there too.
        if (document == QLatin1String("consent"))
            QVERIFY(text.contains(language == QLatin1String("la") ? QStringLiteral("Viaticum(Wiatyk)") : QStringLiteral("Wiatyk")));
        // The footer's product line stays inside the page: nothing ran over.
        const pdf::TextRun *product = out.find(QStringLiteral("Dokument wygenerowany"));
        QVERIFY(product->bounds().bottom() < 842 - 16);
    }

    // Goes through what stands in for a missing field. The certificate uses "-", the consent "—",
    // and some lines are left out altogether.
    void funeralFallbacks()
    {
        PrintoutParish parish;
        funerals::Funeral f = funeral();
        // Without a cause of death its label goes too, so no line starting that row may be found.
        f.causeOfDeath.clear();
        f.birthPlace.clear();
        // An empty text is a different case from reset(): the priest, who is reset, prints as a
        // dash, while the empty burial place prints nothing and adds no dash to the count.
        f.burialPlace = QString();
        f.priestPerforming.reset();
        f.notes.reset();
        const GeneratedPrintout out = generated(FuneralCertificateGenerator::generate(f, parish.configuration));
        QVERIFY(!out.find(QStringLiteral("Przyczyna")));
        QCOMPARE(out.lines().count(QStringLiteral("-")), 2); // birth place and priest; the empty burial place stays empty
        QVERIFY(out.has(QStringLiteral("Brak uwag w księdze")));
        // The sample's time of ten o'clock plays no part here: the funeral date prints day first.
        QVERIFY(out.has(QStringLiteral("06.11.2024")));

        // A birth date the office never gave prints as none, not as the day that stands for it.
        funerals::Funeral unborn = funeral();
        unborn.birthDate = funerals::unknownBirthDate();
        const GeneratedPrintout undated = generated(FuneralCertificateGenerator::generate(unborn, parish.configuration));
        QVERIFY(!undated.extracted().contains(QStringLiteral("1900")));
        // The one dash is the birth date, as all the other fields of this record are filled.
        QCOMPARE(undated.lines().count(QStringLiteral("-")), 1);

        funerals::Funeral nameless = funeral();
        nameless.deceasedFirstName.clear();
        nameless.deceasedLastName.clear();
        // The sample died in Kraków as well, so the place of death is cleared to make sure that
        // the "(Kraków)" found below comes from the parish.
        nameless.deathPlace.clear();
        // Notes of nothing but blanks count as no notes, and their heading must be missing.
        nameless.notes = QStringLiteral("  ");
        const GeneratedPrintout consent = generated(FuneralConsentGenerator::generate(nameless, parish.configuration));
        const QString all = consent.lines().join(QLatin1Char(' '));
        // Lines are joined with a blank, so if the comma is a run of its own a blank appears in
        // front of it. Both forms are accepted.
        QVERIFY(all.contains(QStringLiteral("śp. — ,")) || all.contains(QStringLiteral("śp. —,")));
        QVERIFY(all.contains(QStringLiteral("(Kraków)"))); // the parish's city
        QVERIFY(!consent.find(QStringLiteral("Uwagi duszpasterskie")));
        // One tick for each of the three sacraments on the list: penance, anointing and viaticum.
        QCOMPARE(consent.lines().count(QStringLiteral("✓")), 3);

        // With no city on the parish either, the brackets fall back to the parish name.
        ParishConfiguration noCity = parish.configuration;
        noCity.addressCity.reset();
        const GeneratedPrintout bare = generated(FuneralConsentGenerator::generate(nameless, noCity));
        QVERIFY(bare.lines().join(QLatin1Char(' ')).contains(QStringLiteral("(Parafia pw. św. Józefa)")));
        // Whole lines are counted, so the dash within the "śp. —" line is not one of the two.
        QCOMPARE(bare.lines().count(QStringLiteral("—")), 2); // name and residence fields
    }
};

SORVIA_TEST(FuneralDocumentsTest)
#include "test_funeral_documents.moc"
