/*
 * Declares the export and import dialog for one parish, with its state kept in plain members that
 * the accessors expose and a private refresh() that brings the widgets in line with them.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/superadmin/domain/superadmin_records.h"

#include <QFuture>
#include <QWidget>

#include <optional>

// The classes are used here through pointers alone, so their full headers are needed only where
// the widgets are built or called.
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace console {
class BusyPushButton;
}

// Moves one parish's data out and in as a JSON dump made and applied by the backend.
class ParishDataTransferDialog : public QWidget {
    Q_OBJECT
public:
    enum class TransferMode { exportData, importData };

    ParishDataTransferDialog(ProviderContainer &container, SuperadminParishOverview parish, QWidget *parent = nullptr);

    // Completes with the success flag when the close button closes the dialog.
    static QFuture<std::optional<bool>> show(QWidget *context, ProviderContainer &container,
                                             const SuperadminParishOverview &parish);

    TransferMode mode() const { return m_mode; }
    // Has no effect while a transfer is running.
    void setMode(TransferMode mode);
    QString status() const { return m_status; }
    bool succeeded() const { return m_success; }
    bool isBusy() const { return m_busy; }
    QString dumpText() const { return m_dump; }
    QPlainTextEdit *dumpField() const { return m_field; }
    QPushButton *runButton() const;
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *closeButton() const { return m_close; }
    QStringList countChips() const;

    void executeExport();
    void executeImport();

private:
    void refresh();

    // Held by reference: the container must live longer than the dialog and its pending handlers.
    ProviderContainer &m_container;
    // The dialog's own copy, so the caller's record may change or go away while the dialog is
    // open.
    SuperadminParishOverview m_parish;
    TransferMode m_mode = TransferMode::exportData;
    bool m_busy = false;
    // Goes from false to true once and is not reset, which blocks further transfers in either
    // mode; another one needs a new dialog.
    bool m_success = false;
    // Empty hides the status box.
    QString m_status;
    QString m_dump;
    // Table name and record count; a list of pairs keeps the order in which the export handler
    // appended them.
    QList<QPair<QString, qint64>> m_counts;

    // The widget pointers are set in the constructor and stay the same for the dialog's life.
    QLabel *m_icon;
    QLabel *m_title;
    QPushButton *m_exportTab;
    QPushButton *m_importTab;
    QWidget *m_exportPart;
    QWidget *m_importPart;
    QList<QCheckBox *> m_scopes;
    QPlainTextEdit *m_field;
    QLabel *m_statusBox;
    QWidget *m_countsPanel;
    QLabel *m_countsText;
    QPushButton *m_close;
    QPushButton *m_copy;
    console::BusyPushButton *m_run;
};
