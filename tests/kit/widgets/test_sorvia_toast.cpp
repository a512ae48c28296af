/*
 * Drives toast bars through the static calls of SorviaToast, and once through
 * SorviaToastPresenter, then reads back the bar that SorviaToast::current finds in the window.
 * Each test builds its own UiKitWindow, so no bar carries over from one test to the next. Showing,
 * replacing and closing by a click or by a page going away are checked at once, without waiting.
 * Closing by duration needs the event loop, so those checks poll.
 */
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/sorvia_toast_presenter.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Searches the whole widget tree below the window, not just what is visible, so an earlier bar
// that was merely hidden still counts as long as it keeps its object name.
QList<SorviaToastBar *> liveToasts(QWidget *window)
{
    QList<SorviaToastBar *> out;
    for (auto *bar : window->findChildren<SorviaToastBar *>())
        if (bar->objectName() == QLatin1String("sorviaToast"))
            out << bar;
    return out;
}
} // namespace

class SorviaToastTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void widthFollowsTheScreen_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("width");
        // Above the wide step the bar is 420. Below it the width is the screen less 32, held
        // between 240 and 360: 600 gives 568 and is cut to 360, 300 gives 268 and stays, 250 gives
        // 218 and is raised to 240. The step lies above 1000 and no higher than 1024.
        QTest::newRow("1024") << 1024 << 420;
        QTest::newRow("1000") << 1000 << 360;
        QTest::newRow("600") << 600 << 360;
        QTest::newRow("500: 468 held at 360") << 500 << 360;
        QTest::newRow("300") << 300 << 268;
        QTest::newRow("250: 218 raised to 240") << 250 << 240;
    }
    void widthFollowsTheScreen()
    {
        QFETCH(int, screen);
        QFETCH(int, width);
        QCOMPARE(SorviaToast::responsiveWidth(screen), width);
        UiKitWindow w(screen, 500);
        w.showEmpty();
        SorviaToast::info(w.get(), QStringLiteral("Zapisano"));
        SorviaToastBar *bar = SorviaToast::current(w.get());
        QVERIFY(bar);
        QCOMPARE(bar->barWidth(), width);
        // Centred, floating above the bottom edge.
        const QRect box = bar->geometry().marginsRemoved(QMargins(10, 10, 10, 10));
        // The box is the bar without a 10 pixel rim on each side. QRect::right() is the last
        // column inside the box, so one more is taken off to get the free space: for 1024 and 420
        // the left is 302, right() is 721, and 1024 - 721 - 1 is 302 again. The tolerance of one
        // pixel leaves room for rounding when the free space is odd.
        QVERIFY(qAbs(box.left() - (screen - box.right() - 1)) <= 1);
        QCOMPARE(w.get()->height() - box.bottom() - 1, SorviaToast::bottomMargin);
    }

    void aNewToastReplacesTheShownOneAtOnce()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        SorviaToast::undo(w.get(), QStringLiteral("Usunięto wpis"), [] {});
        SorviaToast::error(w.get(), QStringLiteral("Nie udało się zapisać"));
        // No events run between the two calls, so the first bar has to be gone by the time the
        // second call returns. An undo bar comes first because it has a button, which must not
        // survive into the error.
        const auto toasts = liveToasts(w.get());
        QCOMPARE(toasts.size(), 1);
        QCOMPARE(toasts.first()->content().message, QStringLiteral("Nie udało się zapisać"));
        QCOMPARE(toasts.first()->content().type, SorviaToastType::error);
        QVERIFY(!toasts.first()->actionButton()); // an error carries no action of its own
    }

    void kindsHaveTheirIconsColoursAndDurations()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        struct Case {
            std::function<void()> show;
            SorviaToastType type;
            std::chrono::milliseconds duration;
            QString icon;
        };
        // Info is given 5s and must keep it. The other three pass no duration and so pin the
        // defaults: 3s for success, 4s for error and warning.
        const QList<Case> cases{
            {[&] { SorviaToast::success(w.get(), "a"); }, SorviaToastType::success, 3s, "check_circle_filled"},
            {[&] { SorviaToast::info(w.get(), "a", 5s); }, SorviaToastType::info, 5s, "info_outline"},
            {[&] { SorviaToast::error(w.get(), "a"); }, SorviaToastType::error, 4s, "error_outline"},
            {[&] { SorviaToast::warning(w.get(), "a"); }, SorviaToastType::warning, 4s, "warning_amber"},
        };
        for (const Case &c : cases) {
            c.show();
            SorviaToastBar *bar = SorviaToast::current(w.get());
            QVERIFY(bar);
            QCOMPARE(bar->content().type, c.type);
            QCOMPARE(bar->content().duration, c.duration);
            QCOMPARE(bar->iconName(), c.icon);
            QVERIFY(!bar->actionButton());
        }
        QCOMPARE(SorviaToast::accentColor(SorviaToastType::success), QColor(0x34, 0xD3, 0x99));
        QCOMPARE(SorviaToast::accentColor(SorviaToastType::undo), QColor(0xFB, 0xBF, 0x24));
    }

    void aToastWithoutActionClosesAfterItsDuration()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        SorviaToast::success(w.get(), QStringLiteral("Zapisano"), 50ms);
        // Checked before any event is processed, so the 50ms timer cannot have closed the bar yet.
        QVERIFY(SorviaToast::current(w.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!SorviaToast::current(w.get()), 2000);
    }

    void undoClosesBeforeTheCallback()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        bool toastGoneWhenCalled = false;
        int calls = 0;
        // The callback looks for a bar at the very moment it is called. Were it run before the
        // close, current would still return the undo bar and the flag would stay false.
        SorviaToast::undo(w.get(), QStringLiteral("Usunięto 3 rekordy"), [&] {
            ++calls;
            toastGoneWhenCalled = SorviaToast::current(w.get()) == nullptr;
        });
        SorviaToastBar *bar = SorviaToast::current(w.get());
        QCOMPARE(bar->content().duration, 4s);
        QCOMPARE(bar->actionButton()->text(), QStringLiteral("Cofnij"));
        // The click is delivered synchronously, so the count can be compared right after it. The
        // bar closes on the click, so its pointer is not used from here on.
        QTest::mouseClick(bar->actionButton(), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QVERIFY(toastGoneWhenCalled);
    }

    // An undo bar goes after its time and with the page it speaks of: left standing, it
    // would follow the office to other pages and undo what is no longer in view.
    void anActionToastLeavesAfterItsTimeAndWithItsPage()
    {
        UiKitWindow w(1200, 700);
        auto *page = new QWidget;
        w.show(page);
        // The general show call is used because it takes a duration next to the action; 50ms keeps
        // the wait short. The bar is asked for by page but found through the window.
        SorviaToast::show(page, QStringLiteral("Usunięto wpis chrztu (Jan)."), SorviaToastType::undo, 50ms,
                          QStringLiteral("Cofnij"), {}, [] {});
        QVERIFY(SorviaToast::current(w.get())->actionButton());
        QTRY_VERIFY_WITH_TIMEOUT(!SorviaToast::current(w.get()), 2000);

        SorviaToast::undo(page, QStringLiteral("Intencja usunięta."), [] {});
        QVERIFY(SorviaToast::current(w.get()));
        page->hide(); // the router shows another page
        QVERIFY(!SorviaToast::current(w.get()));

        // A plain message is not the page's: it stays its time on the next page.
        page->show();
        // The page has to be visible again first, since a toast asked for by a hidden page is not
        // shown.
        SorviaToast::success(page, QStringLiteral("Zapisano"));
        page->hide();
        QVERIFY(SorviaToast::current(w.get()));
        auto *other = new QWidget;
        w.show(other);
        SorviaToast::undo(other, QStringLiteral("Usunięto wpis"), [] {});
        // The undo bar has already replaced the plain toast, so finding nothing afterwards means
        // that the bar went with its deleted page.
        delete other;
        QVERIFY(!SorviaToast::current(w.get()));
    }

    void anErrorActionIsDrawnInLightRed()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        // SorviaToast::error gives no button, so the action text is passed through show. The
        // colour is matched as text and the match is case-sensitive.
        SorviaToast::show(w.get(), QStringLiteral("Błąd"), SorviaToastType::error, 4s, QStringLiteral("Ponów"));
        QVERIFY(SorviaToast::current(w.get())->actionButton()->styleSheet().contains(QStringLiteral("#fca5a5")));
    }

    void longMessagesShowThreeLinesAndAnEllipsis()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        const QString five = QStringLiteral("Pierwsza linia komunikatu\nDruga linia\nTrzecia linia\nCzwarta\nPiąta");
        SorviaToast::info(w.get(), five);
        const QString shown = SorviaToast::current(w.get())->shownMessage();
        // Two line breaks mean three lines are left of the five, and the last of them ends in the
        // single ellipsis character, not in three dots.
        QCOMPARE(shown.count(QLatin1Char('\n')), 2);
        QVERIFY(shown.endsWith(QChar(0x2026)));
    }

    void aClosedPageShowsNothing()
    {
        UiKitWindow w(1200, 700);
        auto *page = new QWidget;
        w.show(page);
        page->hide();
        SorviaToast::info(page, QStringLiteral("x"));
        SorviaToast::info(nullptr, QStringLiteral("x"));
        // One check covers both calls: neither a hidden page nor a null widget may put up a bar,
        // and the null must be tolerated.
        QVERIFY(!SorviaToast::current(w.get()));
    }

    void presenterRoutesTheFeedbackToasts()
    {
        UiKitWindow w(1200, 700);
        w.showEmpty();
        // The function tells the presenter which window to use when a call names no widget, as
        // showUndo does below.
        SorviaToastPresenter presenter([&w] { return w.get(); });
        presenter.info(w.get(), QStringLiteral("Zaimportowano"), 5s);
        QCOMPARE(SorviaToast::current(w.get())->content().duration, 5s);
        bool undone = false;
        presenter.showUndo(QStringLiteral("Usunięto wpis"), [&] { undone = true; });
        QTest::mouseClick(SorviaToast::current(w.get())->actionButton(), Qt::LeftButton);
        QVERIFY(undone);
    }
};

SORVIA_TEST(SorviaToastTest)
#include "test_sorvia_toast.moc"
