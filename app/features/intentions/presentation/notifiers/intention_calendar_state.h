#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/intentions/domain/entities/mass.h"
#include "features/intentions/domain/repositories/intention_repository.h"

#include <QFuture>
#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace intentions {

struct IntentionCalendarState {
    enum class Kind { Initial, Loading, Loaded, Error };
    Kind kind = Kind::Initial;
    // Loaded: the month's intentions and Masses, the day whose month is shown and the
    // selected day (the calendar always shows whole months).
    QList<Intention> intentions;
    QList<Mass> masses;
    QDateTime focusedDay;
    QDateTime selectedDay;
    // Error.
    QString message;

    bool isLoaded() const { return kind == Kind::Loaded; }
    bool operator==(const IntentionCalendarState &) const = default;
};

enum class PaidFilter { all, paid, unpaid };

// Which month the intentions calendar shows, the selected day, the month's Masses (stored and
// from the weekly schedule) and its intentions from a live watch of the month.
class IntentionCalendarStateNotifier : public QObject {
    Q_OBJECT
public:
    explicit IntentionCalendarStateNotifier(ProviderContainer &container, QObject *parent = nullptr);
    ~IntentionCalendarStateNotifier() override;

    const IntentionCalendarState &state() const { return m_state; }

    QFuture<void> loadInitialData();
    // Never fails: errors become the Error state.
    QFuture<void> fetchMassesAndIntentions(QDateTime date);
    void onPageChanged(const QDateTime &day);
    void onDaySelected(const QDateTime &selectedDay, const QDateTime &focusedDay, bool forceRefresh = false);
    QFuture<void> refreshData();
    QFuture<void> undoableDeleteIntention(QString id);

    static QList<Intention> filteredIntentions(PaidFilter filter, const QList<Intention> &intentions, const QString &search);
    // The key under which stored and schedule Masses meet: date, time text and parish.
    static QString massKey(const Mass &mass);
    static QList<Mass> mergeMasses(const QList<Mass> &stored, const QList<Mass> &generated);

    // A message of the calendar page: kept for the tests under the test flag, else a toast
    // (with "Cofnij" undoing the last command when asked).
    void showFeedback(QWidget *context, const QString &message, bool showUndo = false);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(IntentionCalendarState state);
    void publishLoaded(const QList<Intention> &intentions, const QDateTime &focused, const QDateTime &selected);
    // Stored and scheduled Masses read again after a write to either table.
    void watchMassTables();

    ProviderContainer &m_container;
    IntentionCalendarState m_state;
    std::optional<QDateTime> m_selectedDay;
    std::optional<QDateTime> m_focusedDay;
    bool m_loadScheduled = false;
    bool m_massTablesWatched = false;
    std::unique_ptr<MonthlyIntentionsWatch> m_subscription;
    std::optional<int> m_watchedYear;
    std::optional<int> m_watchedMonth;
    QList<Intention> m_lastIntentions;
    // The watched month's list has come; the latest load's Masses are in.
    bool m_listDelivered = false;
    bool m_massesReady = false;
    QList<Mass> m_masses;
    quint64 m_loads = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

extern const Provider<IntentionCalendarStateNotifier> intentionCalendarStateProvider;
// The same provider under the name writers outside the page invalidate.
inline const Provider<IntentionCalendarStateNotifier> &intentionsCalendarNotifierProvider = intentionCalendarStateProvider;

class PaidFilterNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    PaidFilter state() const { return m_state; }
    void set(PaidFilter filter);
Q_SIGNALS:
    void stateChanged();

private:
    PaidFilter m_state = PaidFilter::all;
};

class TextStateNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const std::optional<QString> &state() const { return m_state; }
    void set(std::optional<QString> text);
Q_SIGNALS:
    void stateChanged();

private:
    std::optional<QString> m_state;
};

extern const Provider<PaidFilterNotifier> paidFilterProvider;
extern const Provider<TextStateNotifier> intentionsSearchQueryProvider;
extern const Provider<TextStateNotifier> intentionsTestMessageProvider;

} // namespace intentions
