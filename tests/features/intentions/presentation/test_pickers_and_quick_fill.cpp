/*
 * Checks the widgets that feed the intention form: the dropdowns for time, type and priest, the
 * quick-fill dialog and the formula dialog. The dropdowns and the test reach the same form state
 * through the fixture's container, so a choice made by a widget is read back from the state, and a
 * change of the state shows up in the widget. Dropdown options load asynchronously, which is why
 * most of their checks retry. Quick fill writes to that state and also passes texts to callbacks,
 * and both routes are compared.
 */
#include "features/intentions/presentation/dialogs/intention_quick_fill.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/widgets/intention_collision_banner.h"
#include "features/intentions/presentation/widgets/intention_pickers.h"
#include "intention_parish.h"
#include "support/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace intentions;

namespace {
// Matches the schedules stored with days "[0]", as day 0 is Monday.
const QDate monday(2024, 5, 6);

// Flattens the options into strings, with "!" after a disabled one, so that a single comparison
// covers text, order and enabled state.
QStringList labels(const MassTimeDropdown &d)
{
    QStringList out;
    for (const auto &o : d.options())
        out << o.label + (o.enabled ? QString() : QStringLiteral("!"));
    return out;
}
} // namespace

class TestIntentionPickers : public QObject {
    Q_OBJECT
private slots:
    void singleFreeTimeIsPreselected()
    {
        IntentionParish f;
        f.schedule(QStringLiteral("s"), QStringLiteral("18:00"), QStringLiteral("[0]"));
        auto &form = intentionFormStateNotifierProvider(f.c);
        // The date is set and the time left empty before the picker exists, so the 18:00 found
        // later can only come from the picker.
        form.initialize(std::nullopt, QDateTime(monday, QTime(0, 0)), {});
        auto *picker = new MassTimeDropdown(f.c, monday, {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(picker));
        QTRY_COMPARE(form.state().massTime, QStringLiteral("18:00"));
        QCOMPARE(picker->comboBox()->currentText(), QStringLiteral("18:00"));
    }

    void takenTimesAreMarked()
    {
        IntentionParish f;
        f.schedule(QStringLiteral("s1"), QStringLiteral("07:00"), QStringLiteral("[0]"));
        f.schedule(QStringLiteral("s2"), QStringLiteral("18:00"), QStringLiteral("[0]"));
        // Occupies 07:00 on that Monday, leaving 18:00 as the one free time.
        f.add(f.intention(QStringLiteral("a"), monday, QStringLiteral("07:00")));
        auto &form = intentionFormStateNotifierProvider(f.c);
        form.initialize(std::nullopt, QDateTime(monday, QTime(0, 0)), {});
        auto *picker = new MassTimeDropdown(f.c, monday, {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(picker));
        QTRY_COMPARE(labels(*picker), (QStringList{QStringLiteral("07:00 (zajęta)!"), QStringLiteral("18:00")}));
        QCOMPARE(picker->comboBox()->currentIndex(), -1); // two times: nothing chosen for the user
        // Gives a late preselection time to happen; checking at once could pass too early. Only
        // 18:00 is free here, yet it must not be chosen, because the day has two times.
        QTest::qWait(20);
        QVERIFY(form.state().massTime.isEmpty());

        // Editing the intention at 07:00: its own time is offered unmarked and selected.
        form.updateMassTime(QStringLiteral("07:00"));
        QTRY_COMPARE(labels(*picker), (QStringList{QStringLiteral("07:00"), QStringLiteral("18:00")}));
        QCOMPARE(picker->comboBox()->currentText(), QStringLiteral("07:00"));
    }

    void presetOutsideTheDay()
    {
        IntentionParish f;
        f.schedule(QStringLiteral("s1"), QStringLiteral("07:00"), QStringLiteral("[0]"));
        f.schedule(QStringLiteral("s2"), QStringLiteral("09:00"), QStringLiteral("[0]"));
        auto &form = intentionFormStateNotifierProvider(f.c);
        // The preset goes to both the form and the picker, and no schedule of that Monday has
        // 18:00.
        form.initialize(std::nullopt, QDateTime(monday, QTime(0, 0)), QStringLiteral("18:00"));
        auto *picker = new MassTimeDropdown(f.c, monday, QStringLiteral("18:00"));
        std::unique_ptr<QWidget> holder(SetupFixture::themed(picker));
        // The preset is added to the two scheduled times as an enabled option, so it can stay
        // selected, while the banner warns that it lies outside the schedule.
        QTRY_COMPARE(labels(*picker), (QStringList{QStringLiteral("07:00"), QStringLiteral("09:00"), QStringLiteral("18:00")}));
        QCOMPARE(picker->comboBox()->currentText(), QStringLiteral("18:00"));
        QTRY_COMPARE(picker->banner()->panel(), IntentionCollisionBanner::Panel::OutsideSchedule);
    }

    void dayWithoutTimesOffersTheScheduleForm()
    {
        IntentionParish f;
        intentionFormStateNotifierProvider(f.c).initialize(std::nullopt, QDateTime(monday, QTime(0, 0)), {});
        auto *picker = new MassTimeDropdown(f.c, monday, {});
        std::unique_ptr<QWidget> holder(SetupFixture::themed(picker));
        // isVisible() is true only if all parents are shown too, so this also depends on the
        // holder being on screen.
        QTRY_VERIFY(picker->emptyRow()->isVisible());
    }

    void customTypeThatExists()
    {
        IntentionParish f;
        auto *types = new IntentionTypeDropdown(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(types));
        QTRY_COMPARE(types->comboBox()->count(), 5); // none, three standard types, "Inne"
        types->comboBox()->setCurrentIndex(4);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
        // test emits it to open the custom field.
        emit types->comboBox()->activated(4);
        QVERIFY(types->isCustomOpen());
        // The field is still empty, so saving must stop with a message asking for a name.
        types->saveCustom();
        QCOMPARE(types->customError()->text(), QStringLiteral("Podaj nazwę rodzaju intencji"));
        // The trailing space must not get the name past the duplicate check: "błagalna " counts as
        // an existing type, and the table keeps its three rows.
        types->customField()->setText(QStringLiteral("błagalna "));
        types->saveCustom();
        QTRY_COMPARE(types->customError()->text(), QStringLiteral("Taki rodzaj już istnieje"));
        QCOMPARE(f.rows(QStringLiteral("SELECT id FROM intention_types")).size(), 3);

        types->customField()->setText(QStringLiteral(" O zdrowie "));
        types->saveCustom();
        auto &form = intentionFormStateNotifierProvider(f.c);
        // Saving ends asynchronously. Wait for the id, because the next check dereferences it.
        QTRY_VERIFY(form.state().intentionTypeId.has_value());
        QCOMPARE(f.rows(QStringLiteral("SELECT name FROM intention_types WHERE id = ?"), {*form.state().intentionTypeId})
                     .value(0).value("name").toString(),
                 QStringLiteral("O zdrowie"));
        // The new type has to be stored without its outer spaces, selected in the form and then
        // shown by the dropdown once its options are reloaded.
        QTRY_COMPARE(types->comboBox()->currentText(), QStringLiteral("O zdrowie"));
    }

    void unknownIdsAreCleared()
    {
        IntentionParish f;
        auto &form = intentionFormStateNotifierProvider(f.c);
        // Neither id has a row in the database. They are set before the dropdowns are built, so
        // each dropdown meets a stale id when its options load and must reset it to empty.
        form.updateIntentionType(QStringLiteral("gone-type"));
        form.updatePriest(QStringLiteral("gone-priest"));
        auto *types = new IntentionTypeDropdown(f.c);
        auto *priests = new PriestDropdown(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(types));
        std::unique_ptr<QWidget> holder2(SetupFixture::themed(priests));
        QTRY_VERIFY(!form.state().intentionTypeId);
        QTRY_VERIFY(!form.state().priestId);
        QCOMPARE(priests->comboBox()->itemText(0), QStringLiteral("Brak kapłana"));
    }
};

// Covers the dialogs that turn free text or a chosen formula into form content. apply() returns
// its result directly, so these checks need no retries.
class TestIntentionQuickFill : public QObject {
    Q_OBJECT
private slots:
    void fillsTheForm()
    {
        IntentionParish f;
        auto &form = intentionFormStateNotifierProvider(f.c);
        QString description, orderer, amount;
        // The callbacks stand in for the form's text fields. They capture the strings by
        // reference, so the strings are declared before the dialog and outlive it.
        IntentionFormFields fields{[&](const QString &t) { description = t; }, [&](const QString &t) { orderer = t; },
                                   [&](const QString &t) { amount = t; }};
        // A Wednesday.
        IntentionQuickFillDialog dialog(form, fields, QDateTime(QDate(2024, 5, 8), QTime(0, 0)));
        // A copy of the state, kept to prove that a refused apply() changes no field at all.
        const IntentionFormState before = form.state();
        QVERIFY(!dialog.apply()); // blank: nothing happens
        QCOMPARE(form.state(), before);
        QTest::mouseClick(dialog.sampleChips().first(), Qt::LeftButton);
        QVERIFY(!dialog.textField()->toPlainText().isEmpty());
        // Replaces the sample text that the chip has put in. The sentence holds every part at
        // once: day, time, intention, orderer and amount.
        dialog.textField()->setPlainText(QStringLiteral("W niedzielę o 11:30 za śp. matkę od rodziny, ofiara 100 zł"));
        QVERIFY(dialog.apply());
        QCOMPARE(description, QStringLiteral("Za śp. matkę"));
        QCOMPARE(orderer, QStringLiteral("rodziny"));
        QCOMPARE(amount, QStringLiteral("100"));
        QCOMPARE(form.state().massTime, QStringLiteral("11:30"));
        // The weekday is resolved from the dialog's reference date: from Wednesday 8 May,
        // "niedzielę" leads to Sunday 12 May.
        QCOMPARE(form.state().intentionDate.date(), QDate(2024, 5, 12));
        QCOMPARE(form.state().amount, 100.0);
        // Finding an amount in the text also marks the intention as paid.
        QVERIFY(form.state().isPaid);
        // A fraction is written with two decimals, while the whole sum above came out as plain
        // "100".
        QCOMPARE(IntentionQuickFillDialog::amountText(150.5), QStringLiteral("150.50"));
    }

    void withoutAnAmountLeavesAmountAndPaidAlone()
    {
        IntentionParish f;
        auto &form = intentionFormStateNotifierProvider(f.c);
        // Sets an amount with paid off, a pair that quick fill would not produce itself, so any
        // overwriting shows up below.
        form.updateAmount(QStringLiteral("30"));
        form.updateIsPaid(false);
        QString amount = QStringLiteral("30");
        // The first two callbacks are left empty, and apply() still has to succeed. The current
        // time is good enough as reference, because the date that "jutro" gives is not checked.
        IntentionQuickFillDialog dialog(form, {{}, {}, [&](const QString &t) { amount = t; }}, QDateTime::currentDateTime());
        dialog.textField()->setPlainText(QStringLiteral("jutro o 7 dziękczynna za rodzinę Nowaków"));
        QVERIFY(dialog.apply());
        QCOMPARE(form.state().amount, 30.0);
        QVERIFY(!form.state().isPaid);
        QCOMPARE(amount, QStringLiteral("30"));
        // A bare hour is read as a full time, "o 7" becoming 07:00, and the 7 is not mistaken for
        // an amount.
        QCOMPARE(form.state().massTime, QStringLiteral("07:00"));
    }

    void formulaAssistant()
    {
        // The name is passed in lower case and must appear as "Ojca" in the finished formula.
        LiturgicalFormulaDialog dialog(QStringLiteral("ojca"));
        QCOMPARE(dialog.currentKind(), QStringLiteral("za_zmarlego"));
        QTest::mouseClick(dialog.formatChip(), Qt::LeftButton);
        QCOMPARE(dialog.textField()->toPlainText(), QStringLiteral("Za śp. Ojca z prośbą o łaskę nieba i życie wieczne"));
        dialog.kindPicker()->setCurrentIndex(2);
        // As with the type dropdown, the user's choice has to be emitted by hand after the index
        // is set.
        emit dialog.kindPicker()->activated(2);
        // The text must follow the newly picked kind at once; only its beginning is compared.
        QVERIFY(dialog.textField()->toPlainText().startsWith(QStringLiteral("O zdrowie, Boże błogosławieństwo")));
    }
};

SORVIA_TEST(TestIntentionPickers)
SORVIA_TEST(TestIntentionQuickFill)
#include "test_pickers_and_quick_fill.moc"
