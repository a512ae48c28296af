#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// What the parish's mailings look like to the rest of the program: the campaigns sent and the
// subscribers. The mailing hub fills it; until it is built the lists stay empty.

enum class MarketingCampaignType { newsletter, fundraising, recurringSupport, pastoralEvent, gratitudeReport };
enum class MarketingCampaignStatus { draft, queued, active, completed };

// "draft", "queued", "active", "completed".
QString marketingCampaignStatusName(MarketingCampaignStatus status);

struct MarketingCampaign {
    QString id;
    QString title;
    MarketingCampaignType type = MarketingCampaignType::newsletter;
    MarketingCampaignStatus status = MarketingCampaignStatus::draft;
    std::optional<QString> targetGoalName;
    std::optional<double> goalAmount;
    std::optional<double> currentAmount;
    std::optional<int> donorsCount;
    int recipientsCount = 0;
    int openRatePercent = 0;
    int clickRatePercent = 0;
    QDateTime createdAt;

    bool operator==(const MarketingCampaign &) const = default;
};

struct MarketingSubscriber {
    QString id;
    QString email;

    bool operator==(const MarketingSubscriber &) const = default;
};

struct MarketingHubState {
    QList<MarketingCampaign> sentCampaigns;
    QList<MarketingSubscriber> subscribers;

    bool operator==(const MarketingHubState &) const = default;
};

class MarketingHubNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const MarketingHubState &state() const { return m_state; }
    // Replaces both lists in one change; an equal state changes nothing.
    void setState(const MarketingHubState &state)
    {
        if (state == m_state)
            return;
        m_state = state;
        Q_EMIT stateChanged();
    }

Q_SIGNALS:
    void stateChanged();

private:
    MarketingHubState m_state;
};

extern const Provider<MarketingHubNotifier> marketingHubProvider;
