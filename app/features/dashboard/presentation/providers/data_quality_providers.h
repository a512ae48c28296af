#pragma once

#include "base/providers/provider_container.h"
#include "features/dashboard/domain/models/data_quality_models.h"
#include "features/dashboard/domain/services/data_quality_service.h"

#include <QFuture>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class OpenRouterDataQualityService;
class QTimer;

// The report as the screens see it: loading, a report, or an error. A rescan keeps the
// previous report or error until the new one is in.
struct DataQualityState {
    bool loading = true;
    std::optional<DataQualityReport> report;
    std::optional<QString> error;
};

// The one current data-quality report of the program, kept fresh while the registers change,
// and the three repairs: snapshot, repair, outbox push, rescan.
class DataQualityNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int debounceMs = 1500;

    explicit DataQualityNotifier(ProviderContainer &container, QObject *parent = nullptr);
    ~DataQualityNotifier() override;

    const DataQualityState &state() const { return m_state; }

    // Rescans now; the previous report stays until the new one replaces it. Never fails.
    QFuture<void> refreshReport(bool useAssistant = false);
    // A new build: pending rescans dropped, the previous view kept until the full scan ends.
    void invalidate();

    QFuture<void> applySingleFix(const DataQualityIssue &issue);
    QFuture<DataQualityFixOutcome> applyManualFix(const DataQualityIssue &issue, const QString &value);
    QFuture<int> applyAllAutoFixes(const QList<DataQualityIssue> &issues);

    // The parish the scans are for ("" for every parish).
    QString scanParish() const;
    bool debouncePending() const;
    // Replaces the outbox push started after each repair (tests).
    void setOutboxPush(std::function<void()> push) { m_push = std::move(push); }

Q_SIGNALS:
    void stateChanged();

private:
    void build(bool keepPrevious);
    void watchInputs();
    void scheduleDebouncedScan();
    void triggerSyncIfOnline();
    void publish(quint64 scan, std::optional<DataQualityReport> report, std::optional<QString> error);
    QFuture<void> runScan(bool useAssistant);
    template <typename T>
    QFuture<T> repair(const QString &label, std::function<QFuture<T>(DataQualityService &)> step);

    ProviderContainer &m_container;
    DataQualityState m_state;
    QTimer *m_debounceTimer = nullptr;
    QList<QMetaObject::Connection> m_tickConnections;
    QMetaObject::Connection m_setupConnection;
    QString m_parish;
    quint64 m_startedScans = 0;
    quint64 m_publishedScan = 0;
    std::function<void()> m_push;
    // Changes are rescanned only while the dashboard is shown.
    std::function<bool()> m_shown;
};

extern const Provider<OpenRouterDataQualityService> openRouterDataQualityServiceProvider;
extern const Provider<DataQualityService> dataQualityServiceProvider;
extern const Provider<DataQualityNotifier> dataQualityReportProvider;
