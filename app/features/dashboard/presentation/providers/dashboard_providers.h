#pragma once

#include "core/domain/sacrament_type.h"
#include "base/providers/async_value.h"
#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/sacraments/data/sacrament_repository.h"

#include <QMap>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class RegisterSubscription;

// The year the dashboard's statistics show; the current year at every start of the program.
class SelectedSacramentYearNotifier : public QObject {
    Q_OBJECT
public:
    explicit SelectedSacramentYearNotifier(QObject *parent = nullptr);

    int state() const { return m_state; }
    void setState(int year);

Q_SIGNALS:
    void stateChanged();

private:
    int m_state;
};

extern const Provider<SelectedSacramentYearNotifier> selectedSacramentYearProvider;

// Whether the home dashboard is on screen. Its counters reload on changes only while it is;
// changes while it is not make one reload when it is shown again. Without a dashboard page (a
// counter read on its own) they always follow.
class DashboardVisibility : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isShown() const { return m_shown; }
    void setShown(bool shown);

Q_SIGNALS:
    void shownChanged(bool shown);

private:
    bool m_shown = true;
};

extern const Provider<DashboardVisibility> dashboardVisibilityProvider;

// Whether a reload of what the dashboard shows may run now: true while it is shown; otherwise
// one reload is owed, and `reload` runs when it is shown again (for as long as `context` lives).
std::function<bool()> dashboardShownOrOwed(ProviderContainer &c, QObject *context, std::function<void()> reload);

namespace dashboard {
// How long the ticks of a busy table are gathered before the counters that follow it reload.
inline constexpr int tickGatheringMs = 250;
} // namespace dashboard

// A COUNT(*) that the database runs again after every write of its table. Changes of the
// parish or of the selected year start it again; the last count stays until the new one comes.
class LiveCount : public QObject {
    Q_OBJECT
public:
    struct Query {
        QString sql;
        QVariantList args;
        bool operator==(const Query &) const = default;
    };
    using QueryOf = std::function<Query()>;

    LiveCount(ProviderContainer &container, QString table, QueryOf query, bool dropEqual, QObject *parent = nullptr);
    ~LiveCount() override;

    bool isLoading() const { return !m_value && !m_error; }
    const std::optional<int> &value() const { return m_value; }
    const std::optional<QString> &error() const { return m_error; }

    // Re-reads the inputs; a different query starts a new subscription.
    void restart();

Q_SIGNALS:
    void changed();

private:
    void deliver(quint64 generation, const std::optional<int> &count, const std::optional<QString> &error);
    void readAgain();

    ProviderContainer &m_container;
    QString m_table;
    QueryOf m_queryOf;
    bool m_dropEqual;
    std::optional<Query> m_query;
    std::unique_ptr<RegisterSubscription> m_subscription;
    // Starts the read again after a change of the table (none while no read is set up).
    std::function<void()> m_trigger;
    std::function<bool()> m_shown;
    std::optional<int> m_value;
    std::optional<QString> m_error;
    quint64 m_generation = 0;
};

// The parish the counters count for: the current parish's id, else the parish setup's; none
// when both are missing or empty.
std::optional<QString> dashboardParishId(ProviderContainer &c);

extern const Provider<LiveCount> baptismsYearCountProvider;
extern const Provider<LiveCount> confirmationsYearCountProvider;
extern const Provider<LiveCount> marriagesYearCountProvider;
extern const Provider<LiveCount> funeralsYearCountProvider;
extern const Provider<LiveCount> baptismsTotalCountProvider;
extern const Provider<LiveCount> confirmationsTotalCountProvider;
extern const Provider<LiveCount> marriagesTotalCountProvider;
extern const Provider<LiveCount> funeralsTotalCountProvider;
extern const Provider<LiveCount> monthlyIntentionsCountProvider;

// The year count and total of one of the four books the dashboard shows.
LiveCount &yearCountOf(ProviderContainer &c, SacramentType type);
LiveCount &totalCountOf(ProviderContainer &c, SacramentType type);

extern const Provider<AsyncValue<SacramentCounts>> yearlySacramentCountsProvider;
extern const Provider<AsyncValue<int>> monthlySacramentsCountProvider;
extern const ProviderFamily<AsyncValue<QList<SacramentInfo>>, SacramentType> recentSacramentsProvider;
extern const Provider<AsyncValue<QList<intentions::Intention>>> upcomingIntentionsUiProvider;
extern const Provider<AsyncValue<QList<intentions::Intention>>> upcomingIntentionsProvider;

// Fills what the home dashboard shows first; always ends with true, within 11 s.
extern const Provider<AsyncValue<bool>> dashboardInitProvider;

// The wait limits of the warm-up (tests shorten them).
struct DashboardWarmUpLimits {
    int parishSetupMs = 3000;
    int stepMs = 2000;
};
extern const Provider<DashboardWarmUpLimits> dashboardWarmUpLimitsProvider;

// The dashboard's steps of the sign-out reset.
void registerDashboardSessionReset();
