/*
 * Drives the add and edit dialogs of a confirmation act as a user would: typing, saving twice,
 * dictating, scanning and undoing. Each test sets up a fixture, applies its provider overrides,
 * and only then builds the dialog, which reads the providers from the fixture's container. Saving
 * ends later than the call, so results are polled from the list or the table. The edit dialog also
 * gets recorded ports in place of the backend's session calls, which lets a test see when a lock
 * is taken and given back.
 */
#include "confirmation_ui_fixture.h"
#include "core/domain/sacrament_type.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "core/validation/form_error_notifier.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "../../../kit/widgets/scripted_dictation.h"
#include "support/registry.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QThread>

using confirmations::Confirmation;

namespace {

// Fills enough for the add form to save. Tests then spoil or empty one field, so that a refusal
// can only come from that field.
void fillValid(ConfirmationFormDialog *d)
{
    d->setText("firstName", "Jan");
    d->setText("lastName", "Kowalski");
    d->setText("bishopPerforming", "bp Adam Nowak");
    d->setText("witnessName", "Marek Zieliński");
    d->setText("confirmationDate", "12.05.2024");
}

// The backend's calls of the edit session, recorded. The ports share the record: a session
// still finishing a step when its test ends gives everything back later, in the next test.
struct RecordedPorts {
    std::shared_ptr<QStringList> shared = std::make_shared<QStringList>();
    // Refers to the list owned by `shared`, which must stay declared above it: members are
    // initialised in the order of their declaration.
    QStringList &calls = *shared;
    RecordEditSession::Ports ports()
    {
        RecordEditSession::Ports p;
        // The lambdas capture a copy of the shared pointer, not `this`, so a late call still has a
        // list to write to after the struct is gone.
        auto log = shared;
        // The future is ready at once, so the session goes on to its next step without a network
        // answer.
        p.subscribe = [log] { *log << "subscribe"; return QtFuture::makeReadyFuture(); };
        p.track = [log](const QJsonObject &) { *log << "track"; return QtFuture::makeReadyFuture(); };
        p.untrack = [log] { *log << "untrack"; };
        p.leave = [log] { *log << "leave"; };
        // The lock is granted each time; a lock held by somebody else is not played here.
        p.acquireLock = [log] { *log << "lock"; return QtFuture::makeReadyFuture(true); };
        p.refreshLock = [log] { *log << "refresh"; };
        p.releaseLock = [log] { *log << "release"; };
        return p;
    }
};

} // namespace

class ConfirmationFormsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addFormChecks_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message");
        // An empty message in this table means that the value is accepted.
        QTest::newRow("empty bishop") << "bishopPerforming" << "" << "Biskup udzielający jest wymagane";
        QTest::newRow("digit in the witness")
            << "witnessName" << "Marek 2" << "Imię i nazwisko świadka może zawierać tylko litery, spacje, myślniki i kropki";
        QTest::newRow("one-letter first name") << "firstName" << "J" << "Imię musi mieć co najmniej 2 znaki";
        // The rows around the limit: 1001 characters are refused and 1000 pass. The 2000 spaces
        // further down pass too, so a blank text is not measured by its raw length.
        QTest::newRow("1001 characters of notes") << "notes" << QString(1001, 'a') << "Notatki nie mogą być dłuższe niż 1000 znaków";
        QTest::newRow("1000 characters of notes") << "notes" << QString(1000, 'a') << "";
        QTest::newRow("blank notes of any length") << "notes" << QString(2000, ' ') << "";
    }
    void addFormChecks()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        // Declared before the holder and therefore destroyed after it: the dialog uses the
        // container f.c and must go first. The same order is kept in the other tests.
        ConfirmationUiFixture f;
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        fillValid(d);
        // Set after fillValid, so that the value under test replaces the valid one.
        d->setText(field, value);
        // validate() gives no value for an accepted text; value_or turns that into the empty
        // message of the table.
        QCOMPARE(d->field(field)->validate().value_or(QString()), message);
        // Tried for accepted values as well, but only refused ones are checked below. The events
        // are settled first, so that a wrongly started save could reach the list.
        d->save();
        settleEvents(10);
        // A refused check saves nothing.
        if (!message.isEmpty())
            QVERIFY(f.list().state().items.isEmpty());
    }

    void addFormSavesTheTypedAct()
    {
        ConfirmationUiFixture f;
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        settleEvents(5);
        // The parish's name and city are proposed as the place.
        QCOMPARE(d->text("confirmationPlace"), QStringLiteral("Parafia testowa, Gdańsk"));
        fillValid(d);
        d->setText("bookNumber", "");
        d->save();
        // A second press while the first save runs does nothing.
        d->save();
        QTRY_COMPARE(f.list().state().items.size(), 1);
        // A second act would come after the first one, so the count is taken again once it has had
        // time to appear.
        QTest::qWait(50);
        QCOMPARE(f.list().state().items.size(), 1);
        const Confirmation saved = f.list().state().items.first();
        QCOMPARE(saved.parishId, QStringLiteral("test_parish"));
        QCOMPARE(saved.confirmationDate.toQDateTime().date(), QDate(2024, 5, 12));
        // An empty book number is kept as an empty text, not as none.
        QCOMPARE(saved.bookNumber, std::optional<QString>(QString()));
        // This field was left untouched and is saved as none, while the emptied book number above
        // is saved as an empty text. The two must not be treated alike by code that reads the act.
        QVERIFY(!saved.confirmationName);
    }

    void addFormNeedsADate()
    {
        ConfirmationUiFixture f;
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        fillValid(d);
        // The remaining fields are valid, so the message can only come from the unreadable date.
        d->setText("confirmationDate", "jutro");
        d->save();
        QCOMPARE(f.snack(), std::optional<QString>(QStringLiteral("Wybierz datę bierzmowania")));
    }

    void placeWithoutCityIsTheNameAlone()
    {
        // Without a city the name must stand alone, with no trailing comma or space.
        ConfirmationUiFixture f(true, QString());
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        QTRY_COMPARE(d->text("confirmationPlace"), QStringLiteral("Parafia testowa"));
    }

    void suggestionNeverOverwritesATypedNumber()
    {
        ConfirmationUiFixture f;
        auto promise = std::make_shared<QPromise<QString>>();
        // Started but not answered: the suggestion stays pending until the test gives its result,
        // which lets the typing come in between.
        promise->start();
        // The override has to be in place before the dialog is built, since the dialog asks for
        // the suggestion.
        f.c.overrideWith(suggestNextSacramentNumberProvider,
                         [promise](ProviderContainer &, const SacramentType &) {
                             return std::make_shared<QFuture<QString>>(promise->future());
                         });
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        settleEvents(5);
        d->setText("certificateNumber", "9/2024");
        promise->addResult(QStringLiteral("3/2024"));
        promise->finish();
        // Lets the late answer reach the form. Without this the check could pass simply because
        // "3/2024" had not arrived yet.
        settleEvents(5);
        QCOMPARE(d->text("certificateNumber"), QStringLiteral("9/2024"));
    }

    void dictationFillsTheFormAndOneUndoRestores()
    {
        ConfirmationUiFixture f;
        auto speech = std::make_shared<ScriptedSpeech>();
        auto parser = std::make_shared<ScriptedParser>();
        // Speech and parser are replaced before the dialog exists, so its dictation button works
        // with the scripted ones.
        f.c.overrideWithValue<DictationSpeechSource>(dictationSpeechSourceProvider, speech);
        f.c.overrideWithValue<DictationParser>(dictationParserProvider, parser);
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d, QSize(900, 1400)));
        settleEvents(5);
        // Text that was there before the dictation shows two things later: notes are added to, and
        // undo gives them back.
        d->setText("notes", "Stare");
        // An empty act number blocks the later alternatives of its group.
        parser->preview = {{"certificate_number", ""}, {"act_number", "5/2024"}, {"candidate_name", "Anna Maria Nowak"},
                           {"date_of_confirmation", "12.05.2024"}};
        // The second answer, held back until releaseFinal(). It brings keys the preview did not
        // have, so the effects of the two steps can be told apart.
        parser->final = {{"birth_date", "2008-03-01"}, {"notes", "Nowe"}, {"place", "Katedra"}};
        QTest::mouseClick(d->dictationButton()->startButton(), Qt::LeftButton);
        // The recognised text must be set before the stop button is pressed, because stopping
        // hands it over for parsing.
        speech->finalText = QStringLiteral("Anna Maria Nowak");
        QTest::mouseClick(d->dictationButton()->stopButton(), Qt::LeftButton);
        QCOMPARE(parser->documentTypes, QStringList{"confirmation"});
        QCOMPARE(d->text("certificateNumber"), QString());
        // The full name is split at its first space: "Anna Maria Nowak" gives "Anna" and "Maria
        // Nowak".
        QCOMPARE(d->text("firstName"), QStringLiteral("Anna"));
        QCOMPARE(d->text("lastName"), QStringLiteral("Maria Nowak"));
        QCOMPARE(d->heldDate()->toQDateTime().date(), QDate(2024, 5, 12));
        QVERIFY(d->isHighlighted("firstName") && d->isHighlighted("confirmationDate"));
        parser->releaseFinal();
        // Notes are appended on a new line, whereas the place below is replaced as a whole.
        QCOMPARE(d->text("notes"), QStringLiteral("Stare\nNowe"));
        QCOMPARE(d->heldBirthDate()->toQDateTime().date(), QDate(2008, 3, 1));
        QCOMPARE(d->text("confirmationPlace"), QStringLiteral("Katedra"));

        // One undo takes back both answers: the first name came with the preview, the notes and
        // the place with the final one.
        d->undoDictation();
        QCOMPARE(d->text("firstName"), QString());
        QCOMPARE(d->text("notes"), QStringLiteral("Stare"));
        // The proposed place returns, so undo restores the text from before the dictation and does
        // not just clear the field.
        QCOMPARE(d->text("confirmationPlace"), QStringLiteral("Parafia testowa, Gdańsk"));
        QVERIFY(!d->heldDate());
        QVERIFY(!d->heldBirthDate());
        QVERIFY(!d->isHighlighted("firstName"));
    }

    void scanFillsFiveFieldsAtMost()
    {
        ConfirmationUiFixture f;
        auto *d = new ConfirmationFormDialog(f.c);
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        // A date held before the scan, to see which of the two wins.
        d->setHeldDate(db::DateTime(QDate(2020, 1, 1).startOfDay()));
        ParishRecordDto entry;
        entry.firstName = QStringLiteral("Jan");
        entry.lastName = QStringLiteral("Nowak");
        entry.actNumber = QStringLiteral("4/2024");
        // The result counts the fields that were filled: first name, last name and number make 3.
        // The missing date and witness do not count.
        QCOMPARE(d->fillFromScan(entry), 3);
        entry.dateOfSacrament = QStringLiteral("12.05.2024");
        entry.godparentsOrWitnesses = {QStringLiteral("Ewa Lis"), QStringLiteral("Adam Lis")};
        // The date and the witness raise the count from 3 to 5. Two witnesses are given but the
        // form has one field, so the first is taken and counted once.
        QCOMPARE(d->fillFromScan(entry), 5);
        QCOMPARE(d->text("witnessName"), QStringLiteral("Ewa Lis"));
        // The scanned date wins over a date picked before.
        QVERIFY(!d->heldDate());
    }

    // ---- the edit dialog ----

    void editPlaceChoice_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("text");
        QTest::newRow("the parish name") << "Parafia testowa" << ConfirmationEditDialog::parishPlace << "Parafia testowa";
        // Only the bare parish name counts as the parish place. The add form proposes name and
        // city together, so an act saved with that proposal opens under the other option with its
        // text unchanged.
        QTest::newRow("name and city of the add form") << "Parafia testowa, Gdańsk" << ConfirmationEditDialog::otherPlace
                                                       << "Parafia testowa, Gdańsk";
        // An act without a place opens as if the parish had been chosen and shows its name.
        QTest::newRow("no place") << "" << ConfirmationEditDialog::parishPlace << "Parafia testowa";
    }
    void editPlaceChoice()
    {
        QFETCH(QString, stored);
        QFETCH(QString, option);
        QFETCH(QString, text);
        ConfirmationUiFixture f;
        RecordedPorts recorded;
        Confirmation act = makeConfirmation("a", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12));
        act.confirmationPlace = stored;
        auto *d = new ConfirmationEditDialog(f.c, act, recorded.ports());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        QCOMPARE(d->placeOption(), option);
        QCOMPARE(d->text("confirmationPlace"), text);
        // isVisibleTo() asks whether the box would show if the dialog did, so the answer does not
        // depend on the dialog being on screen.
        QCOMPARE(d->placeTextBox()->isVisibleTo(d), option == ConfirmationEditDialog::otherPlace);
        // "Bieżąca parafia", then "Inne": the parish name is not kept as another place.
        d->choosePlace(ConfirmationEditDialog::parishPlace);
        // Passing through the parish option empties the box in each of the rows, even where
        // another place had been stored.
        d->choosePlace(ConfirmationEditDialog::otherPlace);
        QCOMPARE(d->text("confirmationPlace"), QString());
    }

    void editKeepsTheActsParishAndSavesOnce()
    {
        ConfirmationUiFixture f;
        RecordedPorts recorded;
        Confirmation act = makeConfirmation("a", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12));
        act.parishId = QStringLiteral("test_parish");
        f.store(act);
        auto *d = new ConfirmationEditDialog(f.c, act, recorded.ports());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        // Emptied here to compare with the add form: the edit dialog stores none, not an empty
        // text.
        d->setText("bookNumber", "");
        d->setText("lastName", "Nowakowski");
        // The database is busy for a moment, so the second press comes while the first save
        // runs (a save that ends at once closes the dialog in the program).
        auto busy = f.database().submit([](db::Connection &) { QThread::msleep(300); });
        d->save();
        d->save();
        // value(0) gives a default act while the list is empty, so the polling can begin before
        // the list has loaded.
        QTRY_COMPARE(f.list().state().items.value(0).lastName, QStringLiteral("Nowakowski"));
        const Confirmation saved = f.list().state().items.first();
        QCOMPARE(saved.parishId, QStringLiteral("test_parish"));
        QVERIFY(!saved.bookNumber); // emptied: none
        // A stored act starts at revision 0 and an update adds one, so a second save would show as
        // 2.
        const auto revision = f.rows("SELECT revision FROM confirmations WHERE id = 'a'").first().value("revision").toInt();
        QCOMPARE(revision, 1); // one update, not two
        // An emptied field goes into the patch as an explicit null, which says "clear this"; a key
        // left out could not say so.
        QCOMPARE(ConfirmationEditDialog::patchOf(saved).value("bookNumber"), QJsonValue(QJsonValue::Null));
        // The date is written as the day alone, without a time or a zone.
        QCOMPARE(ConfirmationEditDialog::patchOf(saved).value("confirmationDate").toString(), QStringLiteral("2024-05-12"));
    }

    void editOfAnotherParishsActKeepsItsParish()
    {
        ConfirmationUiFixture f;
        RecordedPorts recorded;
        Confirmation act = makeConfirmation("b", "2/2024", "Ewa", "Lis", QDate(2024, 5, 12));
        // Differs from the current "test_parish", so the test fails if the dialog takes the parish
        // from the selection and not from the act.
        act.parishId = QStringLiteral("other_parish");
        f.store(act);
        auto *d = new ConfirmationEditDialog(f.c, act, recorded.ports());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        d->setText("firstName", "Ewelina");
        d->save();
        // Read from the table by id, which does not depend on the parish the list is showing.
        QTRY_COMPARE(f.rows("SELECT first_name FROM confirmations WHERE id = 'b'").first().value("first_name").toString(),
                     QStringLiteral("Ewelina"));
        QCOMPARE(f.rows("SELECT parish_id FROM confirmations WHERE id = 'b'").first().value("parish_id").toString(),
                 QStringLiteral("other_parish"));
    }

    void refusedDuplicateStaysOpenWithTheMessage()
    {
        ConfirmationUiFixture f;
        RecordedPorts recorded;
        f.store(makeConfirmation("a", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12)));
        const Confirmation other = makeConfirmation("b", "2/2024", "Ewa", "Lis", QDate(2024, 5, 13));
        f.store(other);
        // Both acts are in the register before the dialog opens, so "1/2024" is already taken by
        // act "a".
        QTRY_COMPARE(f.list().state().items.size(), 2);
        auto *d = new ConfirmationEditDialog(f.c, other, recorded.ports());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        // Gives act "b" the number of act "a" within the same parish, which the save must refuse.
        d->setText("certificateNumber", "1/2024");
        d->save();
        // Waits until the error is there, because the next line dereferences the optional.
        QTRY_VERIFY(formErrorProvider(f.c).state().generalError.has_value());
        QVERIFY(formErrorProvider(f.c).state().generalError->startsWith(QStringLiteral("Numer świadectwa bierzmowania \"1/2024\"")));
        // The dialog stays open with its save button enabled again, so the number can be corrected
        // and saved without retyping the rest.
        QVERIFY(d->isVisible());
        QVERIFY(d->saveButton()->isEnabled());
    }

    void sessionOnlyForAnActWithAnId()
    {
        ConfirmationUiFixture f;
        RecordedPorts withId;
        {
            auto *d = new ConfirmationEditDialog(f.c, makeConfirmation("a", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12)),
                                                 withId.ports());
            std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
            // The lock has to be taken before the block ends and destroys the dialog; otherwise
            // there would be nothing to release below.
            QTRY_VERIFY(withId.calls.contains("lock"));
        }
        // The session may finish its last steps after the dialog is gone, so the events run before
        // the release is looked for.
        settleEvents(5);
        QVERIFY(withId.calls.contains("release"));
        RecordedPorts noId;
        {
            // An empty id names no record that could be locked, so the dialog opens without an
            // edit session.
            auto *d = new ConfirmationEditDialog(f.c, makeConfirmation("", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12)),
                                                 noId.ports());
            std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
            // Gives a session that should not exist the time to show itself before its absence is
            // checked.
            settleEvents(10);
            QVERIFY(!d->editSession());
        }
        settleEvents(5);
        QVERIFY(noId.calls.isEmpty());
    }

    void editDictationSwitchesThePlaceAndUndoGivesItBack()
    {
        ConfirmationUiFixture f;
        RecordedPorts recorded;
        Confirmation act = makeConfirmation("a", "1/2024", "Jan", "Nowak", QDate(2024, 5, 12));
        act.confirmationPlace = QStringLiteral("Parafia testowa");
        auto *d = new ConfirmationEditDialog(f.c, act, recorded.ports());
        std::unique_ptr<QWidget> holder(SetupFixture::themed(d));
        // The place is exactly the parish name, yet the dialog switches to the other option: a
        // dictated place is taken as typed text. The date "wczoraj" cannot be read.
        d->applyDictatedFields({{"place", "Parafia testowa"}, {"bishop", "bp Ryś"}, {"date_of_confirmation", "wczoraj"}});
        QCOMPARE(d->placeOption(), ConfirmationEditDialog::otherPlace);
        // The highlight names are not the text field names here: "place" stands beside
        // "confirmationPlace" and "givenBy" beside "bishopPerforming".
        QVERIFY(d->isHighlighted("place") && d->isHighlighted("givenBy"));
        // A date no form reads leaves the held one.
        QCOMPARE(d->heldDate()->toQDateTime().date(), QDate(2024, 5, 12));
        // Undo has to bring back the chosen option as well as the texts, or the parish place would
        // stay switched to the other one.
        d->undoDictation();
        QCOMPARE(d->placeOption(), ConfirmationEditDialog::parishPlace);
        QCOMPARE(d->text("bishopPerforming"), QStringLiteral("bp Jan Nowak"));
    }
};

SORVIA_TEST(ConfirmationFormsTest)
#include "test_confirmation_forms.moc"
