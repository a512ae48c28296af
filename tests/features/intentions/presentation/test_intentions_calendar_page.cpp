/*
 * Works the intentions calendar page as a user would, over a parish database filled by each test,
 * and checks what it shows, reports and stores. CalendarPage puts the page into a themed holder
 * and waits for the first load; the tests then select days and use cards, dialogs, header and
 * filters. Page, notifiers and repositories share the fixture's container, so a filter set on its
 * provider reaches the month's badges and the day's cards alike. Changes come back through reloads
 * that may replace the cards, so a card is looked up again after a change instead of being kept.
 * Some tests leave the page out and check a card or the header by itself.
 */
#include "kit/capture/scan_ports.h"
#include "kit/commands/command_history.h"
#include "base/platform/platform_facilities.h"
#include "kit/presentation/saved_views_filter_bar.h"
#include "core/providers/last_saved_intention_id_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "base/utils/polish_dates.h"
#include "base/utils/file_save_dialog.h"
#include "core/services/universal_import_handler.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/pages/intentions_calendar_page.h"
#include "features/intentions/presentation/widgets/calendar_header.h"
#include "features/intentions/presentation/widgets/calendar_header_actions.h"
#include "features/intentions/presentation/widgets/intention_card.h"
#include "features/intentions/presentation/widgets/intention_month_calendar.h"
#include "intention_parish.h"
#include "support/registry.h"
#include "support/scripted_batch_scan.h"
#include "support/shown_dialog.h"

#include <QAccessible>
#include <QVBoxLayout>
#include <QLabel>
#include <QHBoxLayout>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace intentions;

namespace {

// Days of the month the calendar opens on.
QDate thisMonth(int day) { return QDate(QDate::currentDate().year(), QDate::currentDate().month(), day); }
// Qt numbers the days from Monday 1 to Sunday 7 and the schedule counts from 0, so a Wednesday
// gives "[2]".
QString weekdayJson(const QDate &d) { return QStringLiteral("[%1]").arg(d.dayOfWeek() - 1); }

// A loaded page with the lookups the tests share. It keeps a reference to the fixture's container,
// so the IntentionParish has to be declared before it and outlive it.
struct CalendarPage {
    IntentionsCalendarPage *page;
    std::unique_ptr<QWidget> holder;
    ProviderContainer &c;
    // Members are initialised in the order they are declared, so the page exists before the holder
    // is built around it. The comma expression resets the parish hydration first, before the
    // page's constructor runs.
    explicit CalendarPage(IntentionParish &f, QSize size = QSize(1200, 800))
        : page((parishHydrationProvider(f.c).reset(), new IntentionsCalendarPage(f.c))), holder(SetupFixture::themed(page, size)),
          c(f.c)
    {
        holder->resize(size);
        // Without a loaded calendar no test can say anything, so the program stops here and names
        // the state it was stuck in.
        if (!QTest::qWaitFor([&] { return notifier().state().isLoaded(); }, 10000))
            qFatal("the calendar did not load (state %d: %s)", int(notifier().state().kind),
                   qPrintable(notifier().state().message));
    }
    IntentionCalendarStateNotifier &notifier() { return intentionCalendarStateProvider(c); }
    // Waits until both the notifier and the day view have arrived at the day. The view follows the
    // state, and reading it too early would give the previous day's cards.
    void select(const QDate &d)
    {
        notifier().onDaySelected(QDateTime(d, QTime(0, 0)), QDateTime(d, QTime(0, 0)));
        QVERIFY(QTest::qWaitFor([&] { return notifier().state().selectedDay.date() == d && page->dayView()->day() == d; }, 5000));
    }
    // The latest message the page has given, or an empty text if there has been none, so it can be
    // compared while still waiting.
    QString message() { return intentionsTestMessageProvider(c).state().value_or(QString()); }
    // Null is an ordinary answer: the card may be filtered out, deleted or not made yet. Tests
    // therefore call this inside a QTRY macro, which asks again until the card is there or gone.
    IntentionCard *card(const QString &id)
    {
        for (IntentionCard *card : page->dayView()->cards())
            if (card->intention().id == id)
                return card;
        return nullptr;
    }
    // The ids under the index-th Mass of the day. A slot that is not there yet gives an empty
    // list, so this too can be asked repeatedly while the view is being built.
    QStringList idsUnderSlot(int index)
    {
        QStringList ids;
        const auto slotWidgets = page->dayView()->findChildren<QWidget *>(QStringLiteral("massTimeSlot"));
        if (index < slotWidgets.size())
            for (IntentionCard *card : slotWidgets[index]->findChildren<IntentionCard *>())
                ids << card->intention().id;
        return ids;
    }
};

// Paid or unpaid is the caller's choice; what else the intention holds, such as who ordered it and
// the amount, is the fixture's default.
Intention paidIntention(IntentionParish &f, const QString &id, const QDate &d, const QString &time, bool paid,
                        const QString &description)
{
    Intention i = f.intention(id, d, time, description);
    i.isPaid = paid;
    return i;
}

} // namespace

class TestIntentionsCalendarPage : public QObject {
    Q_OBJECT
private slots:
    // The numbers on the month's days count only what passes filter and search together, not all
    // that is stored.
    void badgesFollowThePaidFilterAndTheSearch()
    {
        IntentionParish f;
        // Days in the first half of the month exist in each month, so the tests do not depend on
        // the date they run on.
        const QDate a = thisMonth(10), b = thisMonth(12);
        f.add(paidIntention(f, "p1", a, "18:00", true, "Za Jana"));
        f.add(paidIntention(f, "u1", a, "07:00", false, "Za Marię"));
        f.add(paidIntention(f, "p2", b, "18:00", true, "Za Piotra"));
        CalendarPage p(f);
        IntentionMonthCalendar *cal = p.page->calendar();
        QTRY_COMPARE(cal->badgeCount(a), 2);
        QCOMPARE(cal->badgeCount(b), 1);
        paidFilterProvider(f.c).set(PaidFilter::unpaid);
        // Compared without waiting: a change of filter or search has to reach the badges before
        // set() returns.
        QCOMPARE(cal->badgeCount(a), 1);
        QCOMPARE(cal->badgeCount(b), 0);
        paidFilterProvider(f.c).set(PaidFilter::all);
        // Part of a word in lower case is enough, so "piotr" finds "Za Piotra" on the second day
        // and nothing on the first.
        intentionsSearchQueryProvider(f.c).set(QStringLiteral("piotr"));
        QCOMPARE(cal->badgeCount(a), 0);
        QCOMPARE(cal->badgeCount(b), 1);
        intentionsSearchQueryProvider(f.c).set(QString());
        QCOMPARE(cal->badgeCount(a), 2);
    }

    // A Mass gathers the intentions of its own time, blanks around the time set aside. What has no
    // time, or a time without a Mass, goes under a heading of its own below.
    void dayViewGroupsIntentionsUnderMassesByTrimmedTime()
    {
        IntentionParish f;
        const QDate d = thisMonth(10);
        // The schedule covers only this weekday, which is enough to give the day its one Mass at
        // 18:00.
        f.schedule("s18", "18:00", weekdayJson(d));
        // The blank after the time must not part this intention from the 18:00 Mass.
        f.add(paidIntention(f, "blank", d, "18:00 ", true, "Za Jana"));
        f.add(paidIntention(f, "none", d, QString(), true, "Bez godziny"));
        // Its time is a proper one, but no Mass is held at 07:00, so it is listed with the
        // intention that has no time.
        f.add(paidIntention(f, "seven", d, "07:00", true, "O siódmej"));
        CalendarPage p(f);
        p.select(d);
        QTRY_COMPARE(p.idsUnderSlot(0), QStringList{"blank"});
        const QStringList texts = p.page->dayView()->texts();
        QVERIFY2(texts.contains(QStringLiteral("Msza o 18:00")), qPrintable(texts.join('|')));
        // The texts come in the order in which they stand in the view, so comparing positions in
        // the list shows what is above the heading and what below it.
        const qsizetype heading = texts.indexOf(QStringLiteral("Intencje bez dopasowanej mszy"));
        QVERIFY(heading > texts.indexOf(QStringLiteral("Za Jana")));
        QVERIFY(texts.indexOf(QStringLiteral("Bez godziny")) > heading);
        QVERIFY(texts.indexOf(QStringLiteral("O siódmej")) > heading);
        QTRY_VERIFY(p.page->dayView()->texts().contains(QStringLiteral("Godziny z harmonogramu (dla wybranego dnia):")));

        // Every intention of the day paid, the filter on unpaid: the slot stays, empty.
        paidFilterProvider(f.c).set(PaidFilter::unpaid);
        QTRY_VERIFY(p.page->dayView()->texts().contains(QStringLiteral("Brak intencji dla tej mszy.")));
        QCOMPARE(p.page->calendar()->badgeCount(d), 0);
        QVERIFY(p.page->dayView()->texts().contains(QStringLiteral("Msza o 18:00")));
    }

    // With neither schedule nor intentions the day shows its note, and no heading for times that
    // do not exist.
    void emptyDayShowsItsNote()
    {
        IntentionParish f;
        const QDate d = thisMonth(14);
        CalendarPage p(f);
        p.select(d);
        QTRY_VERIFY2(p.page->dayView()->texts().contains(QStringLiteral("Brak mszy i intencji na ten dzień.")), qPrintable(p.page->dayView()->texts().join("|")));
        QVERIFY(!p.page->dayView()->texts().contains(QStringLiteral("Dostępne godziny z harmonogramu:")));
    }

    // Cards are made as they are needed. A day of 60 intentions must not have them all at first,
    // yet has to hold each one in its place once scrolled through.
    void longDayMakesItsCardsAsTheViewScrollsToThem()
    {
        IntentionParish f;
        const QDate d = thisMonth(9);
        f.schedule("s18", "18:00", weekdayJson(d));
        QSet<QString> all;
        for (int n = 0; n < 60; ++n) {
            // Padded to two digits, so 7 becomes "i07". The first forty, i00 to i39, belong to the
            // 18:00 Mass; the twenty from i40 on have no Mass at 07:00.
            const QString id = QStringLiteral("i%1").arg(n, 2, 10, QLatin1Char('0'));
            f.add(paidIntention(f, id, d, n < 40 ? QStringLiteral("18:00") : QStringLiteral("07:00"), true,
                                QStringLiteral("Intencja %1").arg(id)));
            all.insert(id);
        }
        CalendarPage p(f);
        p.select(d);
        IntentionDayView *day = p.page->dayView();
        QTRY_VERIFY(!day->cards().isEmpty());
        // Gives the view time to make more cards than it needs. Still fewer than 60 afterwards
        // means that the rest are waiting for the scrolling.
        QTest::qWait(50);
        QVERIFY2(day->cards().size() < 60, qPrintable(QString::number(day->cards().size())));

        // Scrolled down to the end, the whole day is there, the Mass's own above the rest.
        QScrollBar *bar = day->findChild<QScrollArea *>()->verticalScrollBar();
        // Each new try scrolls again, because cards made meanwhile lengthen the content and move
        // the maximum further down.
        QTRY_VERIFY_WITH_TIMEOUT((bar->setValue(bar->maximum()), day->cards().size() == 60), 10000);
        QSet<QString> shown;
        for (IntentionCard *card : day->cards())
            shown.insert(card->intention().id);
        // Sixty cards with sixty different ids: none is missing and none was made twice.
        QCOMPARE(shown, all);
        QCOMPARE(p.idsUnderSlot(0).size(), 40);
        QTRY_VERIFY(day->texts().contains(QStringLiteral("Intencje bez dopasowanej mszy")));
        const QStringList texts = day->texts();
        const qsizetype heading = texts.indexOf(QStringLiteral("Intencje bez dopasowanej mszy"));
        // i39 is the last intention under the Mass and i40 the first without one, so the heading
        // has to fall exactly between them.
        QVERIFY(heading > texts.indexOf(QStringLiteral("Intencja i39")));
        QVERIFY(heading < texts.indexOf(QStringLiteral("Intencja i40")));
    }

    void narrowAndWideLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("body");
        QTest::newRow("599") << 599 << "narrow";
        // Wider than a small screen, too narrow for the wide tools beside the month.
        QTest::newRow("800") << 800 << "narrow";
        QTest::newRow("1200") << 1200 << "wide";
    }
    // One intention without a time, on a day without Masses, is shown at each width. The body and
    // the header have to change form together.
    void narrowAndWideLayouts()
    {
        QFETCH(int, width);
        QFETCH(QString, body);
        IntentionParish f;
        const QDate d = thisMonth(11);
        f.add(paidIntention(f, "loose", d, QString(), false, "Za dusze"));
        CalendarPage p(f, QSize(width, 800));
        QTRY_COMPARE(p.page->shownBody(), body);
        QCOMPARE(p.page->header()->isNarrow(), body == QLatin1String("narrow"));
        p.select(d);
        if (body == QLatin1String("narrow")) {
            QCOMPARE(p.page->mobileTabs()->currentIndex(), 0);
            // In the narrow form the intentions stand on a tab of their own, found by its object
            // name, and the heading there is worded differently from the wide form's.
            auto *list = p.page->findChild<IntentionDayView *>(QStringLiteral("intentionsListTab"));
            QTRY_VERIFY(list->texts().contains(QStringLiteral("Intencje bez mszy")));
            QCOMPARE(list->cards().size(), 1);
        } else {
            // Without Masses the day's intentions stand plainly.
            QTRY_COMPARE(p.page->dayView()->cards().size(), 1);
            QVERIFY(!p.page->dayView()->texts().contains(QStringLiteral("Intencje bez dopasowanej mszy")));
        }
    }

    // The page goes from wide to narrow and back in one run. What was selected and shown has to
    // survive both changes.
    void resizeSwitchesBetweenTheLayouts()
    {
        // Opened wide, the page makes its narrow form only when the window first narrows.
        IntentionParish f;
        const QDate d = thisMonth(11);
        f.add(paidIntention(f, "loose", d, QString(), false, "Za dusze"));
        CalendarPage p(f);
        p.select(d);
        QTRY_COMPARE(p.page->shownBody(), QStringLiteral("wide"));
        QTRY_COMPARE(p.page->dayView()->cards().size(), 1);
        p.holder->resize(700, 800);
        QTRY_COMPARE(p.page->shownBody(), QStringLiteral("narrow"));
        QVERIFY(p.page->header()->isNarrow());
        QCOMPARE(p.page->mobileTabs()->currentIndex(), 0);
        // The day was selected before the narrow form was made, so that form has to take
        // selection, badges and cards from the current state; no later signal would bring them.
        QCOMPARE(p.page->calendar()->selectedDay(), d);
        QCOMPARE(p.page->calendar()->badgeCount(d), 1);
        QTRY_COMPARE(p.page->dayView()->cards().size(), 1);
        auto *list = p.page->findChild<IntentionDayView *>(QStringLiteral("intentionsListTab"));
        QTRY_VERIFY(list->texts().contains(QStringLiteral("Za dusze")));
        QCOMPARE(p.page->header()->monthLabel(), polish_dates::monthYearCapitalised(d));
        p.holder->resize(1200, 800);
        QTRY_COMPARE(p.page->shownBody(), QStringLiteral("wide"));
        QVERIFY(!p.page->header()->isNarrow());
        // Looked at as soon as the wide body is back: returning to it must neither lose the card
        // nor add a second one.
        QCOMPARE(p.page->dayView()->cards().size(), 1);
    }

    // Follows a new intention from the dialog to its card, which is highlighted for a short while
    // after the save.
    void savingFromTheFormHighlightsTheCardUnderItsMass()
    {
        IntentionParish f;
        const QDate d = thisMonth(10);
        f.schedule("s18", "18:00", weekdayJson(d));
        CalendarPage p(f);
        p.select(d);
        p.page->openAddDialog();
        IntentionFormDialog *form = nullptr;
        // The dialog opens and fills itself in later, so each try looks for it anew, and the
        // fields are touched only once it is initialised.
        QTRY_VERIFY((form = shownDialog<IntentionFormDialog>()) && form->isInitialised());
        form->descriptionField()->setPlainText(QStringLiteral("Za śp. Stanisława"));
        form->orderedByField()->setText(QStringLiteral("Żona"));
        QTRY_VERIFY(form->saveButton()->isEnabled());
        // No time was typed. 18:00 is the time of the day's only Mass, which the form takes over
        // by itself.
        QTRY_COMPARE(intentionFormStateNotifierProvider(f.c).state().massTime, QStringLiteral("18:00"));
        form->saveButton()->click();
        QTRY_COMPARE(p.message(), QStringLiteral("Intencja została zapisana."));
        QTRY_COMPARE(p.idsUnderSlot(0).size(), 1);
        // The day view may rebuild its cards meanwhile: each look finds the card anew.
        const QString id = p.idsUnderSlot(0).first();
        QVERIFY(p.card(id) && p.card(id)->isHighlighted());
        // The highlight has to end by itself within five seconds. The card must still exist at
        // that moment, as a missing card would not show that it had ended.
        QTRY_VERIFY_WITH_TIMEOUT(p.card(id) && !p.card(id)->isHighlighted(), 5000);
        // The id of the last saved intention is cleared along with the highlight, so cards built
        // later are not marked again.
        QVERIFY(!lastSavedIntentionIdProvider(f.c).state());
    }

    // Takes one intention through paid, unpaid, paid, a deletion refused, a deletion confirmed and
    // its undo. Each step needs the result of the one before.
    void cardTogglesPaidAndDeletesWithUndo()
    {
        IntentionParish f;
        const QDate d = thisMonth(9);
        f.add(paidIntention(f, "i1", d, "18:00", true, "Za Jana"));
        CalendarPage p(f);
        p.select(d);
        IntentionCard *card = nullptr;
        QTRY_VERIFY((card = p.card("i1")));
        card->releaseDrag(card->width()); // a swipe to the right
        QTRY_COMPARE(p.message(), QStringLiteral("Stypendium oznaczone jako NIEOPŁACONE."));
        // A failure prints the flag held in the state, the one stored and the number of cards,
        // which shows how far the change got: database, notifier or view.
        QTRY_VERIFY2(p.card("i1") && !p.card("i1")->intention().isPaid,
                     qPrintable(QStringLiteral("state paid=%1 stored paid=%2 cards=%3")
                                    .arg(p.notifier().state().intentions.value(0).isPaid)
                                    .arg(awaitFuture(intentionRepositoryProvider(f.c)->getIntention("i1")).value().value().isPaid)
                                    .arg(p.page->dayView()->cards().size())));

        paidFilterProvider(f.c).set(PaidFilter::unpaid);
        QTRY_VERIFY((card = p.card("i1")));
        card->trigger(IntentionCard::Action::paid);
        // Marked as paid while only unpaid ones are shown, the intention leaves the view and its
        // badge drops to 0, although it is still stored.
        QTRY_VERIFY(!p.card("i1"));
        QCOMPARE(p.page->calendar()->badgeCount(d), 0);
        paidFilterProvider(f.c).set(PaidFilter::all);

        QTRY_VERIFY((card = p.card("i1")));
        card->trigger(IntentionCard::Action::remove);
        // The helper answers the open question and returns its title and text joined by a bar.
        // Answered with no, the deletion must leave the card where it is.
        QVERIFY(answerShownQuestion(false).endsWith(QStringLiteral("Usuń intencję|Czy na pewno chcesz usunąć tę intencję?")));
        QVERIFY(p.card("i1"));
        p.card("i1")->trigger(IntentionCard::Action::remove);
        answerShownQuestion(true);
        QTRY_COMPARE(p.message(), QStringLiteral("Intencja usunięta."));
        QTRY_COMPARE(p.notifier().state().intentions.size(), 0);
        QTRY_VERIFY2(!p.card("i1"), qPrintable(p.page->dayView()->texts().join('|') + QString::number(p.page->dayView()->cards().size())));
        // The undo brings the row back in the database. The refresh that follows makes the
        // calendar read it again before the card is looked for.
        awaitFuture(commandHistoryProvider(f.c).undo());
        (void)awaitFuture(p.notifier().refreshData());
        QTRY_VERIFY(p.card("i1"));
    }

    // The card's four actions are buttons to the mouse, the keyboard and assistive tools alike.
    // Each way in has to reach the same action, in the same order.
    void cardButtonsStandInOrderTakeTheKeyboardAndAreNamed()
    {
        IntentionParish f;
        const QDate d = thisMonth(9);
        f.add(paidIntention(f, "i1", d, "18:00", true, "Za Jana"));
        CalendarPage p(f);
        p.select(d);
        IntentionCard *card = nullptr;
        QTRY_VERIFY((card = p.card("i1")));
        using A = IntentionCard::Action;

        // The paid mark before the texts, the other three after them, none over another.
        const QRect text = card->descriptionRect();
        // The rectangles are compared edge to edge, left to right, so two buttons that overlap by
        // a single pixel fail.
        QVERIFY(card->actionRect(A::paid).right() < text.left());
        QVERIFY(text.right() < card->actionRect(A::notifications).left());
        QVERIFY(card->actionRect(A::notifications).right() < card->actionRect(A::edit).left());
        QVERIFY(card->actionRect(A::edit).right() < card->actionRect(A::remove).left());
        QVERIFY(card->rect().contains(card->actionRect(A::remove)));

        // Assistive tools find each as a button named by its tooltip.
        const QStringList tips{QStringLiteral("Stypendium opłacone (Przeciągnij w prawo, aby zmienić)"),
                               QStringLiteral("Powiadomienia i Potwierdzenie (SMS / E-mail / Bilet)"), QStringLiteral("Edytuj"),
                               QStringLiteral("Usuń")};
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(card);
        QVERIFY(face);
        QStringList names;
        // Children that are not buttons are passed over. The names gathered must then match the
        // tooltips in number and order.
        for (int i = 0; i < face->childCount(); ++i)
            if (QAccessibleInterface *child = face->child(i); child && child->role() == QAccessible::Button) {
                names << child->text(QAccessible::Name);
                // The way back from child to index must agree with the way there, as assistive
                // tools use both.
                QCOMPARE(face->indexOfChild(child), i);
            }
        QCOMPARE(names, tips);
        QCOMPARE(card->toolTip(A::remove), tips.last());

        // Tab and Backtab walk the four; Space presses the one the keyboard is on.
        card->window()->activateWindow();
        // Only an active window gives its widgets the keyboard focus, so the key presses have to
        // wait for it.
        QVERIFY(QTest::qWaitForWindowActive(card->window()));
        card->setFocus(Qt::TabFocusReason);
        // Coming in by Tab lands on the first button. Two Tabs from there pass the notifications
        // and stop at edit, and two Backtabs lead back.
        QCOMPARE(card->focusedAction(), std::optional(A::paid));
        QTest::keyClick(card, Qt::Key_Tab);
        QTest::keyClick(card, Qt::Key_Tab);
        QCOMPARE(card->focusedAction(), std::optional(A::edit));
        QTest::keyClick(card, Qt::Key_Backtab);
        QTest::keyClick(card, Qt::Key_Backtab);
        QCOMPARE(card->focusedAction(), std::optional(A::paid));
        QTest::keyClick(card, Qt::Key_Space);
        QTRY_COMPARE(p.message(), QStringLiteral("Stypendium oznaczone jako NIEOPŁACONE."));

        // Pressed by an assistive tool, or clicked, a button acts; a click starts no drag.
        QTRY_VERIFY((card = p.card("i1")));
        // Marking the intention unpaid may have replaced the card, so both the card and its
        // accessible interface are fetched again.
        face = QAccessible::queryAccessibleInterface(card);
        // The last child is taken for the delete button, and its name is checked before it is
        // pressed.
        QAccessibleInterface *remove = face->child(face->childCount() - 1);
        QVERIFY(remove && remove->actionInterface());
        QCOMPARE(remove->text(QAccessible::Name), tips.last());
        // The press must open the same question as the mouse click below. Both are answered with
        // no, so the card stays for the next step.
        remove->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QVERIFY(answerShownQuestion(false).endsWith(QStringLiteral("Usuń intencję|Czy na pewno chcesz usunąć tę intencję?")));
        const QPoint onDelete = card->actionRect(A::remove).center();
        QTest::mouseClick(card, Qt::LeftButton, {}, onDelete);
        QVERIFY(answerShownQuestion(false).endsWith(QStringLiteral("Usuń intencję|Czy na pewno chcesz usunąć tę intencję?")));
        // Press and release at one spot must not leave the card shifted as if a swipe had begun.
        QCOMPARE(card->dragOffset(), 0);

        // A mere move reaches the buttons as the window hands it on: to the widget under it.
        for (A action : {A::edit, A::paid}) {
            const QPoint at = card->actionRect(action).center();
            // childAt gives null where no child widget covers the point; then the card itself
            // receives the move.
            QWidget *under = card->childAt(at);
            QWidget *target = under ? under : card;
            // The position is given in the target's coordinates, since a child under the pointer
            // has its own origin. No button is held, so this is a hover and not a drag.
            QMouseEvent move(QEvent::MouseMove, target->mapFrom(card, at), card->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QCOMPARE(card->hoveredButton(), int(action));
            QCOMPARE(card->cursor().shape(), Qt::PointingHandCursor);
        }
    }

    // The card paints its texts itself, so what is on the screen, what texts() returns and what
    // assistive tools read have to be checked apart from each other.
    void cardPaintsItsTextsAsTypedAndNamesThem()
    {
        IntentionParish f;
        const QDate d = thisMonth(9);
        f.add(paidIntention(f, "i1", d, "18:00", true, QStringLiteral("<b>Za</b> Jana & syna")));
        // Long enough to run well past four lines at the page's width.
        f.add(paidIntention(f, "i2", d, "18:00", true, QStringLiteral("Za zmarłych z rodziny ").repeated(30)));
        CalendarPage p(f);
        p.select(d);
        IntentionCard *card = nullptr, *longCard = nullptr;
        QTRY_VERIFY((card = p.card("i1")) && (longCard = p.card("i2")));
        QTRY_VERIFY(card->isVisible() && card->width() > 0);

        // The office's text as typed, not read as markup; the line under it beside it.
        const QString subtitle = QStringLiteral("Zamówiona przez: Rodzina · 50.00 PLN");
        // The family and the 50.00 come from the fixture's defaults. The tags and the ampersand
        // have to come back unchanged.
        QCOMPARE(card->texts(), (QStringList{QStringLiteral("<b>Za</b> Jana & syna"), subtitle}));
        QVERIFY(p.page->dayView()->texts().contains(QStringLiteral("<b>Za</b> Jana & syna")));
        QCOMPARE(QAccessible::queryAccessibleInterface(card)->text(QAccessible::Name),
                 QStringLiteral("<b>Za</b> Jana & syna, ") + subtitle);

        // Painted where the description stands, over the card's ground.
        const QImage shot = card->grab().toImage();
        const QRect text = card->descriptionRect();
        // One pixel near the lower right corner of the description serves as the ground colour
        // that the others are compared with.
        const QRgb ground = shot.pixel(text.right() - 1, text.bottom() - 1);
        int inked = 0;
        for (int x = text.left(); x <= text.right(); ++x)
            for (int y = text.top(); y <= text.bottom(); ++y)
                inked += shot.pixel(x, y) != ground;
        // Asks for more than 50 differing pixels, so that a few stray ones at an edge do not pass
        // for painted text.
        QVERIFY2(inked > 50, qPrintable(QString::number(inked)));

        // A long description stops at four lines, the line under it still below.
        const QFontMetrics demi([&] {
            // The font a label would use: the application's font for QLabel in demi-bold, with
            // whatever it leaves unset taken from the card.
            QFont font = QApplication::font("QLabel");
            font.setWeight(QFont::DemiBold);
            return font.resolve(longCard->font());
        }());
        // Four line spacings and 2 pixels: a spacing of 17, for instance, gives 70.
        QTRY_COMPARE(longCard->descriptionRect().height(), demi.lineSpacing() * 4 + 2);
        QVERIFY(longCard->height() > longCard->descriptionRect().bottom() + demi.height());
    }

    // Descriptions that wrap in different ways: on one line, over a few, past the limit of four,
    // with breaks and tabs inside, without a place to break, and from right to left.
    void cardMeasuresItsTextsAsLabels_data()
    {
        QTest::addColumn<QString>("description");
        QTest::newRow("short") << QStringLiteral("Za Jana");
        QTest::newRow("wrapping") << QStringLiteral("Za śp. Jana Kowalskiego, w 12. rocznicę śmierci, oraz za zmarłych z rodzin Nowaków i Kowalskich");
        QTest::newRow("past four lines") << QStringLiteral("O zdrowie i błogosławieństwo Boże dla całej rodziny ").repeated(12);
        QTest::newRow("line breaks and tabs") << QStringLiteral("Za Jana\nza Marię\r\tw rocznicę\t\tślubu");
        // 180 characters without a blank, so the text offers no ordinary place between words to
        // wrap.
        QTest::newRow("one long word") << QStringLiteral("Za_").repeated(60);
        QTest::newRow("right to left") << QStringLiteral("שלום עליכם, سلام عليكم ").repeated(6);
    }
    // Against the labels a card held before it painted its texts: the same sizes for the layouts
    // and the description in the same place.
    void cardMeasuresItsTextsAsLabels()
    {
        QFETCH(QString, description);
        QWidget holder;
        installTheme(&holder, lightTheme());
        // The card and a set of real labels with the same content stand in one themed holder, so
        // both take their fonts from the same theme.
        auto *l = new QVBoxLayout(&holder);
        Intention i;
        i.id = QStringLiteral("i1");
        i.description = description;
        i.orderedBy = QStringLiteral("Rodzina");
        i.amount = 50;
        IntentionParish f;
        auto *card = new IntentionCard(f.c, i, 6);
        l->addWidget(card);
        auto *label = new QWidget;
        l->addWidget(label);
        auto *outer = new QVBoxLayout(label);
        // The 6 above and below is the number the card was given as its third argument.
        outer->setContentsMargins(0, 6, 0, 6);
        auto *front = new QWidget;
        outer->addWidget(front);
        auto *row = new QHBoxLayout(front);
        row->setContentsMargins(12, 10, 8, 10);
        row->setSpacing(10);
        const QSize button = card->actionRect(IntentionCard::Action::paid).size();
        // An empty space of a button's size holds each button's place, one before the texts and
        // three after them, so the description is left the same width as in the card.
        auto room = [&] { row->addItem(new QSpacerItem(button.width(), button.height(), QSizePolicy::Fixed, QSizePolicy::Fixed)); };
        room();
        auto *texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto *text = new QLabel(description);
        // Without this the label would guess the format, and could read a description as markup
        // that the card paints as plain text.
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        QFont demi = text->font();
        demi.setWeight(QFont::DemiBold);
        text->setFont(demi);
        auto *under = new QLabel(IntentionCard::subtitleFor(i));
        under->setObjectName(QStringLiteral("pageMuted"));
        texts->addWidget(text);
        texts->addWidget(under);
        row->addLayout(texts, 1);
        room();
        room();
        room();
        holder.resize(900, 1400);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        // Set only after the holder is on the screen, when the label has its final font; the line
        // spacing of an earlier font would give another limit.
        text->setMaximumHeight(text->fontMetrics().lineSpacing() * 4 + 2);
        QCOMPARE(card->minimumSizeHint(), label->minimumSizeHint());
        // Starts at the card's own minimum width, where the texts wrap most, and goes on to widths
        // with ever more room.
        for (int width : {card->minimumSizeHint().width(), 560, 700, 880}) {
            QCOMPARE(card->heightForWidth(width), label->heightForWidth(width));
            card->resize(width, card->heightForWidth(width));
            label->resize(width, label->heightForWidth(width));
            // Lays out both at once. Otherwise the rectangles compared next would be those of the
            // previous width until the event loop ran.
            card->layout()->activate();
            label->layout()->activate();
            // The label's position is brought into the outer widget's coordinates, which match the
            // card's, as both have their origin at their own top left corner.
            QCOMPARE(card->descriptionRect(), QRect(text->mapTo(label, QPoint()), text->size()));
        }
    }

    // Measured once, the texts are measured anew when the card's font changes, and only then.
    void cardMeasuresAgainWhenItsFontChanges()
    {
        QWidget holder;
        installTheme(&holder, lightTheme());
        auto *l = new QVBoxLayout(&holder);
        Intention i;
        i.id = QStringLiteral("i1");
        i.description = QStringLiteral("Za śp. Jana Kowalskiego, w 12. rocznicę śmierci, oraz za zmarłych z rodzin Nowaków");
        IntentionParish f;
        auto *card = new IntentionCard(f.c, i, 6);
        l->addWidget(card);
        holder.resize(600, 400);
        holder.show();
        QVERIFY(QTest::qWaitForWindowExposed(&holder));
        const int before = card->heightForWidth(400);
        // Setting the font the card already has must leave the measured height as it was.
        card->setFont(card->font());
        QCOMPARE(card->heightForWidth(400), before);
        QFont larger = card->font();
        larger.setPointSizeF(larger.pointSizeF() * 2);
        card->setFont(larger);
        // At twice the point size the same description needs more height at the same width. An
        // unchanged height would mean that the old measurements were still in use.
        QVERIFY(card->heightForWidth(400) > before);
        QVERIFY(card->minimumSizeHint().width() > 0);
    }
    // When the database turns down a deletion that was begun with a swipe, the card must slide
    // back and the error must be told.
    void failedSwipeDeleteBringsTheCardBack()
    {
        IntentionParish f;
        const QDate d = thisMonth(9);
        f.add(paidIntention(f, "i1", d, "18:00", false, "Za Jana"));
        CalendarPage p(f);
        p.select(d);
        IntentionCard *card = nullptr;
        QTRY_VERIFY((card = p.card("i1")));
        // From here on any UPDATE of an intention is aborted by the database. The trigger also
        // stops a deletion, since that marks the row instead of removing it, and it is made after
        // the row was inserted and shown.
        f.database().run([](db::Connection &c) {
            c.execute(QStringLiteral("CREATE TRIGGER refuse_delete BEFORE UPDATE ON intentions "
                                     "BEGIN SELECT RAISE(ABORT, 'baza tylko do odczytu'); END"));
        });
        // Becomes null if the card is destroyed, so the checks at the end speak of the very card
        // that was swiped and not of a replacement.
        QPointer<IntentionCard> guard(card);
        // A release a full width to the left asks for deletion; to the right it would change the
        // paid mark.
        card->releaseDrag(-card->width());
        answerShownQuestion(true);
        QTRY_VERIFY2(p.message().startsWith(QStringLiteral("Błąd usuwania: ")), qPrintable(p.message()));
        QVERIFY(guard);
        QCOMPARE(guard->dragOffset(), 0);
    }

    // An amount of 0 is left out together with its dot, any other is written with a point and two
    // decimals, and a missing name is replaced by a general word.
    void cardSubtitle_data()
    {
        QTest::addColumn<QString>("orderedBy");
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("subtitle");
        QTest::newRow("no amount") << "Jan" << 0.0 << "Zamówiona przez: Jan";
        QTest::newRow("nobody named") << "" << 0.0 << "Zamówiona przez: Parafianin";
        QTest::newRow("whole amount") << "Jan" << 50.0 << "Zamówiona przez: Jan · 50.00 PLN";
        QTest::newRow("cents") << "Jan" << 12.5 << "Zamówiona przez: Jan · 12.50 PLN";
    }
    void cardSubtitle()
    {
        QFETCH(QString, orderedBy);
        QFETCH(double, amount);
        QFETCH(QString, subtitle);
        // No database and no widget: the line is worked out from the intention alone.
        Intention i;
        i.orderedBy = orderedBy;
        i.amount = amount;
        QCOMPARE(IntentionCard::subtitleFor(i), subtitle);
    }

    // Menu, preset bar and filter button show one and the same paid filter. Whichever changes it,
    // the other two have to follow.
    void headerFilterMenuAndPresetsAgree()
    {
        IntentionParish f;
        CalendarPage p(f);
        IntentionsCalendarHeader *h = p.page->header();
        QMenu *menu = h->buildPaidFilterMenu();
        menu->actions().at(2)->trigger(); // "Tylko nieopłacone"
        QCOMPARE(paidFilterProvider(f.c).state(), PaidFilter::unpaid);
        QCOMPARE(h->presetBar(false)->selectedId(), QStringLiteral("unpaid"));
        QCOMPARE(h->filterButton()->options().label, QStringLiteral("Nieopłacone"));
        h->presetBar(false)->choose({QStringLiteral("paid"), QStringLiteral("Opłacone")});
        QCOMPARE(h->filterButton()->options().label, QStringLiteral("Opłacone"));
        h->presetBar(false)->choose({QStringLiteral("other"), QStringLiteral("?")});
        // A preset with an id the header does not know changes nothing, so the filter stays on
        // paid from the step before.
        QCOMPARE(paidFilterProvider(f.c).state(), PaidFilter::paid);
        // The menu was built for this caller and was not shown, so it is deleted here.
        delete menu;
    }

    // The calendar runs from January 2020 to December 2030. At either end the button that would
    // lead out of it is disabled.
    void monthButtonsStopAtTheCalendarRange()
    {
        IntentionParish f;
        CalendarPage p(f);
        p.notifier().onPageChanged(QDateTime(QDate(2020, 1, 15), QTime(0, 0)));
        QTRY_COMPARE(p.page->header()->monthLabel(), QStringLiteral("Styczeń 2020"));
        QVERIFY(!p.page->header()->previousButton(false)->isEnabled());
        p.notifier().onPageChanged(QDateTime(QDate(2030, 12, 1), QTime(0, 0)));
        QTRY_COMPARE(p.page->header()->monthLabel(), QStringLiteral("Grudzień 2030"));
        QVERIFY(!p.page->header()->nextButton(false)->isEnabled());
        // At the last month only the way forward is closed.
        QVERIFY(p.page->header()->previousButton(false)->isEnabled());
    }

    // The export takes the month's intentions whatever filter and search are set, and does not ask
    // for a file name when there are none.
    void exportWritesTheWholeMonth()
    {
        IntentionParish f;
        QTemporaryDir dir;
        auto saver = std::make_shared<StandInFileSaveDialog>(dir.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(saver);
        CalendarPage p(f);
        (void)awaitFuture(p.page->header()->exportIntentionsToCsv());
        QCOMPARE(p.message(), QStringLiteral("Brak intencji do wyeksportowania."));
        // The empty name shows that the save dialog was not reached at all.
        QVERIFY(saver->lastSuggestedName().isEmpty());

        f.add(paidIntention(f, "p1", thisMonth(3), "18:00", true, "Opłacona"));
        f.add(paidIntention(f, "u1", thisMonth(4), "18:00", false, "Nieopłacona"));
        // Waits for the calendar to hold both, as the header exports what the state has at that
        // moment.
        QTRY_COMPARE(p.notifier().state().intentions.size(), 2);
        // The unpaid intention is hidden on the page by this filter, and yet it has to appear in
        // the file.
        paidFilterProvider(f.c).set(PaidFilter::paid);
        intentionsSearchQueryProvider(f.c).set(QStringLiteral("Opłacona"));
        (void)awaitFuture(p.page->header()->exportIntentionsToCsv());
        QFile file(dir.filePath(saver->lastSuggestedName()));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saver->lastSuggestedName()));
        const QString text = QString::fromUtf8(file.readAll());
        QVERIFY(text.contains(QStringLiteral("Nieopłacona")));
        // contains() minds the case, so the capital letter keeps "Nieopłacona" from passing for
        // this one.
        QVERIFY(text.contains(QStringLiteral("Opłacona")));
        PlatformFacilities::instance().clear();
    }

    // Choosing the reminders entry must open them for the time 24 hours from now, and not for the
    // day selected in the calendar.
    void remindersOpenForTheDayAhead()
    {
        IntentionParish f;
        auto actions = std::make_shared<CalendarHeaderActions>();
        QDateTime asked;
        actions->openReminders = [&asked](QWidget *, const QDateTime &day) { asked = day; };
        // Replaced before the page is built, so the header finds the recording action and opens no
        // real window.
        f.c.overrideWithValue(calendarHeaderActionsProvider, actions);
        CalendarPage p(f);
        p.page->header()->chooseMenuEntry(QStringLiteral("reminders"));
        // The two moments are taken one after the other, so a difference under five seconds is
        // allowed.
        QVERIFY(std::abs(asked.secsTo(QDateTime::currentDateTime().addSecs(24 * 3600))) < 5);
    }

    // The same scan runs twice, first through a header alone without a parish, then through a page
    // with one.
    void scansCreateIntentionsOnlyForAParish()
    {
        // Without a current parish nothing is read or stored.
        {
            SetupFixture noParish;
            auto scan = std::make_shared<ScriptedBatchScan>();
            scan->entries = {ParishRecordDto{}};
            noParish.c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scan);
            // A header by itself is enough here, since the refusal comes before anything is shown
            // or stored.
            IntentionsCalendarHeader header(noParish.c, {});
            (void)awaitFuture(header.scanIntentionsOcr());
            QCOMPARE(intentionsTestMessageProvider(noParish.c).state(), std::optional(UniversalImportHandler::missingParishText()));
            QVERIFY(!scan->saved);
        }
        IntentionParish f;
        auto scan = std::make_shared<ScriptedBatchScan>();
        ParishRecordDto one;
        one.sacramentType = QStringLiteral("intencja");
        one.dateOfSacrament = thisMonth(5).toString(QStringLiteral("dd.MM.yyyy"));
        one.notes = QStringLiteral("Za Jana");
        // The same record twice: both must be stored, as equal entries in one scan are not merged.
        scan->entries = {one, one};
        f.c.overrideWithValue<BatchScanCapture>(batchScanCaptureProvider, scan);
        CalendarPage p(f);
        (void)awaitFuture(p.page->header()->scanIntentionsOcr());
        QVERIFY(scan->saved);
        QCOMPARE(scan->word, QStringLiteral("intencja"));
        QCOMPARE(p.message(), QStringLiteral("Pomyślnie dodano 2 intencji mszalnych ze skanu."));
        const auto all = awaitFuture(intentionRepositoryProvider(f.c)->getAllIntentions());
        // A failed read gives an empty list here, so it shows up as a wrong count and not as a
        // crash.
        QCOMPARE(all.value_or(QList<Intention>()).size(), 2);
    }
};

SORVIA_TEST(TestIntentionsCalendarPage)
#include "test_intentions_calendar_page.moc"
