/*
 * Keeps the state of the intentions calendar: the shown month's intentions and Masses, and the
 * focused and selected days. Moving to a page, choosing a day or refreshing leads to
 * fetchMassesAndIntentions(), which subscribes to the month's intentions and reads its Masses at
 * the same time. Whichever arrives last triggers publishLoaded(), and listeners hear of it through
 * stateChanged(). Loads may overlap, so a load counter and a shared alive flag decide whether a
 * resumed coroutine may still touch the object. Deleting with undo, filtering, feedback messages
 * and the small filter and search notifiers stand beside this.
 */
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"

#include "kit/commands/command_history.h"
#include "kit/commands/undoable_command.h"
#include "core/providers/current_parish_provider.h"
#include "base/error/error_guard.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/test_env.h"
#include "kit/widgets/sorvia_toast.h"
#include "data/local/app_database.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "base/config/test_mode.h"

#include <QMap>
#include <QTimer>

#include <algorithm>

namespace intentions {

namespace {
// Compares dates only: 3 May 08:00 and 3 May 20:00 are the same day. An unset value equals
// nothing, not even another unset one.
bool sameDay(const std::optional<QDateTime> &a, const std::optional<QDateTime> &b)
{
    return a && b && a->date() == b->date();
}
} // namespace

IntentionCalendarStateNotifier::IntentionCalendarStateNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    if (!m_loadScheduled) {
        m_loadScheduled = true;
        // Deferred to the event loop, so whoever creates the notifier can connect to
        // stateChanged() before the first state arrives. With this as context the call is dropped
        // if the object dies first.
        QTimer::singleShot(0, this, [this] { loadInitialData(); });
    }
}

// A suspended load can outlive the object. It holds only a weak reference to this flag and checks
// it before using any member.
IntentionCalendarStateNotifier::~IntentionCalendarStateNotifier()
{
    *m_alive = false;
    m_subscription.reset();
}

// The signal carries no data, so the state has to be in place before it is emitted. It is emitted
// even if nothing differs.
void IntentionCalendarStateNotifier::publish(IntentionCalendarState state)
{
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

// The Masses come from m_masses and not from an argument, so that list must already belong to the
// month of the intentions; m_massesReady guards this.
void IntentionCalendarStateNotifier::publishLoaded(const QList<Intention> &intentions, const QDateTime &focused,
                                                   const QDateTime &selected)
{
    IntentionCalendarState s;
    s.kind = IntentionCalendarState::Kind::Loaded;
    s.intentions = intentions;
    s.masses = m_masses;
    s.focusedDay = focused;
    s.selectedDay = selected;
    publish(std::move(s));
}

// Acts only in the Initial state; later calls get a finished future. Days that were set before the
// first load are kept, and only missing ones become now.
QFuture<void> IntentionCalendarStateNotifier::loadInitialData()
{
    if (m_state.kind != IntentionCalendarState::Kind::Initial)
        return async::ready();
    const QDateTime now = QDateTime::currentDateTime();
    if (!m_selectedDay)
        m_selectedDay = now;
    if (!m_focusedDay)
        m_focusedDay = now;
    return fetchMassesAndIntentions(*m_focusedDay);
}

// Two Masses count as the same when date, time and parish agree. A Mass without a parish ends in
// "_null", which keeps it apart from one whose parish id is an empty string.
QString IntentionCalendarStateNotifier::massKey(const Mass &m)
{
    return db::DateTime(m.massDate).toIso8601() + QLatin1Char('_') + m.massTime + QLatin1Char('_')
           + m.parishId.value_or(QStringLiteral("null"));
}

// The stored list goes first, so a generated Mass with the same key replaces the stored one.
// Stored A, B and generated B', C give A, B', C before sorting.
QList<Mass> IntentionCalendarStateNotifier::mergeMasses(const QList<Mass> &stored, const QList<Mass> &generated)
{
    QStringList order;
    QHash<QString, Mass> byKey;
    for (const QList<Mass> *list : {&stored, &generated})
        for (const Mass &m : *list) {
            const QString key = massKey(m);
            if (!byKey.contains(key))
                order << key;
            byKey.insert(key, m); // a later one wins and keeps the earlier place
        }
    QList<Mass> out;
    for (const QString &key : order)
        out << byKey.value(key);
    // Times are compared as text, which follows the clock only when hours have two digits: "10:00"
    // sorts before "9:00". Equal times, as in two parishes, keep their merged order.
    std::stable_sort(out.begin(), out.end(), [](const Mass &a, const Mass &b) {
        if (a.massDate != b.massDate)
            return a.massDate < b.massDate;
        return a.massTime < b.massTime;
    });
    return out;
}

// Loads the month that contains the date. The date is passed by value because the coroutine still
// needs it after the caller has returned.
QFuture<void> IntentionCalendarStateNotifier::fetchMassesAndIntentions(QDateTime date)
{
    const std::weak_ptr<bool> alive = m_alive;
    auto *self = this;
    // Numbers this load: if load 4 is waiting when load 5 starts, m_loads is 5 and load 4 finds
    // itself stale when it resumes.
    const quint64 load = ++m_loads;
    const bool wasLoaded = m_state.isLoaded();
    const std::optional<QDateTime> prevSelected = wasLoaded ? std::optional(m_state.selectedDay) : std::nullopt;
    const std::optional<QDateTime> prevFocused = wasLoaded ? std::optional(m_state.focusedDay) : std::nullopt;
    const bool monthChanged = !m_watchedYear || *m_watchedYear != date.date().year() || *m_watchedMonth != date.date().month();
    if (monthChanged)
        m_subscription.reset(); // the shown month's stream must not answer while another month loads
    // From here on a delivered list is only stored; it is published once this load's Masses are
    // in.
    m_massesReady = false;
    // Reloading the month on show skips the Loading state, so its content stays visible until the
    // new data replaces it.
    if (!wasLoaded || monthChanged) {
        IntentionCalendarState loading;
        loading.kind = IntentionCalendarState::Kind::Loading;
        publish(loading);
    }
    // A load that a newer one overtook neither publishes nor subscribes.
    auto stale = [alive, self, load] { return alive.expired() || !*alive.lock() || self->m_loads != load; };
    // A day set by navigation wins over the one last published, and the loaded date is the last
    // resort.
    const QDateTime selected = m_selectedDay.value_or(prevSelected.value_or(date));
    const QDateTime focused = m_focusedDay.value_or(prevFocused.value_or(date));
    try {
        // A reload of the same month keeps its running watch. Testing the subscription rather than
        // monthChanged also subscribes again after an attempt that got no watch.
        if (!m_subscription) {
            // The month's intentions are read while its Masses are: the list waits for them
            // (m_massesReady) and is shown with them.
            m_watchedYear = date.date().year();
            m_watchedMonth = date.date().month();
            m_listDelivered = false;
            m_subscription = watchMonthlyIntentionsProvider(m_container)(date.date().year(), date.date().month());
            // Ends in the catch block below, which publishes the Error state.
            if (!m_subscription)
                throw std::runtime_error("database closed");
            // The handler lives as long as the watch, across later day changes, so it reads the
            // days at delivery time. Loaded on 3 May with 10 May chosen since, a new list is
            // published with 10 May; the captured days are mere fallbacks.
            auto onEvent = [self, selected, focused](const QList<Intention> &list) {
                self->m_lastIntentions = list;
                self->m_listDelivered = true;
                if (self->m_massesReady)
                    self->publishLoaded(list, self->m_focusedDay.value_or(focused), self->m_selectedDay.value_or(selected));
            };
            connect(m_subscription.get(), &MonthlyIntentionsWatch::delivered, this, onEvent);
            // A failed watch counts as an empty list, so the month's Masses can still be shown.
            connect(m_subscription.get(), &MonthlyIntentionsWatch::failed, this, [onEvent] { onEvent({}); });
        }
        const auto &parish = currentParishProvider(m_container).state();
        const std::optional<QString> parishFilter = parish ? std::optional(parish->id) : std::nullopt;
        const QDate first(date.date().year(), date.date().month(), 1);
        const QDateTime start(first, QTime(0, 0));
        // The last day of the month, at midnight: for February 2024, 1 March less one day gives 29
        // February.
        const QDateTime end(first.addMonths(1).addDays(-1), QTime(0, 0));

        // Both reads are queued at once: the second needs nothing of the first.
        QFuture<Result<QList<Mass>>> storedReading = getMassesProvider(m_container)(first, end.date());
        QFuture<QList<Mass>> generating = GetMasses::generateMassesFromSchedules(appDatabaseProvider(m_container), start, end);
        const Result<QList<Mass>> storedResult = co_await storedReading;
        // Needed after each wait: the object may be gone or a newer load may own the members.
        if (stale())
            co_return;
        // If the stored Masses cannot be read, the month is built from the generated ones alone.
        QList<Mass> stored = storedResult.value_or(QList<Mass>());
        QList<Mass> generated = co_await generating;
        if (stale())
            co_return;
        if (parishFilter) {
            // A Mass without a parish differs from a set filter too, so it is dropped. With no
            // current parish nothing is filtered.
            auto other = [&](const Mass &m) { return m.parishId != parishFilter; };
            stored.removeIf(other);
            generated.removeIf(other);
        }
        // The list must be replaced before m_massesReady is set, as that flag allows the watch's
        // handler to publish it.
        self->m_masses = mergeMasses(stored, generated);
        self->watchMassTables();
        self->m_massesReady = true;
        // The month's newest list, if it is in: a delivery during this load must not be undone
        // by the list read before it. Otherwise its first delivery shows the month.
        if (self->m_listDelivered)
            self->publishLoaded(self->m_lastIntentions, self->m_focusedDay.value_or(focused),
                                self->m_selectedDay.value_or(selected));
    } catch (...) {
        // An overtaken load must not put its error over the state of the newer one.
        if (stale())
            co_return;
        IntentionCalendarState error;
        error.kind = IntentionCalendarState::Kind::Error;
        error.message = QStringLiteral("Błąd ładowania danych: ") + describeException(std::current_exception());
        self->publish(error);
    }
}

// Called on each completed load but connects only once, as a second connection would reload twice
// per change. The flag is set only when a table could be watched, so otherwise the next load tries
// again.
void IntentionCalendarStateNotifier::watchMassTables()
{
    if (m_massTablesWatched)
        return;
    db::AppDatabase &database = appDatabaseProvider(m_container);
    for (const QString &table : {QStringLiteral("masses"), QStringLiteral("mass_schedules")})
        if (db::TableChanges *changes = database.changes(table)) {
            connect(changes, &db::TableChanges::changed, this, [this] {
                if (m_state.isLoaded())
                    (void)refreshData();
            });
            m_massTablesWatched = true;
        }
}

// Within the shown month only the focus moves and nothing is read. Another month moves the
// selection as well: going from May to 1 June selects 1 June.
void IntentionCalendarStateNotifier::onPageChanged(const QDateTime &day)
{
    if (!m_state.isLoaded())
        return;
    if (day.date().year() == m_state.focusedDay.date().year() && day.date().month() == m_state.focusedDay.date().month()) {
        IntentionCalendarState copy = m_state;
        copy.focusedDay = day;
        m_focusedDay = day;
        publish(copy);
        return;
    }
    m_focusedDay = day;
    m_selectedDay = day;
    fetchMassesAndIntentions(day);
}

void IntentionCalendarStateNotifier::onDaySelected(const QDateTime &selectedDay, const QDateTime &focusedDay, bool forceRefresh)
{
    if (!m_state.isLoaded())
        return;
    // Worked out before publishing, which replaces the state it is compared with.
    const bool same = sameDay(m_state.selectedDay, selectedDay) && sameDay(m_state.focusedDay, focusedDay);
    if (!same) {
        IntentionCalendarState copy = m_state;
        copy.selectedDay = selectedDay;
        copy.focusedDay = focusedDay;
        publish(copy);
    }
    // Set before the fetch, which prefers these members to the published days.
    m_selectedDay = selectedDay;
    m_focusedDay = focusedDay;
    // The shown month's Masses and intentions are at hand (the watches keep them current):
    // only another month, or a caller that knows of a write, reads again.
    const bool shownMonth = m_watchedYear && *m_watchedYear == selectedDay.date().year()
                            && *m_watchedMonth == selectedDay.date().month();
    if (!forceRefresh && (same || shownMonth))
        return;
    fetchMassesAndIntentions(selectedDay);
}

// The published days are copied into the members first, so the reload comes back to the days on
// show.
QFuture<void> IntentionCalendarStateNotifier::refreshData()
{
    if (m_state.isLoaded()) {
        m_selectedDay = m_state.selectedDay;
        m_focusedDay = m_state.focusedDay;
        return fetchMassesAndIntentions(m_state.focusedDay);
    }
    return loadInitialData();
}

// Reads the intention before deleting it, because undo has to create it again from its full
// content. The use cases are held as copies in the coroutine and in the command, which may run
// them much later.
QFuture<void> IntentionCalendarStateNotifier::undoableDeleteIntention(QString id)
{
    auto repository = intentionRepositoryProvider(m_container);
    const DeleteIntention remove = deleteIntentionProvider(m_container);
    const CreateIntention create = createIntentionProvider(m_container);
    CommandHistoryNotifier &history = commandHistoryProvider(m_container);
    QFuture<Result<std::optional<Intention>>> lookup = repository->getIntention(id);
    const Result<std::optional<Intention>> found = co_await lookup;
    // With no content to restore, the deletion runs directly and leaves no entry in the history.
    if (!found || !*found) {
        QFuture<void> deleting = remove(id);
        co_await deleting;
        co_return;
    }
    const Intention intention = **found;
    auto command = std::make_shared<DeleteCommand>(
        QStringLiteral("Usunięto intencję"), [remove, id] { return remove(id); },
        [create, intention] { return create(intention); });
    QFuture<void> running = history.execute(command);
    co_await running;
}

// The paid filter and the search must both hold, but a search hit in one field is enough. Unpaid
// with " Jan " looks for "jan" in the description, orderer, notes and time of unpaid intentions;
// missing notes or time count as empty text.
QList<Intention> IntentionCalendarStateNotifier::filteredIntentions(PaidFilter filter, const QList<Intention> &intentions,
                                                                    const QString &search)
{
    const QString needle = search.trimmed().toLower();
    if (filter == PaidFilter::all && needle.isEmpty())
        return intentions; // the month's own list, shared rather than copied
    QList<Intention> out;
    for (const Intention &i : intentions) {
        if ((filter == PaidFilter::paid && !i.isPaid) || (filter == PaidFilter::unpaid && i.isPaid))
            continue;
        if (!needle.isEmpty() && !i.description.toLower().contains(needle) && !i.orderedBy.toLower().contains(needle)
            && !i.notes.value_or(QString()).toLower().contains(needle) && !i.time.value_or(QString()).toLower().contains(needle))
            continue;
        out << i;
    }
    return out;
}

// In test mode the message goes to a provider where it can be read, and no toast is made.
void IntentionCalendarStateNotifier::showFeedback(QWidget *context, const QString &message, bool showUndo)
{
    if (testModeProvider(m_container) || isTestEnvImpl()) {
        intentionsTestMessageProvider(m_container).set(message);
        return;
    }
    if (showUndo) {
        // The undo click comes after this function has returned, so the lambda holds a pointer to
        // the history, not to a local reference.
        CommandHistoryNotifier *history = &commandHistoryProvider(m_container);
        SorviaToast::undo(context, message, [history] { history->undo(); });
        return;
    }
    SorviaToast::info(context, message);
}

// An unchanged value emits nothing, which spares listeners needless work.
void PaidFilterNotifier::set(PaidFilter filter)
{
    if (filter == m_state)
        return;
    m_state = filter;
    Q_EMIT stateChanged();
}

// No text and empty text are different values here, so a change from one to the other is
// signalled.
void TextStateNotifier::set(std::optional<QString> text)
{
    if (text == m_state)
        return;
    m_state = std::move(text);
    Q_EMIT stateChanged();
}

const Provider<IntentionCalendarStateNotifier> intentionCalendarStateProvider{
    "intentionCalendarStateProvider",
    [](ProviderContainer &c) { return std::make_shared<IntentionCalendarStateNotifier>(c); }};
const Provider<PaidFilterNotifier> paidFilterProvider{"paidFilterProvider",
                                                      [](ProviderContainer &) { return std::make_shared<PaidFilterNotifier>(); }};
// Two providers of one type, each with its own instance: the search text and the test message do
// not mix.
const Provider<TextStateNotifier> intentionsSearchQueryProvider{
    "intentionsSearchQueryProvider", [](ProviderContainer &) { return std::make_shared<TextStateNotifier>(); }};
const Provider<TextStateNotifier> intentionsTestMessageProvider{
    "intentionsTestMessageProvider", [](ProviderContainer &) { return std::make_shared<TextStateNotifier>(); }};

} // namespace intentions
