#pragma once

#include "features/audit_logs/domain/audit_log_entry.h"

#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <memory>

class ProviderContainer;
class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class AsyncValueBase;

namespace audit {

// The logged versions of one record (the ten newest) with the restore of a chosen one.
class RecordHistoryDialog : public QWidget {
    Q_OBJECT
public:
    RecordHistoryDialog(ProviderContainer &container, const QString &recordId, const QString &title,
                        const QString &table, QWidget *parent = nullptr);

    static QFuture<void> show(ProviderContainer &container, QWidget *context, const QString &recordId,
                              const QString &title, const QString &table);

    // ---- what the user does ----
    void selectEntry(const QString &entryId);
    // Asks first; the future finishes when the restore (if any) has ended.
    QFuture<void> confirmRollback();

    // ---- what it shows ----
    QString bodyState() const; // "loading", "error", "empty", "list"
    QString bodyText() const;
    QStringList tileTitles() const;
    std::optional<AuditLogEntry> effectiveSelection() const;
    // The rows of the details panel: label and value text, in order.
    QList<std::pair<QString, QString>> detailRows() const;
    QPushButton *restoreButton() const { return m_restore; }
    bool isRestoring() const { return m_restoring; }

    // The values the details panel shows: the record's values for the current version, what a
    // restore of that version writes for an older one.
    static db::JsonObject shownValues(const AuditLogEntry &entry, bool current = false);
    // The entry is the newest one, the version marked "Bieżąca".
    bool isCurrent(const AuditLogEntry &entry) const;

    // The record's revision when its history was shown; a restore over a newer one asks first.
    std::optional<qint64> shownRevision() const { return m_shownRevision; }
    // The line a tile of a version without values shows.
    static QString noValuesText();

private:
    void rebuild();
    void closeDialog();
    // askBackend false: the user chose to restore whatever the backend holds.
    void restore(const AuditLogEntry &entry, std::optional<qint64> shown, std::shared_ptr<QPromise<void>> promise,
                 bool askBackend = true);

    ProviderContainer &m_container;
    QString m_recordId;
    QString m_table;
    QPointer<AsyncValueBase> m_history;
    std::optional<QString> m_selectedId;
    std::optional<qint64> m_shownRevision;
    bool m_restoring = false;

    QStackedWidget *m_stack = nullptr;
    QLabel *m_message = nullptr;
    QVBoxLayout *m_tiles = nullptr;
    QLabel *m_author = nullptr;
    QPushButton *m_restore = nullptr;
    QVBoxLayout *m_details = nullptr;
};

} // namespace audit
