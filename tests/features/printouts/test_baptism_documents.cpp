/*
 * Checks the six documents made from a baptism act: certificate, office card, extract, godparent
 * cards, preparation and consent. The tests start from one complete act, blank or change some
 * fields, run a generator through generated() and look at the result. Page sizes and the order of
 * texts are read from the finished PDF, while lines, positions and images come from the recorded
 * layout. init() resets the formatter's date and the assets loader before each test, because both
 * are shared by the whole program.
 */
#include "features/printouts/presentation/services/baptism_certificate_generator.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

using baptisms::Baptism;

namespace {

// Every test starts from this act and removes what it wants to see missing, so a new field left
// empty here could change the number of dashes some tests count.
Baptism fullBaptism()
{
    Baptism b;
    b.id = QStringLiteral("b-1");
    b.baptismNumber = QStringLiteral("12/2024");
    b.baptizedFirstName = QStringLiteral("Zofia Maria");
    b.baptizedLastName = QStringLiteral("Wójcik");
    b.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(11, 30)));
    b.birthDate = db::DateTime(QDateTime(QDate(2024, 3, 1), QTime(0, 0)));
    b.birthPlace = QStringLiteral("Kraków");
    // The members go in by position: first name, surname, maiden name, a number, religion and
    // address. Godparents have no maiden name, so their number comes third.
    b.father = {QStringLiteral("Piotr"), QStringLiteral("Wójcik"), std::nullopt, 34, QStringLiteral("Rzymskokatolickie"),
                QStringLiteral("ul. Lipowa 3, Kraków")};
    b.mother = {QStringLiteral("Anna"), QStringLiteral("Wójcik"), QStringLiteral("Nowak"), 31,
                QStringLiteral("Rzymskokatolickie"), QStringLiteral("ul. Lipowa 3, Kraków")};
    b.godfather = {QStringLiteral("Tomasz"), QStringLiteral("Nowak"), 28, QStringLiteral("Rzymskokatolickie"),
                   QStringLiteral("ul. Polna 7, Wieliczka")};
    b.godmother = {QStringLiteral("Ewa"), QStringLiteral("Kowalska"), 30, QStringLiteral("Rzymskokatolickie"),
                   QStringLiteral("ul. Leśna 2, Skawina")};
    b.notes = QStringLiteral("Chrzest w czasie Mszy św. o 11:30.");
    // Agrees with the equal addresses above. With this flag set, the consent takes the father's
    // address without looking at the mother's.
    b.isMotherAddressSameAsFather = true;
    return b;
}

using Generator = std::function<QFuture<QByteArray>(const Baptism &, const ParishConfiguration &, const QString &)>;

Generator byName(const QString &name)
{
    // The certificate's generate has a fourth parameter for the notes. A function pointer does not
    // carry default arguments, so it cannot be stored in the three-argument Generator directly,
    // and the lambda leaves the default to the call.
    if (name == QLatin1String("certificate"))
        return [](const Baptism &b, const ParishConfiguration &c, const QString &l) {
            return BaptismCertificateGenerator::generate(b, c, l);
        };
    if (name == QLatin1String("office card"))
        return &BaptismOfficeCardGenerator::generate;
    if (name == QLatin1String("ad sacra"))
        return &BaptismAdSacraGenerator::generate;
    if (name == QLatin1String("godparents"))
        return &GodparentCertificateGenerator::generate;
    if (name == QLatin1String("preparation"))
        return &BaptismPreparationCertificateGenerator::generate;
    // Whatever name is not listed above ends here, so the rows named "consent" rely on this last
    // line.
    return &BaptismConsentGenerator::generate;
}

} // namespace

class BaptismDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // A fixed date keeps the printed text the same on whatever day the tests run.
        PrintoutFormatter::today = [] { return QDate(2025, 5, 3); };
        PrintoutAssetsLoader::clearCaches();
        // Set anew before each test because watermarkFallsBackToTheDefaultLogo points the folder
        // at a temporary one that is gone when that test ends.
        PrintoutAssetsLoader::setAssetsFolder(QString());
    }

    void formatPagesAndTitles_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QSizeF>("page");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("inOrder"); // compared without white space
        // Page sizes in PDF points, rounded to whole numbers; the comparison below allows one
        // point either way. The wide A5 is the upright one with its sides swapped.
        const QSizeF a4(595, 842), a5(420, 595), a5wide(595, 420);
        const QStringList certificate{"ŚWIADECTWOCHRZTUŚWIĘTEGO", "TestimoniumBaptismatis", "Imię(imiona)inazwiskoOchrzczonego",
                                      "Imięojca", "Wyznanieojca", "Imięmatki", "zdomu", "Miejsceidataurodzenia",
                                      "Miejscechrztu,data", "MiejsceBierzmowania,data", "Uwagizksięgiparafialnej",
                                      "Podpisproboszcza", "DokumentwygenerowanywsystemieSorvia"};
        QTest::newRow("certificate pl") << "certificate" << "pl" << a4 << 1 << certificate;
        // The certificate carries both titles in either language. For Latin just their order is
        // exchanged, and the remaining labels must be found as before.
        QStringList certificateLa = certificate;
        certificateLa.swapItemsAt(0, 1);
        QTest::newRow("certificate la") << "certificate" << "la" << a4 << 1 << certificateLa;
        // The other documents have their own list for each language, since their labels change
        // too.
        QTest::newRow("office card pl")
            << "office card" << "pl" << a5 << 1
            << QStringList{"KANCELARYJNAKARTACHRZTUŚWIĘTEGO", "Nraktuchrztu", "Imię(imiona)dziecka", "Nazwiskodziecka",
                           "Chrzestświętydnia", "Godzina", "Uwagiiadnotacjeduszpasterskie", "Prosimyoprzybycie",
                           "Podpisproboszcza"};
        QTest::newRow("office card la")
            << "office card" << "la" << a5 << 1
            << QStringList{"ChartaOfficiiBaptismatis", "Numerusactorum", "Nomeninfantis", "Diesbaptismi", "Hora",
                           "Adnotationes", "Quaesumus", "Parochus"};
        QTest::newRow("ad sacra pl") << "ad sacra" << "pl" << a5wide << 1
                                     << QStringList{"WYCIĄGZAKTUCHRZTU(ADSACRA)", "Imię(imiona)inazwisko", "Imionarodziców",
                                                    "Dataimiejsceurodzenia", "Dataiparafiachrztu",
                                                    "Rokinumerzksięgiochrzczonych", "Podpisduszpasterza"};
        QTest::newRow("ad sacra la") << "ad sacra" << "la" << a5wide << 1
                                     << QStringList{"ExtractumexLibroBaptizatorum(AdSacra)", "Nomenetcognomen",
                                                    "Nominaparentum", "Diesetlocusnativitatis", "Liberbaptizatorum",
                                                    "Parochus"};
        // The order of the texts shows which card a name belongs to: "Kowalska" has to follow the
        // godmother's title, and "Nowak" the godfather's title below the scissors.
        QTest::newRow("godparents pl") << "godparents" << "pl" << a4 << 1
                                       << QStringList{"ŚWIADECTWOMATKICHRZESTNEJ", "Kowalska", "matkichrzestnej",
                                                      "Podpisduszpasterza", "✂", "ŚWIADECTWOOJCACHRZESTNEGO", "Nowak",
                                                      "ojcachrzestnego"};
        QTest::newRow("godparents la") << "godparents" << "la" << a4 << 1
                                       << QStringList{"TestimoniumMatrinae", "Domicilium", "matrinae", "Parochus",
                                                      "TestimoniumPatrini", "patrini"};
        // The one document with two pages; cardsFallBackToDashesAndKeepTheirOrder checks which
        // card stands on which page.
        QTest::newRow("preparation pl") << "preparation" << "pl" << a4 << 2
                                        << QStringList{"PRZYGOTOWANIEDOCHRZTUŚWIĘTEGO", "OJCIECDZIECKA(PATERINFANTIS)",
                                                       "Piotr", "Planowanadatachrztuświętego", "12.05.2024",
                                                       "MATKADZIECKA(MATERINFANTIS)", "OJCIECCHRZESTNY(PATRINUS)",
                                                       "MATKACHRZESTNA(MATRINA)", "Podpiskatechety/duszpasterza"};
        // Both languages print the Polish and the Latin heading; the chosen language comes first
        // and the other one goes into the brackets.
        QTest::newRow("preparation la") << "preparation" << "la" << a4 << 2
                                        << QStringList{"TestimoniumPraeparationisadBaptismum", "PATERINFANTIS(OJCIECDZIECKA)",
                                                       "MATRINA(MATKACHRZESTNA)", "Catecheta/Parochus"};
        QTest::newRow("consent pl") << "consent" << "pl" << a4 << 1
                                    << QStringList{"ZGODANACHRZESTPOZAPARAFIĄ", "OŚWIADCZENIEIZEZWOLENIE", "kan.857§2",
                                                   "Imięinazwiskodziecka", "Ojciec", "Matka", "Adreszamieszkaniarodziców",
                                                   "Parafiasprawowaniachrztuświętego", "Podpisproboszcza"};
        QTest::newRow("consent la") << "consent" << "la" << a4 << 1
                                    << QStringList{"LicentiaBaptizandiExtraParoeciam", "DECLARATIOETLICENTIA", "Nomeninfantis",
                                                   "Pater", "Mater", "Domiciliumparentum", "Paroeciadestinationis", "Parochus"};
    }
    void formatPagesAndTitles()
    {
        QFETCH(QString, document);
        QFETCH(QString, language);
        QFETCH(QSizeF, page);
        QFETCH(int, pages);
        QFETCH(QStringList, inOrder);
        // Created with images, because the last check needs some to be drawn. It lives until the
        // end of the test, and its files with it.
        PrintoutParish parish(true);
        const GeneratedPrintout out = generated(byName(document)(fullBaptism(), parish.configuration, language));
        const QList<QSizeF> sizes = pdf_tools::pageSizes(out.bytes);
        QCOMPARE(sizes.size(), pages);
        for (const QSizeF &s : sizes)
            QVERIFY2(qAbs(s.width() - page.width()) <= 1 && qAbs(s.height() - page.height()) <= 1,
                     qPrintable(QStringLiteral("%1 x %2").arg(s.width()).arg(s.height())));
        const QString text = out.extracted();
        // Each search starts where the last match ended, so the texts must appear in the listed
        // order. A text that stands only further up the page counts as not found, and the message
        // then shows the 80 characters at which the search began.
        qsizetype at = 0;
        for (const QString &expected : inOrder) {
            const qsizetype found = text.indexOf(expected, at);
            QVERIFY2(found >= 0, qPrintable(expected + QStringLiteral(" after ") + text.mid(at, 80)));
            at = found + expected.size();
        }
        // Logo and signature drawn; the parish logo is also the watermark.
        QVERIFY(!out.layout.pages.first().images().isEmpty());
    }

    void certificateFallbacks_data()
    {
        QTest::addColumn<bool>("includeNotes");
        // Optionals tell an absent value from an empty one; the two print differently for the
        // maiden name.
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<std::optional<QString>>("maiden");
        QTest::addColumn<bool>("birthDate");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const auto none = std::optional<QString>();
        // Leaving out the notes must remove their heading as well as their text. The note is just
        // "x", and has() compares whole lines, so an x inside another word does no harm.
        QTest::newRow("notes left out") << false << std::optional<QString>("x") << std::optional<QString>("Nowak") << true
                                        << QStringList{"Kraków, 01.03.2024", "Nowak"}
                                        << QStringList{"Uwagi z księgi parafialnej", "x"};
        // Absent notes give a sentence that says so, and an absent maiden name gives a hyphen.
        QTest::newRow("no notes") << true << none << none << true
                                  << QStringList{"Brak uwag w księdze", "-"} << QStringList{};
        // Blank notes count as absent, but an empty maiden name prints no hyphen. Without a birth
        // date the town stands alone, and "Kraków," in the absent list makes sure no comma is left
        // behind.
        QTest::newRow("blank notes, empty maiden name") << true << std::optional<QString>("  ") << std::optional<QString>("")
                                                        << false << QStringList{"Brak uwag w księdze", "Kraków"}
                                                        << QStringList{"-", "Kraków,"};
    }
    void certificateFallbacks()
    {
        QFETCH(bool, includeNotes);
        QFETCH(std::optional<QString>, notes);
        QFETCH(std::optional<QString>, maiden);
        QFETCH(bool, birthDate);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        Baptism b = fullBaptism();
        b.notes = notes;
        b.mother.maidenName = maiden;
        if (!birthDate)
            b.birthDate.reset();
        PrintoutParish parish;
        const GeneratedPrintout out =
            generated(BaptismCertificateGenerator::generate(b, parish.configuration, QStringLiteral("pl"), includeNotes));
        for (const QString &p : present)
            QVERIFY2(out.has(p), qPrintable(p));
        for (const QString &a : absent)
            QVERIFY2(!out.has(a), qPrintable(a));
        // The place of baptism is the parish's name, followed by the date, and none of the changes
        // above may touch it.
        QVERIFY(out.has(QStringLiteral("Parafia pw. św. Józefa, 12.05.2024")));
        // Neither act number nor godparents on the certificate.
        QVERIFY(!out.find(QStringLiteral("12/2024")));
        // Here find() is used rather than has(), so the godfather's name would be noticed even
        // inside a longer line.
        QVERIFY(!out.find(QStringLiteral("Tomasz")));
    }

    // Stored acts kept the place of baptism (the parish itself) as the birth place: it prints as
    // none, and the place of baptism stays where the certificate asks for it.
    void theBirthPlaceIsNeverTheChurch_data()
    {
        // The two documents order their line differently: the certificate puts the place before
        // the date, the extract the date before the place. Without a place both show the bare
        // date.
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("certificateLine");
        QTest::addColumn<QString>("adSacraLine");
        QTest::newRow("none entered") << "" << "01.03.2024" << "01.03.2024";
        QTest::newRow("the parish as the form writes it")
            << "Parafia pw. św. Józefa, ul. Kościelna 5, 30-001 Kraków" << "01.03.2024" << "01.03.2024";
        // Small letters on purpose: the comparison with the parish's name has to ignore case.
        QTest::newRow("the parish's name") << "parafia pw. św. józefa" << "01.03.2024" << "01.03.2024";
        QTest::newRow("the parish's address") << "ul. Kościelna 5, 30-001 Kraków" << "01.03.2024" << "01.03.2024";
        // The town is also part of the parish's address, and yet it must stay. Merely occurring
        // inside the address is not enough for a place to be dropped.
        QTest::newRow("a town") << "Kraków" << "Kraków, 01.03.2024" << "01.03.2024, Kraków";
    }
    void theBirthPlaceIsNeverTheChurch()
    {
        QFETCH(QString, stored);
        QFETCH(QString, certificateLine);
        QFETCH(QString, adSacraLine);
        Baptism b = fullBaptism();
        b.birthPlace = stored;
        PrintoutParish parish;
        const GeneratedPrintout certificate = generated(BaptismCertificateGenerator::generate(b, parish.configuration));
        const QStringList lines = certificate.lines();
        // The value is the line right after its label, so the test looks up the label and reads
        // the next entry. A search for the date alone would not show that it stands under the
        // right label.
        const qsizetype label = lines.indexOf(QStringLiteral("Place and Date of Birth"));
        QVERIFY(label >= 0);
        // value() gives an empty string when the label is the last line, so the comparison fails
        // cleanly instead of reading past the end.
        QCOMPARE(lines.value(label + 1), certificateLine);
        QVERIFY(certificate.has(QStringLiteral("Parafia pw. św. Józefa, 12.05.2024")));
        const GeneratedPrintout adSacra = generated(BaptismAdSacraGenerator::generate(b, parish.configuration, QStringLiteral("pl")));
        QVERIFY2(adSacra.has(adSacraLine), qPrintable(adSacra.lines().join(QLatin1Char('|'))));
    }

    void longNotesStopAfterFourLinesAndTheFooterStaysDown()
    {
        Baptism b = fullBaptism();
        // The sentence has 33 characters, so sixty of them make 1980, far more than four lines can
        // hold.
        b.notes = QStringLiteral("Bardzo długa adnotacja z księgi. ").repeated(60);
        PrintoutParish parish;
        const GeneratedPrintout out = generated(BaptismCertificateGenerator::generate(b, parish.configuration));
        const pdf::DisplayPage &page = out.layout.pages.first();
        // Counts runs and not words: a line that holds the word twice still adds one.
        int noteLines = 0;
        for (const pdf::TextRun &t : page.texts())
            if (t.text.contains(QStringLiteral("adnotacja")))
                ++noteLines;
        QCOMPARE(noteLines, 4);
        // The footer's product line sits at the bottom of the frame, inside the page.
        const pdf::TextRun *product = out.find(QStringLiteral("Dokument wygenerowany"));
        // The vertical position grows downwards on a page 842 points high, so the bottom of the
        // line has to lie between 796 and 826. The second bound would catch a footer that moved up
        // under the notes.
        QVERIFY(product->bounds().bottom() < 842 - 16);
        QVERIFY(product->bounds().bottom() > 842 - 16 - 30);
    }

    void officeCardAndExtractFallbacks()
    {
        Baptism b = fullBaptism();
        // Four gaps at once: no act number, notes of spaces, a baptism at midnight and no birth
        // date.
        b.baptismNumber.clear();
        b.notes = QStringLiteral("   ");
        b.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
        b.birthDate.reset();
        PrintoutParish parish;
        const GeneratedPrintout card = generated(BaptismOfficeCardGenerator::generate(b, parish.configuration));
        // Without a number its "Nr" label has to go as well.
        QVERIFY(!card.has(QStringLiteral("Nr")));
        QCOMPARE(card.lines().count(QStringLiteral("—")), 2); // act number and notes
        // Midnight is printed as an hour like any other and is not taken for a missing time.
        QVERIFY(card.has(QStringLiteral("00:00")));
        QVERIFY(card.has(QStringLiteral("12.05.2024")));

        const GeneratedPrintout extract = generated(BaptismAdSacraGenerator::generate(b, parish.configuration));
        QVERIFY(!extract.has(QStringLiteral("Nr")));
        // The extract shows the year of baptism and then the act number. Without a number the year
        // stands alone, with no slash after it; the complete act further down gives "2024 /
        // 12/2024".
        QVERIFY(extract.has(QStringLiteral("2024")));
        // The birth date was cleared, so the place is printed without a comma before it.
        QVERIFY(extract.has(QStringLiteral("Kraków")));
        QVERIFY(extract.has(QStringLiteral("Piotr i Anna")));
        QVERIFY(extract.has(QStringLiteral("12.05.2024, Parafia pw. św. Józefa")));

        const GeneratedPrintout numbered = generated(BaptismAdSacraGenerator::generate(fullBaptism(), parish.configuration));
        QVERIFY(numbered.has(QStringLiteral("Nr")));
        QVERIFY(numbered.has(QStringLiteral("2024 / 12/2024")));
        QVERIFY(numbered.has(QStringLiteral("01.03.2024, Kraków")));
        // Values longer than the box are cut on their line.
        Baptism longName = fullBaptism();
        // Twenty repeats of 23 characters make a surname of 460, much wider than the page.
        longName.baptizedLastName = QStringLiteral("Bardzo-Długie-Nazwisko-").repeated(20);
        const GeneratedPrintout cut = generated(BaptismAdSacraGenerator::generate(longName, parish.configuration));
        const pdf::TextRun *name = cut.find(QStringLiteral("Zofia Maria Bardzo"));
        // The page is 595 points wide, so the run must be narrower than 571. Being cut, it must
        // not push the extract onto a second page either.
        QVERIFY(name->width < 595 - 24);
        QCOMPARE(cut.layout.pages.size(), 1);
    }

    void cardsFallBackToDashesAndKeepTheirOrder()
    {
        Baptism b = fullBaptism();
        // The emptied godmother accounts for both dashes on the cards. The father does not appear
        // there; his cleared name matters for the preparation document below.
        b.godmother = {};
        b.father.firstName.clear();
        b.father.lastName.clear();
        PrintoutParish parish;
        const GeneratedPrintout godparents = generated(GodparentCertificateGenerator::generate(b, parish.configuration));
        QCOMPARE(godparents.lines().count(QStringLiteral("—")), 2);
        const pdf::TextRun *godmother = godparents.find(QStringLiteral("ŚWIADECTWO MATKI CHRZESTNEJ"));
        const pdf::TextRun *godfather = godparents.find(QStringLiteral("ŚWIADECTWO OJCA CHRZESTNEGO"));
        const pdf::TextRun *scissors = godparents.find(QStringLiteral("✂"));
        // Positions grow downwards, so this means godmother on top, the cutting line in the middle
        // and godfather at the bottom.
        QVERIFY(godmother->origin.y() < scissors->origin.y() && scissors->origin.y() < godfather->origin.y());
        // The cutting line is a single run, so finding the scissors gives the whole line. The
        // number is its length in UTF-16 units.
        QCOMPARE(scissors->text.size(), 167);
        // Each card keeps its own signature and footer.
        QCOMPARE(godparents.lines().count(QStringLiteral("L.S.")), 2);
        QVERIFY(godparents.layout.pages.first().images().isEmpty()); // no logo, no signature image set

        const GeneratedPrintout preparation =
            generated(BaptismPreparationCertificateGenerator::generate(b, parish.configuration));
        // Page numbers count from zero: the parents share the first page, the godparents the
        // second.
        QCOMPARE(pageOfLine(preparation.layout, QStringLiteral("OJCIEC DZIECKA (PATER INFANTIS)")), 0);
        QCOMPARE(pageOfLine(preparation.layout, QStringLiteral("MATKA DZIECKA (MATER INFANTIS)")), 0);
        QCOMPARE(pageOfLine(preparation.layout, QStringLiteral("OJCIEC CHRZESTNY (PATRINUS)")), 1);
        QCOMPARE(pageOfLine(preparation.layout, QStringLiteral("MATKA CHRZESTNA (MATRINA)")), 1);
        // Gives the first page with a dash, which is the page of the father, whose name was
        // cleared. The godmother's card is on page 1 and cannot account for this result.
        QCOMPARE(pageOfLine(preparation.layout, QStringLiteral("—")), 0);
        QVERIFY(preparation.layout.pages[0].find(QStringLiteral("OJCIEC DZIECKA"))->origin.y()
                < preparation.layout.pages[0].find(QStringLiteral("MATKA DZIECKA"))->origin.y());
    }

    void consentValues_data()
    {
        QTest::addColumn<QString>("fatherAddress");
        QTest::addColumn<QString>("motherAddress");
        QTest::addColumn<bool>("same");
        QTest::addColumn<QString>("address");
        // The flag decides first. When it is set the father's address is used, even if the
        // mother's text differs, as in the next row.
        QTest::newRow("same") << "ul. Lipowa 3" << "ul. Lipowa 3" << true << "ul. Lipowa 3";
        QTest::newRow("flag set, other text") << "ul. Lipowa 3" << "ul. Inna 1" << true << "ul. Lipowa 3";
        // Two different addresses go into one line, each marked with the parent it belongs to.
        QTest::newRow("apart") << "ul. Lipowa 3" << "ul. Inna 1" << false << "ojciec: ul. Lipowa 3; matka: ul. Inna 1";
        // The addresses are compared without surrounding spaces, so equal ones are printed once
        // and unmarked even though the flag is not set.
        QTest::newRow("apart, equal text") << "ul. Lipowa 3" << " ul. Lipowa 3 " << false << "ul. Lipowa 3";
        // When just one parent has an address it stands without a mark.
        QTest::newRow("father none") << "" << "ul. Inna 1" << false << "ul. Inna 1";
    }
    void consentValues()
    {
        QFETCH(QString, fatherAddress);
        QFETCH(QString, motherAddress);
        QFETCH(bool, same);
        QFETCH(QString, address);
        Baptism b = fullBaptism();
        b.father.address = fatherAddress;
        b.mother.address = motherAddress;
        b.isMotherAddressSameAsFather = same;
        // Calls the address rule directly, so no PDF has to be made for each row.
        QCOMPARE(BaptismConsentGenerator::parentsAddress(b), address);
    }

    void consentFallbacks()
    {
        Baptism b = fullBaptism();
        b.baptizedFirstName.clear();
        // Spaces count as nothing: an empty first name and a blank surname together give one dash
        // and not an empty-looking line.
        b.baptizedLastName = QStringLiteral("  ");
        b.mother.firstName.clear();
        b.mother.lastName.clear();
        PrintoutParish parish;
        const GeneratedPrintout out = generated(BaptismConsentGenerator::generate(b, parish.configuration));
        // One dash for the child and one for the mother; a missing name is replaced as a whole,
        // not part by part.
        QCOMPARE(out.lines().count(QStringLiteral("—")), 2);
        QVERIFY(out.has(QStringLiteral("Piotr Wójcik")));
        // The mother's name is gone, but the flag from the complete act is still set, so the
        // father's address is printed.
        QVERIFY(out.has(QStringLiteral("ul. Lipowa 3, Kraków")));
        // The dotted destination is cut at the box's edge.
        const pdf::TextRun *dots = out.find(QStringLiteral("......"));
        // The line for handwriting takes a smaller type rather than being cut.
        QVERIFY(dots->text.size() <= 196);
        // The lower bound makes sure that enough dots are left to write on; with the upper one,
        // the line has between 101 and 196 characters.
        QVERIFY(dots->text.size() > 100);
    }

    void watermarkFallsBackToTheDefaultLogo()
    {
        PrintoutParish parish; // no logo of its own
        const GeneratedPrintout withDefault = generated(BaptismCertificateGenerator::generate(fullBaptism(), parish.configuration));
        const QList<pdf::ImageDraw> images = withDefault.layout.pages.first().images();
        // The parish has neither logo nor signature image, so the one image drawn is the
        // watermark. Its low opacity keeps the text above it readable.
        QCOMPARE(images.size(), 1);
        QCOMPARE(images.first().opacity, 0.08);
        QVERIFY(withDefault.has(QStringLiteral("IHS"))); // the drawn emblem stands in for the logo

        // A folder without files takes the default logo away as well.
        QTemporaryDir empty;
        // The caches must be emptied before the second run, or the default logo loaded for the
        // first one could still be used.
        PrintoutAssetsLoader::clearCaches();
        PrintoutAssetsLoader::setAssetsFolder(empty.path());
        const GeneratedPrintout without = generated(BaptismCertificateGenerator::generate(fullBaptism(), parish.configuration));
        QVERIFY(without.layout.pages.first().images().isEmpty());
        // A missing watermark must change nothing else: the lines are the same, in the same order,
        // as with it.
        QCOMPARE(without.lines(), withDefault.lines());
    }
};

SORVIA_TEST(BaptismDocumentsTest)
#include "test_baptism_documents.moc"
