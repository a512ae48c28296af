#include "base/error/exceptions.h"
#include "base/platform/platform_facilities.h"
#include "kit/printing/dialog_print_service.h"
#include "kit/printing/print_service.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/file_save_dialog.h"
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"
#include "features/offerings/data/datasources/offering_pdf_generator.h"
#include "features/settings/presentation/documents/rodo_kiodo_pdf_generator.h"
#include "features/settings/presentation/documents/shortcuts_pdf_generator.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

using PrintButton = std::function<QFuture<void>(ProviderContainer &, QWidget *)>;

// What each print button of the program starts, as the page calls it.
PrintButton button(const QString &name)
{
    if (name == QLatin1String("offerings"))
        return [](ProviderContainer &c, QWidget *w) {
            offerings::OfferingReportInput in;
            // The parish name returns in the suggested file name, with "Parafia św. Anny" becoming
            // "parafia_sw_anny".
            in.parishName = QStringLiteral("Parafia św. Anny");
            in.start = QDateTime(QDate(2026, 12, 1), QTime(0, 0));
            in.end = QDateTime(QDate(2026, 12, 31), QTime(23, 59));
            return offerings::OfferingPdfGenerator::previewReport(c, w, in);
        };
    if (name == QLatin1String("sacristy"))
        return [](ProviderContainer &c, QWidget *w) {
            // This generator takes the window before the container, the reverse of the others; the
            // wrapper hides the difference from the tests.
            return intentions::ZakrystiaIntentionsPdfGenerator::printZakrystiaSheet(w, c, {}, QStringLiteral("Parafia"));
        };
    if (name == QLatin1String("shortcuts"))
        return [](ProviderContainer &c, QWidget *w) {
            return ShortcutsPdfGenerator::printShortcutsSheet(c, w, QStringLiteral("Parafia"));
        };
    // Any name not matched above ends here. The "rodo" row relies on that, and so would a misspelt
    // name.
    return [](ProviderContainer &c, QWidget *w) {
        return RodoKiodoPdfGenerator::printDeclaration(c, w, QStringLiteral("ul. Kościelna 5, 30-001 Kraków"),
                                                       QStringLiteral("tel. 12 111 22 33"), QStringLiteral("Parafia"));
    };
}

} // namespace

// The machine has no printer (offscreen, the print facility finds none): every print button
// says so and offers the PDF for saving, and the save writes it.
class PrintWithoutPrinterTest : public QObject {
    Q_OBJECT
    QTemporaryDir folder;
    // Shared with the facility registry, so the test can ask the same dialog object which name was
    // suggested to it.
    std::shared_ptr<StandInFileSaveDialog> saveDialog;

private Q_SLOTS:
    void init()
    {
        // init runs before each data row, so every row gets a new dialog and cannot read a name
        // left by the row before. The folder is shared by all rows.
        saveDialog = std::make_shared<StandInFileSaveDialog>(folder.path());
        PlatformFacilities::instance().registerFacility<FileSaveDialog>(saveDialog);
    }
    void cleanup() { PlatformFacilities::instance().clear(); }

    void everyPrintButtonOffersTheSave_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("fileName"); // its beginning
        // The report name goes on after this beginning, while the other rows give the complete
        // name. A prefix comparison serves both.
        QTest::newRow("offerings' Drukuj / PDF") << "offerings" << "raport_ofiar_parafia_sw_anny_";
        QTest::newRow("sacristy sheet") << "sacristy" << "Intencje_Zakrystia.pdf";
        QTest::newRow("shortcuts sheet") << "shortcuts" << "Sorvia_Sciagawka_Skrotow.pdf";
        // The expected name comes from the generator itself, with the parish name the button uses.
        // The row therefore checks that the save uses this name, not how it is spelled.
        QTest::newRow("RODO declaration") << "rodo" << RodoKiodoPdfGenerator::documentName(QStringLiteral("Parafia"));
    }
    void everyPrintButtonOffersTheSave()
    {
        QFETCH(QString, button);
        QFETCH(QString, fileName);
        ProviderContainer c;
        // The function returning false tells the service that there is no printer. The override
        // has to be in place before the button looks the service up.
        c.overrideWithValue<PrintService>(printServiceProvider, std::make_shared<DialogPrintService>([] { return false; }));
        QWidget window;
        window.show();
        // The leading :: is needed because QFETCH has declared a local variable called button,
        // which hides the function.
        awaitFuture(::button(button)(c, &window), 30000);
        const std::optional<SnackBarMessenger::Message> said = snackBarMessengerProvider(c).current();
        QVERIFY(said);
        QCOMPARE(said->text, QStringLiteral("Nie znaleziono drukarki"));
        QCOMPARE(said->actionLabel, QStringLiteral("Zapisz PDF"));
        QCOMPARE(said->kind, SnackBarMessenger::Kind::Failure);

        // Runs the offered save. The file is checked straight afterwards with no waiting, so the
        // save must be complete when this call returns.
        snackBarMessengerProvider(c).triggerAction();
        QVERIFY2(saveDialog->lastSuggestedName().startsWith(fileName), qPrintable(saveDialog->lastSuggestedName()));
        // The prefix check alone would let the report through without its extension.
        QVERIFY(saveDialog->lastSuggestedName().endsWith(QStringLiteral(".pdf")));
        QFile saved(folder.filePath(saveDialog->lastSuggestedName()));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().startsWith("%PDF"));
        QVERIFY(snackBarMessengerProvider(c).current());
        // The confirmation replaces the first message. fileName() of a QFile returns the path it
        // was opened with, so the full path is expected here.
        QCOMPARE(snackBarMessengerProvider(c).current()->text, QStringLiteral("Zapisano: ") + saved.fileName());
    }

    // Any other failure is not offered as a save: it reaches the caller, and the print buttons
    // that report nothing themselves say it with its cause.
    void anotherFailureSaysItsCause()
    {
        ProviderContainer c;
        auto failing = std::make_shared<RecordingPrintService>();
        failing->failWith(QStringLiteral("kolejka wydruku jest pełna"));
        c.overrideWithValue<PrintService>(printServiceProvider, failing);
        QWidget window;
        QFuture<void> printing = printOrOfferSave(c, &window, QByteArray("%PDF-1.4"), QStringLiteral("a.pdf"));
        // Waiting this way keeps the event loop running, which waitForFinished would block. Once
        // the future is finished, waitForFinished merely rethrows the stored exception.
        QVERIFY(QTest::qWaitFor([&] { return printing.isFinished(); }, 5000));
        try {
            printing.waitForFinished();
            QFAIL("no failure");
        } catch (const SorviaException &e) {
            QCOMPARE(e.message(), QStringLiteral("kolejka wydruku jest pełna"));
        }
        // printOrOfferSave shows nothing for such a failure and leaves the report to its caller.
        QVERIFY(!snackBarMessengerProvider(c).current());

        // The container still holds the failing service. This button handles the exception itself
        // and puts "Błąd drukowania: " before the cause.
        awaitFuture(button(QStringLiteral("sacristy"))(c, &window), 30000);
        QCOMPARE(snackBarMessengerProvider(c).current()->text, QStringLiteral("Błąd drukowania: kolejka wydruku jest pełna"));
        // An empty label means that no save is offered, unlike in the case without a printer.
        QVERIFY(snackBarMessengerProvider(c).current()->actionLabel.isEmpty());
    }
};

SORVIA_TEST(PrintWithoutPrinterTest)
#include "test_print_without_printer.moc"
