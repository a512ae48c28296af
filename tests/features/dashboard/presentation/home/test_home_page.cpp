/*
 * Checks what the dashboard's home widgets show and how they react to clicks: column counts,
 * texts, menus, snack messages and dialogs. Tests that need stored data or a container build a
 * Home, put rows or provider overrides in place first, and then call show(), which frames the view
 * in a window, installs the language and lets events run. Figures reach the widgets
 * asynchronously, so checks that depend on a load poll with the QTRY macros, while rules that are
 * plain functions of a width or a name are compared directly.
 */
#include "kit/router/router_provider.h"
#include "kit/ui/shell_dialogs.h"
#include "data/local/database_fixture.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "features/dashboard/presentation/pages/dashboard_home_page.h"
#include "features/dashboard/presentation/providers/dashboard_hooks.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/dashboard_stats_grid.h"
#include "features/dashboard/presentation/widgets/recent_activity_tabs.h"
#include "features/dashboard/presentation/widgets/sacraments_analytics_chart.h"
#include "features/dashboard/presentation/widgets/upcoming_intentions_list.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/security/presentation/providers/flag_state.h"
#include "kit/l10n/app_localizations.h"
#include "support/registry.h"

#include <QDate>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// Noon local time keeps the value well inside the given calendar day; a value at midnight would
// sit on the border of two days.
qint64 at(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)).toSecsSinceEpoch(); }

// A named current parish, its database, and a themed Polish window for the view under test.
struct Home : SetupFixture {
    // Owns the window that themed() returns. A pointer handed back by show() is for use only until
    // the next show() or the end of the fixture.
    std::unique_ptr<QWidget> holder;

    // A null name skips name() altogether, which an empty but non-null string would not. The chart
    // test passes QString{} because its counts come in as an argument.
    explicit Home(const QString &parishName = QStringLiteral("Parafia św. Anny"))
    {
        if (!parishName.isNull())
            name(parishName);
    }
    // The window goes first, while the container in the base class, which the views were built
    // with, still exists.
    ~Home() { holder.reset(); }

    // The caller builds the view with its data already in place; the width given here is what
    // decides the layout. Polish is the default because most expected texts in the tests are
    // Polish literals.
    template <typename W>
    W *show(W *view, int width, int height = 800, QLocale::Language language = QLocale::Polish)
    {
        holder.reset(themed(view, {width, height}));
        // The localizations are installed on the window, so it has to exist by now, and they must
        // be there before settle() lets the view's pending work run.
        AppLocalizations::install(holder.get(), QLocale(language));
        settle();
        return view;
    }
    // Stores a baptism for the current parish. The id doubles as the book number, so rows with
    // different ids also differ in number; requiredValues() supplies the columns not set here.
    void baptism(const QString &id, qint64 when, const QString &last = QStringLiteral("Nowak"))
    {
        QVariantMap row = requiredValues(database().baptisms());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), configuration().id);
        row.insert(QStringLiteral("baptism_number"), id);
        row.insert(QStringLiteral("baptized_first_name"), QStringLiteral("Jan"));
        row.insert(QStringLiteral("baptized_last_name"), last);
        row.insert(QStringLiteral("baptism_date"), when);
        // Rows made by one test get almost the same creation time, so the order expected in the
        // recent list has to come from baptism_date.
        row.insert(QStringLiteral("created_at"), QDateTime::currentSecsSinceEpoch());
        row.insert(QStringLiteral("is_deleted"), 0);
        // Inside this lambda c is the database connection and hides the fixture's container of the
        // same name.
        database().run([&](db::Connection &c) { c.insert(database().baptisms(), row); });
    }
    // Polls the warm-up value for up to ten seconds with the event loop running, and gives false
    // on a timeout, so the caller must check the result.
    bool warmedUp() { return QTest::qWaitFor([&] { return dashboardInitProvider(c).value().has_value(); }, 10000); }
};

// The search goes through all descendants and includes hidden labels: a text in the list proves
// that the label exists, not that it can be seen.
template <typename W>
QStringList labelTexts(W *root)
{
    QStringList texts;
    for (auto *label : root->template findChildren<QLabel *>())
        texts << label->text();
    return texts;
}

} // namespace

// Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row, so
// a fixture made in the slot is new for each row.
class HomePageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statsGridColumnsFollowTheSectionWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The rows sit on both sides of each limit: 850 is still two columns and 500 still one, so
        // a limit moved by a single pixel fails here.
        QTest::newRow("851") << 851 << 4;
        QTest::newRow("850") << 850 << 2;
        QTest::newRow("501") << 501 << 2;
        QTest::newRow("500") << 500 << 1;
    }
    void statsGridColumnsFollowTheSectionWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QCOMPARE(DashboardStatsGrid::columnsFor(width), columns);
    }

    void statsGridShowsTheYearAndTotalsAndFollowsTheChartsYear()
    {
        Home f;
        const int year = QDate::currentDate().year();
        // One baptism in each of two years: the total is 2, and the year's figure is 1 whichever
        // of the two is selected. After the switch it is therefore the title, not the tile's
        // number, that proves the year has moved.
        f.baptism("b1", at(year, 2, 1));
        f.baptism("b2", at(year - 1, 2, 1));
        // 900 lies above the 850 limit, hence the four columns expected next.
        auto *grid = f.show(new DashboardStatsGrid(f.c), 900);
        QCOMPARE(grid->columns(), 4);
        CompactStatTile *tile = grid->tile(SacramentType::baptism);
        QTRY_COMPARE(tile->valueText(), QStringLiteral("1"));
        QTRY_COMPARE(tile->totalText(), QStringLiteral("Ogółem: 2"));
        QCOMPARE(tile->labelText(), QStringLiteral("Chrzty"));
        QCOMPARE(grid->title(), QStringLiteral("Statystyki sakramentów (%1)").arg(year));

        // The chart's year menu sets the shared year; the totals stay.
        std::unique_ptr<SacramentsAnalyticsChart> chart(new SacramentsAnalyticsChart(f.c, {0, 0, 0, 0}));
        // Ten entries run from the current year back to year - 9; from 2026 that is 2026 down to
        // 2017. The first is checked and bold because the current year is still the selected one.
        QMenu *menu = chart->buildYearMenu();
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), 10);
        QCOMPARE(entries.first()->text(), QStringLiteral("Rok %1").arg(year));
        QCOMPARE(entries.last()->text(), QStringLiteral("Rok %1").arg(year - 9));
        QVERIFY(entries.first()->isChecked());
        QVERIFY(entries.first()->font().bold());
        // The second entry is last year. Grid and chart are not connected to each other here: both
        // follow the year held by the container.
        entries.at(1)->trigger();
        QCOMPARE(selectedSacramentYearProvider(f.c).state(), year - 1);
        QTRY_COMPARE(grid->title(), QStringLiteral("Statystyki sakramentów (%1)").arg(year - 1));
        QCOMPARE(chart->yearChip()->text(), QStringLiteral("Rok %1 ▾").arg(year - 1));
        QTRY_COMPARE(tile->valueText(), QStringLiteral("1"));
        QCOMPARE(tile->totalText(), QStringLiteral("Ogółem: 2"));
    }

    void chartTracksReachTheCommonTop_data()
    {
        QTest::addColumn<QList<int>>("counts");
        QTest::addColumn<double>("top");
        // The top is 1.3 times the largest count, but never below 10: 3 × 1.3 = 3.9 still gives
        // 10, while 100 × 1.3 gives 130. With all counts at zero the axis keeps a height to draw
        // on.
        QTest::newRow("all zero") << QList<int>{0, 0, 0, 0} << 10.0;
        QTest::newRow("small counts") << QList<int>{3, 1, 0, 2} << 10.0;
        QTest::newRow("1.3 times the largest") << QList<int>{100, 40, 10, 60} << 130.0;
    }
    void chartTracksReachTheCommonTop()
    {
        QFETCH(QList<int>, counts);
        QFETCH(double, top);
        // QCOMPARE compares doubles with a tolerance, so the rounding in a product with 1.3 does
        // no harm.
        QCOMPARE(SacramentsAnalyticsChart::trackTop(counts), top);
        Home f(QString{});
        auto *chart = f.show(new SacramentsAnalyticsChart(f.c, counts), 600);
        QCOMPARE(chart->axisTop(), top);
        // Index 0 stands for baptisms, and five takes the Polish plural "wpisów".
        QCOMPARE(SacramentsAnalyticsChart::tooltipOf(0, 5), QStringLiteral("Chrzty\n5 wpisów"));
    }

    void recentTabsListTheLatestThreeByDateAndLeadToTheBook()
    {
        Home f;
        // Four rows for a list of three: the one from 2001 has to drop out. They are stored oldest
        // first, so the expected b3, b2, b1 also shows that the list turns the order round.
        f.baptism("old", at(2001, 1, 1), QStringLiteral("Stary"));
        f.baptism("b1", at(2024, 3, 1));
        f.baptism("b2", at(2024, 4, 1));
        f.baptism("b3", at(2024, 5, 1));
        auto *tabs = f.show(new RecentActivityTabs(f.c), 700);
        QStringList titles;
        // The loop below reads the items once, so the load must be over before it starts.
        QTRY_COMPARE(tabs->list(0)->items().size(), 3);
        for (auto *item : tabs->list(0)->items())
            titles << item->info().id;
        QCOMPARE(titles, (QStringList{"b3", "b2", "b1"}));
        QCOMPARE(tabs->list(0)->items().first()->dateText(), QStringLiteral("01.05.2024"));
        // No funeral is stored, so the fourth list ends on its empty text.
        QTRY_COMPARE(tabs->list(3)->messageText(), QStringLiteral("Brak danych."));

        QStringList tabNames;
        for (int i = 0; i < tabs->tabBar()->count(); ++i)
            tabNames << tabs->tabBar()->tabText(i);
        QCOMPARE(tabNames, (QStringList{"Chrzty", "Bierzmowania", "Śluby", "Pogrzeby"}));
    }

    void anActRemovedMeanwhileOpensNothing_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("snack");
        // The wording depends on the book. The test compares only the start of the message, which
        // leaves free whatever follows it.
        QTest::newRow("funeral") << int(SacramentType::funeral) << "Błąd pobierania: Funeral not found locally.";
        QTest::newRow("baptism") << int(SacramentType::baptism) << "Błąd pobierania: Baptism not found";
    }
    void anActRemovedMeanwhileOpensNothing()
    {
        QFETCH(int, type);
        QFETCH(QString, snack);
        Home f;
        // No row with this id is ever stored, so the lookup behind edit() has to fail. The title
        // names a funeral in both runs; only the type differs.
        SacramentInfo gone{QStringLiteral("gone"), SacramentType(type), QDateTime(QDate(2024, 5, 1), QTime(12, 0)),
                           QStringLiteral("Pogrzeb - Jan Nowak")};
        auto *item = f.show(new RecentActivityItem(f.c, gone), 600);
        item->edit();
        QTRY_VERIFY(f.snack().has_value());
        QVERIFY2(f.snack()->startsWith(snack), qPrintable(*f.snack()));
        // Looked for only after the snack has come. Before that the lookup might still be running,
        // and a missing dialog would prove nothing.
        QVERIFY(!item->window()->findChild<QDialog *>());
    }

    void upcomingPanelEmptyStateAndPrintWithNothingToPrint()
    {
        Home f;
        bool printed = false;
        // The hook only notes that it was reached and returns a finished future, so an empty list
        // that got as far as printing would show up in the flag.
        dashboardHooksProvider(f.c).printSacristySheet = [&](QWidget *, const QList<intentions::Intention> &, const QString &) {
            printed = true;
            return QtFuture::makeReadyFuture();
        };
        auto *panel = f.show(new UpcomingIntentionsList(f.c), 600);
        QTRY_VERIFY(panel->bodyText().contains(QStringLiteral("Brak nadchodzących intencji.")));
        // isHidden() tells whether the button itself was hidden, independent of whether its window
        // is on screen.
        QVERIFY(!panel->addButton()->isHidden());
        panel->printButton()->click();
        // Read without waiting: the message must be set by the time click() returns.
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Brak intencji mszalnych do wydruku.")));
        QVERIFY(!printed);
        panel->addButton()->click();
        QCOMPARE(shellDialogsProvider(f.c).requests(), QStringList{QStringLiteral("intention")});
    }

    // A row tells the Mass's hour, whatever moment the stored date carries.
    void upcomingRowShowsTheMassHour()
    {
        Home f;
        intentions::Intention booked;
        booked.id = QStringLiteral("i1");
        // The stored moment says 13:00:48 and the separate time says 18:00. The first row must
        // show 18:00; the copy without a time falls back to the stored moment, shown as 13:00 with
        // the seconds left out.
        booked.intentionDate = QDateTime(QDate(2026, 12, 19), QTime(13, 0, 48));
        booked.time = QStringLiteral("18:00");
        booked.description = QStringLiteral("Za śp. Jana");
        intentions::Intention withoutHour = booked;
        withoutHour.id = QStringLiteral("i2");
        withoutHour.time = std::nullopt;
        // Set before the panel is built, so it never reads the database. The lambdas capture by
        // value because they run later, when the provider is read.
        f.c.overrideWith(upcomingIntentionsUiProvider, [=](ProviderContainer &) {
            return std::make_shared<AsyncValue<QList<intentions::Intention>>>(
                [=] { return QtFuture::makeReadyFuture(QList<intentions::Intention>{booked, withoutHour}); });
        });
        auto *panel = f.show(new UpcomingIntentionsList(f.c), 600);
        // Joins the texts of all rows, so one search covers them in any order and a failure prints
        // everything that was shown.
        const auto texts = [panel] {
            QStringList out;
            for (const QPushButton *row : panel->findChildren<QPushButton *>(QStringLiteral("intentionRow")))
                out << row->text();
            return out.join(QLatin1Char('|'));
        };
        QTRY_VERIFY2(texts().contains(QStringLiteral("19.12.2026, 18:00")), qPrintable(texts()));
        // Both rows arrive in the same list, so once the first is there the second needs no wait.
        QVERIFY(texts().contains(QStringLiteral("19.12.2026, 13:00")));
    }

    void greetingAndParishLine_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasParish");
        QTest::addColumn<QString>("greeting");
        QTest::addColumn<QString>("lineStart");
        // Without a parish the greeting is for an administrator; with one, even if its name is
        // blank or a placeholder, it is for the parish priest.
        QTest::newRow("no parish") << QString() << false << "Szczęść Boże, Administratorze!" << "Parafia • ";
        QTest::newRow("placeholder name") << "Veru Dirudid" << true << "Szczęść Boże, Księże Proboszczu!" << "Parafia • ";
        QTest::newRow("blank name") << "   " << true << "Szczęść Boże, Księże Proboszczu!" << "Parafia • ";
        // The name is not trimmed: its own trailing space and the one before the bullet give two
        // spaces in a row.
        QTest::newRow("named, kept as stored") << " Św. Anny " << true << "Szczęść Boże, Księże Proboszczu!" << " Św. Anny  • ";
    }
    void greetingAndParishLine()
    {
        QFETCH(QString, name);
        QFETCH(bool, hasParish);
        QFETCH(QString, greeting);
        QFETCH(QString, lineStart);
        QWidget context;
        AppLocalizations::install(&context, QLocale(QLocale::Polish));
        const std::optional<QString> parish = hasParish ? std::optional<QString>(name) : std::nullopt;
        QCOMPARE(DashboardHomePage::greeting(&context, parish), greeting);
        // A fixed moment makes the date text constant. Only the start and end of the line are
        // compared, so the part between them may change freely.
        const QDateTime now(QDate(2026, 12, 24), QTime(9, 0));
        const QString line = DashboardHomePage::parishLine(&context, parish, now);
        QVERIFY2(line.startsWith(lineStart), qPrintable(line));
        QVERIFY2(line.endsWith(QStringLiteral("24 grudnia 2026")), qPrintable(line));
    }

    void gridWidthThresholds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("quickColumns");
        QTest::addColumn<bool>("twoLowerColumns");
        // The two rules have separate limits: eight quick actions need more than 1150 and four
        // more than 700, while the lower section splits from 980 on. At 1000 there are thus four
        // quick actions above two lower columns.
        QTest::newRow("1151") << 1151 << 8 << true;
        QTest::newRow("1150") << 1150 << 4 << true;
        QTest::newRow("980") << 980 << 4 << true;
        QTest::newRow("979") << 979 << 4 << false;
        QTest::newRow("701") << 701 << 4 << false;
        QTest::newRow("700") << 700 << 2 << false;
    }
    void gridWidthThresholds()
    {
        QFETCH(int, width);
        QFETCH(int, quickColumns);
        QFETCH(bool, twoLowerColumns);
        QCOMPARE(DashboardHomePage::quickActionColumns(width), quickColumns);
        QCOMPARE(DashboardHomePage::lowerSectionTwoColumns(width), twoLowerColumns);
    }

    void layoutFollowsTheWindowWidthAndTheRole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("parishioner");
        QTest::addColumn<int>("shown");
        QTest::newRow("599") << 599 << false << int(DashboardHomePage::Shown::mobile);
        QTest::newRow("600") << 600 << false << int(DashboardHomePage::Shown::desktop);
        // The role wins over the width: 400 would otherwise be mobile and 1280 desktop.
        QTest::newRow("parishioner, narrow") << 400 << true << int(DashboardHomePage::Shown::parishioner);
        QTest::newRow("parishioner, wide") << 1280 << true << int(DashboardHomePage::Shown::parishioner);
    }
    void layoutFollowsTheWindowWidthAndTheRole()
    {
        QFETCH(int, width);
        QFETCH(bool, parishioner);
        QFETCH(int, shown);
        Home f;
        isParishionerUserProvider(f.c).set(parishioner);
        // Waits out the warm-up before the page exists, so that the loading panel does not stand
        // in for the layout under test.
        QVERIFY(f.warmedUp());
        auto *page = f.show(new DashboardHomePage(f.c), width);
        QTRY_COMPARE(int(page->shown()), shown);
        // The checks below concern the mobile and desktop layouts only.
        if (parishioner)
            return;
        // The health card's place stays empty until the program hands one in.
        QVERIFY(!page->findChild<QWidget *>(QStringLiteral("databaseHealthCard")));
        // Quick actions on the desktop, the shortcuts card on the mobile layout.
        const QStringList texts = labelTexts(page);
        QCOMPARE(texts.contains(QStringLiteral("Szybkie akcje")), width >= 600);
        QCOMPARE(texts.contains(QStringLiteral("Kartoteki")), width < 600);
    }

    // The cards are made inside the page, so they speak its language from the start.
    void theCardsFollowTheActiveLanguage()
    {
        Home f;
        auto *page = f.show(new DashboardHomePage(f.c), 1280, 800, QLocale::English);
        // The page may begin on its loading panel, so the labels are collected only once the
        // desktop layout is up.
        QTRY_COMPARE(page->shown(), DashboardHomePage::Shown::desktop);
        const QStringList texts = labelTexts(page);
        for (const char *text : {"Quick Actions", "All 4 parish books", "Current Mass Intentions", "Recent Entries",
                                 "3 recent items", "Statystyki sakramentów"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
    }

    void healthCardSlotAndTheWarmUpPanel()
    {
        Home f;
        int made = 0;
        // The label gets no object name here, yet the test finds a widget called
        // databaseHealthCard: naming the slot is the page's task, not the hook's.
        dashboardHooksProvider(f.c).databaseHealthCard = [&](ProviderContainer &, QWidget *parent) -> QWidget * {
            ++made;
            return new QLabel(QStringLiteral("zdrowie bazy"), parent);
        };
        auto *page = f.show(new DashboardHomePage(f.c), 1280);
        // The warm-up may already have ended, so the loading panel is required only while the
        // value is still missing.
        if (!dashboardInitProvider(f.c).value())
            QCOMPARE(page->shown(), DashboardHomePage::Shown::loading);
        QTRY_COMPARE(page->shown(), DashboardHomePage::Shown::desktop);
        QVERIFY(page->findChild<QWidget *>(QStringLiteral("databaseHealthCard")));
        // Going from the loading panel to the desktop layout must not build the card a second
        // time.
        QCOMPARE(made, 1);
        auto *lower = page->findChild<DashboardLowerSection *>();
        QVERIFY(lower);
        QTRY_VERIFY(lower->twoColumns());
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
SORVIA_TEST(HomePageTest)
#include "test_home_page.moc"
