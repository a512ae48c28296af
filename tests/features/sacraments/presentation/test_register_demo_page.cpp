#include "core/presentation/records_bulk_actions_bar.h"
#include "support/registry.h"
#include "support/register_demo_page.h"
#include "support/ui_kit_fixture.h"

#include <QDir>
#include <QTableView>
#include <QTest>

// The demo register over 100 000 made-up baptisms. With SORVIA_DEMO_SCREENSHOT set to a
// folder it also saves pictures of the page for looking at (not for comparing pixels).
class RegisterDemoPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hundredThousandRecords()
    {
        ProviderContainer c;
        UiKitWindow w(1280, 800);
        auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(100'000)));
        QCOMPARE(page->table()->model()->rowCount(), 100'000);
        // Newest year first.
        QVERIFY(page->shown().first().date.year() >= page->shown().last().date.year());
        page->filterBar()->choose({"hasNotes", "Z notatkami", {}, std::nullopt});
        for (const DemoBaptism &b : page->shown())
            QVERIFY(b.notes && !b.notes->trimmed().isEmpty());
        page->setSearch(QStringLiteral("kowal"));
        QVERIFY(page->table()->model()->rowCount() > 0);
        for (const DemoBaptism &b : page->shown())
            QVERIFY(b.lastName.toLower().contains(QStringLiteral("kowal")));
    }

    void selectingShowsTheBulkBar()
    {
        ProviderContainer c;
        UiKitWindow w(1280, 800);
        auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(500)));
        QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {},
                          page->table()->checkboxTarget(0).center());
        UiKitWindow::settle();
        auto *bulk = qobject_cast<RecordsBulkActionsBar *>(page->page()->bulkActionsBar());
        QVERIFY(bulk);
        QCOMPARE(bulk->buttons().first()->toolTip(), QStringLiteral("Drukuj zaznaczone rekordy (1)"));
        page->setPreset(QStringLiteral("noNotes")); // a new preset clears the selection
        QVERIFY(!page->page()->bulkActionsBar());
    }

    void screenshots()
    {
        const QString folder = qEnvironmentVariable("SORVIA_DEMO_SCREENSHOT");
        if (folder.isEmpty())
            QSKIP("set SORVIA_DEMO_SCREENSHOT to a folder to save pictures of the page");
        QDir().mkpath(folder);
        for (const QSize size : {QSize(1280, 800), QSize(480, 860)}) {
            ProviderContainer c;
            UiKitWindow w(size.width(), size.height());
            auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(100'000), size.width() < 600));
            page->selection() = {page->shown().at(1).id, page->shown().at(2).id};
            page->selectionChanged();
            UiKitWindow::settle();
            w.get()->grab().save(QStringLiteral("%1/register_%2.png").arg(folder).arg(size.width()));
            const int holdMs = qEnvironmentVariableIntValue("SORVIA_DEMO_HOLD_MS");
            if (holdMs > 0)
                QTest::qWait(holdMs);
        }
    }
};

SORVIA_TEST(RegisterDemoPageTest)
#include "test_register_demo_page.moc"
