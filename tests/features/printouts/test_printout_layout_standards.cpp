/*
 * Checks the text rules and the page building blocks of printouts: parish address and contacts,
 * header, fields, signature row, frames and footer. The formatter tests compare plain strings. The
 * others pass a node to laidOut, which sets it on a page of its own, and then read back the text
 * runs, shapes and images with their positions in points. Dates are predictable because init
 * replaces the formatter's clock, and the same sample parish serves wherever a full address is
 * wanted.
 */
#include "core/pdf/pdf_document.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"
#include "support/registry.h"

#include <QTest>

using namespace pdf;

namespace {

PdfFont bold() { return SafePdfFontHelper::instance().loadBoldFont(); }
PdfFont regular() { return SafePdfFontHelper::instance().loadRegularFont(); }

// Lets a data row tell an absent value from a blank one: a null pointer gives nullopt, while " "
// stays a string that the formatter has to recognise as empty.
std::optional<QString> opt(const char *v) { return v ? std::optional<QString>(QString::fromUtf8(v)) : std::nullopt; }

// Has no email and no website, so its contact line consists of the telephone alone.
ParishConfiguration parish()
{
    ParishConfiguration c;
    c.name = QStringLiteral("Parafia św. Jana");
    c.addressStreet = QStringLiteral("ul. Długa 1");
    c.addressPostalCode = QStringLiteral("00-001");
    c.addressCity = QStringLiteral("Kraków");
    c.phoneNumber = QStringLiteral("12 345 67 89");
    return c;
}

// Lays the node out alone on an A4 page inside 16-point margins.
DisplayPage laidOut(NodePtr node)
{
    Document doc;
    // Stretching gives the node the full width between the margins, which the checks for centring
    // rely on.
    doc.addPage(PageFormat::a4(), Insets::all(16), column({node}, CrossAlign::stretch));
    // Just the first page is returned, so a node under test has to fit on one.
    return doc.layout().pages.first();
}

} // namespace

class PrintoutLayoutStandardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A fixed day makes the signature row print 03.05.2025 whenever the tests run; single digits
    // also show the padding with zeros.
    void init() { PrintoutFormatter::today = [] { return QDate(2025, 5, 3); }; }

    void address_data()
    {
        QTest::addColumn<QString>("street");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("city");
        QTest::addColumn<QString>("address");
        QTest::newRow("all") << "ul. Długa 1" << "00-001" << "Kraków" << "ul. Długa 1, 00-001 Kraków";
        QTest::newRow("none") << "" << "" << "" << "";
        // Blanks count as missing, so no stray comma or space is left behind.
        QTest::newRow("blank") << "  " << " " << "" << "";
        QTest::newRow("code only") << "" << "00-001" << "" << "00-001";
        // Each part is trimmed before joining, and the comma stands between the street and
        // whatever follows it, here the city without a code.
        QTest::newRow("street and city") << " Rynek 2 " << "" << "Gdańsk" << "Rynek 2, Gdańsk";
    }
    void address()
    {
        QFETCH(QString, street);
        QFETCH(QString, code);
        QFETCH(QString, city);
        QFETCH(QString, address);
        ParishConfiguration c;
        c.addressStreet = street;
        c.addressPostalCode = code;
        c.addressCity = city;
        QCOMPARE(PrintoutFormatter::formatParishAddress(c), address);
    }

    void contacts_data()
    {
        QTest::addColumn<std::optional<QString>>("phone");
        QTest::addColumn<std::optional<QString>>("email");
        QTest::addColumn<std::optional<QString>>("www");
        QTest::addColumn<QString>("contacts");
        QTest::newRow("all") << opt("1") << opt("a@b.pl") << opt("x.pl") << "Tel: 1 • Email: a@b.pl • www: x.pl";
        // The absent telephone and the blank email leave no separator in front of the website.
        QTest::newRow("website only") << opt(nullptr) << opt(" ") << opt(" x.pl ") << "www: x.pl";
        QTest::newRow("none") << opt(nullptr) << opt(nullptr) << opt(nullptr) << "";
    }
    void contacts()
    {
        QFETCH(std::optional<QString>, phone);
        QFETCH(std::optional<QString>, email);
        QFETCH(std::optional<QString>, www);
        QFETCH(QString, contacts);
        ParishConfiguration c;
        c.phoneNumber = phone;
        c.email = email;
        c.website = www;
        QCOMPARE(PrintoutFormatter::formatParishContacts(c), contacts);
    }

    void headerWithEmblemTitlesAndNumber_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("main");
        QTest::addColumn<QString>("sub");
        QTest::newRow("pl") << "pl" << "ŚWIADECTWO CHRZTU ŚWIĘTEGO" << "Testimonium Baptismatis";
        QTest::newRow("la") << "la" << "Testimonium Baptismatis" << "ŚWIADECTWO CHRZTU ŚWIĘTEGO";
        // A language other than "la", here "en", gets the same order as "pl": Polish title above,
        // Latin below.
        QTest::newRow("other") << "en" << "ŚWIADECTWO CHRZTU ŚWIĘTEGO" << "Testimonium Baptismatis";
    }
    void headerWithEmblemTitlesAndNumber()
    {
        QFETCH(QString, language);
        QFETCH(QString, main);
        QFETCH(QString, sub);
        // The Latin title is passed before the Polish one whatever the language; the language
        // alone decides which is printed large. The nullopt stands for the logo, so the emblem is
        // drawn instead.
        const DisplayPage page = laidOut(PrintoutHeaderStyles::buildDocumentHeader(
            bold(), regular(), std::nullopt, parish(), language, QStringLiteral("Testimonium Baptismatis"),
            QStringLiteral("ŚWIADECTWO CHRZTU ŚWIĘTEGO"), QStringLiteral("12/2024")));
        // The whole text in order: the two lines inside the emblem, the parish name in capitals,
        // address, telephone, number square and titles. An added or missing line fails here.
        QCOMPARE(page.lines(), QStringList({QStringLiteral("†"), QStringLiteral("IHS"), QStringLiteral("PARAFIA ŚW. JANA"),
                                            QStringLiteral("ul. Długa 1, 00-001 Kraków"), QStringLiteral("Tel: 12 345 67 89"),
                                            QStringLiteral("Nr"), QStringLiteral("12/2024"), main, sub}));
        const TextRun *title = page.find(main);
        QCOMPARE(title->size, 18.0);
        QCOMPARE(title->letterSpacing, 2.0);
        QVERIFY(title->font.bold);
        const TextRun *subLabel = page.find(sub);
        QVERIFY(subLabel->font.italic);
        QCOMPARE(subLabel->color, QColor(0x75, 0x75, 0x75));
        // Without a logo: the drawn emblem, outer circle 58, inner 50.
        QList<qreal> circles;
        // An outline is drawn inside its box, so its rectangle is smaller than the box by half the
        // stroke on each side. Adding the stroke width gives the outer diameter back.
        for (const Shape &s : page.shapes())
            if (s.kind == Shape::Kind::ellipse)
                circles << s.rect.width() + s.strokeWidth;
        QCOMPARE(circles, QList<qreal>({58, 50}));
        // The parish text is centred on the page between the emblem and the number square.
        const TextRun *name = page.find(QStringLiteral("PARAFIA"));
        // The run starts at origin.x, so half its width more is its middle, which may lie at most
        // half a point from the middle of the page.
        QVERIFY(qAbs(name->origin.x() + name->width / 2 - PageFormat::a4().size.width() / 2) < 0.5);
    }

    void headerWithLogoAndWithoutAddress()
    {
        QImage logo(64, 32, QImage::Format_ARGB32);
        logo.fill(Qt::red);
        ParishConfiguration c;
        c.name = QStringLiteral("Parafia");
        // No number is given and the parish has no address or contacts. The final 42 is the room
        // for the logo.
        const DisplayPage page = laidOut(PrintoutHeaderStyles::buildDocumentHeader(
            bold(), regular(), logo, c, QStringLiteral("pl"), QStringLiteral("L"), QStringLiteral("P"), std::nullopt, 42));
        // Missing parts vanish without leaving empty lines, and the dagger and "IHS" of the drawn
        // emblem are gone because a logo is present.
        QCOMPARE(page.lines(), QStringList({QStringLiteral("PARAFIA"), QStringLiteral("P"), QStringLiteral("L")}));
        QCOMPARE(page.images().size(), 1);
        // The 64 by 32 picture is fitted to a width of 42 with its proportions kept: 42 * 32 / 64
        // = 21.
        QCOMPARE(page.images().first().rect.size(), QSizeF(42, 21));
        const TextRun *name = page.find(QStringLiteral("PARAFIA"));
        // The name stays in the middle of the page although there is a logo on one side and no
        // number on the other.
        QVERIFY(qAbs(name->origin.x() + name->width / 2 - PageFormat::a4().size.width() / 2) < 0.5);
    }

    void fieldKeepsOneLineForBlankAndCutsLongValues()
    {
        // Recognises the value box by its corner radius of 4. With no such box it returns 0, which
        // would make the comparison of blank and filled pass by itself; the last check of this
        // test, which needs one height greater than another, would then fail.
        auto boxHeight = [](const DisplayPage &page) {
            for (const Shape &s : page.shapes())
                if (s.radius == 4)
                    return s.rect.height();
            return 0.0;
        };
        const DisplayPage filled = laidOut(PrintoutFieldStyles::buildField(bold(), regular(), QStringLiteral("Imię"),
                                                                           QStringLiteral("Name"), QStringLiteral(" Jan ")));
        const DisplayPage blank = laidOut(PrintoutFieldStyles::buildField(bold(), regular(), QStringLiteral("Imię"),
                                                                          QStringLiteral("Name"), QStringLiteral("   ")));
        QCOMPARE(filled.lines(), QStringList({QStringLiteral("Imię"), QStringLiteral("Name"), QStringLiteral("Jan")}));
        QCOMPARE(blank.lines(), QStringList({QStringLiteral("Imię"), QStringLiteral("Name")}));
        // A blank value must take as much height as a single line, so that empty and filled fields
        // line up in a form.
        QCOMPARE(boxHeight(blank), boxHeight(filled));

        // 1200 characters, far more than four lines hold, so the line limit decides where the text
        // ends.
        const QString longText = QStringLiteral("słowo ").repeated(200);
        const DisplayPage four = laidOut(
            PrintoutFieldStyles::buildField(bold(), regular(), QStringLiteral("Uwagi"), QStringLiteral("Notes"), longText, 4));
        // Two lines of labels and the four allowed lines of the value.
        QCOMPARE(four.lines().size(), 2 + 4);
        // A one-line field takes a second line before it cuts.
        const DisplayPage one = laidOut(
            PrintoutFieldStyles::buildField(bold(), regular(), QStringLiteral("Uwagi"), QStringLiteral("Notes"), longText));
        QCOMPARE(one.lines().size(), 2 + 2);
        // The box has to grow with the second line, or the text would run over its edge.
        QVERIFY(boxHeight(one) > boxHeight(filled));
    }

    void signatureRowKeepsItsPlaces()
    {
        ParishConfiguration noCity;
        const DisplayPage page = laidOut(PrintoutSignatureStyles::buildSignatureSection(regular(), noCity, std::nullopt));
        // Without a city the general word for the place is printed in the date line, and the
        // default role stands under the signature, as none was passed.
        QCOMPARE(page.lines(), QStringList({QStringLiteral("Miejscowość, dn. 03.05.2025 r."), QStringLiteral("Miejscowość i data"),
                                            QStringLiteral("L.S."), QStringLiteral("Podpis proboszcza")}));
        const TextRun *stamp = page.find(QStringLiteral("L.S."));
        QVERIFY(stamp->font.bold);
        QCOMPARE(stamp->letterSpacing, 3.0);
        // Points into page, which therefore has to stay alive until the height comparison further
        // down.
        const TextRun *role = page.find(QStringLiteral("Podpis proboszcza"));

        // Twice the size expected on the page: 260 by 40 pixels become 130 by 20 points.
        QImage signature(260, 40, QImage::Format_ARGB32);
        signature.fill(Qt::black);
        const DisplayPage signed_ = laidOut(PrintoutSignatureStyles::buildSignatureSection(
            regular(), parish(), signature, QStringLiteral("Parochus")));
        QCOMPARE(signed_.lines().first(), QStringLiteral("Kraków, dn. 03.05.2025 r."));
        // The caption stands at the same height with or without the picture above it.
        QCOMPARE(signed_.find(QStringLiteral("Parochus"))->origin.y(), role->origin.y());
        QCOMPARE(signed_.images().first().rect.size(), QSizeF(130, 20));
        // The stamp: a dashed 80-point circle.
        Shape circle;
        // Keeps the last ellipse found. If there were none, the default shape would fail the check
        // of the diameter.
        for (const Shape &s : signed_.shapes())
            if (s.kind == Shape::Kind::ellipse)
                circle = s;
        QCOMPARE(circle.rect.width() + circle.strokeWidth, 80.0);
        QCOMPARE(circle.dash, QList<qreal>({3, 3}));
    }

    void framesAndFooter()
    {
        // An empty node 100 points high is enough, since just the frame around it is examined.
        const DisplayPage framed = laidOut(PrintoutFrameStyles::buildCertificateFrame(sized(std::nullopt, 100)));
        const QList<Shape> rules = framed.shapes();
        QCOMPARE(rules.size(), 2);
        QCOMPARE(rules[0].strokeWidth, 1.4);
        QCOMPARE(rules[1].strokeWidth, 0.6);
        // The inner box stands 3 points inside the outer one; outlines lie inside their boxes.
        QVERIFY(qAbs(rules[0].rect.left() - 16.7) < 1e-9);
        // Each edge is the margin plus half the stroke: 16 + 1.4 / 2 = 16.7 for the outer box and
        // 16 + 3 + 0.6 / 2 = 19.3 for the inner one. The small tolerance absorbs floating-point
        // rounding.
        QVERIFY(qAbs(rules[1].rect.left() - 19.3) < 1e-9);
        const DisplayPage gold = laidOut(PrintoutFrameStyles::buildGoldCommunionFrame(sized(std::nullopt, 100)));
        QCOMPARE(gold.shapes()[0].stroke, QColor(0xFF, 0x8F, 0x00));
        QCOMPARE(gold.shapes()[1].radius, 7.0);

        ParishConfiguration bare;
        bare.name = QStringLiteral("Parafia Bez Adresu");
        const DisplayPage footer = laidOut(PrintoutFooterStyles::buildOfficialSorviaFooter(bold(), regular(), bare));
        // With neither address nor contacts, the parish name and the line about the generated
        // document remain; the full parish at the end of this test adds two lines.
        QCOMPARE(footer.lines().size(), 2);
        // Compares the beginning, so whatever follows the last bullet is left unchecked.
        QVERIFY(footer.lines().last().startsWith(
            QStringLiteral("Dokument wygenerowany w systemie Sorvia • Vorodir Eduvezorod Azavevariv • ")));
        QCOMPARE(laidOut(PrintoutFooterStyles::buildOfficialSorviaFooter(bold(), regular(), parish())).lines().size(), 4);
    }
};

SORVIA_TEST(PrintoutLayoutStandardsTest)
#include "test_printout_layout_standards.moc"
