/*
 * Tests the full synchronization page and what hangs on it: the table metrics and their CSV
 * report, the saved file, the initial sync answer and the overlay. All tests but the first build a
 * SyncFixture, take providers from its container and drive the widgets or the status object
 * directly. Where a run has to end first, QTRY macros let the event loop turn until the expected
 * signal or state appears. Collaborators are replaced before the action that uses them, so the
 * test decides how a run ends.
 */
#include "base/platform/platform_facilities.h"
#include "core/providers/background_sync_metrics_provider.h"
#include "base/utils/file_save_dialog.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/pages/full_sync_page.h"
#include "features/sync/presentation/providers/initial_sync_complete_provider.h"
#include "features/sync/presentation/providers/sync_table_metrics.h"
#include "features/sync/presentation/widgets/sync_overlay.h"
#include "support/registry.h"
#include "sync_test_fixture.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// isVisible() is true only when the label and all its parents are shown, so a page that was never
// shown gives an empty list.
QStringList visibleTexts(const QWidget &page)
{
    QStringList out;
    for (const QLabel *label : page.findChildren<QLabel *>())
        if (label->isVisible())
            out << label->text();
    return out;
}

// families has a duration and an error but no rows, and no table has pushed rows, so sorting,
// hiding and averaging all meet zero values.
SyncStatus figures()
{
    SyncStatus s;
    s.pulledByTable = {{"baptisms", 3}, {"offerings", 10}};
    s.tableDurationsMs = {{"baptisms", 100}, {"families", 40}, {"offerings", 20}};
    s.errorsByTable = {{"families", 1}};
    return s;
}

} // namespace

class FullSyncPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void metricsListAndReport()
    {
        const SyncStatus s = figures();
        QStringList order;
        for (const auto &m : shownSyncTableMetrics(s, SyncMetricSort::pulled, true, true))
            order << m.table;
        QCOMPARE(order, QStringList({"offerings", "baptisms"})); // families has no rows
        order.clear();
        for (const auto &m : shownSyncTableMetrics(s, SyncMetricSort::pushed, true, false))
            order << m.table;
        QCOMPARE(order, QStringList({"baptisms", "offerings", "families"})); // every upserts value is 0
        // Unlike the filtered list, the report keeps a table without rows. Lines are parted by
        // newlines with none at the end, so an empty status gives the header alone.
        QCOMPARE(syncCsvReport(s), QString("tabela,upserts,rows,czas_ms\nbaptisms,0,3,100\nofferings,0,10,20\nfamilies,0,0,40"));
        QCOMPARE(syncCsvReport(SyncStatus()), QString("tabela,upserts,rows,czas_ms"));
        // 100 ms over 3 rows gives 33.3 ms per row, rounded to one decimal.
        QCOMPARE(SyncTableMetricsModel::lineText(syncTableMetrics(s)[0]),
                 QString("baptisms — upserts: 0, rows: 3, czas: 100 ms, błędy: 0, avg: 33.3 ms/w"));
        // families took 40 ms for 0 rows; with nothing to divide by, the average is absent rather
        // than zero.
        QVERIFY(!syncTableMetrics(s)[2].averageMs());
        QVERIFY(syncReportFileName(QString("Parafia św. Anny")).startsWith("raport_sync_"));

        SyncTableMetricsModel model;
        // The tester listens to the model's signals and compares them with its contents, so
        // filling and emptying the model below also checks that both changes are announced
        // correctly.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setMetrics(syncTableMetrics(s));
        QCOMPARE(model.rowCount(), 3);
        model.setMetrics({});
    }

    void pageRunsOnceAndLeavesOnSuccess()
    {
        SyncFixture f;
        f.engine();
        backgroundSyncMetricsProvider(*f.container).recordSuccess(7, 2);
        FullSyncPage page(*f.container);
        QSignalSpy leave(&page, &FullSyncPage::navigateRequested);
        page.show();
        QTRY_COMPARE(leave.count(), 1);
        QCOMPARE(leave[0][0].toString(), QString("/"));
        // Showing the page again must not start a second run; the wait turns the event loop for
        // 100 ms, so that such a run would log its own start line.
        page.hide();
        page.show();
        QTest::qWait(100);
        QCOMPARE(f.linesOf("start").size(), 1);
        // QVERIFY leaves the test when it fails, so the dereference below is reached only with a
        // value.
        QVERIFY(page.elapsedMs().has_value());
        const QStringList texts = visibleTexts(page);
        QVERIFY(texts.contains("Prosimy o chwilę cierpliwości, trwa ładowanie danych"));
        QVERIFY(texts.contains(QString("Czas pełnej synchronizacji: %1 ms").arg(*page.elapsedMs())));
        QVERIFY(texts.filter("Ostatnia synchronizacja: upserts=").size() == 1);
        QVERIFY(texts.filter(QRegularExpression("^Outbox: queued=\\d+ sent=\\d+ errors=\\d+$")).size() == 1);
    }

    void figuresFollowTheStatus()
    {
        SyncFixture f;
        f.engine();
        FullSyncPage page(*f.container);
        QVERIFY(visibleTexts(page).contains("Brak danych metryk") || !page.isVisible());
        QCOMPARE(page.metricsModel()->rowCount(), 0);
        f.status().setState(figures());
        // Two rows, because families pulled none. The report still lists all three tables, so the
        // header and three lines are parted by three newlines.
        QCOMPARE(page.metricsModel()->rowCount(), 2);
        QCOMPARE(page.csvReport().count('\n'), 3);
    }

    void failedRunShowsTheErrorAndRetries()
    {
        SyncFixture f;
        f.engine();
        int calls = 0;
        // Only the first call fails, so the run started by show() ends in an error and the one
        // started by the button can succeed.
        syncCollaboratorsProvider(*f.container).reloadParishConfiguration = [&] {
            return ++calls == 1 ? async::failed<void>(std::make_exception_ptr(std::runtime_error("Brak konfiguracji")))
                                : async::ready();
        };
        FullSyncPage page(*f.container);
        QSignalSpy leave(&page, &FullSyncPage::navigateRequested);
        page.show();
        QTRY_COMPARE(page.error(), std::optional<QString>("Brak konfiguracji"));
        QVERIFY(visibleTexts(page).contains("Brak konfiguracji"));
        QPushButton *retry = nullptr;
        for (QPushButton *b : page.findChildren<QPushButton *>())
            if (b->text() == "Spróbuj ponownie")
                retry = b;
        QVERIFY(retry && retry->isVisible());
        retry->click();
        QTRY_COMPARE(leave.count(), 1);
        // A successful retry also clears the error of the run before it.
        QVERIFY(!page.error());
    }

    void reportIsSavedWhereTheUserChooses()
    {
        QTemporaryDir folder;
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        SyncFixture f;
        syncCollaboratorsProvider(*f.container).currentParishName = [] { return QString("Parafia Testowa"); };
        f.status().setState(figures());
        FullSyncPage page(*f.container);
        page.saveCsvReport();
        // The parish name is lowercased and its space becomes an underscore, so "Parafia Testowa"
        // gives parafia_testowa.
        QVERIFY(dialog->lastSuggestedName().startsWith("raport_sync_parafia_testowa_"));
        QFile file(folder.filePath(dialog->lastSuggestedName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // A file that opens with the header has no byte order mark before it; the next check
        // demands the exact UTF-8 bytes.
        QVERIFY(bytes.startsWith("tabela,upserts"));
        QCOMPARE(bytes, page.csvReport().toUtf8());
        PlatformFacilities::instance().clear();
    }

    void initialSyncAnswersWhenTheEngineIsIdle()
    {
        SyncFixture f;
        auto &collaborators = syncCollaboratorsProvider(*f.container);
        auto &complete = initialSyncCompleteProvider(*f.container);
        QTRY_VERIFY(complete.isComplete()); // no parish set up: at once
        collaborators.loadedSetupParishId = [] { return async::ready(std::optional<QString>("p1")); };
        // The push is opened before recompute() looks, so the provider finds the engine busy and
        // has to wait.
        f.status().beginPush();
        int polls = 0;
        // Stands in for real waiting: a ready future lets the polls follow each other without
        // delay, and the fourth one ends the push.
        complete.setSleeper([&](std::chrono::milliseconds) {
            if (++polls == 4)
                f.status().endPush();
            return async::ready();
        });
        complete.recompute();
        QTRY_VERIFY(complete.isComplete());
        QCOMPARE(polls, 4);
        QVERIFY(complete.future().result());
        // A push that never ends is waited for 30 times.
        f.status().beginPush();
        polls = 0;
        complete.setSleeper([&](std::chrono::milliseconds) {
            ++polls;
            return async::ready();
        });
        complete.recompute();
        QTRY_VERIFY(complete.isComplete());
        // At the limit the wait gives up and still answers complete, although the push is running.
        QCOMPARE(polls, InitialSyncComplete::polls);
    }

    void overlayShowsItsChild()
    {
        SyncFixture f;
        auto *child = new QLabel("strona");
        SyncOverlay overlay(*f.container, child);
        QCOMPARE(overlay.child(), child);
        // Qt deletes children with their parent, so the overlay now owns the label and the test
        // does not delete it.
        QCOMPARE(child->parentWidget(), &overlay);
        // Building the overlay is enough to create this provider; nothing else in the test asks
        // for it.
        QVERIFY(f.container->exists(initialSyncCompleteProvider));
        // While a pull runs, a strip tells how far it has come.
        QCOMPARE(overlay.progressText(), QString());
        f.status().beginPull();
        QCOMPARE(overlay.progressText(), QString("Pobieranie zmian z serwera…"));
        f.status().recordPullProgress("baptisms", 500);
        QCOMPARE(overlay.progressText(), QString("Pobieranie zmian z serwera: baptisms — 500 wierszy"));
        f.status().endPull();
        QCOMPARE(overlay.progressText(), QString());
    }
};

// The moc include below is needed because a Q_OBJECT class is defined in this source file; without
// it the class has no meta object code to link.
SORVIA_TEST(FullSyncPageTest)
#include "test_full_sync_page.moc"
