/*
 * Checks the families list from its sorting and address functions up to the whole page with its
 * database. Plain functions and FamiliesListBody are tested on values alone, while PageFixture
 * seeds the repository, shows a FamiliesListPage and lets it catch up with storage. Page actions
 * return futures: a test starts one, answers the question or dialog it opens, awaits it and then
 * reads the feedback, the shown names or the tables. File dialogs are replaced through the
 * process-wide PlatformFacilities, so each replacement has to be taken back before the next test.
 */
#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"
#include "kit/presentation/records_bulk_actions_bar.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "families_ui_fixture.h"
#include "features/families/presentation/pages/families_list_page.h"
#include "features/families/presentation/widgets/family_bulk_edit_dialog.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/sync/data/services/sync_outbox_backfill.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using families::FamiliesListBody;
using families::FamiliesListPage;
using families::FamiliesSort;
using families::Family;
using families::FamilyStatus;

namespace {

// A name of nullopt is a family without a name, which is not the same as an empty one; the sorting
// and printing tests rely on it.
Family family(const QString &id, const std::optional<QString> &name, const std::optional<QString> &city = std::nullopt)
{
    Family f = Family::initial(QStringLiteral("test_parish"));
    f.id = id;
    f.familyName = name;
    f.addressCity = city;
    return f;
}

QStringList namesOf(const QList<Family> &list)
{
    QStringList out;
    // Marks a missing name, so that it shows up in a comparison and cannot pass for an empty
    // string.
    for (const Family &f : list)
        out << f.familyName.value_or(QStringLiteral("<none>"));
    return out;
}

// Hands out one file, or nothing.
struct OneFileSelector : FileSelector {
    // Left unset, the selector answers as if the user had cancelled.
    std::optional<QString> file;
    std::optional<QString> openFile(const FileSelectorOptions &) override { return file; }
    QStringList openFiles(const FileSelectorOptions &) override { return file ? QStringList{*file} : QStringList{}; }
    std::optional<QString> saveFile(const FileSelectorOptions &) override { return std::nullopt; }
    std::optional<QString> directory(const FileSelectorOptions &) override { return std::nullopt; }
};

// Hands the page's save step the given entries, as the review would after "Zapisz".
struct ScriptedBatchScan : BatchScanCapture {
    QList<ParishRecordDto> entries;
    QString word;
    QFuture<void> pickAndProcessBatchOcr(QWidget *, OnSave onSave, const QString &sacramentWord) override
    {
        // Kept so that a test can check which word the page passed for its scan.
        word = sacramentWord;
        // Hands back the save step's own future: whoever awaits the scan also waits until the
        // entries are stored.
        return onSave(entries);
    }
};

struct PageFixture : FamiliesUiFixture {
    // Members go before the base, so the provider container c outlives the window.
    UiKitWindow window{1280, 800};
    FamiliesListPage *page = nullptr;
    std::shared_ptr<ScriptedBatchScan> scanner = std::make_shared<ScriptedBatchScan>();

    explicit PageFixture(const QList<Family> &seed = {})
    {
        // Set before the page exists, so the page cannot have taken another scanner.
        c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scanner);
        // Each family is stored before the next and before the page is built, so the first load
        // finds them all.
        for (const Family &f : seed)
            awaitFuture(repository()->addFamily(f));
        page = window.show(new FamiliesListPage(c, nullptr));
        catchUp();
    }
    // Gives the page at least 90 ms in six rounds. One stored change can set off a reload and that
    // a repaint, so a single pass over the event queue may end too early. Call it after any change
    // before reading what the page shows.
    void catchUp()
    {
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(15);
            settleEvents(3);
        }
    }
    families::FamilyNotifier &list() { return families::familyNotifierProvider(c); }
    QStringList shown() const { return namesOf(page->body()->shown()); }
    QString feedback() const { return page->feedbackText(); }
    // Null while the body shows something other than the empty view, such as the table.
    EmptyStateView *emptyView() const { return qobject_cast<EmptyStateView *>(page->body()->view()); }
    std::optional<ListPdfGenerator::Request> lastPrint()
    {
        // Answers nothing when the generator is not one that holds its requests, so a test must be
        // sure of a print before it dereferences the result.
        auto *held = dynamic_cast<HeldListPdfRequest *>(&listPdfGeneratorProvider(c));
        return held ? held->last() : std::nullopt;
    }
    // The family must exist, since the answer is dereferenced unchecked. It is read through the
    // repository, so it shows what was stored and not what the page holds.
    Family stored(const QString &id) { return *awaitFuture(repository()->getFamily(id)); }
};

// A save dialog that cancels, or answers a file in a folder of its own.
struct SaveDialog {
    QTemporaryDir folder;
    std::shared_ptr<StandInFileSaveDialog> dialog;
    explicit SaveDialog(bool cancel)
    {
        // An answer of nullopt is a cancelled dialog. The folder is declared before the dialog, so
        // its path is ready here, and QTemporaryDir removes it with its files at the end.
        dialog = std::make_shared<StandInFileSaveDialog>(cancel ? std::nullopt : std::optional<QString>(folder.path()));
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
    }
    ~SaveDialog() { PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::shared_ptr<FileSaveDialog>()); }
};

} // namespace

class TestFamiliesListPage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void ordersCompareCodeUnits_data()
    {
        QTest::addColumn<int>("sort");
        QTest::addColumn<QStringList>("names");
        // Names compare trimmed and in one case, so "  adamski" comes before "Bąk". Letters then
        // go by code: ł is U+0142 and ś is U+015B, both beyond z at U+007A, which puts "Łoś" and
        // "Ślusarz" after "Zając". The Polish alphabet would have Ł and Ś before Z. A family
        // without a name comes first.
        QTest::newRow("surname ascending") << int(FamiliesSort::surnameAsc)
                                           << QStringList{"<none>", "  adamski", "Bąk", "Zając", "Łoś", "Ślusarz"};
        QTest::newRow("surname descending") << int(FamiliesSort::surnameDesc)
                                            << QStringList{"Ślusarz", "Łoś", "Zając", "Bąk", "  adamski", "<none>"};
        // By city: Gdańsk (Bąk), Kraków (Zając), Łódź (adamski), none for the rest.
        QTest::newRow("city ascending") << int(FamiliesSort::cityAsc) << QStringList{"Bąk", "Zając", "  adamski"};
        QTest::newRow("city descending") << int(FamiliesSort::cityDesc) << QStringList{"  adamski", "Zając", "Bąk"};
    }
    void ordersCompareCodeUnits()
    {
        QFETCH(int, sort);
        QFETCH(QStringList, names);
        QList<Family> list{family("1", QStringLiteral("Zając"), QStringLiteral("Kraków")),
                           family("2", QStringLiteral("Ślusarz")),
                           family("3", QStringLiteral("  adamski"), QStringLiteral(" łódź")),
                           family("4", std::nullopt),
                           family("5", QStringLiteral("Bąk"), QStringLiteral("Gdańsk")),
                           family("6", QStringLiteral("Łoś"))};
        // Three of the six families have no city. Ascending they come first, so the comparison
        // starts at index 3; descending they come last, so it takes the first 3.
        const QStringList got = namesOf(families::sortedFamilies(list, FamiliesSort(sort)));
        // The city orders leave the families without a city in no defined order: compare the rest.
        if (sort == int(FamiliesSort::cityAsc))
            QCOMPARE(got.mid(3), names);
        else if (sort == int(FamiliesSort::cityDesc))
            QCOMPARE(got.mid(0, 3), names);
        else
            QCOMPARE(got, names);
        // Turning the order round must turn the sign and nothing else, here for Kraków against
        // Gdańsk.
        QCOMPARE(families::compareFamilies(list.at(0), list.at(4), FamiliesSort::cityDesc),
                 -families::compareFamilies(list.at(0), list.at(4), FamiliesSort::cityAsc));
        // Case and surrounding blanks make no difference.
        QCOMPARE(families::compareFamilies(family("a", QStringLiteral(" NOWAK ")), family("b", QStringLiteral("nowak")),
                                           FamiliesSort::surnameAsc),
                 0);
    }

    void newestFirst()
    {
        Family old = family("1", QStringLiteral("Stara"));
        old.updatedAt = db::DateTime::fromMSecs(1000, true);
        Family recent = family("2", QStringLiteral("Nowa"));
        recent.updatedAt = db::DateTime::fromMSecs(5000, true);
        // The older family goes in first, so a sort that did nothing would fail.
        QCOMPARE(namesOf(families::sortedFamilies({old, recent}, FamiliesSort::updatedDesc)), (QStringList{"Nowa", "Stara"}));
    }

    void listAddress_data()
    {
        QTest::addColumn<QStringList>("parts"); // street, house, apartment, postal code, city
        QTest::addColumn<QString>("line");
        // Parts are trimmed, the street gets "ul." and the apartment follows the house number
        // after a slash. A comma parts the street from the postal code and city.
        QTest::newRow("all") << QStringList{" Lipowa ", "7", "3", "00-001", "Kraków"} << "ul. Lipowa 7/3, 00-001 Kraków";
        // A blank apartment brings no slash and a missing street no "ul.", and with no city no
        // comma is left hanging.
        QTest::newRow("blank apartment, no street") << QStringList{"", "12", "  ", "", ""} << "12";
        QTest::newRow("only a city") << QStringList{"", "", "", "", "Kraków"} << "Kraków";
        QTest::newRow("nothing") << QStringList{"", "", "", "", ""} << "";
    }
    void listAddress()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, line);
        const Family f = familyAt(parts);
        QCOMPARE(families::familiesListAddress(f), line);
        // Cell 1 holds the address. The table puts a dash where the line is empty, while the
        // function itself answers an empty string.
        QCOMPARE(FamiliesListBody::cellsOf(f, false).at(1).text, line.isEmpty() ? QStringLiteral("—") : line);
    }

    void bodyViews_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("families");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("preset");
        QTest::addColumn<bool>("hydrating");
        // The key names the view the body has chosen. For an empty view it also tells whether the
        // search text is empty and which preset is on: a search for "kow" under "all" gives
        // "empty_false_all". With rows it holds their number, as in "loaded_2_all".
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("texts"); // title|message|action, or the error text
        QTest::newRow("initial") << int(FamilyStatus::initial) << 0 << "" << "all" << false << "loading_family" << "";
        // Two families are already there, yet the status decides: no rows show while loading.
        QTest::newRow("loading") << int(FamilyStatus::loading) << 2 << "" << "all" << false << "loading_family" << "";
        QTest::newRow("error") << int(FamilyStatus::error) << 0 << "" << "all" << false << "error" << "Błąd: zepsute";
        // Loaded and empty while the parish's data still arrive must not read as an empty card
        // file.
        QTest::newRow("hydrating") << int(FamilyStatus::loaded) << 0 << "" << "all" << true << "hydrating_family" << "";
        QTest::newRow("empty card file") << int(FamilyStatus::loaded) << 0 << "" << "all" << false << "empty_true_all"
                                         << "Brak rodzin w kartotece|Zmień kartotekę lub dodaj nowy wpis.|Dodaj rodzinę";
        QTest::newRow("no match, also while hydrating")
            << int(FamilyStatus::loaded) << 0 << "kow" << "all" << true << "empty_false_all"
            << "Nie znaleziono pasujących rodzin|Spróbuj zmienić kryteria wyszukiwania.|Pokaż wszystkie";
        // Two families are loaded but neither needs attention, so the preset leaves no rows. Its
        // button leads back to all families, as adding one would not answer the question.
        QTest::newRow("empty preset") << int(FamilyStatus::loaded) << 2 << "" << "attention" << false << "empty_true_attention"
                                      << "Brak rodzin w kartotece|Zmień kartotekę lub dodaj nowy wpis.|Pokaż wszystkie";
        QTest::newRow("rows") << int(FamilyStatus::loaded) << 2 << "" << "all" << false << "loaded_2_all" << "";
    }
    void bodyViews()
    {
        QFETCH(int, status);
        QFETCH(int, families);
        QFETCH(QString, search);
        QFETCH(QString, preset);
        QFETCH(bool, hydrating);
        QFETCH(QString, key);
        QFETCH(QString, texts);
        FamiliesUiFixture f;
        // The fixture's constructor ended hydration, so this case starts it again, before the body
        // is built.
        if (hydrating)
            parishHydrationProvider(f.c).beginHydration();
        UiKitWindow window{1280, 800};
        auto *body = window.show(new FamiliesListBody(f.c));
        FamiliesListBody::Inputs in;
        in.state.status = FamilyStatus(status);
        for (int i = 0; i < families; ++i)
            in.state.families << family(QString::number(i), QStringLiteral("R%1").arg(i));
        // The view puts "Błąd: " before this message.
        if (status == int(FamilyStatus::error))
            in.state.errorMessage = QStringLiteral("zepsute");
        in.searchQuery = search;
        in.presetId = preset;
        bool added = false, reset = false;
        in.onAdd = [&] { added = true; };
        in.onShowAll = [&] { reset = true; };
        body->setInputs(in);
        QCOMPARE(body->key(), key);
        if (key == QLatin1String("error"))
            QCOMPARE(qobject_cast<QLabel *>(body->view())->text(), texts);
        // Runs for the rows that expect an empty view and is skipped for the others, where the
        // cast gives null.
        if (auto *empty = qobject_cast<EmptyStateView *>(body->view())) {
            QStringList labels;
            for (QLabel *l : empty->findChildren<QLabel *>())
                if (!l->text().isEmpty() && l != empty->iconLabel())
                    labels << l->text();
            // The button's text goes last, after the title and message, to match the
            // title|message|action form of the data.
            labels << empty->actionButton()->text();
            QCOMPARE(labels.join(QLatin1Char('|')), texts);
            empty->actionButton()->click();
            // The expected text also tells which callback must run: a press on "Dodaj rodzinę"
            // sets added and leaves reset alone, and "Pokaż wszystkie" does the reverse.
            QCOMPARE(added, texts.endsWith(QStringLiteral("Dodaj rodzinę")));
            QCOMPARE(reset, texts.endsWith(QStringLiteral("Pokaż wszystkie")));
        }
        if (body->table()) {
            // The tester goes over the model as soon as it is built and reports a broken index,
            // parent or row count as a test failure.
            QAbstractItemModelTester tester(body->table()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
            QCOMPARE(body->table()->model()->columns(), FamiliesListBody::columns(false));
        }
        // Ends what this case began before the fixture goes away.
        if (hydrating)
            parishHydrationProvider(f.c).reset();
    }

    void presetsSelectionAndSearch()
    {
        // Blanks do not count as a value. Lis has a street of three blanks and Wrona has none, so
        // noStreet counts 2; Wrona's blank notes and Lis's missing ones make noNotes 2, against
        // one family with real notes.
        Family a = family("a", QStringLiteral("Nowak"));
        a.attentionRequired = true;
        a.addressStreet = QStringLiteral("Lipowa");
        a.notes = QStringLiteral("po kolędzie");
        Family b = family("b", QStringLiteral("Lis"));
        b.addressStreet = QStringLiteral("   ");
        Family c = family("c", QStringLiteral("Wrona"));
        c.notes = QStringLiteral("  ");
        PageFixture f({a, b, c});
        QCOMPARE(f.page->body()->key(), QStringLiteral("loaded_3_all"));
        QCOMPARE(f.shown(), (QStringList{"Lis", "Nowak", "Wrona"}));
        QStringList counts;
        // A preset without a count would show as -1, which no real count can be.
        for (const SavedViewPreset &p : f.page->filterBar()->presets())
            counts << p.id + QLatin1Char('=') + QString::number(p.count.value_or(-1));
        QCOMPARE(counts, (QStringList{"all=3", "hasNotes=1", "noNotes=2", "attention=1", "noStreet=2"}));

        // Tick-all compares counts only.
        f.page->toggleSelected("a");
        f.page->toggleSelected("b");
        f.page->toggleAll(f.page->body()->shown());
        // Nowak was ticked before Lis, yet the list reads b, a, c: ticking all takes the order of
        // the rows shown, Lis, Nowak, Wrona.
        QCOMPARE(f.page->selectedIds(), (QStringList{"b", "a", "c"}));
        QVERIFY(f.page->body()->table()->allSelected());
        QVERIFY(f.page->bulkBar());
        // Now three are ticked and three are shown, so the same call clears them. The bar for bulk
        // actions lives just as long as there is a selection.
        f.page->toggleAll(f.page->body()->shown());
        QVERIFY(f.page->selectedIds().isEmpty());
        QVERIFY(!f.page->bulkBar());

        // A preset clears the selection; an order keeps it.
        f.page->toggleSelected("a");
        f.page->chooseSort(FamiliesSort::surnameDesc);
        QCOMPARE(f.shown(), (QStringList{"Wrona", "Nowak", "Lis"}));
        QCOMPARE(f.page->selectedIds(), QStringList{"a"});
        f.page->choosePreset("noStreet");
        QVERIFY(f.page->selectedIds().isEmpty());
        // The descending order chosen before is still in force under the new preset.
        QCOMPARE(f.shown(), (QStringList{"Wrona", "Lis"}));

        // Typing clears a selection; a search without result offers "Pokaż wszystkie".
        f.page->toggleSelected("b");
        f.page->setSearchText("zzz");
        // The search reaches the list later than the typing, so the page has to catch up before
        // its view is read.
        f.catchUp();
        QVERIFY(f.page->selectedIds().isEmpty());
        // The preset stays on through the search, so the key names noStreet; false says there is a
        // search text.
        QCOMPARE(f.page->body()->key(), QStringLiteral("empty_false_noStreet"));
        f.emptyView()->actionButton()->click();
        f.catchUp();
        // The search text lives in the provider and in the box, and both must be emptied along
        // with the preset, or the box would show a search that is no longer applied.
        QCOMPARE(families::familySearchQueryProvider(f.c).state(), QString());
        QCOMPARE(f.page->searchBoxText(), QString());
        QCOMPARE(f.page->presetId(), QStringLiteral("all"));
        QCOMPARE(f.page->body()->key(), QStringLiteral("loaded_3_all"));
    }

    void deletesWithUndo_data()
    {
        QTest::addColumn<QStringList>("selected");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("message");
        // No selection stands for deleting from the family's own row, which names the family in
        // its message.
        QTest::newRow("row") << QStringList{} << "Czy na pewno chcesz usunąć tę rodzinę?" << "Usunięto rodzinę (Nowak).";
        QTest::newRow("one selected") << QStringList{"a"}
                                      << "Czy na pewno chcesz usunąć 1 rodzinę? Akcję można cofnąć z kosza."
                                      << "Usunięto 1 rodzinę.";
        QTest::newRow("two selected") << QStringList{"b", "a"}
                                      << "Czy na pewno chcesz usunąć 2 rodzin? Akcję można cofnąć z kosza."
                                      << "Usunięto 2 rodzin.";
    }
    void deletesWithUndo()
    {
        QFETCH(QStringList, selected);
        QFETCH(QString, question);
        QFETCH(QString, message);
        PageFixture f({family("a", QStringLiteral("Nowak")), family("b", QStringLiteral("Lis")), family("c", QStringLiteral("Wrona"))});
        for (const QString &id : selected)
            f.page->toggleSelected(id);
        // The future cannot finish until the question is answered, so it is kept here and awaited
        // only after the answer; awaiting it first would hang.
        auto done = selected.isEmpty() ? f.page->deleteOne(f.stored("a")) : f.page->bulkDelete();
        QVERIFY(answerShownQuestion(true).contains(question));
        awaitFuture(done);
        f.catchUp();
        QCOMPARE(f.feedback(), message);
        QVERIFY(f.page->selectedIds().isEmpty());
        // The case with nothing selected still deletes one family, so the number gone is at least
        // 1: of 3 families 2 remain, and with two selected 1 remains.
        const qsizetype gone = qMax<qsizetype>(1, selected.size());
        QCOMPARE(f.page->body()->shown().size(), 3 - gone);
        // A single undo brings back every family deleted, so a bulk delete must go into the
        // history as one command.
        awaitFuture(commandHistoryProvider(f.c).undo());
        f.catchUp();
        QCOMPARE(f.page->body()->shown().size(), 3);

        // "No" changes nothing.
        auto kept = f.page->deleteOne(f.stored("c"));
        answerShownQuestion(false);
        awaitFuture(kept);
        f.catchUp();
        QCOMPARE(f.page->body()->shown().size(), 3);
    }

    void bulkEditStoresWhatTheDialogReturns()
    {
        PageFixture f({family("a", QStringLiteral("Nowak")), family("b", QStringLiteral("Lis"))});
        f.page->toggleSelected("a");
        f.page->toggleSelected("b");
        // Closed without a tick: nothing stored, the selection stays.
        auto cancelled = f.page->bulkEdit();
        // The dialog opens from the event loop and not within the call. The wait ends as soon as
        // it is there; 30 seconds is just the limit.
        QVERIFY(QTest::qWaitFor([] { return shownDialog<families::FamilyBulkEditDialog>() != nullptr; }, 30000));
        shownDialog<families::FamilyBulkEditDialog>()->applyButton()->click();
        awaitFuture(cancelled);
        QCOMPARE(f.page->selectedIds().size(), 2);

        auto editing = f.page->bulkEdit();
        QVERIFY(QTest::qWaitFor([] { return shownDialog<families::FamilyBulkEditDialog>() != nullptr; }, 30000));
        auto *dialog = shownDialog<families::FamilyBulkEditDialog>();
        QCOMPARE(dialog->subtitle(), QStringLiteral("Zaznaczono 2 rodzin. Zaznacz pola, które chcesz zaktualizować."));
        // The tick marks a field as one to change, so setting the text alone would not be enough.
        dialog->tick("city")->setChecked(true);
        dialog->text("city")->setText(QStringLiteral(" Gdańsk "));
        dialog->applyButton()->click();
        awaitFuture(editing);
        f.catchUp();
        QCOMPARE(f.feedback(), QStringLiteral("Zaktualizowano 2 rodzin."));
        QVERIFY(f.page->selectedIds().isEmpty());
        // " Gdańsk " was typed with blanks round it and is stored trimmed, in both families.
        QCOMPARE(f.stored("a").addressCity, std::optional<QString>(QStringLiteral("Gdańsk")));
        QCOMPARE(f.stored("b").addressCity, std::optional<QString>(QStringLiteral("Gdańsk")));
    }

    void printouts()
    {
        Family a = family("a", QStringLiteral("Nowak"), QStringLiteral("Kraków"));
        a.addressStreet = QStringLiteral("Lipowa");
        a.addressHouseNumber = QStringLiteral("7");
        a.addressPostalCode = QStringLiteral("30-001");
        a.notes = QStringLiteral(" ");
        PageFixture f({a, family("b", std::nullopt)});
        awaitFuture(f.page->printOne(f.stored("b")));
        QCOMPARE(f.lastPrint()->title, QStringLiteral("Kartoteka rodziny"));
        // A family without a name leaves the text after the colon empty.
        QCOMPARE(f.lastPrint()->subtitle, std::optional<QString>(QStringLiteral("Rodzina: ")));
        QCOMPARE(f.lastPrint()->headers, (QStringList{"Nazwisko", "Ulica", "Nr", "Miasto", "Uwagi"}));

        f.page->toggleSelected("a");
        awaitFuture(f.page->bulkPrint());
        QCOMPARE(f.lastPrint()->title, QStringLiteral("Kartoteka rodzin (zaznaczone)"));
        QCOMPARE(f.lastPrint()->subtitle, std::optional<QString>(QStringLiteral("Wybrano 1 rodzin")));
        // Untrimmed notes of a blank count as notes; postal code and apartment are not printed.
        QCOMPARE(f.lastPrint()->rows, (QList<QStringList>{{"Nowak", "Lipowa", "7", "Kraków", "Tak"}}));

        // One family was ticked a moment ago, but the book's own printout takes the whole list:
        // two rows.
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::printList));
        QCOMPARE(f.lastPrint()->title, QStringLiteral("Kartoteka rodzin"));
        QCOMPARE(f.lastPrint()->rows.size(), 2);
    }

    void csvExportAndTemplate()
    {
        PageFixture empty;
        // Made after the page, which works because the page looks the dialog up when it acts.
        SaveDialog save(false);
        awaitFuture(empty.page->bookAction(RecordsDataMenuAction::exportCsv));
        QCOMPARE(empty.feedback(), QStringLiteral("Brak rodzin do wyeksportowania."));
        // An empty name shows that the export stopped before it opened the dialog.
        QVERIFY(save.dialog->lastSuggestedName().isEmpty());

        // Unlike the export, the template needs no families.
        awaitFuture(empty.page->bookAction(RecordsDataMenuAction::downloadTemplate));
        QCOMPARE(save.dialog->lastSuggestedName(), QStringLiteral("szablon_importu_rodziny"));
        // The file bears the suggested name as it stands, with no extension added.
        QFile written(QDir(save.folder.path()).filePath(QStringLiteral("szablon_importu_rodziny")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QVERIFY(written.readAll().contains("familyName"));

        awaitFuture(empty.repository()->addFamily(family("a", QStringLiteral("Nowak"))));
        empty.catchUp();
        empty.page->exportOne(empty.stored("a"));
        // The parish's name goes into the file name in lower case with underscores: "Parafia
        // testowa" becomes "parafia_testowa". The rest of the name is left open.
        QVERIFY(save.dialog->lastSuggestedName().startsWith(QStringLiteral("rodziny_parafia_testowa_")));
    }

    void importedFileMarkedSyncedIsQueuedForPush()
    {
        PageFixture f;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("rodziny.csv"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Starts with the UTF-8 byte order mark, which must not become part of the first heading.
        // One row brings its own id and the other none, and both claim to be synced.
        file.write("\xEF\xBB\xBF" "ID;Nazwa Rodziny;Zesynchronizowane\r\nimp-1;Nowak;1\r\n;Lis;1\r\n");
        // Closing writes out what is still buffered; the page opens the file by its path.
        file.close();
        auto selector = std::make_shared<OneFileSelector>();
        selector->file = path;
        PlatformFacilities::instance().registerFacility<FileSelector>(selector);
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::importCsv));
        // Taken out before the first check: a failing QCOMPARE leaves the function at once and
        // would leave the selector behind for later tests.
        PlatformFacilities::instance().registerFacility<FileSelector>(std::shared_ptr<FileSelector>());
        f.catchUp();
        QCOMPARE(f.shown(), (QStringList{"Lis", "Nowak"}));
        // The file's own mark of 1 is not believed: both rows are stored as not yet synced.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM families WHERE is_synced = 0 AND parish_id = 'test_parish'")), 2);
        // Queued with their rows by the import itself: the back-fill finds nothing left to add.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE table_name = 'families' AND status = 'queued'")), 2);
        // The id from the file is kept, and the outbox refers to the row by it.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE table_name = 'families' AND record_id = 'imp-1'")), 1);
        QCOMPARE(f.database().run([](db::Connection &c) { return backfillSyncOutbox(c); }), 0);
        // The import is one undoable command.
        QVERIFY(commandHistoryProvider(f.c).state().canUndo());
        // And, from the journal, the book menu's undo takes it back (as after a restart), once
        // the office has said yes to what it takes back.
        const qint64 started = f.database().run([](db::Connection &conn) {
            return conn.queryValue(QStringLiteral("SELECT started_at FROM import_runs WHERE table_name = 'families'")).toLongLong();
        });
        // started_at is in whole seconds. This constructor gives local time, the time the question
        // shows to the office.
        const QDateTime at = QDateTime::fromSecsSinceEpoch(started);
        const QString when = QStringLiteral("Import z %1, godz. %2.")
                                 .arg(at.toString(QStringLiteral("dd.MM.yyyy")), at.toString(QStringLiteral("HH:mm")));
        // Refused first, to show that a "no" leaves both families and the journal entry in place
        // for the second try.
        auto declined = f.page->bookAction(RecordsDataMenuAction::undoLastImport);
        const QString question = answerShownQuestion(false);
        awaitFuture(declined);
        QVERIFY2(question.contains(QStringLiteral("Cofnąć ostatni import?")) && question.contains(when)
                     && question.contains(QStringLiteral("Liczba wpisów dodanych lub zmienionych: 2.")),
                 qPrintable(question));
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM families WHERE is_deleted = 0 AND parish_id = 'test_parish'")), 2);
        auto undo = f.page->bookAction(RecordsDataMenuAction::undoLastImport);
        answerShownQuestion(true);
        awaitFuture(undo);
        QCOMPARE(f.feedback(), QStringLiteral("Cofnięto import: 2 rekordów."));
        // Counts rows not marked as deleted, so it holds whether the undo marks the rows or
        // removes them.
        QCOMPARE(f.count(QStringLiteral("SELECT count(*) FROM families WHERE is_deleted = 0 AND parish_id = 'test_parish'")), 0);
        // The import is already taken back, so no question comes and none is answered here.
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::undoLastImport));
        QCOMPARE(f.feedback(), QStringLiteral("Brak importu do cofnięcia."));
    }

    void scannedEntriesBecomeFamilies()
    {
        PageFixture f;
        ParishRecordDto one;
        one.sacramentType = QStringLiteral("rodzina");
        one.lastName = QStringLiteral("Kowalscy");
        one.placeOrParish = QStringLiteral(" Lipowa ");
        // A copy that differs in the last name alone, so both entries carry the same place.
        ParishRecordDto two = one;
        two.lastName = QStringLiteral("Zielińscy");
        f.scanner->entries = {one, two};
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        f.catchUp();
        QCOMPARE(f.scanner->word, QStringLiteral("rodzina"));
        QCOMPARE(f.feedback(), QStringLiteral("Pomyślnie dodano 2 rodzin do kartoteki."));
        // The scanned last name gets "Rodzina" before it to form the family's name.
        QCOMPARE(f.shown(), (QStringList{"Rodzina Kowalscy", "Rodzina Zielińscy"}));
        // The entry's place becomes the street, trimmed from " Lipowa ".
        QCOMPARE(f.page->body()->shown().first().addressStreet, std::optional<QString>(QStringLiteral("Lipowa")));
    }
};

SORVIA_TEST(TestFamiliesListPage)
#include "test_families_list_page.moc"
