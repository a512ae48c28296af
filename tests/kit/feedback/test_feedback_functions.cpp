/*
 * Checks which toast each feedback function shows, and when it must show none. A fixture replaces
 * the toast presenter with one that records its calls, and a dispatcher runs a function by name so
 * that table rows can choose it. Two separate conditions silence the functions, the test mode
 * setting and running under the test runner, so tests that expect a toast have to lift both.
 */
#include "core/domain/import_stats.h"
#include "kit/feedback/feedback_functions.h"
#include "kit/feedback/toast_presenter.h"
#include "base/utils/database_error_handler.h"
#include "base/config/test_mode.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"

#include <QTest>
#include <QWidget>

using namespace std::chrono_literals;
using Call = RecordingToastPresenter::Call;
using Kind = RecordingToastPresenter::Kind;

// Test data columns travel as QVariant, so the recorded call type is declared to the meta-type
// system for the lists of expected calls.
Q_DECLARE_METATYPE(RecordingToastPresenter::Call)

namespace {

struct Fixture {
    ProviderContainer c;
    std::shared_ptr<RecordingToastPresenter> toasts = std::make_shared<RecordingToastPresenter>();
    QWidget page;
    // Both providers are overridden before a feedback function gets the container, so it reads the
    // chosen mode and reports to the recorder.
    explicit Fixture(bool testMode)
    {
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(testMode));
        c.overrideWithValue<ToastPresenter>(toastPresenterProvider, toasts);
    }
};

// Runs one feedback function by name.
void run(const QString &which, Fixture &f, const QString &arg)
{
    // A name without a branch shows nothing, so a new function needs its branch here before a row
    // can test it. The import summary ignores arg and reports fixed counts: 3 new, 1 updated, 0
    // errors.
    if (which == "importSummary")
        showImportSummary(&f.page, f.c, "chrzty", ImportStats{3, 1, 0});
    else if (which == "importError")
        showImportErrorDialog(&f.page, f.c, "chrztów", arg, [] {});
    else if (which == "exportSuccess")
        showExportSuccess(&f.page, f.c, "chrztów", arg, 12);
    else if (which == "exportSuccessNoCount")
        showExportSuccess(&f.page, f.c, "księgę chrztów", arg);
    else if (which == "exportError")
        showExportError(&f.page, f.c, "chrztów", arg);
    else if (which == "infoSuccess")
        showInfoSuccess(&f.page, f.c, arg);
    else if (which == "infoError")
        showInfoError(&f.page, f.c, arg);
    else if (which == "warning")
        showWarning(&f.page, f.c, arg);
}

} // namespace

class FeedbackFunctionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsTheStandardToasts_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("arg");
        // Each expected call lists the kind, the text, the duration and the detail. An empty list
        // means that the function must stay silent.
        QTest::addColumn<QList<Call>>("expected");

        const QString disk = QStringLiteral("Disk full");
        QTest::newRow("import summary")
            << "importSummary" << ""
            << QList<Call>{{Kind::info, "Zaimportowano chrzty: nowe 3, zaktualizowane 1, błędy 0.", 5s, {}}};
        QTest::newRow("import error")
            << "importError" << "UNIQUE constraint failed" << QList<Call>{{Kind::importError, "chrztów", 0ms, "UNIQUE constraint failed"}};
        // Cancelling is not an error. Both the Polish text for no file chosen and the English
        // exception text are recognised, and no dialog appears.
        QTest::newRow("import cancelled") << "importError" << "Nie wybrano pliku" << QList<Call>{};
        QTest::newRow("import cancelled by user") << "importError" << "Exception: User cancelled" << QList<Call>{};
        QTest::newRow("export with count")
            << "exportSuccess" << "/home/biuro/chrzty.csv"
            << QList<Call>{{Kind::success, "Pomyślnie wyeksportowano 12 chrztów do: /home/biuro/chrzty.csv", 4s, {}}};
        QTest::newRow("export without count")
            << "exportSuccessNoCount" << "/tmp/k.pdf"
            << QList<Call>{{Kind::success, "Pomyślnie wyeksportowano księgę chrztów do: /tmp/k.pdf", 4s, {}}};
        // A path that is the word "null" or only spaces means that no file was written, so no
        // success is announced.
        QTest::newRow("export to null") << "exportSuccess" << "null" << QList<Call>{};
        QTest::newRow("export to blank") << "exportSuccess" << "  " << QList<Call>{};
        // The expected text is built with the same error parser, so this row checks the prefix and
        // the use of the parser, and keeps passing if the parser's wording changes.
        QTest::newRow("export error")
            << "exportError" << disk
            << QList<Call>{{Kind::error,
                            "Błąd eksportu chrztów: " + DatabaseErrorHandler::parse(disk, {}, "chrztów").message,
                            0ms,
                            {}}};
        // Export recognises cancelling by its text too, in Polish here and with the single-l
        // English spelling in the next row.
        QTest::newRow("export cancelled") << "exportError" << "Zapis anulowany przez użytkownika" << QList<Call>{};
        QTest::newRow("export canceled") << "exportError" << "Operation canceled" << QList<Call>{};
        QTest::newRow("info success") << "infoSuccess" << "Zapisano" << QList<Call>{{Kind::success, "Zapisano", 4s, {}}};
        QTest::newRow("info error") << "infoError" << "Błąd" << QList<Call>{{Kind::error, "Błąd", 0ms, {}}};
        QTest::newRow("warning") << "warning" << "Uwaga" << QList<Call>{{Kind::warning, "Uwaga", 0ms, {}}};
    }
    void showsTheStandardToasts()
    {
        QFETCH(QString, which);
        QFETCH(QString, arg);
        QFETCH(QList<Call>, expected);
        // Has to live through the call below: under the test runner the functions are silent even
        // with test mode off.
        OutsideTestRunner outside;
        Fixture f(false);
        run(which, f, arg);
        QCOMPARE(f.toasts->calls(), expected);
    }

    void silentInTests_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<bool>("testMode");
        for (const char *w : {"importSummary", "importError", "exportSuccess", "exportError", "infoSuccess",
                              "infoError", "warning"}) {
            // Each function gets two rows, and each row leaves just one reason for silence: test
            // mode outside the runner, or the runner with test mode off.
            QTest::addRow("%s in test mode", w) << QString(w) << true;
            QTest::addRow("%s under the test runner", w) << QString(w) << false;
        }
    }
    void silentInTests()
    {
        QFETCH(QString, which);
        QFETCH(bool, testMode);
        // Optional, because only the test mode rows leave the runner; the others need the runner
        // itself to cause the silence.
        std::optional<OutsideTestRunner> outside;
        if (testMode)
            outside.emplace();
        Fixture f(testMode);
        // A plain path is neither blank nor a cancellation text, so those filters cannot be what
        // keeps the toasts away.
        run(which, f, "/tmp/plik.csv");
        QVERIFY(f.toasts->calls().isEmpty());
    }

    void noImportDialogForAViewThatIsGone()
    {
        OutsideTestRunner outside;
        Fixture f(false);
        // Both causes of silence are lifted, so the null view alone suppresses the dialog. The
        // returned future is already finished, and a caller waiting on it is not left hanging.
        auto done = showImportErrorDialog(nullptr, f.c, "chrztów", "boom", [] {});
        QVERIFY(done.isFinished());
        QVERIFY(f.toasts->calls().isEmpty());
    }
};
SORVIA_TEST(FeedbackFunctionsTest)
#include "test_feedback_functions.moc"
