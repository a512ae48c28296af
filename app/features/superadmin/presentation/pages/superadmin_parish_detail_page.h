/*
 * Declares a page widget bound to the one parish id handed to the constructor; the class has no
 * setter for it. The actions are public methods that return nothing, so they can be started from
 * code as well as from a button. Separate flags record a running snapshot, transfer and unlock,
 * while the child widgets are held as plain pointers that stay null until they are made.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/superadmin/domain/superadmin_records.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

class LiquidHoverExpandButton;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class Router;

namespace console {
class ProviderFollower;
}

// The operator's page of one parish: its snapshots with restore, its account and ownership,
// its incidents and its audit log.
class SuperadminParishDetailPage : public QWidget {
    Q_OBJECT
public:
    // The container is kept as a reference, so it has to outlive the page.
    SuperadminParishDetailPage(ProviderContainer &container, Router *router, QString parishId, QWidget *parent = nullptr);

    // The row of the page's parish, or the stand-in row of a parish the overview does not know.
    static SuperadminParishOverview rowFor(const QList<SuperadminParishOverview> &parishes, const QString &parishId);
    // "Dziś", "Wczoraj", "3 dni temu".
    static QString ageText(const QDateTime &backupDate, const QDateTime &now);

    QString parishId() const { return m_parishId; }
    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *ownerEmailField() const { return m_ownerEmail; }
    bool isSnapshotRunning() const { return m_snapshotRunning; }

    void createManualSnapshot();
    void triggerRestore(const ParishBackupSnapshot &snapshot);
    void transferOwnership();
    void unlockClaim();
    void editDetails();
    void resolveIncident(const QString &incidentId);
    void refreshLists();

private:
    void buildFrame();
    void scheduleRefresh();
    void refresh();
    void fillTimeline(QVBoxLayout *into);
    void fillOwnership(QVBoxLayout *into);
    void fillIncidents(QVBoxLayout *into);
    void fillAuditLog(QVBoxLayout *into);
    QWidget *snapshotCard(const ParishBackupSnapshot &snapshot);

    ProviderContainer &m_container;
    // The QPointer turns null when the router is destroyed, so it has to be tested before each
    // use.
    QPointer<Router> m_router;
    QString m_parishId;
    SuperadminParishOverview m_row;
    // The three running flags are independent of each other: a snapshot in progress says nothing
    // about a transfer or an unlock.
    bool m_snapshotRunning = false;
    bool m_transferRunning = false;
    bool m_unlockRunning = false;
    bool m_refreshPending = false;
    console::ProviderFollower *m_follower = nullptr;

    // These pointers start as null, so code that may run before the widgets are made has to allow
    // for that.
    QStackedWidget *m_body = nullptr;
    QLabel *m_message = nullptr;
    QWidget *m_content = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_code = nullptr;
    QLabel *m_subtitle = nullptr;
    LiquidHoverExpandButton *m_snapshotButton = nullptr;
    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_ownerEmail = nullptr;
    LiquidHoverExpandButton *m_transferButton = nullptr;
    LiquidHoverExpandButton *m_unlockButton = nullptr;
    QLabel *m_ownerTitle = nullptr;
    QLabel *m_ownerIds = nullptr;
    QVBoxLayout *m_timeline = nullptr;
    QVBoxLayout *m_incidents = nullptr;
    QVBoxLayout *m_audit = nullptr;
};
