#pragma once

#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QPointer>
#include <QWidget>

class ProviderContainer;
class Router;
class QGridLayout;
class QLabel;
class QStackedWidget;

namespace fundraising {

class ParishCampaigns;

// The current parish's campaigns: two totals, a grid of cards with their progress, the way
// into a campaign's detail page and into the wizard for a new one.
class FundraisingCampaignsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QString successMessage = QStringLiteral("Pomyślnie utworzono i opublikowano nową zbiórkę celową!");
    static inline const QString localOnlyMessage =
        QStringLiteral("Zbiórka zapisana lokalnie – brak połączenia z serwerem. Nie została opublikowana.");
    static inline const QString noParishMessage = QStringLiteral("Najpierw wybierz lub skonfiguruj parafię.");

    FundraisingCampaignsPage(ProviderContainer &container, Router *router, QWidget *parent = nullptr);

    // Opens the wizard for the current parish, or refuses without one.
    void openWizard();
    // What the wizard's save runs: stores the campaign and reports the outcome.
    void createCampaign(const FundraisingCampaign &campaign);
    void openDetails(const QString &campaignId);

    QLabel *activeCountLabel() const { return m_activeCount; }
    QLabel *collectedLabel() const { return m_collected; }
    // The cards in list order.
    QList<QWidget *> cards() const { return m_cards; }
    int gridColumns() const { return m_columns; }
    // 0 loading, 1 empty, 2 the grid.
    int shownState() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void layoutCards();
    QWidget *makeCard(const FundraisingCampaign &campaign);

    ProviderContainer &m_container;
    QPointer<Router> m_router;
    ParishCampaigns &m_list;
    QLabel *m_activeCount;
    QLabel *m_collected;
    QStackedWidget *m_states;
    QWidget *m_gridHost;
    QGridLayout *m_grid;
    QList<QWidget *> m_cards;
    int m_columns = 0;
};

} // namespace fundraising
