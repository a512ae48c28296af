/*
 * Drives the parish setup wizard, its dialogs, the masses step, the settings page and the guard
 * that opens the wizard, and checks the texts, stored rows and preference flags they leave behind.
 * Each test builds its own SetupFixture, puts a widget in a themed holder or shows it as a modal
 * over a window, acts on it with clicks, keys or direct calls, then reads the result back from the
 * widget, the database or the fixture's records. Much of the work finishes on the event loop, so
 * state is polled or futures are awaited before it is compared. The fixture is declared before the
 * widgets and guards that use it, so it is destroyed after them.
 */
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "core/services/parish_service.h"
#include "kit/theme/app_theme.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/widget_kit.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/presentation/pages/parish_setup_stepper_page.h"
#include "features/parish_setup/presentation/widgets/parish_guard.h"
#include "features/parish_setup/presentation/widgets/steps/masses_step.h"
#include "features/parish_setup/presentation/widgets/steps/parish_details_step.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

namespace {

// Answers the open confirmation dialog (the last one shown).
bool answerConfirmation(bool yes)
{
    // Up to 50 tries with 20 ms between them give the dialog about a second to appear, so a caller
    // need not know exactly when it opens.
    for (int i = 0; i < 50; ++i) {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            // The visibility test skips a card that still exists in a hidden window, which
            // findChild alone would return.
            if (auto *card = w->findChild<ConfirmDialogCard *>(); card && w->isVisible()) {
                (yes ? card->confirmButton() : card->cancelButton())->click();
                return true;
            }
        }
        // qWait runs the event loop, unlike a plain sleep; without it a dialog waiting to be shown
        // could not appear between two tries.
        QTest::qWait(20);
    }
    // Reached when no card turned up in time. Callers wrap the call in QVERIFY, so the test fails
    // here instead of waiting later for a close that cannot come.
    return false;
}

// Looks once, without waiting, and takes the first label with text in the visible card as the
// title. An empty result means no confirmation is on screen, so tests poll this both for a dialog
// opening and for its going away.
QString confirmationTitle()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *card = w->findChild<ConfirmDialogCard *>(); card && w->isVisible())
            for (QLabel *l : card->findChildren<QLabel *>())
                if (!l->text().isEmpty())
                    return l->text();
    return {};
}

// A themed window on screen for the dialogs to open over.
struct ShownWindow {
    // Held by value, so the window and whatever is still parented to it go away at the end of the
    // test's scope.
    QWidget window;
    ShownWindow()
    {
        installTheme(&window, lightTheme());
        window.resize(1000, 800);
        window.show();
    }
    // Lets the struct be passed straight to showModal and showWizard, which take a QWidget
    // pointer; the arrow operator below does the same for member calls.
    operator QWidget *() { return &window; }
    QWidget *operator->() { return &window; }
};

// The wizard shown over the window as the guard shows it (a tap outside does not close it).
QFuture<std::any> showWizard(QWidget *window, ParishSetupWizardDialog *wizard)
{
    // The returned future finishes when the modal closes. Tests keep it to prove that the wizard
    // is still open, or await it after close() before the window and fixture are destroyed.
    ModalOptions options;
    options.barrierDismissible = false;
    QFuture<std::any> shown = showModal(window, wizard, options);
    SetupFixture::settle();
    return shown;
}

// Writes the row straight into the table, past the form and its checks, and puts nothing in the
// outbox. A test can therefore tell an outbox row made by the code under test from its own setup.
void insertMass(SetupFixture &f, const QString &parishId, const QString &id, const QString &time, bool enabled)
{
    f.database().run([&](db::Connection &c) {
        db::MassSchedule row;
        row.id = id;
        row.parishId = parishId;
        row.time = time;
        // Days are stored as a JSON list of indexes. Index 6 is Sunday: massesStep expects it to
        // be shown as "Nd".
        row.daysOfWeek = QStringLiteral("[6]");
        // A fixed date keeps the subtitle predictable: 1 January 2024 is expected back as "Od 1
        // sty 2024".
        row.validFrom = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
        row.isEnabled = enabled;
        row.createdAt = row.validFrom;
        row.updatedAt = row.validFrom;
        static const db::MassSchedulesTable table;
        c.insert(table, row);
    });
}

} // namespace

// Qt Test runs the private slots as test cases, and a slot ending in _data supplies the rows for
// the test of the same name, which then runs once per row. The static helper at the end sits in an
// ordinary private section so that it is not taken for a test.
class WizardAndDialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With no parish name set, the wizard opens on step 0. Step indexes count from 0 while the
    // badge counts from 1, so step 0 reads "Krok 1 z 7".
    void unnamedParishStartsOnTheWelcomeStep()
    {
        SetupFixture f;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard));
        SetupFixture::settle();
        QCOMPARE(wizard->currentStep(), 0);
        QCOMPARE(wizard->titleLabel()->text(), QStringLiteral("Witaj w Sorvia"));
        QCOMPARE(wizard->stepBadge()->text(), QStringLiteral("Krok 1 z 7"));
        // isVisibleTo asks whether the icon would show if the wizard did, so the result does not
        // depend on the windows above the wizard being on screen.
        QVERIFY(!wizard->closeIcon()->isVisibleTo(wizard));
        QCOMPARE(wizard->buttonLabels(), QStringList{QStringLiteral("Dalej")});

        // Escape asks first; "Anuluj" keeps the wizard, "Zamknij" closes it.
        QTest::keyClick(wizard, Qt::Key_Escape);
        // The 30000 ms is a ceiling, not a delay: qWaitFor returns as soon as the condition holds,
        // so a large value costs time only when the test fails.
        QVERIFY(QTest::qWaitFor([] { return !confirmationTitle().isEmpty(); }, 30000));
        QCOMPARE(confirmationTitle(), QStringLiteral("Ostrzeżenie"));
        QVERIFY(answerConfirmation(false));
        // The first confirmation has to be gone before another is asked for. Otherwise the next
        // wait could be met by the old card, and the second answer would go to the wrong dialog.
        QVERIFY(QTest::qWaitFor([] { return confirmationTitle().isEmpty(); }, 30000));
        QVERIFY(!wizard->isClosed());
        // The second request is made by a direct call instead of Escape and must lead to the same
        // question.
        wizard->requestClose();
        QVERIFY(QTest::qWaitFor([] { return !confirmationTitle().isEmpty(); }, 30000));
        QVERIFY(answerConfirmation(true));
        QVERIFY(QTest::qWaitFor([&] { return wizard->isClosed(); }, 30000));
    }

    // The Masses chip claims nothing until the parish has a Mass hour, and follows the table.
    void massesChipFollowsTheHours()
    {
        SetupFixture f;
        f.name(QStringLiteral("Parafia"));
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard));
        SetupFixture::settle();
        // Chips are indexed like the steps, so number 4 is the masses step.
        QPushButton *masses = wizard->chips().at(4);
        QVERIFY(!masses->property("done").toBool());
        // The hour goes into the table while the wizard is open and nothing in the wizard is
        // touched, so the chip can change only by following the data.
        insertMass(f, f.configuration().id, "m1", "18:00", true);
        QVERIFY(QTest::qWaitFor([&] { return masses->property("done").toBool(); }, 30000));
    }

    // Covers moving between steps by chip and by button, then the static rules for done chips and
    // for the dialog size.
    void chipsAndButtons()
    {
        SetupFixture f;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard));
        SetupFixture::settle();
        // A chip jumps straight from step 0 to the last step although the details form between
        // them is still empty; the check on the name comes at finishing.
        wizard->chips().at(6)->click();
        SetupFixture::settle();
        QCOMPARE(wizard->currentStep(), 6);
        QCOMPARE(wizard->buttonLabels(), (QStringList{QStringLiteral("Wstecz"), QStringLiteral("Zapisz i zakończ")}));
        // The bar's value is 1000 on the last of the seven steps.
        QCOMPARE(wizard->progress()->value(), 1000);

        // Finishing without a name keeps the wizard open with the refusal in the error line.
        awaitFuture(wizard->finish());
        QVERIFY(!wizard->isClosed());
        QCOMPARE(wizard->errorLine()->text(), QStringLiteral("Nazwa parafii jest wymagana"));

        // "Dalej" on the details step stays there while the form is invalid.
        wizard->chips().at(1)->click();
        SetupFixture::settle();
        wizard->next();
        QCOMPARE(wizard->currentStep(), 1);
        // A name alone is enough to leave the details step. The done chip asks for more, as the
        // isStepDone checks below show.
        wizard->detailsStep()->field(QStringLiteral("name"))->setText(QStringLiteral("Parafia św. Anny"));
        wizard->next();
        QCOMPARE(wizard->currentStep(), 2);
        wizard->next();
        QCOMPARE(wizard->currentStep(), 3);

        // Done chips: details with name, city and postal code only.
        ParishConfiguration c;
        c.name = QStringLiteral("X");
        // The arguments are the step, the configuration, a list left empty here, and whether the
        // parish has a Mass hour.
        QVERIFY(!ParishSetupWizardDialog::isStepDone(1, c, {}, false));
        c.addressCity = QStringLiteral("Gdańsk");
        c.addressPostalCode = QStringLiteral("80-001");
        QVERIFY(ParishSetupWizardDialog::isStepDone(1, c, {}, false));
        // The Masses chip is not done while the parish has no Mass hour.
        QVERIFY(!ParishSetupWizardDialog::isStepDone(4, c, {}, false));
        QVERIFY(ParishSetupWizardDialog::isStepDone(4, c, {}, true));
        // With the list empty, step 5 stays undone even though the Mass hour flag is true, so the
        // flag counts for step 4 and not for this one.
        QVERIFY(!ParishSetupWizardDialog::isStepDone(5, c, {}, true));
        // Step 2 counts as done even with no configuration at all.
        QVERIFY(ParishSetupWizardDialog::isStepDone(2, std::nullopt, {}, false));
        // Both sizes fit nine tenths of the window with the width capped at 720. For 2000 by 1000
        // the width would be 1800 and is cut to 720, while the height is 900; for a width of 600
        // the result is 540, below the cap.
        QCOMPARE(ParishSetupWizardDialog::sizeFor(QSize(2000, 1000)), QSize(720, 900));
        QCOMPARE(ParishSetupWizardDialog::sizeFor(QSize(600, 800)).width(), 540);
    }

    // A name set beforehand moves the wizard to the details step, and closing through the save
    // records the setup as completed.
    void configuredParishSkipsTheWelcome()
    {
        SetupFixture f;
        f.name(QStringLiteral("Parafia św. Anny"));
        auto *wizard = new ParishSetupWizardDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(wizard));
        // Polled because the wizard may still be on step 0 right after it is built.
        QVERIFY(QTest::qWaitFor([&] { return wizard->currentStep() == 1; }, 30000));
        // The opposite of the unnamed parish, where the icon is hidden and "Dalej" is the single
        // button.
        QVERIFY(wizard->closeIcon()->isVisibleTo(wizard));
        QCOMPARE(wizard->buttonLabels(), (QStringList{QStringLiteral("Wstecz"), QStringLiteral("Zapisz"), QStringLiteral("Dalej")}));
        awaitFuture(wizard->saveAndClose());
        QVERIFY(wizard->isClosed());
        // The key ends in the user id, u1 here, so completion is kept per user. Comparing with an
        // optional tells a stored true from a missing key.
        QCOMPARE(f.prefs->getBool(QStringLiteral("parish_setup_completed_u1")), std::optional<bool>(true));
    }

    // Follows the step through its three states: no parish, a parish without hours, and a filled
    // list whose rows are then deleted and switched on.
    void massesStep()
    {
        SetupFixture f;
        auto *none = new MassesStep(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(none));
        QCOMPARE(none->shownView(), QStringLiteral("noParish"));
        QVERIFY(none->addButton()->isVisibleTo(none));

        f.name(QStringLiteral("Parafia"));
        // Read after the name is set, so the rows below belong to the parish that the new step
        // shows.
        const QString parishId = f.configuration().id;
        auto *step = new MassesStep(f.c);
        std::unique_ptr<QWidget> holder2(SetupFixture::themed(step));
        QVERIFY(QTest::qWaitFor([&] { return step->shownView() == QStringLiteral("empty"); }, 30000));
        // The rows go in in the reverse of the expected order: m3 comes first with the earlier
        // hour, and of the two at 18:00 the enabled m2 comes before the disabled m1.
        insertMass(f, parishId, "m1", "18:00", false);
        insertMass(f, parishId, "m2", "18:00", true);
        insertMass(f, parishId, "m3", "07:00", true);
        QVERIFY(QTest::qWaitFor([&] { return step->model()->rowCount() == 3; }, 30000));
        // Stays attached for the rest of the test, so the row removal and the later update are
        // checked for consistent model signals too; this mode reports a breach as a test failure.
        QAbstractItemModelTester tester(step->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(step->model()->rows().at(0).id, QStringLiteral("m3"));
        QCOMPARE(step->model()->rows().at(1).id, QStringLiteral("m2"));
        QCOMPARE(step->model()->index(1).data(MassSchedulesModel::TitleRole).toString(), QStringLiteral("18:00  •  Nd"));
        QCOMPARE(step->model()->index(1).data(MassSchedulesModel::SubtitleRole).toString(), QStringLiteral("Od 1 sty 2024"));
        QStringList entries;
        // Row 2 is m1, which is disabled, so its menu has to offer "Włącz" (switch on).
        for (QAction *a : step->menuFor(step->model()->rows().at(2))->actions())
            entries << a->text();
        QCOMPARE(entries, (QStringList{QStringLiteral("Edytuj"), QStringLiteral("Włącz"), QStringLiteral("Usuń")}));
        // A deleted hour stays deleted: marked for the synchronisation and queued like any write.
        awaitFuture(step->deleteMass(QStringLiteral("m3")));
        // The list drops to two rows although the record stays in the table, as the query below
        // shows.
        QVERIFY(QTest::qWaitFor([&] { return step->model()->rowCount() == 2; }, 30000));
        const auto deleted = f.rows(QStringLiteral("SELECT is_deleted, is_synced FROM mass_schedules WHERE id = 'm3'"));
        QCOMPARE(deleted.value(0).value("is_deleted").toInt(), 1);
        QCOMPARE(deleted.value(0).value("is_synced").toInt(), 0);
        const auto queued = f.rows(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE table_name = 'mass_schedules' AND record_id = 'm3'"));
        // insertMass queued nothing, so this single outbox row comes from the deletion.
        QCOMPARE(queued.size(), 1);
        QVERIFY(queued.first().value("payload_json").toString().contains(QStringLiteral("\"is_deleted\":true")));
        // The call gives back nothing to wait on here, so the test polls until the outbox holds
        // the row for m1.
        step->toggleMass(QStringLiteral("m1"), true);
        QVERIFY(QTest::qWaitFor([&] {
            return f.rows(QStringLiteral("SELECT id FROM sync_outbox WHERE table_name = 'mass_schedules' AND record_id = 'm1'")).size() == 1;
        }, 2000));
    }

    // Enter runs the dialog's main action (never "Anuluj"): the typed data is saved.
    void enterSavesInTheSetupDialogs()
    {
        SetupFixture f;
        f.name(QStringLiteral("Parafia"));
        ShownWindow window;

        // No existing Mass is passed, so the dialog creates a new one.
        auto *mass = new intentions::MassFormDialog(f.c, std::nullopt);
        QFuture<std::any> massShown = showModal(window, mass);
        SetupFixture::settle();
        // Hour and day are both set because save() refuses a form without either, as
        // massHourDialog shows; Enter would then leave the dialog open.
        mass->fields()->setTime(QTime(7, 30));
        mass->fields()->toggleDay(6);
        mass->fields()->nameField()->setFocus();
        QTest::keyClicks(mass->fields()->nameField(), "Poranna");
        QTest::keyClick(mass->fields()->nameField(), Qt::Key_Return);
        // The future finishing proves that Enter closed the dialog; the query then proves that it
        // saved as well.
        awaitFuture(massShown, 3000);
        QCOMPARE(f.rows(QStringLiteral("SELECT time FROM mass_schedules")).value(0).value("time").toString(), QStringLiteral("07:30"));

        auto *parish = new NewParishDialog(f.c);
        QFuture<std::any> parishShown = showModal(window, parish);
        SetupFixture::settle();
        QLineEdit *name = parish->field(QStringLiteral("name"));
        name->setFocus();
        name->setText(QStringLiteral("Kościół filialny"));
        // The numeric keypad sends Key_Enter with its own modifier, while the main key, used
        // above, sends Key_Return. Both must submit.
        QTest::keyClick(name, Qt::Key_Enter, Qt::KeypadModifier);
        awaitFuture(parishShown, 5000);
        // Saving also makes the new parish the current one in place of the one named at the start.
        QCOMPARE(currentParishProvider(f.c).state()->name, QStringLiteral("Kościół filialny"));
    }

    // Esc closes a setup dialog without saving.
    void escapeCancelsTheSetupDialogs()
    {
        SetupFixture f;
        f.name(QStringLiteral("Parafia"));
        ShownWindow window;
        auto *mass = new intentions::MassFormDialog(f.c, std::nullopt);
        QFuture<std::any> shown = showModal(window, mass);
        SetupFixture::settle();
        // The form is filled in validly, so an empty table at the end shows that Escape cancelled
        // it and not that a check refused it.
        mass->fields()->setTime(QTime(18, 0));
        mass->fields()->toggleDay(0);
        // The key goes to the modal host around the dialog and not to the dialog itself.
        QTest::keyClick(ModalDialogHost::of(mass), Qt::Key_Escape);
        awaitFuture(shown, 3000);
        QVERIFY(f.rows(QStringLiteral("SELECT id FROM mass_schedules")).isEmpty());
    }

    // The new-parish dialog formats and checks the postal code, and holds names to a length.
    void newParishDialogChecksItsFields()
    {
        SetupFixture f;
        auto *dialog = new NewParishDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        QLineEdit *postal = dialog->field(QStringLiteral("postalCode"));
        // Five typed digits become 80-123: the field puts in the dash by itself.
        QTest::keyClicks(postal, "80123");
        QCOMPARE(postal->text(), QStringLiteral("80-123"));
        QCOMPARE(dialog->field(QStringLiteral("name"))->maxLength(), 200);
        // An unfinished code next to a valid name leaves the postal code as the one thing to
        // refuse.
        postal->setText(QStringLiteral("80-1"));
        dialog->field(QStringLiteral("name"))->setText(QStringLiteral("Kościół"));
        awaitFuture(dialog->handleSubmit());
        QVERIFY(!dialog->succeeded());
        QCOMPARE(dialog->errorBox()->text(), QStringLiteral("Kod pocztowy musi mieć format 00-000"));
        // The message goes once the code is right.
        QTest::keyClicks(postal, "23");
        QVERIFY(dialog->errorBox()->isHidden());

        dialog->field(QStringLiteral("name"))->clear();
        awaitFuture(dialog->handleSubmit());
        // The empty name is reported in its own label beside the field, apart from the box used
        // for the postal code.
        QVERIFY(dialog->nameError()->isVisible());
        QTest::keyClicks(dialog->field(QStringLiteral("name")), "K");
        QVERIFY(dialog->nameError()->isHidden());
    }

    // A priest added from the wizard's priests step, with the dialogs' animations playing: the
    // priest is saved and the wizard (with whatever was typed in it) stays.
    void priestSavedFromTheWizard()
    {
        // Set before the wizard is built, so its opening is animated as well as that of the priest
        // form.
        widget_kit::forceAnimations(true);
        SetupFixture f;
        f.name(QStringLiteral("Parafia św. Anny"));
        ShownWindow window;
        // A QPointer turns null when its object is destroyed, so the check after the rounds can
        // tell a wizard that vanished without touching freed memory.
        QPointer<ParishSetupWizardDialog> wizard = new ParishSetupWizardDialog(f.c);
        ModalOptions options;
        options.barrierDismissible = false;
        QFuture<std::any> shown = showModal(window, wizard, options);
        // A wait in real time, so the opening animation can play out before the chip is clicked.
        QTest::qWait(450);
        wizard->chips().at(5)->click();
        SetupFixture::settle();
        // The second round repeats the whole path after one form has opened and closed, so
        // anything left over from the first would show. The button is looked up afresh in each
        // round.
        for (int round = 0; round < 2; ++round) {
            auto *add = window->findChild<QAbstractButton *>(QStringLiteral("addPriestButton"));
            QVERIFY(add);
            add->click();
            PriestFormDialog *form = nullptr;
            // The predicate also stores the form it finds, so the pointer is set once the wait
            // succeeds.
            QVERIFY(QTest::qWaitFor([&] { return (form = window->findChild<PriestFormDialog *>()) != nullptr; }, 30000));
            QTest::qWait(450);
            form->firstNameField()->setText(round ? QStringLiteral("Jan") : QStringLiteral("Piotr"));
            form->lastNameField()->setText(QStringLiteral("Kowalski"));
            form->saveButton()->click();
            // Waits until the form has left the widget tree and is not merely hidden. Otherwise
            // the next round's search could return the old form.
            QVERIFY(QTest::qWaitFor([&] { return !window->findChild<PriestFormDialog *>(); }, 30000));
            QTest::qWait(100);
        }
        // The provider's list may lag behind the saves, so the count is retried and not read once.
        QTRY_COMPARE(activePriestsProvider(f.c).priests().size(), 2);
        QVERIFY(wizard && wizard->isVisible());
        QCOMPARE(wizard->currentStep(), 5);
        wizard->close();
        awaitFuture(shown, 3000);
        widget_kit::forceAnimations(false);
    }

    // Inside the wizard Enter moves on like "Dalej".
    void enterMovesTheWizardOn()
    {
        SetupFixture f;
        ShownWindow window;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        // The wizard needs a real modal host here because the first key press is sent to that
        // host.
        QFuture<std::any> shown = showWizard(window, wizard);
        QCOMPARE(wizard->currentStep(), 0);
        QTest::keyClick(ModalDialogHost::of(wizard), Qt::Key_Return);
        QTRY_COMPARE(wizard->currentStep(), 1);
        // An invalid details step stays; with a name it moves on.
        QTest::keyClick(wizard->detailsStep()->field(QStringLiteral("name")), Qt::Key_Return);
        // The step is expected not to change, so a retrying comparison would pass at once. Letting
        // events run first gives a wrong move the chance to happen.
        SetupFixture::settle();
        QCOMPARE(wizard->currentStep(), 1);
        QLineEdit *name = wizard->detailsStep()->field(QStringLiteral("name"));
        name->setText(QStringLiteral("Parafia św. Anny"));
        SetupFixture::settle();
        QTest::keyClick(name, Qt::Key_Return);
        QTRY_COMPARE(wizard->currentStep(), 2);
        wizard->close();
        awaitFuture(shown, 3000);
    }

    // Esc in the name field with the directory's suggestions open closes them, not the wizard.
    void escapeClosesTheSuggestionsFirst()
    {
        SetupFixture f;
        ShownWindow window;
        auto *wizard = new ParishSetupWizardDialog(f.c);
        QFuture<std::any> shown = showWizard(window, wizard);
        QTest::keyClick(ModalDialogHost::of(wizard), Qt::Key_Return);
        QTRY_COMPARE(wizard->currentStep(), 1);
        QLineEdit *name = wizard->detailsStep()->field(QStringLiteral("name"));
        name->setFocus();
        // The text is typed key by key, as a user would enter it, before the suggestions are
        // expected to show.
        QTest::keyClicks(name, "Warszawa");
        SetupFixture::settle();
        QVERIFY(wizard->detailsStep()->suggestionsShown());
        QTest::keyClick(name, Qt::Key_Escape);
        SetupFixture::settle();
        QVERIFY(!wizard->detailsStep()->suggestionsShown());
        // An unfinished future shows that the modal is still open: the Escape was used up by the
        // suggestions.
        QVERIFY(!shown.isFinished());
        QCOMPARE(wizard->currentStep(), 1);
        wizard->close();
        awaitFuture(shown, 3000);
    }

    // Walks through the refusals in the order save() gives them: no parish, no hour, no day. Each
    // step mends one fault, so the next message can appear, and the last call saves.
    void massHourDialog()
    {
        SetupFixture f;
        auto *noParish = new intentions::MassFormDialog(f.c, std::nullopt);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(noParish));
        QCOMPARE(awaitFuture(noParish->save()), false);
        QCOMPARE(noParish->errorLabel()->text(), QStringLiteral("Brak wybranej parafii"));

        f.name(QStringLiteral("Parafia"));
        // A second dialog is built after the parish exists; the first stays in its own holder.
        auto *dialog = new intentions::MassFormDialog(f.c, std::nullopt);
        std::unique_ptr<QWidget> holder2(SetupFixture::themed(dialog));
        QCOMPARE(awaitFuture(dialog->save()), false);
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Godzina jest wymagana"));
        dialog->fields()->setTime(QTime(18, 0));
        QCOMPARE(awaitFuture(dialog->save()), false);
        QCOMPARE(dialog->errorLabel()->text(), QStringLiteral("Wybierz co najmniej jeden dzień tygodnia"));
        // Sunday is clicked before day 0, yet the stored list reads [0,6], so days are saved in
        // order and not as clicked.
        QTest::mouseClick(dialog->fields()->dayChip(6), Qt::LeftButton);
        QTest::mouseClick(dialog->fields()->dayChip(0), Qt::LeftButton);
        QCOMPARE(awaitFuture(dialog->save()), true);
        const auto rows = f.rows(QStringLiteral("SELECT time, days_of_week, name, is_enabled, is_synced FROM mass_schedules"));
        QCOMPARE(rows.value(0).value("time").toString(), QStringLiteral("18:00"));
        QCOMPARE(rows.value(0).value("days_of_week").toString(), QStringLiteral("[0,6]"));
        // The name was left empty and is stored as null, not as an empty string.
        QVERIFY(rows.value(0).value("name").isNull());
        QCOMPARE(rows.value(0).value("is_synced").toInt(), 0);
        // No outbox row of its own: the engine's back-fill queues the unsynchronised row.
        QCOMPARE(f.rows(QStringLiteral("SELECT * FROM sync_outbox WHERE table_name = 'mass_schedules'")).size(), 0);
    }

    // First checks the pure conversion from typed texts to a configuration, then the whole submit
    // with its outbox row, push, owner grant and message.
    void newParishDialog()
    {
        // The name is padded, the short name is only spaces and several keys are missing. Texts
        // are trimmed, and both a blank and an absent entry end up as no value.
        QHash<QString, QString> texts{{"name", "  Kościół filialny  "}, {"shortName", "  "}, {"postalCode", " 80-001 "}};
        const auto now = db::DateTime::nowUtc();
        const ParishConfiguration c = NewParishDialog::buildConfiguration(texts, QString("u1"), QString("a@b.pl"), "id", now);
        QCOMPARE(c.name, QStringLiteral("Kościół filialny"));
        QVERIFY(!c.shortName && !c.diocese && !c.addressCity && !c.phoneNumber);
        QCOMPARE(c.addressPostalCode, std::optional<QString>(QStringLiteral("80-001")));
        // No country was given, so this comes from the default.
        QCOMPARE(c.addressCountry, std::optional<QString>(QStringLiteral("Polska")));
        QCOMPARE(c.email, std::optional<QString>(QStringLiteral("a@b.pl")));
        QCOMPARE(c.modulesEnabled, std::optional(allModulesEnabled()));
        QCOMPARE(c.createdAt, now);

        SetupFixture f;
        auto *dialog = new NewParishDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(dialog));
        // Spaces alone count as an empty name, so the submit stops with the field's own message.
        dialog->field(QStringLiteral("name"))->setText(QStringLiteral("   "));
        awaitFuture(dialog->handleSubmit());
        QCOMPARE(dialog->nameError()->text(), QStringLiteral("Podaj nazwę parafii"));
        QVERIFY(!dialog->succeeded());

        dialog->field(QStringLiteral("name"))->setText(QStringLiteral("Kościół filialny"));
        // Pushes are compared with the count before the submit, so earlier ones from the setup do
        // not matter.
        const int pushesBefore = f.pusher->pushes();
        awaitFuture(dialog->handleSubmit());
        QVERIFY(dialog->succeeded());
        const auto &current = currentParishProvider(f.c).state();
        QCOMPARE(current->name, QStringLiteral("Kościół filialny"));
        // The id differs from the one generated from the user id, so the added parish does not
        // share its key.
        QVERIFY(current->id != ParishUtils::generateParishId(QStringLiteral("u1")));
        // The configuration waits in the outbox for the engine, which was asked to push at once;
        // neither synced table is written from here, only the owner grant.
        QCOMPARE(f.queued("parish_configurations", current->id).value("name").toString(), QStringLiteral("Kościół filialny"));
        QCOMPARE(f.pusher->pushes(), pushesBefore + 1);
        QVERIFY(f.writesTo("parishes").isEmpty() && f.writesTo("parish_configurations").isEmpty());
        QCOMPARE(f.writesTo("user_parish_permissions").first().json().toObject().value("permission_level").toString(),
                 QStringLiteral("owner"));
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Pomyślnie dodano parafię „Kościół filialny”.")));
    }

    // Which checks run depends on the open tab: on the details tab the form stops the save, on
    // another tab the refusal comes later and shows in the banner.
    void settingsPageSavesWithoutValidatingOtherTabs()
    {
        SetupFixture f;
        auto *page = new ParishSetupStepperPage(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(page));
        QCOMPARE(page->shownView(), QStringLiteral("tabs"));
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Zapisz zmiany"));
        page->detailsStep()->field(QStringLiteral("name"))->clear();
        awaitFuture(page->save());
        // The success message is missing, which shows that the save was stopped.
        QVERIFY(!f.snack());
        page->tabs()->setCurrentIndex(2);
        awaitFuture(page->save());
        // Not validated on the priests tab: the state itself refuses the empty name.
        QCOMPARE(page->banner()->text(), QStringLiteral("Nazwa parafii jest wymagana"));
        page->tabs()->setCurrentIndex(0);
        page->detailsStep()->field(QStringLiteral("name"))->setText(QStringLiteral("Parafia"));
        awaitFuture(page->save());
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Zapisano ustawienia parafii")));
    }

    // The two rows stand for a parish with no name and one whose name does not count as a real
    // one; the guard must treat them alike.
    void guardOpensTheWizardOnceForABlankName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("blank") << "";
        // A new account's parish carries this placeholder: it is not set up yet.
        QTest::newRow("sign-up placeholder") << "Veru Dirudid";
    }
    void guardOpensTheWizardOnceForABlankName()
    {
        QFETCH(QString, name);
        SetupFixture f;
        if (!name.isEmpty())
            f.name(name, false);
        QWidget shell;
        shell.show();
        int opened = 0;
        ParishGuard::Options options;
        options.wizardDelayMs = 50;
        // Replaces the real dialog with a counter. The ready future tells the guard that the
        // wizard closed at once, with the name unchanged.
        options.openWizard = [&](ProviderContainer &, QWidget *) {
            ++opened;
            return async::ready();
        };
        ParishGuard guard(f.c, &shell, options);
        QVERIFY(QTest::qWaitFor([&] { return opened == 1; }, 30000));
        QVERIFY(guard.provisioningRequested());
        // Closed while the name is still blank: it stays closed for this guard.
        QVERIFY(QTest::qWaitFor([&] { return guard.wizardSettled(); }, 30000));
        // Sends the same configuration through the state again, the kind of change that could make
        // the guard open the wizard a second time.
        f.setup().updateParishConfiguration(f.configuration());
        // Four times the 50 ms opening delay, so a second opening would have happened before the
        // count is compared.
        QTest::qWait(200);
        QCOMPARE(opened, 1);
    }

    // The wizard closed (Esc) after a name was typed: only a saved name makes the setup done, so an
    // unsaved one brings the wizard back on the next start.
    void guardMarksTheSetupDoneOnlyWhenSaved_data()
    {
        QTest::addColumn<bool>("saved");
        QTest::newRow("typed, closed unsaved") << false;
        QTest::newRow("saved") << true;
    }
    void guardMarksTheSetupDoneOnlyWhenSaved()
    {
        QFETCH(bool, saved);
        SetupFixture f;
        QWidget shell;
        shell.show();
        ParishGuard::Options options;
        options.wizardDelayMs = 20;
        options.openWizard = [&](ProviderContainer &, QWidget *) -> QFuture<void> {
            f.name(QStringLiteral("Parafia św. Józefa"), false);
            // The guard gets the save's own future, so it sees the wizard as closed once the save
            // is over.
            return saved ? f.setup().saveParishConfiguration() : async::ready();
        };
        ParishGuard guard(f.c, &shell, options);
        // Both conditions are needed: before the first opening the wizard is also not open, so the
        // second alone would hold too early.
        QVERIFY(QTest::qWaitFor([&] { return guard.wizardOpenings() == 1 && !guard.wizardOpen(); }, 30000));
        QTest::qWait(100);
        // A missing key counts as not completed, so the unsaved row passes whether the flag is
        // absent or false.
        QCOMPARE(f.prefs->getBool(QStringLiteral("parish_setup_completed_u1")).value_or(false), saved);
    }

    // No openWizard is given, so the guard uses its default and shows the real dialog, which the
    // test then looks for among the visible top-level windows.
    void guardShowsTheWizardOverTheShell()
    {
        SetupFixture f;
        QWidget shell;
        installTheme(&shell, lightTheme());
        shell.resize(1000, 800);
        shell.show();
        ParishGuard::Options options;
        options.wizardDelayMs = 20;
        ParishGuard guard(f.c, &shell, options);
        ParishSetupWizardDialog *wizard = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *found = w->findChild<ParishSetupWizardDialog *>(); found && w->isVisible())
                    wizard = found;
            return wizard != nullptr;
        }, 5000));
        // The size is taken from the shell's 1000 by 800, so the guard has to measure the window
        // it covers.
        QCOMPARE(wizard->size(), ParishSetupWizardDialog::sizeFor(QSize(1000, 800)));
        QVERIFY(guard.wizardOpen());
        wizard->close();
        QVERIFY(QTest::qWaitFor([&] { return !guard.wizardOpen(); }, 30000));
        QVERIFY(guard.wizardSettled());
    }

    // Sign-up names the new parish from what it took: the wizard is offered all the same, prefilled,
    // until its Mass hours and priests are in; closed before that, the office skipped it.
    void guardOffersTheWizardUntilMassesAndPriestsAreIn_data()
    {
        QTest::addColumn<bool>("masses");
        QTest::addColumn<bool>("priest");
        QTest::addColumn<int>("openings");
        QTest::newRow("just signed up") << false << false << 1;
        QTest::newRow("Masses, no priest") << true << false << 1;
        QTest::newRow("a priest, no Masses") << false << true << 1;
        QTest::newRow("Masses and a priest") << true << true << 0;
    }
    // In all four rows the parish is named and saved first, so a saved name alone does not hold
    // the wizard back. With both hours and a priest the expected count is 0, otherwise 1.
    void guardOffersTheWizardUntilMassesAndPriestsAreIn()
    {
        QFETCH(bool, masses);
        QFETCH(bool, priest);
        QFETCH(int, openings);
        SetupFixture f;
        f.name(QStringLiteral("Parafia św. Anny"), false);
        awaitFuture(f.setup().saveParishConfiguration());
        addSteps(f, masses, priest);
        QWidget shell;
        shell.show();
        QString shownName;
        ParishGuard::Options options;
        options.wizardDelayMs = 20;
        options.openWizard = [&](ProviderContainer &c, QWidget *) {
            // Reads the name through the container handed to the callback, to show that the wizard
            // would start prefilled.
            shownName = parishSetupNotifierProvider(c).parishConfiguration()->name;
            return async::ready();
        };
        ParishGuard guard(f.c, &shell, options);
        // The guard also settles when it decides not to open, so this one wait serves the rows
        // expecting 0 and those expecting 1.
        QVERIFY(QTest::qWaitFor([&] { return guard.wizardSettled() && !guard.wizardOpen(); }, 30000));
        QCOMPARE(guard.wizardOpenings(), openings);
        // Nothing was closed early in this case, so there is no skipped flag to check.
        if (openings == 0)
            return;
        QCOMPARE(shownName, QStringLiteral("Parafia św. Anny"));
        QVERIFY(f.prefs->getBool(QStringLiteral("parish_setup_skipped_u1")).value_or(false));
        // The next sign-in leaves it alone.
        ParishGuard next(f.c, &shell, options);
        QTest::qWait(300);
        QCOMPARE(next.wizardOpenings(), 0);
    }

    void guardLeavesDoneSetupsAlone_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("completedFlag");
        QTest::addColumn<bool>("parishioner");
        QTest::newRow("named, with its Masses and priest") << "Parafia św. Anny" << false << false;
        QTest::newRow("completed on this computer") << "" << true << false;
        QTest::newRow("parishioner") << "" << false << true;
    }
    // Each row has its own reason to keep the wizard closed. The completed row has hours and a
    // priest but no name, so its flag must make up for the blank name; the parishioner row has no
    // name, flag or steps, so the role alone must be enough.
    void guardLeavesDoneSetupsAlone()
    {
        QFETCH(QString, name);
        QFETCH(bool, completedFlag);
        QFETCH(bool, parishioner);
        SetupFixture f;
        if (!name.isEmpty())
            f.name(name, false);
        if (completedFlag)
            f.prefs->setBool(QStringLiteral("parish_setup_completed_u1"), true);
        if (!parishioner)
            addSteps(f, true, true);
        // Set before the guard is built, so the guard sees the role from its start.
        sessionStateProvider(f.c).setParishioner(parishioner);
        QWidget shell;
        shell.show();
        int opened = 0;
        ParishGuard::Options options;
        options.wizardDelayMs = 20;
        options.openWizard = [&](ProviderContainer &, QWidget *) {
            ++opened;
            return async::ready();
        };
        ParishGuard guard(f.c, &shell, options);
        // Nothing signals that a wizard was not opened, so the test waits a fixed 300 ms, well
        // past the 20 ms delay, before reading the counter.
        QTest::qWait(300);
        QCOMPARE(opened, 0);
    }

private:
    // The Mass hours and the priest of the parish being set up, as their steps store them.
    static void addSteps(SetupFixture &f, bool masses, bool priest)
    {
        // Uses the current configuration's id, so it has to be called after the parish has been
        // named, where the test names it.
        const QString parishId = f.configuration().id;
        f.database().run([&](db::Connection &conn) {
            // The two inserts are independent, which lets a test set up hours without a priest or
            // the reverse. Both go straight to the tables, past the dialogs.
            if (masses)
                conn.insert(f.database().massSchedules(),
                            db::MassSchedulesCompanion::insert(parishId, QStringLiteral("18:00"), QStringLiteral("[6]"),
                                                               db::DateTime::nowUtc()));
            if (priest)
                conn.insert(f.database().priests(),
                            db::PriestsCompanion::insert(parishId, QStringLiteral("Jan"), QStringLiteral("Nowak")));
            return 0;
        });
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it for its meta-object code to be built.
SORVIA_TEST(WizardAndDialogsTest)
#include "test_wizard_and_dialogs.moc"
