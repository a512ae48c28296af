/*
 * Renders parish documents to PDF from two kinds of act and checks what can be read back from the
 * result. Realistic long values, built by longParish and plainBaptism and sent through makePlain,
 * have to appear whole and without an ellipsis. Values of about 2,000 characters, sent through
 * make, have to be cut with an ellipsis and stay on a single page. Both paths pick the generator
 * by the row's document name, turn its future into a printout with generated, and take the text
 * from the PDF bytes.
 */
#include "features/printouts/presentation/services/baptism_certificate_generator.h"
#include "features/printouts/presentation/services/confirmation_certificate_generator.h"
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "features/printouts/presentation/services/funeral_certificate_generator.h"
#include "features/printouts/presentation/services/marriage_certificate_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

// A 2 000-character name in one word, and a place of many words.
const QString longName = QStringLiteral("Maksymilian").repeated(182);
// Twelve characters times 167 give 2,004, against 11 times 182, or 2,002, for the name. The spaces
// here offer places to break a line, while the name offers none, so wrapping at words can only
// help the place.
const QString longPlace = QStringLiteral("Łódź Wielka ").repeated(167);

// The hour is fixed at 10:00 local time, so a conversion that moves the time back by up to ten
// hours, or ahead by less than fourteen, still leaves the same calendar day.
db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(10, 0))); }

// The unbroken name goes into baptizedFirstName and the place of many words into both birthPlace
// and notes. The last name and the dates stay ordinary, so only those three fields have to be cut.
baptisms::Baptism baptism()
{
    baptisms::Baptism b;
    b.baptismNumber = QStringLiteral("12/2024");
    b.baptizedFirstName = longName;
    b.baptizedLastName = QStringLiteral("Wójcik");
    b.baptismDate = day(2024, 5, 12);
    b.birthDate = day(2024, 3, 1);
    b.birthPlace = longPlace;
    b.notes = longPlace;
    return b;
}

// Gives the oversized act of one row to its generator. Names are compared in turn, and what
// matches none of them reaches the funeral certificate at the end, so a row for another document
// needs its own branch above that point.
QFuture<QByteArray> make(const QString &document, const ParishConfiguration &p)
{
    if (document == QLatin1String("baptism certificate"))
        return BaptismCertificateGenerator::generate(baptism(), p);
    if (document == QLatin1String("office card"))
        return BaptismOfficeCardGenerator::generate(baptism(), p);
    // Only the husband's first name and the two places are oversized; the wife's fields stay
    // short. The test's search for Maksymilian therefore concerns the husband's name alone.
    if (document == QLatin1String("marriage certificate")) {
        marriages::Marriage m;
        m.husbandFirstName = longName;
        m.husbandLastName = QStringLiteral("Kowal");
        m.husbandBirthPlace = longPlace;
        m.wifeFirstName = QStringLiteral("Julia");
        m.wifeLastName = QStringLiteral("Nowicka");
        m.marriageDate = day(2024, 8, 17);
        m.marriagePlace = longPlace;
        return MarriageCertificateGenerator::generate(m, p);
    }
    funerals::Funeral f;
    f.deceasedFirstName = longName;
    f.deceasedLastName = QStringLiteral("Wróbel");
    f.birthPlace = longPlace;
    f.deathDate = day(2024, 11, 2);
    f.funeralDate = day(2024, 11, 6);
    f.burialPlace = longPlace;
    return FuneralCertificateGenerator::generate(f, p);
}

// The two literals join into one string of 149 characters. The space before the first closing
// quote keeps "Bożej" and "Nieustającej" apart.
const QString marriageChurch = QStringLiteral("Rzymskokatolicka Parafia pw. Najświętszego Serca Pana Jezusa i Matki Bożej "
                                              "Nieustającej Pomocy, ul. Stefana Żeromskiego 127/129, 43-300 Bielsko-Biała");

// A parish as offices name themselves, and acts of the common values.
ParishConfiguration longParish()
{
    // Street, postal code and city are separate fields, while the test expects them joined as "ul.
    // Żeromskiego 123/5, 35-017 Rzeszów-Słocina". That expected text and the e-mail are written
    // out by hand in the data rows, so a change here has to be made there too.
    ParishConfiguration p;
    p.id = QStringLiteral("parish-1");
    p.name = QStringLiteral("Parafia Rzymskokatolicka pw. Najświętszego Serca Pana Jezusa w Rzeszowie");
    p.addressStreet = QStringLiteral("ul. Żeromskiego 123/5");
    p.addressPostalCode = QStringLiteral("35-017");
    p.addressCity = QStringLiteral("Rzeszów-Słocina");
    p.phoneNumber = QStringLiteral("17 853 12 34");
    p.email = QStringLiteral("kancelaria@serce-jezusa.rzeszow.pl");
    p.website = QStringLiteral("www.serce-jezusa.rzeszow.pl");
    return p;
}

// These three serve both as input to the acts and as expected text in the data rows, so the two
// sides stay equal when a value changes.
const QString religion = QStringLiteral("Rzymskokatolickie");
const QString priestName = QStringLiteral("ks. kan. dr Władysław Brzęczyszczykiewicz");
const QString address = QStringLiteral("ul. Żeromskiego 17/4, 35-017 Rzeszów");

baptisms::Baptism plainBaptism()
{
    baptisms::Baptism b;
    b.baptismNumber = QStringLiteral("128/2024");
    b.baptizedFirstName = QStringLiteral("Maria Magdalena");
    b.baptizedLastName = QStringLiteral("Szczepańska-Wójcik");
    b.baptismDate = day(2024, 5, 12);
    b.birthDate = day(2024, 3, 1);
    b.birthPlace = QStringLiteral("Rzeszów");
    // The brace lists are filled by position. The third entry is empty for the father and "Wójcik"
    // for the mother, and the godparents' lists have no such entry. Reordering the fields of these
    // types could shift values without a compile error, because neighbouring strings accept one
    // another.
    b.father = {QStringLiteral("Krzysztof"), QStringLiteral("Szczepański"), std::nullopt, 34, religion, address};
    b.mother = {QStringLiteral("Małgorzata"), QStringLiteral("Szczepańska"), QStringLiteral("Wójcik"), 31, religion, address};
    b.godfather = {QStringLiteral("Bartłomiej"), QStringLiteral("Kowalczyk"), 40, religion, address};
    b.godmother = {QStringLiteral("Katarzyna"), QStringLiteral("Zielińska"), 38, religion, address};
    b.priest = {QStringLiteral("ks."), QStringLiteral("Władysław"), QStringLiteral("Brzęczyszczykiewicz")};
    return b;
}

// Nine names are compared; what is left, which among the rows is "first communion", gets the first
// communion certificate. A new row needs its branch before that last part.
QFuture<QByteArray> makePlain(const QString &document, const ParishConfiguration &p)
{
    if (document == QLatin1String("baptism certificate"))
        return BaptismCertificateGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("office card"))
        return BaptismOfficeCardGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("ad sacra"))
        return BaptismAdSacraGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("godparents"))
        return GodparentCertificateGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("preparation"))
        return BaptismPreparationCertificateGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("consent"))
        return BaptismConsentGenerator::generate(plainBaptism(), p);
    if (document == QLatin1String("marriage certificate")) {
        marriages::Marriage m;
        m.certificateNumber = QStringLiteral("45/2024");
        m.husbandFirstName = QStringLiteral("Bartłomiej");
        m.husbandLastName = QStringLiteral("Szczepański");
        m.husbandReligion = religion;
        m.husbandBirthPlace = QStringLiteral("Rzeszów");
        m.husbandBirthDate = day(1994, 2, 3);
        m.wifeFirstName = QStringLiteral("Małgorzata");
        m.wifeLastName = QStringLiteral("Wójcik");
        m.wifeReligion = religion;
        m.wifeBirthPlace = QStringLiteral("Łańcut");
        m.wifeBirthDate = day(1996, 7, 9);
        m.marriageDate = day(2024, 8, 17);
        // As the form keeps a parish's church: its full name and address.
        m.marriagePlace = marriageChurch;
        m.priestPerforming = priestName;
        m.husbandWitnessName = QStringLiteral("Krzysztof Kowalczyk");
        m.wifeWitnessName = QStringLiteral("Katarzyna Zielińska");
        return MarriageCertificateGenerator::generate(m, p);
    }
    if (document == QLatin1String("funeral certificate")) {
        funerals::Funeral f;
        f.funeralActNumber = QStringLiteral("17/2024");
        f.deceasedFirstName = QStringLiteral("Stanisław");
        f.deceasedLastName = QStringLiteral("Brzęczyszczykiewicz");
        f.birthPlace = QStringLiteral("Rzeszów");
        f.birthDate = day(1931, 4, 4);
        f.deathPlace = QStringLiteral("Rzeszów");
        f.deathDate = day(2024, 11, 2);
        f.funeralDate = day(2024, 11, 6);
        f.burialPlace = QStringLiteral("Cmentarz Parafialny w Rzeszowie-Słocinie");
        f.priestPerforming = priestName;
        return FuneralCertificateGenerator::generate(f, p);
    }
    if (document == QLatin1String("confirmation certificate")) {
        confirmations::Confirmation c;
        c.certificateNumber = QStringLiteral("12/2024");
        c.firstName = QStringLiteral("Maria Magdalena");
        c.lastName = QStringLiteral("Szczepańska-Wójcik");
        c.confirmationName = QStringLiteral("Faustyna");
        c.confirmationDate = day(2024, 5, 25);
        // Taken from longParish directly and not from p. The two agree because the test passes
        // longParish() as p, and the expected p.name in the confirmation row rests on that.
        c.confirmationPlace = longParish().name;
        c.bishopPerforming = QStringLiteral("bp Jan Wątroba");
        c.witnessName = QStringLiteral("Katarzyna Zielińska");
        return ConfirmationCertificateGenerator::generate(c, p);
    }
    first_communions::FirstCommunionData d;
    d.fullName = QStringLiteral("Maria Magdalena Szczepańska-Wójcik");
    d.communionDate = day(2024, 5, 12);
    d.parishName = longParish().name;
    d.celebrantName = priestName;
    d.baptismParish = longParish().name;
    d.baptismDate = day(2016, 5, 12);
    return FirstCommunionCertificateGenerator::generate(d, p);
}

} // namespace

class LongValuesInDocumentsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls this before every data row, so each printout loads its assets anew and does not
    // depend on what an earlier row cached.
    void init() { PrintoutAssetsLoader::clearCaches(); }

    // The common values of a plain act (religions, the parish's full name and address, a priest
    // with his title) are never cut: a value wraps or takes a smaller type first.
    void plainValuesPrintWhole_data()
    {
        QTest::addColumn<QString>("document");
        QTest::addColumn<QStringList>("values");
        const ParishConfiguration p = longParish();
        // Expected in nine of the ten rows. The search is case-sensitive, so the name must be
        // found in capitals, and where a row also lists p.name, the mixed-case spelling must be
        // there besides.
        const QStringList parish{p.name.toUpper(), QStringLiteral("ul. Żeromskiego 123/5, 35-017 Rzeszów-Słocina"),
                                 QStringLiteral("kancelaria@serce-jezusa.rzeszow.pl")};
        // plainBaptism sets no place of baptism, so the parish name before 12.05.2024 has to come
        // from the configuration. Place stands before date here; the ad sacra row expects the
        // opposite order, as in "01.03.2024, Rzeszów".
        QTest::newRow("baptism certificate") << "baptism certificate"
                                             << parish + QStringList{religion, "Maria Magdalena Szczepańska-Wójcik",
                                                                     "Rzeszów, 01.03.2024", p.name + ", 12.05.2024"};
        QTest::newRow("office card") << "office card" << parish + QStringList{"128/2024", "Szczepańska-Wójcik"};
        // "2024 / 128/2024" is the year followed by the act's number, which has the year in it as
        // well. The parents are expected by first name alone, joined with "i".
        QTest::newRow("ad sacra") << "ad sacra"
                                  << parish + QStringList{"Krzysztof i Małgorzata", "01.03.2024, Rzeszów",
                                                          "12.05.2024, " + p.name, "2024 / 128/2024"};
        QTest::newRow("godparents") << "godparents" << parish + QStringList{"Katarzyna Zielińska", address};
        QTest::newRow("preparation") << "preparation" << parish + QStringList{"Krzysztof Szczepański"};
        QTest::newRow("consent") << "consent" << parish + QStringList{address, "Małgorzata Szczepańska"};
        QTest::newRow("marriage certificate") << "marriage certificate"
                                              << parish + QStringList{religion, priestName, marriageChurch,
                                                                      "Bartłomiej Szczepański"};
        QTest::newRow("funeral certificate") << "funeral certificate"
                                             << parish + QStringList{priestName, "Cmentarz Parafialny w Rzeszowie-Słocinie",
                                                                     "Stanisław Brzęczyszczykiewicz"};
        QTest::newRow("confirmation certificate") << "confirmation certificate"
                                                  << parish + QStringList{p.name, "bp Jan Wątroba", "Faustyna"};
        // This row looks only for the communicant's name and leaves out the parish values that the
        // other rows share.
        QTest::newRow("first communion") << "first communion" << QStringList{"Maria Magdalena Szczepańska-Wójcik"};
    }
    void plainValuesPrintWhole()
    {
        QFETCH(QString, document);
        QFETCH(QStringList, values);
        const GeneratedPrintout out = generated(makePlain(document, longParish()));
        const QString text = pdf_tools::text(out.bytes);
        // An ellipsis anywhere fails the row, even behind a value that is not listed, because it
        // is the mark of a cut.
        QVERIFY2(!text.contains(QStringLiteral("…")), qPrintable(text));
        // A wrapped value comes back with a break inside it, so white space is taken out of both
        // sides before the search. "Maria Magdalena" is looked for as "MariaMagdalena" and matches
        // wherever the line was broken.
        const QString whole = pdf_tools::withoutSpaces(text);
        for (const QString &value : values)
            QVERIFY2(whole.contains(pdf_tools::withoutSpaces(value)), qPrintable(value + QStringLiteral(" in:\n") + text));
    }

    void aValueThatDoesNotFitIsMarkedAndStaysOnThePage_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("baptism certificate") << "baptism certificate";
        QTest::newRow("office card") << "office card";
        QTest::newRow("marriage certificate") << "marriage certificate";
        QTest::newRow("funeral certificate") << "funeral certificate";
    }
    void aValueThatDoesNotFitIsMarkedAndStaysOnThePage()
    {
        QFETCH(QString, document);
        PrintoutParish parish;
        const GeneratedPrintout out = generated(make(document, parish.configuration));
        // The cut has to keep everything on one page: a layout that let 2,000 characters flow on
        // would add pages and fail here first.
        QCOMPARE(out.layout.pages.size(), 1);

        // What a reader of the file gets: the start of each value, then the mark of the cut.
        const QString text = pdf_tools::text(out.bytes);
        QVERIFY2(text.contains(QStringLiteral("Maksymilian")), qPrintable(text.left(400)));
        QVERIFY(text.contains(QStringLiteral("Łódź Wielka")));
        // Needs one whole Maksymilian and then the mark, with more letters allowed between them,
        // so "Maksymilian…" and "MaksymilianMaksy…" both pass.
        QVERIFY2(QRegularExpression(QStringLiteral("Maksymilian[A-Za-z]*…")).match(text).hasMatch(), qPrintable(text.mid(text.indexOf(QStringLiteral("Maksym")) - 40, 300)));
        // The cut may fall after any letter, so each beginning of "Łódź" and "Wielka" is listed,
        // up to the whole word, with at most one space before the mark. "Łódź Wie…" passes through
        // "Wie".
        QVERIFY2(QRegularExpression(QStringLiteral("(Łódź|Wielka|Ł|Łó|Łód|W|Wi|Wie|Wiel|Wielk) ?…")).match(text).hasMatch(),
                 "the cut place ends with the mark");
        // 182 is the repeat count of longName, so fewer finds show that part of the name was
        // really left out and not just followed by a mark. The two numbers have to change
        // together.
        QVERIFY(text.count(QStringLiteral("Maksymilian")) < 182);

        // Nothing is drawn outside the page box.
        const pdf::DisplayPage &page = out.layout.pages.first();
        const QRectF box(QPointF(0, 0), page.size);
        for (const pdf::TextRun &run : page.texts()) {
            // bounds() does not include the run's transform, so for a turned or shifted run it
            // cannot be compared with the page box. Such runs are passed over.
            if (!run.transform.isIdentity())
                continue;
            // QRectF::contains asks for the whole rectangle, so a run that sticks out on one side
            // alone fails too.
            QVERIFY2(box.contains(run.bounds()), qPrintable(run.text.left(60)));
        }
    }
};

// Q_OBJECT in a .cpp file needs the generated .moc included after the class; without it the class
// has no meta-object and the program does not link.
SORVIA_TEST(LongValuesInDocumentsTest)
#include "test_long_values_in_documents.moc"
