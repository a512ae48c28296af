/*
 * Drives the register page of first communions: table, presets, search, deletion, printing,
 * keepsakes and batch scanning. PageFixture replaces the keepsake generator and the scan capture
 * in the container, stores up to three entries and only then builds the page, so its first load
 * already sees them. Tests act through the page or its list notifier, call catchUp() until the
 * list has settled, and then compare the body key, the shown rows or the feedback text. Actions
 * that open a question return a future that is awaited only after the question is answered.
 */
#include "base/platform/platform_facilities.h"
#include "core/providers/parish_sources.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "features/first_communions/presentation/pages/first_communions_list_page.h"
#include "features/first_communions/presentation/printouts/first_communion_printouts.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "first_communion_ui_fixture.h"
#include "support/registry.h"
#include "support/scripted_batch_scan.h"

#include <QAbstractItemModelTester>
#include <QPushButton>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

using first_communions::FirstCommunion;
using first_communions::FirstCommunionPrintActions;

namespace {

// The keepsake's bytes, or its failure, as the test says.
class FakeKeepsake : public first_communions::FirstCommunionKeepsakeGenerator {
public:
    // When set, generate() returns a failed future that carries this text, and the page is
    // expected to show it after its own prefix.
    std::optional<QString> failure;
    // Every request in order. An empty list proves that the page stopped before it reached the
    // generator.
    QList<first_communions::FirstCommunionData> asked;
    QFuture<QByteArray> generate(const first_communions::FirstCommunionData &data) override
    {
        // Noted before the failure is looked at, so that a request which fails can be checked as
        // well.
        asked << data;
        if (failure)
            return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(std::runtime_error(failure->toStdString())));
        return QtFuture::makeReadyFuture(QByteArray("%PDF-1.4 pamiątka"));
    }
};

struct PageFixture : FirstCommunionUiFixture {
    // Larger than a plain table test would need to be told: the page is laid out at 1280 by 800
    // unless a test resizes the window.
    UiKitWindow window{1280, 800};
    FirstCommunionsListPage *page = nullptr;
    std::shared_ptr<FakeKeepsake> keepsake = std::make_shared<FakeKeepsake>();
    std::shared_ptr<ScriptedBatchScan> scan = std::make_shared<ScriptedBatchScan>();

    // With false the register starts empty, for the tests of the empty views or for those that
    // bring their own entries.
    explicit PageFixture(bool withEntries = true)
    {
        // The replacements come before the page is created, so it cannot pick up the real
        // generator or scan capture.
        c.overrideWithValue<first_communions::FirstCommunionKeepsakeGenerator>(
            first_communions::firstCommunionKeepsakeGeneratorProvider, keepsake);
        c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scan);
        if (withEntries) {
            FirstCommunion a = makeEntry("a", "2/2024", "Zofia", "Nowak", {2024, 5, 19});
            a.schoolName = QStringLiteral("SP 3");
            a.className = QStringLiteral("3b");
            a.fatherName = QStringLiteral("Adam Nowak");
            a.placeOfCommunion = QStringLiteral("Kościół św. Anny");
            FirstCommunion b = makeEntry("b", "1/2024", "Jan", "Lis", {2024, 5, 12});
            b.motherName = QStringLiteral("Ewa Lis");
            // The date is the second of January of the running year, so the entry belongs to the
            // "thisYear" preset whenever the test runs. Its number becomes 7/1990 and the expected
            // order is a, b, c, which fits falling act numbers; several tests count on Zofia Nowak
            // being the first row.
            FirstCommunion thisYear = makeEntry("c", "7/2023", "Ola", "Wrona", QDate(QDate::currentDate().year(), 1, 2));
            thisYear.certificateNumber = QStringLiteral("7/1990");
            seed({a, b, thisYear});
        }
        page = window.show(new FirstCommunionsListPage(c, nullptr));
        catchUp();
    }
    // The list is read and narrowed on workers: on a busy machine that takes longer than the
    // base's short rounds, so wait until the list is no longer loading or refreshing.
    void catchUp()
    {
        // This method hides the one of the base, so the call has to be qualified or it would call
        // itself without end.
        FirstCommunionUiFixture::catchUp();
        // An error also counts as settled, which the tests of refused writes need. A timeout fails
        // the test but returns only from this helper, so the caller's next lines still run.
        QVERIFY(QTest::qWaitFor([&] {
            const auto &state = list().state();
            return state.status != RegisterListStatus::loading && !state.isRefreshing;
        }, 30000));
        settleEvents(3);
    }
    // The ids after preset and search have been applied, in the order of the rows on screen.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const FirstCommunion &r : page->shown())
            ids << r.id;
        return ids;
    }
    // Null while the table is on show. The error view is of the same type, so only bodyKey() tells
    // an empty register from a failed one.
    EmptyStateView *emptyView() const { return qobject_cast<EmptyStateView *>(page->bodyView()); }
};

// A save dialog that cancels, or answers a file in a folder of its own.
struct SaveDialog {
    // The folder is deleted with this object, so it has to live until the test has looked for the
    // saved file.
    QTemporaryDir folder;
    std::shared_ptr<StandInFileSaveDialog> dialog;
    explicit SaveDialog(bool cancel)
    {
        // No path stands for a cancelled dialog.
        dialog = std::make_shared<StandInFileSaveDialog>(cancel ? std::nullopt : std::optional<QString>(folder.path()));
        // The save dialog is registered with PlatformFacilities and not overridden in the
        // container, so this must happen before the page asks where to save.
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
    }
};

} // namespace

class FirstCommunionsListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tableAndPresets()
    {
        PageFixture f;
        // The key of a loaded list joins its state, the number of rows and the chosen preset.
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_3_all"));
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"}));
        // The tester stays attached until the end of the test, so the preset changes below are
        // also checked for consistent model signals.
        QAbstractItemModelTester tester(f.page->table()->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(f.page->table()->model()->columns(),
                 (QStringList{"Numer Aktu", "Przyjmujący", "Data I Komunii", "Szkoła i klasa", "Rodzice", "Miejsce", "Akcje"}));
        QStringList ids;
        for (const SavedViewPreset &p : f.page->filterBar()->presets())
            ids << p.id;
        // Only the last two are compared; presets that come before them may change without
        // touching this test.
        QCOMPARE(ids.mid(ids.size() - 2), (QStringList{"thisYear", "hasSchool"}));

        // A row is selected first to show that changing the preset clears the selection, so no
        // entry stays selected after it has left the view.
        f.page->toggleSelected(f.page->shown().first());
        f.page->choosePreset(QStringLiteral("hasSchool"));
        QVERIFY(f.page->selection().isEmpty());
        QCOMPARE(f.shownIds(), QStringList{"a"});
        f.page->choosePreset(QStringLiteral("thisYear"));
        QCOMPARE(f.shownIds(), QStringList{"c"});
        // None of the three entries has notes, so this preset leaves nothing. Unlike a register
        // without entries, this empty view shows no action button.
        f.page->choosePreset(QStringLiteral("hasNotes"));
        QVERIFY(f.emptyView());
        QCOMPARE(f.emptyView()->findChild<QLabel *>(QString(), Qt::FindChildrenRecursively) != nullptr, true);
        QVERIFY(f.page->bodyKey().startsWith(QStringLiteral("empty_")));
        QVERIFY(!f.emptyView()->actionButton() || !f.emptyView()->actionButton()->isVisible());
    }

    // "Bieżący rok" holds the acts of the local calendar year, stored in UTC or in local time,
    // from its first moment to its last.
    void thisYearRunsFromTheFirstToTheLastLocalMoment()
    {
        const int year = QDate::currentDate().year();
        // Start and end are local midnights, and the year runs from the first up to but not
        // including the second. At UTC+1 the start of 2025 is 2024-12-31 23:00 in UTC, so reading
        // the year from a UTC value would put "firstUtc" in 2024.
        const qint64 start = QDateTime(QDate(year, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
        const qint64 end = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
        // One millisecond before the start and the end itself fall outside; the other four moments
        // are inside.
        const QList<std::tuple<QString, qint64, bool>> moments{
            {"beforeUtc", start - 1, true}, {"firstUtc", start, true},   {"firstLocal", start, false},
            {"lastUtc", end - 1, true},     {"lastLocal", end - 1, false}, {"afterLocal", end, false}};
        QList<FirstCommunion> entries;
        int number = 0;
        for (const auto &[id, at, utc] : moments) {
            // The date given here is a filler that the next line replaces. The running number
            // gives each entry a number of its own, since a repeated one is refused when an entry
            // is added.
            FirstCommunion e = makeEntry(id, QStringLiteral("%1/2000").arg(++number), "Ola", "Wrona", {2000, 1, 1});
            e.communionDate = db::DateTime::fromMSecs(at, utc);
            entries << e;
        }
        PageFixture f(false);
        f.seed(entries);
        // The page has already loaded an empty register, so the list is told to read again.
        f.list().reload();
        f.catchUp();
        QCOMPARE(f.page->shown().size(), 6);
        f.page->choosePreset(QStringLiteral("thisYear"));
        QStringList ids = f.shownIds();
        ids.sort();
        QCOMPARE(ids, (QStringList{"firstLocal", "firstUtc", "lastLocal", "lastUtc"}));
        // The count on the preset has to agree with the rows it shows: four of the six.
        for (const SavedViewPreset &p : f.page->filterBar()->presets())
            if (p.id == QLatin1String("thisYear"))
                QCOMPARE(p.count, 4);
    }

    void cells()
    {
        FirstCommunion c = makeEntry("a", "2/2024", "Zofia", "Nowak", {2024, 5, 19});
        c.birthDate = db::DateTime(QDate(2015, 3, 2).startOfDay());
        c.birthPlace = QStringLiteral("Kraków");
        c.className = QStringLiteral("3b");
        c.fatherName = QStringLiteral("Adam Nowak");
        // Empty, not absent: the parents' cell must show the father alone, with no separator left
        // over.
        c.motherName = QString();
        // A place made only of spaces is treated like a missing one and shown as a dash.
        c.placeOfCommunion = QStringLiteral("  ");
        QStringList texts;
        const auto cells = FirstCommunionsListPage::cellsOf(c, false);
        for (const auto &cell : cells)
            texts << cell.text;
        // With no school set, the class stands alone as "3b". The last text is empty because that
        // column holds the actions.
        QCOMPARE(texts, (QStringList{"2/2024", "Zofia Nowak", "19.05.2024", "3b", "Adam Nowak", "—", ""}));
        QCOMPARE(cells.at(1).secondary, QStringLiteral("ur. 02.03.2015 w Kraków"));
        QCOMPARE(cells.at(4).accessibleLabel, QStringLiteral("Rodzice: Adam Nowak"));
        // The flag adds a second line to the first cell, the act number with its prefix; the main
        // text of that cell is not checked here.
        QCOMPARE(FirstCommunionsListPage::cellsOf(c, true).at(0).secondary, QStringLiteral("Akt: 2/2024"));
    }

    void emptyAndErrorViews()
    {
        PageFixture f(false);
        QCOMPARE(f.page->bodyKey(), QStringLiteral("empty_true_all"));
        auto *empty = f.emptyView();
        QVERIFY(empty);
        QCOMPARE(empty->actionButton()->text(), QStringLiteral("Dodaj wpis"));
        // The query is trimmed and put in lower case before it is used, and the message for no
        // results quotes it in that form.
        f.page->setSearchText(QStringLiteral("  KOWAL "));
        f.catchUp();
        QCOMPARE(first_communions::firstCommunionSearchQueryProvider(f.c).state(), QStringLiteral("kowal"));
        QVERIFY(f.emptyView());
        QVERIFY(f.page->bodyKey().startsWith(QStringLiteral("empty_false")));
        QStringList labels;
        for (QLabel *l : f.emptyView()->findChildren<QLabel *>())
            labels << l->text();
        QVERIFY(labels.contains(QStringLiteral("Brak wyników odpowiadających zapytaniu \"kowal\".")));
        f.page->setSearchText(QString());
        f.catchUp();

        // A refused write with nothing on the list: the error view with its retry.
        awaitFuture(first_communions::firstCommunionLocalDatasourceProvider(f.c)->importBatch(
            {makeEntry("x", "", "Obcy", "Wpis", {2024, 1, 1}).copyWith({.parishId = QStringLiteral("other")})}));
        f.catchUp(); // the live list's read after that write comes first
        QTRY_COMPARE(f.list().state().status, RegisterListStatus::loaded);
        // The id "x" already belongs to the entry of the parish "other", so the write is refused
        // while this parish still has no rows. That combination is what brings up the error view;
        // with rows on the list they would stay on show.
        const auto refused = awaitFuture(f.list().addFirstCommunion(makeEntry("x", "", "Jan", "Lis", {2024, 1, 1})));
        QVERIFY(!refused);
        f.catchUp();
        QCOMPARE(f.page->bodyKey(), QStringLiteral("error"));
        QCOMPARE(f.emptyView()->actionButton()->text(), QStringLiteral("Spróbuj ponownie"));
        // Retrying reads the register again. The refused entry was not stored, so the page ends in
        // its empty view and not in the error.
        f.emptyView()->actionButton()->click();
        f.catchUp();
        QVERIFY(f.page->bodyKey().startsWith(QStringLiteral("empty_")));
    }

    void aRefusedWriteKeepsTheRows()
    {
        PageFixture f;
        // The id is new, but the number 1/2024 belongs to Jan Lis, which is why this write is
        // refused.
        const auto refused = awaitFuture(f.list().addFirstCommunion(makeEntry("n", "1/2024", "Jan", "Lis", {2024, 1, 1})));
        QVERIFY(!refused);
        f.catchUp();
        // The state does report the error, yet the body keeps its key and its three rows: a failed
        // write must not take the table away.
        QCOMPARE(f.list().state().status, RegisterListStatus::error);
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_3_all"));
    }

    void deleteTexts_data()
    {
        // An empty list of ids means deletion from a row's own action; otherwise the ids are
        // selected and deleted together. The two ways ask differently: only the first names the
        // person and the act.
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one row") << QStringList{} << "Czy na pewno chcesz usunąć wpis: Zofia Nowak (Akt: 2/2024)?"
                                 << "Usunięto wpis: Zofia Nowak";
        QTest::newRow("one selected") << QStringList{"a"} << "Czy na pewno chcesz usunąć ten wpis I Komunii?"
                                      << "Usunięto 1 wpis I Komunii.";
        QTest::newRow("two selected") << QStringList{"a", "b"} << "Czy na pewno chcesz usunąć 2 wpisów I Komunii?"
                                      << "Usunięto 2 wpisów I Komunii.";
    }
    void deleteTexts()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        PageFixture f;
        QFuture<void> done;
        if (ids.isEmpty()) {
            // The future stays pending while the question is open. It is kept here and awaited
            // after answerQuestion(), since waiting for it first would block the answer.
            done = f.page->deleteRecord(f.page->shown().first());
        } else {
            for (const FirstCommunion &r : f.page->shown())
                if (ids.contains(r.id))
                    f.page->toggleSelected(r);
            done = f.page->bulkDelete();
        }
        const QString asked = answerQuestion(true);
        // The answer holds all texts of the dialog joined by "|", so the question is searched for
        // within it.
        QVERIFY2(asked.contains(question), qPrintable(asked));
        awaitFuture(done);
        f.catchUp();
        QCOMPARE(f.page->feedbackText(), toast);
        // A row deletion has no ids but still removes one entry, hence the lower bound of 1: it
        // leaves 3 - 1 = 2 rows, and two selected ids leave 3 - 2 = 1.
        QCOMPARE(f.page->shown().size(), 3 - qMax<qsizetype>(1, ids.size()));
    }

    void printsTheListAndTheSelection()
    {
        PageFixture f;
        // The test container's generator keeps the request it was given, so the printed contents
        // can be compared without reading a PDF.
        auto *held = dynamic_cast<HeldListPdfRequest *>(&listPdfGeneratorProvider(f.c));
        QVERIFY(held);
        f.page->choosePreset(QStringLiteral("hasSchool")); // the screen's preset does not narrow the book
        const auto definitions = first_communions::firstCommunionPrintActionsProvider(f.c).definitions();
        QCOMPARE(definitions.size(), 2);
        QCOMPARE(definitions.first().id, FirstCommunionPrintActions::listId);
        awaitFuture(f.page->printDefinition(definitions.first()));
        QVERIFY(held->last());
        QCOMPARE(held->last()->title, QStringLiteral("Księga I Komunii Świętej"));
        QCOMPARE(held->last()->subtitle, QStringLiteral("Łączna liczba wpisów: 3"));
        QCOMPARE(held->last()->headers.first(), QStringLiteral("Lp."));
        QCOMPARE(held->last()->rows.at(0),
                 (QStringList{"1.", "Zofia Nowak", "19.05.2024", "Kościół św. Anny", "SP 3 3b", "Adam Nowak", "2/2024"}));
        // A missing place is printed as a dash, while a missing school and class leave the cell
        // empty.
        QCOMPARE(held->last()->rows.at(1), (QStringList{"2.", "Jan Lis", "12.05.2024", "—", "", "Ewa Lis", "1/2024"}));

        // Needed before the selection: under "hasSchool" only one row is shown and index 2 would
        // be out of range.
        f.page->choosePreset(QStringLiteral("all"));
        // Selected from the bottom up on purpose: the printout follows the order of the register,
        // not the order of the clicks.
        f.page->toggleSelected(f.page->shown().at(2));
        f.page->toggleSelected(f.page->shown().at(0));
        awaitFuture(f.page->bulkPrint());
        QCOMPARE(held->last()->subtitle, QStringLiteral("Zaznaczone wpisy: 2"));
        QCOMPARE(held->last()->rows.at(0).at(1), QStringLiteral("Zofia Nowak"));
        QCOMPARE(held->last()->rows.at(1).at(1), QStringLiteral("Ola Wrona"));
    }

    void nothingToPrintBeforeLoading()
    {
        PageFixture f(false);
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::printList));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Brak wpisów I Komunii do wydruku."));
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::exportCsv));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Brak wpisów I Komunii do wyeksportowania."));
    }

    void keepsake_data()
    {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("message");
        // The file name takes the last name before the first, in lower case, with spaces turned
        // into underscores: "Ab Cd" and "Ef Gh" end as ef_gh_ab_cd.
        QTest::newRow("saved") << false << "Ab Cd" << "Ef Gh" << "" << "pamiatka_komunii_ef_gh_ab_cd.pdf"
                               << "Pomyślnie wygenerowano zaświadczenie PDF!";
        QTest::newRow("cancelled") << true << "Ab" << "Cd" << "" << "pamiatka_komunii_cd_ab.pdf" << "";
        // Each slash becomes an underscore and each pair of dots a single dot, so "../../etc/x"
        // turns into "._._etc_x" and the name has no folder part left.
        QTest::newRow("path in the name") << false << "Jan" << "../../etc/x" << "" << "pamiatka_komunii_._._etc_x_jan.pdf"
                                          << "Pomyślnie wygenerowano zaświadczenie PDF!";
        // The empty file name tells the test to leave out the check of the suggested name.
        QTest::newRow("generator fails") << false << "Ab" << "Cd" << "brak czcionki" << ""
                                         << "Błąd generowania dokumentu: brak czcionki";
    }
    void keepsake()
    {
        QFETCH(bool, cancel);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, failure);
        QFETCH(QString, fileName);
        QFETCH(QString, message);
        PageFixture f;
        // Set by hand because printRecord() refuses to make a keepsake without the parish's
        // configuration, as keepsakeNeedsTheParish shows.
        parishConfigStreamProvider(f.c).setState(f.configuration());
        SaveDialog save(cancel);
        if (!failure.isEmpty())
            f.keepsake->failure = failure;
        // A copy renamed in memory only. The page has to print the record it is handed, not the
        // stored row with the same id.
        FirstCommunion record = f.page->shown().first();
        record.firstName = first;
        record.lastName = last;
        awaitFuture(f.page->printRecord(record));
        // A cancelled dialog leaves no message at all, neither success nor error.
        QCOMPARE(f.page->feedbackText(), message);
        if (!fileName.isEmpty()) {
            QCOMPARE(save.dialog->lastSuggestedName(), fileName);
            QVERIFY(!fileName.contains(QLatin1Char('/')));
        }
        if (!cancel && failure.isEmpty())
            QVERIFY(QFile::exists(save.folder.filePath(fileName)));
        // Holds for every row of the data: the generator is asked even when the save dialog is
        // cancelled or the generation fails.
        QCOMPARE(f.keepsake->asked.last().fullName, record.fullName());
    }

    // The recognised entries are stored through the counted import, unsynced.
    void batchScanStoresTheEntries()
    {
        PageFixture f;
        // The second entry has only a first name, yet it is stored and counted like the full one:
        // three rows before and two from the scan make the five expected below.
        f.scan->entries = {{.sacramentType = QStringLiteral("komunia"), .actNumber = QStringLiteral("8/2024"),
                            .dateOfSacrament = QStringLiteral("12.05.2024"), .firstName = QStringLiteral("Ala"),
                            .lastName = QStringLiteral("Kot"), .fatherName = QStringLiteral("Jan Kot")},
                           {.sacramentType = QStringLiteral("komunia"), .firstName = QStringLiteral("Ola")}};
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        f.catchUp();
        QCOMPARE(f.scan->word, QStringLiteral("komunia"));
        QVERIFY(!f.scan->saveError);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Pomyślnie dodano 2 wpisów I Komunii ze skanu OCR."));
        QCOMPARE(f.list().state().items.size(), 5);
        const auto stored = awaitFuture(first_communions::firstCommunionLocalDatasourceProvider(f.c)->fetchAll(QStringLiteral("test_parish")));
        // Without this flag the test would pass silently if no stored entry had the number 8/2024.
        bool found = false;
        for (const FirstCommunion &c : stored)
            if (c.certificateNumber == QLatin1String("8/2024")) {
                found = true;
                QCOMPARE(c.fatherName, std::optional<QString>(QStringLiteral("Jan Kot")));
                QCOMPARE(c.communionDate.toQDateTime().date(), QDate(2024, 5, 12));
                QVERIFY(!c.isSynced);
            }
        QVERIFY(found);
    }

    void keepsakeNeedsTheParish()
    {
        PageFixture f;
        // Takes the configuration away, so the page must stop with a message before the generator
        // is asked.
        parishConfigStreamProvider(f.c).setState(std::nullopt);
        awaitFuture(f.page->printRecord(f.page->shown().first()));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Brak danych konfiguracyjnych parafii do wygenerowania pamiątki."));
        QVERIFY(f.keepsake->asked.isEmpty());
    }

    // With SORVIA_FIRST_COMMUNION_SCREENSHOTS set to a folder: pictures of the page and the form.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SORVIA_FIRST_COMMUNION_SCREENSHOTS");
        // Writing pictures is left out of ordinary runs; the test is then reported as skipped, not
        // passed.
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        PageFixture f;
        f.window.window->resize(1440, 900);
        const QStringList first{"Zofia", "Jan", "Maria", "Tomasz", "Ola", "Piotr"};
        const QStringList last{"Nowak", "Lis", "Wrona", "Kamiński", "Mazur"};
        QList<FirstCommunion> more;
        // Six first names and five last names share no common factor, so the thirty entries get
        // thirty different full names. The days run from 4 to 23 May, all of them valid dates.
        for (int i = 0; i < 30; ++i) {
            FirstCommunion c = makeEntry(QStringLiteral("s%1").arg(i), QStringLiteral("%1/2025").arg(i + 1), first.at(i % 6),
                                         last.at(i % 5), QDate(2025, 5, 4 + i % 20));
            // Every fourth entry goes without school and class, and further down every fifth
            // without a place, so that the picture also shows cells with missing values.
            if (i % 4 != 0) {
                c.schoolName = QStringLiteral("SP nr %1").arg(1 + i % 3);
                c.className = QStringLiteral("3%1").arg(QChar(u'a' + i % 3));
            }
            c.fatherName = QStringLiteral("Adam ") + c.lastName;
            c.motherName = QStringLiteral("Ewa ") + c.lastName;
            c.placeOfCommunion = i % 5 == 0 ? std::nullopt : std::optional<QString>(QStringLiteral("Kościół św. Anny"));
            c.birthDate = db::DateTime(QDate(2016, 1 + i % 12, 3).startOfDay());
            c.birthPlace = QStringLiteral("Kraków");
            more << c;
        }
        f.seed(more);
        f.catchUp();
        f.window.window->show();
        settleEvents(10);
        QTest::qWait(400);
        f.window.window->grab().save(dir + "/first_communions_page.png");
        // The future ends when the form is closed. It is therefore awaited only after the pictures
        // are taken and the form's cancel button has been clicked.
        auto opened = f.page->edit(f.page->shown().at(2));
        QTest::qWait(600);
        settleEvents(10);
        // The form is a window of its own over the page: the whole screen.
        QGuiApplication::primaryScreen()->grabWindow(0).save(dir + "/first_communion_form.png");
        if (auto *form = shownFirstCommunionDialog<FirstCommunionFormDialog>())
            form->cancelButton()->click();
        awaitFuture(opened);
    }
};

SORVIA_TEST(FirstCommunionsListPageTest)
#include "test_first_communions_list_page.moc"
