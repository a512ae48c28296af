#pragma once

#include "features/superadmin/domain/superadmin_records.h"

#include <QFuture>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace console {
class BusyPushButton;
}

// The last gate before a parish is restored from a snapshot: the parish's full name must be
// typed before the restore can start.
class ConfirmRestoreTenantDialog : public QWidget {
    Q_OBJECT
public:
    using RestoreAction = std::function<QFuture<void>()>;

    ConfirmRestoreTenantDialog(QString parishName, ParishBackupSnapshot snapshot, RestoreAction restore,
                               QWidget *parent = nullptr);

    static QFuture<std::optional<bool>> show(QWidget *context, const QString &parishName,
                                             const ParishBackupSnapshot &snapshot, RestoreAction restore);

    // Both sides trimmed and lower-cased (full Unicode); diacritics and inner spaces count.
    static bool matches(const QString &typed, const QString &parishName);
    bool isConfirmed() const;
    bool isRestoring() const { return m_restoring; }
    void handleRestore();

    QLineEdit *confirmationField() const { return m_field; }
    console::BusyPushButton *restoreButton() const { return m_restore; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorBox() const { return m_error; }
    QString pointText() const;
    QString countText() const;

private:
    void refresh();

    QString m_parishName;
    ParishBackupSnapshot m_snapshot;
    RestoreAction m_action;
    bool m_restoring = false;
    QLineEdit *m_field;
    QLabel *m_point;
    QLabel *m_count;
    QLabel *m_error;
    QPushButton *m_cancel;
    console::BusyPushButton *m_restore;
};
