#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

// Takes the shown statistics out of the program: the A4 report, a CSV sheet or a summary on
// the clipboard.
class AnalyticsExportDialog : public QWidget {
    Q_OBJECT
public:
    explicit AnalyticsExportDialog(ProviderContainer &container, QWidget *parent = nullptr);

    QString statusMessage() const { return m_statusMessage; }
    bool isSuccess() const { return m_isSuccess; }
    // Neutral: neither a success nor a failure (a cancelled save).
    bool isNeutral() const { return m_isNeutral; }

    bool isExporting() const { return m_isExporting; }

    // Without a current parish there is no report to make: does nothing.
    void exportPdf();
    void exportCsv();
    void copySummary();

private:
    void rebuild();
    void setStatus(const QString &message, bool success, bool neutral = false);
    void setExporting(bool exporting);

    ProviderContainer &m_container;
    QVBoxLayout *m_body = nullptr;
    QLabel *m_status = nullptr;
    QWidget *m_progress = nullptr;
    QList<QPushButton *> m_options;
    bool m_isExporting = false;
    QString m_statusMessage;
    bool m_isSuccess = true;
    bool m_isNeutral = false;
};

// The parish name of the exports: the current parish's, or "Parafia".
QString analyticsParishName(ProviderContainer &container);

QFuture<void> showAnalyticsExportDialog(QWidget *context, ProviderContainer &container);
