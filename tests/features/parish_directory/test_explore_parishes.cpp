/*
 * Drives the parish search through its notifier and its page, with two test doubles: a directory
 * that records requests, and a delay that runs on demand. Page and notifier share the
 * ProviderContainer held by Fixture, so a test can click on the page and read the notifier's
 * state, or search through the notifier and read the page's heading. Pending events are settled
 * before results are checked, and the number of recorded requests shows when a load was skipped.
 */
#include "kit/ui/snack_bar.h"
#include "features/parish_directory/data/parish_directory_datasource.h"
#include "features/parish_directory/presentation/explore_parishes_notifier.h"
#include "features/parish_directory/presentation/explore_parishes_page.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace parish_directory;

namespace {

// The directory as the built-in list answers it, counting the requests.
class CountingDirectory : public ParishDirectoryRemoteDatasource {
public:
    CountingDirectory() : ParishDirectoryRemoteDatasource({}) {}
    struct Call {
        std::optional<QString> diocese;
        int offset;
        QString query;
    };
    QList<Call> calls;
    // Answers with a finished future, so no network is involved. The arguments are kept in order,
    // which lets a test check the offset or text of the last request.
    QFuture<QList<PolishParishDirectoryEntry>> searchParishes(std::optional<QString> diocese, int offset,
                                                              QString query) override
    {
        calls << Call{diocese, offset, query};
        return QtFuture::makeReadyFuture(searchLocalFallback(diocese, offset, query));
    }
};

// Fires only when the test says so.
class ManualDelay : public SearchDelay {
public:
    std::function<void()> pending;
    int restarts = 0;
    // A new call replaces the waiting one, so a burst of keystrokes leaves one action, the latest.
    void restart(std::function<void()> run) override
    {
        ++restarts;
        pending = std::move(run);
    }
    void cancel() override { pending = {}; }
    void fire()
    {
        // Emptied before running, so an action that calls restart() keeps its new entry and a
        // second fire() does nothing.
        auto run = std::exchange(pending, {});
        if (run)
            run();
    }
};

struct Fixture {
    ProviderContainer c;
    std::shared_ptr<CountingDirectory> directory = std::make_shared<CountingDirectory>();
    // Runs after the member initializers, so directory exists by now. The override is in place
    // before a test can read the notifier, whose creation sends the first request.
    Fixture() { c.overrideWithValue<ParishDirectoryRemoteDatasource>(parishDirectoryRemoteDatasourceProvider, directory); }
    ExploreParishesNotifier &notifier() { return exploreParishesNotifierProvider(c); }
};

QString heading(QWidget *page) { return page->findChild<QLabel *>("resultsHeading")->text(); }

// Gives nullptr when no chip has the label. The tests dereference the result directly, so their
// labels must match the chip texts exactly.
QPushButton *chip(QWidget *page, const QString &label)
{
    for (QPushButton *b : page->findChildren<QPushButton *>("dioceseChip"))
        if (b->text() == label)
            return b;
    return nullptr;
}

// Returns void because QTRY_VERIFY leaves the function with a plain return on failure.
void awaitLoad(QFuture<void> f)
{
    QTRY_VERIFY(f.isFinished());
    settleEvents();
}

} // namespace

class ExploreParishesTest : public QObject {
    Q_OBJECT
private slots:
    void notifierPagesAndRepeats()
    {
        Fixture f;
        ExploreParishesNotifier &n = f.notifier();
        settleEvents();
        QCOMPARE(n.state().parishes.size(), 20);
        QVERIFY(n.state().hasMore);
        // The same query or diocese again: no request.
        awaitLoad(n.search(QStringLiteral("Kraków")));
        // One request from creating the notifier, one from this search.
        QCOMPARE(f.directory->calls.size(), 2);
        awaitLoad(n.search(QStringLiteral("Kraków")));
        awaitLoad(n.selectDiocese(std::nullopt));
        QCOMPARE(f.directory->calls.size(), 2);
        QCOMPARE(n.state().parishes.size(), 3);
        QVERIFY(!n.state().hasMore);
        // Spaces are a new query (no text filter).
        awaitLoad(n.search(QStringLiteral("  ")));
        QCOMPARE(f.directory->calls.size(), 3);
        QCOMPARE(n.state().parishes.size(), 20);
        awaitLoad(n.loadMore());
        // The second page starts where the 20 loaded entries end. It leaves hasMore false, so the
        // last loadMore() sends nothing: creation, "Kraków", spaces and one further page make 4
        // requests.
        QCOMPARE(f.directory->calls.last().offset, 20);
        QVERIFY(!n.state().hasMore);
        awaitLoad(n.loadMore());
        QCOMPARE(f.directory->calls.size(), 4);
    }

    void quickTypingSearchesOnce()
    {
        Fixture f;
        auto delay = std::make_unique<ManualDelay>();
        // The page takes ownership of the delay, so this plain pointer holds while the page lives.
        ManualDelay *timer = delay.get();
        ExploreParishesPage page(f.c, std::move(delay));
        page.show();
        settleEvents();
        // Opening the page has already loaded a first list, so the checks below count from here.
        const int before = int(f.directory->calls.size());
        QTest::keyClicks(page.searchField(), QStringLiteral("krakow"));
        settleEvents();
        // Six letters restart the delay six times and send nothing until it fires.
        QCOMPARE(timer->restarts, 6);
        QCOMPARE(int(f.directory->calls.size()), before);
        // Changed once more before firing: the request must carry the field's latest text, not the
        // typed "krakow".
        page.searchField()->setText(QStringLiteral("kraków"));
        timer->fire();
        settleEvents();
        QCOMPARE(int(f.directory->calls.size()), before + 1);
        QCOMPARE(f.directory->calls.last().query, QStringLiteral("kraków"));
        QCOMPARE(heading(&page), QStringLiteral("Wyniki (3)"));
    }

    void dioceseChipsToggle()
    {
        Fixture f;
        ExploreParishesPage page(f.c, std::make_unique<ManualDelay>());
        page.show();
        settleEvents();
        // 42 dioceses and the chip for all of them.
        QCOMPARE(page.findChildren<QPushButton *>("dioceseChip").size(), 43);
        QVERIFY(chip(&page, "Wszystkie diecezje")->isChecked());
        chip(&page, "Diecezja Testowa")->click();
        settleEvents();
        QCOMPARE(f.notifier().state().selectedDiocese, std::optional<QString>("Diecezja Testowa"));
        QCOMPARE(heading(&page), QStringLiteral("Wyniki (1)"));
        QVERIFY(chip(&page, "Diecezja Testowa")->isChecked());
        chip(&page, "Diecezja Testowa")->click(); // again: all dioceses
        settleEvents();
        QVERIFY(!f.notifier().state().selectedDiocese);
        QCOMPARE(heading(&page), QStringLiteral("Wyniki (20)"));
    }

    void switchingTheParishAndComingBack()
    {
        Fixture f;
        SnackBarMessenger &bar = snackBarMessengerProvider(f.c);
        {
            ExploreParishesPage page(f.c, std::make_unique<ManualDelay>());
            page.show();
            settleEvents();
            QCOMPARE(page.homeParish().id, QStringLiteral("pl-test-01"));
            QAbstractButton *visit = nullptr;
            // The entry's id is a property of its card, so the button is found whatever the order
            // of the results.
            for (QWidget *card : page.findChildren<QWidget *>("resultCard"))
                if (card->property("entryId") == QStringLiteral("pl-waw-04"))
                    visit = card->findChild<QAbstractButton *>("visitButton");
            QVERIFY(visit);
            visit->click();
            settleEvents();
            QCOMPARE(page.homeParish().id, QStringLiteral("pl-waw-04"));
            QVERIFY(bar.current());
            QCOMPARE(bar.current()->text,
                     QStringLiteral("Przełączono aktywny widok parafii na: Katedra Praska (Warszawa)"));
            // The badge has moved rather than been added: one card is marked as home.
            QCOMPARE(page.findChildren<QLabel *>("homeBadge").size(), 1);
            awaitLoad(f.notifier().search(QStringLiteral("Kraków")));
        }
        // The container outlives the first page, so query and results remain, while the home
        // parish and the field's text start anew with the new page. Equal call counts show that
        // reopening sends no request.
        const int calls = int(f.directory->calls.size());
        ExploreParishesPage again(f.c, std::make_unique<ManualDelay>());
        again.show();
        settleEvents();
        QCOMPARE(again.homeParish().id, QStringLiteral("pl-test-01"));
        QCOMPARE(again.searchField()->text(), QString());
        QCOMPARE(f.notifier().state().query, QStringLiteral("Kraków"));
        QCOMPARE(heading(&again), QStringLiteral("Wyniki (3)"));
        QCOMPARE(int(f.directory->calls.size()), calls);
    }

    void clearFiltersLoadsTheFirstPage()
    {
        Fixture f;
        ExploreParishesPage page(f.c, std::make_unique<ManualDelay>());
        page.show();
        // Searched through the notifier, because this page's delay is not fired.
        awaitLoad(f.notifier().search(QStringLiteral("nie ma takiej parafii")));
        QPushButton *clear = page.findChild<QPushButton *>("clearFilters");
        QVERIFY(clear);
        clear->click();
        settleEvents();
        QCOMPARE(f.notifier().state().query, QString());
        QCOMPARE(heading(&page), QStringLiteral("Wyniki (20)"));
    }
};

SORVIA_TEST(ExploreParishesTest)
#include "test_explore_parishes.moc"
