/*
 * Puts the funerals list page on screen with three known acts and checks its columns, presets,
 * deletions with undo, batch scan and scrolling. Changes go through the page or the list notifier;
 * after one, a test calls load() to publish the register again and then reads the shown ids.
 * Questions are answered by finding the open confirm dialog while the page's future is still
 * pending. Cell texts and the preview card are checked without the page, from a single act.
 */
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/record_preview_modal.h"
#include "features/funerals/presentation/widgets/funeral_preview_dialog.h"
#include "features/funerals/data/datasources/funeral_local_datasource.h"
#include "features/funerals/presentation/pages/funerals_list_page.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/scripted_batch_scan.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QSignalSpy>
#include <QThreadPool>

using funerals::Funeral;

namespace {

// The death date is derived as three days before the funeral: a funeral on 01.05.2023 gives a
// death on 28.04.2023. The burial place may be absent or blank, and several tests depend on that
// difference.
Funeral makeFuneral(const QString &id, const QString &number, const QString &first, const QString &last,
                    std::optional<QString> burial, const QDate &date)
{
    Funeral f;
    f.id = id;
    f.parishId = QStringLiteral("test_parish");
    f.funeralActNumber = number;
    f.deceasedFirstName = first;
    f.deceasedLastName = last;
    f.birthDate = db::DateTime(QDateTime(QDate(1940, 1, 1), QTime(0, 0)));
    f.deathDate = db::DateTime(date.addDays(-3).startOfDay());
    f.funeralDate = db::DateTime(QDateTime(date, QTime(11, 0)));
    f.burialPlace = std::move(burial);
    f.priestPerforming = QStringLiteral("ks. Adam Nowak");
    f.createdAt = f.updatedAt = db::DateTime::fromMSecs(1700000000000, true);
    return f;
}

// The current parish "test_parish" (the one the page works on in test mode), the register on
// a database of its own with three acts, and the page on screen.
struct PageFixture : SetupFixture {
    // Destroyed, together with the page shown in it, before the members of SetupFixture that the
    // page was built on.
    UiKitWindow window{1280, 800};
    FuneralsListPage *page = nullptr;
    // Shared with the provider, so a test can script the entries here and afterwards read what the
    // page did with the scan.
    std::shared_ptr<ScriptedBatchScan> scan = std::make_shared<ScriptedBatchScan>();

    explicit PageFixture(int width = 1280)
    {
        // Set before the page exists, so the page cannot pick up the real capture.
        c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scan);
        ParishConfiguration parish = configuration();
        // Has to equal the parish id written by makeFuneral(), or the page would list none of the
        // acts.
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        currentParishProvider(c).selectParish(parish);
        settle();
        auto &list = funerals::funeralNotifierProvider(c);
        // The three acts cover the cases the presets tell apart: a is complete, b has a blank
        // burial place, and c has neither place nor number.
        for (const Funeral &f : {makeFuneral("a", "12/2023", "Jan", "Kowalski", QStringLiteral("Cmentarz parafialny"), {2023, 5, 1}),
                                 makeFuneral("b", "3/2023", "Anna", "Nowak", QStringLiteral("  "), {2023, 6, 1}),
                                 makeFuneral("c", "", "Piotr", "Wójcik", std::nullopt, {2022, 2, 1})})
            QVERIFY_THROWS_NO_EXCEPTION(awaitFuture(list.addFuneral(f)));
        // The window gets its width before the page is shown, so the page is laid out for the
        // width under test from the start.
        window.window->resize(width, 800);
        page = window.show(new FuneralsListPage(c, nullptr));
        load();
    }
    // Subscribes anew and waits until the list is loaded and idle. Call it after every change to
    // the register before reading shown().
    void load()
    {
        auto &list = funerals::funeralNotifierProvider(c);
        list.getFunerals(QStringLiteral("test_parish"));
        // Shown once the new subscription's first list has been narrowed on the worker.
        QVERIFY(QTest::qWaitFor([&] { return list.state().status == RegisterListStatus::loaded && !list.state().isRefreshing; }, 30000));
        // The list is narrowed on a pool thread; once the pool is idle, the events are run so that
        // the result reaches the page.
        QThreadPool::globalInstance()->waitForDone(5000);
        settleEvents(10);
    }
    // Keeps the order of the page, so comparing with a list of ids checks the sorting as well as
    // the filtering.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const Funeral &f : page->shown())
            ids << f.id;
        return ids;
    }
};

// Waits up to three seconds for a confirm dialog, presses one of its buttons and returns the
// dialog's texts joined by '|'. Call it after starting the action but before waiting for its
// future, which cannot finish until the question is answered. If no dialog appears the returned
// marker makes the caller's text check fail.
QString answerConfirm(bool yes)
{
    ConfirmDialogCard *card = nullptr;
    const bool found = QTest::qWaitFor(
        [&] {
            // A host that is already closing is passed over, so an earlier dialog on its way out
            // is not answered by mistake.
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
                    if ((card = qobject_cast<ConfirmDialogCard *>(host->content())))
                        return true;
            return false;
        },
        3000);
    if (!found)
        return QStringLiteral("<no question>");
    QStringList texts;
    // The texts are collected before the click, because the card may be gone once the dialog
    // closes.
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    (yes ? card->confirmButton() : card->cancelButton())->click();
    settleEvents(5);
    return texts.join('|');
}

} // namespace

// The cases that use the page each build their own PageFixture, so deletions and added acts do not
// reach the next case or data row.
class FuneralsListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A birth date the office never gave is no date on the card, and no age is made of it.
    void theCardShowsNoAgeWithoutABirthDate()
    {
        UiKitWindow window;
        Funeral f = makeFuneral("a", "1/2026", "Józef", "Kaczmarczyk", std::nullopt, {2026, 12, 29});
        f.birthDate = funerals::unknownBirthDate();
        // Shown wide, so the subtitle is laid out whole.
        const auto shown = [](RecordPreviewModal *card) {
            card->resize(1000, 800);
            card->show();
            UiKitWindow::settle();
            return card;
        };
        std::unique_ptr<RecordPreviewModal> card(shown(FuneralPreviewDialog::build(f, {})));
        QVERIFY(card->subtitleLabel()->text().startsWith(QStringLiteral("Akt zgonu nr 1/2026")));
        QVERIFY(!card->subtitleLabel()->text().contains(QStringLiteral("wiek")));
        QStringList texts;
        for (QLabel *l : card->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY2(!texts.join(u'|').contains(QStringLiteral("1900")), qPrintable(texts.join(u'|')));
        QVERIFY(!texts.join(u'|').contains(QStringLiteral(" lat")));

        // From 15.03.1940 to the death on 26.12.2026 is 86 full years, as the birthday has already
        // passed that year.
        f.birthDate = db::DateTime(QDateTime(QDate(1940, 3, 15), QTime(0, 0)));
        card.reset(shown(FuneralPreviewDialog::build(f, {})));
        QVERIFY2(card->subtitleLabel()->text().endsWith(QStringLiteral("(wiek: 86 lat)")), qPrintable(card->subtitleLabel()->text()));
    }

    // The two rows sit on either side of the switch: at 599 number and name share a column, and
    // place and priest are dropped; at 600 each has its own.
    void columnsByWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("599") << 599 << QStringList{"Akt / Zmarły", "Data pogrzebu", "Akcje"};
        QTest::newRow("600") << 600
                             << QStringList{"Numer Aktu", "Zmarły", "Data pogrzebu", "Miejsce pogrzebu", "Kapłan", "Akcje"};
    }
    void columnsByWidth()
    {
        QFETCH(int, width);
        QFETCH(QStringList, columns);
        PageFixture f(width);
        // Checked first, because the lines below dereference the table.
        QVERIFY(f.page->table());
        QCOMPARE(f.page->table()->model()->columns(), columns);
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"}));
    }

    // The second argument of cellsOf() selects the narrow layout. In the wide one index 3 is the
    // burial place and index 4 the priest, following the column order above.
    void cells()
    {
        const Funeral blanks = makeFuneral("b", "3/2023", "Anna", "Nowak", QStringLiteral("  "), {2023, 6, 1});
        auto wide = FuneralsListPage::cellsOf(blanks, false);
        // A blank place is shown as it is stored; only an absent one becomes the badge. The preset
        // in theNoCemeteryView() is broader and counts both.
        QCOMPARE(wide.at(3).text, QStringLiteral("  "));
        QCOMPARE(wide.at(3).kind, SacramentTableCell::Kind::text);
        Funeral none = blanks;
        none.burialPlace.reset();
        // For the priest a blank is enough to get the dash.
        none.priestPerforming = QStringLiteral(" ");
        wide = FuneralsListPage::cellsOf(none, false);
        QCOMPARE(wide.at(3).kind, SacramentTableCell::Kind::badge);
        QCOMPARE(wide.at(3).text, QStringLiteral("Brak miejsca"));
        QCOMPARE(wide.at(3).accessibleLabel, QStringLiteral("Miejsce pogrzebu: -"));
        QCOMPARE(wide.at(4).text, QStringLiteral("—"));
        const auto narrow = FuneralsListPage::cellsOf(blanks, true);
        QCOMPARE(narrow.at(0).text, QStringLiteral("Anna Nowak"));
        QCOMPARE(narrow.at(0).secondary, QStringLiteral("Akt: 3/2023"));
    }

    void theNoCemeteryView()
    {
        PageFixture f;
        const auto presets = f.page->filterBar()->presets();
        QCOMPARE(presets.last().label, QStringLiteral("Brak cmentarza"));
        // Counts b, whose place is only blanks, and c, which has none.
        QCOMPARE(presets.last().count, 2);
        f.page->choosePreset(QStringLiteral("noBurialPlace"));
        QCOMPARE(f.shownIds(), (QStringList{"b", "c"}));
        f.page->choosePreset(QStringLiteral("missingActNo"));
        QCOMPARE(f.shownIds(), QStringList{"c"});
    }

    void deleteTexts()
    {
        PageFixture f;
        // Index 1 is act b. The future is kept and not waited for here, because the deletion first
        // needs the answer given on the next line.
        auto done = f.page->deleteRecord(f.page->shown().at(1));
        QVERIFY(answerConfirm(true).contains(QStringLiteral("Czy na pewno chcesz usunąć ten wpis?")));
        awaitFuture(done);
        f.load();
        QCOMPARE(f.shownIds(), (QStringList{"a", "c"}));
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Usunięto wpis pogrzebu (Anna Nowak)."));
        // Undo goes through the shared command history; after the reload the act is back at its
        // old place in the order.
        awaitFuture(commandHistoryProvider(f.c).undo());
        f.load();
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"}));
    }

    void bulkDelete_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << 1 << "Czy na pewno chcesz usunąć ten wpis?" << "Usunięto 1 pogrzeb.";
        QTest::newRow("two") << 2 << "Czy na pewno chcesz usunąć 2 rekordów?" << "Usunięto 2 pogrzebów.";
    }
    // Ticks the first acts of the list, confirms, and checks that the selection is emptied along
    // with the acts. The wording depends on the count: a single act gets the same question as
    // deleteRecord().
    void bulkDelete()
    {
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        PageFixture f;
        for (int i = 0; i < count; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        auto done = f.page->bulkDelete();
        QVERIFY(answerConfirm(true).contains(question));
        awaitFuture(done);
        f.load();
        QVERIFY(f.page->selection().isEmpty());
        QCOMPARE(f.page->shown().size(), 3 - count);
        QCOMPARE(f.page->feedbackText(), toast);
        // Undone, every act comes back.
        awaitFuture(commandHistoryProvider(f.c).undo());
        f.load();
        QCOMPARE(f.page->shown().size(), 3);
    }

    void batchScanSavesOrKeepsTheReviewOpen()
    {
        PageFixture f;
        ParishRecordDto read;
        // The blanks around the number are part of the script: the import trims them, and the act
        // is looked up below as "5/2024".
        read.sacramentType = QStringLiteral("zgon");
        read.actNumber = QStringLiteral(" 5/2024 ");
        read.firstName = QStringLiteral("Stanisław");
        read.lastName = QStringLiteral("Wróbel");
        read.dateOfSacrament = QStringLiteral("10.03.2024");
        read.placeOrParish = QStringLiteral("Tarnów");
        // Two entries without a number are two acts, not one merged by the import.
        f.scan->entries = {read, ParishRecordDto{}, ParishRecordDto{}};
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        QCOMPARE(f.scan->word, QStringLiteral("zgon"));
        QVERIFY(f.scan->saved);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Pomyślnie dodano 3 aktów zgonu do księgi."));
        f.load();
        // Three acts from the fixture plus three scanned ones; a merge of the two empty entries
        // would give 5.
        QCOMPARE(f.page->shown().size(), 6);
        const QList<Funeral> all = awaitFuture(funerals::funeralLocalDatasourceProvider(f.c)->fetchAll("test_parish"));
        const auto stored = std::find_if(all.begin(), all.end(), [](const Funeral &x) { return x.funeralActNumber == "5/2024"; });
        QVERIFY(stored != all.end());
        QCOMPARE(stored->deceasedLastName, QStringLiteral("Wróbel"));
        // The stored death date lies two days before the date read: 10.03.2024 gives 08.03.2024.
        // The form's own scan, by contrast, puts the date read straight into the death date.
        QCOMPARE(stored->deathDate.toQDateTime(), QDate(2024, 3, 8).startOfDay());
        QCOMPARE(stored->burialPlace, std::optional<QString>("Tarnów"));
        // No cause was read, so the import fills in this default.
        QCOMPARE(stored->causeOfDeath, QStringLiteral("Z przyczyn naturalnych"));

        // The store refuses: the review stays open with the store's message.
        awaitFuture(funerals::funeralLocalDatasourceProvider(f.c)->database().submit([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON funerals BEGIN SELECT RAISE(ABORT, 'dysk pełny'); END"));
        }));
        // A number not yet in the book, so the refusal comes from the trigger and not from a
        // duplicate.
        read.actNumber = QStringLiteral("6/2024");
        f.scan->entries = {read};
        // Reset because the first scan left it true, which would hide whether this one was saved.
        f.scan->saved = false;
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::scanOcr));
        QVERIFY(!f.scan->saved);
        QVERIFY(f.scan->saveError.has_value());
        QCOMPARE(awaitFuture(funerals::funeralLocalDatasourceProvider(f.c)->fetchAll("test_parish")).size(), 6);
    }

    // The page holds the whole book: at the end of a long list it asks the store for no older
    // acts (an answer would publish the list again). The last act in act order is not the
    // oldest, so an ask would find acts.
    void theEndOfAWholeBookAsksForNoOlderActs()
    {
        PageFixture f;
        auto &list = funerals::funeralNotifierProvider(f.c);
        QList<Funeral> more;
        // One full page of acts on top of the fixture's three: 500 + 3 = 503. Numbers rise while
        // dates fall, so m0 is 1/2021 on 01.01.2021 and each later act is a day older.
        for (int i = 0; i < funerals::FuneralNotifier::pageSize; ++i)
            more << makeFuneral(QStringLiteral("m%1").arg(i), QStringLiteral("%1/2021").arg(i + 1), "Jan", "Nowak",
                                std::nullopt, QDate(2021, 1, 1).addDays(-i));
        awaitFuture(list.addMultiple(more));
        f.load();
        QCOMPARE(f.page->shown().size(), 503);
        // Makes sure the test means something: the notifier would still be willing to fetch more,
        // so the silence below is the page's doing.
        QVERIFY(list.state().hasMore);
        // Attached after the loading is done, so it counts only what scrolling causes.
        QSignalSpy published(&list, &RegisterListNotifierBase::stateChanged);
        QScrollBar *bar = f.page->table()->view()->verticalScrollBar();
        bar->setValue(bar->maximum());
        // Leaves time for a request to be answered and published before the count is read.
        QTest::qWait(300);
        settleEvents(10);
        QCOMPARE(published.count(), 0);
        QCOMPARE(f.page->shown().size(), 503);
    }

    void screenshot()
    {
        const QString dir = qEnvironmentVariable("SORVIA_FUNERAL_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        PageFixture f(1440);
        // The fixture sets the height to 800, so the picture's height is set here.
        f.window.window->resize(1440, 900);
        settleEvents(10);
        QTest::qWait(900);
        f.window.window->grab().save(dir + "/funerals_wide.png");
    }
};

SORVIA_TEST(FuneralsListPageTest)

#include "test_funerals_list_page.moc"
