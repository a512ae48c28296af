/*
 * Runs the search palette against a real database file and checks its keyboard, mouse, chips,
 * states and closing. Palette ties together the database, a container and a search service that
 * can answer normally, fail, or hold its answers until the test releases them. Most tests build
 * the dialog directly with open() and wait for it to leave the loading state. The last two go
 * through showSorviaSpotlight over a real window, because styling and the order of closing and
 * running only show there.
 */
#include "kit/widgets/modal_dialog_host.h"
#include "features/spotlight/presentation/spotlight_dialog.h"
#include "spotlight_fixture.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QLineEdit>
#include <QListView>
#include <QPromise>
#include <QPushButton>
#include <QTest>

using spotlight::SpotlightCategory;
using spotlight::SpotlightDialog;
using spotlight::SpotlightItem;
using spotlight::SpotlightSearchService;

namespace {

// Answers each search only when the test says so, to show which outcome the palette keeps.
struct HeldSearch : SpotlightSearchService {
    using SpotlightSearchService::SpotlightSearchService;
    // One promise for each held search, at the same index as its text in queries, so a test can
    // answer them in whatever order it likes.
    QList<std::shared_ptr<QPromise<QList<SpotlightItem>>>> pending;
    QStringList queries;
    bool fail = false;
    QFuture<QList<SpotlightItem>> search(const QString &query, std::optional<SpotlightCategory> category,
                                         const QString &parishId) override
    {
        // Failure is checked before holding, so it wins if both are set. The error travels inside
        // the returned future, not as a throw from search itself.
        if (fail)
            return QtFuture::makeExceptionalFuture<QList<SpotlightItem>>(
                std::make_exception_ptr(std::runtime_error("dysk pełny")));
        if (!holding)
            return SpotlightSearchService::search(query, category, parishId);
        queries << query;
        auto promise = std::make_shared<QPromise<QList<SpotlightItem>>>();
        // A promise has to be started before it can take a result and be finished. Until the test
        // does that, the palette sees a search that is still running.
        promise->start();
        pending << promise;
        return promise->future();
    }
    // Off by default, so the search made on opening is answered by the real service.
    bool holding = false;
};

// The member order matters: the service is built on the database and the openers are registered in
// the container, so both must come after what they use. The dialog is last and is therefore
// destroyed first, while the container and service it works with still exist.
struct Palette {
    SpotlightDb db;
    ProviderContainer container;
    std::shared_ptr<HeldSearch> service = std::make_shared<HeldSearch>(*db);
    std::shared_ptr<RecordingOpeners> openers = recordOpeners(container);
    std::unique_ptr<SpotlightDialog> dialog;

    Palette()
    {
        container.overrideWithValue(spotlight::spotlightSearchServiceProvider,
                                    std::make_shared<std::shared_ptr<SpotlightSearchService>>(service));
    }
    // Showing the dialog starts a search, so the test gets it back only after that search has
    // settled. Set anything the first search should meet, such as fail, before calling this.
    SpotlightDialog &open()
    {
        dialog = std::make_unique<SpotlightDialog>(container);
        dialog->show();
        settle();
        return *dialog;
    }
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(dialog->searchField(), Qt::Key(k), m); }
    // QVERIFY returns only from settle itself. After a timeout the test is marked as failed, but
    // its remaining lines still run.
    void settle() { QVERIFY(QTest::qWaitFor([&] { return dialog->stateName() != QLatin1String("loading"); })); }
};

// The palette the program opened over the window, once it shows its results.
SpotlightDialog *shownPalette(QWidget &window)
{
    SpotlightDialog *d = nullptr;
    // The palette may be a child of the given window or sit under whichever window is active, so
    // both are searched on every round. The assignment inside the condition keeps the found
    // pointer for the code below.
    if (!QTest::qWaitFor([&] { return (d = window.findChild<SpotlightDialog *>()) != nullptr
                                      || (d = qApp->activeWindow() ? qApp->activeWindow()->findChild<SpotlightDialog *>() : nullptr); }))
        return nullptr;
    // A palette without results is recorded as a failure but still returned; null is returned only
    // when no palette turned up at all.
    if (!QTest::qWaitFor([&] { return d->stateName() == QLatin1String("results"); }))
        QTest::qFail("the palette showed no results", __FILE__, __LINE__);
    return d;
}

} // namespace

class TestSpotlightDialog : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCatalogue()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        QCOMPARE(d.stateName(), QStringLiteral("results"));
        QCOMPARE(d.items().size(), 26);
        QCOMPARE(d.selectedIndex(), 0);
        QCOMPARE(d.selectedChipLabel(), QStringLiteral("Wszystko"));
        QCOMPARE(d.searchField()->objectName(), QStringLiteral("SpotlightSearchField"));
    }

    void arrowsClampAndEnterRuns()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        p.key(Qt::Key_Up);
        QCOMPARE(d.selectedIndex(), 0);
        // There are 26 rows and the selection starts at 0, so 25 presses reach the last row, index
        // 25. The 26th must leave it there and not wrap to the top.
        for (int i = 0; i < 26; ++i)
            p.key(Qt::Key_Down);
        QCOMPARE(d.selectedIndex(), 25);
        // A held key repeats: only the first press moves.
        QKeyEvent repeat(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier, QString(), true);
        // The event is built by hand because its auto-repeat flag must be true. If the repeat
        // counted, Up would move the selection from 25 to 24.
        QCoreApplication::sendEvent(d.searchField(), &repeat);
        QCOMPARE(d.selectedIndex(), 25);
        std::optional<SpotlightItem> ran;
        d.setOnClose([&](std::optional<SpotlightItem> item) { ran = item; });
        p.key(Qt::Key_Return);
        QVERIFY(ran);
        QCOMPARE(ran->id, QStringLiteral("nav_prayer_wall"));
    }

    void typingOrAChipSelectsTheFirstRow()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        // The selection is moved off the first row before each change; otherwise index 0
        // afterwards would prove nothing.
        p.key(Qt::Key_Down);
        p.key(Qt::Key_Down);
        QTest::keyClicks(d.searchField(), "a");
        p.settle();
        QCOMPARE(d.selectedIndex(), 0);
        p.key(Qt::Key_Down);
        d.chips().at(1)->click(); // Akcje
        p.settle();
        QCOMPARE(d.selectedIndex(), 0);
        QCOMPARE(d.selectedChipLabel(), QStringLiteral("Akcje"));
    }

    void tabCyclesEveryCategory()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        p.key(Qt::Key_Tab);
        QCOMPARE(d.selectedChipLabel(), QStringLiteral("Akcje"));
        // With the first Tab this makes ten steps from no filter, which lands on Masses. The state
        // is read from the provider because no chip shows this category.
        for (int i = 0; i < 9; ++i)
            p.key(Qt::Key_Tab);
        QCOMPARE(spotlight::spotlightCategoryFilterProvider(p.container).state(), SpotlightCategory::masses);
        p.settle();
        QCOMPARE(d.selectedChipLabel(), QString()); // no chip for Masses
        QCOMPARE(d.stateName(), QStringLiteral("empty"));
        // Shift+Tab steps on in the same direction as Tab: it goes from Masses to Navigation, and
        // the Tab after it wraps round to no filter.
        p.key(Qt::Key_Backtab);
        QCOMPARE(spotlight::spotlightCategoryFilterProvider(p.container).state(), SpotlightCategory::navigation);
        p.key(Qt::Key_Tab);
        QCOMPARE(spotlight::spotlightCategoryFilterProvider(p.container).state(), std::nullopt);
        QCOMPARE(d.selectedChipLabel(), QStringLiteral("Wszystko"));
    }

    void filterOutlivesThePalette()
    {
        Palette p;
        p.open().chips().at(7)->click(); // Rodziny
        // The old dialog is destroyed before the new one is built, so the chosen filter can only
        // have survived in the container. The database holds no families, which is why the
        // reopened palette is empty.
        p.dialog.reset();
        SpotlightDialog &again = p.open();
        QCOMPARE(again.selectedChipLabel(), QStringLiteral("Rodziny"));
        QCOMPARE(again.stateName(), QStringLiteral("empty"));
    }

    void errorState()
    {
        Palette p;
        // Set before open(), since opening already searches.
        p.service->fail = true;
        SpotlightDialog &d = p.open();
        QCOMPARE(d.stateName(), QStringLiteral("error"));
        QVERIFY(d.errorText().startsWith(QStringLiteral("Wystąpił błąd wyszukiwania: ")));
        QVERIFY(d.errorText().contains(QStringLiteral("dysk pełny")));
        // The field still searches.
        p.service->fail = false;
        QTest::keyClicks(d.searchField(), "chrz");
        p.settle();
        QCOMPARE(d.stateName(), QStringLiteral("results"));
    }

    void staleResultNeverShown()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        // Switched on only after opening, so the two pending searches are exactly the ones typed
        // below. Each key press starts its own search: "a" is at index 0 and "ab" at index 1.
        p.service->holding = true;
        QTest::keyClicks(d.searchField(), "ab");
        QCOMPARE(p.service->queries, (QStringList{"a", "ab"}));
        const SpotlightItem newer{"new", "Nowszy", "", "search", "Test", std::nullopt, {}};
        const SpotlightItem older{"old", "Starszy", "", "search", "Test", std::nullopt, {}};
        // The answers come in reverse order: "ab" first, then the outdated "a".
        p.service->pending.at(1)->addResult(QList<SpotlightItem>{newer});
        p.service->pending.at(1)->finish();
        p.settle();
        // The late answer has two rows and the newer one a single row, so replacing or appending
        // would both change the titles.
        p.service->pending.at(0)->addResult(QList<SpotlightItem>{older, older});
        p.service->pending.at(0)->finish();
        // Gives a late answer the chance to reach the dialog; comparing at once could pass before
        // it had been delivered.
        settleEvents();
        QCOMPARE(titlesOf(d.items()), QStringList{"Nowszy"});
    }

    void hoverSelectsAndClickRuns()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        // The rows need a laid-out list before their rectangles can be used as pointer positions.
        d.resize(680, 560);
        settleEvents();
        QListView *list = d.resultList();
        const QPoint row2 = list->visualRect(list->model()->index(2, 0)).center();
        QMouseEvent move(QEvent::MouseMove, row2, list->viewport()->mapToGlobal(row2), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        // Item views take mouse events on their viewport, so the move is sent there, in the
        // viewport's coordinates. No button is held: moving over row 2 is enough to select it, and
        // Return then runs that row.
        QCoreApplication::sendEvent(list->viewport(), &move);
        QCOMPARE(d.selectedIndex(), 2);
        std::optional<SpotlightItem> ran;
        d.setOnClose([&](std::optional<SpotlightItem> item) { ran = item; });
        p.key(Qt::Key_Return);
        QVERIFY(ran);
        QCOMPARE(ran->id, QStringLiteral("action_new_confirmation"));
    }

    void escapeClosesWithoutAnItem()
    {
        Palette p;
        SpotlightDialog &d = p.open();
        // An empty item alone could also mean that the handler was never called, so the call
        // itself is recorded separately.
        bool closed = false;
        std::optional<SpotlightItem> ran;
        d.setOnClose([&](std::optional<SpotlightItem> item) {
            closed = true;
            ran = item;
        });
        p.key(Qt::Key_Escape);
        QVERIFY(closed);
        QVERIFY(!ran);
    }

    // Shown as the program shows it, a dialog restyles its plain buttons: the chips must keep
    // their own small look, whole labels in the row's height.
    void chipsShowTheirWholeLabels()
    {
        Palette p;
        QWidget window;
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QFuture<void> closed = spotlight::showSorviaSpotlight(p.container, &window);
        SpotlightDialog *d = shownPalette(window);
        QVERIFY(d);
        QTest::qWait(400); // the entrance and the kit's pass have run
        const auto chips = d->findChildren<QPushButton *>(QStringLiteral("SpotlightChip"));
        QVERIFY(!chips.isEmpty());
        for (QPushButton *chip : chips) {
            // The text is measured in bold whatever the chip's current weight, so the width also
            // suffices for a bold label. The icon's width is added; padding is not, which makes
            // this a lower bound.
            QFont bold = chip->font();
            bold.setBold(true);
            const int label = QFontMetrics(bold).horizontalAdvance(chip->text()) + chip->iconSize().width();
            QVERIFY2(chip->width() >= label, qPrintable(chip->text()));
            QVERIFY2(chip->height() <= 40, qPrintable(QStringLiteral("%1: %2 px").arg(chip->text()).arg(chip->height())));
        }
        // The palette is closed and its future awaited while the window and container still exist,
        // as both are locals of this test.
        QTest::keyClick(d->searchField(), Qt::Key_Escape);
        awaitFuture(closed);
    }

    void pickingAnItemClosesThenRuns()
    {
        Palette p;
        QWidget window;
        window.resize(900, 700);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool paletteGoneWhenRun = false;
        // Notes, at the moment the form is opened, whether the window itself is the topmost thing
        // over it, meaning no dialog covers it any more. It then records the call as usual.
        struct Check : RecordingOpeners {
            bool *gone;
            void openForm(Form form, QWidget *ctx, ProviderContainer &c, const QString &parish) override
            {
                *gone = ModalDialogHost::topmostOver(ctx->window()) == ctx->window();
                RecordingOpeners::openForm(form, ctx, c, parish);
            }
        };
        auto check = std::make_shared<Check>();
        check->gone = &paletteGoneWhenRun;
        // Takes the place of the openers that Palette registered, so the call appears in check and
        // not in p.openers. It must be in place before the palette is shown.
        p.container.overrideWithValue(spotlight::spotlightOpenersProvider,
                                      std::make_shared<std::shared_ptr<spotlight::SpotlightOpeners>>(check));
        QFuture<void> closed = spotlight::showSorviaSpotlight(p.container, &window);
        SpotlightDialog *d = shownPalette(window);
        QVERIFY(d);
        QTest::keyClicks(d->searchField(), "nowa rodzina");
        // The state alone is not enough, because the whole catalogue also counts as results. Only
        // one remaining row shows that the typed text has been applied.
        QVERIFY(QTest::qWaitFor([&] { return d->stateName() == QLatin1String("results") && d->items().size() == 1; }));
        QTest::keyClick(d->searchField(), Qt::Key_Return);
        awaitFuture(closed);
        // Form 5 is the new family form, and the parish comes from the container, since the test
        // passes none itself.
        QCOMPARE(check->opened, QStringList{"form:5:test_parish"});
        QVERIFY(paletteGoneWhenRun);
    }
};

SORVIA_TEST(TestSpotlightDialog)
#include "test_spotlight_dialog.moc"
