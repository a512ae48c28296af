/*
 * Builds the religion selector, the date field and the highlight frame in a real test window and
 * checks what each shows and reports. The religion and date fields share a TextController with the
 * test: stored text goes in through it, and picks or typing are read back from it. Field errors
 * travel separately, through the notifier of a ProviderContainer made afresh in each test that
 * needs one. Slots ending in _data fill the rows for the slot of the same name, which Qt runs once
 * per row.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/validated_form_fields.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

class FormFieldsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The told column is filled exactly where the stored text gets rewritten. An empty value
    // becomes the default and is reported once; an unknown religion is kept as typed and reported
    // not at all.
    void religionOnFirstBuild_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("textAfter");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("katolickie") << "katolickie" << "Rzymskokatolickie" << "Rzymskokatolickie" << QStringList{"Rzymskokatolickie"};
        QTest::newRow("Greek Catholic in lower case") << "grekokatolickie" << "Grekokatolickie" << "Grekokatolickie" << QStringList{"Grekokatolickie"};
        QTest::newRow("another religion") << "Ewangelicko-augsburskie" << "__other__" << "Ewangelicko-augsburskie" << QStringList{};
        QTest::newRow("empty") << "" << "Rzymskokatolickie" << "Rzymskokatolickie" << QStringList{"Rzymskokatolickie"};
        // Matching ignores letter case, but here the stored capitals survive, while the lower-case
        // Greek Catholic row above is rewritten to its listed spelling.
        QTest::newRow("letter case of the default stays") << "RZYMSKOKATOLICKIE" << "Rzymskokatolickie" << "RZYMSKOKATOLICKIE" << QStringList{};
    }
    void religionOnFirstBuild()
    {
        QFETCH(QString, stored);
        QFETCH(QString, selected);
        QFETCH(QString, textAfter);
        QFETCH(QStringList, told);
        ProviderContainer c;
        UiKitWindow w(800, 600);
        TextController controller(stored);
        QStringList changes;
        auto *field = w.show(new ValidatedReligionSelectField(c, "fatherReligion", "Wyznanie Ojca", &controller,
                                                              [&](const QString &t) { changes << t; }));
        QCOMPARE(field->selected(), selected);
        QCOMPARE(field->otherField()->isVisible(), selected == QLatin1String("__other__"));
        // Polls while events run, so a rewrite that lands after construction counts too. The
        // reports are compared after it for the same reason.
        QTRY_COMPARE(controller.text(), textAfter);
        QCOMPARE(changes, told);
    }

    void switchingToOther_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("after");
        QTest::newRow("from one of the three: emptied") << "Prawosławne" << "";
        QTest::newRow("a typed religion stays") << "Mariawickie" << "Mariawickie";
    }
    void switchingToOther()
    {
        QFETCH(QString, stored);
        QFETCH(QString, after);
        ProviderContainer c;
        UiKitWindow w(800, 600);
        TextController controller(stored);
        auto *field = w.show(new ValidatedReligionSelectField(c, "motherReligion", "Wyznanie Matki", &controller));
        // Lets work queued by the first build finish, so that a late write cannot be taken for the
        // effect of the choice below.
        UiKitWindow::settle();
        field->choose(ValidatedReligionSelectField::otherValue);
        QCOMPARE(controller.text(), after);
        QVERIFY(field->otherField()->isVisible());
    }

    void otherReligionIsValidatedAndTypingClearsTheError()
    {
        ProviderContainer c;
        UiKitWindow w(800, 600);
        TextController controller(QStringLiteral("Inne wyznanie"));
        auto &errors = formErrorProvider(c);
        errors.setFieldError("godfatherReligion", "x");
        errors.setFieldError("other", "y");
        auto *field = w.show(new ValidatedReligionSelectField(c, "godfatherReligion", "Wyznanie Ojca Chrzestnego", &controller));
        field->otherInput()->clear();
        // A real key press takes the path of a user's typing. It also leaves the single letter "M"
        // in the input, which the length check below relies on.
        QTest::keyClicks(field->otherInput(), QStringLiteral("M"));
        // Comparing the whole map proves both halves: the field's own key is gone and the foreign
        // key "other" is untouched.
        QCOMPARE(errors.state().fieldErrors, (QMap<QString, QString>{{"other", "y"}}));
        QCOMPARE(field->validate(), std::optional<QString>("Wyznanie Ojca Chrzestnego musi mieć co najmniej 2 znaki"));
        field->otherInput()->clear();
        QCOMPARE(field->validate(), std::optional<QString>("Wyznanie Ojca Chrzestnego jest wymagane"));
    }

    void dateFieldPicksWithinItsRange()
    {
        ProviderContainer c;
        UiKitWindow w(1000, 800);
        TextController controller;
        // Starts as an invalid date, so the later comparison passes only if the callback ran.
        QDate told;
        auto &errors = formErrorProvider(c);
        errors.setFieldError("baptismDate", "Data chrztu jest wymagana");
        auto *field = w.show(new ValidatedDateField(
            c, "baptismDate", "Data Chrztu", &controller,
            [](const QString &t) { return t.isEmpty() ? std::optional<QString>("Data chrztu jest wymagana") : std::nullopt; },
            [&](const QDate &d) { told = d; }));
        QCOMPARE(field->validate(), std::optional<QString>("Data chrztu jest wymagana"));
        // The user cannot type a date by hand, so a pick in the calendar is what fills the field.
        QVERIFY(field->input()->isReadOnly());
        QCalendarWidget *calendar = field->openPicker();
        UiKitWindow::settle();
        QCOMPARE(calendar->minimumDate(), QDate(1900, 1, 1));
        QCOMPARE(calendar->maximumDate(), QDate(2100, 1, 1));
        // The controller is still empty here, and the calendar then opens on today.
        QCOMPARE(calendar->selectedDate(), QDate::currentDate());
        calendar->setSelectedDate(QDate(2024, 5, 3));
        // Selecting a date only moves the mark in the calendar. The activated signal, which Qt
        // sends on a double click or Enter, is what confirms the pick, so the test emits it.
        Q_EMIT calendar->activated(QDate(2024, 5, 3));
        UiKitWindow::settle();
        // The day and month are padded to two digits: 3 May 2024 is written as 03.05.2024.
        QCOMPARE(controller.text(), QStringLiteral("03.05.2024"));
        QCOMPARE(told, QDate(2024, 5, 3));
        QVERIFY(errors.state().fieldErrors.isEmpty());
        QVERIFY(!w.get()->findChild<ModalDialogHost *>());
    }

    void highlightMarksOnlyWhileFlagged()
    {
        UiKitWindow w(800, 600);
        auto *input = new QLineEdit;
        auto *highlight = new AiFieldHighlight(input, false);
        w.show(highlight);
        QVERIFY(!highlight->overlay());
        QCOMPARE(input->geometry(), highlight->rect()); // no frame of its own
        // Kept to prove later that switching the mark on does not resize the input.
        const QSize bare = input->size();
        highlight->setHighlighted(true);
        QVERIFY(highlight->overlay());
        QVERIFY(highlight->overlay()->isVisible());
        // The overlay reaches glowRoom beyond the highlight on each side, so it is wider and
        // taller by twice that amount. Both rectangles are compared in parent coordinates.
        QCOMPARE(highlight->overlay()->geometry(),
                 highlight->geometry().adjusted(-AiFieldHighlight::glowRoom, -AiFieldHighlight::glowRoom,
                                                AiFieldHighlight::glowRoom, AiFieldHighlight::glowRoom));
        QCOMPARE(highlight->label(), QStringLiteral("Uzupełniono z dyktowania"));
        QCOMPARE(input->size(), bare);
        highlight->setHighlighted(false);
        // Without the flag the accessor gives null, not a hidden overlay, so callers must check it
        // before use.
        QVERIFY(!highlight->overlay());
    }
};

SORVIA_TEST(FormFieldsTest)
#include "test_form_fields.moc"
