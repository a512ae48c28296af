#pragma once

#include "features/sync/presentation/providers/sync_table_metrics.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class ProviderContainer;
class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;

// The full-screen waiting page of "/full-sync": one blocking full synchronisation while the
// engine's live figures show; it leaves for "/" when the run is over, or stays with the error
// and a retry button.
class FullSyncPage : public QWidget {
    Q_OBJECT
public:
    explicit FullSyncPage(ProviderContainer &container, QWidget *parent = nullptr);

    const std::optional<QString> &error() const { return m_error; }
    const std::optional<qint64> &elapsedMs() const { return m_elapsedMs; }
    SyncTableMetricsModel *metricsModel() const { return m_model; }

    // The figures as a CSV text.
    QString csvReport() const;
    // Asks for a path and writes the report there; nothing when the user cancels.
    void saveCsvReport();

Q_SIGNALS:
    // The router goes to this location ("/" after a successful run).
    void navigateRequested(const QString &location);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void run();
    void refresh();
    SyncMetricSort sortKey() const;

    QPointer<ProviderContainer> m_container;
    bool m_started = false;
    std::optional<QString> m_error;
    std::optional<qint64> m_elapsedMs;
    QLabel *m_lastRun;
    QLabel *m_elapsed;
    QComboBox *m_sort;
    QCheckBox *m_descending;
    QCheckBox *m_onlyChanged;
    QLabel *m_outbox;
    QLabel *m_pushRefusals;
    QLabel *m_conflicts;
    QLabel *m_empty;
    QListView *m_tables;
    SyncTableMetricsModel *m_model;
    QLabel *m_errorLabel;
    QPushButton *m_retry;
};
