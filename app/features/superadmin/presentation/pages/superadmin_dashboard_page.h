#pragma once

#include "base/providers/provider_container.h"
#include "features/superadmin/domain/superadmin_records.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class LiquidHoverExpandButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;
class Router;
template <typename T>
class AsyncValue;

namespace console {
class ProviderFollower;
}

// Searches, filters and the one busy flag that the console's tabs share; they live as long
// as the page.
struct ConsolePageState {
    QString parishQuery;
    QString accountQuery;
    QString dioceseQuery;
    QString parishStatusFilter = QStringLiteral("all");
    QString parishDioceseFilter = QStringLiteral("all");
    QString accountRoleFilter = QStringLiteral("all");
    bool onlyDiocesesWithParishes = false;
    bool operationInProgress = false;
};

// The operator's console over every parish of the hosted service: six tabs over the console
// service's reads; its actions re-read the providers they affect.
class SuperadminDashboardPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int tabCount = 6;

    SuperadminDashboardPage(ProviderContainer &container, Router *router, int initialTab, QWidget *parent = nullptr);
    ~SuperadminDashboardPage() override;

    static int clampTab(int requested);
    // The route asked for this tab (another "?tab=" link, or the same one again).
    void followRequestedTab(int requested);

    // For tests and the shell.
    bool showsGuard() const { return m_guard != nullptr; }
    QTabWidget *tabs() const { return m_tabs; }
    const ConsolePageState &state() const { return m_state; }
    QLineEdit *parishSearchField() const { return m_parishSearch; }
    QLineEdit *accountSearchField() const { return m_accountSearch; }
    QLineEdit *dioceseSearchField() const { return m_dioceseSearch; }
    QComboBox *parishDioceseSelector() const { return m_parishDioceseBox; }
    QWidget *tabPage(int index) const;
    // The report's text for the parish list (also written to the clipboard by the export).
    static QString episcopateReport(const QList<SuperadminParishOverview> &parishes, const QDateTime &now,
                                    const QString &portal);
    // "66.7%", "100.0%", "100%" for no accounts.
    static QString secondFactorShare(const QList<UserAccountEntry> &accounts);

    void handleCreateAllSnapshots();
    void handlePurgeExpired();
    void handleCleanupEmptyParishes();
    void handleExportEpiscopateReport();
    void forceRefresh();

protected:
    void changeEvent(QEvent *event) override;

private:
    void buildFrame();
    void buildGuard();
    QWidget *buildHeader();
    QWidget *scrollingTab(QWidget *content);
    QWidget *buildOverviewTab();
    QWidget *buildDiocesesTab();
    QWidget *buildParishesTab();
    QWidget *buildAccountsTab();
    QWidget *buildFinancesTab();
    QWidget *buildBackupsTab();

    void scheduleRefresh();
    void refresh();
    void refreshOverview(const QList<SuperadminParishOverview> &parishes);
    void refreshDioceses(const QList<SuperadminParishOverview> &parishes);
    void refreshParishes(const QList<SuperadminParishOverview> &parishes);
    void refreshAccounts(const QList<SuperadminParishOverview> &parishes);
    void refreshFinances(const QList<SuperadminParishOverview> &parishes);
    void fillIncidents(QVBoxLayout *into);
    QWidget *parishRow(const SuperadminParishOverview &parish);
    QWidget *accountRow(const UserAccountEntry &account, const QList<SuperadminParishOverview> &parishes);
    void showParishDetails(const SuperadminParishOverview &parish);
    void openNewAccount(bool withMessage);
    void openParish(const QString &parishId);
    void resolveIncident(const QString &id);
    void setOperationInProgress(bool busy);
    QList<SuperadminParishOverview> loadedParishes() const;

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    int m_requestedTab;
    ConsolePageState m_state;
    console::ProviderFollower *m_follower = nullptr;
    bool m_refreshPending = false;

    QWidget *m_guard = nullptr;
    QTabWidget *m_tabs = nullptr;
    QStackedWidget *m_body = nullptr;
    QLabel *m_loading = nullptr;
    QLabel *m_loadError = nullptr;
    QLabel *m_cachePill = nullptr;

    // Overview.
    QLabel *m_ovDot = nullptr;
    QLabel *m_ovTitle = nullptr;
    QLabel *m_ovTelemetry = nullptr;
    QVBoxLayout *m_ovFigures = nullptr;
    QVBoxLayout *m_ovIncidents = nullptr;
    // Dioceses.
    QLineEdit *m_dioceseSearch = nullptr;
    QPushButton *m_dioceseChip = nullptr;
    QVBoxLayout *m_dioceseList = nullptr;
    // Parishes.
    QLineEdit *m_parishSearch = nullptr;
    QComboBox *m_parishDioceseBox = nullptr;
    QList<QPushButton *> m_statusChips;
    QPushButton *m_clearFilters = nullptr;
    QLabel *m_parishHeading = nullptr;
    QVBoxLayout *m_parishList = nullptr;
    // Accounts.
    QLineEdit *m_accountSearch = nullptr;
    QList<QPushButton *> m_roleChips;
    QVBoxLayout *m_accountFigures = nullptr;
    QLabel *m_accountHeading = nullptr;
    QVBoxLayout *m_accountList = nullptr;
    // Finances.
    QVBoxLayout *m_financeFigures = nullptr;
    // Backups.
    QVBoxLayout *m_backupIncidents = nullptr;

    // The buttons that start one of the three console-wide operations, with their actions.
    QList<QPair<QPointer<LiquidHoverExpandButton>, std::function<void()>>> m_operationButtons;
};
