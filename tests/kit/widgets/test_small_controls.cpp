/*
 * Covers the small interactive controls of the kit, from hover buttons, the search field and the
 * time field to the undo bar, together with how themes and the glass card are painted. Most tests
 * put a control in a UiKitWindow, send it synthetic mouse, key or hover events and read back its
 * state or the calls its callback made. Painting is judged by pixels, taken from icons, grabs or
 * renders. The undo tests share a ProviderContainer between the widget and the command history, so
 * a change made to one is seen in the other.
 */
#include "kit/commands/command_history.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/app_dropdown.h"
#include "kit/widgets/glass_container.h"
#include "kit/widgets/kit_calendar.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/liquid_search_field.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/time_field.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/undo_redo_bar.h"
#include "kit/widgets/widget_kit.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "support/ui_kit_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPushButton>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QTest>
#include <QToolButton>

namespace {
// A command whose undo waits until the test lets it finish.
class SlowCommand : public UndoableCommand {
public:
    explicit SlowCommand(QString label) : m_label(std::move(label)) {}
    QFuture<void> execute() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> undo() override
    {
        ++undos;
        // Each undo gets a new promise, held by the member. A QPromise destroyed before finish()
        // cancels its future, so it has to stay alive until release().
        pending = std::make_shared<QPromise<void>>();
        pending->start();
        return pending->future();
    }
    QString label() const override { return m_label; }
    // Completes the undo in progress; it does nothing if none was ever started.
    void release()
    {
        if (pending)
            pending->finish();
    }
    int undos = 0;
    std::shared_ptr<QPromise<void>> pending;

private:
    QString m_label;
};

// A command whose futures are finished from the start, for tests in which only the order of the
// history matters.
class InstantCommand : public UndoableCommand {
public:
    explicit InstantCommand(QString label) : m_label(std::move(label)) {}
    QFuture<void> execute() override { return QtFuture::makeReadyFuture(); }
    QFuture<void> undo() override { return QtFuture::makeReadyFuture(); }
    QString label() const override { return m_label; }

private:
    QString m_label;
};

void enter(QWidget *w) { QCoreApplication::sendEvent(w, new QEnterEvent(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5))); }
// sendEvent delivers the event before it returns, so the control has already reacted when the
// caller checks it, and the event can live on the stack.
void leave(QWidget *w)
{
    QEvent e(QEvent::Leave);
    QCoreApplication::sendEvent(w, &e);
}
// A backdrop that is not one colour, so that a wrong blend shows.
QImage backdrop(QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // The pixels vary in colour and in alpha, which runs from 128 to 255. The one at (10, 20) has
    // red 70, green 100 and alpha 128 + 30 = 158.
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixelColor(x, y, QColor((x * 7) % 256, (y * 5) % 256, 100, 128 + (x + y) % 128));
    return image;
}
} // namespace

class SmallControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hoverShowsTheLabel()
    {
        UiKitWindow w(1000, 600);
        auto *button = w.show(new LiquidHoverExpandButton({.icon = "filter_alt", .label = "Filtruj", .onPressed = [] {}}));
        // The collapsed width is measured rather than written down, so the test does not depend on
        // the font or the icon size. The 30 px below only demand a clear growth.
        const int collapsed = button->sizeHint().width();
        QVERIFY(!button->isExpanded());
        enter(button);
        QVERIFY(button->isExpanded());
        QVERIFY(button->sizeHint().width() > collapsed + 30);
        leave(button);
        QCOMPARE(button->sizeHint().width(), collapsed);
        auto *always = w.show(new LiquidHoverExpandButton({.icon = "add", .label = "Dodaj", .alwaysExpanded = true}));
        QVERIFY(always->isExpanded());
        // Checked without a hover event, since this button has to be fully open from the start.
        QCOMPARE(always->expansion(), 1.0);
    }

    void shadowsAndActions()
    {
        UiKitWindow w(1000, 600);
        int presses = 0;
        auto *filled = w.show(new LiquidHoverExpandButton({.icon = "add", .label = "Dodaj chrzest", .onPressed = [&] { ++presses; }, .filled = true}));
        // A filled button has its shadow already at 0, while a plain one has none at 0 and gains
        // it at 1.
        QVERIFY(filled->look(0).shadow.has_value());
        auto *plain = w.show(new LiquidHoverExpandButton({.icon = "print", .label = "Drukuj", .tooltip = "Drukuj dokumenty chrztów"}));
        QVERIFY(!plain->look(0).shadow.has_value());
        QVERIFY(plain->look(1).shadow.has_value());
        QCOMPARE(plain->toolTip(), QStringLiteral("Drukuj dokumenty chrztów"));
        QCOMPARE(filled->toolTip(), QStringLiteral("Dodaj chrzest")); // without a tooltip: the label
        // Without an action: announced as disabled, the hand cursor stays, taps do nothing.
        QVERIFY(!plain->isEnabled());
        QCOMPARE(plain->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(plain, Qt::LeftButton, {}, plain->rect().center());
        QTest::mouseClick(filled, Qt::LeftButton, {}, filled->rect().center());
        // Both buttons were clicked, but only the filled one was given an action, so a single
        // press is counted.
        QCOMPARE(presses, 1);
    }

    void parishGuardedAddWorksOnlyWithAParish_data()
    {
        QTest::addColumn<QString>("parishId");
        QTest::addColumn<int>("presses");
        QTest::newRow("no parish yet") << "" << 0;
        QTest::newRow("placeholder id") << "test_parish" << 1;
    }
    void parishGuardedAddWorksOnlyWithAParish()
    {
        QFETCH(QString, parishId);
        QFETCH(int, presses);
        UiKitWindow w(1000, 600);
        int count = 0;
        auto *add = w.show(new ParishGuardedAddButton(parishId, {}, QStringLiteral("Dodaj chrzest"), [&] { ++count; }));
        // The test passes neither an icon nor a filled flag; the guarded button sets both itself.
        QCOMPARE(add->options().icon, QStringLiteral("add"));
        QVERIFY(add->options().filled);
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QCOMPARE(count, presses);
    }

    void tapScaleShrinksWhilePressedAndReportsTheTap_data()
    {
        QTest::addColumn<bool>("animations");
        QTest::newRow("animations on") << true;
        QTest::newRow("animations off") << false;
    }
    void tapScaleShrinksWhilePressedAndReportsTheTap()
    {
        QFETCH(bool, animations);
        // The fourth argument switches the window's animations, so the same steps run with and
        // without them.
        UiKitWindow w(1000, 600, QLocale(QLocale::Polish), animations);
        int taps = 0;
        auto *label = new QLabel(QStringLiteral("Przycisk"));
        label->setFixedSize(120, 40);
        auto *scale = new TapScale(label, [&] { ++taps; }, 0.97);
        w.layout->addWidget(scale, 0, Qt::AlignLeft | Qt::AlignTop);
        w.showEmpty();
        // The press goes to the label inside, not to the TapScale around it, so the wrapper has to
        // notice the mouse events of its child.
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
        QTest::qWait(130);
        // After the wait the scale must be below 1.0 exactly when animations are on. With them off
        // it has to stay at 1.0 even while pressed, and the tap still counts.
        QCOMPARE(scale->currentScale() < 1.0, animations);
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(10, 10));
        QCOMPARE(taps, 1);
        QTRY_COMPARE(scale->currentScale(), 1.0);
        // Released outside: no tap.
        QTest::mousePress(label, Qt::LeftButton, {}, QPoint(10, 10));
        // The label is 120 px wide and the mouse stays grabbed by the press, so a release at x =
        // 300 still arrives there but lies outside it.
        QTest::mouseRelease(label, Qt::LeftButton, {}, QPoint(300, 10));
        QCOMPARE(taps, 1);
    }

    // Digits typed into the time field make the time; the arrows still step it.
    void timeFieldTakesTypedDigits_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QTime>("expected");
        QTest::newRow("four digits") << "0930" << QTime(9, 30);
        QTest::newRow("with a colon") << "7:15" << QTime(7, 15);
        QTest::newRow("evening") << "1800" << QTime(18, 0);
        // No hour has 6 as its tens digit, so 6 completes the hour and 4 and 5 become the minutes.
        QTest::newRow("a digit that ends the hour") << "645" << QTime(6, 45);
        // 25 is no hour, so the 2 stands alone and the 5 opens the minutes, giving 2:05.
        QTest::newRow("hour over 23 starts the minutes") << "25" << QTime(2, 5);
        // After the hour 12, a 7 cannot be the tens of the minutes, so it is taken as 07.
        QTest::newRow("a minute digit over 5") << "127" << QTime(12, 7);
    }
    void timeFieldTakesTypedDigits()
    {
        QFETCH(QString, typed);
        QFETCH(QTime, expected);
        // The starting time differs from the expected time of each row, so a field that ignored
        // the keys would fail.
        TimeField field(QTime(16, 47));
        field.show();
        QTest::keyClicks(&field, typed);
        QCOMPARE(field.time(), expected);
        QTest::keyClick(&field, Qt::Key_Up);
        QCOMPARE(field.time(), expected.addSecs(60));
    }

    // The pickers' calendar reads in both themes: day names, weekdays and weekends stand out from
    // its card (Qt's own red weekends do not), the month arrows are the kit's.
    void calendarReadsInBothThemes_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void calendarReadsInBothThemes()
    {
        QFETCH(bool, dark);
        const SorviaTheme theme = dark ? darkTheme() : lightTheme();
        QWidget holder;
        // The theme goes onto the holder before the calendar is made, so the calendar is built
        // under a parent that already has it.
        installTheme(&holder, theme);
        auto *calendar = new KitCalendar(&holder);
        holder.resize(420, 320);
        holder.show();
        const QColor card = theme.colors.card;
        const QTextCharFormat header = calendar->headerTextFormat();
        QCOMPARE(header.background().color(), card);
        QVERIFY(contrastRatio(header.foreground().color(), card) >= 4.5);
        // Qt numbers the days from Monday = 1 to Sunday = 7, so the loop includes the weekend. The
        // day's number is the failure message, which tells which column is hard to read.
        for (int day = Qt::Monday; day <= Qt::Sunday; ++day) {
            const QColor ink = calendar->weekdayTextFormat(Qt::DayOfWeek(day)).foreground().color();
            QVERIFY2(contrastRatio(ink, card) >= 4.5, qPrintable(QString::number(day)));
        }
        QCOMPARE(calendar->firstDayOfWeek(), Qt::Monday);
        // This is the object name Qt itself gives to the next-month button inside a
        // QCalendarWidget.
        auto *next = calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_nextmonth"));
        QVERIFY(next);
        const QImage arrow = next->icon().pixmap(20).toImage();
        QColor drawn;
        // Takes the colour of the first opaque pixel of the arrow, passing over its smoothed
        // edges, to compare it with the theme's heading colour.
        for (int y = 0; y < arrow.height() && !drawn.isValid(); ++y)
            for (int x = 0; x < arrow.width(); ++x)
                if (qAlpha(arrow.pixel(x, y)) == 255) {
                    drawn = arrow.pixelColor(x, y);
                    break;
                }
        QCOMPARE(drawn.rgb(), theme.colors.heading.rgb());

        // Saves a picture for viewing by eye, only when the variable names a directory. It comes
        // after all checks, because it moves the calendar down to make room for a time field.
        if (const QString dir = qEnvironmentVariable("SORVIA_KIT_SHOTS"); !dir.isEmpty()) {
            auto *time = new TimeField(QTime(9, 30), &holder);
            time->move(10, 10);
            time->show();
            calendar->move(0, 60);
            holder.resize(420, 380);
            settleEvents(5);
            holder.grab().save(dir + (dark ? "/kit_calendar_dark.png" : "/kit_calendar_light.png"));
        }
    }

    // A check box is the kit's: its box fills with the primary colour when ticked, in either
    // theme (the platform's white box would stand on a dark card).
    void checkBoxTakesTheKitLook_data() { calendarReadsInBothThemes_data(); }
    void checkBoxTakesTheKitLook()
    {
        QFETCH(bool, dark);
        const SorviaTheme theme = dark ? darkTheme() : lightTheme();
        QWidget holder;
        installTheme(&holder, theme);
        auto *box = new QCheckBox(QStringLiteral("Akceptuję regulamin"), &holder);
        holder.resize(300, 60);
        holder.show();
        settleEvents(3);
        QStyleOptionButton option;
        option.initFrom(box);
        // The style is asked where it draws the box, so the probe follows the indicator if its
        // size or place changes.
        const QRect indicator = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
        QVERIFY(indicator.width() >= 18);
        // Inside the rounded edge, clear of the check mark.
        const QPoint inside = indicator.topLeft() + QPoint(indicator.width() / 2, 3);
        // Each call grabs the widget anew, so the second one sees the ticked state. The grab is in
        // device pixels, hence the scaling: at a ratio of 2, the point (9, 3) is read at (18, 6).
        const auto at = [&] { return box->grab().toImage().pixelColor(inside * box->devicePixelRatioF()).rgb(); };
        // The unticked box must not have the primary colour yet, otherwise the comparison after
        // ticking would prove nothing.
        QVERIFY(at() != theme.colors.primary.rgb());
        box->setChecked(true);
        QCOMPARE(at(), theme.colors.primary.rgb());
    }

    void dropdownOverValues()
    {
        UiKitWindow w(1000, 600);
        QString picked;
        auto *dropdown = w.show(new AppDropdown<QString>(std::nullopt, {"Techniczne", "Rozliczenia"}, QStringLiteral("Kategoria"),
                                                         [&](const QString &v) { picked = v; },
                                                         [](const QString &v) { return v; }));
        // With no initial value nothing is selected, so the label text serves as the placeholder
        // and the separate label stays hidden.
        QCOMPARE(dropdown->comboBox()->currentIndex(), -1);
        QVERIFY(!dropdown->labelView()->isVisible());
        QCOMPARE(dropdown->comboBox()->placeholderText(), QStringLiteral("Kategoria"));
        dropdown->comboBox()->setCurrentIndex(1);
        // QComboBox emits activated only for a choice made by the user, not from setCurrentIndex,
        // so the test emits it to stand for that choice.
        Q_EMIT dropdown->comboBox()->activated(1);
        QCOMPARE(picked, QStringLiteral("Rozliczenia"));
    }

    void searchFieldWidths_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("expanded");
        QTest::newRow("390") << 390 << 165;
        QTest::newRow("500") << 500 << 190;
        QTest::newRow("1280") << 1280 << 220;
    }
    void searchFieldWidths()
    {
        QFETCH(int, screen);
        QFETCH(int, expanded);
        UiKitWindow w(screen, 600);
        auto *field = new LiquidSearchField({}, QStringLiteral("Szukaj wpisu..."));
        w.layout->addWidget(field, 0, Qt::AlignLeft | Qt::AlignTop);
        w.showEmpty();
        // The size hint is 10 px wider than the box: 44 for the resting circle of 34, and 175 for
        // the 165 px box in the 390 px window.
        QCOMPARE(field->sizeHint().width() - 10, 34); // a circle at rest
        enter(field);
        QCOMPARE(field->sizeHint().width() - 10, expanded);
        leave(field);
        QCOMPARE(field->sizeHint().width() - 10, 34);
    }

    void searchFieldReportsAndClears()
    {
        UiKitWindow w(1280, 600);
        QStringList reported;
        // Declared outside the field and only passed by pointer, so that the test can go on using
        // it after deleting the field.
        TextController pageOwned;
        auto *field = new LiquidSearchField([&](const QString &t) { reported << t; }, QStringLiteral("Szukaj..."), &pageOwned);
        w.layout->addWidget(field, 0, Qt::AlignLeft | Qt::AlignTop);
        w.showEmpty();
        QVERIFY(!field->clearButton()->isVisible());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
        QTest::keyClicks(field->input(), QStringLiteral("Now"));
        // The extra parentheses are needed because the preprocessor would split the braced list
        // into macro arguments at its commas.
        QCOMPARE(reported, (QStringList{"N", "No", "Now"}));
        QCOMPARE(pageOwned.text(), QStringLiteral("Now"));
        // Focus and hover are both taken away, so that only the text is left as a reason to stay
        // open.
        field->input()->clearFocus();
        leave(field);
        QVERIFY(field->isExpanded()); // text keeps it open
        QVERIFY(field->clearButton()->isVisible());
        QTest::mouseClick(field->clearButton(), Qt::LeftButton);
        QCOMPARE(reported.last(), QString());
        // Clearing changes both the input and the page's controller, yet the callback must hear of
        // it just once.
        QCOMPARE(reported.count(QString()), 1);
        QVERIFY(!field->isExpanded());
        // The page's controller outlives the field.
        delete field;
        // Setting the text now must not reach the deleted field through a connection left over
        // from it.
        pageOwned.setText(QStringLiteral("dalej"));
        QCOMPARE(pageOwned.text(), QStringLiteral("dalej"));
    }

    // A quick click on the closed circle (no hover before it) while the box widens in its animation:
    // what is typed next goes into the box, not to the control after it.
    void searchFieldTakesTheKeysOfAClickOnItsCircle()
    {
        UiKitWindow w(1280, 600, QLocale(QLocale::Polish), true);
        QStringList reported;
        auto *field = new LiquidSearchField([&](const QString &t) { reported << t; }, QStringLiteral("Szukaj..."));
        w.layout->addWidget(field, 0, Qt::AlignLeft | Qt::AlignTop);
        // A second control gives the focus somewhere else to go, so that losing it while the box
        // widens would show.
        auto *next = new QPushButton(QStringLiteral("Filtry"));
        w.layout->addWidget(next, 0, Qt::AlignLeft | Qt::AlignTop);
        w.showEmpty();
        // The keyboard's focus moves as it does in an active window.
        w.window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.window.get()));
        QVERIFY(!field->isExpanded());
        QTest::mouseClick(field, Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(field->input()->hasFocus());
        // The keys go to whichever widget holds the focus, not straight to the input; sending them
        // to the input directly would hide a lost focus.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Now"));
        QCOMPARE(reported, (QStringList{"N", "No", "Now"}));
        QTRY_VERIFY(field->input()->width() > 100); // and it still widens
        QVERIFY(field->input()->hasFocus());
    }

    void undoRedoBarFollowsTheHistory()
    {
        // Declared before the window so that it is destroyed after it; the bar is given this
        // container and must not outlive it.
        ProviderContainer c;
        UiKitWindow w(1000, 600);
        int changes = 0;
        auto *bar = w.show(new UndoRedoBar(c, [&] { ++changes; }));
        QVERIFY(!bar->undoButton()->isActive());
        QCOMPARE(bar->undoButton()->toolTip(), QStringLiteral("Brak akcji do cofnięcia"));
        QCOMPARE(bar->redoButton()->toolTip(), QStringLiteral("Brak akcji do ponowienia"));

        auto slow = std::make_shared<SlowCommand>(QStringLiteral("Usunięto 3 rekordy"));
        commandHistoryProvider(c).push(slow);
        QVERIFY(bar->undoButton()->isActive());
        QCOMPARE(bar->undoButton()->toolTip(), QStringLiteral("Cofnij (Ctrl+Z)\nUsunięto 3 rekordy"));
        QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
        // The second click arrives while the first undo is still pending. It has to be ignored, so
        // the command counts one undo, not two.
        QTest::mouseClick(bar->undoButton(), Qt::LeftButton);
        QCOMPARE(slow->undos, 1);
        QVERIFY(bar->undoButton()->isBusy());
        QCOMPARE(changes, 0); // not before the undo has completed
        slow->release();
        // Completion may reach the bar through the event loop, so this and the busy state are
        // waited for rather than checked at once.
        QTRY_COMPARE(changes, 1);
        QTRY_VERIFY(!bar->undoButton()->isBusy());
        // The only command has moved to the redo side: undo has nothing left, and the redo tooltip
        // now carries its label.
        QVERIFY(!bar->undoButton()->isActive());
        QCOMPARE(bar->redoButton()->toolTip(), QStringLiteral("Ponów (Ctrl+Shift+Z)\nUsunięto 3 rekordy"));
    }

    void aCardPaintsAsItsWholeShape_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("radius");
        QTest::addColumn<int>("margin");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QRect>("exposed"); // none: all
        QTest::newRow("page") << QSize(1240, 700) << 24.0 << 0 << false << QRect();
        QTest::newRow("dark, with a margin") << QSize(601, 403) << 16.0 << 3 << true << QRect();
        QTest::newRow("fractional radius") << QSize(300, 180) << 20.5 << 0 << false << QRect();
        QTest::newRow("small") << QSize(70, 60) << 12.0 << 0 << false << QRect();
        QTest::newRow("square corners") << QSize(300, 200) << 0.0 << 0 << true << QRect();
        QTest::newRow("a list scrolled inside") << QSize(1240, 700) << 24.0 << 0 << false << QRect(20, 80, 1200, 500);
        // The corners of radius 24 take up roughly the first and last 24 rows. This part covers
        // rows 26 to 453, so it touches the straight side but no corner.
        QTest::newRow("inside, next to the edge") << QSize(640, 480) << 24.0 << 0 << false << QRect(2, 26, 60, 428);
        // With the margin of 2 the upper corners end near row 26, so rows 20 to 49 cross both the
        // curve and the straight part.
        QTest::newRow("rows across a corner") << QSize(1240, 700) << 24.0 << 2 << true << QRect(0, 20, 1240, 30);
        QTest::newRow("the edge column") << QSize(640, 480) << 24.0 << 0 << false << QRect(0, 0, 2, 480);
    }
    void aCardPaintsAsItsWholeShape()
    {
        QFETCH(QSize, size);
        QFETCH(qreal, radius);
        QFETCH(int, margin);
        QFETCH(bool, dark);
        QFETCH(QRect, exposed);
        GlassStyle style;
        style.borderRadius = radius;
        style.margin = QMargins(margin, margin, margin, margin);
        GlassContainer card(nullptr, style);
        const SorviaTheme theme = dark ? darkTheme() : lightTheme();
        installTheme(&card, theme);
        card.resize(size);

        QImage painted = backdrop(size);
        // What a repaint of only that part paints, in place.
        card.render(&painted, exposed.topLeft(), exposed.isNull() ? QRegion() : QRegion(exposed), {});

        QImage whole = backdrop(size);
        {
            // The reference is the card drawn in one go as a single rounded rectangle over the
            // same backdrop, clipped to the exposed part. However the card divides up its
            // painting, it has to match this.
            QPainter p(&whole);
            if (!exposed.isNull())
                p.setClipRect(exposed);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(QPen(widget_kit::withAlpha(theme.colors.onSurface, 0.10), 1));
            p.setBrush(widget_kit::withAlpha(theme.colors.surface, style.opacity));
            // The half pixel puts the 1 px border onto whole pixels. For 601×403 with a margin of
            // 3 the box is 595×397 at (3, 3), so its outline starts at 3.5 and the left border
            // covers column 3 exactly.
            const QRectF box = QRectF(QRect(QPoint(), size).marginsRemoved(style.margin)).adjusted(0.5, 0.5, -0.5, -0.5);
            p.drawRoundedRect(box, radius, radius);
        }
        // Every pixel has to be equal, with no tolerance, so a seam or a part blended twice fails,
        // and so does painting outside the exposed part.
        QVERIFY(painted == whole);
    }
    void keysWalkTheHistory()
    {
        ProviderContainer c;
        UiKitWindow w(1000, 600);
        auto *child = new QWidget;
        // The keys below are sent to the window rather than to the child, so the shortcuts have to
        // work for the window as a whole.
        w.show(new GlobalUndoRedoShortcuts(c, child));
        w.get()->activateWindow();
        auto &history = commandHistoryProvider(c);
        for (const char *label : {"a", "b"})
            history.push(std::make_shared<InstantCommand>(QString::fromLatin1(label)));
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        // Each step waits for the stack to change before the next key, because an undo or redo
        // completes through a future. The undo stack goes 2, 1, 0 and then back through 1 to 2.
        QTRY_COMPARE(history.state().undoStack.size(), 1);
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
        QTRY_COMPARE(history.state().undoStack.size(), 0);
        QTest::keyClick(w.get(), Qt::Key_Y, Qt::ControlModifier);
        QTRY_COMPARE(history.state().undoStack.size(), 1);
        // Redo answers to both Ctrl+Y and Ctrl+Shift+Z, so each of them brings back one of the two
        // commands.
        QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QTRY_COMPARE(history.state().undoStack.size(), 2);
    }
};

SORVIA_TEST(SmallControlsTest)
#include "test_small_controls.moc"
