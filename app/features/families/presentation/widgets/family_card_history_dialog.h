#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"
#include "data/local/tables/family_card_versions.h"
#include "features/families/domain/entities/family_audit_log.h"
#include "features/families/presentation/providers/live_value.h"

#include <QDate>
#include <QFuture>

#include <optional>

class QComboBox;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace families {

// The four filters of the change history; an unset one lets everything through.
struct AuditFilters {
    std::optional<QDate> from;
    std::optional<QDate> to;
    std::optional<AuditEntityType> entityType;
    std::optional<AuditAction> action;
    bool any() const { return from || to || entityType || action; }
};

// One family's card history: the yearly versions and the change history with its filters.
// It only reads, and follows every change of both.
class FamilyCardHistoryDialog : public AppDialog {
    Q_OBJECT
public:
    FamilyCardHistoryDialog(ProviderContainer &container, const QString &familyId, QWidget *parent = nullptr);
    ~FamilyCardHistoryDialog() override;

    static QFuture<void> show(ProviderContainer &container, QWidget *context, const QString &familyId);

    // Entries after the from day's midnight, before the end of the to day, of the type and action.
    static QList<FamilyAuditLog> filtered(const QList<FamilyAuditLog> &entries, const AuditFilters &filters);
    // dd.MM.yyyy of the stored value; "—" for none.
    static QString formatDate(const std::optional<db::DateTime> &date);
    // The label and value rows of a version's details, counting its live people and couples.
    static QList<std::pair<QString, QString>> detailRows(const db::FamilyCardVersion &version, int people, int couples);

    const AuditFilters &filters() const { return m_filters; }
    void setFilters(const AuditFilters &filters);
    void clearFilters() { setFilters({}); }
    void pickFromDate();
    void pickToDate();

    // Reads the version's live people and couples and shows its details.
    QFuture<void> openVersionDetails(db::FamilyCardVersion version);

    QTabWidget *tabs() const { return m_tabs; }
    QPushButton *fromButton() const { return m_from; }
    QPushButton *toButton() const { return m_to; }
    QComboBox *entityBox() const { return m_entity; }
    QComboBox *actionBox() const { return m_action; }
    QPushButton *clearButton() const { return m_clear; }
    QWidget *versionsPage() const;
    QWidget *historyPage() const;

private:
    struct Parts;
    FamilyCardHistoryDialog(ProviderContainer &container, const QString &familyId, Parts parts, QWidget *parent);
    static Parts makeParts();
    void rebuildVersions();
    void rebuildHistory();
    void refreshFilterBar();

    ProviderContainer &m_container;
    QString m_familyId;
    AuditFilters m_filters;
    LiveValue<QList<db::FamilyCardVersion>> *m_versions;
    LiveValue<QList<FamilyAuditLog>> *m_logs;
    QTabWidget *m_tabs;
    QStackedWidget *m_versionsStack;
    QStackedWidget *m_historyStack;
    QPushButton *m_from;
    QPushButton *m_to;
    QComboBox *m_entity;
    QComboBox *m_action;
    QPushButton *m_clear;
};

} // namespace families
