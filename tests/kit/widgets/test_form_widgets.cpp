/*
 * Checks that form widgets follow the shared form error state. Each test makes its own container,
 * builds widgets on it and changes the state through formErrorProvider, then compares what they
 * show straight away, so updates have to arrive without a wait. A field's validate() is a second
 * path: it returns a message, or nothing when the value passes, and shows it in the field's own
 * label.
 */
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/form_state_views.h"
#include "kit/widgets/validated_fields.h"
#include "support/registry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class FormWidgetsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void typingClearsOnlyThatFieldsError()
    {
        ProviderContainer c;
        auto &errors = formErrorProvider(c);
        QStringList seen;
        ValidatedNameField field(c, "firstName", "Imię", true, [&](const QString &text) {
            // Records the text together with the error as it stands during the callback, which
            // fixes the order of the two. The marker tells a missing error from an empty one.
            seen << text << errors.state().getFieldError("firstName").value_or("<none>");
        });
        field.show();
        errors.setFieldError("firstName", "Imię jest wymagane");
        errors.setFieldError("lastName", "Nazwisko jest wymagane");
        auto *display = field.findChild<FormErrorDisplay *>();
        QCOMPARE(display->shownMessage(), QString("Imię jest wymagane"));

        // Without Shift the key types a small "j", the text expected below.
        QTest::keyClick(qobject_cast<QLineEdit *>(field.input()), Qt::Key_J);
        // The error went before the caller saw the new text; the other key keeps its message.
        QCOMPARE(seen, (QStringList{"j", "<none>"}));
        QCOMPARE(errors.state().fieldErrors, (QMap<QString, QString>{{"lastName", "Nazwisko jest wymagane"}}));
        QCOMPARE(display->shownMessage(), QString());
    }


    void nameValidatorOnTheField()
    {
        ProviderContainer c;
        // Leaving out the fourth argument makes the field required; the second name below passes
        // false and so accepts an empty value.
        ValidatedNameField required(c, "firstName", "Imię");
        required.setText("J");
        QCOMPARE(required.validate(), std::optional<QString>("Imię musi mieć co najmniej 2 znaki"));
        // The field is not shown in this test, so isVisible() would be false in any case;
        // isVisibleTo() asks whether the label would show along with its parent.
        QVERIFY(required.findChild<QLabel *>("validatorError")->isVisibleTo(&required));
        // Spaces around a long enough name do not make it fail.
        required.setText(" Jan ");
        QCOMPARE(required.validate(), std::nullopt);

        ValidatedNameField optional(c, "secondName", "Drugie imię", false);
        QCOMPARE(optional.validate(), std::nullopt);

        // The caller gives only the word "chrztu"; both the caption and the message put "Numer"
        // before it.
        ValidatedSacramentNumberField number(c, "baptismNumber", "chrztu");
        // Relies on the caption being the first label among the field's children.
        QVERIFY(number.findChildren<QLabel *>().first()->text() == "Numer chrztu");
        QCOMPARE(number.validate(), std::optional<QString>("Numer chrztu jest wymagany"));

        ValidatedNotesField notes(c, "Uwagi");
        // The notes and document fields bring their own keys, so callers do not pass one.
        QCOMPARE(notes.fieldKey(), QString("notes"));
        QVERIFY(qobject_cast<QPlainTextEdit *>(notes.input()));
        ValidatedAgeField age(c, "fatherAge", "Wiek ojca");
        QCOMPARE(age.keyboard(), ValidatedTextField::Keyboard::number);
        ValidatedDocumentNumberField document(c);
        QCOMPARE(document.fieldKey(), QString("birthCertificateNumber"));
    }


    void generalErrorBoxFollowsTheState()
    {
        ProviderContainer c;
        FormErrorDisplay display(c, std::nullopt, new QLabel("formularz"));
        display.show();
        QCOMPARE(display.shownMessage(), QString());
        formErrorProvider(c).setGeneralError("Brak uprawnień do wykonania tej operacji.");
        QCOMPARE(display.shownMessage(), QString("Brak uprawnień do wykonania tej operacji."));
        formErrorProvider(c).clearAllErrors();
        QCOMPARE(display.shownMessage(), QString());
    }

    void loadingVeilAndSuccessBox()
    {
        ProviderContainer c;
        // Declared after the container and so destroyed before it. Adding the two widgets to its
        // layout makes the form their owner, which is why they are created with new and not
        // deleted here.
        QWidget form;
        auto *column = new QVBoxLayout(&form);
        auto &loading = *new FormLoadingIndicator(c, new QLabel("formularz"), "Zapisywanie…");
        bool dismissed = false;
        auto &success = *new FormSuccessMessage(c, "Zapisano zmiany", [&] { dismissed = true; });
        column->addWidget(&success);
        column->addWidget(&loading);
        form.show();
        QVERIFY(!loading.isVeilShown());
        QVERIFY(!success.isVisible());
        formErrorProvider(c).setLoading(true);
        QVERIFY(loading.isVeilShown());
        formErrorProvider(c).setLoading(false);
        formErrorProvider(c).setSuccess();
        QVERIFY(!loading.isVeilShown());
        QVERIFY(success.isVisible());
        // The box hands the dismissal to the callback it was given; the test checks that call.
        QTest::mouseClick(success.findChild<QToolButton *>("dismissButton"), Qt::LeftButton);
        QVERIFY(dismissed);
    }
};

SORVIA_TEST(FormWidgetsTest)
#include "test_form_widgets.moc"
