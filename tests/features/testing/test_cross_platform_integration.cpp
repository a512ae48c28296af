/*
 * Checks the scripted cross-platform run, its text report and the panel that shows it, on a clock
 * that moves only by the waits asked of it. Since each finished wait adds its exact length to the
 * fake time, durations and timestamps can be compared as literal text. Results travel as one
 * ordered JSON object from runAllTests() to generateTextReport(); a full run is checked field by
 * field and as a whole text, while hand-built objects cover reports with gaps. Failures are made
 * by telling the fake which wait should fail, and the panel test goes through both outcomes again
 * by way of its widgets.
 */
#include "kit/ui/snack_bar.h"
#include "fake_diagnostics_clock.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"
#include "features/testing/presentation/test_cross_platform_integration.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Registers the JSON object as a meta-type, so that a test data column can hold one and QFETCH can
// read it back.
Q_DECLARE_METATYPE(db::JsonObject)

using namespace std::chrono_literals;

namespace {

// The fake clock's default start in the T-separated form. If that default changes, this text and
// the dates in the expected reports must change with it.
const QString kStartIso = QStringLiteral("2026-03-14T09:05:03.120");

// The date is that of the end of the run, not of its start: 09:05:03.120 plus 3200 ms gives
// 09:05:06.320.
QString reportOfFullRun()
{
    return QStringLiteral("RAPORT TESTÓW WIELOPLATFORMOWYCH\n"
                          "=====================================\n"
                          "Data: 2026-03-14 09:05:06.320\n"
                          "\n"
                          "PODSUMOWANIE:\n"
                          "- Całkowita liczba testów: 4\n"
                          "- Zdane testy: 4\n"
                          "- Niezdane testy: 0\n"
                          "- Status: PASSED\n"
                          "- Czas wykonania: 3200ms\n"
                          "\n"
                          "KONFIGURACJA PARAFII:\n"
                          "- Nazwa: Parafia św. Wojciecha\n"
                          "- Moduły: sakramenty, kartoteka, dokumenty\n"
                          "- Status synchronizacji: synchronized\n"
                          "\n"
                          "DOKUMENTY POGRZEBOWE:\n"
                          "- Zgoda na pogrzeb poza parafią: generated\n"
                          "  Logo: top-left\n"
                          "  Podpis: bottom-right\n"
                          "  L.S.: center-bottom\n"
                          "- Certyfikat pogrzebowy: generated\n"
                          "  Logo: top-left\n"
                          "  Podpis: bottom-right\n"
                          "  L.S.: center-bottom\n"
                          "\n"
                          "SYNCHRONIZACJA REALTIME:\n"
                          "- Rundy synchronizacji: 3\n"
                          "- Całkowity czas: 900ms\n"
                          "- Średni czas rundy: 300.0ms\n"
                          "- Status połączenia: active\n"
                          "\n"
                          "SPÓJNOŚĆ DOKUMENTÓW:\n"
                          "- Przetestowane platformy: 5\n"
                          "- Współczynnik spójności: 100%\n"
                          "\n"
                          "ZALECENIA:\n"
                          "- Monitorować synchronizację w czasie rzeczywistym\n"
                          "- Regularnie testować generowanie dokumentów\n"
                          "- Weryfikować spójność danych między urządzeniami\n"
                          "- Testować na różnych platformach\n");
}

// Its date is the unmoved start time, because the partial reports are made without running any
// check, so no wait is asked for.
const QString kHead = QStringLiteral("RAPORT TESTÓW WIELOPLATFORMOWYCH\n=====================================\n"
                                     "Data: 2026-03-14 09:05:03.120\n\n");
// This closing section does not depend on the results, so it is expected even when there are none.
const QString kAdvice = QStringLiteral("ZALECENIA:\n- Monitorować synchronizację w czasie rzeczywistym\n"
                                       "- Regularnie testować generowanie dokumentów\n"
                                       "- Weryfikować spójność danych między urządzeniami\n"
                                       "- Testować na różnych platformach\n");

// Gives nested brace lists a definite type, so that a row can write an object inside an object.
db::JsonObject object(std::initializer_list<db::JsonObject::Member> members) { return db::JsonObject(members); }

} // namespace

class CrossPlatformIntegrationTestTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Waits finish at once here, so one timeline explains every number: 500 ms for the parish, 800
    // for the documents, three rounds of 300 and five platforms of 200.
    void runOnTheFakeClockFillsEverySectionInOrder()
    {
        FakeDiagnosticsClock fake;
        LogCapture log;
        const db::JsonObject results = awaitFuture(CrossPlatformIntegrationTest::runAllTests(fake.clock()));

        // The object keeps the order of insertion, so comparing the key list also checks the order
        // in which the sections were added.
        QCOMPARE(results.keys(), QStringList({"parishConfig", "funeralDocuments", "realtimeSync", "documentConsistency",
                                              "summary"}));
        // 500 + 800 + 3 × 300 + 5 × 200 = 3200, the total duration expected next. A changed wait
        // shifts this sum and the timestamps taken after it.
        QCOMPARE(fake.waits(), QList<qint64>({500, 800, 300, 300, 300, 200, 200, 200, 200, 200}));
        const db::JsonObject summary = results.value("summary").toObject();
        QCOMPARE(summary.value("totalDuration").toInteger(), 3200);
        QCOMPARE(summary.value("testDate").toString(), kStartIso);
        QCOMPARE(summary.value("status").toString(), QString("PASSED"));
        const db::JsonObject parish = results.value("parishConfig").toObject();
        // Taken after the first wait: 03.120 + 0.500 = 03.620.
        QCOMPARE(parish.value("lastSync").toString(), QString("2026-03-14T09:05:03.620"));
        QVERIFY(parish.value("logoPath").toString().startsWith("data:image/png;base64,"));
        QCOMPARE(parish.value("logoPath"), parish.value("signaturePath"));
        // section(',', 1) keeps all that follows the first comma, and base64 has no comma of its
        // own. Decoding shows that the text holds a real PNG, not just the right prefix.
        const QImage pixel = QImage::fromData(
            QByteArray::fromBase64(parish.value("logoPath").toString().section(',', 1).toLatin1()), "PNG");
        QCOMPARE(pixel.size(), QSize(1, 1));
        const db::JsonObject realtime = results.value("realtimeSync").toObject();
        QCOMPARE(realtime.value("totalDuration").toInteger(), 900);
        // 900 / 3 is a whole number, but the value must stay a double: the report is expected to
        // print 300.0, not 300.
        QVERIFY(realtime.value("averageRoundTime").isDouble());
        const db::JsonObject platforms = results.value("documentConsistency").toObject().value("allPlatforms").toObject();
        QCOMPARE(platforms.keys(), QStringList({"Web", "iOS", "Android", "Windows", "macOS"}));
        // The last platform is stamped after its own wait, so its time equals the end of the run.
        QCOMPARE(platforms.value("macOS").toObject().value("timestamp").toString(), QString("2026-03-14T09:05:06.320"));

        QVERIFY(log.contains("🚀 Rozpoczynam kompleksowe testy wieloplatformowe..."));
        QVERIFY(log.contains("📡 Aktualizacja 3/3 synchronizacji realtime..."));
        QVERIFY(log.contains("📊 Czas wykonania: 3200ms"));

        // clock() shares its state with the fake, so state->now has moved along with the run and
        // holds the end time that the report prints.
        QCOMPARE(CrossPlatformIntegrationTest::generateTextReport(results, fake.state->now),
                 reportOfFullRun());
    }

    // Each row gives results and the text expected between head and advice. A section whose key is
    // absent leaves neither a heading nor a blank line behind.
    void reportOfPartialResults_data()
    {
        QTest::addColumn<db::JsonObject>("results");
        QTest::addColumn<QString>("body");
        QTest::newRow("summary only")
            << object({{"summary", object({{"totalTests", 4}, {"passedTests", 4}, {"failedTests", 0},
                                           {"totalDuration", 3300}, {"status", "PASSED"}})}})
            << QStringLiteral("PODSUMOWANIE:\n- Całkowita liczba testów: 4\n- Zdane testy: 4\n- Niezdane testy: 0\n"
                              "- Status: PASSED\n- Czas wykonania: 3300ms\n\n");
        // The absent duration prints as null with its unit still attached, and the error text does
        // not appear in the report.
        QTest::newRow("failure summary has no duration")
            << object({{"summary", object({{"totalTests", 4}, {"passedTests", 0}, {"failedTests", 4},
                                           {"error", "x"}, {"status", "FAILED"}})}})
            << QStringLiteral("PODSUMOWANIE:\n- Całkowita liczba testów: 4\n- Zdane testy: 0\n- Niezdane testy: 4\n"
                              "- Status: FAILED\n- Czas wykonania: nullms\n\n");
        // A section that is present prints all its lines, with null for an absent value. The
        // average is not rounded to one decimal: 1000.0 / 3 keeps its digits, 333.3333333333333.
        QTest::newRow("missing values read null")
            << object({{"parishConfig", object({{"parishName", "Parafia"}})},
                       {"realtimeSync", object({{"syncRounds", 3}, {"totalDuration", 1000}, {"averageRoundTime", 1000.0 / 3}})}})
            << QStringLiteral("KONFIGURACJA PARAFII:\n- Nazwa: Parafia\n- Moduły: null\n- Status synchronizacji: null\n\n"
                              "SYNCHRONIZACJA REALTIME:\n- Rundy synchronizacji: 3\n- Całkowity czas: 1000ms\n"
                              "- Średni czas rundy: 333.3333333333333ms\n- Status połączenia: null\n\n");
        QTest::newRow("nothing") << db::JsonObject() << QString();
    }
    void reportOfPartialResults()
    {
        QFETCH(db::JsonObject, results);
        QFETCH(QString, body);
        FakeDiagnosticsClock fake;
        QCOMPARE(CrossPlatformIntegrationTest::generateTextReport(results, fake.state->now), kHead + body + kAdvice);
    }

    // 120 ms + 456 µs gives .120456, while 120 ms alone stays .120. The separator is a space
    // unless another is passed.
    void localTextShowsMicrosecondsOnlyWhenThereAreAny()
    {
        FakeDiagnosticsClock fake;
        const auto t = fake.state->now;
        QCOMPARE(DiagnosticsClock::localText(t), QString("2026-03-14 09:05:03.120"));
        QCOMPARE(DiagnosticsClock::localText(t + std::chrono::microseconds(456), QLatin1Char('T')),
                 QString("2026-03-14T09:05:03.120456"));
        // A started millisecond is cut off, not rounded up: 2999 µs count as 2 ms.
        QCOMPARE(DiagnosticsClock::wholeMilliseconds(t, t + std::chrono::microseconds(2999)), 2);
    }

    // An exception in one check must stop the checks after it and still reach the caller through
    // the future.
    void aFailingCheckEndsTheRun()
    {
        FakeDiagnosticsClock fake;
        fake.state->failingWait = 2; // the funeral documents' wait
        LogCapture log;
        // Waiting by way of the event loop lets work posted to this thread go on, where
        // waitForFinished() alone would block it. Once the future is done, waitForFinished()
        // merely rethrows the stored exception.
        QFuture<db::JsonObject> run = CrossPlatformIntegrationTest::runAllTests(fake.clock());
        (void)QTest::qWaitFor([&] { return run.isFinished(); }, 30000);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, run.waitForFinished());
        // The fake records a wait before failing it, hence 2 and not 1. A third would mean that
        // the realtime check had begun.
        QCOMPARE(fake.state->waits.size(), 2);
        // The same error is logged twice, once for the check that failed and once for the run as a
        // whole.
        QVERIFY(log.contains("❌ Błąd generowania dokumentów: zegar stanął"));
        QVERIFY(log.contains("❌ Testy nie powiodły się: zegar stanął"));
        QVERIFY(!log.contains("🧪 Rozpoczynam test synchronizacji realtime..."));
    }

    void panelRunsShowsAndCopiesTheReport()
    {
        FakeDiagnosticsClock fake;
        ProviderContainer c;
        // Overridden before the panel exists, so the panel gets the fake whenever it reads the
        // provider. The clock handed over shares its state with the fake, so later changes to hold
        // and failingWait still reach it.
        c.overrideWithValue(diagnosticsClockProvider, std::make_shared<DiagnosticsClock>(fake.clock()));
        CrossPlatformTestWidget panel(c);
        auto *copy = panel.findChild<QToolButton *>("copyResults");
        // isHidden() reads the button's own flag. isVisible() would not do, as it is false for a
        // child whose window is not shown.
        QVERIFY(copy->isHidden()); // nothing to copy before a run
        QCOMPARE(panel.statusText(), QString("Gotowy do testów"));

        // With waits held, runTests() returns while the run is parked at its first wait, so the
        // running state can be looked at.
        fake.state->hold = true;
        QFuture<void> run = panel.runTests();
        QVERIFY(panel.isRunning());
        QCOMPARE(panel.statusText(), QString("Trwa testowanie..."));
        QVERIFY(!panel.findChild<QPushButton *>("runTestButton")->isEnabled());
        // hold must be cleared before the release: the run then asks for its next wait, which
        // would otherwise stay pending and keep the run from ending. The total is still 3200 ms,
        // because a held wait moves the clock when asked for, not when released.
        fake.state->hold = false;
        fake.release();
        awaitFuture(run);

        QVERIFY(!panel.isRunning());
        QCOMPARE(panel.statusText(), QString("Testy zakończone pomyślnie"));
        QVERIFY(panel.resultsText().startsWith("RAPORT TESTÓW WIELOPLATFORMOWYCH\n"));
        QVERIFY(panel.resultsText().contains("- Czas wykonania: 3200ms\n"));
        QVERIFY(!copy->isHidden());
        copy->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), panel.resultsText());
        QCOMPARE(snackBarMessengerProvider(c).current()->text, QString("Wyniki skopiowane do schowka"));

        // A failing run replaces the report by the error.
        fake.state->waits.clear();
        // failingWait is compared with the length of the wait list, which held ten entries after
        // the first run. Without emptying it, the next wait would be number 11 and 1 would not
        // match.
        fake.state->failingWait = 1;
        awaitFuture(panel.runTests());
        QCOMPARE(panel.statusText(), QString("Błąd podczas testów: zegar stanął"));
        QCOMPARE(panel.resultsText(), QString("Błąd: zegar stanął"));
        QVERIFY(panel.findChild<QPushButton *>("runTestButton")->isEnabled());
    }
};

// The Q_OBJECT class is declared in a source file, so its moc output has to be included here,
// after the class.
SORVIA_TEST(CrossPlatformIntegrationTestTest)
#include "test_cross_platform_integration.moc"
