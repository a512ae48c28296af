/*
 * Declares the tab with the goals and the history, and the two helpers that put a campaign's
 * figures and shortcode into text. The public methods are the user's actions; the private ones
 * rebuild the cards and rows from the hub's state.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/marketing/domain/entities/marketing_campaign.h"

#include <QList>
#include <QWidget>

class QToolButton;
class QVBoxLayout;

class QLabel;

namespace marketing {

class MarketingHubNotifier;

// Ready for display: the amounts and the percentage are already texts, without their units.
struct GoalFigures {
    QString collected; // "3750"
    QString goal;      // "15000"
    QString percent;   // "25"
    double fraction = 0; // 0..1
    int donors = 0;
};
GoalFigures goalFigures(const MarketingCampaign &campaign);
// "[sorvia_fundraising id="abc"]"
QString fundraisingShortcode(const QString &campaignId);

// The history and goals segment of the hub.
class MarketingCampaignsTab : public QWidget {
    Q_OBJECT
public:
    explicit MarketingCampaignsTab(ProviderContainer &container, QWidget *parent = nullptr);

    QList<QWidget *> goalCards() const { return m_goalCards; }
    QList<QWidget *> historyRows() const;
    QToolButton *refreshButton() const { return m_refresh; }
    QWidget *syncIndicator() const { return m_spinner; }
    QWidget *goalsEmpty() const { return m_goalsEmpty; }
    QWidget *historyEmpty() const { return m_historyEmpty; }
    QLabel *gatewayBadge() const { return m_gateway; }
    QLabel *goalsEmptyTitle() const { return m_noGoals; }
    QLabel *goalsEmptyHint() const { return m_noGoalsHint; }

    void refreshStatistics();
    void copyShortcode(const MarketingCampaign &campaign);
    void loadIntoGenerator(const MarketingCampaign &campaign);
    void showCampaignDetailsDialog(const MarketingCampaign &campaign);
    void handleDeleteCampaign(const MarketingCampaign &campaign);

private:
    void refresh();
    QWidget *goalCard(const MarketingCampaign &campaign);
    QWidget *historyRow(const MarketingCampaign &campaign);

    // Neither is owned, and both must outlive the tab.
    ProviderContainer &m_container;
    MarketingHubNotifier &m_hub;
    QVBoxLayout *m_goals;
    QVBoxLayout *m_history;
    // Replaced on every refresh, so a list taken from goalCards() is good only until the next one.
    QList<QWidget *> m_goalCards;
    // Holds the separator lines as well as the rows, which is why historyRows() filters it.
    QList<QWidget *> m_rows;
    QWidget *m_goalsEmpty;
    QLabel *m_gateway;
    QLabel *m_noGoals;
    QLabel *m_noGoalsHint;
    QWidget *m_historyEmpty;
    QToolButton *m_refresh;
    QWidget *m_spinner;
    // True from the user's request until the first refresh that finds the hub no longer syncing.
    bool m_announceAfterRefresh = false;
};

} // namespace marketing
