/*
 * Checks the baptism list page against a repository held in memory: its table, search, presets,
 * selection, dialogs, prints and batch scan. Most tests build a PageFixture, call load() and then
 * act on the page as the office would, reading back the shown rows, the body key, the feedback
 * text or the repository's records. Actions that ask something return a future that stays open
 * until the dialog is answered, so a test starts the action, answers the dialog and only then
 * awaits the future. The repository can be told to refuse writes, which is how the failure paths
 * are reached.
 */
#include "kit/widgets/empty_state_view.h"
#include "features/baptisms/presentation/baptism_ui_fixture.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/widgets/baptism_bulk_edit_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "support/await_future.h"
#include "base/config/test_mode.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "support/registry.h"
#include "support/scripted_batch_scan.h"

#include <QAbstractItemModelTester>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QToolButton>

using baptisms::Baptism;

namespace {

// The page in a window over three known acts, with a scripted scan in place of the real capture.
// The base is built first, so c and repository are ready when the constructor body uses them.
struct PageFixture : BaptismUiFixture {
    UiKitWindow window{1280, 800};
    BaptismsListPage *page = nullptr;
    std::shared_ptr<ScriptedBatchScan> scan = std::make_shared<ScriptedBatchScan>();

    explicit PageFixture(int width = 1280, bool withParish = true) : BaptismUiFixture(withParish)
    {
        window.window->resize(width, 800);
        // The override and the records are in place before the page is built, so nothing the page
        // reads while it is being made can come from the real capture or an empty book.
        c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scan);
        // Many expected values rest on these three acts: b has a birth place of two blanks, which
        // must count as missing, and c is the only one dated before 2023.
        repository->records = {makeBaptism("a", "12/2023", "Jan", "Kowalski", {2023, 5, 1}),
                               makeBaptism("b", "3/2023", "Anna", "Nowak", {2023, 6, 1}, "  "),
                               makeBaptism("c", "40/2022", "Piotr", "Wójcik", {2022, 2, 1})};
        page = window.show(new BaptismsListPage(c, nullptr));
    }
    // Asks for the parish's book and lets the delivery reach the page. Tests that change the
    // repository's records directly call it afterwards, since that alone tells the list nothing.
    void load()
    {
        list().getBaptisms(QStringLiteral("test_parish"));
        settleEvents(5);
    }
    // The ids in the order the table shows them, after search, preset and filter, so a comparison
    // checks both which acts are shown and how they are sorted.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const Baptism &b : page->shown())
            ids << b.id;
        return ids;
    }
};

} // namespace

class BaptismsListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A search and its clearing give the table on show new rows: another row count starts it
    // at its top, as a new table would, and the bar's counts follow the list.
    void searchKeepsOneTableAndStartsItAtTheTop()
    {
        PageFixture f;
        f.repository->records.clear();
        for (int i = 0; i < 120; ++i)
            f.repository->records << makeBaptism(QStringLiteral("r%1").arg(i), QStringLiteral("%1/2023").arg(i + 1),
                                                 QStringLiteral("Jan"), i % 2 ? QStringLiteral("Nowak") : QStringLiteral("Lis"),
                                                 {2023, 5, 1});
        f.load();
        // The body key joins the state, the number of rows on show and the chosen preset, so 120
        // acts under the preset "all" give loaded_120_all.
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_120_all"));
        // A QPointer turns null when its widget is deleted. The later comparisons therefore fail
        // if the table was replaced, even if a new one were to land at the old address.
        const QPointer<QWidget> table = f.page->table();
        QVERIFY(table);
        QScrollBar *bar = f.page->table()->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Makes sure the table really was scrolled; otherwise the zero expected after the search
        // would prove nothing.
        QVERIFY(bar->value() > 0);

        f.page->setSearchText(QStringLiteral("nowak"));
        settleEvents(3);
        // Odd i are named Nowak, so 60 of the 120 acts match, and the lower-case search finds
        // them.
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_60_all"));
        QVERIFY(f.page->table() == table.data());
        QCOMPARE(f.page->table()->model()->recordCount(), 60);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(f.page->filterBar()->presets().first().count, 60);

        f.page->setSearchText(QString());
        settleEvents(3);
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_120_all"));
        QVERIFY(f.page->table() == table.data());
        QCOMPARE(f.page->table()->model()->recordCount(), 120);
        QCOMPARE(f.page->filterBar()->presets().first().count, 120);
    }

    // The book keeps its search when the office leaves the page: the page built on coming back
    // shows that search in its field, over the rows it narrows to.
    void aPageBuiltAgainShowsTheSearchTheBookKeeps()
    {
        PageFixture f;
        f.load();
        f.page->setSearchText(QStringLiteral("nowak"));
        settleEvents(3);
        QCOMPARE(f.shownIds(), QStringList{QStringLiteral("b")});

        // The old page goes first, so only what is kept in f.c can carry the search over to the
        // new one.
        delete f.page;
        f.page = f.window.show(new BaptismsListPage(f.c, nullptr));
        settleEvents(5);
        QCOMPARE(f.page->searchField()->input()->text(), QStringLiteral("nowak"));
        QCOMPARE(f.shownIds(), QStringList{QStringLiteral("b")});

        // Cleared with the new field's button, the book shows every act again.
        f.page->searchField()->clearButton()->click();
        settleEvents(3);
        QCOMPARE(f.shownIds().size(), 3);
    }

    // A big book is counted and compared off the window's thread: its counts still come, a
    // delivery of the same acts in the same order (their synced flags changed) keeps the
    // table's rows, and one whose first act changed starts the rows afresh.
    void aBigBookDeliveredAgainKeepsItsRowsAndCounts()
    {
        PageFixture f;
        f.repository->records.clear();
        // A multiple of 12, so that the shares by three and by four below come out whole: 6000 / 3
        // = 2000 acts without a birth place and 6000 / 4 = 1500 with notes, which leaves 4500
        // without. Another size has to keep this.
        const int n = 6000;
        for (int i = 0; i < n; ++i) {
            Baptism b = makeBaptism(QStringLiteral("r%1").arg(i), QStringLiteral("%1/2023").arg(i + 1),
                                    QStringLiteral("Jan"), QStringLiteral("Lis"), {2023, 5, 1},
                                    i % 3 ? QStringLiteral("Gdańsk") : QString());
            if (i % 4 == 0)
                b.notes = QStringLiteral("uwagi");
            f.repository->records << b;
        }
        f.load();
        auto counts = [&f] {
            QHash<QString, int> out;
            for (const SavedViewPreset &p : f.page->filterBar()->presets())
                out.insert(p.id, p.count.value_or(-1));
            return out;
        };
        // Counts arrive later than the rows, so this one is waited for. The full set is then
        // compared without a retry, which also requires the counts to arrive together.
        QTRY_COMPARE(counts().value(QStringLiteral("all")), n);
        const QHash<QString, int> expected{{QStringLiteral("all"), n},         {QStringLiteral("missingActNo"), 0},
                                           {QStringLiteral("hasNotes"), n / 4}, {QStringLiteral("noNotes"), n - n / 4},
                                           {QStringLiteral("noBirthPlace"), n / 3}};
        QCOMPARE(counts(), expected);
        const QPointer<QWidget> table = f.page->table();
        // Watches the model from here on: a reset means the rows were started afresh, which is
        // what separates the two deliveries below.
        QSignalSpy resets(f.page->table()->model(), &QAbstractItemModel::modelReset);

        // Changes a field in all the acts but neither their ids nor their order, so the delivery
        // carries new objects for the same rows.
        for (Baptism &b : f.repository->records)
            b.isSynced = true;
        f.repository->notify();
        // The new delivery has to be on the page before the resets are counted; counted earlier,
        // zero would only mean that nothing had arrived yet.
        QTRY_VERIFY(f.page->shown().first().isSynced);
        QVERIFY(f.page->table() == table.data());
        QCOMPARE(resets.count(), 0);
        // Without a reset the table must still hold the new objects, down to the last row, and not
        // those of the first delivery.
        QVERIFY(f.page->table()->items().last().isSynced);
        QTRY_COMPARE(counts(), expected);

        // The first act in act-number order gets another id: same count, other rows.
        const QString firstId = f.page->shown().first().id;
        for (Baptism &b : f.repository->records)
            if (b.id == firstId)
                b.id = QStringLiteral("renamed");
        f.repository->notify();
        QTRY_COMPARE(f.page->shown().first().id, QStringLiteral("renamed"));
        QCOMPARE(resets.count(), 1);
        QCOMPARE(f.page->table()->model()->idAt(0), QStringLiteral("renamed"));
    }

    // What the page works out per list is kept for a search's list beside the whole list it
    // narrowed; a list of a later delivery lets go of both, so no third book is held while the
    // next one is read.
    void theMemoLetsGoOfAnEarlierDelivery()
    {
        QList<Baptism> first{makeBaptism("a", "1/2023", "Jan", "Lis", {2023, 5, 1}),
                             makeBaptism("b", "2/2023", "Anna", "Nowak", {2023, 6, 1})};
        // The memo outlives the inner scope on purpose. Whatever it still holds after that scope
        // shows up in the last check.
        ListMemo<Baptism, int> memo;
        {
            // The search list is picked out of the whole one (index 1, Anna Nowak), so the memo
            // can tell that both belong to one delivery and keep a value for each.
            const RegisterItems<Baptism> whole(first), search = whole.picked({1});
            memo.put(whole, QString(), 2);
            memo.put(search, QString(), 1);
            QVERIFY(memo.find(whole, QString()) && memo.find(search, QString()));
            // Built from a list of its own and not picked from whole, so it counts as a later
            // delivery and pushes out both earlier entries.
            const RegisterItems<Baptism> next(QList<Baptism>{makeBaptism("c", "3/2023", "Ewa", "Lis", {2023, 7, 1})});
            memo.put(next, QString(), 1);
            QVERIFY(!memo.find(whole, QString()) && !memo.find(search, QString()));
            QCOMPARE(*memo.find(next, QString()), 1);
        }
        // A QList shares its data between copies, and isDetached() is true once no other copy is
        // left. The local lists are gone by now, so it would be false if the memo still held the
        // first delivery. The check has to stay outside the scope.
        QVERIFY(first.isDetached());
    }

    void viewsFollowTheListState()
    {
        PageFixture f;
        f.load();
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_3_all"));
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"})); // 12/2023, 3/2023, 40/2022
        // Checks the model's signals and indexes against Qt's rules now and on later changes, and
        // reports a breach as a failure of this test.
        QAbstractItemModelTester tester(f.page->table()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.page->table()->model()->columns(),
                 (QStringList{"Numer Aktu", "Ochrzczony", "Data chrztu", "Miejsce urodzenia", "Szafarz", "Akcje"}));

        // Search that matches nothing: the empty view keeps the search and offers all presets.
        f.page->setSearchText(QStringLiteral("zzz"));
        settleEvents(5);
        QCOMPARE(f.page->bodyKey(), QStringLiteral("empty_false_all"));
        auto *empty = qobject_cast<EmptyStateView *>(f.page->bodyView());
        QVERIFY(empty);
        QCOMPARE(empty->actionButton()->text(), QStringLiteral("Pokaż wszystkie"));

        // Brings the rows back first, so that the error view is reached from a loaded table and
        // not from the empty view.
        f.page->setSearchText(QString());
        settleEvents(5);
        // From here the repository turns down writes with this text. The refused update puts the
        // whole list into its error state, and the page shows the text after its own prefix.
        f.repository->refuseWrites = QStringLiteral("Baza danych jest zablokowana");
        awaitFuture(f.list().updateBaptism(f.repository->records.first()));
        settleEvents();
        QCOMPARE(f.page->bodyKey(), QStringLiteral("error"));
        QCOMPARE(qobject_cast<QLabel *>(f.page->bodyView())->text(), QStringLiteral("Błąd: Baza danych jest zablokowana"));
    }

    // The open list shows an edit saved through the form, the rows on show drawn anew.
    void anEditSavedInTheFormShowsInTheOpenList()
    {
        PageFixture f;
        f.load();
        // The model is taken once and read again after the save, so the test also relies on the
        // table not being replaced by the edit.
        auto *model = f.page->table()->model();
        QCOMPARE(model->cellsAt(0).at(1).text, QStringLiteral("Jan Kowalski"));

        auto *form = new BaptismFormDialog(f.c, f.repository->records.first());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(form, {700, 900}));
        settleEvents(5);
        form->setText(QStringLiteral("baptizedFirstName"), QStringLiteral("Janusz"));
        awaitFuture(form->save());
        settleEvents(5);
        // The save has to go through as an update of act a; an insert would leave the old row in
        // place beside a new one.
        QVERIFY2(f.repository->calls.contains(QStringLiteral("update a")), qPrintable(f.repository->calls.join(',')));
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_3_all"));
        QCOMPARE(model->cellsAt(0).at(1).text, QStringLiteral("Janusz Kowalski"));
    }

    // One act laid out for both widths. The narrow layout drops the number, birth place and
    // officiant columns.
    void cells_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("wide") << false << QStringList{"12/2023", "Jan Kowalski", "01.05.2023", "Brak miejsca", "—", ""};
        QTest::newRow("narrow") << true << QStringList{"Jan Kowalski", "01.05.2023", ""};
    }
    void cells()
    {
        QFETCH(bool, narrow);
        QFETCH(QStringList, texts);
        Baptism b = makeBaptism("a", "12/2023", "Jan", "Kowalski", {2023, 5, 1}, QStringLiteral(" "));
        // A title with no name after it counts as no officiant, so the wide row shows a dash and
        // not a lone "Ks.".
        b.priest = {QStringLiteral("Ks."), QString(), QString()};
        QStringList got;
        const auto cells = BaptismsListPage::cellsOf(b, narrow);
        for (const auto &cell : cells)
            got << cell.text;
        QCOMPARE(got, texts);
        if (!narrow) {
            // The missing birth place is a badge and not plain text, although the act holds a
            // blank and not an empty string.
            QCOMPARE(cells.at(3).kind, SacramentTableCell::Kind::badge);
            QCOMPARE(cells.at(0).accessibleLabel, QStringLiteral("Numer aktu chrztu: 12/2023"));
        } else {
            // The narrow row has no number column, so the act number moves to the second line of
            // the name cell.
            QCOMPARE(cells.at(0).secondary, QStringLiteral("Akt: 12/2023"));
        }
    }

    // An act whose number a pulled act, held aside, also carries is marked in the open list;
    // opening it names the clash, and the mark goes once the clash is resolved.
    void anActNumberClashIsMarkedAndNamed()
    {
        PageFixture f;
        f.load();
        auto *model = f.page->table()->model();
        const QString reason = QStringLiteral("Księga chrztów: numer aktu 12/2023 ma na tym komputerze akt „Jan "
                                              "Kowalski”, a na serwerze akt „Adam Zdalny”. Zmień numer jednego z "
                                              "tych aktów.");
        SyncStatusNotifier &status = syncStatusProvider(f.c);
        // Only the first refusal may mark a row. The second carries the number of act b and the
        // one for funerals that of act c, so a mark that ignored the kept flag or the register
        // would show up on those rows.
        status.recordPullRefusals(QStringLiteral("baptisms"),
                                  {PulledRowRefusal{QStringLiteral("baptisms"), QStringLiteral("remote"), reason,
                                                    QStringLiteral("12/2023"), true},
                                   // A refusal that is not kept, and a clash of another register, mark nothing.
                                   PulledRowRefusal{QStringLiteral("baptisms"), QStringLiteral("other"),
                                                    QStringLiteral("x"), QStringLiteral("3/2023"), false}});
        status.recordPullRefusals(QStringLiteral("funerals"),
                                  {PulledRowRefusal{QStringLiteral("funerals"), QStringLiteral("f"), QStringLiteral("y"),
                                                    QStringLiteral("40/2022"), true}});
        settleEvents(3);
        QCOMPARE(model->cellsAt(0).at(0).kind, SacramentTableCell::Kind::badge);
        QCOMPARE(model->cellsAt(0).at(0).badge, BadgeType::warning);
        QCOMPARE(model->cellsAt(0).at(0).text, QStringLiteral("12/2023 · konflikt"));
        QCOMPARE(model->cellsAt(1).at(0).kind, SacramentTableCell::Kind::text);
        QCOMPARE(model->cellsAt(2).at(0).kind, SacramentTableCell::Kind::text);

        // A tap on the marked act names the clash instead of opening the act.
        auto shown = f.page->showActNumberClash(f.page->shown().first());
        // Says no to the dialog and returns the text it showed. This has to happen before shown is
        // awaited, as that future stays open as long as the dialog does.
        const QString asked = answerConfirm(false);
        awaitFuture(shown);
        QVERIFY2(asked.contains(reason) && asked.contains(QStringLiteral("Ten sam numer aktu na dwóch komputerach")),
                 qPrintable(asked));

        // An empty list replaces the refusals recorded earlier for this register, which is how a
        // resolved clash loses its mark.
        status.recordPullRefusals(QStringLiteral("baptisms"), {});
        settleEvents(3);
        QCOMPARE(model->cellsAt(0).at(0).kind, SacramentTableCell::Kind::text);
        QVERIFY(!f.page->actNumberClashOf(f.page->shown().first()));
    }

    void presetsNarrowTheTableAndClearTheSelection()
    {
        PageFixture f;
        f.load();
        const auto presets = f.page->filterBar()->presets();
        QCOMPARE(presets.last().label, QStringLiteral("Brak miejsca ur."));
        // Act b alone: its two blanks count as no birth place.
        QCOMPARE(presets.last().count, 1);
        f.page->choosePreset(QStringLiteral("noBirthPlace"));
        QCOMPARE(f.shownIds(), QStringList{"b"});
        f.page->toggleAll();
        // Select all takes the rows on show, here one of three, and not the whole book.
        QCOMPARE(f.page->selection().size(), 1);
        QVERIFY(f.page->bulkBar());
        // Going back to "all" would leave b visible, yet the selection is dropped, so a bulk
        // action cannot reach rows chosen under another view.
        f.page->choosePreset(QStringLiteral("all"));
        QVERIFY(f.page->selection().isEmpty());
        QVERIFY(!f.page->bulkBar());
        // A search clears the selection too.
        f.page->toggleSelected(f.page->shown().first());
        f.page->setSearchText(QStringLiteral("kow"));
        QVERIFY(f.page->selection().isEmpty());
    }

    // The form keeps its place of baptism where the birth place is stored: the parish as the
    // form writes it is no birth place in the table, its filter and the printed list.
    void theParishIsNoBirthPlaceInTheList()
    {
        PageFixture f;
        ParishConfiguration parish = *currentParishProvider(f.c).state();
        parish.addressStreet = QStringLiteral("ul. Kościelna 1");
        parish.addressPostalCode = QStringLiteral("80-001");
        parish.addressCity = QStringLiteral("Gdańsk");
        currentParishProvider(f.c).selectParish(parish);
        settleEvents(5);
        // Written by the form's own formatter, because the list recognises the parish by that
        // exact text. A change to the format in one place alone would make the church appear as a
        // birth place again.
        f.repository->records[2].birthPlace =
            BaptismFormDialog::formatParish(parish.name, parish.addressStreet, parish.addressPostalCode, parish.addressCity);
        f.load();
        // Act b with its blanks and now act c with the parish.
        QCOMPARE(f.page->filterBar()->presets().last().count, 2);
        f.page->choosePreset(QStringLiteral("noBirthPlace"));
        QStringList ids = f.shownIds();
        ids.sort();
        QCOMPARE(ids, (QStringList{"b", "c"}));

        // The config is given the container, through which its cells and print rows can see the
        // current parish; the static cellsOf used elsewhere is handed only the act.
        const BaptismsListPage::Config cfg = BaptismsListPage::config(&f.c);
        const Baptism church = f.repository->records[2];
        const auto cells = cfg.cells(church, false);
        QCOMPARE(cells.at(3).text, QStringLiteral("Brak miejsca"));
        QCOMPARE(cells.at(3).kind, SacramentTableCell::Kind::badge);
        // Print leaves the place empty where the table shows a badge, so the words "Brak miejsca"
        // never reach paper.
        QCOMPARE(cfg.printRow(church).at(3), QString());
        // A town the office wrote stays, also one that shares a word with the parish.
        Baptism town = church;
        // Gdańsk is part of the parish's address but not the whole text, so a comparison by
        // substring would wrongly hide it.
        town.birthPlace = *parish.addressCity;
        QCOMPARE(cfg.cells(town, false).at(3).text, *parish.addressCity);
        QCOMPARE(cfg.printRow(town).at(3), *parish.addressCity);
    }

    void rowDeleteKeepsTheOtherSelectedRows()
    {
        PageFixture f;
        f.load();
        f.page->toggleAll();
        // Row 1 is act b, deleted through its own row action while all three are selected. Its id
        // must leave the selection, and the other two must stay.
        auto done = f.page->deleteRecord(f.page->shown().at(1));
        QCOMPARE(answerConfirm(true).contains(QStringLiteral("Czy na pewno chcesz usunąć ten wpis?")), true);
        awaitFuture(done);
        settleEvents(5);
        QCOMPARE(f.page->selection(), (QSet<QString>{"a", "c"}));
        QCOMPARE(f.shownIds(), (QStringList{"a", "c"}));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Usunięto wpis chrztu (Anna Nowak)."));
        // The history can bring it back.
        awaitFuture(commandHistoryProvider(f.c).undo());
        settleEvents(5);
        f.load();
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"}));
    }

    // One selected act gets the same question as a row's own delete, while more than one gets a
    // question with the number in it.
    void bulkDelete_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << 1 << "Czy na pewno chcesz usunąć ten wpis?" << "Usunięto 1 chrzest.";
        QTest::newRow("three") << 3 << "Czy na pewno chcesz usunąć 3 rekordów?" << "Usunięto 3 chrztów.";
    }
    void bulkDelete()
    {
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        PageFixture f;
        f.load();
        // Selecting neither moves nor removes rows, so the positions stay valid through the loop.
        for (int i = 0; i < count; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        auto done = f.page->bulkDelete();
        QVERIFY(answerConfirm(true).contains(question));
        awaitFuture(done);
        settleEvents(5);
        QVERIFY(f.page->selection().isEmpty());
        QCOMPARE(f.page->shown().size(), 3 - count);
        QCOMPARE(f.page->feedbackText(), toast);
    }

    void refusedDeleteShowsNoUndoToast()
    {
        PageFixture f;
        f.load();
        // Set after loading, so the book is on show and just the delete fails.
        f.repository->refuseWrites = QStringLiteral("Baza danych jest zablokowana");
        auto done = f.page->deleteRecord(f.page->shown().first());
        answerConfirm(true);
        awaitFuture(done);
        // The toast offers an undo, so it may appear only when something was deleted; here the
        // text stays empty although the user said yes.
        QCOMPARE(f.page->feedbackText(), QString());
    }

    void bulkEditStoresEachAndReportsOnlyStoredChanges()
    {
        PageFixture f;
        f.load();
        f.page->toggleSelected(f.page->shown().at(0));
        f.page->toggleSelected(f.page->shown().at(2));
        auto done = f.page->bulkEdit();
        RegisterBulkEditDialog *dialog = nullptr;
        // The dialog opens from the event loop, so the test waits for it. The lambda stores the
        // pointer as it looks, which leaves dialog set once the wait succeeds.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<RegisterBulkEditDialog>()) != nullptr; }));
        QCOMPARE(dialog->summaryLabel()->text(), QStringLiteral("Zaznaczono: 2 chrztów. Zaznacz pola do aktualizacji."));
        // The tick is what puts a field among those to change; the text alone is not meant to be
        // applied.
        dialog->check(QStringLiteral("place"))->setChecked(true);
        dialog->lineField(QStringLiteral("place"))->setText(QStringLiteral(" Sopot "));
        dialog->applyButton()->click();
        awaitFuture(done);
        settleEvents(5);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Zaktualizowano 2 chrztów."));
        QVERIFY(f.page->selection().isEmpty());
        // The entered " Sopot " is stored without its outer blanks.
        QCOMPARE(f.repository->records.at(0).birthPlace, QStringLiteral("Sopot"));
        // Act b was not selected, so it keeps its two blanks exactly as they were.
        QCOMPARE(f.repository->records.at(1).birthPlace, QStringLiteral("  "));

        // Refused by the store: no toast, the selection stays.
        f.repository->refuseWrites = QStringLiteral("Baza danych jest zablokowana");
        f.page->toggleSelected(f.page->shown().at(0));
        done = f.page->bulkEdit();
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<RegisterBulkEditDialog>()) != nullptr; }));
        dialog->check(QStringLiteral("notes"))->setChecked(true);
        dialog->notesField(QStringLiteral("notes"))->setPlainText(QStringLiteral("x"));
        dialog->applyButton()->click();
        awaitFuture(done);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Zaktualizowano 2 chrztów.")); // unchanged
        // Keeping the selection after a refusal lets the user try again without choosing the rows
        // anew.
        QCOMPARE(f.page->selection().size(), 1);
    }

    void batchScanSavesOrFailsWithTheStoresMessage()
    {
        PageFixture f;
        f.load();
        ParishRecordDto one;
        one.actNumber = QStringLiteral("7/2024");
        one.firstName = QStringLiteral("Zofia");
        one.lastName = QStringLiteral("Mazur");
        one.dateOfSacrament = QStringLiteral("2024-03-10");
        one.godparentsOrWitnesses = {QStringLiteral("Jan Maria Nowak")};
        // The second entry is entirely empty. It is stored all the same, counts towards the two in
        // the message and gets a generated number.
        f.scan->entries = {one, ParishRecordDto{}};
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        QCOMPARE(f.scan->word, QStringLiteral("chrzest"));
        QVERIFY(f.scan->saved);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Pomyślnie dodano 2 aktów chrztu do księgi."));
        // The fixture's three acts hold positions 0 to 2, so the scanned ones follow at 3 and 4.
        const Baptism &added = f.repository->records.at(3);
        QCOMPARE(added.baptismNumber, QStringLiteral("7/2024"));
        QCOMPARE(added.parishId, QStringLiteral("test_parish"));
        // The last word becomes the surname and all before it the first name: "Jan Maria Nowak"
        // gives "Jan Maria" and "Nowak".
        QCOMPARE(added.godfather.firstName, QStringLiteral("Jan Maria"));
        QCOMPARE(added.godfather.lastName, QStringLiteral("Nowak"));
        QVERIFY(f.repository->records.at(4).baptismNumber.startsWith(QStringLiteral("OCR-")));

        f.repository->refuseWrites = QStringLiteral("Numer aktu chrztu \"7/2024\" już istnieje");
        // Clears the flag and the message left by the first scan. Without this the checks below
        // would read the earlier success.
        f.scan->saved = false;
        f.page->feedback(QString(), std::nullopt);
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        QVERIFY(!f.scan->saved);
        // The store's own message goes back to the capture, so the review can show it, and the
        // page itself stays silent.
        QCOMPARE(f.scan->saveError.value_or(QString()), QStringLiteral("Numer aktu chrztu \"7/2024\" już istnieje"));
        QCOMPARE(f.page->feedbackText(), QString());
    }

    void menusBeforeAndAfterLoading()
    {
        // Built without a parish and without load(), so the list is still in its loading state.
        PageFixture f(1280, false);
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loading"));
        QVERIFY(qobject_cast<KartotekaLoadingView *>(f.page->bodyView()));
        // Nothing loaded: prints and exports say so and make nothing.
        awaitFuture(f.page->printDefinition({"baptism_certificate", "Świadectwo chrztu", {}, {}, {}, {}}));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Brak chrztów do wydruku."));
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::exportCsv));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Dane chrztów nie są jeszcze załadowane."));
        // A loaded but empty book is a different case from one not loaded yet, and the export
        // answers each with its own message.
        f.repository->records.clear();
        f.load();
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::exportCsv));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Brak chrztów do wyeksportowania."));
    }

    void printsTheListOrTheSelection()
    {
        PageFixture f;
        f.load();
        // A row's print makes its certificate and hands it to the one PDF holder.
        awaitFuture(f.page->printRecord(f.page->shown().first()), 30000);
        const PdfGeneratorState &certificate = pdfGeneratorNotifierProvider(f.c).state();
        QCOMPARE(*certificate.title, QStringLiteral("Świadectwo Chrztu"));
        // A PDF file begins with %PDF, so this shows that a real document was made and not just a
        // title set.
        QVERIFY(certificate.isSacramentDocument && certificate.pdfBytes->startsWith("%PDF"));
        f.page->choosePreset(QStringLiteral("noBirthPlace")); // presets narrow the table, not the book
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::printList));
        // The provider hands out an interface; the cast reaches the variant that keeps the last
        // request, so its rows and titles can be read without making a PDF.
        auto *held = dynamic_cast<HeldListPdfRequest *>(&listPdfGeneratorProvider(f.c));
        QVERIFY(held && held->last());
        // The table shows one row under the preset, but the book's list prints all three.
        QCOMPARE(held->last()->rows.size(), 3);
        QCOMPARE(held->last()->subtitle, QStringLiteral("Lista 3 wpisów"));
        QCOMPARE(held->last()->title, QStringLiteral("Księga Chrztów"));
        QCOMPARE(held->last()->rows.first(),
                 (QStringList{"12/2023", "Jan Kowalski", "01.05.2023", "Gdańsk", "Adam Nowak"}));
        f.page->choosePreset(QStringLiteral("all"));
        f.page->toggleSelected(f.page->shown().at(2));
        awaitFuture(f.page->bulkPrint());
        QCOMPARE(held->last()->subtitle, QStringLiteral("Zaznaczone wpisy: 1"));
        // Printing changes nothing in the book, so the selection stays, unlike after a bulk delete
        // or a stored bulk edit.
        QCOMPARE(f.page->selection().size(), 1);
    }

    void filterDialogSetsTheFilter()
    {
        PageFixture f;
        f.load();
        f.page->toggleSelected(f.page->shown().first());
        auto done = f.page->openFilter();
        RegisterFilterDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<RegisterFilterDialog>()) != nullptr; }));
        // Matches part of "Adam Nowak" whatever the case. The date then does the narrowing: act c
        // is from February 2022 and falls before the first day asked for.
        dialog->officiantField()->setText(QStringLiteral("now"));
        dialog->setFrom({2023, 1, 1});
        dialog->apply();
        awaitFuture(done);
        settleEvents(5);
        QVERIFY(f.page->selection().isEmpty());
        QCOMPARE(baptisms::baptismFilterProvider(f.c).state()->officiant, QStringLiteral("now"));
        QCOMPARE(f.shownIds(), (QStringList{"a", "b"}));
    }

    // With SORVIA_BAPTISM_SCREENSHOTS set to a folder: pictures of the page for looking at.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SORVIA_BAPTISM_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        PageFixture f(1440);
        f.window.window->resize(1440, 900);
        const QStringList first{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia"};
        const QStringList last{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski"};
        // The remainders spread the cases over 40 acts: every seventh has no birth place and every
        // ninth no officiant. Days stop at 27, so each date exists in whatever month it falls.
        for (int i = 0; i < 40; ++i) {
            Baptism b = makeBaptism(QStringLiteral("s%1").arg(i), QStringLiteral("%1/2024").arg(i + 4), first.at(i % 6),
                                    last.at(i % 5), QDate(2024, 1 + i % 12, 1 + i % 27), i % 7 == 0 ? QString() : "Gdańsk");
            if (i % 9 == 0)
                b.priest = {};
            f.repository->records << b;
        }
        f.load();
        f.window.window->show();
        settleEvents(10);
        QTest::qWait(300);
        f.window.window->grab().save(dir + "/baptisms_wide.png");
        for (int i = 1; i < 4; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        settleEvents(10);
        QTest::qWait(400);
        f.window.window->grab().save(dir + "/baptisms_selection.png");
    }

    void noParishShowsThePlaceholder()
    {
        // The plain fixture and not PageFixture, which would build its page while test mode is
        // still on.
        BaptismUiFixture f(false);
        // Outside test mode the page works on the current parish, and there is none yet.
        testModeProvider(f.c) = false;
        // Switches test mode back even when a failed check leaves the function early. Locals go in
        // reverse order, so the window and its page are gone before the guard runs, and f.c is
        // still alive when it does.
        auto restore = qScopeGuard([&] { testModeProvider(f.c) = true; });
        UiKitWindow w;
        auto *page = w.show(new BaptismsListPage(f.c, nullptr));
        QVERIFY(page->showsPlaceholder());
        // Naming a parish is enough for the open page to swap its placeholder for the register; it
        // is not built again.
        f.name(QStringLiteral("Parafia św. Anny"));
        settleEvents(5);
        QVERIFY(!page->showsPlaceholder());
        QVERIFY(page->addButton());
    }
};
SORVIA_TEST(BaptismsListPageTest)

#include "test_baptisms_list_page.moc"
