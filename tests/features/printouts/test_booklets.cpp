/*
 * Generates the memorials booklet and the marriage announcements booklet from small hand-made
 * records, then checks the wording, the order of lines and the page breaks. Each test builds a
 * PrintoutParish, passes its configuration to a generator and examines the resulting
 * GeneratedPrintout, through its laid-out lines or through text read back from the PDF bytes. The
 * current date comes from PrintoutFormatter::today, a static function object, so it is pinned
 * before each test and put back afterwards.
 */
#include "features/printouts/presentation/services/marriage_announcements_booklet_generator.h"
#include "features/printouts/presentation/services/memorials_booklet_generator.h"
#include "features/printouts/presentation/utils/printout_layout_standards.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

using marriages::Marriage;

namespace {

// Passing an empty husband name also empties his last name, so the groom has no name at all rather
// than a lone surname. The wife always keeps the surname Lis.
Marriage couple(const QString &husband, const QString &wife, QList<QDate> banns, bool withList = true)
{
    Marriage m;
    m.husbandFirstName = husband;
    m.husbandLastName = husband.isEmpty() ? QString() : QStringLiteral("Nowak");
    m.husbandBirthPlace = QStringLiteral("Kraków");
    m.wifeFirstName = wife;
    m.wifeLastName = QStringLiteral("Lis");
    m.marriageDate = db::DateTime(QDate(2025, 6, 14).startOfDay());
    // Without the list the field stays as Marriage's constructor left it, which is a different
    // input from a list that is present but empty. The "none" and "no list" rows rely on this
    // difference.
    if (withList) {
        QList<db::DateTime> dates;
        for (const QDate &d : banns)
            dates << db::DateTime(d.startOfDay());
        m.bannsPublishedDates = dates;
    }
    return m;
}

// Checks what must hold on each page of a booklet, whatever its length. A failed QVERIFY returns
// only from this function: the test is marked as failed, but the caller runs on.
void checkPages(const GeneratedPrintout &out, const QString &headerText)
{
    const int n = out.layout.pages.size();
    // The index starts at 0 and the printed number at 1, so the first of three pages must carry
    // "Strona 1 z 3". The label has to be a complete line, not part of one.
    for (int p = 0; p < n; ++p) {
        const QStringList lines = out.layout.pages[p].lines();
        QVERIFY2(lines.contains(QStringLiteral("Strona %1 z %2").arg(p + 1).arg(n)), qPrintable(lines.join('|')));
        QVERIFY(lines.contains(headerText));
        QVERIFY(lines.contains(PrintoutFooterStyles::productLine()));
    }
    // A4 is 210 by 297 mm, which is 595.28 by 841.89 points at 72 points to the inch. Less than
    // one point of difference is allowed for rounding.
    for (const QSizeF &s : pdf_tools::pageSizes(out.bytes))
        QVERIFY(qAbs(s.width() - 595.28) < 1 && qAbs(s.height() - 841.89) < 1);
}

} // namespace

class BookletsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest calls this before each test function and each data row. The expected "02.11.2025"
    // strings depend on this date.
    void init() { PrintoutFormatter::today = [] { return QDate(2025, 11, 2); }; }
    void cleanup() { PrintoutFormatter::today = [] { return QDate::currentDate(); }; }

    // Entries are grouped by their third field, and groups appear in the order in which their
    // first entry came. Entries 1 and 3 share a group although entry 2 stands between them, so the
    // input gives "WYPOMINKI ROCZNE" with two entries, then "B" with one.
    void memorialsGroupInFirstOrder()
    {
        PrintoutParish parish;
        const GeneratedPrintout out = generated(MemorialsBookletGenerator::generate(
            {{"śp. Jan Kowalski", "Rodzina", "wypominki roczne"}, {"śp. Anna", "Parafianie", "B"}, {"śp. Piotr", "Syn", "wypominki roczne"}},
            parish.configuration));
        dumpPrintout(QStringLiteral("memorials"), out.bytes);
        const QStringList lines = out.lines();
        const int a = lines.indexOf(QStringLiteral("WYPOMINKI ROCZNE")), b = lines.indexOf(QStringLiteral("B"));
        // indexOf gives -1 for a missing line, so this also proves that both headings exist: with
        // a at 0 or more, b can't be -1 and still be greater.
        QVERIFY(a >= 0 && b > a);
        QCOMPARE(lines.mid(a, b - a).count(QStringLiteral("Wpisów: 2")), 1);
        QVERIFY(lines.indexOf(QStringLiteral("śp. Piotr")) < b);
        // Lines from a up to b belong to the first group, and those from b on to the second. The
        // pattern picks out lines that are just one digit and a dot, which shows that numbering
        // starts again at 1 in each group.
        QCOMPARE(lines.mid(a, b - a).filter(QRegularExpression("^\\d\\.$")), (QStringList{"1.", "2."}));
        QCOMPARE(lines.mid(b).filter(QRegularExpression("^\\d\\.$")), (QStringList{"1."}));
        const QString text = pdf_tools::text(out.bytes);
        for (const QString &t : {QStringLiteral("PARAFIA PW. ŚW. JÓZEFA"), QStringLiteral("KSIĘGA WYPOMINKOWA"),
                                 QStringLiteral("Wypominki za zmarłych"), QStringLiteral("Data sporządzenia: 02.11.2025"),
                                 QStringLiteral("Zatwierdzono w kancelarii parafialnej"), QStringLiteral("Strona 1 z 1")})
            QVERIFY2(text.contains(t), qPrintable(t));
        checkPages(out, QStringLiteral("KSIĘGA WYPOMINKOWA"));
    }

    void memorialsEmptyAndLong()
    {
        PrintoutParish parish;
        // A booklet with no entries is still a complete document, with a message in place of the
        // groups and the usual date line.
        const GeneratedPrintout empty = generated(MemorialsBookletGenerator::generate({}, parish.configuration));
        QVERIFY(empty.has(QStringLiteral("Brak zapisanych intencji wypominkowych w kartotece.")));
        QVERIFY(empty.has(QStringLiteral("Data sporządzenia: 02.11.2025")));
        QList<MemorialEntry> many;
        // All 90 entries share one type and so form a single group, long enough to need a second
        // page. Finding "90." on the last page shows that the count isn't restarted by the page
        // break.
        for (int i = 1; i <= 90; ++i)
            many << MemorialEntry{QStringLiteral("śp. Zmarły %1").arg(i), QStringLiteral("Rodzina"), QStringLiteral("Roczne")};
        const GeneratedPrintout out = generated(MemorialsBookletGenerator::generate(many, parish.configuration));
        QVERIFY(out.layout.pages.size() >= 2);
        // The group runs on under the next page's header, numbered on.
        QVERIFY(out.layout.pages.last().lines().contains(QStringLiteral("90.")));
        QVERIFY(out.layout.pages.last().lines().contains(QStringLiteral("śp. Zmarły 90")));
        checkPages(out, QStringLiteral("KSIĘGA WYPOMINKOWA"));
    }

    // Each row gives the stored dates and the three texts expected for banns I, II and III. The
    // test reads printed[0] to printed[2], so a new row needs three strings, with a dash for each
    // date that is absent.
    void bannsAnnouncements_data()
    {
        QTest::addColumn<QList<QDate>>("banns");
        QTest::addColumn<bool>("withList");
        QTest::addColumn<QStringList>("printed");
        const QDate d1(2025, 5, 4), d2(2025, 5, 11), d3(2025, 5, 18), d4(2025, 5, 25);
        QTest::newRow("two") << QList<QDate>{d1, d2} << true << QStringList{"04.05.2025", "11.05.2025", "—"};
        QTest::newRow("none") << QList<QDate>{} << true << QStringList{"—", "—", "—"};
        QTest::newRow("no list") << QList<QDate>{} << false << QStringList{"—", "—", "—"};
        // There is room for three banns, so the fourth date, 25.05.2025, must be dropped.
        QTest::newRow("four") << QList<QDate>{d1, d2, d3, d4} << true << QStringList{"04.05.2025", "11.05.2025", "18.05.2025"};
        // Dates are printed as stored, not sorted: 18 May comes first here because it is first in
        // the list.
        QTest::newRow("stored order") << QList<QDate>{d3, d1} << true << QStringList{"18.05.2025", "04.05.2025", "—"};
    }

    void bannsAnnouncements()
    {
        QFETCH(QList<QDate>, banns);
        QFETCH(bool, withList);
        QFETCH(QStringList, printed);
        PrintoutParish parish;
        const GeneratedPrintout out =
            generated(MarriageAnnouncementsBookletGenerator::generate({couple("Jan", "Ewa", banns, withList)}, parish.configuration, "2025"));
        const QStringList lines = out.lines();
        QVERIFY(lines.contains(QStringLiteral("Zapowiedź I (Bannum I): ") + printed[0]));
        QVERIFY(lines.contains(QStringLiteral("Zapowiedź II (Bannum II): ") + printed[1]));
        QVERIFY(lines.contains(QStringLiteral("Zapowiedź III (Bannum III): ") + printed[2]));
        QVERIFY(!out.extracted().contains(QStringLiteral("25.05.2025")));
    }

    void bannsBooklet()
    {
        PrintoutParish parish;
        // The second couple has neither a groom's name nor his birthplace. The missing name is
        // printed as a dash, while the missing birthplace leaves out its line, hence the count of
        // one further down.
        Marriage noGroom = couple(QString(), "Ewa", {});
        noGroom.husbandBirthPlace = std::nullopt;
        const GeneratedPrintout out = generated(MarriageAnnouncementsBookletGenerator::generate(
            {couple("Jan", "Anna", {QDate(2025, 5, 4)}), noGroom}, parish.configuration, QStringLiteral("maj 2025")));
        dumpPrintout(QStringLiteral("banns"), out.bytes);
        const QString text = pdf_tools::text(out.bytes);
        for (const QString &t : {QStringLiteral("ZESTAWIENIE ZAPOWIEDZI PRZEDŚLUBNYCH"), QStringLiteral("Banna Matrimonialia"),
                                 QStringLiteral("Okres: maj 2025 · Liczba par narzeczonych: 2"),
                                 QStringLiteral("Pozycja 1. NARZECZENI (Sponsi):"), QStringLiteral("Data ślubu: 14.06.2025"),
                                 QStringLiteral("Narzeczony (Sponsus): Jan Nowak"), QStringLiteral("Miejsce urodzenia: Kraków"),
                                 QStringLiteral("Narzeczony (Sponsus): —"), QStringLiteral("Narzeczona (Sponsa): Ewa Lis"),
                                 QStringLiteral("ul. Kościelna 5, 30-001 Kraków"), QStringLiteral("Kraków, dn. 02.11.2025 r."),
                                 QStringLiteral("Podpis duszpasterza"), QStringLiteral("ZESTAWIENIE KANCELARYJNE")})
            QVERIFY2(text.contains(t), qPrintable(t + " in " + text));
        QCOMPARE(text.count(QStringLiteral("Miejsce urodzenia: Kraków")), 1);
        checkPages(out, QStringLiteral("ZESTAWIENIE KANCELARYJNE"));
    }

    void bannsWithoutCityOrCouples()
    {
        PrintoutParish parish;
        // With no city the place line starts at the comma, and the street and postcode must not be
        // left as a line of their own.
        parish.configuration.addressCity = std::nullopt;
        const GeneratedPrintout out = generated(MarriageAnnouncementsBookletGenerator::generate({}, parish.configuration, "2025"));
        const QStringList lines = out.lines();
        QVERIFY(lines.contains(QStringLiteral("Okres: 2025 · Liczba par narzeczonych: 0")));
        QVERIFY(lines.contains(QStringLiteral("Brak zarejestrowanych zapowiedzi przedślubnych w wybranym okresie.")));
        QVERIFY(lines.contains(QStringLiteral(", dn. 02.11.2025 r.")));
        QVERIFY(!lines.contains(QStringLiteral("ul. Kościelna 5, 30-001")));
    }

    void fortyCouplesRunOver()
    {
        PrintoutParish parish;
        QList<Marriage> many;
        // Names run from Jan0 to Jan39 but printed positions from 1 to 40. pageOfLine counts pages
        // from 0, so position 1 belongs on page 0 and position 40 on page size() - 1.
        for (int i = 0; i < 40; ++i)
            many << couple(QStringLiteral("Jan%1").arg(i), "Ewa", {});
        const GeneratedPrintout out = generated(MarriageAnnouncementsBookletGenerator::generate(many, parish.configuration, "2025"));
        QVERIFY(out.layout.pages.size() >= 3);
        QCOMPARE(pageOfLine(out.layout, QStringLiteral("Pozycja 1. NARZECZENI (Sponsi):")), 0);
        QCOMPARE(pageOfLine(out.layout, QStringLiteral("Pozycja 40. NARZECZENI (Sponsi):")), out.layout.pages.size() - 1);
        checkPages(out, QStringLiteral("ZESTAWIENIE KANCELARYJNE"));
    }
};

// The .moc include has to follow the class: a Q_OBJECT class declared in a .cpp file needs its
// generated code compiled in the same file.
SORVIA_TEST(BookletsTest)
#include "test_booklets.moc"
