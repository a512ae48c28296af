#pragma once

#include "base/providers/provider_container.h"
#include "data/local/ordered_json.h"
#include "features/testing/presentation/providers/diagnostics_clock.h"

#include <QFuture>
#include <QFrame>

class QLabel;
class QToolButton;
class TestRunButton;

// A simulated run of four checks (parish configuration sync, funeral documents, realtime sync,
// document consistency): each only waits and returns sample data, so a run passes unless
// something unexpected throws. The results keep their keys in the order they were filled.
class CrossPlatformIntegrationTest {
public:
    // "parishConfig", "funeralDocuments", "realtimeSync", "documentConsistency" and "summary";
    // a failing check ends the run and its error reaches the caller.
    static QFuture<db::JsonObject> runAllTests(DiagnosticsClock clock = DiagnosticsClock::real());

    static QFuture<db::JsonObject> testParishConfigurationSync(DiagnosticsClock clock = DiagnosticsClock::real());
    static QFuture<db::JsonObject> testFuneralDocuments(DiagnosticsClock clock = DiagnosticsClock::real());
    static QFuture<db::JsonObject> testRealtimeSync(DiagnosticsClock clock = DiagnosticsClock::real());
    static QFuture<db::JsonObject> testDocumentConsistency(DiagnosticsClock clock = DiagnosticsClock::real());

    // The plain-text report of a results map; a section whose key is missing is left out, a
    // missing value of a present section reads "null".
    static QString generateTextReport(const db::JsonObject &results, DiagnosticsClock::TimePoint now);

    // The sample logo and signature: a PNG of one pixel as a data URI.
    static QString samplePixelDataUri();
};

// "Testy Integracji": starts a run, shows its report and copies it to the clipboard.
class CrossPlatformTestWidget : public QFrame {
    Q_OBJECT
public:
    explicit CrossPlatformTestWidget(ProviderContainer &container, QWidget *parent = nullptr);

    QString statusText() const { return m_status; }
    QString resultsText() const { return m_results; }
    bool isRunning() const { return m_running; }

    QFuture<void> runTests();
    void copyResults();

private:
    void refresh();

    ProviderContainer &m_container;
    DiagnosticsClock m_clock;
    bool m_running = false;
    QString m_status = QStringLiteral("Gotowy do testów");
    QString m_results;
    QLabel *m_statusLabel;
    QLabel *m_resultsLabel;
    QFrame *m_resultsBox;
    TestRunButton *m_run;
    QToolButton *m_copy;
};
