/*
 * Checks how scanned parish entries are corrected, one at a time or many at once. The first tests
 * call the plain functions that turn typed texts or bulk formulas into a changed record. The next
 * ones click through the two dialogs and read their answer from a future, and the last ones open
 * the same dialogs from a batch review and look at its records afterwards. The dialog tests share
 * an order: start the dialog, let events settle, fill in and click, and only then await the
 * future. Awaiting earlier would wait for a click that has not happened yet.
 */
#include "kit/ui/snack_bar.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/ocr/ocr_fixture.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"
#include "kit/widgets/premium_dialog.h"
#include "features/dictation/presentation/review_corrections.h"
#include "features/dictation/presentation/scan_review_corrections_dialogs.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>

using namespace review_corrections;

// Test table columns pass their values through Qt's meta type system, so both types are declared
// to it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(BulkFormulaResult)
Q_DECLARE_METATYPE(ParishRecordDto)

namespace {
// Has something for a correction to alter in several places: a date without a year, no last name,
// low confidence and two warnings. The act number is set so that clearing it can be seen.
ParishRecordDto uncertainEntry()
{
    ParishRecordDto e;
    e.sacramentType = QStringLiteral("slub");
    e.actNumber = QStringLiteral("12/1985");
    e.firstName = QStringLiteral("Jan");
    e.notes = QStringLiteral("N");
    e.dateOfSacrament = QStringLiteral("12.03");
    e.godparentsOrWitnesses = {QStringLiteral("A"), QStringLiteral("B")};
    e.confidence = 0.55;
    e.validationWarnings = {QStringLiteral("Nieczytelna data"), QStringLiteral("Brak nazwiska")};
    return e;
}
// A batch scan review with its corrections as the program has them.
struct Review {
    // The container and the window are declared before the dialog pointer, and the dialog is built
    // from the container. Review itself does not delete the dialog.
    ProviderContainer c;
    UiKitWindow window;
    BatchOcrReviewDialog *dialog;

    Review(QList<ParishRecordDto> records, const QString &type)
    {
        // The override goes in before the review dialog is built on this container, so that
        // editing and bulk formulas open the dialogs under test.
        c.overrideWith(scanReviewCorrectionsProvider, [](ProviderContainer &) -> std::shared_ptr<ScanReviewCorrections> {
            return std::make_shared<ScanReviewCorrectionDialogs>();
        });
        window.showEmpty();
        // The callback that takes the records returns a finished future, so nothing in the review
        // has to wait for a real save.
        dialog = new BatchOcrReviewDialog(
            c, type, std::move(records), [](const QList<ParishRecordDto> &) { return QtFuture::makeReadyFuture(); }, {});
        dialog->present(window.get());
        settleEvents();
    }
    // The body of a destructor runs before the members are destroyed, so events still pending are
    // handled while the window and the container exist.
    ~Review() { settleEvents(); }
};
} // namespace

class ReviewCorrectionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each text is trimmed and a blank one clears its field. A field the texts do not mention ends
    // up without a value, but the sacrament type is carried over from the entry.
    void correction()
    {
        FieldTexts texts{{"actNumber", "   "},
                         {"dateOfSacrament", " 12.03.1985 "},
                         {"firstName", "Jan"},
                         {"lastName", " Nowak"},
                         {"godparentsOrWitnesses", " Piotr Lis , ,Ewa Kos,"},
                         {"notes", "  linia 1\nlinia 2  "}};
        const ParishRecordDto r = correctedRecord(uncertainEntry(), texts);
        QCOMPARE(r.sacramentType, QStringLiteral("slub"));
        QVERIFY(!r.actNumber); // cleared: the entry has no act number any more
        QCOMPARE(r.dateOfSacrament, QStringLiteral("12.03.1985"));
        QCOMPARE(r.lastName, QStringLiteral("Nowak"));
        // The texts have no key for these two fields.
        QVERIFY(!r.fatherName && !r.placeOrParish);
        // Splitting at the commas gives four pieces. The blank one in the middle and the empty one
        // after the last comma are dropped.
        QCOMPARE(r.godparentsOrWitnesses, (QStringList{"Piotr Lis", "Ewa Kos"}));
        // Only the outer spaces go; the line break inside the notes stays.
        QCOMPARE(r.notes, QStringLiteral("linia 1\nlinia 2"));
        // An entry corrected by hand counts as certain, so its old warnings go as well.
        QCOMPARE(r.confidence, 1.0);
        QVERIFY(r.validationWarnings.isEmpty());
    }

    // The four values of a BulkFormulaResult are, in order, the minister, the place, the year and
    // the formula. A value that is not given leaves its part of the record alone.
    void bulk_data()
    {
        QTest::addColumn<ParishRecordDto>("entry");
        QTest::addColumn<BulkFormulaResult>("formulas");
        QTest::addColumn<std::optional<QString>>("notes");
        QTest::addColumn<std::optional<QString>>("date");
        QTest::addColumn<std::optional<QString>>("place");
        ParishRecordDto plain;
        plain.dateOfSacrament = QStringLiteral("12.03");
        plain.placeOrParish = QStringLiteral("Sopot");
        ParishRecordDto withNotes = plain;
        withNotes.notes = QStringLiteral("N");
        // QTest expects a streamed value to have exactly the type of its column, so a bare string
        // literal would not fit the optional columns.
        const auto text = [](const char *t) { return std::optional<QString>(QString::fromUtf8(t)); };
        const std::optional<QString> none;

        QTest::newRow("minister after notes") << withNotes << BulkFormulaResult{text("X"), none, none, none}
                                              << text("N; Szafarz: X") << text("12.03") << text("Sopot");
        // Notes grow at the end, joined by "; ": first the old text "N", then the minister with
        // the prefix "Szafarz: ", then the formula as it stands.
        QTest::newRow("minister and formula") << withNotes << BulkFormulaResult{text("X"), none, none, text("F")}
                                              << text("N; Szafarz: X; F") << text("12.03") << text("Sopot");
        // Without old notes the text starts directly with the minister and has no leading
        // separator.
        QTest::newRow("no notes") << plain << BulkFormulaResult{text("X"), none, none, text("F")}
                                  << text("Szafarz: X; F") << text("12.03") << text("Sopot");
        QTest::newRow("formula on empty notes") << plain << BulkFormulaResult{none, none, none, text("F")} << text("F")
                                                << text("12.03") << text("Sopot");
        // The year is joined with a dot: "12.03" and "1985" give "12.03.1985".
        QTest::newRow("year completes a date") << plain << BulkFormulaResult{none, none, text("1985"), none} << none
                                               << text("12.03.1985") << text("Sopot");
        ParishRecordDto full = plain;
        full.dateOfSacrament = QStringLiteral("12.03.1985");
        // A date that already ends in the given year is not extended again, so repeating the same
        // year changes nothing.
        QTest::newRow("year already there") << full << BulkFormulaResult{none, none, text("1985"), none} << none
                                            << text("12.03.1985") << text("Sopot");
        ParishRecordDto other = plain;
        other.dateOfSacrament = QStringLiteral("12.03.1984");
        QTest::newRow("other year appended") << other << BulkFormulaResult{none, none, text("1985"), none} << none
                                             << text("12.03.1984.1985") << text("Sopot");
        // The date is present but empty. The year then stands alone, without the joining dot.
        ParishRecordDto undated = plain;
        undated.dateOfSacrament = QString();
        QTest::newRow("empty date takes the year") << undated << BulkFormulaResult{none, none, text("1985"), none}
                                                   << none << text("1985") << text("Sopot");
        // The place is overwritten, unlike the notes, which are added to.
        QTest::newRow("place replaced") << plain << BulkFormulaResult{none, text("Gdynia"), none, none} << none
                                        << text("12.03") << text("Gdynia");
        QTest::newRow("nothing given") << withNotes << BulkFormulaResult{} << text("N") << text("12.03") << text("Sopot");
    }
    void bulk()
    {
        QFETCH(ParishRecordDto, entry);
        QFETCH(BulkFormulaResult, formulas);
        QFETCH(std::optional<QString>, notes);
        QFETCH(std::optional<QString>, date);
        QFETCH(std::optional<QString>, place);
        // No row sets these two, so they are given here. They must come through unchanged: a bulk
        // formula adds text but does not confirm the reading, whereas a correction by hand raises
        // the confidence to 1.0.
        entry.confidence = 0.6;
        entry.validationWarnings = {QStringLiteral("w")};
        const ParishRecordDto r = applyBulkFormula(entry, formulas);
        QCOMPARE(r.notes, notes);
        QCOMPARE(r.dateOfSacrament, date);
        QCOMPARE(r.placeOrParish, place);
        QCOMPARE(r.confidence, 0.6);
        QCOMPARE(r.validationWarnings, QStringList{"w"});
    }

    // Notes are appended without looking for the same text in them, so applying a formula again
    // repeats it. A caller that wants it once has to apply it once.
    void sameMinisterTwiceIsAddedTwice()
    {
        const BulkFormulaResult x{QStringLiteral("X"), {}, {}, {}};
        const ParishRecordDto r = applyBulkFormula(applyBulkFormula(ParishRecordDto{}, x), x);
        QCOMPARE(r.notes, QStringLiteral("Szafarz: X; Szafarz: X"));
    }

    // The word is matched without regard to case, as "Bierzmowanie" and "ZGON" show. Different
    // words may lead to the same first formula, as the two communion words do.
    void presets_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("chrzest") << "chrzest" << "Chrzest z wody i Ducha Świętego" << 3;
        QTest::newRow("bierzmowanie") << "Bierzmowanie" << "Szafarz: J.E. Biskup Diecezjalny" << 3;
        QTest::newRow("slub") << "slub" << "Wobec świadków i asystującego kapłana" << 3;
        QTest::newRow("zgon") << "ZGON" << "Zaopatrzony Sakramentami Świętymi" << 3;
        QTest::newRow("komunia") << "komunia" << "Po należytym przygotowaniu katechetycznym" << 2;
        QTest::newRow("pierwsza_komunia") << "pierwsza_komunia" << "Po należytym przygotowaniu katechetycznym" << 2;
        QTest::newRow("intencja") << "intencja" << "Wpis zweryfikowany kancelaryjnie" << 2;
        QTest::newRow("rodzina") << "rodzina" << "Wpis zweryfikowany kancelaryjnie" << 2;
    }
    void presets()
    {
        QFETCH(QString, word);
        QFETCH(QString, first);
        QFETCH(int, count);
        const QStringList list = presetFormulas(word);
        QCOMPARE(list.size(), count);
        QCOMPARE(list.first(), first);
        // The dialog is never shown. Its chips exist as soon as it is constructed and must mirror
        // the list from presetFormulas in number and order.
        BulkFormulaDialog dialog(2, word);
        QCOMPARE(dialog.presetChips().size(), count);
        QCOMPARE(dialog.presetChips().first()->text(), first);
    }

    // Runs the dialog twice: saving answers with the corrected record, while cancelling answers
    // with an empty optional, which the caller must treat as no change.
    void correctionDialogSavesTheRetypedEntry()
    {
        UiKitWindow w(900, 700);
        w.window->show();
        auto *dialog = new InlineEditRecordDialog(uncertainEntry());
        auto future = showPremiumDialog<ParishRecordDto>(w.get(), dialog);
        settleEvents();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Korekta odczytanej pozycji"));
        QCOMPARE(dialog->lineField(QStringLiteral("actNumber"))->text(), QStringLiteral("12/1985"));
        // A missing value appears as an empty field.
        QCOMPARE(dialog->lineField(QStringLiteral("lastName"))->text(), QString());
        // Names are joined with ", " for editing, the same separator at which correctedRecord
        // splits them again.
        QCOMPARE(dialog->lineField(QStringLiteral("godparentsOrWitnesses"))->text(), QStringLiteral("A, B"));
        QCOMPARE(dialog->notesField()->toPlainText(), QStringLiteral("N"));
        // The outer spaces show that the dialog trims what was typed before it answers.
        dialog->lineField(QStringLiteral("lastName"))->setText(QStringLiteral(" Lis "));
        dialog->saveButton()->click();
        const std::optional<ParishRecordDto> saved = awaitFuture(future);
        QVERIFY(saved);
        QCOMPARE(saved->lastName, QStringLiteral("Lis"));
        QCOMPARE(saved->confidence, 1.0);
        QVERIFY(saved->validationWarnings.isEmpty());

        // Starts from the same entry in a new dialog, because the first one has already given its
        // answer.
        auto *again = new InlineEditRecordDialog(uncertainEntry());
        auto cancelled = showPremiumDialog<ParishRecordDto>(w.get(), again);
        settleEvents();
        again->cancelButton()->click();
        QVERIFY(!awaitFuture(cancelled));
    }

    void bulkDialogChipsAndEmptyApply()
    {
        UiKitWindow w(900, 700);
        w.window->show();
        auto *dialog = new BulkFormulaDialog(3, QStringLiteral("zgon"));
        auto future = showPremiumDialog<BulkFormulaResult>(w.get(), dialog);
        settleEvents();
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Hurtowe formuły księgi"));
        QCOMPARE(dialog->applyButton()->toolTip(), QStringLiteral("Zastosuj te formuły do zaznaczonych pozycji"));
        // Text is typed first so that the chip has something to overwrite: a click on a chip
        // replaces the field instead of adding to it.
        dialog->formulaField()->setPlainText(QStringLiteral("wpisane ręcznie"));
        dialog->presetChips().at(1)->click();
        QCOMPARE(dialog->formulaField()->toPlainText(), QStringLiteral("Pochowany na cmentarzu parafialnym"));
        dialog->ministerField()->setText(QStringLiteral("  ks. Adam  "));
        dialog->applyButton()->click();
        const auto result = awaitFuture(future);
        QVERIFY(result);
        // The minister arrives trimmed, and the place and year that were left blank arrive as no
        // value, not as empty strings.
        QCOMPARE(*result, (BulkFormulaResult{QStringLiteral("ks. Adam"), std::nullopt, std::nullopt,
                                             QStringLiteral("Pochowany na cmentarzu parafialnym")}));

        // An empty answer is still an answer: the optional holds a result whose four values are
        // missing. Only the missing optional of a cancelled dialog means that nothing was chosen.
        auto *empty = new BulkFormulaDialog(1, QStringLiteral("chrzest"));
        auto emptyFuture = showPremiumDialog<BulkFormulaResult>(w.get(), empty);
        settleEvents();
        empty->applyButton()->click();
        const auto emptyResult = awaitFuture(emptyFuture);
        QVERIFY(emptyResult); // "Zastosuj" answers even with every field empty
        QCOMPARE(*emptyResult, BulkFormulaResult{});
    }

    // "Edytuj wpis": the corrected entry is certain and "Zatwierdź pewne" picks it.
    void correctionInsideTheReview()
    {
        ParishRecordDto doubtful = entry(QStringLiteral("Anna"), QStringLiteral("Lis"), 0.55);
        doubtful.validationWarnings = {QStringLiteral("Nieczytelne nazwisko"), QStringLiteral("Brak daty")};
        // Only the second entry is certain at first. The first, at 0.55, can be picked later only
        // if the correction raises its confidence.
        Review r({doubtful, entry(QStringLiteral("Jan"), QStringLiteral("Kot"), 0.95),
                  entry(QStringLiteral("Ewa"), QStringLiteral("Mak"), 0.6)},
                 QStringLiteral("chrzest"));
        // The future finishes after the correction dialog has closed, so it is kept here and
        // awaited after the click on save.
        QFuture<void> editing = r.dialog->editRecord(0);
        settleEvents();
        auto *correction = shownDialog<InlineEditRecordDialog>();
        QVERIFY(correction);
        QCOMPARE(correction->lineField(QStringLiteral("lastName"))->text(), QStringLiteral("Lis"));
        correction->lineField(QStringLiteral("lastName"))->setText(QStringLiteral("Lisowska"));
        correction->saveButton()->click();
        awaitFuture(editing);
        QCOMPARE(r.dialog->records().at(0).lastName, QStringLiteral("Lisowska"));
        QCOMPARE(r.dialog->records().at(0).confidence, 1.0);
        QVERIFY(r.dialog->records().at(0).validationWarnings.isEmpty());
        r.dialog->selectHighConfidence();
        // Entries start out selected, so this call also has to drop the third one, whose 0.6 is
        // too low. The first is in because it now stands at 1.0.
        QCOMPARE(r.dialog->selectedIndices(), (QList<int>{0, 1}));

        // Closed without saving: the entry stays.
        QFuture<void> again = r.dialog->editRecord(2);
        settleEvents();
        shownDialog<InlineEditRecordDialog>()->cancelButton()->click();
        awaitFuture(again);
        // A save would have raised this to 1.0, even with no text changed.
        QCOMPARE(r.dialog->records().at(2).confidence, 0.6);
    }

    // "Hurtowe formuły": every selected entry changes, also one the filter hides.
    void bulkFormulasReachHiddenSelectedEntries()
    {
        // Two certain entries and one doubtful one, so that the filter and the selection can be
        // made to differ.
        Review r({entry(QStringLiteral("A"), QStringLiteral("Lis"), 0.95), entry(QStringLiteral("B"), QStringLiteral("Kot"), 0.95),
                  entry(QStringLiteral("C"), QStringLiteral("Mak"), 0.6)},
                 QStringLiteral("slub"));
        r.dialog->toggle(1); // every entry starts selected
        r.dialog->setReviewFilter(1); // only the entry needing review is shown
        // The filter shows only position 2, while positions 0 and 2 are selected. Position 0 is
        // the hidden entry this test is about.
        QCOMPARE(r.dialog->visiblePositions(), QList<int>{2});
        QFuture<void> applying = r.dialog->openBulkFormulaWizard();
        settleEvents();
        auto *bulk = shownDialog<BulkFormulaDialog>();
        QVERIFY(bulk);
        // The number counts the selected entries, not the visible ones: 2, although one is shown.
        QCOMPARE(bulk->findChild<QLabel *>(QStringLiteral("bulkFormulaCount"))->text(),
                 QStringLiteral("Zastosuj do 2 zaznaczonych pozycji"));
        // The type given to the review, "slub", reaches the bulk dialog and decides its chips.
        QCOMPARE(bulk->presetChips().first()->text(), QStringLiteral("Wobec świadków i asystującego kapłana"));
        bulk->ministerField()->setText(QStringLiteral("ks. Adam Nowak"));
        bulk->presetChips().first()->click();
        bulk->applyButton()->click();
        awaitFuture(applying);
        // These entries had no notes, so the text begins with the minister.
        const QString expected = QStringLiteral("Szafarz: ks. Adam Nowak; Wobec świadków i asystującego kapłana");
        QCOMPARE(r.dialog->records().at(0).notes, expected);
        QCOMPARE(r.dialog->records().at(2).notes, expected);
        // Position 1 was switched off, so it gets nothing even though it is as certain as position
        // 0.
        QVERIFY(!r.dialog->records().at(1).notes);
        // Applying the formulas keeps the selection, so a further step can work on the same
        // entries.
        QCOMPARE(r.dialog->selectedIndices(), (QList<int>{0, 2}));
        // The message is read through the container the review was built with, since that is where
        // it is posted.
        QCOMPARE(snackBarMessengerProvider(r.c).current()->text, QStringLiteral("Zastosowano hurtowe formuły dla 2 pozycji."));
    }
};
SORVIA_TEST(ReviewCorrectionsTest)
#include "test_review_corrections.moc"
