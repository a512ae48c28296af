/*
 * Exercises the confirmations list page on a real window: order, cell texts, presets, bulk delete
 * and edit, and printing. PageFixture stores three acts, replaces the two print ports with
 * recorders and waits until the page shows the acts, so tests can index the shown list at once.
 * Actions that ask something return a future first; a test then answers the dialog and only
 * afterwards awaits that future. The bulk edit rules and the conversion of a scanned entry are
 * checked as plain functions without a page.
 */
#include "confirmation_ui_fixture.h"
#include "kit/commands/command_history.h"
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "features/confirmations/presentation/widgets/confirmation_dialogs.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/sacraments/common/presentation/register_print_ports.h"
#include "features/sacraments/presentation/sacrament_print_menu_button.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <QLineEdit>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>

using confirmations::Confirmation;

namespace {

// A list PDF request as the generator received it.
class RecordingListPdf : public ListPdfGenerator {
public:
    // In call order, so last() is the newest print. A reference taken from here may dangle once
    // another request is appended.
    QList<Request> requests;
    // Returns a finished future, so the page's print flow runs to its end without a PDF being
    // made.
    QFuture<void> generateSacramentListPdfGeneric(const Request &request) override
    {
        requests << request;
        return QtFuture::makeReadyFuture();
    }
};

// The register's two documents; records which one was made for which act.
class RecordingPrints : public RecordPrintActions<Confirmation> {
public:
    // Entries have the form "document id:act id"; without a record nothing follows the colon.
    QStringList made;
    QList<SacramentPrintDefinition<Confirmation>> definitions() const override
    {
        // The order matters: the row print test clicks the second card and expects the witness
        // document.
        QList<SacramentPrintDefinition<Confirmation>> two(2);
        two[0].id = QStringLiteral("confirmation_certificate");
        two[0].title = QStringLiteral("Świadectwo bierzmowania");
        two[1].id = QStringLiteral("confirmation_witness_certificate");
        two[1].title = QStringLiteral("Zaświadczenie dla świadka bierzmowania");
        return two;
    }
    QFuture<void> generate(const QString &id, const PrintContext &, const std::optional<Confirmation> &record) override
    {
        made << id + QLatin1Char(':') + (record ? record->id : QString());
        return QtFuture::makeReadyFuture();
    }
};

// Holds acts a, b and c, where b lacks the optional details. The base is built first and destroyed
// last, so the container `c` outlives the window.
struct PageFixture : ConfirmationUiFixture {
    UiKitWindow window{1280, 800};
    ConfirmationsListPage *page = nullptr;
    std::shared_ptr<RecordingListPdf> pdf = std::make_shared<RecordingListPdf>();
    std::shared_ptr<RecordingPrints> prints = std::make_shared<RecordingPrints>();

    PageFixture()
    {
        // The overrides come before the page is created, so it meets the recorders whenever it
        // looks the providers up.
        c.overrideWithValue<ListPdfGenerator>(listPdfGeneratorProvider, pdf);
        c.overrideWithValue<RecordPrintActions<Confirmation>>(confirmationPrintActionsProvider, prints);
        Confirmation noWitness = makeConfirmation("b", "3/2023", "Anna", "Nowak", {2023, 6, 1});
        // Spaces rather than no value: this checks that a blank witness is handled like a missing
        // one.
        noWitness.witnessName = QStringLiteral("   ");
        noWitness.confirmationName.reset();
        noWitness.bishopPerforming.reset();
        noWitness.confirmationPlace.reset();
        for (const Confirmation &r : {makeConfirmation("a", "12/2023", "Jan", "Kowalski", {2023, 5, 1}), noWitness,
                                      makeConfirmation("c", "40/2022", "Piotr", "Wójcik", {2022, 2, 1})})
            store(r);
        page = window.show(new ConfirmationsListPage(c, nullptr));
        // The acts reach the page asynchronously, and the tests read shown().at(i) straight away.
        QTRY_COMPARE(page->shown().size(), 3);
    }
    QStringList pageIds() const
    {
        QStringList ids;
        for (const Confirmation &r : page->shown())
            ids << r.id;
        return ids;
    }
};

} // namespace

class ConfirmationsListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheRegisterInActNumberOrder()
    {
        PageFixture f;
        // The year outweighs the number, and numbers compare as numbers: 12/2023, 3/2023, 40/2022.
        // Compared as text in descending order, "3/2023" would come before "12/2023".
        QCOMPARE(f.pageIds(), (QStringList{"a", "b", "c"}));
        // Act b has the missing values. Its bishop cell shows a phrase, while the label for
        // assistive technology has a dash after the column's name.
        const auto cells = ConfirmationsListPage::cellsOf(f.page->shown().at(1), false);
        QCOMPARE(cells.at(2).text, QStringLiteral("-"));
        QCOMPARE(cells.at(3).text, QStringLiteral("Brak biskupa"));
        QCOMPARE(cells.at(5).text, QStringLiteral("Brak miejsca"));
        QCOMPARE(cells.at(3).accessibleLabel, QStringLiteral("Biskup udzielający: —"));
        // With true the cells are those of the narrow layout, where the act number moves to the
        // second line of the first cell.
        const auto narrow = ConfirmationsListPage::cellsOf(f.page->shown().at(0), true);
        QCOMPARE(narrow.at(0).secondary, QStringLiteral("Akt: 12/2023 (Paweł)"));
    }

    void presetsOfTheRegister()
    {
        PageFixture f;
        f.page->choosePreset(QStringLiteral("hasWitness"));
        QCOMPARE(f.pageIds(), (QStringList{"a", "c"})); // a witness of spaces counts as none
        f.page->choosePreset(QStringLiteral("hasName"));
        QCOMPARE(f.pageIds(), (QStringList{"a", "c"}));
        // A preset replaces the one before it: if hasName still applied, b would be missing and
        // the count would be 2.
        f.page->choosePreset(QStringLiteral("noNotes"));
        QCOMPARE(f.pageIds().size(), 3);
    }

    void bulkDelete_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        // The wording changes with the count: for one act the question names no number and the
        // toast uses the singular.
        QTest::newRow("one") << 1 << "Czy na pewno chcesz usunąć ten wpis?" << "Usunięto 1 bierzmowanie.";
        QTest::newRow("three") << 3 << "Czy na pewno chcesz usunąć 3 rekordów?" << "Usunięto 3 bierzmowań.";
    }
    void bulkDelete()
    {
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        PageFixture f;
        for (int i = 0; i < count; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        // The future stays pending while the question is open, so it is kept, the question is
        // answered, and only then is it awaited.
        auto done = f.page->bulkDelete();
        QVERIFY(answerConfirm(true).contains(question));
        awaitFuture(done);
        QTRY_COMPARE(f.page->shown().size(), 3 - count);
        QCOMPARE(f.page->feedbackText(), toast);
        // The undo brings every deleted act back.
        awaitFuture(commandHistoryProvider(f.c).undo());
        QTRY_COMPARE(f.page->shown().size(), 3);
    }

    void bulkEditChangesTheChosenFields()
    {
        PageFixture f;
        // Acts a and c are selected; b in the middle stays out as the control.
        f.page->toggleSelected(f.page->shown().at(0));
        f.page->toggleSelected(f.page->shown().at(2));
        auto done = f.page->bulkEdit();
        RegisterBulkEditDialog *dialog = nullptr;
        // The dialog opens through the event loop, so it is polled for rather than expected at
        // once.
        QTRY_VERIFY((dialog = shownDialog<RegisterBulkEditDialog>()) != nullptr);
        QCOMPARE(dialog->summaryLabel()->text(), QStringLiteral("Zaznaczono: 2 wpisów. Zaznacz pola, które chcesz zaktualizować."));
        dialog->check("book")->setChecked(true);
        // The spaces must be trimmed: " V " is stored as "V".
        dialog->lineField("book")->setText(" V ");
        dialog->check("notes")->setChecked(true);
        dialog->notesField("notes")->setPlainText("Dopisek");
        dialog->submit();
        awaitFuture(done);
        QTRY_COMPARE(f.page->feedbackText(), QStringLiteral("Zaktualizowano 2 bierzmowań."));
        QTRY_COMPARE(f.page->shown().at(0).bookNumber, std::optional<QString>(QStringLiteral("V")));
        // Act b was not selected and keeps the book number it was stored with.
        QCOMPARE(f.page->shown().at(1).bookNumber, std::optional<QString>(QStringLiteral("IV")));
    }

    void bulkEditRules()
    {
        Confirmation withNotes = makeConfirmation("a", "1", "Jan", "Nowak", {2024, 5, 1});
        withNotes.notes = QStringLiteral("A");
        Confirmation without = withNotes;
        without.notes.reset();
        // A key present in the maps stands for a ticked field, even if its value is empty. An
        // absent key leaves the field alone.
        RegisterBulkEditDialog::Choices ch;
        ch.texts.insert(QStringLiteral("notes"), QStringLiteral("B"));
        ch.texts.insert(QStringLiteral("minister"), QString());
        ch.dates.insert(QStringLiteral("date"), std::nullopt);
        const auto out = ConfirmationBulkEditDialog::applied({withNotes, without}, ch);
        // Notes are appended, not replaced: "A" and "B" give "A\nB". An act without notes gets "B"
        // with no leading line break.
        QCOMPARE(out.at(0).notes, std::optional<QString>(QStringLiteral("A\nB")));
        QCOMPARE(out.at(1).notes, std::optional<QString>(QStringLiteral("B")));
        // A ticked text left empty gives an empty string, not a missing value; this differs from
        // the date below, which is kept.
        QCOMPARE(out.at(0).bishopPerforming, std::optional<QString>(QString()));
        QCOMPARE(out.at(0).confirmationDate, withNotes.confirmationDate); // ticked without a date
        // An edited act comes out marked as not synced, so the change still counts as one to send.
        QVERIFY(!out.at(0).isSynced);
        QCOMPARE(ConfirmationBulkEditDialog::summary(1), QStringLiteral("Zaznaczono: 1 wpis. Zaznacz pola, które chcesz zaktualizować."));
    }

    void printsTheListAndTheSelection()
    {
        PageFixture f;
        f.page->choosePreset(QStringLiteral("hasWitness")); // views narrow the table, not the book
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::printList));
        QCOMPARE(f.pdf->requests.size(), 1);
        const auto &list = f.pdf->requests.last();
        QCOMPARE(list.title, QStringLiteral("Lista bierzmowań"));
        QCOMPARE(list.subtitle, std::optional<QString>(QStringLiteral("Kartoteka bierzmowań")));
        // The preset leaves two acts in the table, yet all three are printed.
        QCOMPARE(list.rows.size(), 3);
        // In the whole list missing values print as "-"; in the print of a selection, further
        // down, the same act leaves those cells empty.
        QCOMPARE(list.rows.at(1), (QStringList{"3/2023", "Anna Nowak", "-", "-", "01.06.2023", "-"}));
        // Back to all acts, so that index 1 is b again; under hasWitness it would be c.
        f.page->choosePreset(QStringLiteral("all"));
        f.page->toggleSelected(f.page->shown().at(1));
        awaitFuture(f.page->bulkPrint());
        const auto &chosen = f.pdf->requests.last();
        QCOMPARE(chosen.title, QStringLiteral("Księga Bierzmowań"));
        QCOMPARE(chosen.subtitle, std::optional<QString>(QStringLiteral("Zaznaczone wpisy: 1")));
        QCOMPARE(chosen.rows.first(), (QStringList{"3/2023", "Anna Nowak", "", "", "01.06.2023", ""}));
    }

    // A row's print offers both documents; the chosen one is made for that act.
    void rowPrintOffersTheTwoDocuments()
    {
        PageFixture f;
        RecordingPrints *prints = f.prints.get();
        // The call returns while the chooser is still open. The future finishes only after a card
        // or the cancel button is clicked, so it is awaited after the click.
        auto printed = f.page->printRecord(f.page->shown().at(1));
        UiKitWindow::settle();
        auto *chooser = f.window.get()->findChild<QWidget *>(QStringLiteral("printChooser"));
        QVERIFY(chooser);
        const auto labels = chooser->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *l) { return l->text() == QStringLiteral("Wybierz wydruk bierzmowania"); }));
        const auto cards = chooser->findChildren<PrintChoiceCard *>();
        QCOMPARE(cards.size(), 2);
        QTest::mouseClick(cards.at(1), Qt::LeftButton);
        awaitFuture(printed);
        QCOMPARE(prints->made, QStringList{QStringLiteral("confirmation_witness_certificate:b")});

        // Closed without a choice: nothing is made.
        printed = f.page->printRecord(f.page->shown().at(0));
        UiKitWindow::settle();
        // The cancelled print must finish its future as well. The count below stays at 1, from the
        // first half of the test.
        QTest::mouseClick(f.window.get()->findChild<QPushButton *>(QStringLiteral("printChooserCancel")), Qt::LeftButton);
        awaitFuture(printed);
        QCOMPARE(prints->made.size(), 1);
    }

    void emptyListPrintsNothing()
    {
        ConfirmationUiFixture f;
        UiKitWindow window{1280, 800};
        auto pdf = std::make_shared<RecordingListPdf>();
        f.c.overrideWithValue<ListPdfGenerator>(listPdfGeneratorProvider, pdf);
        auto *page = window.show(new ConfirmationsListPage(f.c, nullptr));
        // An empty list has no rows to wait for, so the loaded status shows that the page knows
        // there is nothing to print.
        QTRY_COMPARE(f.list().state().status, RegisterListStatus::loaded);
        awaitFuture(page->bookAction(RecordsDataMenuAction::printList));
        QVERIFY(pdf->requests.isEmpty());
        QCOMPARE(page->feedbackText(), QStringLiteral("Brak bierzmowań do wydruku."));
    }

    // With SORVIA_CONFIRMATION_SCREENSHOTS set to a folder: pictures of the page and the add
    // form for looking at.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SORVIA_CONFIRMATION_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        PageFixture f;
        f.window.window->resize(1440, 900);
        const QStringList first{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia"};
        const QStringList last{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski"};
        // Six first names and five surnames repeat together only after 30 steps, so no pair occurs
        // twice. Days run from 1 to 27 and are valid in any month. Act 0 lacks both bishop and
        // place, since 0 divides by 7 and by 5.
        for (int i = 0; i < 30; ++i) {
            Confirmation r = makeConfirmation(QStringLiteral("s%1").arg(i), QStringLiteral("%1/2024").arg(i + 4),
                                              first.at(i % 6), last.at(i % 5), QDate(2024, 1 + i % 12, 1 + i % 27));
            if (i % 7 == 0)
                r.bishopPerforming.reset();
            if (i % 5 == 0)
                r.confirmationPlace.reset();
            f.store(r);
        }
        // The three acts of the fixture plus the thirty added here.
        QTRY_COMPARE(f.page->shown().size(), 33);
        f.window.window->show();
        settleEvents(10);
        // grab() takes whatever is painted at that moment, so events are handled and some time
        // passes first.
        QTest::qWait(400);
        f.window.window->grab().save(dir + "/confirmations_wide.png");
        auto opened = ConfirmationFormDialog::open(f.c, f.page);
        ConfirmationFormDialog *form = nullptr;
        QTRY_VERIFY((form = shownDialog<ConfirmationFormDialog>()) != nullptr);
        form->setText("firstName", "Jan");
        form->setText("lastName", "Kowalski");
        form->setText("bishopPerforming", "bp Jan Nowak");
        settleEvents(10);
        QTest::qWait(400);
        form->window()->grab().save(dir + "/confirmation_form.png");
        // Cancelled, so the sample text in the form is not saved.
        form->cancelButton()->click();
        settleEvents(5);
    }

    void scannedEntriesBecomeActs()
    {
        ParishRecordDto entry;
        entry.firstName = QStringLiteral(" Jan ");
        entry.lastName = QStringLiteral("Nowak");
        entry.dateOfSacrament = QStringLiteral("12.5.2024");
        entry.placeOrParish = QStringLiteral("Katedra");
        entry.godparentsOrWitnesses = {QStringLiteral("Ewa Lis"), QStringLiteral("Adam Lis")};
        const Confirmation c = ConfirmationsListPage::fromScannedEntry(entry, QStringLiteral("p1"));
        QCOMPARE(c.firstName, QStringLiteral("Jan"));
        // The entry carries no act number, so one with the prefix "OCR-" is made up for it.
        QVERIFY(c.certificateNumber.startsWith(QStringLiteral("OCR-")));
        QCOMPARE(c.notes, std::optional<QString>(QStringLiteral("Cyfrowy odczyt OCR")));
        // Two witnesses were read, but the act holds one: the first is taken.
        QCOMPARE(c.witnessName, std::optional<QString>(QStringLiteral("Ewa Lis")));
        QCOMPARE(c.confirmationDate.toQDateTime().date(), QDate(2024, 5, 12));
        // The entry has a single place, and both place fields of the act end up with the same
        // value.
        QCOMPARE(c.confirmationPlace, c.birthPlace);
    }
};

SORVIA_TEST(ConfirmationsListPageTest)
#include "test_confirmations_list_page.moc"
