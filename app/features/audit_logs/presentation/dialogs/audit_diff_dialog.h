#pragma once

#include "features/audit_logs/domain/audit_log_entry.h"

#include <QFuture>
#include <QWidget>

namespace audit {

// One entry's old and new values side by side, key by key.
class AuditDiffView : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QString key;
        QString label;
        QString oldText;
        QString newText;
        bool changed = false;
    };

    explicit AuditDiffView(const AuditLogEntry &entry, QWidget *parent = nullptr);

    // Old keys in order, then the new keys the old map lacks.
    static QList<Row> rows(const AuditLogEntry &entry);
    // The text shown when there are no keys.
    static QString emptyText(const AuditLogEntry &entry);

    static QFuture<void> show(QWidget *context, const AuditLogEntry &entry);

    const QList<Row> &shownRows() const { return m_rows; }

private:
    QList<Row> m_rows;
};

} // namespace audit
