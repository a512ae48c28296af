#pragma once

#include "base/providers/provider_container.h"
#include "features/testing/presentation/providers/diagnostics_clock.h"

#include <QColor>
#include <QWidget>

class QScrollArea;
class QVBoxLayout;
class QTabBar;

// "/settings/cross-platform-test": the operators' test panels and status cards on five tabs.
// Only the embedded panels do real work; the document tests, quick actions and status cards
// are fixed demonstrations. One tab's view exists at a time: leaving a tab drops its panels.
class CrossPlatformTestPage : public QWidget {
    Q_OBJECT
public:
    explicit CrossPlatformTestPage(ProviderContainer &container, QWidget *parent = nullptr);

    QTabBar *tabBar() const { return m_tabs; }
    // The view of the selected tab.
    QWidget *currentView() const { return m_view; }

    // The text of "Raport diagnostyczny" at that time (24 lines, each ended by a line break).
    static QString errorReport(DiagnosticsClock::TimePoint now);

    void testFuneralConsentDocument();
    void testFuneralCertificateDocument();
    void compareDocuments();
    void forceSync();
    void refreshConfiguration();
    void generateErrorReport();

private:
    struct ActionCard {
        QString icon;
        QColor colour;
        QString title;
        QString subtitle;
        QString trailing;
        void (CrossPlatformTestPage::*run)();
    };

    void showTab(int index);
    // A tab's scrolling column, begun with its introduction card.
    QVBoxLayout *tabView(QWidget *&view, const QString &name, const QString &heading, const QString &description);
    void addActionCards(QVBoxLayout *layout, const QList<ActionCard> &actions);
    QWidget *buildSyncTab();
    QWidget *buildIntegrationTab();
    QWidget *buildAssetsTab();
    QWidget *buildDocumentsTab();
    QWidget *buildDiagnosticsTab();
    // Shows the message, then after the wait the second one (only while the page is shown).
    void showThen(const QString &first, std::chrono::milliseconds wait, std::function<void()> then);

    ProviderContainer &m_container;
    DiagnosticsClock m_clock;
    QTabBar *m_tabs;
    QScrollArea *m_scroll;
    QWidget *m_view = nullptr;
};
