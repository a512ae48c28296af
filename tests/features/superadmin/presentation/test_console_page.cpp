/*
 * Tests the console page as a whole: routing to its tabs, the operator guard, loading and
 * refreshing, filters, displayed figures and long operations. A typical test scripts the fake
 * first, opens the page at a location, acts on buttons, chips or fields found by their text,
 * settles events and then compares texts, row counts, snack bar messages or recorded calls.
 * Scripting has to come before opening because the page reads its data as it opens; data changed
 * later shows only after another read. Small helpers turn cards and rows into strings and numbers,
 * and figures are formatted with no-break spaces, which the expected texts must contain too.
 */
#include "console_fixture.h"
#include "support/registry.h"
#include "features/superadmin/presentation/pages/superadmin_dashboard_page.h"
#include "features/superadmin/presentation/widgets/console_parts.h"
#include "support/shown_dialog.h"
#include "support/window_fit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using console::KpiCard;

namespace {

// Flattens each card to "title=value|subtitle", for instance "Incydenty=0|Stan optymalny", so one
// string list compares the content, number and order of a tab's cards.
QStringList kpis(QWidget *tab)
{
    QStringList out;
    for (auto *k : tab->findChildren<KpiCard *>())
        out << k->title() + QLatin1Char('=') + k->value() + QLatin1Char('|') + k->subtitle();
    return out;
}

// Counts by object name the widgets that aren't explicitly hidden. Rows on a tab that isn't
// current still count, since isHidden() ignores the state of the parents.
int rows(QWidget *tab, const char *name)
{
    int n = 0;
    for (auto *w : tab->findChildren<QWidget *>(QString::fromLatin1(name)))
        n += !w->isHidden();
    return n;
}

// Matches the beginning of the text, so "Aktywne" finds "Aktywne (3)" whatever the number is.
// Returns null when no chip matches.
QPushButton *chipIn(QWidget *tab, const QString &prefix)
{
    for (auto *b : tab->findChildren<QPushButton *>(QStringLiteral("consoleChip")))
        if (b->text().startsWith(prefix))
            return b;
    return nullptr;
}

// Five parishes: three active, two onboarding, in two dioceses.
QList<SuperadminParishOverview> fiveParishes()
{
    auto a = parish("p1", "Parafia św. Anny", "active", QStringLiteral("Diecezja Opolska"));
    a.postalCode = QStringLiteral("45-001");
    // Together with the 34 of the second parish this makes 1234, enough for the total to need a
    // thousands separator.
    a.totalRecords = 1200;
    a.openIncidentsCount = 1;
    auto b = parish("p2", "Parafia Bożego Ciała", "active", QStringLiteral("Archidiecezja Krakowska"));
    b.totalRecords = 34;
    auto c = parish("p3", "Parafia NMP", "active", QStringLiteral("Diecezja Opolska"));
    c.city = QStringLiteral("Nysa");
    auto d = parish("p4", "Parafia św. Jana", "onboarding", QStringLiteral("Archidiecezja Krakowska"));
    d.onboardingProgress = 0.45;
    auto e = parish("p5", "Parafia Ducha Świętego", "onboarding");
    // Mixed case on purpose for the search test, which types the address in lower case. This
    // parish also has no diocese.
    e.userEmail = QStringLiteral("Kancelaria@Duch.pl");
    return {a, b, c, d, e};
}

} // namespace

class ConsolePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row's side part stands beside its main part while both fit, under it where they do
    // not; its least width is that of the parts stacked, so a narrow list scrolls no row sideways.
    void sideGoesUnderWhereNarrow_data()
    {
        // The limit is 300 for the main part, 6 of spacing and 200 for the side part: 506 just
        // fits, 420 does not.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("under");
        QTest::newRow("wide") << 700 << false;
        QTest::newRow("just room") << 506 << false;
        QTest::newRow("narrow") << 420 << true;
    }
    void sideGoesUnderWhereNarrow()
    {
        QFETCH(int, width);
        QFETCH(bool, under);
        // A fixed-size widget inside a layout without margins: the part has that least size but
        // can itself be stretched by the row.
        const auto part = [](int w, int h) {
            auto *part = new QWidget;
            auto *box = new QHBoxLayout(part);
            box->setContentsMargins(0, 0, 0, 0);
            auto *inside = new QWidget;
            inside->setFixedSize(w, h);
            box->addWidget(inside);
            return part;
        };
        QWidget *main = part(300, 40);
        QWidget *side = part(200, 30);
        // Inside a window, as in a list: a window of its own would hold it at its layout's least.
        QWidget window;
        window.resize(800, 200);
        auto *row = new console::SideOrUnderRow(main, 7, side, 2, &window);
        // Belongs to the arithmetic of the 506 row; another spacing would move the width at which
        // the side part drops.
        row->layout()->setSpacing(6);
        // The wider of the two parts, not their sum, because stacked parts need only that much.
        QCOMPARE(row->minimumSizeHint().width(), 300);
        row->setGeometry(0, 0, width, 100);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Applies the pending layout now, so the geometry read below is the final one.
        row->layout()->activate();
        QCOMPARE(row->isSideUnder(), under);
        // right() is the last column inside the widget, so it must be smaller than the width for
        // the side part to end within the row.
        QVERIFY(side->geometry().right() < width);
        // Checks the real position as well as the flag: the side part starts at or below the
        // bottom of the main part exactly when it is reported as under.
        QCOMPARE(side->y() >= main->geometry().bottom(), under);
    }

    void tabFromTheQuery_data()
    {
        // The number is trimmed and limited to 0 to 5: 9 becomes 5 and -3 becomes 0. Text that
        // isn't a number opens the first tab.
        QTest::addColumn<QString>("tab");
        QTest::addColumn<int>("index");
        QTest::newRow("in range") << "4" << 4;
        QTest::newRow("out of range") << "9" << 5;
        QTest::newRow("negative") << "-3" << 0;
        QTest::newRow("letters") << "abc" << 0;
        QTest::newRow("blanks around") << " 2 " << 2;
    }
    void tabFromTheQuery()
    {
        QFETCH(QString, tab);
        QFETCH(int, index);
        ConsoleFixture f;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=" + tab);
        QVERIFY(page);
        QCOMPARE(page->tabs()->currentIndex(), index);
    }

    // A link selects its tab when the link changes. Going to the same link again must not override
    // a tab the operator has chosen by hand since.
    void laterLinksSwitchTheTabButTheSameLinkKeepsAManualChoice()
    {
        ConsoleFixture f;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=4");
        // Goes through the router, not open(), to act as a link followed while the page is already
        // showing.
        f.router().go("/admin/core?tab=2");
        ConsoleFixture::settle();
        QCOMPARE(f.page<SuperadminDashboardPage>(), page); // kept, not built again
        QCOMPARE(page->tabs()->currentIndex(), 2);
        // Stands for the operator's own choice; the location still says tab 2.
        page->tabs()->setCurrentIndex(0);
        f.router().go("/admin/core?tab=2");
        ConsoleFixture::settle();
        QCOMPARE(page->tabs()->currentIndex(), 0);
        // A different link takes effect again, with the same limit as on opening: 7 gives tab 5.
        f.router().go("/admin/core?tab=7");
        ConsoleFixture::settle();
        QCOMPARE(page->tabs()->currentIndex(), 5);
    }

    // At the width the program opens at, the headers of the console and of a parish keep every
    // action whole: they wrap rather than being cut at the window's edge.
    void headerActionsFitTheWindow_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("lastAction");
        QTest::newRow("console") << "/admin/core" << "Wymuś odświeżenie";
        // The id has to be one of fiveParishes(), which the test puts into the fake before
        // opening.
        QTest::newRow("parish") << "/admin/core/parish/p1" << "Odśwież";
    }
    void headerActionsFitTheWindow()
    {
        QFETCH(QString, location);
        QFETCH(QString, lastAction);
        ConsoleFixture f;
        f.fake->parishes = fiveParishes();
        f.open<QWidget>(location);
        QWidget *window = f.shell.window.get();
        // Makes sure of the size first, since the checks below mean something only at this width.
        QCOMPARE(window->size(), QSize(1280, 720));
        // Holds a description of what sticks out, or nothing; it is printed as the failure
        // message.
        const QString overflow = overflowIn(window);
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
        LiquidHoverExpandButton *button = buttonIn(f.router().currentPage(), lastAction);
        QVERIFY(button && button->isVisible());
        // A squeezed button can still lie inside the window, so its width is compared with what
        // its content asks for.
        QVERIFY2(button->width() >= button->sizeHint().width(),
                 qPrintable(QStringLiteral("%1 of %2").arg(button->width()).arg(button->sizeHint().width())));
        // Translates the button to window coordinates and requires the whole rectangle to be
        // inside, not just a corner.
        QVERIFY(window->rect().contains(QRect(button->mapTo(window, QPoint(0, 0)), button->size())));
    }

    // The guard page takes the place of the console: there is no tab widget at all, and its button
    // leads back to the application's start location.
    void aNonOperatorSeesTheGuardAndNothingIsRequested()
    {
        ConsoleFixture f(false);
        auto *page = f.open<SuperadminDashboardPage>("/admin/core");
        QVERIFY(page);
        QVERIFY(page->showsGuard());
        QVERIFY(hasText(page, "Strefa Centralna Superadministratora"));
        QVERIFY(!page->tabs());
        // The fake records calls even when it refuses them, so an empty list shows that the page
        // asked for nothing.
        QCOMPARE(f.fake->calls, QStringList());
        buttonIn(page, "Wróć do aplikacji")->click();
        ConsoleFixture::settle();
        QCOMPARE(f.router().currentLocation(), QString("/"));
    }

    // Opening the page reads each source once. A forced refresh clears the cache once and reads
    // each source a second time, and no more than that.
    void forcedRefreshEmptiesTheCacheAndReadsEverythingAgain()
    {
        ConsoleFixture f;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core");
        const QStringList reads{"getParishesOverview", "getDiocesesOverview", "getParishIncidents", "getSystemTelemetry",
                                "getUsersDirectory", "getFinancialSummary"};
        for (const QString &r : reads)
            QCOMPARE(f.fake->count(r), 1);
        // Replaced after the first load, so the 5 checked at the end can only come from the second
        // read.
        f.fake->parishes = fiveParishes();
        buttonIn(page, "Wymuś odświeżenie")->click();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->count("clearParishesCache"), 1);
        for (const QString &r : reads)
            QCOMPARE(f.fake->count(r), 2);
        QCOMPARE(f.message(), QString("Wymuszono odświeżenie danych i zresetowano pamięć podręczną statystyk."));
        QCOMPARE(f.messageKind(), SnackBarMessenger::Kind::Success);
        // Only the start of the first card is compared; its subtitle belongs to the overview test.
        QVERIFY(kpis(page->tabPage(0)).first().startsWith("Zarejestrowane parafie=5|"));
    }

    void loadFailureReplacesTheBody()
    {
        ConsoleFixture f;
        // One failing read out of six is enough for the error to replace the body.
        f.fake->failures["getParishesOverview"] = "brak sieci";
        auto *page = f.open<SuperadminDashboardPage>("/admin/core");
        QVERIFY(hasText(page, "Błąd ładowania danych administratora: brak sieci"));
        // The header stays in place with its refresh button enabled, so the operator can try
        // again.
        QVERIFY(buttonIn(page, "Wymuś odświeżenie")->isEnabled());
    }

    void overviewCards_data()
    {
        QTest::addColumn<QList<SuperadminParishOverview>>("parishes");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("cards");
        // With no parishes the cards show zeros and the calm incident text rather than
        // disappearing.
        QTest::newRow("empty") << QList<SuperadminParishOverview>{}
                               << "Klastry platformy Sorvia aktywne (0 zarejestrowanych parafii w chmurze)"
                               << QStringList{"Zarejestrowane parafie=0|0 wdrożenia • 0 aktywnych",
                                              "Kopie zapasowe 7D=0 / 0|Parafie ze świeżą migawką (<24h)",
                                              "Incydenty=0|Stan optymalny", "Łączny wolumen=0|Księgi, rodziny, intencje"};
        // From fiveParishes(): two onboarding and three active, one open incident, and 1200 + 34
        // records shown as 1234 with a no-break space after the 1.
        QTest::newRow("five parishes") << fiveParishes()
                                       << "Klastry platformy Sorvia aktywne (5 zarejestrowanych parafii w chmurze)"
                                       << QStringList{"Zarejestrowane parafie=5|2 wdrożenia • 3 aktywnych",
                                                      "Kopie zapasowe 7D=4 / 5|Parafie ze świeżą migawką (<24h)",
                                                      "Incydenty=1|Wymaga uwagi",
                                                      QString("Łączny wolumen=1") + QChar(0x00A0) +
                                                          "234|Księgi, rodziny, intencje"};
    }
    void overviewCards()
    {
        QFETCH(QList<SuperadminParishOverview>, parishes);
        QFETCH(QString, title);
        QFETCH(QStringList, cards);
        ConsoleFixture f;
        f.fake->parishes = parishes;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core");
        QVERIFY(hasText(page->tabPage(0), title));
        // Compares the complete list, so an extra, missing or reordered card fails too.
        QCOMPARE(kpis(page->tabPage(0)), cards);
        // Comes from the fake's default telemetry: 12 becomes the latency and "connected" is shown
        // in capitals.
        QVERIFY(hasText(page->tabPage(0), "Opóźnienie bazy danych: 12ms • Status klastra: CONNECTED • Pula połączeń "
                                          "PostgreSQL: Optymalna"));
    }

    // Goes through the status chips, the search field and the diocese selector in turn, then
    // combines the last two. The counter text and the clear button have to follow each change.
    void parishFiltersChipsAndSearch()
    {
        ConsoleFixture f;
        f.fake->parishes = fiveParishes();
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=2");
        QWidget *tab = page->tabPage(2);
        QVERIFY(chipIn(tab, "Wszystkie (5)") && chipIn(tab, "Aktywne (3)") && chipIn(tab, "Wdrażanie (2)"));
        QCOMPARE(rows(tab, "parishRow"), 5);
        // Found by its text in the loop below; the first button is only a starting value.
        auto *clear = tab->findChild<QPushButton *>();
        for (auto *b : tab->findChildren<QPushButton *>())
            if (b->text() == "Wyczyść filtry")
                clear = b;
        // Offered only while some filter is active.
        QVERIFY(clear->isHidden());

        chipIn(tab, "Aktywne")->click();
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "parishRow"), 3);
        // The first number is what the filters leave, the second the whole list.
        QVERIFY(hasText(tab, "Zarejestrowane parafie: 3 z 5"));
        QVERIFY(!clear->isHidden());
        chipIn(tab, "Aktywne")->click(); // the selected chip stays selected
        ConsoleFixture::settle();
        QVERIFY(chipIn(tab, "Aktywne")->isChecked());
        // Clearing brings back all five rows and hides the button again.
        clear->click();
        ConsoleFixture::settle();
        QVERIFY(hasText(tab, "Zarejestrowane parafie: 5 z 5"));
        QVERIFY(clear->isHidden());

        // Fields the hint does not name, in any case; then a diocese filter on top.
        const QPair<QString, int> searches[] = {{"45-001", 1}, {"opolska", 2}, {"kancelaria@duch", 1}, {"nysa", 1}};
        // Each text hits another field: the postal code of p1, the diocese of p1 and p3, the
        // account e-mail of p5 and the city of p3. Case is ignored throughout.
        for (const auto &[text, count] : searches) {
            page->parishSearchField()->setText(text);
            ConsoleFixture::settle();
            QCOMPARE(rows(tab, "parishRow"), count);
        }
        // This word is in all five names, so the diocese filter alone accounts for the drop to two
        // rows.
        page->parishSearchField()->setText("parafia");
        page->parishDioceseSelector()->setCurrentIndex(page->parishDioceseSelector()->findData("Diecezja Opolska"));
        // QComboBox emits activated() only for a choice made by the user, not for
        // setCurrentIndex(), so the test sends it itself.
        emit page->parishDioceseSelector()->activated(page->parishDioceseSelector()->currentIndex());
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "parishRow"), 2);
        QVERIFY(hasText(tab, "Zarejestrowane parafie: 2 z 5"));

        // The search survives a trip to another tab.
        page->tabs()->setCurrentIndex(3);
        // Coming back to the tab must show the same search text, so it may not be reset on
        // leaving.
        page->tabs()->setCurrentIndex(2);
        QCOMPARE(page->parishSearchField()->text(), QString("parafia"));
    }

    // Checks how one row is put together from its fields: percentages, grouped numbers, and an
    // address line that leaves out missing parts together with their separators.
    void parishRowTexts()
    {
        ConsoleFixture f;
        auto p = parish("p1", "Parafia św. Anny", "onboarding", QStringLiteral("Diecezja Opolska"));
        // The fraction is shown as a whole percentage, 0.45 as 45%.
        p.onboardingProgress = 0.45;
        p.canon535Score = 79;
        p.totalRecords = 12345;
        p.backupCount7d = 3;
        p.deanery = QStringLiteral("Opole");
        // A street and a deanery stored with their own words are not doubled.
        auto lodz = parish("p3", "Parafia Łódzka", "active", QStringLiteral("Archidiecezja Łódzka"));
        lodz.street = QStringLiteral("ul. Piotrkowska 12");
        lodz.postalCode = QStringLiteral("90-001");
        lodz.city = QStringLiteral("Łódź");
        lodz.deanery = QStringLiteral("Dekanat Łódź-Śródmieście");
        // The middle parish has a status that is neither active nor onboarding.
        f.fake->parishes = {p, parish("p2", "Parafia bez statusu", "archived"), lodz};
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=2");
        QWidget *tab = page->tabPage(2);
        QVERIFY(hasText(tab, "Wdrożenie: 45%"));
        QVERIFY(hasText(tab, "KPK 535: 79%"));
        // The number of records is grouped with a no-break space; an ordinary space in the
        // expected text would not match.
        QVERIFY(hasText(tab, QString("12") + QChar(0x00A0) + "345 rekordów • Kopie: 3/7 dni"));
        QVERIFY(hasText(tab, "Diecezja Opolska (dekanat Opole)")); // no postal code, no city: no stray separators
        QVERIFY(hasText(tab, "archived")); // an unknown status shows itself
        QVERIFY(hasText(tab, "ul. Piotrkowska 12, 90-001 Łódź • Archidiecezja Łódzka (dekanat Łódź-Śródmieście)"));
        // The parish with the unknown status counts among all three but in neither of the other
        // chips, so the chip numbers need not add up to the total.
        QVERIFY(chipIn(tab, "Wszystkie (3)") && chipIn(tab, "Aktywne (1)") && chipIn(tab, "Wdrażanie (1)"));
    }

    void detailsSheetCopiesAndFallbacks()
    {
        ConsoleFixture f;
        // Only the basic fields are set, so the sheet has to show its fallback texts.
        f.fake->parishes = {parish("p1", "Parafia św. Anny", "active")};
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=2");
        buttonIn(page->tabPage(2), "Szczegóły")->click();
        ConsoleFixture::settle();
        QWidget *sheet = nullptr;
        // The sheet has no type to look for here, so whichever dialog appears is taken; the wait
        // allows for its opening.
        QVERIFY(QTest::qWaitFor([&] { return (sheet = shownDialog<QWidget>()) != nullptr; }, 10000));
        QVERIFY(hasText(sheet, "Brak telefonu"));
        QVERIFY(hasText(sheet, "Aktywna (100%)"));
        QVERIFY(hasText(sheet, "Dostępne punkty przywracania 7D: 0/7 dni • Ostatni snapshot: Brak"));
        // A copy button appears only beside a value that exists. The missing phone number shows a
        // fallback text and gets none.
        const auto copies = sheet->findChildren<QPushButton *>("copyButton");
        QCOMPARE(copies.size(), 1); // the account's e-mail only
        copies.first()->click();
        QCOMPARE(f.clipboard->text, QString("p1@parafia.pl"));
        QCOMPARE(f.message(), QString("Skopiowano: p1@parafia.pl"));
    }

    // Follows a diocese from the list to the parishes tab: search, then the type chip, then the
    // jump that carries the diocese over as a filter.
    void dioceseSearchChipAndJump()
    {
        ConsoleFixture f;
        f.fake->parishes = fiveParishes();
        SuperadminDioceseOverview warm{.dioceseName = "Archidiecezja Warmińska"};
        // Two healthy backups among three parishes are 66.7 percent, displayed as 67%.
        SuperadminDioceseOverview opole{.dioceseName = "Diecezja Opolska", .registeredParishesCount = 3,
                                        .healthyBackupsCount = 2};
        f.fake->dioceses = {warm, opole};
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=1");
        QWidget *tab = page->tabPage(1);
        QCOMPARE(rows(tab, "dioceseRow"), 2);
        QVERIFY(hasText(tab, "Kopie 7D: 67% parafii zabezpieczonych"));
        page->dioceseSearchField()->setText("WARM");
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "dioceseRow"), 1);
        // The search ignores case but not blanks: "warm " with its trailing blank occurs in
        // neither name.
        page->dioceseSearchField()->setText("warm ");
        ConsoleFixture::settle();
        QVERIFY(hasText(tab, "Nie znaleziono diecezji spełniających kryteria."));
        // Emptied first, so that the chip alone decides which row remains.
        page->dioceseSearchField()->clear();
        chipIn(tab, "Tylko diecezje")->click();
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "dioceseRow"), 1);

        buttonIn(tab, "Parafie")->click();
        ConsoleFixture::settle();
        QCOMPARE(page->tabs()->currentIndex(), 2);
        QCOMPARE(page->state().parishDioceseFilter, QString("Diecezja Opolska"));
        // Two rows, from the parish list p1 and p3; the 3 stored in the diocese record isn't used
        // for the filter.
        QCOMPARE(rows(page->tabPage(2), "parishRow"), 2);
    }

    // Builds the report from given data, a fixed time and a fixed portal address, so the full text
    // can be compared.
    void episcopateReportText()
    {
        auto a = parish("a", "A", "active", QStringLiteral("Archidiecezja Krakowska"));
        a.baptismsCount = 10;
        auto b = parish("b", "B", "onboarding", QStringLiteral("Archidiecezja Krakowska"));
        b.funeralsCount = 2;
        // The trailing blank keeps this parish out of the report: the expected text gives every
        // diocese but the first two parishes' a row of zeros.
        auto c = parish("c", "C", "active", QStringLiteral("Diecezja Płocka "));
        const QString report = SuperadminDashboardPage::episcopateReport(
            {a, b, c}, QDateTime(QDate(2024, 5, 6), QTime(9, 5)), "https://sorvia.pl");
        QString expected = "Raport Statystyczny Diecezji i Parafii Sorvia\nData wygenerowania: 2024-05-06 09:05\n"
                           "Portal: https://sorvia.pl\n\nDiecezja;Liczba Zarejestrowanych Parafii;Aktywne;Wdrażanie;"
                           "Chrzty;Bierzmowania;Śluby;Zgony;Intencje;Rodziny\n";
        // Each known diocese gets a line, even without parishes. The one with data reads 2
        // registered, 1 active, 1 onboarding, 10 baptisms, no confirmations or weddings, 2 deaths,
        // then zeros for intentions and families.
        for (const QString &d : polishDioceses())
            expected += d + (d == "Archidiecezja Krakowska" ? ";2;1;1;10;0;0;2;0;0\n" : ";0;0;0;0;0;0;0;0;0\n");
        QCOMPARE(report, expected);
        // Five line ends before the data, the empty line included, and one for each of 41
        // dioceses.
        QCOMPARE(report.count('\n'), 5 + 41);
    }

    void exportPutsTheReportOnTheClipboard()
    {
        ConsoleFixture f;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=1");
        buttonIn(page->tabPage(1), "Eksport raportu")->click();
        ConsoleFixture::settle();
        // Only the first line is compared, since the line after it carries the time of the export.
        QVERIFY(f.clipboard->text.startsWith("Raport Statystyczny Diecezji i Parafii Sorvia\n"));
        QCOMPARE(f.message(), QString("Rzeczywisty raport diecezjalny wygenerowany w formacie CSV i skopiowany do schowka."));
    }

    // Covers the share of accounts with a second factor, the search over several fields and the
    // role chips, which narrow the search result further.
    void accountsShareAndRoleChips()
    {
        ConsoleFixture f;
        auto account = [](QString name, QString role, bool twoFactor, QString parishName = "x") {
            UserAccountEntry a;
            a.name = name;
            a.email = name.toLower() + "@x.pl";
            a.role = role;
            a.is2fa = twoFactor;
            a.parishName = parishName;
            return a;
        };
        // The word searched for below is in the parish name of the first account and in the role
        // of the second, so both must be found. Two of three have a second factor, which gives
        // 66.7%.
        f.fake->accounts = {account("Jan", "Proboszcz", true, "Kuria parafialna"), account("Ewa", "Kuria Diecezjalna", true),
                            account("Root", "Superadmin", false)};
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=3");
        QWidget *tab = page->tabPage(3);
        QVERIFY(kpis(tab).contains("Uwierzytelnienie 2FA=66.7%|2 z 3 z aktywnym 2FA"));
        QCOMPARE(rows(tab, "accountRow"), 3);
        page->accountSearchField()->setText("kuria");
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "accountRow"), 2);
        // The chip applies on top of the search: of the two accounts found, only the one with this
        // role remains.
        chipIn(tab, "Proboszcz")->click();
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "accountRow"), 1);
        QVERIFY(hasText(tab, "Zarządzanie kontami (1)"));
        // The search has to go first; left in place it would also hide the account that the next
        // chip looks for.
        page->accountSearchField()->clear();
        chipIn(tab, "Admin")->click();
        ConsoleFixture::settle();
        QCOMPARE(rows(tab, "accountRow"), 1);
        // Without accounts the share is 100%, so the empty case has its own answer instead of a
        // division by zero.
        QCOMPARE(SuperadminDashboardPage::secondFactorShare({}), QString("100%"));
    }

    void numbersAndMoney_data()
    {
        // Always two decimals after a comma, thousands grouped with no-break spaces, the currency
        // at the end. Further decimals are rounded, not cut: -12.345 gives -12,35.
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("money");
        const QString nb(QChar(0x00A0));
        QTest::newRow("zero") << 0.0 << "0,00 PLN";
        QTest::newRow("grouped") << 1234.5 << "1" + nb + "234,50 PLN";
        QTest::newRow("millions") << 1234567.891 << "1" + nb + "234" + nb + "567,89 PLN";
        QTest::newRow("negative") << -12.345 << "-12,35 PLN";
    }
    void numbersAndMoney()
    {
        QFETCH(double, amount);
        QFETCH(QString, money);
        QCOMPARE(console::money(amount), money);
    }

    void numbersGroupLikeMoney()
    {
        // Qt 6.4's Polish form agrees from five digits up, with the same no-break space...
        const QLocale pl(QLocale::Polish, QLocale::Poland);
        // At five digits the console and the locale have to agree exactly, including the separator
        // character.
        QCOMPARE(console::number(12345), pl.toString(qint64(12345)));
        QCOMPARE(pl.groupSeparator(), QString(QChar(0x00A0)));
        // ...but leaves four digits whole and groups millions as "1234 567"; the console
        // groups every thousand, as its money does.
        QCOMPARE(console::number(1234), QString("1") + QChar(0x00A0) + "234");
        QCOMPARE(console::number(1234567), QString("1") + QChar(0x00A0) + "234" + QChar(0x00A0) + "567");
        QCOMPARE(console::number(0), QString("0"));
    }

    void financeFigures()
    {
        ConsoleFixture f;
        f.fake->parishes = fiveParishes();
        // The first figure is shown as the volume of offerings and the third as the active payout
        // accounts; the 5 in "2 / 5" is the number of parishes.
        f.fake->finances = {1234.5, 10, 2};
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=4");
        QVERIFY(kpis(page->tabPage(4)).contains(QString("Wolumen ofiar=1") + QChar(0x00A0) +
                                                "234,50 PLN|Ofiary zapisane w parafiach i wpłaty online"));
        QVERIFY(kpis(page->tabPage(4)).contains("Stripe Connect=2 / 5|Aktywne subkonta wypłat bankowych"));
    }

    // Only one operation may run at a time, so starting one disables the buttons of the others
    // too, on each tab where they appear. They come back when it ends, even with a failure.
    void oneOperationDisablesEveryOperationButton()
    {
        ConsoleFixture f;
        // Holds the cleanup open, so the disabled state can be examined while it runs.
        f.fake->held << "cleanupEmptyParishes";
        auto *page = f.open<SuperadminDashboardPage>("/admin/core");
        // Looks the buttons up afresh at each call, so the check doesn't depend on pointers to
        // widgets from before the operation. The same actions appear on several tabs, hence the
        // repeated labels.
        const auto operationButtons = [page] {
            return QList<LiquidHoverExpandButton *>{buttonIn(page->tabPage(0), "Kopia zapasowa"),
                                                    buttonIn(page->tabPage(0), "Porządki"),
                                                    buttonIn(page->tabPage(0), "Oczyszczanie"),
                                                    buttonIn(page->tabPage(2), "Porządki"),
                                                    buttonIn(page->tabPage(5), "Kopia zapasowa"),
                                                    buttonIn(page->tabPage(5), "Oczyszczanie")};
        };
        for (auto *b : operationButtons())
            QVERIFY(b && b->isEnabled());
        buttonIn(page->tabPage(0), "Porządki")->click();
        ConsoleFixture::settle();
        // The click only brings up the question; the operation starts after the answer.
        QVERIFY(answerShownQuestion(true).contains("Czy na pewno chcesz uporządkować instancje parafii?"));
        ConsoleFixture::settle();
        QCOMPARE(f.fake->count("cleanupEmptyParishes"), 1);
        for (auto *b : operationButtons())
            QVERIFY(!b->isEnabled());
        // Ends the held call with an error, which tests the message and the enabling of the
        // buttons in one go.
        f.fake->release("cleanupEmptyParishes", "odmowa");
        ConsoleFixture::settle();
        for (auto *b : operationButtons())
            QVERIFY(b->isEnabled());
        QCOMPARE(f.message(), QString("Błąd podczas porządkowania: odmowa"));
        QCOMPARE(f.messageKind(), SnackBarMessenger::Kind::Failure);
    }

    void cleanupOutcomes_data()
    {
        QTest::addColumn<QJsonObject>("answer");
        QTest::addColumn<QString>("message");
        // An answer without the count is taken as nothing removed, not as an error.
        QTest::newRow("nothing") << QJsonObject{} << "Wszystkie bazy są w idealnym porządku — brak pustych instancji do usunięcia.";
        // JSON numbers may arrive as doubles; the message shows 3, without a decimal part.
        QTest::newRow("three") << QJsonObject{{"purged_count", 3.0}}
                               << "Pomyślnie uporządkowano parafie: zarchiwizowano 3 pustych instancji.";
        // A count sent as text isn't converted, even though it looks like a number; the operator
        // sees an error instead.
        QTest::newRow("text") << QJsonObject{{"purged_count", "3"}}
                              << "Błąd podczas porządkowania: purged_count nie jest liczbą";
    }
    void cleanupOutcomes()
    {
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        ConsoleFixture f;
        // Has to be set before the operation is called, since the fake picks up its answer at that
        // moment.
        f.fake->answers["cleanupEmptyParishes"] = answer;
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=2");
        buttonIn(page->tabPage(2), "Porządki")->click();
        ConsoleFixture::settle();
        answerShownQuestion(true);
        ConsoleFixture::settle();
        QCOMPARE(f.message(), message);
    }

    void snapshotsOfAllParishesAndIncidents()
    {
        ConsoleFixture f;
        // The answer says nothing about old snapshots, so the second number in the message below
        // falls back to 0.
        f.fake->answers["createAllSnapshots"] = QJsonObject{{"total_processed", 4}};
        // Six incidents of which the second is resolved; the tab shows five rows.
        for (int i = 0; i < 6; ++i) {
            SystemIncidentEntry e;
            e.id = QString::number(i);
            e.title = "Zdarzenie " + QString::number(i);
            e.createdAt = QDateTime(QDate(2024, 3, 5), QTime(9, 7));
            e.resolved = i == 1;
            f.fake->incidents << e;
        }
        auto *page = f.open<SuperadminDashboardPage>("/admin/core?tab=5");
        QWidget *tab = page->tabPage(5);
        QCOMPARE(rows(tab, "incidentRow"), 5);
        // Day and month, then the time, all with leading zeros: 5 March, 9:07 becomes 05.03 09:07.
        QVERIFY(hasText(tab, "[05.03 09:07]"));
        buttonIn(tab, "Kopia zapasowa")->click();
        ConsoleFixture::settle();
        QVERIFY(answerShownQuestion(true).contains("7-dniowego rejestru przywracania"));
        ConsoleFixture::settle();
        QCOMPARE(f.message(), QString("Wygenerowano zrzuty dla 4 parafii. Oczyszczono starszych niż 7d: 0."));
        // The first such button belongs to the first incident, so id 0 must reach the service.
        buttonIn(tab, "Rozwiąż")->click();
        ConsoleFixture::settle();
        QCOMPARE(f.fake->args["resolveIncident"], QVariantList{"0"});
        QCOMPARE(f.message(), QString("Incydent został oznaczony jako rozwiązany."));
    }
};

// As in the dialog tests, the moc include below is needed because the Q_OBJECT class is defined in
// this .cpp.
SORVIA_TEST(ConsolePageTest)
#include "test_console_page.moc"
