/*
 * Drives the analytics dashboard, its export dialog and the providers behind both through a
 * fixture with a local database, while doubles stand in for the clipboard, the PDF generator and
 * the save dialog. A test that needs figures writes rows, waits until the bundle has settled, and
 * then finds widgets by object name and compares their Polish texts. The page rebuilds from the
 * event loop once the bundle or the filter has changed, so widgets are polled with QTRY macros and
 * looked up again after a change. Save dialogs are registered in a process-wide instance, so a
 * registration lasts beyond the test that made it.
 */
#include "base/platform/platform_facilities.h"
#include "base/platform/clipboard.h"
#include "core/providers/marketing_hub.h"
#include "base/utils/file_save_dialog.h"
#include "data/local/database_fixture.h"
#include "features/analytics/data/analytics_pdf_generator.h"
#include "features/analytics/presentation/pages/analytics_dashboard_page.h"
#include "features/analytics/presentation/providers/analytics_providers.h"
#include "features/analytics/presentation/widgets/analytics_charts.h"
#include "features/analytics/presentation/widgets/analytics_export_dialog.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QLabel>
#include <QMenu>
#include <QPromise>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Keeps the copied texts in order, so a test can read the first with value(0) and the latest with
// last().
struct RecordingClipboard : Clipboard {
    QStringList written;
    void setText(const QString &text) override { written << text; }
};

// Hands over a small document at once, or fails with the reason.
struct ScriptedReport : AnalyticsPdfGenerator {
    // While set, a call returns a failed future carrying this text. hold is looked at first, so a
    // held call ignores it.
    std::optional<QString> failure;
    // Held: the document comes only when the test hands it over.
    bool hold = false;
    // Null until the first held call, and replaced by each later one, so only the latest held call
    // can be completed. The test keeps it alive here, which lets it deliver the document after the
    // dialog that asked is gone.
    std::shared_ptr<QPromise<QByteArray>> held;
    // Counted before the branches, so held and failed calls are included.
    int calls = 0;
    QFuture<QByteArray> generateOfficialReportPdf(const ComprehensiveAnalyticsData &, const std::optional<QString> &,
                                                  const std::optional<QString> &, const QString &) override
    {
        ++calls;
        if (hold) {
            held = std::make_shared<QPromise<QByteArray>>();
            // Marks the work as started, so the future is seen as running until the test calls
            // finish().
            held->start();
            return held->future();
        }
        // The text travels as the exception's what() in UTF-8, and the dialog is expected to show
        // it after its own error prefix.
        if (failure)
            return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error(failure->toStdString())));
        return QtFuture::makeReadyFuture(QByteArray("%PDF-1.4 raport"));
    }
};

// The accessors ask the container for the provider on each call, so a test should call them again
// after a change instead of keeping what an earlier call returned.
struct AnalyticsFixture : SetupFixture {
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    // Shared by all tables of one fixture and raised before use, so the first row written to
    // baptisms gets the id baptisms1 and a mass written next gets masses2.
    int next = 0;

    AnalyticsFixture()
    {
        // Done in the constructor, so a page or dialog that a test builds on this container
        // already finds the recording clipboard.
        c.overrideWithValue<Clipboard>(clipboardProvider, clipboard);
        name(u"Parafia św. Anny"_s);
    }
    QString parishId() { return configuration().id; }
    ComprehensiveAnalyticsValue &bundle() { return comprehensiveAnalyticsProvider(c); }
    AvailableAnalyticsYearsValue &years() { return availableAnalyticsYearsProvider(c); }
    AnalyticsFilterNotifier &filter() { return analyticsFilterNotifierProvider(c); }
    // Runs the event loop for up to 30 seconds until the bundle has finished with a value or an
    // error. It aborts with qFatal because a QVERIFY would return without a value, which a method
    // returning a reference can't do. Call it again after each change to the filter or the data.
    const ComprehensiveAnalyticsData &settled()
    {
        // The loading check keeps a value that is still held during a recompute from being taken
        // for the new result. An error ends the wait too, so a failed computation is reported at
        // once instead of after the timeout.
        if (!QTest::qWaitFor([&] { return !bundle().isLoading() && (bundle().value() || bundle().error()); }, 30000))
            qFatal("the statistics did not settle");
        if (!bundle().value())
            qFatal("the statistics failed: %s", qPrintable(bundle().error().value_or(QString())));
        return *bundle().value();
    }
    // Waits for a value only, so a year list that ends in an error uses up the whole 30 seconds
    // and then fails here.
    void settleYears() { QVERIFY(QTest::qWaitFor([&] { return !years().isLoading() && years().value(); }, 30000)); }
    // A row written straight to the local table, as the sync engine's pull would leave it.
    void write(const QString &table, QVariantMap values = {})
    {
        const db::TableInfo *info = nullptr;
        db::AppDatabase &d = database();
        // Only these four tables can be written by name; with another name info stays null and the
        // check below fails. The casts give the list one element type, since the accessors return
        // different table classes.
        for (const db::TableInfo *t : {static_cast<const db::TableInfo *>(&d.baptisms()), static_cast<const db::TableInfo *>(&d.masses()),
                                       static_cast<const db::TableInfo *>(&d.firstCommunions()),
                                       static_cast<const db::TableInfo *>(&d.families())})
            if (t->tableName() == table)
                info = t;
        QVERIFY(info);
        // The row is filled in layers: the required columns first, then the id and parish, then
        // the numbers, and the caller's values at the end.
        QVariantMap row = requiredValues(*info);
        row.insert(u"id"_s, table + QString::number(++next));
        row.insert(u"parish_id"_s, parishId());
        // Where the table has such a column, it takes the row's own id, so several rows written by
        // one test never share a number.
        for (const char *number : {"baptism_number", "certificate_number"})
            if (row.contains(QLatin1String(number)))
                row.insert(QLatin1String(number), row.value(u"id"_s));
        // Inserted last, so the caller's value replaces a default, and could replace even the id
        // or the parish.
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            row.insert(it.key(), it.value());
        d.run([&](db::Connection &conn) { conn.insert(*info, row); });
    }
    // Waits until this table's change was announced (the providers heard it before us).
    void writeAndHear(const QString &table, QVariantMap values = {})
    {
        bool heard = false;
        // Connected before the write, so an announcement made during the insert is not missed. Qt
        // calls slots in the order of connection, so the providers react before this hook only if
        // the test has read them earlier; that is why the tests settle first.
        QMetaObject::Connection hook = QObject::connect(database().changes(table), &db::TableChanges::changed, [&] { heard = true; });
        write(table, values);
        QVERIFY(QTest::qWaitFor([&] { return heard; }, 30000));
        QObject::disconnect(hook);
    }
};

// Noon of the given day in the current year, in the database's stored seconds. Midday leaves
// twelve hours on either side, so a smaller time zone shift can't move the row to another day,
// month or year.
qint64 thisYear(int month, int day) { return db::DateTime(QDateTime(QDate(QDate::currentDate().year(), month, day), QTime(12, 0))).storedSeconds(); }

// Returns the texts in the order findChildren gives. With no match the list is empty, and value(0)
// on it then yields an empty string, so a comparison fails instead of crashing.
QStringList texts(QWidget *root, const QString &name)
{
    QStringList out;
    for (QLabel *l : root->findChildren<QLabel *>(name))
        out << l->text();
    return out;
}

} // namespace

// Qt Test runs the private slots as test cases in the order they are declared. As the Q_OBJECT
// class is defined in a .cpp file, the .moc include at the end is needed for it to link.
class AnalyticsPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Works on a bare notifier, with no container. In 2026 the comparison would start as 2025 and
    // 2026, and toggling 2021 puts it in front, because a toggled year is inserted in ascending
    // order.
    void filterOperations()
    {
        AnalyticsFilterNotifier f;
        const int year = QDate::currentDate().year();
        QCOMPARE(f.state().comparisonYears, (QList<int>{year - 1, year}));
        f.toggleComparisonYear(year - 5);
        QCOMPARE(f.state().comparisonYears, (QList<int>{year - 5, year - 1, year}));
        f.setComparisonYears({2030});
        f.toggleComparisonYear(2030);
        QCOMPARE(f.state().comparisonYears, QList<int>{2030});
        // The chosen year and the comparison years are independent: picking 1999 must not touch
        // the list, which also still holds 2030 because the toggle refused to remove the last
        // year.
        f.setYear(1999);
        QCOMPARE(f.state().comparisonYears, QList<int>{2030});
        // A list that is set is kept as given, neither sorted nor freed of duplicates, unlike a
        // year added by toggling.
        f.setComparisonYears({2025, 2025, 2020});
        QCOMPARE(f.state().comparisonYears, (QList<int>{2025, 2025, 2020}));
        // The text form is type, dot, value; overviewScreenshot cuts its file names at that dot.
        QCOMPARE(enumText(AnalyticsTab::overview), u"AnalyticsTab.overview"_s);
    }

    void emptiedComparisonCoversTheYearAndTheOneBefore()
    {
        AnalyticsFixture f;
        f.settled();
        f.filter().setYear(2024);
        // Setting the list can empty it, although toggling can't. The computation then falls back
        // to the selected year and the one before, here 2023 and 2024.
        f.filter().setComparisonYears({});
        QCOMPARE(f.settled().comparative.years, (QList<int>{2023, 2024}));
    }

    // Tells what recomputes by reading isLoading right after a change. Both providers have to be
    // settled before each step, or a load left over from an earlier step would be taken for a
    // reaction to this one.
    void triggersOfTheBundleAndTheYearList()
    {
        AnalyticsFixture f;
        f.settled();
        f.settleYears();
        // First communions start neither computation, even though the row is dated in the current
        // year.
        f.writeAndHear(u"first_communions"_s, {{u"communion_date"_s, thisYear(5, 5)}});
        QVERIFY(!f.bundle().isLoading());
        QVERIFY(!f.years().isLoading());
        // Masses count in the bundle but not in the list of available years, so only the bundle
        // reloads.
        f.writeAndHear(u"masses"_s);
        QVERIFY(f.bundle().isLoading());
        QVERIFY(!f.years().isLoading());
        f.settled();
        // Baptisms feed both the figures and the year list, so both must start again.
        f.writeAndHear(u"baptisms"_s, {{u"baptism_date"_s, thisYear(2, 2)}});
        QVERIFY(f.bundle().isLoading());
        QVERIFY(f.years().isLoading());
        QCOMPARE(f.settled().sacraments.totalBaptisms, 1);
        // The end of a pull recomputes; an unrelated change of the sync state does not.
        syncStatusProvider(f.c).recordOutboxSnapshot(3);
        QVERIFY(!f.bundle().isLoading());
        syncStatusProvider(f.c).beginPull();
        QVERIFY(!f.bundle().isLoading());
        // Only the end of a pull counts: beginPull above left the bundle alone, so the figures are
        // worked out once per pull and not on its way.
        syncStatusProvider(f.c).endPull();
        QVERIFY(f.bundle().isLoading());
        QVERIFY(f.years().isLoading());
        f.settled();
        // New mailings recompute with their campaigns.
        MarketingCampaign sent;
        sent.id = u"c1"_s;
        sent.recipientsCount = 10;
        sent.openRatePercent = 60;
        // No database row is involved here: the bundle has to listen to the marketing hub's state
        // itself, and the ten recipients of the one campaign become the total.
        marketingHubProvider(f.c).setState({{sent}, {}});
        QVERIFY(f.bundle().isLoading());
        QCOMPARE(f.settled().campaigns.totalRecipients, 10);
    }

    // Walks through the page in one run, so later steps build on earlier ones: the period stays on
    // the first quarter, and the clipboard keeps what was copied before.
    void pageShowsTheFiguresAndTheTopBar()
    {
        AnalyticsFixture f;
        for (int i = 0; i < 4; ++i)
            f.write(u"baptisms"_s, {{u"baptism_date"_s, thisYear(3, 3 + i)}, {u"baptized_first_name"_s, u"Anna"_s}});
        auto *page = new AnalyticsDashboardPage(f.c);
        // Declared after the fixture and so destroyed before it, while the container the page was
        // given still exists.
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        f.settled();
        QTRY_VERIFY(page->findChild<QComboBox *>(u"yearSelector"_s));
        QCOMPARE(texts(page, u"pageSubtitle"_s).value(0),
                 u"Parafia św. Anny • Rok "_s + QString::number(QDate::currentDate().year())
                     + u" • Zestawienie posług duszpasterskich i kartotek"_s);
        const QStringList subtitles = texts(page, u"tileSubtitle"_s);
        // All four rows carry the first name Anna, and the tile counts them as 0 boys and 4 girls.
        QCOMPARE(subtitles.value(0), u"0 chłopców, 4 dziewczynek"_s);
        // The 2 is the length of the default comparison list, last year and this one.
        QCOMPARE(page->findChild<QPushButton *>(u"compareButton"_s)->text(), u"Porównaj (2)"_s);
        QCOMPARE(page->findChild<QPushButton *>(u"exportButton"_s)->text(), u"Raport PDF"_s);
        QComboBox *period = page->findChild<QComboBox *>(u"periodSelector"_s);
        QCOMPARE(period->count(), 5);
        QCOMPARE(period->itemText(2), u"II kwartał (kwi–cze)"_s);
        QToolButton *more = page->findChild<QToolButton *>(u"moreButton"_s);
        QCOMPARE(more->toolTip(), u"Więcej opcji"_s);
        QStringList entries;
        for (QAction *a : more->menu()->actions())
            entries << a->data().toString();
        // The order matters below, where the summary entry is triggered by its position, 1.
        QCOMPARE(entries, (QStringList{u"pdf"_s, u"copy_summary"_s, u"refresh"_s}));
        QComboBox *year = page->findChild<QComboBox *>(u"yearSelector"_s);
        QVERIFY(year->itemText(0).contains(u"Bieżący"_s));

        // The period menu drives the filter, and the figures follow.
        period->activated(1);
        // The signal was emitted by hand, which doesn't move the box's own index, so the filter's
        // state is what proves that the page reacted. Entry 1 is the first quarter, entry 2 the
        // second.
        QCOMPARE(f.filter().state().periodType, AnalyticsPeriodType::q1);
        // The rows are dated 3 to 6 March, inside the first quarter, so narrowing the period keeps
        // all 4.
        QCOMPARE(f.settled().sacraments.totalBaptisms, 4);

        // Insights: four baptisms and no funeral give the demographic one; copying sends it all.
        QTRY_VERIFY(page->findChild<QToolButton *>(u"copyInsights"_s));
        page->findChild<QToolButton *>(u"copyInsights"_s)->click();
        // The +4 is 4 baptisms minus 0 funerals. Only the start is compared, since further
        // insights may follow on their own lines.
        QVERIFY(f.clipboard->written.value(0).startsWith(u"• Dodatni przyrost naturalny w parafii (+4)\n"_s));
        QCOMPARE(page->feedbackText(), u"Skopiowano wnioski do schowka"_s);

        // The menu's summary goes to the clipboard with the parish's name.
        more = page->findChild<QToolButton *>(u"moreButton"_s);
        // Action 1 is copy_summary, by the order checked above. The button has been looked up
        // afresh, so a top bar rebuilt since the period changed does no harm.
        more->menu()->actions().at(1)->trigger();
        // Reads the last text because the insights were copied first. The two spaces before the
        // line break are Markdown's forced break.
        QVERIFY(f.clipboard->written.last().contains(u"**Parafia:** Parafia św. Anny  \n"_s));
        QCOMPARE(page->feedbackText(), u"Skopiowano podsumowanie duszpasterskie do schowka"_s);

        // Switched off, the banner goes.
        page->findChild<QPushButton *>(u"insightsToggle"_s)->click();
        // The flag flips at once, but the banner leaves only when the page is rebuilt, hence the
        // polling below.
        QVERIFY(!f.filter().state().showAiInsights);
        f.settled();
        QTRY_VERIFY(!page->findChild<QWidget *>(u"insightsBanner"_s));
    }

    void insightsBannerCollapsesToTwo()
    {
        AnalyticsFixture f;
        // Four baptisms, no funerals (rule 1), three marriages in June (rule 3), ten offerings (rule 7).
        for (int i = 0; i < 4; ++i)
            f.write(u"baptisms"_s, {{u"baptism_date"_s, thisYear(1, 10 + i)}});
        // Marriages and offerings are not among the tables write() knows, so their rows are built
        // and inserted by hand.
        db::AppDatabase &d = f.database();
        for (int i = 0; i < 3; ++i) {
            QVariantMap m = requiredValues(d.marriages());
            m.insert(u"id"_s, u"m"_s + QString::number(i));
            // The certificate number follows the loop index, m0 to m2, so the three rows stay
            // distinct.
            m.insert(u"certificate_number"_s, u"m"_s + QString::number(i));
            m.insert(u"parish_id"_s, f.parishId());
            m.insert(u"date_of_marriage"_s, thisYear(6, 1 + i));
            d.run([&](db::Connection &conn) { conn.insert(d.marriages(), m); });
        }
        // One row of 1000.0 dated 1 January, which together with the baptisms and marriages brings
        // the number of insights to 3.
        QVariantMap o = requiredValues(d.offerings());
        o.insert(u"parish_id"_s, f.parishId());
        o.insert(u"amount"_s, 1000.0);
        o.insert(u"offering_date"_s, thisYear(1, 1));
        d.run([&](db::Connection &conn) { conn.insert(d.offerings(), o); });
        auto *page = new AnalyticsDashboardPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        // Asks for a fresh computation, so the figures are sure to cover the rows inserted above.
        f.bundle().reload();
        QCOMPARE(f.settled().insights.size(), 3);
        // Collapsed, the banner shows two of the three cards, while the button's text counts them
        // all.
        QTRY_COMPARE(page->findChildren<QWidget *>(u"insightCard"_s).size(), 2);
        QPushButton *expand = page->findChild<QPushButton *>(u"expandInsights"_s);
        QCOMPARE(expand->text(), u"Wszystkie (3) ▼"_s);
        expand->click();
        QTRY_COMPARE(page->findChildren<QWidget *>(u"insightCard"_s).size(), 3);
        QCOMPARE(page->findChild<QPushButton *>(u"expandInsights"_s)->text(), u"Zwiń ▲"_s);
    }

    void comparisonDialogKeepsTheLastYear()
    {
        AnalyticsFixture f;
        // The only dated row lies in 2021, so that is the only year the dialog offers; the current
        // year gets no chip without data.
        f.write(u"baptisms"_s, {{u"baptism_date"_s, db::DateTime(QDateTime(QDate(2021, 5, 5), QTime(12, 0))).storedSeconds()}});
        auto *page = new AnalyticsDashboardPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        f.settled();
        f.settleYears();
        f.filter().setComparisonYears({2021});
        QWidget *dialog = page->openComparisonDialog();
        QList<QCheckBox *> chips = dialog->findChildren<QCheckBox *>(u"yearChip"_s);
        QCOMPARE(chips.size(), 1);
        QVERIFY(chips.first()->isChecked());
        // A click unticks a check box by itself. The filter refuses to drop its last year, so the
        // dialog has to put the tick back, and both are checked.
        chips.first()->click();
        QCOMPARE(f.filter().state().comparisonYears, QList<int>{2021});
        QVERIFY(chips.first()->isChecked());
        // The shortcut picks from the years that have data, so with one such year it leaves just
        // 2021 instead of three.
        dialog->findChild<QPushButton *>(u"lastThreeYears"_s)->click();
        QCOMPARE(f.filter().state().comparisonYears, QList<int>{2021});
    }

    void multiYearTableSortsAndSearches()
    {
        AnalyticsFixture f;
        const int year = QDate::currentDate().year();
        f.write(u"baptisms"_s, {{u"baptism_date"_s, thisYear(2, 2)}});
        auto *page = new AnalyticsDashboardPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        f.filter().setTab(AnalyticsTab::multiYear);
        f.settled();
        QTableWidget *table = nullptr;
        // The assignment is repeated on each retry, so table points at the widget as soon as the
        // tab has been built.
        QTRY_VERIFY((table = page->findChild<QTableWidget *>(u"multiYearTable"_s)));
        QCOMPARE(table->rowCount(), 7);
        // Column 0 holds the row names, so column 1 is the earlier of the two default years, the
        // base for comparison.
        QCOMPARE(table->horizontalHeaderItem(1)->text(), u"Rok "_s + QString::number(year - 1) + u" (baza)"_s);
        auto *search = page->findChild<QLineEdit *>(u"multiYearSearch"_s);
        search->setText(u"liczba"_s);
        // Read straight after the text is set, so filtering must happen at once: 4 of the 7 rows
        // match, although the labels start with a capital letter.
        QCOMPARE(table->rowCount(), 4);
        // Brings all rows back, so the sorting below works on the full table.
        search->clear();
        QComboBox *sort = page->findChild<QComboBox *>(u"multiYearSort"_s);
        sort->activated(1);
        QVERIFY(table->item(0, 0)->text().contains(u"Liczba Bierzmowań"_s));
    }

    void exportDialogStates()
    {
        AnalyticsFixture f;
        f.settled();
        AnalyticsExportDialog dialog(f.c);
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        dialog.exportCsv();
        QCOMPARE(dialog.statusMessage(), u"Anulowano zapis pliku."_s);
        QVERIFY(dialog.isNeutral());

        QTemporaryDir folder;
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>(folder.path()));
        dialog.exportCsv();
        QVERIFY(dialog.statusMessage().startsWith(u"Pomyślnie wyeksportowano do: "_s + folder.path()));
        QVERIFY(dialog.isSuccess() && !dialog.isNeutral());

        // Points to a folder that was never created inside the temporary one, so writing the file
        // fails.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(
            std::make_shared<StandInFileSaveDialog>(folder.path() + u"/brak/katalogu"_s));
        dialog.exportCsv();
        QVERIFY(dialog.statusMessage().startsWith(u"Błąd eksportu: "_s));
        QVERIFY(!dialog.isSuccess());

        dialog.copySummary();
        QCOMPARE(dialog.statusMessage(), u"Skopiowano podsumowanie do schowka."_s);
        QVERIFY(f.clipboard->written.last().startsWith(u"# Podsumowanie statystyczne i duszpasterskie — rok "_s));
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
    }

    void overviewChartTypesAndTopicTabs()
    {
        AnalyticsFixture f;
        auto *page = new AnalyticsDashboardPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        f.settled();
        // Looks the panel up on each call, since a rebuild of the page replaces it and a kept
        // pointer could dangle. It can be null in between, which is why the checks test it first.
        const auto panel = [&] { return page->findChild<QWidget *>(u"sacramentsPanel"_s); };
        QTRY_VERIFY(panel() && panel()->findChild<InteractiveBarChart *>());
        // The offerings panel starts with type 2 chosen, while the sacraments panel starts with
        // bars. Picking type 2 there must give the donut.
        QVERIFY(page->findChild<QWidget *>(u"offeringsPanel"_s)->findChild<QToolButton *>(u"chartType_2"_s)->isChecked());
        panel()->findChild<QToolButton *>(u"chartType_2"_s)->click();
        QTRY_VERIFY(panel() && panel()->findChild<LuxuryPieDonutChart *>());
        // Recomputed figures keep the picked type.
        f.bundle().reload();
        f.settled();
        QTRY_VERIFY(panel() && panel()->findChild<LuxuryPieDonutChart *>());

        // Every topic tab shows its own view with chart panels; back on the overview, bars again.
        const std::pair<AnalyticsTab, const char *> tabs[] = {{AnalyticsTab::sacraments, "sacramentsTab"},
                                                              {AnalyticsTab::families, "familiesTab"},
                                                              {AnalyticsTab::intentions, "intentionsTab"},
                                                              {AnalyticsTab::offerings, "offeringsTab"},
                                                              {AnalyticsTab::campaigns, "campaignsTab"}};
        for (const auto &[tab, name] : tabs) {
            f.filter().setTab(tab);
            f.settled();
            QTRY_VERIFY(page->findChild<QWidget *>(QString::fromLatin1(name)));
            // At least one chart panel is asked for, even though the database holds no rows, so
            // the panels have to be built for empty figures too.
            QVERIFY(!page->findChild<QWidget *>(QString::fromLatin1(name))->findChildren<AnalyticsChartContainer *>().isEmpty());
        }
        f.filter().setTab(AnalyticsTab::overview);
        f.settled();
        // The picked chart type survives a recompute but not leaving the tab: the sacraments panel
        // is back to bars, not the donut chosen earlier.
        QTRY_VERIFY(panel() && panel()->findChild<InteractiveBarChart *>());
    }

    void pdfExportStates()
    {
        AnalyticsFixture f;
        auto report = std::make_shared<ScriptedReport>();
        f.c.overrideWithValue<AnalyticsPdfGenerator>(analyticsPdfGeneratorProvider, report);
        f.settled();
        AnalyticsExportDialog dialog(f.c);
        // The PDF comes through a future, so unlike the CSV export the outcome has to be waited
        // for before the message is read.
        const auto finished = [&] { return QTest::qWaitFor([&] { return !dialog.isExporting(); }, 30000); };

        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
        dialog.exportPdf();
        QVERIFY(finished());
        QCOMPARE(dialog.statusMessage(), u"Anulowano zapis pliku."_s);
        QVERIFY(dialog.isNeutral());

        QTemporaryDir folder;
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>(folder.path()));
        dialog.exportPdf();
        QVERIFY(finished());
        QVERIFY(dialog.statusMessage().startsWith(u"Wygenerowano raport PDF: "_s + folder.path()));
        QVERIFY(dialog.isSuccess() && !dialog.isNeutral());

        // The folder from the step before is still registered, so the error must come from the
        // generator and not from saving.
        report->failure = u"brak czcionki"_s;
        dialog.exportPdf();
        QVERIFY(finished());
        QCOMPARE(dialog.statusMessage(), u"Błąd generowania PDF: brak czcionki"_s);
        QVERIFY(!dialog.isSuccess());
        // After a failure the option can be clicked again, so the user can retry.
        QVERIFY(dialog.findChild<QPushButton *>(u"pdfOption"_s)->isEnabled());

        // A result that comes after the dialog closed is dropped.
        report->failure.reset();
        report->hold = true;
        // Created on the heap so that it can be deleted in the middle of an export.
        auto *closing = new AnalyticsExportDialog(f.c);
        closing->exportPdf();
        QVERIFY(closing->isExporting());
        QVERIFY(!closing->findChild<QPushButton *>(u"csvOption"_s)->isEnabled());
        delete closing;
        report->held->addResult(QByteArray("%PDF-1.4 raport"));
        report->held->finish();
        // Gives queued continuations time to run; one that still reached for the deleted dialog
        // would show up here.
        QTest::qWait(50);
        // One call each for the cancelled, saved, failed and held export. The cancelled one counts
        // too, so the report is generated even when no file is saved.
        QCOMPARE(report->calls, 4);
    }

    // Produces pictures for a person to look at and checks only that they were saved. Without the
    // folder in the environment variable it is skipped.
    void overviewScreenshot()
    {
        const QString dir = qEnvironmentVariable("SORVIA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("no screenshot folder");
        AnalyticsFixture f;
        // One baptism on the 3rd of each month from January to June, alternating Jan and Anna, so
        // three of each.
        for (int i = 0; i < 6; ++i)
            f.write(u"baptisms"_s, {{u"baptism_date"_s, thisYear(1 + i, 3)}, {u"baptized_first_name"_s, i % 2 ? u"Anna"_s : u"Jan"_s}});
        auto *page = new AnalyticsDashboardPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page, QSize(1280, 800)));
        f.settled();
        QTest::qWait(300);
        QVERIFY(holder->grab().save(dir + u"/analytics_overview.png"_s));
        for (AnalyticsTab tab : {AnalyticsTab::sacraments, AnalyticsTab::families, AnalyticsTab::intentions, AnalyticsTab::offerings,
                                 AnalyticsTab::campaigns, AnalyticsTab::multiYear}) {
            f.filter().setTab(tab);
            f.settled();
            QTest::qWait(400);
            // The whole body: the charts stand below the window's fold.
            QWidget *body = page->findChild<QWidget *>(u"analyticsBody"_s);
            // The part after the dot names the file: AnalyticsTab.sacraments becomes
            // analytics_sacraments.png.
            QVERIFY(body && body->grab().save(dir + u"/analytics_"_s + enumText(tab).section(u'.', 1) + u".png"_s));
        }
    }
};

SORVIA_TEST(AnalyticsPageTest)
#include "test_analytics_page.moc"
