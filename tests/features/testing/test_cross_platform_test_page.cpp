/*
 * Tests the diagnostics page, its error report and the routes that lead to it. The page tests
 * build the page over a container whose clock provider is replaced by the fake, call a page action
 * and read what a user would see: the message bar, a dialog, the clipboard or a tab's view. A
 * delayed action shows a message, asks the clock for a wait and then shows its outcome, so holding
 * the wait lets a test step in between. The route tests use a whole shell instead and look at
 * where navigation ends.
 */
#include "wiring/app_routes.h"
#include "kit/ui/placeholder_page.h"
#include "base/utils/product_info.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "fake_diagnostics_clock.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "features/settings/presentation/pages/dev_tools_page.h"
#include "features/testing/presentation/pages/cross_platform_test_page.h"
#include "features/testing/presentation/providers/diagnostics_asset_panels.h"
#include "features/testing/presentation/widgets/marriage_certificate_test_widget.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "support/shell_fixture.h"
#include "support/shown_dialog.h"
#include "features/testing/presentation/test_cross_platform_integration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// The time is the fake clock's start, and the address is filled in from the product info, so this
// text follows a change of address. The status lines are literal: no check is run to produce them.
QString report()
{
    return QStringLiteral("RAPORT DIAGNOSTYCZNY - APLIKACJA PARAFIALNA\n"
                          "==========================================\n"
                          "\n"
                          "Data: 2026-03-14 09:05:03.120\n"
                          "Platforma: Web\n"
                          "Wersja: 1.0.0\n"
                          "URL: %1\n"
                          "\n"
                          "STATUS KOMPONENTÓW:\n"
                          "- Konfiguracja parafii: OK\n"
                          "- Synchronizacja realtime: AKTYWNA\n"
                          "- Logo: ZAŁADOWANE\n"
                          "- Podpis: ZAŁADOWANY\n"
                          "- Dokumenty: STANDARYZOWANE\n"
                          "\n"
                          "PODSUMOWANIE TESTÓW:\n"
                          "- Testy integracji: ZDANE\n"
                          "- Testy synchronizacji: ZDANE\n"
                          "- Testy dokumentów: W TRAKCIE\n"
                          "\n"
                          "ZALECENIA:\n"
                          "- Monitorować synchronizację w czasie rzeczywistym\n"
                          "- Regularnie testować generowanie dokumentów\n"
                          "- Weryfikować spójność danych między urządzeniami\n")
        .arg(productWebAddress());
}

// The page over a signed-in container with a loopback backend, on a fake clock.
struct PageFixture : SetupFixture {
    // Its state is shared with the clock given to the page, so a test can hold, release and count
    // waits after the page has been built.
    FakeDiagnosticsClock fake;
    // Becomes null by itself when the page is deleted, whether by a test or along with the holder.
    QPointer<CrossPlatformTestPage> page;
    // Members are destroyed in reverse order and the base class after them, so as the last member
    // the widgets go before the fake clock and the container that the page was built on.
    std::unique_ptr<QWidget> holder;

    PageFixture()
    {
        // The override comes before the page is constructed, so the page cannot pick up another
        // clock, even if it reads the provider in its constructor.
        c.overrideWithValue(diagnosticsClockProvider, std::make_shared<DiagnosticsClock>(fake.clock()));
        page = new CrossPlatformTestPage(c);
        holder.reset(themed(page, QSize(1280, 720)));
        settle();
    }
    ~PageFixture() { holder.reset(); }
    // With no message shown this gives an empty text, so a comparison with an expected message
    // fails in the ordinary way.
    QString bar() { return snack().value_or(QString()); }
};

// Finds a row by its accessible name and reads the label named "value" inside it. A widget with
// the right name but no such label is passed over. An unknown row gives an empty text, so a caller
// cannot tell it from a row with an empty value.
QString valueOf(QWidget *view, const QString &row)
{
    for (QWidget *w : view->findChildren<QWidget *>())
        if (w->accessibleName() == row)
            if (auto *value = w->findChild<QLabel *>("value"))
                return value->text();
    return {};
}

} // namespace

class CrossPlatformTestPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Only the time may differ between two reports. One second and 7 µs later, 09:05:03.120
    // becomes 09:05:04.120007, with six digits because there are now microseconds to show.
    void errorReportIsTheFixedTextWithTheTime()
    {
        FakeDiagnosticsClock fake;
        QCOMPARE(CrossPlatformTestPage::errorReport(fake.state->now), report());
        const QString later = CrossPlatformTestPage::errorReport(fake.state->now + 1s + std::chrono::microseconds(7));
        QCOMPARE(later, QString(report()).replace("09:05:03.120", "09:05:04.120007"));
    }

    void copyPutsTheReportOnTheClipboardAndCloses()
    {
        PageFixture f;
        f.page->generateErrorReport();
        f.settle();
        AppDialog *dialog = shownDialog<AppDialog>();
        QVERIFY(dialog);
        QCOMPARE(dialog->titleLabel()->text(), QString("Raport diagnostyczny"));
        // One click does three things, checked in turn: it fills the clipboard, closes the dialog
        // and shows a message.
        dialog->findChild<QPushButton *>("copyReport")->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), report());
        QCOMPARE(QGuiApplication::clipboard()->text().count('\n'), 24);
        // The dialog may take a few turns of the event loop to go away, so this retries until it
        // has gone or the time limit is reached.
        QTRY_VERIFY(!shownDialog<AppDialog>());
        QCOMPARE(f.bar(), QString("Raport skopiowany do schowka"));
    }

    // Each row names an action, its immediate message, the one wait it asks for and the message
    // after that wait. An empty consoleLine marks an action whose second message has no follow-up
    // to test.
    void delayedMessagesComeOnlyWhileThePageIsShown_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("first");
        QTest::addColumn<int>("waitMs");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("consoleLine");
        QTest::newRow("force sync") << "forceSync" << "Wymuszanie synchronizacji..." << 2000 << "Synchronizacja ukończona"
                                    << QString();
        QTest::newRow("refresh") << "refreshConfiguration" << "Odświeżanie konfiguracji..." << 1000
                                 << "Konfiguracja odświeżona" << QString();
        QTest::newRow("consent document")
            << "consent" << "Generowanie dokumentu zgody na pogrzeb..." << 2000 << "Dokument wygenerowany - sprawdź konsolę"
            << "🎯 Dokument \"Zgoda na pogrzeb poza parafią\" gotowy do testów";
        QTest::newRow("certificate") << "certificate" << "Generowanie certyfikatu pogrzebowego..." << 2000
                                     << "Certyfikat wygenerowany - sprawdź konsolę"
                                     << "🎯 Certyfikat pogrzebowy gotowy do testów";
    }
    void delayedMessagesComeOnlyWhileThePageIsShown()
    {
        QFETCH(QString, action);
        QFETCH(QString, first);
        QFETCH(int, waitMs);
        QFETCH(QString, second);
        QFETCH(QString, consoleLine);
        // Every row runs twice, each time on a fresh fixture: once with the page kept, and once
        // with it deleted while its wait is pending.
        for (const bool leave : {false, true}) {
            PageFixture f;
            // Must be set before the action is called. Otherwise the wait would finish at once,
            // leaving no moment to check the first message or delete the page.
            f.fake.state->hold = true;
            // The lambdas refer to this round's fixture, so the map is built again for each. An
            // action name in the data must match a key here: value() returns an empty function for
            // an unknown one, and calling that throws.
            const QHash<QString, std::function<void()>> actions{
                {"forceSync", [&] { f.page->forceSync(); }},
                {"refreshConfiguration", [&] { f.page->refreshConfiguration(); }},
                {"consent", [&] { f.page->testFuneralConsentDocument(); }},
                {"certificate", [&] { f.page->testFuneralCertificateDocument(); }}};
            actions.value(action)();
            QCOMPARE(f.bar(), first);
            // The whole list is compared, so a second wait would fail the test as well as a wrong
            // length.
            QCOMPARE(f.fake.waits(), QList<qint64>{waitMs});
            if (leave)
                delete f.page;
            // In the leaving round this finishes a wait whose page no longer exists. The code that
            // follows the wait must notice that and neither touch the page nor show its message.
            f.fake.release();
            f.settle();
            if (leave) {
                // The first message outlives the page, and the second one must not have replaced
                // it.
                QCOMPARE(f.bar(), first);
                continue;
            }
            QCOMPARE(f.bar(), second);
            if (consoleLine.isEmpty())
                continue;
            // The document messages stay until their action is used, which writes the line.
            QCOMPARE(snackBarMessengerProvider(f.c).current()->actionLabel, QString("Pokaż"));
            // Created after the second message and just before the action, which ties the captured
            // line to the action.
            LogCapture log;
            snackBarMessengerProvider(f.c).triggerAction();
            QVERIFY(log.contains(consoleLine));
            // Using the action also takes the message away.
            QVERIFY(!snackBarMessengerProvider(f.c).current());
        }
    }

    // The wait is not held, so the fake finishes it at once and the test takes no real second. The
    // dialog is still awaited with a retry, as it may open from the event loop.
    void compareShowsItsDialogAfterASecond()
    {
        PageFixture f;
        f.page->compareDocuments();
        QCOMPARE(f.bar(), QString("Porównywanie dokumentów..."));
        QCOMPARE(f.fake.waits(), QList<qint64>{1000});
        QTRY_VERIFY(shownDialog<AppDialog>());
        AppDialog *dialog = shownDialog<AppDialog>();
        QCOMPARE(dialog->titleLabel()->text(), QString("Porównanie dokumentów"));
        QStringList lines;
        for (QLabel *l : dialog->content()->findChildren<QLabel *>())
            lines << l->text();
        // The full list in order is compared, so an added, missing or moved line in the dialog
        // fails here.
        QCOMPARE(lines, QStringList({"✅ Logo: Poprawnie wyświetlane w lewym górnym rogu",
                                     "✅ Podpis: Poprawnie wyświetlany w prawym dolnym rogu",
                                     "✅ L.S.: Poprawnie wycentrowane", "✅ Layout: Standaryzowany",
                                     "Wszystkie dokumenty są teraz spójne!"}));
        // Takes the first button found in the action row, so a button added before it would change
        // what is clicked.
        dialog->actionRow()->findChild<QPushButton *>()->click();
        QTRY_VERIFY(!shownDialog<AppDialog>());
    }

    // Views are built when their tab is entered and dropped when it is left. The steps below
    // depend on that, and on the tab order checked first, because tabs are chosen by index.
    void tabsShowOneViewAtATime()
    {
        PageFixture f;
        QTabBar *tabs = f.page->tabBar();
        QStringList labels;
        for (int i = 0; i < tabs->count(); ++i)
            labels << tabs->tabText(i);
        QCOMPARE(labels, QStringList({"Synchronizacja", "Integracja", "Zasoby", "Dokumenty", "Diagnostyka"}));
        QCOMPARE(f.page->currentView()->objectName(), QString("syncTab"));

        tabs->setCurrentIndex(1);
        // The QPointer turns null only when the panel is destroyed, so the later check can tell a
        // dropped panel from one that is merely hidden.
        QPointer<MarriageCertificateTestWidget> marriage = f.page->findChild<MarriageCertificateTestWidget *>();
        QVERIFY(marriage);
        QVERIFY(f.page->findChild<CrossPlatformTestWidget *>());
        tabs->setCurrentIndex(4);
        f.settle();
        QVERIFY(!marriage); // leaving a tab drops its panels
        // The expected build date is the day on which the fake clock stands.
        QCOMPARE(valueOf(f.page->currentView(), "Data buildu"), QString("2026-03-14"));
        QCOMPARE(valueOf(f.page->currentView(), "Platforma"), QString("Web"));
        QCOMPARE(valueOf(f.page->currentView(), "Dokumenty"), QString("Standaryzowane"));
        QCOMPARE(valueOf(f.page->currentView(), "Czas odpowiedzi"), QString("< 100ms"));

        // The printouts' panels fill the assets tab once their area gives them.
        tabs->setCurrentIndex(2);
        // Neither asset panel has been supplied yet, so each leaves a placeholder in its place.
        QCOMPARE(f.page->currentView()->findChildren<PlaceholderPage *>().size(), 2);
        // Supplies one of the two panels by changing the provider's value in place. The function
        // returns a widget without a parent, and the view has to adopt it: the check below looks
        // for it among the view's children.
        diagnosticsAssetPanelsProvider(f.c).quickAssetTest = [](ProviderContainer &) {
            auto *w = new QLabel("panel");
            w->setObjectName("quickAssetPanel");
            return static_cast<QWidget *>(w);
        };
        // Tab 2 is already current, and choosing it again would signal no change. Going to another
        // tab and back makes the view anew, this time with the supplied panel.
        tabs->setCurrentIndex(3);
        tabs->setCurrentIndex(2);
        QVERIFY(f.page->currentView()->findChild<QLabel *>("quickAssetPanel"));
        // Only the panel that was supplied replaces its placeholder, so of the two one remains.
        QCOMPARE(f.page->currentView()->findChildren<PlaceholderPage *>().size(), 1);
    }

    // The same two locations are tried with and without the emergency flag. Without it, both are
    // expected to end at the settings page instead.
    void routesAreForOperatorsOnly_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("staff kept from diagnostics") << "/settings/cross-platform-test" << false << "/settings";
        QTest::newRow("staff kept from developer tools") << "/settings/dev-tools" << false << "/settings";
        QTest::newRow("emergency opens diagnostics") << "/settings/cross-platform-test" << true
                                                     << "/settings/cross-platform-test";
        QTest::newRow("emergency opens developer tools") << "/settings/dev-tools" << true << "/settings/dev-tools";
    }
    void routesAreForOperatorsOnly()
    {
        QFETCH(QString, location);
        QFETCH(bool, emergency);
        QFETCH(QString, landsOn);
        // The signed-in user is the same staff member in every row, so the flag alone decides the
        // outcome.
        ShellFixture f(AuthState::signedIn(ShellFixture::staff()), emergency);
        f.router().go(location);
        QCOMPARE(f.router().currentLocation(), landsOn);
        QWidget *page = f.router().currentPage();
        // Compares two booleans, so it fails both when the page is missing where it is expected
        // and when it appears where it should not.
        QCOMPARE(qobject_cast<CrossPlatformTestPage *>(page) != nullptr, landsOn == "/settings/cross-platform-test");
        if (auto *tools = qobject_cast<DevToolsPage *>(page)) {
            QStringList texts;
            for (QLabel *l : tools->findChildren<QLabel *>())
                texts << l->text();
            // The complete list of labels is compared, so the page may show its title and this
            // notice but no other label.
            QCOMPARE(texts, QStringList({"Narzędzia Dev", "Narzędzia deweloperskie są dostępne tylko w trybie debug."}));
        } else {
            // Reached when the page is not the developer tools page. It fails if the row expected
            // that page, which would otherwise go unnoticed because the branch above was skipped.
            QCOMPARE(landsOn == "/settings/dev-tools", false);
        }
    }
};

SORVIA_TEST(CrossPlatformTestPageTest)
#include "test_cross_platform_test_page.moc"
