/*
 * Builds the demo register page over generated baptisms, checks filtering, searching and selecting
 * on it, and can save pictures of the page and of dialogs opened over it. Each test makes its
 * container or fixture first, then a window, then the page, so the window is destroyed before the
 * container the page was built with. The two picture tests skip themselves unless the environment
 * names a folder. The dialog test reuses one page throughout: something is opened, then a shared
 * helper photographs it and closes it before the next step.
 */
#include "kit/presentation/records_bulk_actions_bar.h"
#include "core/providers/parish_sources.h"
#include "core/providers/current_parish_provider.h"
#include "kit/widgets/csv_mapping_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/dictate_act_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/import_error_dialog.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"
#include "kit/widgets/unified_import_dialog.h"
#include "support/shell_fixture.h"
#include "support/registry.h"
#include "support/register_demo_page.h"
#include "support/ui_kit_fixture.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

// The demo register over 100 000 made-up baptisms. With SORVIA_DEMO_SCREENSHOT set to a
// folder it also saves pictures of the page for looking at (not for comparing pixels).
class RegisterDemoPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hundredThousandRecords()
    {
        ProviderContainer c;
        UiKitWindow w(1280, 800);
        auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(100'000)));
        // The model offers one row per record at once and adds no loading row: 100 000 records in,
        // 100 000 rows out.
        QCOMPARE(page->table()->model()->rowCount(), 100'000);
        // Newest year first.
        QVERIFY(page->shown().first().date.year() >= page->shown().last().date.year());
        // The preset is chosen by its id; the count is left out, as the check below reads the
        // records themselves. Notes made only of spaces must not pass as notes.
        page->filterBar()->choose({"hasNotes", "Z notatkami", {}, std::nullopt});
        for (const DemoBaptism &b : page->shown())
            QVERIFY(b.notes && !b.notes->trimmed().isEmpty());
        page->setSearch(QStringLiteral("kowal"));
        // Without this check the loop below would also pass on an empty list.
        QVERIFY(page->table()->model()->rowCount() > 0);
        // The search text is lower case and the name is lowered before comparing, so "Kowalska"
        // counts as a match for "kowal".
        for (const DemoBaptism &b : page->shown())
            QVERIFY(b.lastName.toLower().contains(QStringLiteral("kowal")));
    }

    void selectingShowsTheBulkBar()
    {
        ProviderContainer c;
        UiKitWindow w(1280, 800);
        auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(500)));
        // Item views take mouse input on their viewport, so the click is sent there and
        // checkboxTarget(0) has to be in viewport coordinates.
        QTest::mouseClick(page->table()->view()->viewport(), Qt::LeftButton, {},
                          page->table()->checkboxTarget(0).center());
        UiKitWindow::settle();
        // The cast gives null both when there is no bar and when the widget is of another type, so
        // the check after it guards the use of bulk.
        auto *bulk = qobject_cast<RecordsBulkActionsBar *>(page->page()->bulkActionsBar());
        QVERIFY(bulk);
        // The number in brackets is the size of the selection: one ticked row gives (1).
        QCOMPARE(bulk->buttons().first()->toolTip(), QStringLiteral("Drukuj zaznaczone rekordy (1)"));
        page->setPreset(QStringLiteral("noNotes")); // a new preset clears the selection
        QVERIFY(!page->page()->bulkActionsBar());
    }

    void screenshots()
    {
        // An unset variable and one set to nothing both read as an empty string. The skip leaves
        // the function before a folder is created.
        const QString folder = qEnvironmentVariable("SORVIA_DEMO_SCREENSHOT");
        if (folder.isEmpty())
            QSKIP("set SORVIA_DEMO_SCREENSHOT to a folder to save pictures of the page");
        // Saving a picture does not create folders. mkpath() makes missing parents too and is
        // content with a folder that already exists.
        QDir().mkpath(folder);
        // Three looks: wide and light at 1280, compact at 480, wide and dark at 1281. The width is
        // also the file name, so two sizes of equal width would overwrite each other's picture.
        for (const QSize size : {QSize(1280, 800), QSize(480, 860), QSize(1281, 800)}) {
            ProviderContainer c;
            // The odd width shows the dark theme.
            UiKitWindow w(size.width(), size.height(), QLocale(QLocale::Polish), false, size.width() % 2 == 1);
            // The last argument is true only for the 480 px window, the one size under 600.
            auto *page = w.show(new RegisterDemoPage(c, makeDemoBaptisms(100'000), size.width() < 600));
            // The ids of the second and third shown records are written straight into the page's
            // selection, so selectionChanged() has to be called by hand for the page to follow.
            page->selection() = {page->shown().at(1).id, page->shown().at(2).id};
            page->selectionChanged();
            UiKitWindow::settle();
            w.get()->grab().save(QStringLiteral("%1/register_%2.png").arg(folder).arg(size.width()));
            // Reads as 0 when the variable is unset or not a number, so by default there is no
            // pause. The wait keeps events running, which leaves the window usable while it is
            // held open.
            const int holdMs = qEnvironmentVariableIntValue("SORVIA_DEMO_HOLD_MS");
            if (holdMs > 0)
                QTest::qWait(holdMs);
        }
    }

    // Walks through the dialogs on a single page. The steps depend on their order: each save()
    // closes the open dialog, and the page's body is replaced only at the very end.
    void dialogScreenshots()
    {
        const QString folder = qEnvironmentVariable("SORVIA_DEMO_SCREENSHOT");
        if (folder.isEmpty())
            QSKIP("set SORVIA_DEMO_SCREENSHOT to a folder to save pictures of the dialogs");
        QDir().mkpath(folder);
        ShellFixture f;
        UiKitWindow w(1280, 860);
        auto *page = w.show(new RegisterDemoPage(f.c, makeDemoBaptisms(2000)));
        // Takes the picture and cleans up after it. With a dialog host in the window the host is
        // grabbed and then dismissed; without one the whole window is grabbed. findChild() returns
        // a single match, so two open dialogs would leave it unclear which is pictured. The second
        // settle lets the dismissed host go before the next step looks for one.
        auto save = [&](const QString &name) {
            UiKitWindow::settle();
            auto *host = w.get()->findChild<ModalDialogHost *>();
            QWidget *shot = host ? static_cast<QWidget *>(host) : w.get();
            shot->grab().save(QStringLiteral("%1/dialog_%2.png").arg(folder, name));
            if (host)
                host->dismiss();
            UiKitWindow::settle();
        };

        showCustomConfirmDialog(page, QStringLiteral("Usunąć 2 wpisy?"),
                                QStringLiteral("Zaznaczone akty chrztu zostaną usunięte z kartoteki. Możesz cofnąć tę operację."));
        save("confirm");

        RecordPreviewModal::Options o;
        o.title = QStringLiteral("Maria Zielińska");
        o.subtitle = QStringLiteral("Akt chrztu nr 12/2024 • Data: 03.05.2024");
        o.icon = QStringLiteral("water_drop");
        o.badges = {new RecordBadgePill("Akt nr: 12/2024", "badge", record_preview::navy),
                    new RecordBadgePill("03.05.2024", "calendar_today", record_preview::navy),
                    new RecordBadgePill("Zsynchronizowano", "cloud_done", QColor(0x38, 0x8E, 0x3C))};
        // The birth act number and the notes are given as std::nullopt, so the picture also covers
        // the look of missing values beside filled ones.
        o.sections = {new RecordPreviewSection("Dane ochrzczonego", "person_outline", record_preview::navy,
                                               {new RecordPreviewField("Imię i nazwisko", "Maria Zielińska", "person_outline", true, true),
                                                new RecordPreviewField("Data urodzenia", "12.04.2024", "calendar_today"),
                                                new RecordPreviewField("Miejsce urodzenia", "Gdańsk", "location_on"),
                                                new RecordPreviewField("Numer aktu urodzenia", std::nullopt, "description")}),
                      new RecordPreviewSection("Uwagi", "description", record_preview::gold,
                                               {new RecordPreviewNotes(std::nullopt, "Uwagi i adnotacje", "description")}, 1)};
        o.onEdit = [] {};
        o.editLabel = QStringLiteral("Edytuj chrzest");
        showPremiumDialog<int>(page, new RecordPreviewModal(o));
        save("preview");

        auto *progress = new UnifiedImportDialog(QStringLiteral("chrztów"), w.get());
        // Set before the dialog is shown, so that the picture catches it a quarter of the way: 250
        // of 1000.
        progress->setProgress(250, 1000);
        showModal(page, progress, premiumDialogOptions());
        save("import_progress");

        ImportErrorDialog::show(page, QStringLiteral("chrztów"),
                                UserFriendlyDatabaseError{"Powtórzony numer aktu", "W pliku jest akt chrztu o numerze, który już istnieje w kartotece parafii.",
                                                          {"Sprawdź numery aktów w pliku CSV.", "Usuń powtórzone wiersze i zaimportuj plik ponownie."},
                                                          "UNIQUE constraint failed: baptisms.parish_id, baptisms.baptism_number"},
                                {});
        // The dialog is looked up in the window on the next line, so its opening is given time to
        // finish first.
        UiKitWindow::settle();
        // Opens the details before the picture, so that it can show the raw database message
        // beside the friendly text.
        w.get()->findChild<ImportErrorDialog *>()->setShowDetails(true);
        save("import_error");

        auto *mapping = new CsvMappingDialog({"Imię", "Nazwisko", "Data chrztu"}, {"Uwagi"}, {"imię", "nazwisko_dziecka", "data", "notatki"}, w.get());
        // A local copy of the options: only this dialog loses closing by a click outside it.
        ModalOptions fixed = premiumDialogOptions();
        fixed.barrierDismissible = false;
        showModal(page, mapping, fixed);
        // Confirmed without any choice made by hand, so the picture shows how the dialog answers
        // to that.
        mapping->confirm();
        save("csv_mapping");

        page->table()->findChild<QWidget *>(); // keep the page on screen
        page->page()->findChild<QWidget *>();
        auto *print = page->findChild<SacramentPrintMenuButtonBase *>();
        print->openSheet();
        save("print_chooser");

        // Each row is built by a lambda called on the spot. The rows differ in what they fill in:
        // the first has a diocese, the second a short name, the third a street and the fourth only
        // name and city. The rows are set before one is selected, because the selected parish is
        // read back from them.
        parishConfigurationRowsProvider(f.c).setRows(
            {[] { ParishConfiguration p; p.id = "p1"; p.userId = "u1"; p.name = "Parafia Świętej Trójcy"; p.addressCity = "Gdańsk"; p.diocese = "gdańska"; return p; }(),
             [] { ParishConfiguration p; p.id = "p2"; p.userId = "u1"; p.name = "Kościół filialny św. Józefa"; p.shortName = "Filia św. Józefa"; p.addressCity = "Pruszcz Gdański"; return p; }(),
             [] { ParishConfiguration p; p.id = "p3"; p.userId = "u1"; p.name = "Parafia Najświętszej Maryi Panny"; p.addressStreet = "ul. Mariacka 1"; p.addressCity = "Sopot"; return p; }(),
             [] { ParishConfiguration p; p.id = "p4"; p.userId = "u1"; p.name = "Parafia św. Brygidy"; p.addressCity = "Gdynia"; return p; }()});
        currentParishProvider(f.c).selectParish(parishConfigurationRowsProvider(f.c).rows().first());
        // The chip is in no layout, so it gets its place and size by hand. A child added to a
        // window already on screen also stays hidden until show() is called.
        auto *chip = new LiquidParishSelector(f.c, w.get());
        chip->move(20, 20);
        chip->resize(chip->sizeHint());
        chip->show();
        chip->showParishSwitchDialog();
        save("parish_switch");
        // Removed once its dialog has been saved and closed; left in place it would lie over the
        // page in later pictures of the whole window.
        delete chip;

        auto *strip = new InlineDictationButton(f.c, "baptism", [](const DictationFieldMap &) {}, [] {}, "Dyktuj treść aktu chrztu");
        // A bare form to hold the strip: the stretch keeps the strip at the top, and the fixed 560
        // by 300 size gives the dialog its content size whatever the strip asks for.
        auto *form = new QWidget;
        auto *formLayout = new QVBoxLayout(form);
        formLayout->setContentsMargins(24, 24, 24, 24);
        formLayout->addWidget(strip);
        formLayout->addStretch(1);
        form->setFixedSize(560, 300);
        showModal(page, form, premiumDialogOptions());
        UiKitWindow::settle();
        save("dictation_strip");

        DictateActDialog::show(page, f.c, DictationType::baptism);
        UiKitWindow::settle();
        // Fills in the sample text through the dialog found in the window, so the picture is not
        // of an empty dialog.
        w.get()->findChild<DictateActDialog *>()->insertPreset();
        save("dictation_dialog");

        // Comes last because setBody() puts the empty view where the table was. No dialog is open
        // here, so save() grabs the whole window.
        page->setSearch(QStringLiteral("nie ma takiego nazwiska"));
        auto *empty = new EmptyStateView({.icon = "water_drop", .title = "Nie znaleziono pasujących chrztów",
                                          .message = "Spróbuj zmienić kryteria wyszukiwania.", .actionLabel = "Dodaj chrzest",
                                          .onAction = [] {}});
        page->page()->setBody(empty);
        save("empty_state");
    }
};

SORVIA_TEST(RegisterDemoPageTest)
#include "test_register_demo_page.moc"
