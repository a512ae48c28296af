/*
 * Exercises the marriage list page with three seeded acts, together with its preview, filter and
 * bulk-edit dialogs. Page actions return futures that stay pending while a dialog waits for an
 * answer, so a test starts the action, answers the dialog and only then awaits the future. Results
 * are checked on the page's rows and toasts, in the database and through the command history.
 * Static helpers for cells, titles and bulk changes are tested directly, without a page. File
 * dialogs are replaced through a process-wide registry, so a test that registers one also replaces
 * it at the end.
 */
#include "base/utils/file_save_dialog.h"
#include "base/platform/platform_facilities.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_bulk_edit_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_preview_dialog.h"
#include "base/config/test_mode.h"
#include "marriage_ui_fixture.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/ocr/ocr_fixture.h"
#include "support/registry.h"

#include <QFile>
#include <algorithm>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>

using marriages::Marriage;

namespace {

// Seeds acts "a", "b" and "c", which the page shows in that order; tests rely on these positions,
// so index 1 is always act "b" until something is filtered or deleted.
struct PageFixture : MarriageUiFixture {
    UiKitWindow window{1280, 800};
    MarriagesListPage *page = nullptr;

    // `testMode` false: the page works as in the program (it reads the chosen files).
    explicit PageFixture(int width = 1280, bool testMode = true)
    {
        window.window->resize(width, 800);
        if (!testMode) {
            // The override must come before the page is built. Invalidating the provider drops a
            // value that may already have been read.
            c.overrideWithValue(testModeProvider, std::make_shared<bool>(false));
            c.invalidate(testModeProvider);
        }
        // The acts are stored before the page exists, so its first load already finds them.
        put({makeMarriage("a", "12/2023", "Jan Kowalski", "Anna Nowak", {2023, 5, 1}),
             makeMarriage("b", "3/2023", "Piotr Wójcik", "Ewa Lis", {2023, 6, 1}),
             makeMarriage("c", "40/2022", "Adam Mazur", "Zofia Kot", {2022, 2, 1})});
        page = window.show(new MarriagesListPage(c, nullptr));
        // The loaded status alone would also fit an empty list, so the wait asks for the three
        // rows as well.
        QVERIFY(QTest::qWaitFor([&] { return list().state().status == RegisterListStatus::loaded && page->shown().size() == 3; }, 30000));
    }
    // Ids come in display order, which lets one comparison check both the filtering and the
    // sorting.
    QStringList shownIds() const
    {
        QStringList ids;
        for (const Marriage &m : page->shown())
            ids << m.id;
        return ids;
    }
};

} // namespace

class MarriagesListPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The wide layout gives seven cells, while the narrow one joins the couple in one cell and
    // moves the act number to its secondary text. In both, the last cell has no text.
    void cells_data()
    {
        QTest::addColumn<bool>("narrow");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("wide") << false
                              << QStringList{"12/2023", "Jan Kowalski", "Anna Nowak", "01.05.2023", "—", "—", ""};
        QTest::newRow("narrow") << true << QStringList{"Jan Kowalski i Anna Nowak", "01.05.2023", ""};
    }
    void cells()
    {
        QFETCH(bool, narrow);
        QFETCH(QStringList, texts);
        Marriage m = makeMarriage("a", "12/2023", "Jan Kowalski", "Anna Nowak", {2023, 5, 1});
        // An absent place and a priest made only of blanks both show as a dash in the wide row.
        m.marriagePlace.reset();
        m.priestPerforming = QStringLiteral("  ");
        const QList<SacramentTableCell> cells = MarriagesListPage::cellsOf(m, narrow);
        QStringList shown;
        for (const SacramentTableCell &cell : cells)
            shown << cell.text;
        QCOMPARE(shown, texts);
        if (!narrow) {
            // The label keeps the raw value: one space after the colon plus the two stored blanks
            // makes three.
            QCOMPARE(cells.at(5).accessibleLabel, QStringLiteral("Kapłan:   "));
            // An empty (not absent) place shows as an empty cell.
            m.marriagePlace = QString();
            QCOMPARE(MarriagesListPage::cellsOf(m, false).at(4).text, QString());
        } else {
            QCOMPARE(cells.first().secondary, QStringLiteral("Akt: 12/2023"));
        }
    }

    void pageShowsTheRegisterAndItsMenus()
    {
        PageFixture f;
        QCOMPARE(f.page->bodyKey(), QStringLiteral("loaded_3_all"));
        // Act-number order, newest year first.
        QCOMPARE(f.shownIds(), (QStringList{"a", "b", "c"}));
        // The search ignores case and matches part of a name: "wójc" finds Piotr Wójcik, act "b".
        f.page->setSearchText(QStringLiteral("wójc"));
        settleEvents(5);
        QCOMPARE(f.shownIds(), QStringList{"b"});
        f.page->setSearchText(QString());
        settleEvents(5);
        // A row's print makes the marriage certificate and hands it to the one PDF holder.
        awaitFuture(f.page->printRecord(f.page->shown().first()), 30000);
        const PdfGeneratorState &certificate = pdfGeneratorNotifierProvider(f.c).state();
        QCOMPARE(certificate.title.value_or(QString()), QStringLiteral("Świadectwo Ślubu"));
        // A PDF begins with the bytes "%PDF", so this shows a real document was made without
        // comparing its contents.
        QVERIFY(certificate.isSacramentDocument && certificate.pdfBytes->startsWith("%PDF"));
    }

    // One act and several acts have different wording in both the question and the toast, so each
    // form gets a row.
    void bulkDelete_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << 1 << "Czy na pewno chcesz usunąć ten wpis?" << "Usunięto 1 ślub.";
        QTest::newRow("three") << 3 << "Czy na pewno chcesz usunąć 3 rekordów?" << "Usunięto 3 ślubów.";
    }
    void bulkDelete()
    {
        QFETCH(int, count);
        QFETCH(QString, question);
        QFETCH(QString, toast);
        PageFixture f;
        for (int i = 0; i < count; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        // The future cannot finish until the question is answered; awaiting it before
        // answerConfirm would block.
        auto done = f.page->bulkDelete();
        QVERIFY(answerConfirm(true).contains(question));
        awaitFuture(done);
        // The list refreshes after the delete, hence the retrying compare; with three selected, 3
        // - 3 leaves an empty page.
        QTRY_COMPARE(f.page->shown().size(), 3 - count);
        QCOMPARE(f.page->feedbackText(), toast);
        // Undo brings every act back.
        awaitFuture(commandHistoryProvider(f.c).undo());
        QTRY_COMPARE(f.page->shown().size(), 3);
    }

    // A file chosen from the book menu: a new act is created, a known one updated (notes
    // starting with "=" come back as typed), both queued; undo restores the register.
    void csvImportThroughThePage()
    {
        // Test mode is off here because the page reads the chosen file only when it works as in
        // the program.
        PageFixture f(1280, false);
        // Starting from the stored act keeps its id and other values, so the import updates "b"
        // instead of adding another act. Act "d" has an unused id and is created.
        Marriage changed = *f.stored("b");
        changed.notes = QStringLiteral("=poprawka");
        const Marriage added = makeMarriage("d", "5/2024", "Tomasz Sowa", "Maria Wrona", {2024, 4, 6});
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("import.csv")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(marriages::MarriageCsvDataSource::buildCsvString({changed, added}).toUtf8());
        // Closing flushes the text to disk before the page opens the file.
        file.close();
        auto files = std::make_shared<ScriptedFileSelector>();
        files->files = {file.fileName()};
        PlatformFacilities::instance().registerFacility<FileSelector>(files);
        awaitFuture(f.page->bookAction(RecordsDataMenuAction::importCsv));
        // The registry outlives this test, so the scripted selector is taken out as soon as the
        // import is done.
        PlatformFacilities::instance().registerFacility<FileSelector>(std::shared_ptr<FileSelector>());
        QTRY_COMPARE(f.page->shown().size(), 4);
        QCOMPARE(f.stored("b")->notes, std::optional<QString>(QStringLiteral("=poprawka")));
        QCOMPARE(f.stored("d")->husbandLastName, QStringLiteral("Sowa"));
        // The filter on "b" and "d" leaves out anything else in the outbox; the updated act and
        // the created one each have one queued row.
        QCOMPARE(f.rows("SELECT record_id FROM sync_outbox WHERE table_name = 'marriages' AND status = 'queued' "
                        "AND record_id IN ('b', 'd')")
                     .size(),
                 2);
        // Undo reverses both halves of the import: "d" disappears, giving three rows again, and
        // "b" loses the note it did not have before.
        awaitFuture(commandHistoryProvider(f.c).undo());
        QTRY_COMPARE(f.page->shown().size(), 3);
        QCOMPARE(f.stored("b")->notes, std::optional<QString>());
        // The undo taken back: the import is again the one the book menu undoes.
        awaitFuture(commandHistoryProvider(f.c).redo());
        QTRY_COMPARE(f.page->shown().size(), 4);
        QCOMPARE(f.stored("b")->notes, std::optional<QString>(QStringLiteral("=poprawka")));
        auto undo = f.page->bookAction(RecordsDataMenuAction::undoLastImport);
        // One created act plus one updated act gives the 2 in the question.
        QVERIFY(answerConfirm(true).contains(QStringLiteral("Liczba wpisów dodanych lub zmienionych: 2.")));
        awaitFuture(undo);
        QTRY_COMPARE(f.page->shown().size(), 3);
        QCOMPARE(f.stored("b")->notes, std::optional<QString>());
    }

    // All three acts are selected first, so the test also shows that deleting a row removes just
    // its own id from the selection. The toast names the couple by first names only.
    void rowDeleteNamesTheCouple()
    {
        PageFixture f;
        f.page->toggleAll();
        auto done = f.page->deleteRecord(f.page->shown().at(1));
        answerConfirm(true);
        awaitFuture(done);
        QCOMPARE(f.page->feedbackText(), QStringLiteral("Usunięto wpis ślubu (Piotr i Ewa)."));
        QCOMPARE(f.page->selection(), (QSet<QString>{"a", "c"}));
    }

    void bulkEditWordsItsToast_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("toast");
        QTest::newRow("one") << 1 << "Zaktualizowano 1 małżeństwo.";
        QTest::newRow("two") << 2 << "Zaktualizowano 2 małżeństw.";
    }
    // Opens the bulk-edit dialog for the first one or two rows, changes the place and checks the
    // toast along with the stored value. Act "a" is selected in both data rows, so it can be
    // checked either way.
    void bulkEditWordsItsToast()
    {
        QFETCH(int, count);
        QFETCH(QString, toast);
        PageFixture f;
        for (int i = 0; i < count; ++i)
            f.page->toggleSelected(f.page->shown().at(i));
        auto done = f.page->bulkEdit();
        RegisterBulkEditDialog *dialog = nullptr;
        // The dialog appears through the event loop, so it is polled for; the assignment inside
        // the condition keeps the pointer for the steps below.
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<RegisterBulkEditDialog>()) != nullptr; }));
        QCOMPARE(dialog->applyButton()->text(), QStringLiteral("Zastosuj (%1)").arg(count));
        QVERIFY(!dialog->applyButton()->isEnabled()); // nothing ticked yet
        const auto labels = dialog->findChildren<QLabel *>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](const QLabel *l) { return l->text() == QStringLiteral("Edycja masowa małżeństw"); }));
        // A field takes part only once its box is ticked, and ticking also enables the apply
        // button, so this comes before the click.
        dialog->check("place")->setChecked(true);
        // The surrounding blanks must be gone in storage, where the value is "Kaplica".
        dialog->lineField("place")->setText(QStringLiteral(" Kaplica "));
        dialog->applyButton()->click();
        awaitFuture(done);
        QCOMPARE(f.page->feedbackText(), toast);
        QCOMPARE(f.stored("a")->marriagePlace, std::optional<QString>(QStringLiteral("Kaplica")));
    }

    void filterDialogSetsSurnameAndNumber()
    {
        PageFixture f;
        // Selects a row beforehand so that the later check proves a new filter clears the
        // selection.
        f.page->toggleSelected(f.page->shown().first());
        auto done = f.page->openFilter();
        RegisterFilterDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<RegisterFilterDialog>()) != nullptr; }));
        // The marriage register's filter has no officiant field, and the accessor returns null for
        // it.
        QVERIFY(!dialog->officiantField());
        // The text is stored trimmed as "lis". It finds act "b" through the wife, Ewa Lis, so the
        // surname filter looks at both spouses and ignores case.
        dialog->textField("surname")->setText(QStringLiteral("  lis "));
        dialog->apply();
        awaitFuture(done);
        settleEvents(5);
        QVERIFY(f.page->selection().isEmpty());
        QCOMPARE(marriages::marriageFilterProvider(f.c).state()->texts, (QMap<QString, QString>{{"surname", "lis"}}));
        QCOMPARE(f.shownIds(), QStringList{"b"});
    }

    void exportWritesTheWholeRecord()
    {
        PageFixture f;
        QTemporaryDir folder;
        // This dialog answers with a path in the temporary folder and remembers the suggested
        // name, which is how the test finds the written file.
        auto dialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(dialog);
        Marriage full = f.page->shown().first();
        // These values are set only on the local copy and never stored, so finding them in the
        // file shows that the export writes the record it is handed.
        full.husbandReligion = QStringLiteral("Rzymskokatolickie");
        full.notes = QStringLiteral("=1+1");
        awaitFuture(f.page->exportRecord(full));
        QVERIFY(dialog->lastSuggestedName().startsWith(QStringLiteral("malzenstwa_")));
        QFile file(QDir(folder.path()).filePath(dialog->lastSuggestedName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The byte order mark is removed before parsing, as it would otherwise stick to the first
        // header name.
        const QString text = QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF));
        const QList<Marriage> back = marriages::MarriageCsvDataSource::parseCsvString(text, QStringLiteral("x"));
        QCOMPARE(back.size(), 1);
        QCOMPARE(back.first().husbandReligion, full.husbandReligion);
        QCOMPARE(back.first().notes, full.notes);
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::make_shared<StandInFileSaveDialog>());
    }

    void previewTexts()
    {
        // With only the wife's name empty the title keeps its joining "i" and trailing space; the
        // general title is used once both names are empty.
        Marriage m = makeMarriage("a", "1/2024", "Jan Kowalski", "", {2024, 5, 16});
        QCOMPARE(MarriagePreviewDialog::title(m), QStringLiteral("Jan Kowalski i "));
        m.husbandFirstName.clear();
        m.husbandLastName.clear();
        QCOMPARE(MarriagePreviewDialog::title(m), QStringLiteral("Akt Małżeństwa"));
        QCOMPARE(MarriagePreviewDialog::bannsText(m), QStringLiteral("Brak odnotowanych dat zapowiedzi"));
        // Each banns date is written day-first, and the dates are joined with a semicolon and a
        // space in list order.
        m.bannsPublishedDates = QList<db::DateTime>{db::DateTime(QDate(2024, 4, 21).startOfDay()),
                                                    db::DateTime(QDate(2024, 4, 28).startOfDay())};
        QCOMPARE(MarriagePreviewDialog::bannsText(m), QStringLiteral("21.04.2024; 28.04.2024"));
    }

    // Checks how ticked choices change acts, with no dialog or database. A blank text or an absent
    // date leaves the stored value as it was, even though its field was chosen.
    void bulkEditRules()
    {
        Marriage withNotes = makeMarriage("a", "1", "Jan K", "Anna N", {2024, 1, 1});
        withNotes.notes = QStringLiteral("stare");
        Marriage without = makeMarriage("b", "2", "Jan K", "Anna N", {2024, 1, 1});
        RegisterBulkEditDialog::Choices c;
        // Appending is the default: the trimmed text goes on a new line after "stare", and an act
        // without notes gets just "nowe" with no leading line break.
        c.texts.insert("notes", QStringLiteral(" nowe "));
        c.texts.insert("priest", QStringLiteral("  "));
        c.dates.insert("date", std::nullopt);
        const auto out = MarriageBulkEditDialog::applied({withNotes, without}, c);
        QCOMPARE(out.at(0).notes, std::optional<QString>(QStringLiteral("stare\nnowe")));
        QCOMPARE(out.at(1).notes, std::optional<QString>(QStringLiteral("nowe")));
        QCOMPARE(out.at(0).priestPerforming, withNotes.priestPerforming);
        QCOMPARE(out.at(0).marriageDate, withNotes.marriageDate);
        QVERIFY(!out.at(0).isSynced);
        // Even with appending off, an empty text does not clear the notes already there.
        c.appendNotes = false;
        c.texts.insert("notes", QString());
        QCOMPARE(MarriageBulkEditDialog::applied({withNotes}, c).first().notes, withNotes.notes);
        QCOMPARE(MarriageBulkEditDialog::summary(1), QStringLiteral("Zaznaczono 1 rekord. Wybierz pola do zmiany."));
        QCOMPARE(MarriageBulkEditDialog::summary(2), QStringLiteral("Zaznaczono 2 rekordów. Wybierz pola do zmiany."));
    }

    // With SORVIA_MARRIAGE_SCREENSHOTS set to a folder: pictures of the page for looking at.
    void screenshots()
    {
        const QString dir = qEnvironmentVariable("SORVIA_MARRIAGE_SCREENSHOTS");
        if (dir.isEmpty())
            QSKIP("pictures only on request");
        PageFixture f(1440);
        // The fixture sets a height of 800, so the window is enlarged again for the picture.
        f.window.window->resize(1440, 900);
        settleEvents(10);
        f.window.window->grab().save(dir + QStringLiteral("/marriages_wide.png"));
        f.page->toggleSelected(f.page->shown().at(0));
        f.page->toggleSelected(f.page->shown().at(1));
        settleEvents(10);
        // Handling pending events does not pass real time, so this gives timed drawing a chance to
        // finish before the second picture.
        QTest::qWait(400);
        f.window.window->grab().save(dir + QStringLiteral("/marriages_selection.png"));
    }
};

SORVIA_TEST(MarriagesListPageTest)
#include "test_marriages_list_page.moc"
