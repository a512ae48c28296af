/*
 * Drives the settings page the way a user does, through the real routes, and checks its texts in
 * three languages, its switches and choices, the dialogs and pages its rows open, and the messages
 * after cleaning up or printing. PageFixture builds a container with test doubles, installs the
 * routes, shows the router's view in a window and goes to the settings route; tests then click
 * through tap() and read providers, preferences, print jobs or the snack bar. The cleaning tests
 * also use ScanFolder, which has to exist before the fixture, or a hook that fails on purpose.
 */
#include "core/providers/current_parish_provider.h"
#include "kit/router/router_provider.h"
#include "core/services/listmonk_service.h"
#include "kit/printing/print_service.h"
#include "kit/theme/theme_notifier.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/parish_setup/support/parish_container.h"
#include "features/security/presentation/widgets/security_switch.h"
#include "features/settings/data/services/data_retention_service.h"
#include "features/settings/presentation/dialogs/shortcuts_info_dialog.h"
#include "features/settings/presentation/pages/settings_page.h"
#include "features/settings/presentation/providers/notification_delivery_settings_notifier.h"
#include "features/settings/presentation/providers/notification_settings_provider.h"
#include "features/settings/presentation/widgets/settings_glass_section.h"
#include "kit/l10n/app_localizations.h"
#include "kit/l10n/locale_notifier.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/pdf_tools.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "support/shown_dialog.h"
#include "wiring/app_routes.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A signed-in office with the settings page open in a 1280 × 720 window.
struct PageFixture : ParishContainer {
    // Shared with the container, so a test can make it fail or read its jobs while the page prints
    // through the same object.
    std::shared_ptr<RecordingPrintService> printer = std::make_shared<RecordingPrintService>();
    std::unique_ptr<QWidget> window;

    // Overrides and routes come first, then the window, and the navigation last, so the page is
    // built with the doubles, the language and the size already in place. An empty mail
    // configuration is the default and stands for "no mailing server".
    explicit PageFixture(const QString &language = QStringLiteral("pl"), const ListmonkConfig &mail = {})
    {
        c.overrideWithValue(emergencyModeProvider, std::make_shared<bool>(false));
        c.overrideWithValue<ListmonkService>(listmonkServiceProvider, std::make_shared<ListmonkService>(mail));
        installAppRoutes(c);
        c.overrideWithValue<PrintService>(printServiceProvider, printer);
        window = std::make_unique<QWidget>();
        // Installed on the window before the router's view joins it, so the texts of the page are
        // taken in the requested language from the start.
        AppLocalizations::install(window.get(), QLocale(language));
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(routerProvider(c).view());
        window->resize(1280, 720);
        window->show();
        routerProvider(c).go(QStringLiteral("/settings"));
        // After this the settings page is the router's current page, which page() and row() rely
        // on.
        settleEvents();
    }
    ~PageFixture()
    {
        // Open dialogs and the window go first. The container belongs to the base class, whose
        // destructor runs after this one, so widgets can still reach their providers while they
        // are taken down.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<ModalDialogHost *>(w))
                delete host;
        window.reset();
    }

    // Null when another page is current. row() does not check for that, so it may be called only
    // while the settings page is shown; after a row has navigated away, tests ask the router for
    // its location.
    SettingsPage *page() { return qobject_cast<SettingsPage *>(routerProvider(c).currentPage()); }
    SettingsRow *row(const char *name) { return page()->row(QString::fromLatin1(name)); }
    std::optional<SnackBarMessenger::Message> bar() { return snackBarMessengerProvider(c).current(); }
    // Clicks by default 12 pixels from the left edge at half height, which on a row lies beside a
    // control such as its switch. QPoint(0, 0) counts as null, so passing that corner gives the
    // default point too.
    void tap(QWidget *w, QPoint at = {})
    {
        QTest::mouseClick(w, Qt::LeftButton, {}, at.isNull() ? QPoint(12, w->height() / 2) : at);
        // Lets the effects of the click run before the caller checks them; work that takes longer
        // still needs a QTRY macro in the test.
        settleEvents();
    }
    // The first dialog that is visible and not on its way out, or null. A host that is closing
    // already counts as gone.
    ModalDialogHost *openHost()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
                return host;
        return nullptr;
    }
};

QStringList sectionTitles(SettingsPage *page)
{
    QStringList out;
    // Keeps the page's order, so comparing the result fixes both the titles and their sequence.
    for (SettingsGlassSection *s : page->sections())
        out << s->title();
    return out;
}

QStringList labels(const QList<SettingsChoiceOption *> &options)
{
    QStringList out;
    for (SettingsChoiceOption *o : options)
        out << o->text();
    return out;
}

// Files of the scan folder under a cache folder of the test's own.
struct ScanFolder {
    // Removes its directory with the files in it when the struct is destroyed, after the
    // destructor's body has put the variable back.
    QTemporaryDir cache;
    // Initialised before the constructor's body runs, so it holds the value from before the
    // change.
    QByteArray previous = qgetenv("XDG_CACHE_HOME");
    ScanFolder()
    {
        qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
        // The folder is asked for only once the variable is set, so that it lies below the
        // temporary directory and the user's own cache is left alone.
        QDir().mkpath(DataRetentionService::temporaryScanFolder());
    }
    ~ScanFolder() { qputenv("XDG_CACHE_HOME", previous); }
    // The content does not matter, only that a file exists. It is closed when f goes out of scope,
    // before a clean-up can look at it.
    void add(const QString &name)
    {
        QFile f(QDir(DataRetentionService::temporaryScanFolder()).filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write("skan");
    }
};

} // namespace

class SettingsPageTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before each data row, with cleanup after it even when the row fails, so no test has to
    // wait for an animation and later test classes do not inherit the setting.
    void init() { widget_kit::forceAnimations(false); }
    void cleanup() { widget_kit::forceAnimations(std::nullopt); }

    void routeShowsThePageInEachLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("headings");
        // The order here must match the list of row names in the test below, which collects the
        // titles by name.
        QTest::addColumn<QStringList>("rows"); // palette, masses, KIODO, push, OCR server, security
        QTest::addColumn<QStringList>("themes");
        QTest::addColumn<QStringList>("languages");
        // The title of the OCR row is the same in the three languages, as is its Polish subtitle,
        // which the test checks outside the table.
        const QString ocr = QStringLiteral("Konfiguracja serwera OCR");
        // Languages are listed under their own names, so these entries do not change with the
        // page's language. Only the first option does: "System" or "Sistema".
        const QStringList flags{QStringLiteral("Polski 🇵🇱"), QStringLiteral("English 🇬🇧"), QStringLiteral("Italiano 🇮🇹")};
        QTest::newRow("pl") << "pl"
                            << QStringList{"Skróty klawiszowe", "Parafia", "Dokumenty", "System", "Motyw aplikacji", "Język aplikacji"}
                            << QStringList{"Otwórz Paletę Komend (⌘+K / Ctrl+K)", "Godziny i grafik Mszy", "KIODO i prywatność",
                                           "Powiadomienia push", ocr, "Bezpieczeństwo i logowanie"}
                            << QStringList{"System", "Jasny", "Ciemny"} << QStringList{"System"} + flags;
        QTest::newRow("en") << "en"
                            << QStringList{"Keyboard Shortcuts", "Parish", "Documents", "System", "Application Theme",
                                           "Application Language"}
                            << QStringList{"Open Command Palette (⌘+K / Ctrl+K)", "Mass Schedule & Hours", "Data Protection & Privacy",
                                           "Push Notifications", ocr, "Security & Login"}
                            << QStringList{"System", "Light", "Dark"} << QStringList{"System"} + flags;
        QTest::newRow("it") << "it"
                            << QStringList{"Scorciatoie da tastiera", "Parrocchia", "Documenti", "Sistema",
                                           "Tema dell'applicazione", "Lingua dell'applicazione"}
                            << QStringList{"Apri Tavolozza Comandi (⌘+K / Ctrl+K)", "Orari e programma delle Messe",
                                           "Protezione dati e privacy", "Notifiche push", ocr, "Sicurezza e accesso"}
                            << QStringList{"Sistema", "Chiaro", "Scuro"} << QStringList{"Sistema"} + flags;
    }
    void routeShowsThePageInEachLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, headings);
        QFETCH(QStringList, rows);
        QFETCH(QStringList, themes);
        QFETCH(QStringList, languages);
        PageFixture f(language);
        QVERIFY(f.page());
        QCOMPARE(sectionTitles(f.page()), headings);
        QStringList shown;
        // Rows are fetched by name and not by position, so the check covers their titles; the
        // order of the sections is covered by the headings.
        for (const char *name : {"paletteRow", "massesRow", "kiodoRow", "pushRow", "ocrServerRow", "securityRow"})
            shown << f.row(name)->title();
        QCOMPARE(shown, rows);
        QCOMPARE(f.row("ocrServerRow")->subtitle(),
                 QStringLiteral("Wybór instancji (chmura sorvia.pl / lokalna) i test łączności"));
        QCOMPARE(labels(f.page()->themeOptions()), themes);
        QCOMPARE(labels(f.page()->languageOptions()), languages);
    }

    void deliveryRowFollowsTheSavedMode_data()
    {
        QTest::addColumn<bool>("mailConfigured");
        QTest::addColumn<QString>("cloud");
        // The subtitle for cloud delivery depends on whether the mailing service has a
        // configuration: with one it is reported as active, without one the row says that nothing
        // is sent.
        QTest::newRow("mailing server set") << true
                                            << "Aktywna: Chmura Sorvia (Zalecane – wysyłka w tle bez konfiguracji)";
        QTest::newRow("nothing set") << false
                                     << "Chmura Sorvia: serwer mailingowy nie jest skonfigurowany – powiadomienia nie "
                                        "są wysyłane";
    }
    void deliveryRowFollowsTheSavedMode()
    {
        QFETCH(bool, mailConfigured);
        QFETCH(QString, cloud);
        ListmonkConfig mail;
        // Otherwise the configuration keeps its defaults, which must count as not configured.
        if (mailConfigured) {
            mail.baseUrl = QStringLiteral("http://127.0.0.1:9");
            mail.username = QStringLiteral("api");
            mail.password = QStringLiteral("secret");
        }
        PageFixture f(QStringLiteral("pl"), mail);
        // Nothing has been saved yet, so this is also the check that cloud delivery is the default
        // mode.
        QCOMPARE(f.row("deliveryRow")->subtitle(), cloud);
        // The change is made through the provider and not on the page, so the row already on
        // screen has to follow it without being opened again.
        awaitFuture(notificationDeliverySettingsProvider(f.c).setDispatchMode(NotificationDispatchMode::customServer));
        // The same text for both data rows: with a custom server chosen, the mailing configuration
        // no longer matters.
        QCOMPARE(f.row("deliveryRow")->subtitle(), QStringLiteral("Aktywna: Własny serwer SMTP i bramka SMS API"));
    }

    void pushRowFlipsOnATapBesideItsSwitch()
    {
        PageFixture f;
        NotificationSettingsNotifier &push = notificationSettingsProvider(f.c);
        QVERIFY(push.state());
        // The click lands at the left of the row, away from the switch, and must still flip the
        // setting.
        f.tap(f.row("pushRow"));
        QVERIFY(!push.state());
        QVERIFY(!f.page()->pushSwitch()->isOn());
        // An explicit false has to be stored; a missing key would compare as nullopt and fail.
        QCOMPARE(f.prefs->getBool(QStringLiteral("notifications_enabled")), std::optional<bool>(false));
        // Hits the switch itself, which sits inside a row that also reacts to taps. The state must
        // flip exactly once: if both handled the click, it would go to true and back to false.
        f.tap(f.page()->pushSwitch(), f.page()->pushSwitch()->rect().center());
        QVERIFY(push.state());
        QVERIFY(f.page()->pushSwitch()->isOn());
    }

    void dialogsOpenWithTheirOutsideTap_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("outsideTapCloses");
        // False means that a click outside must not close the dialog, as for the wizard and the
        // priests; the list of shortcuts may be dismissed that way.
        QTest::newRow("parish setup wizard") << "parishDataRow" << false;
        QTest::newRow("priests") << "clergyRow" << false;
        QTest::newRow("shortcuts") << "shortcutsListRow" << true;
    }
    void dialogsOpenWithTheirOutsideTap()
    {
        QFETCH(QString, row);
        QFETCH(bool, outsideTapCloses);
        PageFixture f;
        f.tap(f.page()->row(row));
        ModalDialogHost *host = f.openHost();
        QVERIFY(host);
        // Compares the option the dialog was opened with; no click outside is made.
        QCOMPARE(host->options().barrierDismissible, outsideTapCloses);
    }

    void settingsDialogFrameHasItsOwnCloseButton()
    {
        PageFixture f("en");
        f.tap(f.row("accountRow"));
        ModalDialogHost *host = f.openHost();
        QVERIFY(host);
        // The window is 1280 wide, so the limit must come from the dialog's own frame and not from
        // a lack of room.
        QVERIFY(host->content()->width() <= 720);
        // Looked up by object name, so that name is part of what the frame has to keep.
        auto *close = host->content()->findChild<QPushButton *>(QStringLiteral("settingsDialogClose"));
        QVERIFY(close);
        QCOMPARE(close->text(), QStringLiteral("Close"));
        QTest::mouseClick(close, Qt::LeftButton);
        // Waits, since closing may take a few turns of the event loop.
        QTRY_VERIFY(!f.openHost());
    }

    void rowsOpenTheirPages_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("Mass schedule") << "massesRow" << "/settings/masses";
        QTest::newRow("audit log") << "auditRow" << "/settings/audit-logs";
    }
    void rowsOpenTheirPages()
    {
        QFETCH(QString, row);
        QFETCH(QString, location);
        PageFixture f;
        f.tap(f.page()->row(row));
        // Only the router's location is compared, not the content of the page that opens.
        QCOMPARE(routerProvider(f.c).currentLocation(), location);
    }

    void choicesSwitchThemeAndLanguage()
    {
        PageFixture f;
        // The options run system, light, dark, so index 2 is the dark theme.
        f.tap(f.page()->themeOptions().at(2));
        QCOMPARE(themeNotifierProvider(f.c).state(), ThemeMode::dark);
        QVERIFY(f.page()->themeOptions().at(2)->isSelected());
        // Choosing one option must also release the one that was selected before.
        QVERIFY(!f.page()->themeOptions().at(0)->isSelected());

        // Index 0 is the system language, followed by Polish, English and Italian, so index 2
        // stores "en".
        f.tap(f.page()->languageOptions().at(2));
        QCOMPARE(f.prefs->getString(QString::fromLatin1(LocaleNotifier::preferenceKey)), std::optional<QString>("en"));
        QVERIFY(f.page()->languageOptions().at(2)->isSelected());
        f.tap(f.page()->languageOptions().at(0));
        // Following the system means no locale at all: the state is empty and the key is removed,
        // so no special value for "system" is ever stored.
        QVERIFY(!localeNotifierProvider(f.c).state());
        QVERIFY(!f.prefs->getString(QString::fromLatin1(LocaleNotifier::preferenceKey)));
        QVERIFY(f.page()->languageOptions().at(0)->isSelected());
    }

    void cleanUpReportsWhatItRemoved_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        // The number in the message is the count of files removed, here the two that the test
        // adds.
        QTest::newRow("pl") << "pl" << "Wyczyszczono 2 tymczasowych plików skanów.";
        QTest::newRow("en") << "en" << "Cleared 2 temporary scan files.";
        QTest::newRow("it") << "it" << "Cancellati 2 file di scansione temporanei.";
    }
    void cleanUpReportsWhatItRemoved()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        // Declared before the fixture so that the cache folder is redirected when the page is
        // built, and put back only after the page is gone.
        ScanFolder scans;
        scans.add(QStringLiteral("a.jpg"));
        scans.add(QStringLiteral("b.pdf"));
        PageFixture f(language);
        f.tap(f.row("cacheRow"));
        // The clean-up reports when it is done, which may be after tap() has returned.
        QTRY_VERIFY(f.bar().has_value());
        QCOMPARE(f.bar()->text, message);
        QCOMPARE(f.bar()->background, QColor(0x10, 0xB9, 0x81));
        // Looks at the disk as well, so a message with the right count is not enough.
        QVERIFY(QDir(DataRetentionService::temporaryScanFolder()).isEmpty());
    }

    // A failing clean-up or cheat-sheet print shows the red bar and reaches error monitoring.
    void failuresShowTheRedBarAndAreReported_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("message");
        // A failure message is a fixed text, then ": ", then the text of the error. The first
        // row's error comes from the hook, the second one's from the printer.
        QTest::newRow("clean-up") << "cacheRow" << "Nie udało się wyczyścić plików: dysk tylko do odczytu";
        QTest::newRow("cheat sheet") << "printSheetRow" << "Nie udało się wydrukować ściągawki: brak drukarki";
    }
    void failuresShowTheRedBarAndAreReported()
    {
        QFETCH(QString, row);
        QFETCH(QString, message);
        PageFixture f;
        // Applies to both rows but matters only for the cheat sheet, since the clean-up does not
        // print; in the same way the hook matters only for the clean-up.
        f.printer->failWith(QStringLiteral("brak drukarki"));
        // Takes the place of the clean-up and returns a future that already holds an exception, so
        // no file is touched.
        SettingsPage::Hooks hooks{[] {
            return QtFuture::makeExceptionalFuture<int>(std::make_exception_ptr(SorviaException("dysk tylko do odczytu")));
        }};
        // Hooks are passed to the constructor, so the test builds a page of its own next to the
        // one the route shows. Both share the fixture's container, which is why the message
        // appears in f.bar(). Declared after f, the page is destroyed before it.
        SettingsPage page(f.c, routerProvider(f.c), hooks);
        page.resize(1280, 720);
        page.show();
        // Started just before the tap, so it collects what the failure logs and not the building
        // of the page.
        LogCapture log;
        f.tap(page.row(row));
        QTRY_VERIFY(f.bar().has_value());
        QCOMPARE(f.bar()->text, message);
        QCOMPARE(f.bar()->kind, SnackBarMessenger::Kind::Failure);
        // The part after the first ": ", for example "brak drukarki"; the 2 skips the colon and
        // the blank.
        const QString detail = message.mid(message.indexOf(QStringLiteral(": ")) + 2);
        QVERIFY2(log.lines().join('\n').contains(QStringLiteral("Monitoring capture")), qPrintable(log.lines().join('\n')));
        // The lines are searched as one text, so the error's wording may stand on another line
        // than the monitoring marker.
        QVERIFY(log.lines().join('\n').contains(detail));
    }

    void printRowPrintsTheSheetForTheCurrentParish_data()
    {
        QTest::addColumn<QString>("parish");
        QTest::addColumn<QString>("header");
        QTest::newRow("no parish") << "" << "Parafia";
        QTest::newRow("named parish") << "Parafia św. Anny" << "Parafia św. Anny";
    }
    void printRowPrintsTheSheetForTheCurrentParish()
    {
        QFETCH(QString, parish);
        QFETCH(QString, header);
        PageFixture f;
        // For the first row no parish is selected at all, so the sheet must cope without one and
        // use the general header.
        if (!parish.isEmpty())
            currentParishProvider(f.c).selectParish({.id = "p1", .userId = "u1", .name = parish});
        f.tap(f.row("printSheetRow"));
        QTRY_COMPARE(f.printer->jobs().size(), 1);
        QCOMPARE(f.printer->jobs().first().documentName, QStringLiteral("Sorvia_Sciagawka_Skrotow.pdf"));
        QVERIFY(pdf_tools::text(f.printer->jobs().first().pdf).contains(header));
        // A print that succeeds stays silent; only a failure shows a bar.
        QVERIFY(!f.bar());
    }

    void printingFromTheShortcutsDialogLeavesItOpen()
    {
        PageFixture f;
        f.tap(f.row("shortcutsListRow"));
        auto *dialog = shownDialog<ShortcutsInfoDialog>();
        QVERIFY(dialog);
        QTest::mouseClick(dialog->printButton(), Qt::LeftButton);
        // The dialog could close only as a result of printing, so the job is awaited first and the
        // remaining events are run before looking again.
        QTRY_COMPARE(f.printer->jobs().size(), 1);
        settleEvents();
        // Compares pointers: the dialog must be the same one, not another opened in its place.
        QCOMPARE(shownDialog<ShortcutsInfoDialog>(), dialog);
    }
};
// As a Q_OBJECT class defined in a .cpp file, it needs the .moc include that follows, which
// supplies its meta-object code.
SORVIA_TEST(SettingsPageTest)
#include "test_settings_page.moc"
