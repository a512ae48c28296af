/*
 * Checks two behaviours of long forms: the wheel scrolls the form instead of changing an input
 * without focus, and revealFirstFault scrolls to the highest fault and focuses its input. Both run
 * on LongForm, a small scroll area whose tall gaps push widgets out of view, so the scroll bar and
 * the viewport serve as evidence. A test adds its widgets to the column, then calls show(), which
 * waits for an active window because the focus checks depend on one. The wheel guard is installed
 * once, before the first test.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/form_fault_reveal.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/wheel_guard.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace {

// A long form in a scrolling area: a tall block above, the input under test, a tall block below.
struct LongForm {
    // Owns the whole widget tree: the content widget and what the layout takes in are deleted with
    // the area. The column pointer only borrows the layout.
    std::unique_ptr<QScrollArea> area = std::make_unique<QScrollArea>();
    QVBoxLayout *column = nullptr;

    LongForm()
    {
        auto *content = new QWidget;
        column = new QVBoxLayout(content);
        // Lets the content follow the viewport's width, while the fixed heights of the gaps keep
        // it taller than the viewport and so make it scroll.
        area->setWidgetResizable(true);
        area->setWidget(content);
        area->resize(400, 300);
    }
    void gap(int height)
    {
        auto *spacer = new QWidget;
        spacer->setFixedHeight(height);
        column->addWidget(spacer);
    }
    void show()
    {
        area->show();
        area->activateWindow();
        // A widget reports hasFocus() only inside the active window, so without this wait the
        // focus checks could fail at random.
        QVERIFY(QTest::qWaitForWindowActive(area.get()));
        settleEvents();
    }
    QScrollBar *bar() const { return area->verticalScrollBar(); }
    // Whether the widget lies wholly inside the area's viewport.
    bool inView(QWidget *w) const
    {
        // The position is taken after scrolling, so the answer changes with the scroll bar. The
        // widget must already sit inside the area, since mapTo needs an ancestor as its target.
        const QRect r(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
        return area->viewport()->rect().contains(r);
    }
};

// Gives one comparable text for the different inputs: the index for a dropdown, the shown text for
// the rest. The QAbstractSpinBox cast covers the spin box and the date and time editors. Other
// widgets give an empty string, so a change in them would go unseen.
QString valueOf(QWidget *input)
{
    if (auto *combo = qobject_cast<QComboBox *>(input))
        return QString::number(combo->currentIndex());
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(input))
        return spin->text();
    return {};
}

void turnWheel(QWidget *input, int steps)
{
    const QPoint at = input->rect().center();
    // An angle of 120 is one wheel notch, and the minus sign makes positive steps turn downwards.
    // One step thus moves a dropdown from index 0 to 1, a spin box from 50 to 49, and a form
    // further down.
    QWheelEvent wheel(at, input->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Delivery is synchronous, so values can be read straight after the call.
    QApplication::sendEvent(input, &wheel);
}

} // namespace

class FormGuardsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { installWheelGuard(); }

    void wheelChangesOnlyAFocusedInput_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("dropdown") << "combo";
        QTest::newRow("spin box") << "spin";
        QTest::newRow("date editor") << "date";
        QTest::newRow("time editor") << "time";
    }
    void wheelChangesOnlyAFocusedInput()
    {
        QFETCH(QString, kind);
        LongForm form;
        QWidget *input = nullptr;
        if (kind == "combo") {
            auto *combo = new QComboBox;
            combo->addItems({"rzymskokatolickie", "prawosławne", "ewangelickie", "inne"});
            input = combo;
        } else if (kind == "spin") {
            auto *spin = new QSpinBox;
            spin->setRange(0, 100);
            // The middle of the range leaves room for a step either way; at 0 a downward turn
            // would change nothing even with the focus.
            spin->setValue(50);
            input = spin;
        } else if (kind == "date") {
            input = new QDateEdit(QDate(2024, 5, 12));
        } else {
            input = new QTimeEdit(QTime(10, 30));
        }
        auto *other = new QLineEdit;
        form.column->addWidget(other);
        // The short gap keeps the input near the top of the form, and the 1200 below it gives the
        // form room to scroll down.
        form.gap(200);
        form.column->addWidget(input);
        form.gap(1200);
        form.show();
        // Holds the focus elsewhere while the wheel turns over the input, and stands before it in
        // the Tab order, which the dropdown case uses later.
        other->setFocus();
        // Qt gives these inputs WheelFocus by default, with which turning the wheel would itself
        // hand them the focus. StrongFocus leaves only Tab and click.
        QCOMPARE(input->focusPolicy(), Qt::StrongFocus);

        const QString before = valueOf(input);
        const int scrolled = form.bar()->value();
        turnWheel(input, 1);
        QCOMPARE(valueOf(input), before);
        QVERIFY2(form.bar()->value() > scrolled, "the form scrolls instead");
        QVERIFY(!input->hasFocus());

        // A click (Tab for the dropdown, whose click opens its list) gives it the focus: from
        // then on the wheel is its own.
        if (qobject_cast<QComboBox *>(input))
            QTest::keyClick(other, Qt::Key_Tab);
        else
            QTest::mouseClick(input, Qt::LeftButton, {}, QPoint(8, input->height() / 2));
        settleEvents();
        QVERIFY(input->hasFocus());
        // Read again at this point because gaining the focus may itself have scrolled the form.
        const int held = form.bar()->value();
        turnWheel(input, 1);
        QVERIFY(valueOf(input) != before);
        QCOMPARE(form.bar()->value(), held);
    }

    void refusedSaveBringsTheFirstFaultIntoView()
    {
        ProviderContainer c;
        LongForm form;
        // With no field key the display follows the general error of the form.
        auto *banner = new FormErrorDisplay(c, std::nullopt);
        form.column->addWidget(banner);
        form.gap(900);
        auto *combo = new QComboBox;
        combo->addItems({"", "tak"});
        form.column->addWidget(combo);
        QLabel *comboMessage = validated_field::errorLine();
        form.column->addWidget(comboMessage);
        form.gap(600);
        // Lives on the stack yet becomes a child of the form's content once added. Declared after
        // the form, it is destroyed first and leaves its parent, so the area does not delete it a
        // second time.
        ValidatedNameField name(c, "firstName", "Imię", true, {});
        form.column->addWidget(&name);
        form.gap(600);
        form.show();
        // With no fault present the call reports false, which gives the later true results their
        // meaning.
        QVERIFY(!revealFirstFault(form.area.get()));

        // A field's own check refused it: the form scrolls down to it and focuses its input.
        QVERIFY(name.validate());
        // Gaps of 900 and 600 lie above this field in an area 300 high. Without this check the
        // next ones could pass with no scrolling at all.
        QVERIFY(!form.inView(name.input()));
        QVERIFY(revealFirstFault(form.area.get()));
        QVERIFY(form.inView(name.input()));
        QVERIFY(name.input()->hasFocus());

        // A message line under a dropdown: the higher fault wins and its dropdown takes the focus.
        validated_field::showMessage(comboMessage, combo, QStringLiteral("Wybierz wartość"));
        // The name field is still refused, so two faults compete here.
        QVERIFY(revealFirstFault(form.area.get()));
        QVERIFY(form.inView(combo));
        QVERIFY(form.inView(comboMessage));
        QVERIFY(combo->hasFocus());

        // A form-level error shows in the box at the top, scrolled back into view.
        form.bar()->setValue(form.bar()->maximum());
        formErrorProvider(c).setGeneralError(QStringLiteral("Numer aktu chrztu \"1/2024\" już istnieje"));
        // Both lower faults remain as well; the box wins by its place at the top.
        QVERIFY(revealFirstFault(form.area.get()));
        QVERIFY(form.inView(banner->findChild<QWidget *>(QStringLiteral("formErrorBox"))));
        QCOMPARE(banner->shownMessage(), QStringLiteral("Numer aktu chrztu \"1/2024\" już istnieje"));
    }

    // The faulty input stands at the bottom edge of the view, its message under it out of view:
    // the form scrolls on until the message shows too.
    void refusedSaveShowsTheMessageUnderAnInputInView()
    {
        ProviderContainer c;
        LongForm form;
        form.gap(900);
        ValidatedNameField name(c, "firstName", "Imię", true, {});
        form.column->addWidget(&name);
        form.gap(600);
        form.show();
        QVERIFY(name.validate());
        // The new message changes the layout, so positions are measured only after it has settled.
        settleEvents();
        QLabel *message = nullptr;
        // The message may stand in a label of either name, and empty labels are passed over, so
        // the one with text is kept.
        for (QLabel *line : name.findChildren<QLabel *>())
            if ((line->objectName() == QLatin1String("fieldError") || line->objectName() == QLatin1String("validatorError"))
                && !line->text().isEmpty())
                message = line;
        QVERIFY(message);
        QWidget *content = form.area->widget();
        // Measured within the content widget, so the number does not depend on the current scroll
        // position.
        const int inputBottom = name.input()->mapTo(content, QPoint(0, name.input()->height())).y();
        // Leaves two pixels visible under the input. With its bottom at 960 and a viewport 300
        // high, the bar goes to 662 and the view ends at 962, which cuts off the message.
        form.bar()->setValue(inputBottom - form.area->viewport()->height() + 2);
        QVERIFY(form.inView(name.input()));
        QVERIFY(!form.inView(message));
        QVERIFY(revealFirstFault(form.area.get()));
        QVERIFY(form.inView(name.input()));
        QVERIFY(form.inView(message));
        QVERIFY(name.input()->hasFocus());
    }
};

SORVIA_TEST(FormGuardsTest)
#include "test_form_guards.moc"
