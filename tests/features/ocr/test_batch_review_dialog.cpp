/*
 * Tests of the dialog in which a recognised batch is reviewed, corrected, saved and exported. Each
 * test opens a real dialog through the Review helper, drives it by its methods or named child
 * widgets, and reads back positions, labels, messages and the lists passed to the save callback.
 * Two rules run through the cases: entries are addressed by their current position in the batch,
 * which shifts after a discard, and the selection is an ordered list that decides the order of
 * saving and export. A new dialog starts with every entry selected.
 */
#include "kit/capture/scan_review_hooks.h"
#include "base/platform/platform_facilities.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/ocr/presentation/widgets/batch_ocr_review_dialog.h"
#include "ocr_fixture.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

namespace {

// Opens a review dialog over an empty window and records what comes out of it. The callbacks given
// to the dialog capture this object, so it must stay in place and outlive them.
struct Review {
    ProviderContainer c;
    UiKitWindow window;
    // One list for each call of the save callback, including calls that are made to fail.
    QList<QList<ParishRecordDto>> saves;
    // While set, saving fails with this text. Resetting it lets the next attempt succeed.
    std::optional<QString> failSaveWith;
    BatchOcrReviewDialog *dialog;
    // Has no value as long as the dialog is open, which is how tests tell "still open" from a
    // result.
    std::optional<bool> result;

    explicit Review(QList<ParishRecordDto> records, QString type = QStringLiteral("chrzest"),
                    BatchOcrReviewDialog::ScanMore scanMore = {})
    {
        window.showEmpty();
        dialog = new BatchOcrReviewDialog(
            c, type, std::move(records),
            [this](const QList<ParishRecordDto> &chosen) -> QFuture<void> {
                saves << chosen;
                // The error is put into the returned future, not thrown from the callback, so the
                // dialog meets it as an asynchronous failure.
                if (failSaveWith)
                    return QtFuture::makeExceptionalFuture(std::make_exception_ptr(std::runtime_error(failSaveWith->toStdString())));
                return QtFuture::makeReadyFuture();
            },
            std::move(scanMore));
        dialog->present(window.get()).then([this](bool r) { result = r; });
        // Pending events run here, so a test starts with a dialog that is already shown.
        settleEvents();
    }
    // The body of a destructor runs before the members are destroyed, so events still queued find
    // the container and window alive.
    ~Review() { settleEvents(); }
    QString label(const QString &name) const { return dialog->findChild<QLabel *>(name)->text(); }
    // The indices are 0 for all entries, 1 for those needing review and 2 for the certain ones, as
    // in setReviewFilter().
    QString filter(int i) const { return dialog->findChild<QPushButton *>(QStringLiteral("filter%1").arg(i))->text(); }
    std::optional<SnackBarMessenger::Message> message() { return snackBarMessengerProvider(c).current(); }
};

// Positions count from 0 and act numbers from 1: position 1 holds "Imię1" with act number "2". The
// confidence of 0.95 puts every entry among the certain ones.
QList<ParishRecordDto> batchOf(int n)
{
    QList<ParishRecordDto> out;
    for (int i = 0; i < n; ++i)
        out << entry(QStringLiteral("Imię%1").arg(i), QStringLiteral("Nazwisko%1").arg(i), 0.95, QString::number(i + 1));
    return out;
}

} // namespace

// Correction dialogs that answer at once: every entry renamed "Poprawione".
class ScriptedCorrections : public ScanReviewCorrections {
public:
    // Only the name and confidence change, so the other fields of the entry come back as they
    // were.
    QFuture<std::optional<ParishRecordDto>> editRecord(QWidget *, const ParishRecordDto &entry) override
    {
        ParishRecordDto corrected = entry;
        corrected.firstName = QStringLiteral("Poprawione");
        corrected.confidence = 1.0;
        return QtFuture::makeReadyFuture(std::optional<ParishRecordDto>(corrected));
    }
    QFuture<std::optional<QList<ParishRecordDto>>> applyBulkFormulas(QWidget *, const QList<ParishRecordDto> &selected,
                                                                     const QString &type) override
    {
        // Kept so that a test can check which register type the dialog passed on.
        askedType = type;
        // The result has as many entries as the input and in the same order, so each can be
        // matched to the one it replaces.
        QList<ParishRecordDto> out = selected;
        for (ParishRecordDto &e : out)
            e.placeOrParish = QStringLiteral("Parafia św. Anny");
        return QtFuture::makeReadyFuture(std::optional<QList<ParishRecordDto>>(out));
    }
    QString askedType;
};

// Lets a list of positions be used as a column type in selectionOrder_data().
Q_DECLARE_METATYPE(QList<int>)

// The review of a batch: filters, selection, save and export.
class BatchReviewDialogTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void mixedConfidences()
    {
        // The three values fall on different sides of two thresholds. 0.60 needs review while 0.80
        // and 0.95 count as certain, but only 0.95 reaches the 85% for selection by high
        // confidence. The average is 2.35 / 3 = 0.783, shown as 78%.
        Review r({entry("A", "Lis", 0.95), entry("B", "Kot", 0.80), entry("C", "Mak", 0.60)});
        QCOMPARE(r.label(QStringLiteral("averageBadge")), QStringLiteral("Pewność: 78%"));
        QCOMPARE(r.dialog->findChild<QLabel *>(QStringLiteral("averageBadge"))->property("bandColor").value<QColor>(),
                 QColor(0xD4, 0xAF, 0x37));
        QCOMPARE(r.filter(0), QStringLiteral("Wszystkie (3)"));
        QCOMPARE(r.filter(1), QStringLiteral("Do weryfikacji (1)"));
        QCOMPARE(r.filter(2), QStringLiteral("Pewne (2)"));
        r.dialog->setReviewFilter(1);
        QCOMPARE(r.dialog->visiblePositions(), QList<int>{2});
        // The filter shows only position 2 at this point, yet position 0 gets selected: the
        // command works on the whole batch and replaces the earlier selection.
        r.dialog->selectHighConfidence();
        QCOMPARE(r.dialog->selectedIndices(), QList<int>{0});
        QCOMPARE(r.message()->text, QStringLiteral("Zaznaczono 1 pozycji zweryfikowanych z wysoką pewnością (≥85%)."));
        QCOMPARE(r.message()->duration, std::chrono::milliseconds(2000));
        QCOMPARE(r.label(QStringLiteral("selectionBadge")), QStringLiteral("Zaznaczono 1 z 3"));
    }

    void aWarningNeedsReviewWhateverTheConfidence()
    {
        // 0.97 alone would make this entry certain. The warning outweighs it, both for the review
        // filter and for the selection by high confidence.
        ParishRecordDto warned = entry("A", "Lis", 0.97);
        warned.validationWarnings = {QStringLiteral("Brak daty")};
        Review r({warned, entry("B", "Kot", 0.9)});
        r.dialog->setReviewFilter(1);
        QCOMPARE(r.dialog->visiblePositions(), QList<int>{0});
        r.dialog->selectHighConfidence();
        QCOMPARE(r.dialog->selectedIndices(), QList<int>{1});
        // The table row carries the warning in its tooltip.
        QCOMPARE(r.dialog->model()->index(0, BatchOcrReviewTableModel::actNumber).data(Qt::ToolTipRole).toString(),
                 QStringLiteral("Brak daty"));
    }

    void selectionOrder_data()
    {
        QTest::addColumn<QList<int>>("discard");
        QTest::addColumn<QList<int>>("toggle");
        QTest::addColumn<QList<int>>("selection");
        // Position 1 leaves the selection and 2, 3 and 4 move down to 1, 2 and 3. Without that
        // shift the selection would point at the wrong entries.
        QTest::newRow("discard a selected entry") << QList<int>{1} << QList<int>{} << QList<int>{0, 1, 2, 3};
        // After the toggles the selection is 0, 2, 3. Discarding position 1, which is not in it,
        // still moves 2 and 3 down to 1 and 2.
        QTest::newRow("discard an unselected one") << QList<int>{1} << QList<int>{1, 4} << QList<int>{0, 1, 2};
        // The first toggle removes position 0 and the second appends it, so the order of ticking
        // is kept instead of being sorted.
        QTest::newRow("untick and tick again goes last") << QList<int>{} << QList<int>{0, 0} << QList<int>{1, 2, 3, 4, 0};
    }
    void selectionOrder()
    {
        QFETCH(QList<int>, discard);
        QFETCH(QList<int>, toggle);
        QFETCH(QList<int>, selection);
        Review r(batchOf(5));
        // Toggles come before discards, so their positions refer to the full batch of five.
        for (int p : toggle)
            r.dialog->toggle(p);
        for (int p : discard)
            r.dialog->deleteRecord(p);
        QCOMPARE(r.dialog->selectedIndices(), selection);
    }

    void reticketEntryIsSavedLast()
    {
        Review r(batchOf(3));
        // Two toggles leave everything selected, but in the order 1, 2, 0.
        r.dialog->toggle(0);
        r.dialog->toggle(0);
        awaitFuture(r.dialog->handleSave());
        QCOMPARE(r.saves.size(), 1);
        // The callback gets the entries in selection order, so "Imię0" comes last although it is
        // first in the batch.
        QCOMPARE(*r.saves.first().last().firstName, QStringLiteral("Imię0"));
        // The result arrives through a continuation of present(), which may run only after further
        // events, so it is polled.
        QTRY_COMPARE(r.result, std::optional<bool>(true));
    }

    void searchAndTheAllBox()
    {
        QList<ParishRecordDto> records = batchOf(5);
        records[0].dateOfSacrament = QStringLiteral("1921-03-12");
        records[3].lastName = QStringLiteral("KOWALSKI");
        Review r(records);
        r.dialog->deleteRecord(4);
        // The query is trimmed and compared without regard to case, so it finds "KOWALSKI".
        r.dialog->setSearchQuery(QStringLiteral("  kowalski "));
        QCOMPARE(r.dialog->visiblePositions(), QList<int>{3});
        r.dialog->setSearchQuery(QStringLiteral("1921"));
        // Entry 0 has a date in 1921, but the search does not look at the date of the sacrament.
        QVERIFY(r.dialog->visiblePositions().isEmpty());
        r.dialog->setSearchQuery(QString());
        // With everything selected toggleAll() clears, and with a part selected it completes the
        // selection, as the click further down shows.
        r.dialog->toggleAll(); // all were selected: clears
        r.dialog->toggle(1);
        r.dialog->toggle(2);
        auto *all = r.dialog->findChild<QCheckBox *>(QStringLiteral("selectAll"));
        QVERIFY(!all->isChecked());
        all->click();
        // The box selects all four remaining entries in batch order, whatever the order of the
        // earlier ticks.
        QCOMPARE(r.dialog->selectedIndices(), (QList<int>{0, 1, 2, 3}));
        QVERIFY(all->isChecked());
    }

    void saving()
    {
        Review r(batchOf(2));
        // Clears the full selection. Saving must then stop at a message without calling the
        // callback.
        r.dialog->toggleAll();
        awaitFuture(r.dialog->handleSave());
        QCOMPARE(r.message()->text, QStringLiteral("Zaznacz co najmniej jedną pozycję do zapisania."));
        QVERIFY(r.saves.isEmpty());
        r.dialog->toggle(1);
        r.failSaveWith = QStringLiteral("Numer aktu chrztu \"2\" już istnieje");
        awaitFuture(r.dialog->handleSave());
        QCOMPARE(r.message()->text, QStringLiteral("Błąd zapisu do księgi: Numer aktu chrztu \"2\" już istnieje"));
        QCOMPARE(r.message()->kind, SnackBarMessenger::Kind::Failure);
        // A failed save has to leave the dialog usable: no longer saving, still open, with the
        // button active and the selected entry still counted. The retry below depends on this.
        QVERIFY(!r.dialog->isSaving());
        auto *save = r.dialog->findChild<LiquidHoverExpandButton *>(QStringLiteral("saveButton"));
        QCOMPARE(save->options().label, QStringLiteral("Zapisz (1)"));
        QVERIFY(save->hasAction());
        QVERIFY(!r.result); // still open
        r.failSaveWith.reset();
        awaitFuture(r.dialog->handleSave());
        QTRY_COMPARE(r.result, std::optional<bool>(true));
    }

    void furtherScansJoinTheBatchSelected()
    {
        int asked = 0;
        // The first call finds one entry and the second returns an empty list, which is a
        // completed scan with no result, not a cancelled one.
        Review r(batchOf(2), QStringLiteral("chrzest"), [&](QWidget *) {
            ++asked;
            return QtFuture::makeReadyFuture(std::optional<QList<ParishRecordDto>>(
                asked == 1 ? QList<ParishRecordDto>{entry("Nowy", "Wpis")} : QList<ParishRecordDto>{}));
        });
        r.dialog->toggle(0);
        awaitFuture(r.dialog->scanMore());
        QCOMPARE(r.dialog->records().size(), 3);
        // Entry 0 stays unticked and the new entry, appended at position 2, is selected at once.
        QCOMPARE(r.dialog->selectedIndices(), (QList<int>{1, 2}));
        awaitFuture(r.dialog->scanMore()); // nothing found: nothing changes
        QCOMPARE(r.dialog->records().size(), 3);
    }

    void correctionsGoThroughTheirHooks()
    {
        auto corrections = std::make_shared<ScriptedCorrections>();
        Review r(batchOf(3), QStringLiteral("slub"));
        // The hooks are replaced when the dialog already exists, so it has to look them up at the
        // time of a correction and not when it is built.
        r.c.overrideWithValue<ScanReviewCorrections>(scanReviewCorrectionsProvider, corrections);
        r.dialog->toggle(1);
        awaitFuture(r.dialog->editRecord(1));
        QCOMPARE(*r.dialog->records().at(1).firstName, QStringLiteral("Poprawione"));
        QCOMPARE(r.dialog->selectedIndices(), (QList<int>{0, 2})); // selection unchanged
        // The search leaves only position 0 visible, while 0 and 2 are selected. The formulas go
        // by the selection, so both change, and the unselected position 1 does not.
        r.dialog->setSearchQuery(QStringLiteral("imię0")); // hidden entries are changed too
        awaitFuture(r.dialog->openBulkFormulaWizard());
        QCOMPARE(corrections->askedType, QStringLiteral("slub"));
        QCOMPARE(r.dialog->records().at(2).placeOrParish, std::optional<QString>("Parafia św. Anny"));
        QVERIFY(!r.dialog->records().at(1).placeOrParish);
        QCOMPARE(r.message()->text, QStringLiteral("Zastosowano hurtowe formuły dla 2 pozycji."));
    }

    void everythingDiscarded()
    {
        Review r(batchOf(2));
        r.dialog->deleteRecord(0);
        // The second entry has moved to position 0 by now, so the same call discards it.
        r.dialog->deleteRecord(0);
        // isHidden() looks at the label's own state, so the check does not depend on whether its
        // parents are on screen.
        QVERIFY(!r.dialog->findChild<QLabel *>(QStringLiteral("emptyText"))->isHidden());
        // With no entries there is nothing to divide by, and the average is shown as 0%.
        QCOMPARE(r.label(QStringLiteral("averageBadge")), QStringLiteral("Pewność: 0%"));
        QCOMPARE(r.label(QStringLiteral("selectionBadge")), QStringLiteral("Zaznaczono 0 z 0"));
        QVERIFY(!r.dialog->findChild<LiquidHoverExpandButton *>(QStringLiteral("bulkFormulas"))->hasAction());
    }

    void anEntryWithNotesOnly()
    {
        // Neither name nor act number is set. The table and the cards must still give the user
        // something to recognise the entry by.
        ParishRecordDto notesOnly;
        notesOnly.notes = QStringLiteral("Wpis nieczytelny");
        Review r({entry("Jan", "Lis", 0.9, QStringLiteral("7")), notesOnly});
        // Checks that the model is consistent, now and whenever it signals a change, and reports
        // faults as test failures. Declared after the review so that it is destroyed before the
        // dialog and its model.
        QAbstractItemModelTester tester(r.dialog->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex act = r.dialog->model()->index(1, BatchOcrReviewTableModel::actNumber);
        QCOMPARE(act.data().toString(), QStringLiteral("Brak nr"));
        QCOMPARE(act.data(Qt::ForegroundRole).value<QColor>(), QColor(0xF5, 0x7C, 0x00));
        // Without a name the notes stand in the person column, so the row is not blank.
        QCOMPARE(r.dialog->model()->index(1, BatchOcrReviewTableModel::person).data().toString(), QStringLiteral("Wpis nieczytelny"));
        QCOMPARE(r.dialog->model()->index(1, BatchOcrReviewTableModel::related).data().toString(), QStringLiteral("—"));
        r.dialog->setShowTable(false);
        const auto cards = r.dialog->findChildren<QFrame *>(QStringLiteral("entryCard"));
        QCOMPARE(cards.size(), 2);
        QCOMPARE(cards.at(0)->findChild<QLabel *>(QStringLiteral("cardTitle"))->text(), QStringLiteral("Akt nr 7"));
        // A card without an act number is titled by its place counted from 1, so position 1
        // becomes "Pozycja 2".
        QCOMPARE(cards.at(1)->findChild<QLabel *>(QStringLiteral("cardTitle"))->text(), QStringLiteral("Pozycja 2"));
        QCOMPARE(cards.at(1)->findChild<QLabel *>(QStringLiteral("cardMain"))->text(), QStringLiteral("Wpis nieczytelny"));
        // The notes already serve as the main line, so the card has no separate notes label
        // repeating them.
        QVERIFY(!cards.at(1)->findChild<QLabel *>(QStringLiteral("cardNotes")));
        // A tap on a card's box takes it out of the selection.
        cards.at(0)->findChild<QCheckBox *>(QStringLiteral("cardCheck"))->click();
        QCOMPARE(r.dialog->selectedIndices(), QList<int>{1});
    }

    void csvExport()
    {
        QTemporaryDir folder;
        // Takes the place of the system's save dialog and puts the export in a temporary folder.
        // It is registered for the whole process, so the end of the test clears it again.
        auto saver = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(saver);
        // A text beginning with = would be run as a formula by a spreadsheet, so the export puts
        // an apostrophe before it. The confidence 0.954 is written as 95%.
        ParishRecordDto a = entry("Jan", "Lis", 0.954, QStringLiteral("=1+1"));
        a.godparentsOrWitnesses = {QStringLiteral("Piotr Kot"), QStringLiteral("Ewa Mak")};
        a.notes = QStringLiteral("linia 1\nlinia 2");
        // A semicolon separates the columns, so a value containing one has to be quoted. Quotation
        // marks inside a quoted value, as in the father's name below, are doubled.
        ParishRecordDto b = entry("Ola", "Nowak; Kowalska", 0.5);
        b.fatherName = QStringLiteral("Jan \"Mały\"");
        Review r({a, b}, QStringLiteral("slub"));
        r.dialog->toggle(0); // selected in the order 1, 0
        r.dialog->toggle(0);
        // Taken before the export so that the date in the file name can be compared with it.
        const QDateTime before = QDateTime::currentDateTime();
        awaitFuture(r.dialog->exportToCsv());
        const QString name = saver->lastSuggestedName();
        QVERIFY(name.startsWith(QStringLiteral("skan_ocr_slub_")) && name.endsWith(QStringLiteral(".csv")));
        // The name ends in a date and a time to the minute. The time cannot be foreseen, so only
        // the length is compared here.
        QCOMPARE(name.size(), QStringLiteral("skan_ocr_slub_20240305_1407.csv").size());
        // The prefix "skan_ocr_slub_" has 14 characters, so the date takes the eight from index
        // 14. The second condition lets the test pass when midnight falls during the export.
        QVERIFY(name.mid(14, 8) == before.toString(QStringLiteral("yyyyMMdd")) || before.date() != QDate::currentDate());
        QFile file(folder.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The byte order mark tells spreadsheets that the text is UTF-8. Rows are separated by
        // CRLF with none after the last, while the line break inside the notes stays a plain LF
        // within quotes. Each row has eleven fields, empty ones included, and the rows follow the
        // selection order 1, 0.
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") +
            QStringLiteral("Nr aktu;Imię;Nazwisko;Data sakramentu;Data urodzenia/zgonu;Ojciec / Mąż;Matka / Żona;"
                           "Świadkowie / Chrzestni;Miejsce;Uwagi;Pewność OCR\r\n"
                           ";Ola;\"Nowak; Kowalska\";;;\"Jan \"\"Mały\"\"\";;;;;50%\r\n"
                           "'=1+1;Jan;Lis;;;;;Piotr Kot, Ewa Mak;;\"linia 1\nlinia 2\";95%")
                .toUtf8();
        QCOMPARE(file.readAll(), expected);
        QCOMPARE(r.message()->text, QStringLiteral("Pobrano plik CSV z rozpoznanymi aktami: ") + folder.filePath(name));
        r.dialog->toggleAll(); // everything was selected: cleared
        awaitFuture(r.dialog->exportToCsv());
        QCOMPARE(r.message()->text, QStringLiteral("Zaznacz co najmniej jedną pozycję do eksportu."));
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::shared_ptr<FileSaveDialog>());
    }

    // Pictures for a person to look at, only on request (run under Xvfb).
    void screenshots()
    {
        // The variable names the folder for the pictures. It has to exist already, as saving a
        // picture does not create it.
        const QString dir = qEnvironmentVariable("SORVIA_OCR_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        // The four entries cover the different looks of a row: complete, partly filled, with
        // warnings, and with notes only.
        ParishRecordDto a = entry("Jan", "Kowalski", 0.96, QStringLiteral("12/1921"));
        a.dateOfSacrament = QStringLiteral("1921-03-12");
        a.dateOfBirth = QStringLiteral("1921-03-01");
        a.fatherName = QStringLiteral("Piotr Kowalski");
        a.motherName = QStringLiteral("Anna (z d. Nowak)");
        a.godparentsOrWitnesses = {QStringLiteral("Marek Lis"), QStringLiteral("Ewa Kot")};
        a.placeOrParish = QStringLiteral("Gdańsk");
        ParishRecordDto b = entry("Maria", "Nowak", 0.81, QStringLiteral("13/1921"));
        b.dateOfSacrament = QStringLiteral("1921-04-05");
        b.notes = QStringLiteral("Chrzest z wody");
        ParishRecordDto c = entry("Józef", QString(), 0.62);
        c.validationWarnings = {QStringLiteral("Wymaga weryfikacji: brak jednoznacznego imienia lub nazwiska dziecka"),
                                QStringLiteral("Wymaga weryfikacji: brak daty chrztu")};
        ParishRecordDto d;
        d.notes = QStringLiteral("Wpis przekreślony, nieczytelny");
        d.confidence = 0.45;
        Review r({a, b, c, d});
        r.window.window->resize(1280, 900);
        r.dialog->toggle(2);
        settleEvents(10);
        // Gives the dialog time to settle and repaint before the picture is taken.
        QTest::qWait(600);
        r.window.get()->window()->grab().save(dir + QStringLiteral("/ocr_review_table.png"));
        QWidget *host = r.dialog->window();
        host->grab().save(dir + QStringLiteral("/ocr_review_table_dialog.png"));
        r.dialog->setShowTable(false);
        settleEvents(10);
        QTest::qWait(300);
        host->grab().save(dir + QStringLiteral("/ocr_review_cards_dialog.png"));
    }

    void titles_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("title");
        // The code is matched without regard to case.
        QTest::newRow("baptisms") << "CHRZEST" << "Księga Chrztów (Liber Baptisatorum)";
        QTest::newRow("first communion alias") << "pierwsza_komunia" << "Księga I Komunii Świętej (Liber Primocommunicantium)";
        QTest::newRow("families") << "rodzina" << "Kartoteka Rodzin (Kolędowa)";
        // A code that is not known gets the general title instead of an empty one.
        QTest::newRow("other") << "inne" << "Księga Parafialna";
    }
    void titles()
    {
        QFETCH(QString, code);
        QFETCH(QString, title);
        QCOMPARE(BatchOcrReviewDialog::sacramentTitle(code), title);
    }
};

SORVIA_TEST(BatchReviewDialogTest)
#include "test_batch_review_dialog.moc"
