/*
 * Checks the printed family card at three stages: the data map that
 * FamilyDetailsPage::familyCardData makes of a family and its members, the display list that
 * FamilyParishCardGenerator lays out from that map, and the finished PDF that FamilyCardGenerator
 * delivers through a future. Tests about records start at the first stage, while the table-driven
 * ones hand a ready map straight to the layout. Positions, colours and whole lines are read from
 * the display list, page sizes and running text from the PDF bytes. The small builders at the top
 * supply both kinds of input and hold no state between tests.
 */
#include "features/families/presentation/pages/family_details_page.h"
#include "features/printouts/data/generators/family_parish_card_generator.h"
#include "features/printouts/presentation/services/family_card_generator.h"
#include "printout_test_support.h"
#include "support/await_future.h"
#include "support/pdf_tools.h"
#include "support/registry.h"

#include <QTest>

using families::FamilyMember;

namespace {

// Builds a member with the shared surname Nowak. The Polish word in function (Ojciec, Matka, Syn,
// Babcia) is what the tests vary to steer a member to a place on the card.
FamilyMember member(const QString &first, const QString &function, const std::optional<QDate> &born = std::nullopt)
{
    FamilyMember m = FamilyMember::initial(QStringLiteral("f1"));
    m.firstName = first;
    m.lastName = QStringLiteral("Nowak");
    m.function = function;
    // Without a date the field stays as initial() left it, so a member with no known birth date
    // can be tested too.
    if (born)
        m.dateOfBirth = db::DateTime(born->startOfDay());
    return m;
}

// One person as the card's map holds it. The birth date is a QVariant so that callers can pass a
// QDate, a date written as text, or nothing; with nothing the key is present and its value
// invalid.
QVariantMap person(const QString &first, const QString &last, const QVariant &born = {})
{
    return {{QStringLiteral("firstName"), first}, {QStringLiteral("lastName"), last}, {QStringLiteral("dateOfBirth"), born}};
}

// Stops at the display list, before any PDF is written, so a test can ask for the position, size
// and colour of a run of text. PDF text extraction would not give these.
pdf::DisplayList laidOut(const QVariantMap &data, const PdfStyle &style = PdfStyle::modern())
{
    SafePdfFontHelper &fonts = SafePdfFontHelper::instance();
    return FamilyParishCardGenerator::document(data, style, fonts.loadRegularFont(), fonts.loadBoldFont()).layout();
}

// A card map with no "couples" key and an empty phone. It has three other residents where the card
// has two lines: Adam Nowak, the second, is expected on every page, and the third serves to show
// the cut.
QVariantMap family()
{
    return {{QStringLiteral("surname"), QStringLiteral("Kowalscy")},
            {QStringLiteral("address"), QStringLiteral("Polna 3, Kraków")},
            {QStringLiteral("phone"), QString()},
            {QStringLiteral("notes"), QStringLiteral("Kolęda 2026")},
            {QStringLiteral("visitDate"), QDateTime(QDate(2026, 1, 6), QTime(16, 0))},
            {QStringLiteral("otherResidents"),
             QVariantList{person(QStringLiteral("Zofia"), QStringLiteral("Kowalska"), QDate(1940, 2, 2)),
                          person(QStringLiteral("Adam"), QStringLiteral("Nowak")), person(QStringLiteral("Trzeci"), QStringLiteral("Lokator"))}}};
}

// Names count from 1: n = 2 gives Dziecko1 and Dziecko2, and n = 0 gives an empty list.
QStringList childrenNamed(int n)
{
    QStringList names;
    for (int i = 1; i <= n; ++i)
        names << QStringLiteral("Dziecko%1").arg(i);
    return names;
}

// One entry for the "couples" list. The two birth dates come in different forms, a QDate for the
// husband and ISO text with a time for the wife, and the wife has no last name, so she must print
// as plain "Ewa".
QVariantMap couple(const QVariant &wedding, int children = 0)
{
    QVariantList kids;
    // kids.size() is read before the new child is added, so the first child gets 2010-04-01 and
    // the eighth 2010-04-08. The remainder by 9 keeps the day to one digit, which the "0%1"
    // pattern needs: a tenth child would start again at 01.
    for (const QString &name : childrenNamed(children))
        kids << person(name, QString(), QStringLiteral("2010-04-0%1").arg(1 + kids.size() % 9));
    return {{QStringLiteral("husband"), person(QStringLiteral("Jan"), QStringLiteral("Kowalski"), QDate(1975, 5, 5))},
            {QStringLiteral("wife"), person(QStringLiteral("Ewa"), QString(), QStringLiteral("1978-09-30T00:00:00"))},
            {QStringLiteral("weddingDate"), wedding},
            {QStringLiteral("children"), kids}};
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class FamilyCardDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Goes the whole way from records to PDF bytes, then lays out the same map again for the
    // checks that need positions.
    void theHouseholdOnOnePage()
    {
        families::Family f = families::Family::initial(QStringLiteral("parish-1"));
        f.familyName = QStringLiteral("Nowakowie");
        f.addressStreet = QStringLiteral("Lipowa");
        f.addressHouseNumber = QStringLiteral("7");
        f.addressCity = QStringLiteral("Kraków");
        f.notes = QStringLiteral("Kolęda po 17:00");
        FamilyMember father = member(QStringLiteral("Jan"), QStringLiteral("Ojciec"), QDate(1980, 3, 2));
        // The wedding date stands on the father's record alone; the mother's has none, yet the
        // card must show the year 2005.
        father.weddingDate = db::DateTime(QDate(2005, 6, 18).startOfDay());
        const QVariantMap data = families::FamilyDetailsPage::familyCardData(
            f,
            {father, member(QStringLiteral("Anna"), QStringLiteral("Matka")), member(QStringLiteral("Piotr"), QStringLiteral("Syn"), QDate(2010, 1, 5)),
             member(QStringLiteral("Zofia"), QStringLiteral("Babcia"))});
        // The temporary generator lives until the end of the full expression, which includes the
        // wait, so it is still there while the future is being completed.
        const QByteArray bytes = awaitFuture(FamilyCardGenerator().generateFamilyCard(data, PdfStyle::modern()));
        dumpPrintout(QStringLiteral("family_card"), bytes);
        // Narrow header cells wrap their titles: compare without blanks.
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(bytes));
        // Both sides lose their blanks, so "Jan Nowak" is sought as "JanNowak". Of the birth dates
        // the years are checked, 1980 and 2010.
        for (const QString &line : {QStringLiteral("KARTOTEKA PARAFIALNA"), QStringLiteral("nazwisko"), QStringLiteral("ślub (rok)"),
                                    QStringLiteral("Nowakowie"), QStringLiteral("ul. Lipowa 7, Kraków"), QStringLiteral("2005"),
                                    QStringLiteral("Jan Nowak"), QStringLiteral("1980"), QStringLiteral("Anna Nowak"),
                                    QStringLiteral("Piotr Nowak"), QStringLiteral("2010"), QStringLiteral("Zofia Nowak"),
                                    QStringLiteral("Kolęda po 17:00"), QStringLiteral("Strona 1 z 1"),
                                    QStringLiteral("I Komunii"), QStringLiteral("Inni mieszkańcy")})
            QVERIFY2(text.contains(pdf_tools::withoutSpaces(line)), qPrintable(line + QStringLiteral(" in ") + text));
        // No Kolęda recorded: the visit date stays blank, not the day of printing.
        QVERIFY(laidOut(data).lines().contains(QStringLiteral("Data wizyty:")));
        // Sizes are in points: 595.28 by 841.89 is A4 upright. QCOMPARE leaves the test when it
        // fails, so sizes[0] is read once there is known to be exactly one page.
        const QList<QSizeF> sizes = pdf_tools::pageSizes(bytes);
        QCOMPARE(sizes.size(), 1);
        QVERIFY(qAbs(sizes[0].width() - 595.28) < 1 && qAbs(sizes[0].height() - 841.89) < 1);
        // The wife's block stands above the husband's, the children above the other residents.
        const pdf::DisplayList list = laidOut(data);
        // y grows downwards, so the smaller y is the higher line. The grandmother, neither parent
        // nor child, is expected below the son.
        QVERIFY(list.find(QStringLiteral("Anna Nowak"))->origin.y() < list.find(QStringLiteral("Jan Nowak"))->origin.y());
        QVERIFY(list.find(QStringLiteral("Piotr Nowak"))->origin.y() < list.find(QStringLiteral("Zofia Nowak"))->origin.y());
    }

    // The card as the screen shows it: whose parish it is, the last Kolęda's note and date, and
    // the baptism the parish's register holds.
    void theCardCarriesTheParishTheKoledaAndTheBaptismMark()
    {
        families::Family f = families::Family::initial(QStringLiteral("parish-1"));
        f.familyName = QStringLiteral("Nowakowie");
        f.notes = QStringLiteral("Wizyty chorych w piątki");
        FamilyMember father = member(QStringLiteral("Jan"), QStringLiteral("Ojciec"), QDate(1980, 3, 2));
        FamilyMember baptized = member(QStringLiteral("Piotr"), QStringLiteral("Syn"), QDate(2010, 1, 5));
        // Baptism is matched by member id, so both children need ids of their own. Just m-piotr
        // goes into extras.baptized; Ola stays as the child who must get no mark.
        baptized.id = QStringLiteral("m-piotr");
        FamilyMember other = member(QStringLiteral("Ola"), QStringLiteral("Córka"), QDate(2012, 2, 2));
        other.id = QStringLiteral("m-ola");
        families::FamilyDetailsPage::FamilyCardExtras extras;
        PrintoutParish parish;
        extras.parish = parish.configuration;
        db::FamilyCardVersion older;
        older.year = 2024;
        older.notes = QStringLiteral("Nieobecni");
        db::FamilyCardVersion last;
        last.year = 2025;
        last.visitDate = db::DateTime(QDateTime(QDate(2025, 12, 28), QTime(17, 0)));
        last.notes = QStringLiteral("Przyjęto, poświęcenie domu");
        // Of the versions for 2024 and 2025 the later one has to come back. Its note and visit
        // date reach the card, while the note "Nieobecni" from 2024 must not.
        extras.lastVisit = families::FamilyDetailsPage::lastVisit({older, last});
        extras.baptized = {baptized.id};
        const QVariantMap data = families::FamilyDetailsPage::familyCardData(
            f, {father, baptized, other}, extras);
        const QByteArray bytes = awaitFuture(FamilyCardGenerator().generateFamilyCard(data, PdfStyle::modern()));
        dumpPrintout(QStringLiteral("family_card_whole"), bytes);
        const QString text = pdf_tools::withoutSpaces(pdf_tools::text(bytes));
        // The family's own note and the visit's note must both print. The second is put together
        // from the version's year and text, giving "Kolęda 2025: Przyjęto, poświęcenie domu", and
        // the visit date is written day first.
        for (const QString &line : {QStringLiteral("PARAFIA PW. ŚW. JÓZEFA"), QStringLiteral("ul. Kościelna 5, 30-001 Kraków"),
                                    QStringLiteral("KARTOTEKA PARAFIALNA"), QStringLiteral("Wizyty chorych w piątki"),
                                    QStringLiteral("Kolęda 2025: Przyjęto, poświęcenie domu"),
                                    QStringLiteral("Data wizyty: 28.12.2025")})
            QVERIFY2(text.contains(pdf_tools::withoutSpaces(line)), qPrintable(line + QStringLiteral(" in ") + text));
        // A single word can be sought as it stands in text that has lost its blanks.
        QVERIFY(!text.contains(QStringLiteral("Nieobecni")));
        // The parish header stands above the card's title.
        const pdf::DisplayList list = laidOut(data);
        QVERIFY(list.find(QStringLiteral("PARAFIA PW. ŚW. JÓZEFA"))->origin.y()
                < list.find(QStringLiteral("KARTOTEKA PARAFIALNA"))->origin.y());
        // One mark, on the baptised child's line.
        QList<pdf::TextRun> marks;
        // Compares the whole run, so a tick inside a longer text would not count as a mark.
        for (const pdf::TextRun &t : list.pages.first().texts())
            if (t.text == QStringLiteral("✓"))
                marks << t;
        QCOMPARE(marks.size(), 1);
        // The tick and the name are separate runs, so they count as one line when their y values
        // differ by less than 3 points, not when they are equal.
        QVERIFY(qAbs(marks.first().origin.y() - list.find(QStringLiteral("Piotr Nowak"))->origin.y()) < 3);
    }

    // A family without members must still give a full card on one page, here in the classic style.
    void anEmptyHousehold()
    {
        families::Family f = families::Family::initial(QStringLiteral("parish-1"));
        const QVariantMap data = families::FamilyDetailsPage::familyCardData(f, {});
        const pdf::DisplayList list = laidOut(data, PdfStyle::classic());
        QCOMPARE(list.pages.size(), 1);
        const QStringList lines = list.lines();
        QVERIFY(lines.contains(QStringLiteral("Data wizyty:")));
        QVERIFY(lines.contains(QStringLiteral("Strona 1 z 1")));
        // The blank card keeps its six children's lines and two residents' lines, numbered.
        for (const QString n : {"1", "2", "3", "4", "5", "6"})
            QVERIFY2(lines.count(n) >= 1, qPrintable(n));
        // The count takes whole lines equal to "1", so "Strona 1 z 1" does not add to it. The two
        // hits are the first children's line and the first residents' line.
        QCOMPARE(lines.count(QStringLiteral("1")), 2);
    }

    // The page counts follow the couples: none or one gives one page, two give two. Children and
    // residents beyond the ruled lines are cut and do not open a new page.
    void cardCases_data()
    {
        QTest::addColumn<QVariantMap>("data");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        const QVariantMap base = family();
        QVariantMap noCouples = base;
        QTest::newRow("no couples") << noCouples << 1
                                    << QStringList{"Kowalscy", "Polna 3, Kraków", "Kolęda 2026", "Zofia Kowalska", "1940"}
                                    << QStringList{"Jan Kowalski"};
        // The wedding dates come as a QDate and as ISO text, and both must be cut to the year:
        // 2001 and 1999. The wife's 1978 comes from text with a time in it.
        QVariantMap two = base;
        two.insert("couples", QVariantList{couple(QDate(2001, 5, 12)), couple(QStringLiteral("1999-07-01"))});
        QTest::newRow("two couples, two pages") << two << 2 << QStringList{"2001", "1999", "Ewa", "1978", "Jan Kowalski",
                                                                           "Strona 1 z 2", "Strona 2 z 2"}
                                                << QStringList{};
        // Without "surname" the card has to take "familyName". A wedding text that is no date must
        // not make the layout fail or change the number of pages.
        QVariantMap fallback = base;
        fallback.remove("surname");
        fallback.insert("familyName", QStringLiteral("Rodzina Zapasowa"));
        fallback.insert("couples", QVariantList{couple(QStringLiteral("to nie data"))});
        QTest::newRow("family name, wedding text not a date") << fallback << 1 << QStringList{"Rodzina Zapasowa"}
                                                              << QStringList{"Kowalscy"};
        // Eight children meet six lines, so Dziecko7 and Dziecko8 drop out. With visitDate
        // removed, the label "Data wizyty:" has to stand as a line of its own with nothing after
        // it.
        QVariantMap many = base;
        many.insert("couples", QVariantList{couple(QVariant(), 8)});
        many.remove("visitDate");
        QTest::newRow("eight children, six lines; no visit") << many << 1
                                                             << QStringList{"Dziecko1", "Dziecko6", "Data wizyty:"}
                                                             << QStringList{"Dziecko7", "Dziecko8", "Trzeci Lokator"};
    }

    // Lines are compared whole, not by part: "Ewa" passes when no blank or empty last name is left
    // behind it, and "Dziecko1" is not met by a longer name.
    void cardCases()
    {
        QFETCH(QVariantMap, data);
        QFETCH(int, pages);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const pdf::DisplayList list = laidOut(data);
        QCOMPARE(list.pages.size(), pages);
        for (const pdf::DisplayPage &page : list.pages) {
            // The family line is looked up as the card does it: value() falls back to familyName
            // when the key surname is absent, so the fallback row expects "Rodzina Zapasowa" on
            // its page.
            const QStringList lines = page.lines();
            // Every page carries the same family line, notes and residents.
            QVERIFY(lines.contains(data.value("surname", data.value("familyName")).toString()));
            QVERIFY(lines.contains(QStringLiteral("Kolęda 2026")));
            QVERIFY(lines.contains(QStringLiteral("Adam Nowak")));
        }
        const QStringList lines = list.lines();
        for (const QString &p : present)
            QVERIFY2(lines.contains(p), qPrintable(p + " in " + lines.join('|')));
        for (const QString &a : absent)
            QVERIFY2(!lines.contains(a), qPrintable(a));
    }

    // Modern and classic share one heading colour, while minimalist prints its heading in black.
    void styleSetsColourAndMargins_data()
    {
        QTest::addColumn<QString>("styleName");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("modern") << "modern" << QColor(0x10, 0x2C, 0x57);
        QTest::newRow("minimalist") << "minimalist" << QColor(Qt::black);
        QTest::newRow("classic") << "classic" << QColor(0x10, 0x2C, 0x57);
    }

    void styleSetsColourAndMargins()
    {
        QFETCH(QString, styleName);
        QFETCH(QColor, colour);
        const PdfStyle style = PdfStyle::fromString(styleName);
        const pdf::DisplayList list = laidOut(family(), style);
        QCOMPARE(list.find(QStringLiteral("KARTOTEKA PARAFIALNA"))->color, colour);
        // The start value lies beyond any page coordinate, so the first shape replaces it. A page
        // without shapes would keep it and fail the margin check below.
        qreal left = 1e9, top = 1e9;
        for (const pdf::Shape &s : list.pages[0].shapes()) {
            left = std::min(left, s.rect.left());
            top = std::min(top, s.rect.top());
        }
        // The leftmost shape has to begin at the style's left margin, give or take 0.6 points.
        QVERIFY2(qAbs(left - style.marginLeft) < 0.6, qPrintable(QString::number(left)));
        const pdf::TextRun *title = list.find(QStringLiteral("KARTOTEKA PARAFIALNA"));
        // The top margin is measured at the upper edge of the title's bounds, not at its origin.
        QVERIFY(qAbs(title->bounds().top() - style.marginTop) < 1);
    }

    void writersAndFailures()
    {
        // Names are trimmed, and an empty part leaves no blank: " Jan " with no last name gives
        // "Jan". An invalid value gives an empty name.
        QCOMPARE(FamilyParishCardGenerator::personName(person(QStringLiteral(" Jan "), QString())), QStringLiteral("Jan"));
        QCOMPARE(FamilyParishCardGenerator::personName(QVariant()), QString());
        // The year is taken from text that starts in ISO order, with or without a time behind it.
        // The same date written day first, 02.11.2003, yields an empty string and no wrong year.
        QCOMPARE(FamilyParishCardGenerator::yearOf(QStringLiteral("2003-11-02 10:00")), QStringLiteral("2003"));
        QCOMPARE(FamilyParishCardGenerator::yearOf(QStringLiteral("02.11.2003")), QString());
        // A colour of six non-hexadecimal characters fails the card with the data layer's prefix.
        PdfStyle broken = PdfStyle::modern();
        broken.primaryColor = QStringLiteral("#12XZ56");
        // Both the call and the wait are inside the try, so the failure is caught whether it is
        // thrown at once or comes out of the future. QFAIL is reached when neither happens.
        try {
            awaitFuture(FamilyCardGenerator().generateFamilyCard(family(), broken));
            QFAIL("no failure");
        } catch (const std::exception &e) {
            // what() holds UTF-8 bytes, which must be decoded before the Polish letters can be
            // compared.
            QVERIFY2(QString::fromUtf8(e.what()).startsWith(QStringLiteral("Błąd generowania kartoteki rodziny: ")), e.what());
        }
        // A colour of the wrong length is treated differently from one with wrong characters:
        // "#123" does not fail the card, the heading just turns black.
        broken.primaryColor = QStringLiteral("#123");
        QCOMPARE(laidOut(family(), broken).find(QStringLiteral("KARTOTEKA PARAFIALNA"))->color, QColor(Qt::black));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output has to be included here,
// after the class. Without it the meta-object code would be missing at link time.
SORVIA_TEST(FamilyCardDocumentTest)
#include "test_family_card_document.moc"
