/*
 * Checks the generated cheat sheet and clause PDFs, the notice dialog that copies and prints, and
 * the OCR server dialog, against the Polish texts a user reads. The PDF tests call the generators
 * with fixed dates and read the bytes back through pdf_tools. The dialog tests build a DialogHost,
 * whose container supplies a recording printer and in-memory preferences, act on the widgets, and
 * then look at the clipboard, the print jobs, the snack bar or the stored key. A slot ending in
 * _data supplies the rows for the slot of the same name, which runs once per row.
 */
#include "core/providers/preferences_provider.h"
#include "kit/printing/print_service.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"
#include "features/ocr/presentation/providers/ocr_providers.h"
#include "features/settings/presentation/dialogs/kiodo_info_dialog.h"
#include "features/settings/presentation/dialogs/ocr_settings_dialog.h"
#include "features/settings/presentation/documents/rodo_kiodo_pdf_generator.h"
#include "features/settings/presentation/documents/shortcuts_pdf_generator.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/pdf_tools.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QToolButton>
#include <QTest>

// Test data columns travel through Qt's meta-type system, so the two optional-based column types
// used below are declared to it. The macro has to stand at global scope, hence its place ahead of
// the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<ParishConfiguration>)
Q_DECLARE_METATYPE(QList<std::optional<QString>>)

namespace {

// Day, month, hour and minute are all single digits, so a format that drops leading zeros shows
// up: the cheat sheet must print 05.03.2025 09:07.
const QDateTime fifthOfMarch(QDate(2025, 3, 5), QTime(9, 7));

// A failed QCOMPARE or QVERIFY returns only from this helper; the failure is recorded, but the
// calling test carries on with its next line.
void expectOneA4Page(const QByteArray &pdf)
{
    const QList<QSizeF> sizes = pdf_tools::pageSizes(pdf);
    // Must come before the two size checks: first() needs a non-empty list, and a failure here
    // leaves the helper before it is called.
    QCOMPARE(sizes.size(), 1);
    // A4 is 210 × 297 mm; at 72 points to the inch that is 210 / 25.4 × 72 = 595.28 by 841.89. The
    // tolerance of one point lets a page rounded to 595 × 842 pass.
    QVERIFY(qAbs(sizes.first().width() - 595.28) <= 1);
    QVERIFY(qAbs(sizes.first().height() - 841.89) <= 1);
}

// The lines of the page's text, trimmed, without empty ones.
QStringList lines(const QByteArray &pdf)
{
    QStringList out;
    // Lines of nothing but blanks are dropped as well, so first() and last() in the tests land on
    // visible text and "at + 1" means the next visible line, whatever the spacing in the layout.
    for (const QString &line : pdf_tools::text(pdf).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            out << line.trimmed();
    return out;
}

// The optional parts keep a missing value (nullopt) apart from an empty string, and the tests use
// both. The country is left unset, so no expected address contains one.
ParishConfiguration parish(const QString &name, std::optional<QString> street, std::optional<QString> postal,
                           std::optional<QString> city, std::optional<QString> phone, std::optional<QString> email)
{
    ParishConfiguration p;
    p.id = QStringLiteral("p1");
    p.name = name;
    p.addressStreet = street;
    p.addressPostalCode = postal;
    p.addressCity = city;
    p.addressCountry = std::nullopt;
    p.phoneNumber = phone;
    p.email = email;
    return p;
}

// Ground for one dialog test: a container with test doubles and a visible parent window. The
// doubles are shared pointers, so the test can read jobs and preferences after the dialog has used
// them.
struct DialogHost {
    ProviderContainer c;
    std::shared_ptr<RecordingPrintService> printer = std::make_shared<RecordingPrintService>();
    std::shared_ptr<InMemoryPreferences> prefs = std::make_shared<InMemoryPreferences>();
    QWidget window;
    DialogHost()
    {
        // Both overrides are in place before a test can open a dialog, so the dialog's code finds
        // the doubles and neither a real printer nor the user's own preferences.
        c.overrideWithValue<PrintService>(printServiceProvider, printer);
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);
        window.resize(1000, 800);
        window.show();
    }
    ~DialogHost()
    {
        // Dialog hosts are top-level widgets, and a test may end with one still open. They are
        // deleted here in the destructor's body because the window and the container, which a
        // dialog may still refer to, are destroyed only after it.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<ModalDialogHost *>(w))
                delete host;
    }
    // Finds the content of type W inside an open dialog, or returns null. A host that is hidden or
    // already closing is passed over, so "!shown<W>()" becomes true as soon as closing starts,
    // even if the widget still exists.
    template <typename W>
    W *shown()
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
                if (auto *found = host->findChild<W *>())
                    return found;
        return nullptr;
    }
};

} // namespace

class SettingsDocumentsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init and cleanup around each data row, also when the row fails, so the forced
    // setting does not carry over into tests that run later in the same process.
    void init() { widget_kit::forceAnimations(false); }
    void cleanup() { widget_kit::forceAnimations(std::nullopt); }

    void cheatSheetIsOneA4PageWithHeaderSectionsAndFooter_data()
    {
        QTest::addColumn<QString>("parish");
        QTest::addColumn<QString>("header");
        // Without a parish name the header falls back to the bare word "Parafia" and is not left
        // blank.
        QTest::newRow("no parish name") << "" << "Parafia";
        QTest::newRow("parish name") << "Parafia Nowa Wieś" << "Parafia Nowa Wieś";
    }
    void cheatSheetIsOneA4PageWithHeaderSectionsAndFooter()
    {
        QFETCH(QString, parish);
        QFETCH(QString, header);
        const QByteArray pdf = ShortcutsPdfGenerator::generatePdf(parish, fifthOfMarch);
        expectOneA4Page(pdf);
        const QString text = pdf_tools::text(pdf);
        const QStringList all = lines(pdf);
        // Text extraction has to yield the title as the first visible line, so this also fails if
        // something is printed above it.
        QCOMPARE(all.first(), QStringLiteral("SORVIA — EKSPRESOWA KANCELARIA PARAFIALNA"));
        // Compares whole trimmed lines: the header must stand on a line of its own, and for the
        // empty name a longer line that merely contains "Parafia" does not count.
        QVERIFY(all.contains(header));
        // The section titles are searched for in the whole text, not line by line, so a title may
        // share its extracted line with other text. QVERIFY2 names the title that is absent.
        for (const char *title : {"PODGLĄD WYDRUKU I DOKUMENTÓW PDF", "NAWIGACJA I PALETA KOMEND",
                                  "FORMULARZE AKTÓW (Chrzty, Śluby, Pogrzeby)", "CYFRYZACJA I EKSPORT KSIĄG",
                                  "INTENCJE MSZALNE I EKRAN ZAKRYSTII"})
            QVERIFY2(text.contains(QString::fromUtf8(title)), title);
        QVERIFY(text.contains(QStringLiteral("Włącz Ekran Zakrystii (Pełnoekranowy Tryb Kiosku z zegarem)")));
        QVERIFY(text.contains(QStringLiteral("Dokument wygenerowany w systemie Sorvia")));
        // The footer sits at the foot of the page.
        QVERIFY2(all.last().endsWith(QStringLiteral("Wydrukowano: 05.03.2025 09:07")), qPrintable(all.last()));
    }

    void clauseIsOneA4PageWithTheParishAndTheDate_data()
    {
        QTest::addColumn<QString>("parish");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("administrator");
        QTest::addColumn<QString>("documentName");
        // The fallback name appears only in the clause itself. The document name is built from the
        // raw, empty parish name, which leaves nothing between the last underscore and ".pdf".
        QTest::newRow("no parish") << "" << "" << "Parafia Rzymskokatolicka" << "Deklaracja_RODO_KIODO_.pdf";
        // Blanks in the parish name become underscores in the document name, while Polish letters
        // such as "ś" are kept.
        QTest::newRow("parish with blanks") << "Parafia Nowa Wieś" << "ul. Długa 1, 00-001 Nowa Wieś"
                                            << "Parafia Nowa Wieś" << "Deklaracja_RODO_KIODO_Parafia_Nowa_Wieś.pdf";
    }
    void clauseIsOneA4PageWithTheParishAndTheDate()
    {
        QFETCH(QString, parish);
        QFETCH(QString, address);
        QFETCH(QString, administrator);
        QFETCH(QString, documentName);
        // The first three arguments are all strings, with the address first and the parish third,
        // so swapping them would still compile; the checks on the lines after the heading would
        // catch it.
        const QByteArray pdf = RodoKiodoPdfGenerator::generatePdf(address, QString(), parish, QDate(2025, 3, 5));
        expectOneA4Page(pdf);
        const QStringList all = lines(pdf);
        QCOMPARE(all.first(), QStringLiteral("KLAUZULA INFORMACYJNA RODO / KIODO"));
        // indexOf gives -1 when the heading is absent. Index 0 is ruled out too, since that line
        // belongs to the title.
        const int at = all.indexOf(QStringLiteral("ADMINISTRATOR DANYCH OSOBOWYCH:"));
        QVERIFY(at > 0);
        QCOMPARE(all.value(at + 1), administrator);
        // With an address, it follows the name. Without one, the next visible line must already be
        // the processor heading, so no stray text such as a lone comma may appear. value() returns
        // an empty string past the end of the list, which fails the comparison cleanly.
        if (!address.isEmpty())
            QCOMPARE(all.value(at + 2), address);
        else
            QCOMPARE(all.value(at + 2), QStringLiteral("PODMIOT PRZETWARZAJĄCY / DOSTAWCA SYSTEMU:"));
        // The footer's two ends, at the foot of the page.
        const QString footer = all.mid(all.size() - 2).join(QLatin1Char(' '));
        // The date has no leading zeros here (5.3.2025), unlike on the cheat sheet. The last two
        // lines are joined first, so it does not matter whether extraction gives the footer's ends
        // as one line or two, or in which order.
        QVERIFY2(footer.contains(QStringLiteral("https://sorvia.pl | Stan na: 5.3.2025 r.")), qPrintable(footer));
        QVERIFY(footer.contains(QStringLiteral("Strona 1 z 1")));
        QCOMPARE(RodoKiodoPdfGenerator::documentName(parish), documentName);
    }

    void joinNonEmptyDropsMissingAndBlankParts_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("parts");
        QTest::addColumn<QString>("joined");
        using P = QList<std::optional<QString>>;
        QTest::newRow("all") << P{"ul. Długa 1", "00-001", "Kraków"} << "ul. Długa 1, 00-001, Kraków";
        // A missing part and an empty one are treated alike: neither leaves a leading ", " before
        // the city.
        QTest::newRow("city only") << P{std::nullopt, "", "Kraków"} << "Kraków";
        // Parts are trimmed before they are judged and joined: "   " becomes empty and drops out,
        // and the blanks around the street and the city disappear.
        QTest::newRow("blanks around") << P{"  ul. Długa 1 ", "   ", " Kraków"} << "ul. Długa 1, Kraków";
        QTest::newRow("nothing") << P{std::nullopt, "  "} << "";
    }
    void joinNonEmptyDropsMissingAndBlankParts()
    {
        QFETCH(QList<std::optional<QString>>, parts);
        QFETCH(QString, joined);
        QCOMPARE(KiodoInfoContent::joinNonEmpty(parts), joined);
    }

    void copiedNoticeKeepsEmptyLinesForMissingParts_data()
    {
        QTest::addColumn<std::optional<ParishConfiguration>>("config");
        QTest::addColumn<QStringList>("administrator"); // lines 4 to 6
        // The third column value is always three lines: name, address, contact. Without a
        // configuration the name line carries a placeholder text and the other two stay empty.
        QTest::newRow("no parish") << std::optional<ParishConfiguration>()
                                   << QStringList{"Parafia (brak nazwy w konfiguracji)", "", ""};
        // The name is trimmed, and the postal code of a single blank counts as missing, so the
        // address line is just the city. With no e-mail, the contact line is the phone number
        // alone.
        QTest::newRow("city and phone")
            << std::optional(parish(" Parafia św. Anny ", std::nullopt, " ", "Kraków", "12 345 67 89", std::nullopt))
            << QStringList{"Parafia św. Anny", "Kraków", "12 345 67 89"};
        // Postal code and city are joined by a blank, and the street is set before them with a
        // comma. An empty e-mail and a missing phone together give an empty contact line.
        QTest::newRow("address, no contact")
            << std::optional(parish("Parafia", "ul. Długa 1", "00-001", "Kraków", std::nullopt, ""))
            << QStringList{"Parafia", "ul. Długa 1, 00-001 Kraków", ""};
    }
    void copiedNoticeKeepsEmptyLinesForMissingParts()
    {
        QFETCH(std::optional<ParishConfiguration>, config);
        QFETCH(QStringList, administrator);
        DialogHost h;
        showKiodoInfoDialog(h.c, &h.window, config);
        // The dialog's content is looked up only after pending events have run.
        settleEvents();
        auto *content = h.shown<KiodoInfoContent>();
        QVERIFY(content);
        QTest::mouseClick(content->copyButton(), Qt::LeftButton);
        // Read straight after the click with no waiting, so the copy has to be finished within the
        // click handler.
        const QString copied = QApplication::clipboard()->text();
        QCOMPARE(copied, copied.trimmed());
        // split keeps empty parts by default, and the fixed indexes below depend on it.
        const QStringList got = copied.split(QLatin1Char('\n'));
        // The count is the same for the three rows because a missing part leaves its line empty.
        // Dropping such lines would shift the texts that follow.
        QCOMPARE(got.size(), 25);
        QCOMPARE(got[0], QStringLiteral("Poniżej znajduje się skrócona informacja o przetwarzaniu danych i zabezpieczeniach "
                                        "w aplikacji Sorvia."));
        QCOMPARE(got[1], QString());
        QCOMPARE(got[2], QStringLiteral("Administrator danych:"));
        // Indexes 3, 4 and 5 are the name, address and contact lines.
        QCOMPARE(got.mid(3, 3), administrator);
        QCOMPARE(got[6], QString());
        QCOMPARE(got[7], QStringLiteral("Podmiot przetwarzający / dostawca systemu:"));
        QCOMPARE(got[9], QStringLiteral("Kontakt: kontakt@sorvia.pl"));
        QCOMPARE(got[11], QStringLiteral("Cele i zakres przetwarzania:"));
        QCOMPARE(got[12], QStringLiteral("• Obsługa kancelarii parafialnej i prowadzenie ewidencji zgodnie z zadaniami parafii."));
        QCOMPARE(got[16], QStringLiteral("Najważniejsze zabezpieczenia:"));
        QVERIFY(got[17].startsWith(QStringLiteral("• Szyfrowane połączenia")));
        QCOMPARE(got.last(), QStringLiteral("Jeżeli potrzebujesz pełnej informacji lub realizacji praw osoby, której dane "
                                            "dotyczą, skontaktuj się z administratorem danych (parafią)."));
        const auto bar = snackBarMessengerProvider(h.c).current();
        QVERIFY(bar);
        QCOMPARE(bar->text, QStringLiteral("Skopiowano informacje o KIODO do schowka"));
        QCOMPARE(bar->duration, std::chrono::milliseconds(2000));
    }

    void kiodoDialogPrintsTheClauseUnderTheParishName()
    {
        DialogHost h;
        showKiodoInfoDialog(h.c, &h.window, parish("Parafia Nowa Wieś", std::nullopt, std::nullopt, "Nowa Wieś",
                                                   std::nullopt, std::nullopt));
        settleEvents();
        auto *content = h.shown<KiodoInfoContent>();
        QVERIFY(content);
        QTest::mouseClick(content->printButton(), Qt::LeftButton);
        // Waits for the job, since printing may finish after the click has returned.
        QTRY_COMPARE(h.printer->jobs().size(), 1);
        QCOMPARE(h.printer->jobs().first().documentName, QStringLiteral("Deklaracja_RODO_KIODO_Parafia_Nowa_Wieś.pdf"));
        // The configuration has only a city, so the address line is "Nowa Wieś". contains() on the
        // list compares whole lines, so the parish name "Parafia Nowa Wieś" cannot satisfy it.
        QVERIFY(lines(h.printer->jobs().first().pdf).contains(QStringLiteral("Nowa Wieś")));
        QVERIFY(h.shown<KiodoInfoContent>());
    }

    void serverTestReportsWhatTheAddressAnswers_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("reachable");
        QTest::newRow("reachable") << "ok" << true;
        QTest::newRow("refused") << "refused" << false;
        // The server does answer this row with status 200, but after 1500 ms, while the content
        // gives up after 500 ms.
        QTest::newRow("slower than the time-out") << "slow" << false;
        QTest::newRow("error status") << "error" << false;
    }
    void serverTestReportsWhatTheAddressAnswers()
    {
        QFETCH(QString, kind);
        QFETCH(bool, reachable);
        FakeHttpServer server;
        QVERIFY(server.listen());
        // The connection test is expected to request /health below the entered address. For
        // "refused" this route exists but is not reached, as the address is replaced below.
        server.route("GET", "/health", [kind](const FakeHttpRequest &) {
            FakeHttpResponse r;
            r.status = kind == QLatin1String("error") ? 503 : 200;
            r.delayMs = kind == QLatin1String("slow") ? 1500 : 0;
            return r;
        });
        QString address = server.baseUrl();
        if (kind == QLatin1String("refused")) {
            QTcpServer closed;
            // Listening without a port number lets the system pick a free one. Closing the socket
            // right away leaves a port where nobody listens, so the connection is refused.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            address = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
            closed.close();
        }
        DialogHost h;
        // Built directly and not through the dialog, so that a short time-out can be passed in.
        OcrSettingsContent content(h.c, &h.window, std::chrono::milliseconds(500));
        // The surrounding blanks must be trimmed before the request, or the reachable row would
        // fail.
        content.urlField()->setText(QStringLiteral("  ") + address + QStringLiteral("  "));
        QFuture<void> testing = content.testConnection();
        // The busy state is checked before events are processed again, so testConnection() has to
        // set it before it returns.
        QVERIFY(content.isTesting());
        QVERIFY(!content.testButton()->hasAction());
        QCOMPARE(content.testButton()->options().label, QStringLiteral("Sprawdzam..."));
        awaitFuture(testing);
        // The optional comparison tells a failed test (false) from no result at all (nullopt).
        QCOMPARE(content.lastTestSucceeded(), std::optional<bool>(reachable));
        QCOMPARE(content.outcome()->text(),
                 reachable ? QStringLiteral("Połączenie z serwerem OCR nawiązane pomyślnie (kod 200 OK).")
                           : QStringLiteral("Nie można połączyć się z serwerem OCR pod wskazanym adresem."));
        // The button must become usable again after a failure as well as after a success.
        QVERIFY(content.testButton()->hasAction());
    }

    void savingStoresTheTrimmedAddressAndDefaultKeepsTheDialogOpen()
    {
        DialogHost h;
        OcrSettingsDialog::show(h.c, &h.window);
        settleEvents();
        auto *content = h.shown<OcrSettingsContent>();
        QVERIFY(content);
        QVERIFY(content->urlField()->text().isEmpty());
        content->urlField()->setText(QStringLiteral("  http://192.168.1.5:8080 "));
        // isVisibleTo asks whether the button would show if its content were shown, so the answer
        // does not depend on the state of the window.
        QVERIFY(content->clearButton()->isVisibleTo(content));
        awaitFuture(content->save());
        QCOMPARE(h.prefs->getString(QStringLiteral("ocr_service_url")), std::optional<QString>("http://192.168.1.5:8080"));
        QCOMPARE(snackBarMessengerProvider(h.c).current()->text, QStringLiteral("Zaktualizowano konfigurację serwisu OCR."));
        // Saving closes the dialog, possibly a little later, hence the wait. The old content
        // pointer is not used again; it is fetched anew after reopening.
        QTRY_VERIFY(!h.shown<OcrSettingsContent>());

        // Opened again: the saved address is in the field; the active line shows it.
        OcrSettingsDialog::show(h.c, &h.window);
        settleEvents();
        content = h.shown<OcrSettingsContent>();
        QVERIFY(content);
        QCOMPARE(content->urlField()->text(), QStringLiteral("http://192.168.1.5:8080"));
        // The active address may be filled in later than the field, so this check waits while the
        // one on the field does not.
        QTRY_COMPARE(content->activeAddress()->text(), QStringLiteral("http://192.168.1.5:8080"));

        // "Domyślne": the field empties, the preference goes, the outcome clears, the dialog stays.
        content->urlField()->setText(QStringLiteral("http://127.0.0.1:1"));
        // Run only to leave an outcome behind, whichever it is; otherwise the later check that the
        // reset clears it would prove nothing.
        awaitFuture(content->testConnection());
        QVERIFY(content->lastTestSucceeded().has_value());
        awaitFuture(content->resetToDefault());
        QVERIFY(content->urlField()->text().isEmpty());
        QVERIFY(!content->clearButton()->isVisibleTo(content));
        QVERIFY(!content->lastTestSucceeded().has_value());
        // The optional must be empty, meaning the key is gone and not stored as an empty string.
        QVERIFY(!h.prefs->getString(QStringLiteral("ocr_service_url")));
        QCOMPARE(snackBarMessengerProvider(h.c).current()->text, QStringLiteral("Przywrócono domyślny serwer chmurowy (sorvia.pl)."));
        // Gives a close request that may be pending the chance to take effect; comparing pointers
        // then shows it is still the same dialog.
        settleEvents();
        QCOMPARE(h.shown<OcrSettingsContent>(), content);

        // An empty field saved removes the preference too.
        h.prefs->setValue(QStringLiteral("ocr_service_url"), QStringLiteral("http://x"));
        // The field is still empty from the reset, and the value just written to the preferences
        // gives save() something to remove.
        awaitFuture(content->save());
        QVERIFY(!h.prefs->getString(QStringLiteral("ocr_service_url")));
    }
};
// The class carries Q_OBJECT inside a .cpp file, so the .moc file included below must follow it.
SORVIA_TEST(SettingsDocumentsTest)
#include "test_settings_documents.moc"
