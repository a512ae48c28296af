/*
 * Checks that buttons which are only painted on a widget still act like real ones for the
 * keyboard, the mouse, tooltips and accessibility tools. ThreeButtons supplies the rectangles and
 * texts and records each press, while the base class under test does the event handling. Buttons
 * are known by index from 0 to 2, and -1 stands for none. Focus tests need an active window with
 * other focusable widgets around the buttons, and Window provides that.
 */
#include "kit/widgets/drawn_buttons_widget.h"
#include "support/registry.h"

#include <QAccessible>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

namespace {

// Three painted buttons side by side over a child panel, as a card's lie over its face.
class ThreeButtons : public DrawnButtonsWidget {
public:
    ThreeButtons()
    {
        setFocusPolicy(Qt::TabFocus);
        // Without tracking, Qt reports moves only while a mouse button is held, and the hovered
        // button would not follow a bare pointer.
        setMouseTracking(true);
        setFixedSize(140, 40);
        panel = new QWidget(this);
        panel->setGeometry(rect());
        // The panel covers the whole widget and lies above what the parent paints, so it would
        // take the mouse events if it were not transparent to them.
        panel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    int buttonCount() const override { return 3; }
    // The buttons span x 10 to 29, 40 to 59 and 70 to 89, all at y 10 to 29. So (50, 20) is on
    // button 1, (80, 20) on button 2, (35, 20) in a gap and (50, 35) below the row.
    QRect buttonRect(int index) const override { return QRect(10 + 30 * index, 10, 20, 20); }
    // The list is read with at(), so the index must be a real button; -1 must not get here.
    QString buttonToolTip(int index) const override { return tips.at(index); }
    QString buttonName(int index) const override { return QStringLiteral("Przycisk %1").arg(index + 1); }
    void pressButton(int index) override { presses << index; }
    QString accessibleSummary() const override { return QStringLiteral("Trzy przyciski"); }

    QWidget *panel;
    QStringList tips{QStringLiteral("Opłać"), QStringLiteral("Edytuj"), QStringLiteral("Usuń")};
    QList<int> presses;
};

// A line edit, the buttons, a line edit: Tab has somewhere to come from and to go on to.
struct Window {
    QWidget window;
    QLineEdit *before = new QLineEdit;
    ThreeButtons *buttons = new ThreeButtons;
    QLineEdit *after = new QLineEdit;
    Window()
    {
        // The three widgets are created without a parent. Adding them to a layout installed on the
        // window makes them its children, so they are destroyed with it.
        auto *row = new QHBoxLayout(&window);
        row->addWidget(before);
        row->addWidget(buttons);
        row->addWidget(after);
        window.show();
        // Keyboard focus is only effective in the active window, so the focus tests wait for the
        // activation before they send keys.
        window.activateWindow();
    }
};

} // namespace

class TestDrawnButtons : public QObject {
    Q_OBJECT
private slots:
    // Tab goes through every button before it leaves, Backtab comes back in on the last, and
    // Space presses the button the keyboard is on.
    void tabWalksTheButtonsBeforeFocusLeaves()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        w.before->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w.before, Qt::Key_Tab);
        QVERIFY(w.buttons->hasFocus());
        QCOMPARE(w.buttons->focusedButton(), 0);
        QTest::keyClick(w.buttons, Qt::Key_Tab);
        QTest::keyClick(w.buttons, Qt::Key_Tab);
        QCOMPARE(w.buttons->focusedButton(), 2);
        QTest::keyClick(w.buttons, Qt::Key_Tab);
        QVERIFY(w.after->hasFocus());

        QTest::keyClick(w.after, Qt::Key_Backtab);
        QVERIFY(w.buttons->hasFocus());
        QCOMPARE(w.buttons->focusedButton(), 2);
        // Moves from button 2 back to button 1, which is why the Space that follows records index
        // 1.
        QTest::keyClick(w.buttons, Qt::Key_Backtab);
        QTest::keyClick(w.buttons, Qt::Key_Space);
        QCOMPARE(w.buttons->presses, QList<int>{1});
        // A held key does not press again.
        QKeyEvent held(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), true);
        // The last constructor argument, true, marks the event as an auto-repeat.
        QApplication::sendEvent(w.buttons, &held);
        QCOMPARE(w.buttons->presses, QList<int>{1});
    }

    void aClickActsOnlyWhereItWasPressed_data()
    {
        QTest::addColumn<QPoint>("release");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QList<int>>("presses");
        // Every row presses at (50, 20), on button 1, and varies only the release point or the
        // mouse button.
        QTest::newRow("released on it") << QPoint(50, 20) << Qt::LeftButton << QList<int>{1};
        QTest::newRow("released on another") << QPoint(80, 20) << Qt::LeftButton << QList<int>{};
        QTest::newRow("released off the buttons") << QPoint(50, 35) << Qt::LeftButton << QList<int>{};
        QTest::newRow("right button") << QPoint(50, 20) << Qt::RightButton << QList<int>{};
    }
    void aClickActsOnlyWhereItWasPressed()
    {
        QFETCH(QPoint, release);
        QFETCH(Qt::MouseButton, button);
        QFETCH(QList<int>, presses);
        ThreeButtons buttons;
        buttons.show();
        QVERIFY(QTest::qWaitForWindowExposed(&buttons));
        QTest::mousePress(&buttons, button, {}, QPoint(50, 20));
        // Only the left button arms a painted button, so in the right-button row there is nothing
        // for the release to complete.
        QCOMPARE(buttons.pressedButton(), button == Qt::LeftButton ? 1 : -1);
        QTest::mouseRelease(&buttons, button, {}, release);
        // The armed button is cleared wherever the release lands, so a later release cannot
        // trigger it.
        QCOMPARE(buttons.pressedButton(), -1);
        QCOMPARE(buttons.presses, presses);
    }

    // Over a button the pointer is a hand and the button's tooltip shows; elsewhere neither.
    void pointerAndTooltipFollowTheButtons()
    {
        ThreeButtons buttons;
        buttons.show();
        QVERIFY(QTest::qWaitForWindowExposed(&buttons));
        QTest::mouseMove(&buttons, QPoint(80, 20));
        QCOMPARE(buttons.hoveredButton(), 2);
        QCOMPARE(buttons.cursor().shape(), Qt::PointingHandCursor);
        // Sending the help event directly avoids waiting for the tooltip delay. It carries the
        // position twice, once in widget and once in screen coordinates.
        QHelpEvent onButton(QEvent::ToolTip, QPoint(80, 20), buttons.mapToGlobal(QPoint(80, 20)));
        QApplication::sendEvent(&buttons, &onButton);
        QCOMPARE(QToolTip::text(), QStringLiteral("Usuń"));

        QTest::mouseMove(&buttons, QPoint(5, 5));
        QCOMPARE(buttons.hoveredButton(), -1);
        QCOMPARE(buttons.cursor().shape(), Qt::ArrowCursor);
        QHelpEvent between(QEvent::ToolTip, QPoint(35, 20), buttons.mapToGlobal(QPoint(35, 20)));
        QApplication::sendEvent(&buttons, &between);
        // Events start out accepted, so this proves that the widget ignored the one in the gap,
        // which lets Qt offer it to the parent.
        QVERIFY(!between.isAccepted());
        // Puts the pointer on button 0 first; otherwise the checks after the leave would pass on
        // the -1 left from before.
        QTest::mouseMove(&buttons, QPoint(20, 20));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&buttons, &leave);
        QCOMPARE(buttons.hoveredButton(), -1);
        QCOMPARE(buttons.cursor().shape(), Qt::ArrowCursor);
    }

    // Each button is a child of its own after the widget's children: named, placed, focused
    // with the keyboard, found under a point and pressed.
    void assistiveToolsSeeEachButton()
    {
        Window w;
        QVERIFY(QTest::qWaitForWindowActive(&w.window));
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(w.buttons);
        QVERIFY(face);
        QCOMPARE(face->text(QAccessible::Name), QStringLiteral("Trzy przyciski"));
        // One real child, the panel, plus three painted buttons. Button i is therefore child 1 + i
        // throughout this test.
        QCOMPARE(face->childCount(), 4);
        QCOMPARE(face->child(0)->object(), w.buttons->panel);
        for (int i = 0; i < 3; ++i) {
            QAccessibleInterface *button = face->child(1 + i);
            QVERIFY(button && button->isValid());
            QCOMPARE(button->role(), QAccessible::Button);
            QCOMPARE(button->text(QAccessible::Name), QStringLiteral("Przycisk %1").arg(i + 1));
            QCOMPARE(button->text(QAccessible::Description), w.buttons->tips.at(i));
            // Accessible rectangles are in screen coordinates, so the widget's own rectangle is
            // mapped before comparing.
            QCOMPARE(button->rect(), QRect(w.buttons->mapToGlobal(w.buttons->buttonRect(i).topLeft()), QSize(20, 20)));
            QCOMPARE(face->indexOfChild(button), 1 + i);
            QCOMPARE(button->parent(), face);
        }
        QVERIFY(!face->child(4));
        const QPoint onSecond = w.buttons->mapToGlobal(w.buttons->buttonRect(1).center());
        // Interfaces are compared by address, so the lookup by point and the lookup by index must
        // return the same object, not two equal ones.
        QCOMPARE(face->childAt(onSecond.x(), onSecond.y()), face->child(2));

        // Arriving backwards puts the focus on the last button, index 2, which is child 3.
        w.buttons->setFocus(Qt::BacktabFocusReason);
        QCOMPARE(face->focusChild(), face->child(3));
        QVERIFY(face->child(3)->state().focused);
        QVERIFY(!face->child(2)->state().focused);
        // Once the widget loses the focus no button may still report it, so the button's state
        // depends on the widget's focus as well as on its index.
        w.after->setFocus();
        QVERIFY(!face->child(3)->state().focused);

        // The action reaches pressButton without any mouse or key event; child 1 is button 0.
        face->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(w.buttons->presses, QList<int>{0});
    }
};

SORVIA_TEST(TestDrawnButtons)
#include "test_drawn_buttons.moc"
