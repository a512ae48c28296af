/*
 * Checks the First Communion memento: the wording of the date, the Polish and Latin texts with and
 * without their optional parts, and the place of the name on the page. The tests start from
 * child(), change or drop fields, and pass the result with a sample parish to
 * FirstCommunionCertificateGenerator. What generated() returns gives access to the laid-out runs
 * as well as the PDF bytes. Before each test init() fixes today's date and empties the asset
 * caches, both of which are shared by the whole process.
 */
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

namespace {

using first_communions::FirstCommunionData;

db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(0, 0))); }

// A complete child, with all optional fields filled, so a test need only take away what it is
// about. The values are given by position, so a change in the order of the struct's fields has to
// be followed here.
FirstCommunionData child()
{
    return {QStringLiteral("Antoni Zieliński"), day(2025, 5, 3), QStringLiteral("Parafia pw. św. Józefa"),
            QStringLiteral("ks. Marek Lis"), QStringLiteral("Parafia Mariacka"), day(2017, 2, 12)};
}

} // namespace

class FirstCommunionMementoTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and before each data row, so no row sees
    // assets cached by the one before.
    void init()
    {
        PrintoutFormatter::today = [] { return QDate(2025, 5, 3); };
        PrintoutAssetsLoader::clearCaches();
    }

    // The month has to stand in the genitive, "maja" and not "maj", and the day has no leading
    // zero: 9 December 2023 gives "9 grudnia 2023".
    void monthsAreGenitive_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("text");
        QTest::newRow("May") << QDate(2025, 5, 3) << "3 maja 2025";
        QTest::newRow("January") << QDate(2024, 1, 21) << "21 stycznia 2024";
        QTest::newRow("December") << QDate(2023, 12, 9) << "9 grudnia 2023";
    }
    void monthsAreGenitive()
    {
        QFETCH(QDate, date);
        QFETCH(QString, text);
        QCOMPARE(FirstCommunionCertificateGenerator::communionDay(date), text);
    }

    // The three flags say which optional fields stay filled. An empty text in the last column
    // means there is nothing to check for absence.
    void lines_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("baptismParish");
        QTest::addColumn<bool>("baptismDate");
        QTest::addColumn<bool>("celebrant");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QString>("absent");
        QTest::newRow("pl") << "pl" << true << true << true
                            << QStringList{"Dnia 3 maja 2025 roku", "w Kościele Parafialnym pw. Parafia pw. św. Józefa",
                                           "do Pierwszej Komunii Świętej uroczyście przystąpił(a):", "Antoni Zieliński",
                                           "Ochrzczony(a) dnia 12.02.2017 w parafii: Parafia Mariacka", "ks. Marek Lis"}
                            << "Proboszcz Parafii";
        // The Latin text differs in more than its words: the signature reads "Parochus" even
        // though a celebrant is given, and his name must not appear. The date keeps its Polish
        // month, "3 maja 2025".
        QTest::newRow("la") << "la" << true << true << true
                            << QStringList{"Die 3 maja 2025", "in Ecclesia Paroeciali: Parafia pw. św. Józefa",
                                           "ad Primam Sanctam Communionem admissus(a) est:",
                                           "Baptizatus(a) die 12.02.2017 in paroecia: Parafia Mariacka", "Parochus"}
                            << "ks. Marek Lis";
        // With neither baptism field the whole sentence is dropped, and without a celebrant the
        // signature falls back to "Proboszcz Parafii".
        QTest::newRow("no baptism, no celebrant") << "pl" << false << false << false
                                                  << QStringList{"Proboszcz Parafii"} << "Ochrzczony(a)";
        // If one of the two baptism fields is known the sentence stays, with "..." in place of the
        // missing one.
        QTest::newRow("only the date") << "pl" << false << true << true
                                       << QStringList{"Ochrzczony(a) dnia 12.02.2017 w parafii: ..."} << "";
        QTest::newRow("only the parish") << "pl" << true << false << true
                                         << QStringList{"Ochrzczony(a) dnia ... w parafii: Parafia Mariacka"} << "";
    }
    void lines()
    {
        QFETCH(QString, language);
        QFETCH(bool, baptismParish);
        QFETCH(bool, baptismDate);
        QFETCH(bool, celebrant);
        QFETCH(QStringList, present);
        QFETCH(QString, absent);
        FirstCommunionData data = child();
        if (!baptismParish)
            data.baptismParish.reset();
        if (!baptismDate)
            data.baptismDate.reset();
        if (!celebrant)
            data.celebrantName.reset();
        PrintoutParish parish(true);
        const GeneratedPrintout out =
            generated(FirstCommunionCertificateGenerator::generate(data, parish.configuration, language));
        // Joining with a blank lets a sentence that was wrapped over several lines be found in one
        // piece.
        const QString joined = out.lines().join(QLatin1Char(' '));
        for (const QString &p : present)
            QVERIFY2(joined.contains(p), qPrintable(p + QStringLiteral(" in ") + joined));
        // Any string contains the empty string, so a row with nothing to exclude has to skip this
        // check.
        if (!absent.isEmpty())
            QVERIFY(!joined.contains(absent));
        QCOMPARE(pdf_tools::pageSizes(out.bytes).size(), 1);
        const QSizeF page = pdf_tools::pageSizes(out.bytes).first();
        QVERIFY(qAbs(page.width() - 595) <= 1 && qAbs(page.height() - 842) <= 1);
        // The gold frame, the name large and centred on the page.
        QCOMPARE(out.layout.pages.first().shapes().first().stroke, QColor(0xFF, 0x8F, 0x00));
        const pdf::TextRun *name = out.find(QStringLiteral("Antoni Zieliński"));
        QCOMPARE(name->size, 22.0);
        // The middle of the name, its left edge plus half its width, must lie within 1 point of
        // the middle of the page at 297.64.
        QVERIFY(qAbs(name->origin.x() + name->width / 2 - 595.28 / 2) < 1);
        const QString extracted = out.extracted();
        QVERIFY(extracted.indexOf(language == QLatin1String("la") ? QStringLiteral("TestimoniumPrimaeCommunionisSanctae")
                                                                  : QStringLiteral("PAMIĄTKAPIERWSZEJKOMUNIIŚWIĘTEJ"))
                < extracted.indexOf(QStringLiteral("AntoniZieliński")));
    }

    void aLongNameWrapsInsideTheFrame()
    {
        FirstCommunionData data = child();
        data.fullName = QStringLiteral("Maria Magdalena Aleksandra Konstancja Wiśniewska-Brzęczyszczykiewicz");
        PrintoutParish parish;
        const GeneratedPrintout out = generated(FirstCommunionCertificateGenerator::generate(data, parish.configuration));
        QList<pdf::TextRun> nameLines;
        // The lines of the name are picked out by their size of 22, the one the ordinary name is
        // checked against above.
        for (const pdf::TextRun &t : out.layout.pages.first().texts())
            if (t.size == 22)
                nameLines << t;
        QVERIFY(nameLines.size() >= 2);
        // Each line has to lie between x = 46 and x = 549, so neither end of a wrapped line may
        // touch the frame.
        for (const pdf::TextRun &t : nameLines)
            QVERIFY(t.origin.x() > 16 + 30 && t.origin.x() + t.width < 595 - 16 - 30);
        const pdf::TextRun *product = out.find(QStringLiteral("Dokument wygenerowany"));
        // The bottom of the footer line has to fall between y = 782 and y = 826: a wrapped name
        // must not push it off the page or pull it up.
        QVERIFY(product->bounds().bottom() < 842 - 16 && product->bounds().bottom() > 842 - 60);
    }
};

SORVIA_TEST(FirstCommunionMementoTest)
#include "test_first_communion_memento.moc"
