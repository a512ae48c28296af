#include "features/sacraments/presentation/sacrament_data_table.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace {
// The least a record needs here: an id for selection and callbacks, and a name to show in a cell.
struct Rec {
    QString id;
    QString name;
};

// Makes n records numbered upwards from the given start, so records(30, 30) gives r30 to r59 and
// can follow records(30) without repeated ids. In a list that starts at 0 the row number is also
// the number in the id.
QList<Rec> records(int n, int from = 0)
{
    QList<Rec> out;
    for (int i = from; i < from + n; ++i)
        out.append({QStringLiteral("r%1").arg(i), QStringLiteral("Osoba %1").arg(i)});
    return out;
}

// A page as the registers keep it: the records, the selection and the callbacks' effects.
struct Page {
    QList<Rec> items;
    QSet<QString> selected;
    QStringList tapped;
    int loadRequests = 0;
    QList<std::pair<QString, RecordsRowMenuAction>> actions;
    // Not owned. It is filled in after construction because the table itself is built from
    // params().
    SacramentDataTable<Rec> *table = nullptr;

    // An empty list does not count as all selected; by size alone 0 == 0 would tick the header
    // box. Comparing sizes is enough as long as the selection holds only ids of present items.
    bool allSelected() const { return !items.isEmpty() && selected.size() == items.size(); }

    // The callbacks capture this page by address. A copied or moved Page would leave them writing
    // to the first one, so it has to stay where it is once the table is built.
    SacramentDataTable<Rec>::Params params(bool hasMore, bool withLoadMore = true)
    {
        SacramentDataTable<Rec>::Params p;
        // The titles and the cells built per record go by position, so a test that replaces one
        // replaces the other to match.
        p.columns = {"Akt", "Data", "Akcje"};
        p.items = items;
        p.cellsBuilder = [](const Rec &r) {
            return QList<SacramentTableCell>{SacramentTableCell::plain(r.name), SacramentTableCell::plain("01.01.2024"),
                                             SacramentTableCell::actions()};
        };
        p.idOf = [](const Rec &r) { return r.id; };
        p.hasMore = hasMore;
        // Otherwise the callback stays unset, which lets a test build a table that has nobody to
        // ask for more.
        if (withLoadMore)
            p.onLoadMore = [this] { ++loadRequests; };
        p.onTap = [this](const Rec &r) { tapped << r.id; };
        p.onToggleSelected = [this](const Rec &r) {
            // remove() returns false when the id was not in the set, so one call both unticks a
            // ticked row and tells that an unticked one has to be added.
            if (!selected.remove(r.id))
                selected.insert(r.id);
            table->setSelection(selected, allSelected());
        };
        // Clears only from a full selection. With 2 of 5 ticked the sizes differ, so the missing 3
        // are added; the next call finds 5 == 5 and clears. Ids already in the set are not
        // doubled.
        p.onToggleAll = [this] {
            if (selected.size() == items.size())
                selected.clear();
            else
                for (const Rec &r : items)
                    selected.insert(r.id);
            table->setSelection(selected, allSelected());
        };
        p.onRowAction = [this](const Rec &r, RecordsRowMenuAction a) { actions.append({r.id, a}); };
        return p;
    }
};

QPoint center(const QRect &r) { return r.center(); }
} // namespace

class SacramentDataTableTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modelPassesTheItemModelChecks()
    {
        UiKitWindow w(1000, 700);
        Page page;
        page.items = records(30);
        auto *table = new SacramentDataTable<Rec>(page.params(true));
        page.table = table;
        // Attached before the first change, so it watches the model through showing, growing,
        // selecting and shrinking. A broken model rule is reported as a failure of this test.
        QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        w.show(table);
        QCOMPARE(table->model()->rowCount(), 31); // the loading row ends the list
        page.items += records(30, 30);
        // With nothing more to load the loading row goes while 30 records arrive: 31 rows become
        // 60, not 61.
        table->setItems(page.items, false);
        QCOMPARE(table->model()->rowCount(), 60);
        page.selected = {"r1", "r2"};
        table->setSelection(page.selected, false);
        // Shrinks the list from 60 to 5 with a selection in place, which makes the model remove
        // rows. The ticked r1 and r2 are still among those left.
        table->setItems(records(5), false);
        QCOMPARE(table->model()->rowCount(), 5);
    }

    void widthRule_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("minimum");
        QTest::newRow("six wide columns") << 1000 << 6 << 592;
        QTest::newRow("three compact columns") << 500 << 3 << 344;
    }
    void widthRule()
    {
        QFETCH(int, screen);
        QFETCH(int, columns);
        QFETCH(int, minimum);
        UiKitWindow w(screen, 700);
        // The compact flag comes from the screen width: 500 is under 600 and so compact, 1000 is
        // not.
        QCOMPARE(SacramentDataTableBase::minimumTableWidth(columns, screen < 600), minimum);
    }

    void scrollsSidewaysOnlyBelowTheMinimumWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("scrolls");
        // One pixel on each side of the limit: 592 is the minimum for six columns on a wide
        // screen.
        QTest::newRow("591") << 591 << true;
        QTest::newRow("592") << 592 << false;
    }
    void scrollsSidewaysOnlyBelowTheMinimumWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, scrolls);
        UiKitWindow w(1000, 700);
        Page page;
        page.items = records(3);
        auto p = page.params(false);
        p.columns = {"A", "B", "C", "D", "E", "Akcje"};
        p.cellsBuilder = [](const Rec &r) {
            // The four empty braces are blank cells that keep the row at six, as many as there are
            // titles.
            return QList<SacramentTableCell>{SacramentTableCell::plain(r.name), {}, {}, {}, {}, SacramentTableCell::actions()};
        };
        auto *table = new SacramentDataTable<Rec>(p);
        page.table = table;
        // The alignment stops the layout from stretching the table over the window, so the fixed
        // width set below decides.
        w.layout->addWidget(table, 0, Qt::AlignLeft);
        w.showEmpty();
        table->setFixedWidth(width);
        // A vertical scroll bar would take its width from the viewport and move the limit. The
        // check on the viewport width makes sure the tested width is the one the table really has.
        table->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        UiKitWindow::settle();
        QCOMPARE(table->view()->viewport()->width(), width);
        QCOMPARE(table->scrollsHorizontally(), scrolls);
        // Equal data columns; the table is never narrower than its minimum.
        QHeaderView *h = table->view()->horizontalHeader();
        // The first section holds the checkbox and does not share in the data columns' width: 60
        // px at either tested width.
        QCOMPARE(h->sectionSize(0), 16 + 44);
        // A width that does not divide evenly leaves odd pixels, so neighbours may differ by one.
        QVERIFY(qAbs(h->sectionSize(1) - h->sectionSize(2)) <= 1);
        // At 591 the sections still add up to 592, and that one pixel is what makes the table
        // scroll.
        QCOMPARE(h->length(), qMax(width, 592));
    }

    // Equal shares while every title fits; a title that would be cut takes its need from the
    // columns with room to spare; needs past the width are each met (the table then grows).
    void columnWidthsByNeed_data()
    {
        QTest::addColumn<QList<int>>("needs");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<int>>("widths");
        // 300 / 3 gives 100 each, and the largest need is 70.
        QTest::newRow("all fit: equal") << QList<int>{50, 60, 70} << 300 << QList<int>{100, 100, 100};
        // An equal share would be 100, too little for 160. That column gets its 160 and the other
        // three split the remaining 240 into 80 each, enough for their 50, 50 and 60.
        QTest::newRow("one long title") << QList<int>{50, 160, 50, 60} << 400 << QList<int>{80, 160, 80, 80};
        // 150 and 130 both take what they need, and 400 - 280 leaves 120, so the last two get 60
        // each.
        QTest::newRow("a second one once the first has taken its room")
            << QList<int>{150, 130, 20, 20} << 400 << QList<int>{150, 130, 60, 60};
        // The needs add up to 390, more than the 300 given, so no column is cut and the result is
        // wider than asked.
        QTest::newRow("more than there is") << QList<int>{120, 130, 140} << 300 << QList<int>{120, 130, 140};
    }
    void columnWidthsByNeed()
    {
        QFETCH(QList<int>, needs);
        QFETCH(int, width);
        QFETCH(QList<int>, widths);
        QCOMPARE(SacramentDataTableBase::dataColumnWidths(needs, width), widths);
    }

    // The register's own titles read whole in the header, in a wide window and in one where
    // the table scrolls sideways.
    void titlesReadWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("1030") << 1030;
        QTest::newRow("520, scrolling") << 520;
    }
    void titlesReadWhole()
    {
        QFETCH(int, width);
        // The window stays wide in both rows; only the table's own width changes, so 520 here is a
        // narrow table and not a compact screen.
        UiKitWindow w(1280, 800);
        Page page;
        page.items = records(2);
        auto p = page.params(false);
        p.columns = {"Numer Aktu", "Ochrzczony", "Data chrztu", "Miejsce urodzenia", "Szafarz", "Akcje"};
        p.cellsBuilder = [](const Rec &r) {
            return QList<SacramentTableCell>{SacramentTableCell::plain(r.id), SacramentTableCell::plain(r.name), {}, {}, {},
                                             SacramentTableCell::actions()};
        };
        auto *table = new SacramentDataTable<Rec>(p);
        page.table = table;
        w.layout->addWidget(table, 0, Qt::AlignLeft);
        w.showEmpty();
        table->setFixedWidth(width);
        UiKitWindow::settle();
        QHeaderView *h = table->view()->horizontalHeader();
        // The title's room in its column is all but the gap after it.
        const QFontMetricsF metrics(h->font());
        // Section 0 is the checkbox and has no title, so section i shows columns[i - 1].
        for (int i = 1; i < h->count(); ++i)
            QVERIFY2(h->sectionSize(i) - 12 >= metrics.horizontalAdvance(p.columns[i - 1]), qPrintable(p.columns[i - 1]));
        // The actions column is the last of the seven sections, and it keeps at least 96 px.
        QCOMPARE(h->sectionSize(6) >= 3 * 32, true);
        // 520 is under the 592 px minimum for six columns, so the table scrolls there and not at
        // 1030.
        QCOMPARE(table->scrollsHorizontally(), width < 600);
    }

    void headerBoxFollowsTheSelection()
    {
        UiKitWindow w(1000, 700);
        Page page;
        page.items = records(5);
        auto *table = new SacramentDataTable<Rec>(page.params(false));
        page.table = table;
        w.show(table);
        QCOMPARE(table->headerMark(), SacramentDataTableBase::HeaderMark::empty);
        QCOMPARE(table->headerTooltip(), QStringLiteral("Zaznacz wszystkie"));

        // Two rows ticked through their boxes: a dash, still "select all".
        for (int row : {1, 3})
            QTest::mouseClick(table->view()->viewport(), Qt::LeftButton, {}, center(table->checkboxTarget(row)));
        // Ticking a box must reach the selection only; the row's own tap callback stays silent, as
        // the next check shows.
        QCOMPARE(page.selected, (QSet<QString>{"r1", "r3"}));
        QVERIFY(page.tapped.isEmpty());
        QCOMPARE(table->headerMark(), SacramentDataTableBase::HeaderMark::dash);
        QCOMPARE(table->headerTooltip(), QStringLiteral("Zaznacz wszystkie"));

        // The header box selects all, then clears all.
        QHeaderView *header = table->view()->horizontalHeader();
        // The header has a viewport of its own, so its box is clicked there and not on the table's
        // viewport.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, center(table->headerCheckboxTarget()));
        // Two rows were ticked before this click, so a partly filled selection is completed first
        // and only a full one is cleared.
        QCOMPARE(page.selected.size(), 5);
        QCOMPARE(table->headerMark(), SacramentDataTableBase::HeaderMark::tick);
        QCOMPARE(table->headerTooltip(), QStringLiteral("Odznacz wszystkie"));
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, center(table->headerCheckboxTarget()));
        QVERIFY(page.selected.isEmpty());
        QCOMPARE(table->headerMark(), SacramentDataTableBase::HeaderMark::empty);
    }

    void tappingARowOpensItAndActionsReportTheirRecord()
    {
        UiKitWindow w(1000, 700);
        Page page;
        page.items = records(4);
        auto *table = new SacramentDataTable<Rec>(page.params(false));
        page.table = table;
        w.show(table);
        QWidget *viewport = table->view()->viewport();
        // Column 0 is the checkbox; column 1 of the third row is a plain cell, where a click means
        // opening the record.
        const QRect cell = table->view()->visualRect(table->model()->index(2, 1));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        QCOMPARE(page.tapped, QStringList{"r2"});
        QVERIFY(page.selected.isEmpty());
        // The second argument picks the button within the row: the checks below tie 0 to edit and
        // 1 to print.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, center(table->rowActionRect(1, 0)));
        QTest::mouseClick(viewport, Qt::LeftButton, {}, center(table->rowActionRect(3, 1)));
        QCOMPARE(page.actions.size(), 2);
        QCOMPARE(page.actions.at(0), std::make_pair(QStringLiteral("r1"), RecordsRowMenuAction::edit));
        QCOMPARE(page.actions.at(1), std::make_pair(QStringLiteral("r3"), RecordsRowMenuAction::print));
        // Still only the first tap: a click on an action button does not open the row as well.
        QCOMPARE(page.tapped, QStringList{"r2"});
    }

    void pagingAsksOnceUntilTheCountChanges()
    {
        UiKitWindow w(1000, 600);
        Page page;
        page.items = records(50);
        auto *table = new SacramentDataTable<Rec>(page.params(true));
        page.table = table;
        w.show(table);
        QScrollBar *bar = table->view()->verticalScrollBar();
        // Makes sure the list is long enough for halfway to be more than 500 px from the end; in a
        // short list that position could already be near enough to ask for more.
        QVERIFY(bar->maximum() > 1000);
        bar->setValue(bar->maximum() / 2);
        QCOMPARE(page.loadRequests, 0);
        // 150 px before the end is near enough. The test fixes the limit only as lying somewhere
        // between this and halfway.
        bar->setValue(bar->maximum() - 150);
        QCOMPARE(page.loadRequests, 1);
        bar->setValue(bar->maximum());
        // A scroll bar reports only real changes of value, so each step goes to a new position to
        // give the table another chance to ask.
        bar->setValue(bar->maximum() - 10);
        QCOMPARE(page.loadRequests, 1);
        // A page that brought nothing new: the request stays made.
        table->setItems(page.items, true);
        bar->setValue(bar->maximum() - 20);
        QCOMPARE(page.loadRequests, 1);
        // More records: the table may ask again, and the view keeps its place.
        const int before = bar->value();
        page.items += records(50, 50);
        table->setItems(page.items, true);
        // Rows added at the end lengthen the scroll range but must not move what the user is
        // looking at.
        QCOMPARE(bar->value(), before);
        bar->setValue(bar->maximum() - 100);
        QCOMPARE(page.loadRequests, 2);
    }

    void noLoadingRowAndNoRequestsWithoutMore()
    {
        UiKitWindow w(1000, 600);
        Page page;
        page.items = records(80);
        auto *table = new SacramentDataTable<Rec>(page.params(false, false));
        page.table = table;
        w.show(table);
        QCOMPARE(table->model()->rowCount(), 80);
        QScrollBar *bar = table->view()->verticalScrollBar();
        // Reaches the very end, where a table with more to load would ask for it.
        bar->setValue(bar->maximum());
        QCOMPARE(page.loadRequests, 0);
        QVERIFY(!table->loadRequested());
    }

    void rowsHaveOneFixedHeight_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("rowHeight");
        QTest::addColumn<int>("headerHeight");
        // One pixel on each side of 600: the expected header is 44 + 12 = 56 px when compact and
        // 44 + 16 = 60 px when wide.
        QTest::newRow("compact") << 599 << 56 << 44 + 12;
        QTest::newRow("wide, 700 px high") << 600 << 60 << 44 + 16;
    }
    void rowsHaveOneFixedHeight()
    {
        QFETCH(int, screen);
        QFETCH(int, rowHeight);
        QFETCH(int, headerHeight);
        UiKitWindow w(screen, 700);
        Page page;
        page.items = records(10);
        auto *table = new SacramentDataTable<Rec>(page.params(false));
        page.table = table;
        w.show(table);
        // The first and last rows are compared with the same number, so a height that followed the
        // content or position would show.
        QCOMPARE(table->view()->rowHeight(0), rowHeight);
        QCOMPARE(table->view()->rowHeight(9), rowHeight);
        QCOMPARE(table->view()->horizontalHeader()->height(), headerHeight);
    }
};

SORVIA_TEST(SacramentDataTableTest)
#include "test_sacrament_data_table.moc"
