#pragma once

#include "features/audit_logs/domain/audit_log_entry.h"

#include <QAbstractTableModel>
#include <QFuture>
#include <QPointer>
#include <QWidget>

class ProviderContainer;
class Router;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableView;
class QToolButton;
class AsyncValueBase;

namespace audit {

// The rows of one page of the journal.
class AuditLogTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { DateColumn, UserColumn, ActionColumn, TableColumn, RecordColumn, DetailsColumn, ColumnCount };
    using QAbstractTableModel::QAbstractTableModel;

    void setEntries(QList<AuditLogEntry> entries);
    const QList<AuditLogEntry> &entries() const { return m_entries; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // "-" without an id; the first 8 characters and "..." beyond 12.
    static QString shortRecordId(const std::optional<QString> &id);

private:
    QList<AuditLogEntry> m_entries;
    // Each entry's local date and time, written once rather than on every paint.
    QStringList m_dateTexts;
};

// The badge text and colour of an action.
struct AuditActionBadge {
    QString text;
    QColor color;
    static AuditActionBadge of(const QString &action);
};

// The office's change journal: filters, a page of 50 entries, comparisons, the history of a
// record with its restore, and the export of the filtered journal.
class AuditLogsPage : public QWidget {
    Q_OBJECT
public:
    AuditLogsPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);
    ~AuditLogsPage() override;

    // ---- what the user does (the controls call these; tests too) ----
    void submitSearch(const QString &text);
    void clearSearch();
    void chooseTable(const QString &value);
    void chooseAction(const QString &value);
    void pickDateRange();
    void resetFilters();
    void previousPage();
    void nextPage();
    void refresh();
    void showDiff(int row);
    void showHistory(int row);
    QFuture<void> exportToCsv();

    // The export's rows (header first) before the formula guard.
    static QList<QVariantList> exportRows(const QList<AuditLogEntry> &entries);
    static QString exportFileName(const QDateTime &now);

    // ---- what it shows ----
    QString countText() const;
    QString rangeText() const;
    QString dateRangeButtonText() const;
    bool previousEnabled() const;
    bool nextEnabled() const;
    bool resetVisible() const;
    // "loading", "error", "empty" or "list".
    QString listState() const;
    QString listErrorText() const;
    const AuditLogTableModel &model() const { return m_model; }
    QTableView *table() const { return m_table; }
    QLineEdit *searchField() const { return m_search; }

private:
    void bindValues();
    void updateList();
    void updateSummary();
    void updateFilters();

    ProviderContainer &m_container;
    Router &m_router;
    AuditLogTableModel m_model;
    QPointer<AsyncValueBase> m_list;
    QPointer<AsyncValueBase> m_count;
    QList<QMetaObject::Connection> m_bindings;

    QLineEdit *m_search = nullptr;
    QComboBox *m_tableBox = nullptr;
    QComboBox *m_actionBox = nullptr;
    QPushButton *m_dates = nullptr;
    QPushButton *m_reset = nullptr;
    QLabel *m_countLabel = nullptr;
    QLabel *m_rangeLabel = nullptr;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorLabel = nullptr;
    QTableView *m_table = nullptr;
    QPushButton *m_previous = nullptr;
    QPushButton *m_next = nullptr;
};

} // namespace audit
