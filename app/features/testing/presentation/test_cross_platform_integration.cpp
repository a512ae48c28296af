/*
 * Simulates four integration checks that wait on the given clock and return sample data as JSON,
 * turns the combined result into a Polish text report, and shows that report in a panel with run
 * and copy buttons. runAll takes the checks one after another and adds a summary, while `check`
 * wraps each in console lines and lets errors through to the caller. The panel's runTests starts
 * the whole run and hands the JSON to generateTextReport, which finds its sections by the same key
 * names that the run writes. No check touches a server, a device or a stored document.
 */
#include "features/testing/presentation/test_cross_platform_integration.h"

#include "base/async/future_utils.h"
#include "base/async/async_task.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "features/testing/presentation/diagnostics_console.h"
#include "features/testing/presentation/widgets/test_run_button.h"

#include <QBuffer>
#include <QClipboard>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPromise>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>
#include <cmath>

using namespace std::chrono_literals;

namespace {

using diagnostics::console;
using diagnostics::errorText;

// The text carries no zone offset, so it has to be read as local time.
QString iso(DiagnosticsClock::TimePoint time) { return DiagnosticsClock::localText(time, QLatin1Char('T')); }

// Both image fields hold the same one-pixel URI, and only `lastSync` depends on the argument.
// generateTextReport reads `parishName`, `modulesEnabled` and `syncStatus` by these exact names,
// so a key renamed here must be renamed there too.
db::JsonObject parishConfigSample(DiagnosticsClock::TimePoint now)
{
    const QString pixel = CrossPlatformIntegrationTest::samplePixelDataUri();
    db::JsonObject config;
    config.insert(QStringLiteral("parishName"), QStringLiteral("Parafia św. Wojciecha"));
    config.insert(QStringLiteral("modulesEnabled"),
                  db::JsonArray{QStringLiteral("sakramenty"), QStringLiteral("kartoteka"), QStringLiteral("dokumenty")});
    config.insert(QStringLiteral("logoPath"), pixel);
    config.insert(QStringLiteral("signaturePath"), pixel);
    config.insert(QStringLiteral("syncStatus"), QStringLiteral("synchronized"));
    config.insert(QStringLiteral("lastSync"), iso(now));
    return config;
}

// Only the title differs between documents; the positions and the status are constants that the
// report prints as they stand.
db::JsonObject funeralDocument(const QString &title)
{
    db::JsonObject doc;
    doc.insert(QStringLiteral("title"), title);
    doc.insert(QStringLiteral("logoPosition"), QStringLiteral("top-left"));
    doc.insert(QStringLiteral("signaturePosition"), QStringLiteral("bottom-right"));
    doc.insert(QStringLiteral("lsPosition"), QStringLiteral("center-bottom"));
    doc.insert(QStringLiteral("status"), QStringLiteral("generated"));
    return doc;
}

// The outer keys only keep the two documents apart: the report walks over the values and does not
// print the keys.
db::JsonObject funeralDocumentsSample()
{
    db::JsonObject docs;
    docs.insert(QStringLiteral("funeralConsent"), funeralDocument(QStringLiteral("Zgoda na pogrzeb poza parafią")));
    docs.insert(QStringLiteral("funeralCertificate"), funeralDocument(QStringLiteral("Certyfikat pogrzebowy")));
    return docs;
}

// generateTextReport prints none of these fields, so they reach only callers that read the JSON
// themselves.
db::JsonObject platformSample(DiagnosticsClock::TimePoint now)
{
    db::JsonObject platform;
    platform.insert(QStringLiteral("documentLayout"), QStringLiteral("standardized"));
    platform.insert(QStringLiteral("logoDisplay"), QStringLiteral("consistent"));
    platform.insert(QStringLiteral("signatureDisplay"), QStringLiteral("consistent"));
    platform.insert(QStringLiteral("lsPositioning"), QStringLiteral("centered"));
    platform.insert(QStringLiteral("timestamp"), iso(now));
    return platform;
}

// The list is static, so the reference stays valid while the loop in documentConsistencyWork is
// suspended between two platforms.
const QStringList &platforms()
{
    static const QStringList names{QStringLiteral("Web"), QStringLiteral("iOS"), QStringLiteral("Android"),
                                   QStringLiteral("Windows"), QStringLiteral("macOS")};
    return names;
}

// A number as the report writes it: integers plainly; a real number as the shortest decimal
// that reads back the same, always with a fraction ("300.0").
QString numberText(double value)
{
    char buffer[64];
    // to_chars ignores the locale, so the decimal mark is a point on every system. Without a
    // precision argument it writes the shortest digits that read back the same, and the fixed
    // format rules out an exponent.
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed).ptr;
    QString text = QString::fromLatin1(buffer, end - buffer);
    // 300 leaves to_chars as "300" and becomes "300.0", while 300.5 already has its point.
    // Infinity and NaN have no point either; the isfinite test keeps them from turning into
    // "inf.0" or "nan.0".
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

// Strings come out bare, without quotes, while arrays and objects become JSON text. Integer and
// Double are kept apart, so a count prints as "3" but an average as "300.0".
QString valueText(const db::JsonValue &value)
{
    switch (value.type()) {
    case db::JsonValue::Type::Null:
        return QStringLiteral("null");
    case db::JsonValue::Type::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case db::JsonValue::Type::Integer:
        return QString::number(value.toInteger());
    case db::JsonValue::Type::Double:
        return numberText(value.toDouble());
    case db::JsonValue::Type::String:
        return value.toString();
    case db::JsonValue::Type::Array:
    case db::JsonValue::Type::Object:
        return QString::fromUtf8(value.toJson());
    }
    // Reached only by a type that has no case above.
    return {};
}

// An array of "sakramenty" and "kartoteka" gives "sakramenty, kartoteka", and an empty array gives
// an empty string. Anything that is not an array is written as a single value.
QString joinedList(const db::JsonValue &value)
{
    if (!value.isArray())
        return valueText(value);
    QStringList parts;
    for (const db::JsonValue &item : value.toArray())
        parts << valueText(item);
    return parts.join(QStringLiteral(", "));
}

// One check: its opening line, the work, its closing line; an error is written with the
// check's own lead-in and goes on to the caller.
template <typename Work>
async::Async<db::JsonObject> check(QString opening, QString success, QString failure, Work work)
{
    // The coroutine takes its texts and `work` by value because it can outlive the call that made
    // it; references to the caller's temporaries would dangle after the first wait.
    console(opening);
    try {
        // `work` is called inside the try block, so an error thrown while starting it and one
        // thrown after a wait both reach the catch. The success line is written only once the
        // result is there.
        db::JsonObject result = co_await work();
        console(success);
        co_return result;
    } catch (...) {
        console(failure + errorText(std::current_exception()));
        // Rethrowing is what makes runAll stop at the first failed check; without it the coroutine
        // would end with no result to hand over.
        throw;
    }
}

// The clock is a value parameter, so the coroutine keeps its own copy across the wait. The time is
// read after the wait, which makes `lastSync` the end of the simulated transfer, not its
// beginning.
async::Async<db::JsonObject> parishConfigWork(DiagnosticsClock clock)
{
    co_await clock.sleep(500ms);
    co_return parishConfigSample(clock.now());
}

async::Async<db::JsonObject> funeralDocumentsWork(DiagnosticsClock clock)
{
    co_await clock.sleep(800ms);
    co_return funeralDocumentsSample();
}

async::Async<db::JsonObject> realtimeSyncWork(DiagnosticsClock clock)
{
    const auto start = clock.now();
    for (int round = 1; round <= 3; ++round) {
        co_await clock.sleep(300ms);
        console(QStringLiteral("📡 Aktualizacja %1/3 synchronizacji realtime...").arg(round));
    }
    const auto end = clock.now();
    // With a clock that moves by exactly the waits asked for, three rounds of 300 ms give 900
    // here. A run on the real clock also counts timer delays.
    const qint64 total = DiagnosticsClock::wholeMilliseconds(start, end);
    db::JsonObject result;
    result.insert(QStringLiteral("syncRounds"), 3);
    result.insert(QStringLiteral("totalDuration"), total);
    // The division is done in double to keep the fraction, since 901 / 3 in integers would be 300.
    // A total of 900 gives 300.0, which numberText prints with its fraction.
    result.insert(QStringLiteral("averageRoundTime"), static_cast<double>(total) / 3);
    result.insert(QStringLiteral("connectionStatus"), QStringLiteral("active"));
    result.insert(QStringLiteral("lastUpdate"), iso(end));
    co_return result;
}

// The platforms take turns with one wait each, so the five of them ask for 1000 ms in all, and
// each sample carries the time at which its own wait ended.
async::Async<db::JsonObject> documentConsistencyWork(DiagnosticsClock clock)
{
    db::JsonObject all;
    for (const QString &platform : platforms()) {
        co_await clock.sleep(200ms);
        all.insert(platform, platformSample(clock.now()));
        console(QStringLiteral("📋 Testowano spójność dla platformy: ") + platform);
    }
    db::JsonObject result;
    result.insert(QStringLiteral("platformsTested"), static_cast<int>(platforms().size()));
    result.insert(QStringLiteral("allPlatforms"), all);
    // The score is a constant; the platform samples are not compared with one another.
    result.insert(QStringLiteral("consistencyScore"), 100);
    result.insert(QStringLiteral("testDate"), iso(clock.now()));
    co_return result;
}

// The waits asked for add up to 3200 ms: 500 for the parish, 800 for the funeral documents, 3 ×
// 300 for the sync rounds and 5 × 200 for the platforms.
async::Async<db::JsonObject> runAll(DiagnosticsClock clock)
{
    console(QStringLiteral("🚀 Rozpoczynam kompleksowe testy wieloplatformowe..."));
    const auto start = clock.now();
    db::JsonObject results;
    try {
        // Each check is awaited before the next one is called, so their console lines do not mix
        // and a failure keeps the later checks from running. The keys inserted here are the ones
        // generateTextReport looks for.
        auto parish = CrossPlatformIntegrationTest::testParishConfigurationSync(clock);
        results.insert(QStringLiteral("parishConfig"), co_await parish);
        auto funerals = CrossPlatformIntegrationTest::testFuneralDocuments(clock);
        results.insert(QStringLiteral("funeralDocuments"), co_await funerals);
        auto realtime = CrossPlatformIntegrationTest::testRealtimeSync(clock);
        results.insert(QStringLiteral("realtimeSync"), co_await realtime);
        auto consistency = CrossPlatformIntegrationTest::testDocumentConsistency(clock);
        results.insert(QStringLiteral("documentConsistency"), co_await consistency);
    } catch (...) {
        // A failed check is reported twice, by `check` with its own lead-in and here for the run
        // as a whole. Results gathered so far are lost to the caller, who gets the exception
        // instead of an object.
        console(QStringLiteral("❌ Testy nie powiodły się: ") + errorText(std::current_exception()));
        throw;
    }
    const qint64 total = DiagnosticsClock::wholeMilliseconds(start, clock.now());
    db::JsonObject summary;
    // This point is reached only when all four checks have returned, so the counts can be
    // constants. A fifth check would need both 4s changed.
    summary.insert(QStringLiteral("totalTests"), 4);
    summary.insert(QStringLiteral("passedTests"), 4);
    summary.insert(QStringLiteral("failedTests"), 0);
    summary.insert(QStringLiteral("totalDuration"), total);
    // This is the start of the run, whereas the date at the head of the text report is the time
    // passed to generateTextReport.
    summary.insert(QStringLiteral("testDate"), iso(start));
    summary.insert(QStringLiteral("status"), QStringLiteral("PASSED"));
    results.insert(QStringLiteral("summary"), summary);
    console(QStringLiteral("🎉 Wszystkie testy zakończone pomyślnie!"));
    console(QStringLiteral("📊 Czas wykonania: %1ms").arg(total));
    co_return results;
}

} // namespace

// The URI is built on the first call and reused afterwards; initialisation of a local static runs
// once even if several threads arrive together.
QString CrossPlatformIntegrationTest::samplePixelDataUri()
{
    static const QString uri = [] {
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(QColor(0x1E, 0x40, 0xAF));
        QByteArray png;
        QBuffer buffer(&png);
        // The buffer has to be open for writing before the save, which sends the encoded PNG
        // through it into `png`.
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
    }();
    return uri;
}

QFuture<db::JsonObject> CrossPlatformIntegrationTest::runAllTests(DiagnosticsClock clock) { return runAll(std::move(clock)); }

// The lambda is not a coroutine itself: it only passes its captured clock on by value, so the
// work's coroutine owns a copy and does not depend on the lambda staying alive. The three tests
// below do the same.
QFuture<db::JsonObject> CrossPlatformIntegrationTest::testParishConfigurationSync(DiagnosticsClock clock)
{
    return check(QStringLiteral("🧪 Rozpoczynam test synchronizacji konfiguracji parafii..."),
                 QStringLiteral("✅ Konfiguracja parafii zsynchronizowana pomyślnie"),
                 QStringLiteral("❌ Błąd synchronizacji konfiguracji: "),
                 [clock] { return parishConfigWork(clock); });
}

QFuture<db::JsonObject> CrossPlatformIntegrationTest::testFuneralDocuments(DiagnosticsClock clock)
{
    return check(QStringLiteral("🧪 Rozpoczynam test dokumentów pogrzebowych..."),
                 QStringLiteral("✅ Dokumenty pogrzebowe wygenerowane pomyślnie"),
                 QStringLiteral("❌ Błąd generowania dokumentów: "), [clock] { return funeralDocumentsWork(clock); });
}

QFuture<db::JsonObject> CrossPlatformIntegrationTest::testRealtimeSync(DiagnosticsClock clock)
{
    return check(QStringLiteral("🧪 Rozpoczynam test synchronizacji realtime..."),
                 QStringLiteral("✅ Synchronizacja realtime zakończona pomyślnie"),
                 QStringLiteral("❌ Błąd synchronizacji realtime: "), [clock] { return realtimeSyncWork(clock); });
}

QFuture<db::JsonObject> CrossPlatformIntegrationTest::testDocumentConsistency(DiagnosticsClock clock)
{
    return check(QStringLiteral("🧪 Rozpoczynam test spójności dokumentów..."),
                 QStringLiteral("✅ Test spójności dokumentów zakończony pomyślnie"),
                 QStringLiteral("❌ Błąd testu spójności: "), [clock] { return documentConsistencyWork(clock); });
}

// A section is written only if its key is present, while the heading and the recommendations
// always appear. The keys are those of the combined result: the object from testRealtimeSync alone
// has no "realtimeSync" key and would give no such section.
QString CrossPlatformIntegrationTest::generateTextReport(const db::JsonObject &results, DiagnosticsClock::TimePoint now)
{
    QStringList lines;
    // An empty string in the list becomes a blank line once joined. Each optional section ends
    // with one, so the sections stay apart whichever of them are missing.
    lines << QStringLiteral("RAPORT TESTÓW WIELOPLATFORMOWYCH") << QString(37, QLatin1Char('='))
          << QStringLiteral("Data: ") + DiagnosticsClock::localText(now) << QString();

    if (results.contains(QStringLiteral("summary"))) {
        const db::JsonObject s = results.value(QStringLiteral("summary")).toObject();
        lines << QStringLiteral("PODSUMOWANIE:")
              << QStringLiteral("- Całkowita liczba testów: ") + valueText(s.value(QStringLiteral("totalTests")))
              << QStringLiteral("- Zdane testy: ") + valueText(s.value(QStringLiteral("passedTests")))
              << QStringLiteral("- Niezdane testy: ") + valueText(s.value(QStringLiteral("failedTests")))
              << QStringLiteral("- Status: ") + valueText(s.value(QStringLiteral("status")))
              << QStringLiteral("- Czas wykonania: ") + valueText(s.value(QStringLiteral("totalDuration"))) + QStringLiteral("ms")
              << QString();
    }
    if (results.contains(QStringLiteral("parishConfig"))) {
        const db::JsonObject p = results.value(QStringLiteral("parishConfig")).toObject();
        lines << QStringLiteral("KONFIGURACJA PARAFII:")
              << QStringLiteral("- Nazwa: ") + valueText(p.value(QStringLiteral("parishName")))
              << QStringLiteral("- Moduły: ") + joinedList(p.value(QStringLiteral("modulesEnabled")))
              << QStringLiteral("- Status synchronizacji: ") + valueText(p.value(QStringLiteral("syncStatus")))
              << QString();
    }
    if (results.contains(QStringLiteral("funeralDocuments"))) {
        lines << QStringLiteral("DOKUMENTY POGRZEBOWE:");
        // Each document gives four lines, the first joining title and status, as in "- Certyfikat
        // pogrzebowy: generated".
        for (const auto &[key, value] : results.value(QStringLiteral("funeralDocuments")).toObject()) {
            const db::JsonObject d = value.toObject();
            lines << QStringLiteral("- ") + valueText(d.value(QStringLiteral("title"))) + QStringLiteral(": ")
                         + valueText(d.value(QStringLiteral("status")))
                  << QStringLiteral("  Logo: ") + valueText(d.value(QStringLiteral("logoPosition")))
                  << QStringLiteral("  Podpis: ") + valueText(d.value(QStringLiteral("signaturePosition")))
                  << QStringLiteral("  L.S.: ") + valueText(d.value(QStringLiteral("lsPosition")));
        }
        lines << QString();
    }
    if (results.contains(QStringLiteral("realtimeSync"))) {
        const db::JsonObject r = results.value(QStringLiteral("realtimeSync")).toObject();
        // For three rounds in 900 ms the total prints as "900ms", being an integer, and the
        // average as "300.0ms", being a double.
        lines << QStringLiteral("SYNCHRONIZACJA REALTIME:")
              << QStringLiteral("- Rundy synchronizacji: ") + valueText(r.value(QStringLiteral("syncRounds")))
              << QStringLiteral("- Całkowity czas: ") + valueText(r.value(QStringLiteral("totalDuration"))) + QStringLiteral("ms")
              << QStringLiteral("- Średni czas rundy: ") + valueText(r.value(QStringLiteral("averageRoundTime")))
                     + QStringLiteral("ms")
              << QStringLiteral("- Status połączenia: ") + valueText(r.value(QStringLiteral("connectionStatus")))
              << QString();
    }
    if (results.contains(QStringLiteral("documentConsistency"))) {
        const db::JsonObject c = results.value(QStringLiteral("documentConsistency")).toObject();
        lines << QStringLiteral("SPÓJNOŚĆ DOKUMENTÓW:")
              << QStringLiteral("- Przetestowane platformy: ") + valueText(c.value(QStringLiteral("platformsTested")))
              << QStringLiteral("- Współczynnik spójności: ") + valueText(c.value(QStringLiteral("consistencyScore")))
                     + QStringLiteral("%")
              << QString();
    }
    lines << QStringLiteral("ZALECENIA:") << QStringLiteral("- Monitorować synchronizację w czasie rzeczywistym")
          << QStringLiteral("- Regularnie testować generowanie dokumentów")
          << QStringLiteral("- Weryfikować spójność danych między urządzeniami")
          << QStringLiteral("- Testować na różnych platformach");
    // join puts breaks only between the lines, so the last line gets its own here.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

CrossPlatformTestWidget::CrossPlatformTestWidget(ProviderContainer &container, QWidget *parent)
    : QFrame(parent), m_container(container), m_clock(diagnosticsClockProvider(container))
{
    setObjectName(QStringLiteral("crossPlatformTestWidget"));
    setProperty("variant", QStringLiteral("card"));
    const QColor blue(0x21, 0x96, 0xF3);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);

    auto *header = new QHBoxLayout();
    auto *icon = new QLabel(this);
    icon->setPixmap(sorviaIcon(QStringLiteral("integration_instructions"), blue, 24, devicePixelRatioF()));
    auto *title = new QLabel(QStringLiteral("Testy Integracji"), this);
    title->setFont(themeFont(16, QFont::Bold));
    header->addWidget(icon);
    header->addWidget(title, 1);
    column->addLayout(header);

    m_statusLabel = new QLabel(this);
    m_statusLabel->setObjectName(QStringLiteral("status"));
    m_statusLabel->setStyleSheet(QStringLiteral("color: #757575;"));
    column->addWidget(m_statusLabel);

    m_resultsBox = new QFrame(this);
    m_resultsBox->setObjectName(QStringLiteral("resultsBox"));
    // The selector limits the background and rounding to this frame; a bare rule would be passed
    // on to the label inside it.
    m_resultsBox->setStyleSheet(QStringLiteral("#resultsBox { background: #F5F5F5; border-radius: 8px; }"));
    auto *box = new QVBoxLayout(m_resultsBox);
    box->setContentsMargins(12, 12, 12, 12);
    m_resultsLabel = new QLabel(m_resultsBox);
    m_resultsLabel->setObjectName(QStringLiteral("results"));
    // Error text can end up in this label, and with automatic format detection anything resembling
    // tags would be rendered as markup.
    m_resultsLabel->setTextFormat(Qt::PlainText);
    m_resultsLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_resultsLabel->setWordWrap(true);
    m_resultsLabel->setStyleSheet(QStringLiteral("color: #212121;"));
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(12);
    m_resultsLabel->setFont(mono);
    box->addWidget(m_resultsLabel);
    column->addWidget(m_resultsBox);

    auto *row = new QHBoxLayout();
    m_run = new TestRunButton(QStringLiteral("play_arrow"), QStringLiteral("Uruchom Testy"), blue, this);
    // The future is dropped because the outcome, good or bad, is shown through the labels.
    connect(m_run, &QPushButton::clicked, this, [this] { (void)runTests(); });
    m_copy = new QToolButton(this);
    m_copy->setObjectName(QStringLiteral("copyResults"));
    m_copy->setToolTip(QStringLiteral("Kopiuj wyniki"));
    m_copy->setIcon(QIcon(sorviaIcon(QStringLiteral("content_copy"), QColor(0x61, 0x61, 0x61), 20, devicePixelRatioF())));
    connect(m_copy, &QToolButton::clicked, this, &CrossPlatformTestWidget::copyResults);
    row->addWidget(m_run, 1);
    row->addWidget(m_copy);
    column->addLayout(row);
    // Has to come last, since refresh writes to the labels, the results box and both buttons,
    // which must all exist by then.
    refresh();
}

// The returned future finishes once the panel shows the outcome. A failed run also finishes it
// normally: the error goes into the status and results texts and is not thrown to the caller.
QFuture<void> CrossPlatformTestWidget::runTests()
{
    // A call during a run starts nothing and gets async::ready(), not the future of the run in
    // progress, so it cannot be used to wait for that run.
    if (m_running)
        return async::ready();
    m_running = true;
    m_status = QStringLiteral("Trwa testowanie...");
    // Clearing the old results hides the box and the copy button until the new run ends, so a
    // stale report cannot be copied meanwhile.
    m_results.clear();
    refresh();
    // QPromise can only be moved, so a shared pointer lets the callback be copied. If the callback
    // is destroyed without running, the promise goes with it and its destructor cancels the
    // future, which keeps a waiter from hanging.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    const QFuture<db::JsonObject> run = CrossPlatformIntegrationTest::runAllTests(m_clock);
    // A panel gone meanwhile (its tab left) takes nothing of the run.
    whenFinished(run, this, [this, done](QFuture<db::JsonObject> finished) {
        // The error is looked for first because result() on a failed future would throw it again
        // inside this callback.
        if (const std::exception_ptr error = async::errorOf(finished)) {
            const QString text = errorText(error);
            m_status = QStringLiteral("Błąd podczas testów: ") + text;
            // Filling the results as well makes the box and the copy button appear, so an error
            // can be copied just like a report.
            m_results = QStringLiteral("Błąd: ") + text;
        } else {
            m_results = CrossPlatformIntegrationTest::generateTextReport(finished.result(), m_clock.now());
            m_status = QStringLiteral("Testy zakończone pomyślnie");
        }
        // The flag is cleared and the panel redrawn before the promise finishes, so whoever waits
        // on the future finds the final texts and can start another run at once.
        m_running = false;
        refresh();
        done->finish();
    });
    return done->future();
}

void CrossPlatformTestWidget::copyResults()
{
    // With no results the clipboard keeps what it holds and no message appears. The button is
    // hidden in that state, so this matters for direct calls.
    if (m_results.isEmpty())
        return;
    QGuiApplication::clipboard()->setText(m_results);
    snackBarMessengerProvider(m_container).show(QStringLiteral("Wyniki skopiowane do schowka"));
}

// Brings the widgets in line with `m_status`, `m_results` and `m_running`. It does not run by
// itself, so code that changes one of these fields must call it afterwards.
void CrossPlatformTestWidget::refresh()
{
    m_statusLabel->setText(QStringLiteral("Status: ") + m_status);
    m_resultsLabel->setText(m_results);
    m_resultsBox->setVisible(!m_results.isEmpty());
    m_run->setRunning(m_running);
    m_copy->setVisible(!m_results.isEmpty());
}
