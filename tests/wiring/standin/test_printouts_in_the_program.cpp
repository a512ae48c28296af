/*
 * Drives the whole program window through one office task, from the sign-in page to a saved PDF. A
 * first computer signs in, names the parish, adds a baptism and is gone once the backend holds the
 * row. A second computer with the same account then gets the act by its own pull, and the window
 * is operated by typed keys and clicks. Every step waits for the widget or state the next one
 * needs, because pages, pulls and PDF generation finish later in the event loop. The generated
 * bytes in the notifier's state are the reference for the preview's language and for the saved
 * file.
 */
#include "app.h"
#include "base/platform/platform_facilities.h"
#include "kit/router/router_provider.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "core/services/parish_service.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/baptisms/baptism_fixtures.h"
#include "features/dashboard/presentation/widgets/scaffold_with_navigation.h"
#include "features/dashboard/presentation/widgets/side_menu.h"
#include "features/dashboard/presentation/widgets/side_menu_item.h"
#include "features/printouts/presentation/dialogs/record_chooser_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "features/printouts/presentation/pages/pdf_preview_page.h"
#include "features/printouts/presentation/pages/printouts_page.h"
#include "features/printouts/presentation/widgets/pdf_preview_parts.h"
#include "support/pdf_tools.h"
#include "support/registry.h"
#include "wired_computers.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QUuid>

namespace {

// The widget of that type the program shows now, if any.
template <typename T>
T *shown(QWidget &root)
{
    // findChildren also returns widgets that exist but are hidden, such as a page not on screen,
    // so visibility decides. With several visible matches the first found wins, and the root
    // itself is not considered.
    for (T *w : root.findChildren<T *>())
        if (w->isVisible())
            return w;
    // Null means "not yet" to the callers, which poll this inside qWaitFor until the widget
    // appears.
    return nullptr;
}

// Screenshots for a person to look at, when a folder is named.
void keepScreenshot(QWidget &root, const QString &name)
{
    // Unset and empty count alike, so an ordinary run skips the one-second wait below as well as
    // the picture.
    const QString folder = qEnvironmentVariable("SORVIA_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    QTest::qWait(1000); // the page's slide-in ends
    root.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

} // namespace

class PrintoutsInTheProgramTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this slot first, and a failure here skips the test functions, so a run without
    // a backend address stops at once.
    void initTestCase() { QVERIFY(!StandinEnv::get().url.isEmpty()); }

    // A new computer of the office: sign in, "Wydruki", the certificate of a baptism the parish
    // already holds, switched to Latin and saved through the save dialog.
    void aHeldBaptismsCertificateIsSavedInLatin()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("wydruki"));
        // The id follows from the account's id, so the act can be given its parish before a
        // computer has signed in.
        const QString parishId = ParishUtils::generateParishId(account.id);
        const QString actId = QUuid::createUuid().toString(QUuid::WithoutBraces);

        // The parish and its act, written by another computer of the office.
        {
            // The block's end destroys this computer, so the office computer below can get the act
            // only from the backend.
            WiredComputer other(QStringLiteral("wydruki-inny"), true);
            other.signIn(account);
            QVERIFY(other.loaded());
            // A copy of the loaded configuration is edited, which keeps its id and the other
            // fields as sign-in made them.
            ParishConfiguration details = *other.setup().parishConfiguration();
            details.name = QStringLiteral("Parafia pw. św. Józefa");
            details.addressCity = QStringLiteral("Kalisz");
            other.setup().updateParishConfiguration(details);
            awaitFuture(other.setup().saveParishConfiguration());
            QVERIFY2(!other.setup().hasError(), qPrintable(other.setup().errorMessage()));
            QVERIFY(awaitFuture(baptisms::baptismRepositoryProvider(other.c)->add(
                                    baptism_test::act(actId, QStringLiteral("12/2024"), parishId)))
                        .has_value());
            // A successful add does not yet show that the backend has the act. Leaving the block
            // earlier could remove this computer before the row is uploaded.
            QVERIFY(QTest::qWaitFor([&] {
                return sql.scalar("SELECT count(*) FROM public.baptisms WHERE id = $1", {actId.toUtf8()}) == QStringLiteral("1");
            }, 30000));
        }

        SharedComputer office(QStringLiteral("wydruki-kancelaria"), false);
        ProviderContainer &c = office.c();
        QTemporaryDir chosen;
        auto saveDialog = std::make_shared<StandInFileSaveDialog>(chosen.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(saveDialog);
        // The facility registry is one per process, and a failed QVERIFY returns from the function
        // early. The scope guard empties the entry on each of those exits, after the window is
        // destroyed and before the temporary folder is removed.
        const auto forgetDialog = qScopeGuard(
            [] { PlatformFacilities::instance().registerFacility<FileSaveDialog>(std::shared_ptr<FileSaveDialog>()); });
        SorviaApp app(c);
        app.resize(1280, 720);
        app.show();

        // Signing in on the page, as typed.
        SignInPage *signIn = nullptr;
        // The assignment inside the condition leaves the found page in signIn when the wait
        // succeeds, so no second search is needed. The later waits use the same form.
        QVERIFY(QTest::qWaitFor([&] { return (signIn = shown<SignInPage>(app)) != nullptr; }, 15000));
        QTest::keyClicks(signIn->identifierField()->input(), account.email);
        QTest::keyClicks(signIn->passwordField()->input(), QStringLiteral("secret123"));
        QTest::mouseClick(signIn->signInButton(), Qt::LeftButton);
        ScaffoldWithNavigation *shell = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (shell = shown<ScaffoldWithNavigation>(app)) != nullptr; }, 30000));
        QVERIFY(office.loaded());
        // The act arrives with the sign-in's pull.
        QVERIFY(QTest::qWaitFor([&] {
            return appDatabaseProvider(c)
                       .run([&](db::Connection &conn) {
                           return conn.query(QStringLiteral("SELECT 1 FROM baptisms WHERE id = ?"), {actId});
                       })
                       .size() == 1;
        }, 30000));

        QTest::mouseClick(shell->sideMenu()->item(QStringLiteral("side_menu_printouts")), Qt::LeftButton);
        PrintoutsPage *catalogue = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (catalogue = shown<PrintoutsPage>(app)) != nullptr; }, 10000));
        QCOMPARE(routerProvider(c).currentLocation(), QStringLiteral("/printouts"));
        QVERIFY(!catalogue->showsPlaceholder());
        keepScreenshot(app, QStringLiteral("wydruki"));
        PrintoutCard *certificate = nullptr;
        // Cards are told apart by their visible title, so a changed title leaves the pointer null
        // and the check after the loop stops the test before the click.
        for (PrintoutCard *card : catalogue->findChildren<PrintoutCard *>())
            if (card->item().title == QStringLiteral("Świadectwo chrztu"))
                certificate = card;
        QVERIFY(certificate);
        QTest::mouseClick(certificate, Qt::LeftButton);

        // The chooser lists the act; picking it opens the preview.
        RecordChooserDialog *chooser = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (chooser = shown<RecordChooserDialog>(app)) != nullptr; }, 10000));
        // The dialog can be visible before its list is filled. The fresh account holds exactly one
        // act, hence the count of 1.
        QVERIFY(QTest::qWaitFor([&] { return chooser->list()->count() == 1; }, 10000));
        QListWidget *acts = chooser->list();
        QVERIFY(acts->item(0)->toolTip().contains(QStringLiteral("Kowalski")));
        // A list item is not a widget, so the click goes to the viewport, at the middle of the
        // item's rectangle in viewport coordinates.
        QTest::mouseClick(acts->viewport(), Qt::LeftButton, {}, acts->visualItemRect(acts->item(0)).center());
        PdfPreviewPage *preview = nullptr;
        // The page alone is not enough: it must also show a document, otherwise the bytes read
        // next might not be there.
        QVERIFY(QTest::qWaitFor([&] { return (preview = shown<PdfPreviewPage>(app)) && preview->showsDocument(); }, 30000));
        PdfGeneratorNotifier &holder = pdfGeneratorNotifierProvider(c);
        // Kept as a value, because the notifier's state gets new bytes when the language changes
        // and the Polish ones are compared with them.
        const QByteArray polish = *holder.state().pdfBytes;
        // Text extraction may place gaps differently from the printed line, so spaces are removed
        // first: "ŚWIADECTWO CHRZTU" is looked for as "ŚWIADECTWOCHRZTU".
        QVERIFY(pdf_tools::withoutSpaces(pdf_tools::text(polish)).contains(QStringLiteral("ŚWIADECTWOCHRZTUŚWIĘTEGO")));

        QTest::mouseClick(preview->languageToggle()->tab(QStringLiteral("la")), Qt::LeftButton);
        // The language alone could change while the Polish bytes are still held, so the wait also
        // asks for different bytes and a finished generation. The pointer is tested before it is
        // read.
        QVERIFY(QTest::qWaitFor([&] {
            const PdfGeneratorState &state = holder.state();
            return state.documentLanguage == QStringLiteral("la") && state.pdfBytes && *state.pdfBytes != polish &&
                   state.status != PdfGenerationStatus::generating;
        }, 30000));
        QCOMPARE(preview->languageToggle()->language(), QStringLiteral("la"));
        const QByteArray latin = *holder.state().pdfBytes;
        const QString latinText = pdf_tools::withoutSpaces(pdf_tools::text(latin));
        // The Latin title leads.
        QVERIFY(latinText.indexOf(QStringLiteral("TestimoniumBaptismatis")) <
                latinText.indexOf(QStringLiteral("ŚWIADECTWOCHRZTUŚWIĘTEGO")));
        QVERIFY(latinText.contains(QStringLiteral("Kowalski")));
        keepScreenshot(app, QStringLiteral("podglad_la"));

        preview->findChild<LiquidHoverExpandButton *>(QStringLiteral("downloadButton"))->click();
        // Gives an empty string while no message is shown, so the wait below simply goes on
        // polling.
        const auto snack = [&] {
            const auto &m = snackBarMessengerProvider(c).current();
            return m ? m->text : QString();
        };
        QVERIFY(QTest::qWaitFor([&] { return snack().startsWith(QStringLiteral("Zapisano: ")); }, 10000));
        // The message is the source of the path: "Zapisano: /x/a.pdf" loses its first 10
        // characters and leaves "/x/a.pdf".
        const QString path = snack().mid(QStringLiteral("Zapisano: ").size());
        // A path inside the temporary folder shows that the registered dialog chose the place.
        QVERIFY2(path.startsWith(chosen.path()), qPrintable(path));
        QCOMPARE(saveDialog->lastSuggestedName().isEmpty(), false);
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        // Compared byte for byte with the Latin document of the preview, so saving the Polish one
        // or a newly generated variant would fail.
        QCOMPARE(saved.readAll(), latin);
    }
};

SORVIA_TEST(PrintoutsInTheProgramTest)
#include "test_printouts_in_the_program.moc"
