/*
 * Drives the action controls of a record list: the bulk action bar, the row buttons and their
 * menu, the two data menus and the selection checkbox. Each control is built with callbacks that
 * note what was asked for; the test then clicks it or triggers its menu entries and compares the
 * notes. Menus are built directly and never opened, so their entries can be triggered one after
 * another. Expected texts are Polish unless a test passes another locale to the window.
 */
#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/presentation/records_data_menu_button.h"
#include "kit/presentation/records_row_actions.h"
#include "kit/presentation/records_selection_checkbox.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QAction>
#include <QMenu>
#include <QPromise>
#include <QTest>
#include <QToolButton>

namespace {
// Separators become a dash, so one comparison covers the entries, their order and where the
// dividing lines stand.
QStringList labels(QMenu *menu)
{
    QStringList out;
    for (QAction *a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("—") : a->text());
    return out;
}
} // namespace

class RecordsActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bulkTooltipsCarryTheCount()
    {
        UiKitWindow w(1000, 600);
        auto done = [] { return QtFuture::makeReadyFuture(); };
        auto *bar = w.show(new RecordsBulkActionsBar(3, done, done, done, done));
        QStringList tips;
        for (auto *b : bar->buttons())
            tips << b->toolTip();
        QCOMPARE(tips, (QStringList{"Drukuj zaznaczone rekordy (3)", "Edytuj zaznaczone rekordy (3)",
                                    "Eksportuj zaznaczone rekordy (3)", "Usuń zaznaczone rekordy (3)"}));
        // An empty second callback leaves its button out, so three of the four remain. This bar is
        // never put in the window, so the test deletes it itself.
        auto *noEdit = new RecordsBulkActionsBar(1, done, {}, done, done);
        QCOMPARE(noEdit->buttons().size(), 3);
        delete noEdit;
    }

    void aDoublePressRunsTheActionOnce_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("completes") << false;
        QTest::newRow("fails") << true;
    }
    void aDoublePressRunsTheActionOnce()
    {
        QFETCH(bool, fails);
        UiKitWindow w(1000, 600);
        int runs = 0;
        QPromise<void> work;
        auto deleteAll = [&] {
            ++runs;
            // Every run shares this one promise. By the last click it has already finished, so
            // that run has nothing left to wait for.
            work.start();
            return work.future();
        };
        auto done = [] { return QtFuture::makeReadyFuture(); };
        // Mind the order: the delete callback is the third argument, yet its button is the last
        // one in the bar.
        auto *bar = w.show(new RecordsBulkActionsBar(2, done, done, deleteAll, done));
        CircularBulkButton *remove = bar->buttons().last();
        QTest::mouseClick(remove, Qt::LeftButton);
        // The promise is still open at this point, so the button is busy and must swallow the
        // second click.
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(runs, 1);
        QVERIFY(remove->isBusy());
        // The exception has to be set before finish(), because a finished promise accepts none. In
        // both rows the button must become free again, so a failed action can be retried.
        if (fails)
            work.setException(std::make_exception_ptr(std::runtime_error("brak połączenia")));
        work.finish();
        QTRY_VERIFY(!remove->isBusy());
        QTest::mouseClick(remove, Qt::LeftButton);
        QCOMPARE(runs, 2);
    }

    void rowActionsReportTheirChoice()
    {
        UiKitWindow w(1000, 600);
        QList<RecordsRowMenuAction> actions;
        int previews = 0;
        // The row takes two callbacks: one for the preview, and one that receives every other
        // choice as an enum value.
        auto *row = w.show(new RecordsRowActions([&] { ++previews; }, [&](RecordsRowMenuAction a) { actions << a; }));
        QCOMPARE(row->editButton()->toolTip(), QStringLiteral("Edytuj"));
        QCOMPARE(row->moreButton()->toolTip(), QStringLiteral("Więcej"));
        QTest::mouseClick(row->editButton(), Qt::LeftButton);
        QTest::mouseClick(row->printButton(), Qt::LeftButton);
        QMenu *menu = RecordsRowActions::buildMoreMenu(row, [&] { ++previews; }, [&](RecordsRowMenuAction a) { actions << a; });
        QCOMPARE(labels(menu), (QStringList{"Podgląd", "Eksport", "—", "Usuń"}));
        QCOMPARE(menu->actions().at(0)->data().toString(), QStringLiteral("view"));
        // Index 2 is the separator and is skipped; 0, 1 and 3 are preview, export and delete.
        for (int i : {0, 1, 3})
            menu->actions().at(i)->trigger();
        // The preview entry goes to its own callback and leaves no value in the list. The four
        // values there come from the two button clicks, edit and print, followed by export and
        // delete from the menu.
        QCOMPARE(previews, 1);
        QCOMPARE(actions, (QList<RecordsRowMenuAction>{RecordsRowMenuAction::edit, RecordsRowMenuAction::print,
                                                       RecordsRowMenuAction::exportRecord, RecordsRowMenuAction::deleteRecord}));
        delete menu;
    }

    void bookMenuInEveryLanguage_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("scan");
        QTest::newRow("pl") << QLocale(QLocale::Polish) << "Księga" << "Skanuj ze zdjęcia / A4 (OCR)";
        QTest::newRow("it") << QLocale(QLocale::Italian) << "Libro" << "Scansiona da foto / A4 (OCR)";
        QTest::newRow("en") << QLocale(QLocale::English) << "Book" << "Scan from photo / A4 (OCR)";
    }
    void bookMenuInEveryLanguage()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, button);
        QFETCH(QString, scan);
        UiKitWindow w(1000, 600, locale);
        QList<RecordsDataMenuAction> chosen;
        auto *book = new RecordsDataMenuButton(
            [&](RecordsDataMenuAction a) {
                chosen << a;
                return QtFuture::makeReadyFuture();
            },
            QStringLiteral("PDF/CSV"), w.get());
        w.show(book);
        QCOMPARE(book->button()->options().label, button);
        // The tooltip is the text passed in and stays the same in every language, unlike the
        // label, which follows the window's locale.
        QCOMPARE(book->button()->toolTip(), QStringLiteral("PDF/CSV"));
        QMenu *menu = book->buildMenu();
        const QStringList entries = labels(menu);
        // Five actions and three separators make eight entries.
        QCOMPARE(entries.size(), 8);
        QCOMPARE(entries.first(), scan);
        QCOMPARE(entries.count(QStringLiteral("—")), 3);
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                a->trigger();
        // Triggering the entries from top to bottom must give these values in this order, so each
        // entry is tied to its own action whatever language its text is in.
        QCOMPARE(chosen, (QList<RecordsDataMenuAction>{RecordsDataMenuAction::scanOcr, RecordsDataMenuAction::printList,
                                                       RecordsDataMenuAction::exportCsv, RecordsDataMenuAction::importCsv,
                                                       RecordsDataMenuAction::downloadTemplate}));
        delete menu;
    }

    void importExportMenuReportsItsValues()
    {
        UiKitWindow w(1000, 600);
        QStringList ran;
        // Makes a callback that notes its own name. The name is copied into the inner lambda,
        // which outlives this call, while the list is shared by reference.
        auto note = [&](const char *what) {
            return [&ran, what] {
                ran << what;
                return QtFuture::makeReadyFuture();
            };
        };
        // The callbacks are passed as import, export, template and scan, but the menu puts scan
        // first, so a mix-up between the two orders would show in the final list.
        auto *menuButton = w.show(new ImportExportMenuButton(note("import"), note("export"), note("template"), note("scan"),
                                                            QStringLiteral("Import/Eksport CSV i OCR")));
        QCOMPARE(menuButton->button()->accessibleName(), QStringLiteral("Import / Eksport CSV"));
        QMenu *menu = menuButton->buildMenu();
        QStringList values;
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                values << a->data().toString();
        QCOMPARE(values, (QStringList{"scan_ocr", "import_csv", "export_csv", "download_template"}));
        // A value that matches no entry is ignored: it adds nothing to the list, which later holds
        // just the four real choices.
        menuButton->choose(QStringLiteral("something_else"));
        for (QAction *a : menu->actions())
            if (!a->isSeparator())
                a->trigger();
        QCOMPARE(ran, (QStringList{"scan", "import", "export", "template"}));
        delete menu;
    }

    void selectionCheckboxBouncesOnlyWhenTicked()
    {
        UiKitWindow w(1000, 600, QLocale(QLocale::Polish), true);
        bool reported = false;
        auto *box = w.show(new RecordsSelectionCheckbox(true, [&](bool v) { reported = v; }));
        QCOMPARE(box->toolTip(), QStringLiteral("Odznacz wpis"));
        // Gives a bounce, if one were started, time to move the scale away from 1.0 before it is
        // checked.
        QTest::qWait(40);
        QCOMPARE(box->currentScale(), 1.0); // built ticked: no bounce
        QTest::mouseClick(box, Qt::LeftButton);
        QCOMPARE(reported, false);
        // Unticking must not bounce either; only the change from unticked to ticked below does.
        box->setValue(false);
        QTest::qWait(40);
        QCOMPARE(box->currentScale(), 1.0);
        box->setValue(true);
        // The scale first has to rise above normal size and then come back to exactly 1.0. Both
        // are polled, since the animation runs on the event loop.
        QTRY_VERIFY(box->currentScale() > 1.0);
        QTRY_COMPARE(box->currentScale(), 1.0);
        // Two points on the bounce curve: at 0.45 the box is enlarged to 1.14, and at 0.75 it has
        // swung below normal size to about 0.96.
        QCOMPARE(RecordsSelectionCheckbox::bounceScale(0.45), 1.14);
        QVERIFY(qAbs(RecordsSelectionCheckbox::bounceScale(0.75) - 0.96) < 1e-9);
    }
};

SORVIA_TEST(RecordsActionsTest)
#include "test_records_actions.moc"
