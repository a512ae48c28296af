/*
 * Keeps one parish's register as an ordered list of acts, narrows it by the search and the filter,
 * and publishes the outcome as a State through stateChanged. A repository subscription opened by
 * load() hands lists to deliver(), from where they pass through sorting and narrowing to
 * applyShown(), which writes the loaded state. Small lists are handled on the calling thread; big
 * ones, or all of them when the inputs ask for it, are prepared on a worker that gets copies.
 * Continuations compare m_generation, m_listVersion and m_started with the values they were
 * started under, so a late result gives way to a newer one. Writes go to the repository and report
 * a refusal through setWriteError(), while the undoable ones also give the history their redo and
 * undo steps.
 */
#pragma once

#include <QUuid>

#include "base/async/future_utils.h"
#include "base/utils/freed_memory.h"
#include "base/utils/text_case.h"
#include "data/local/calendar_day.h"
#include "features/sacraments/common/register_act_order.h"

// The template bodies of RegisterListNotifier; included by its header only.

#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <atomic>
#include <limits>

template <typename T, typename Row>
RegisterListNotifier<T, Row>::RegisterListNotifier(Inputs inputs, QObject *parent)
    : RegisterListNotifierBase(parent), m_in(std::move(inputs)), m_guard(this)
{
    m_onWorker = m_in.background;
    m_timer.setSingleShot(true);
    m_timer.setInterval(debounceMs);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { applyFilter(); });
    if (m_in.search)
        QObject::connect(m_in.search, &RegisterSearchQueryNotifier::stateChanged, this, [this] { scheduleApply(); });
    if (m_in.filter)
        QObject::connect(m_in.filter, &RegisterFilterNotifier::stateChanged, this, [this] { scheduleApply(); });
    m_parishId = m_in.parishId ? m_in.parishId() : std::nullopt;
    // An empty id counts as no parish, here and in parishMaybeChanged(), so the rest of the code
    // only has to test whether m_parishId holds a value.
    if (m_parishId && m_parishId->isEmpty())
        m_parishId.reset();
    if (m_parishId) {
        const QString id = *m_parishId;
        // The first load runs from the event loop, not inside the constructor. By then the parish
        // may have changed, in which case parishMaybeChanged() has already loaded the new one, or
        // another call may have subscribed; both tests keep the book from being read twice.
        async::post(this, [this, id] {
            if (m_parishId == id && !m_subscription)
                load(id);
        });
    }
}

// m_latestList is shared with the closures that supersededSince() gives to workers, so they can
// still read it once the notifier is gone. The largest value matches no list version reached by
// counting up, which makes those closures answer true.
template <typename T, typename Row>
RegisterListNotifier<T, Row>::~RegisterListNotifier()
{
    // A lowering still under way is for a list nobody shows any more: it stops at its next look
    // instead of holding a worker and the allocator while the next page reads its book.
    m_latestList->store(std::numeric_limits<quint64>::max());
}

// The one place that replaces m_state, so a change cannot miss the signal. The id set is checked
// before the signal goes out. appendUnshown() sets m_shownIdsOf to its new list before calling
// this, which is why its set survives the call.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::setState(State state)
{
    m_state = std::move(state);
    // The id set belongs to one published list; another one drops it (and the list it held).
    if (!m_shownIdsOf.isEmpty() && !m_shownIdsOf.isSameAs(m_state.items)) {
        m_shownIdsOf.clear();
        m_shownIds.clear();
    }
    Q_EMIT stateChanged();
}

// The items on show stay in the state; only the status and the texts change. The message goes into
// two fields: clearError() later resets error alone, while errorMessage and the error status stay
// until another state is set.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::setError(const QString &message)
{
    State s = m_state;
    s.status = RegisterListStatus::error;
    s.errorMessage = message;
    s.error = message;
    s.isRefreshing = false;
    setState(std::move(s));
}

template <typename T, typename Row>
QString RegisterListNotifier<T, Row>::textOf(const Failure &failure) const
{
    return m_in.failureText ? m_in.failureText(failure) : failure.message();
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::setWriteError(const Failure &failure)
{
    const QString message = textOf(failure);
    setError(message);
    // The older clearing is cancelled even when errorClearMs is zero or less and no new one is
    // started; in that case the message stands until something else clears it.
    m_errorClear.reset();
    if (m_in.errorClearMs <= 0)
        return;
    const RegisterDelay delay = m_in.delay ? m_in.delay : registerTimerDelay();
    QPointer<QObject> guard(this);
    // A newer error replaces this handle, which cancels the older clearing.
    m_errorClear = delay(m_in.errorClearMs, [this, guard, message] {
        // The text is compared because another error may have been set meanwhile without touching
        // this handle, as deliver() does through setError(); that one must not be cleared by this
        // delay.
        if (guard && m_state.error == message)
            clearError();
    });
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::clearError()
{
    if (!m_state.error)
        return;
    State s = m_state;
    s.error.reset();
    setState(std::move(s));
}

// Does nothing when the id is the same as before, so it can be called whenever the parish might
// have changed. On a real change the old parish's list, order and subscription are dropped first
// and an empty state is published, so load() finds no shown acts to hand on and starts as a first
// load.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::parishMaybeChanged()
{
    std::optional<QString> id = m_in.parishId ? m_in.parishId() : std::nullopt;
    if (id && id->isEmpty())
        id.reset();
    if (id == m_parishId)
        return;
    m_timer.stop();
    m_subscription.reset();
    m_subscribedParish.reset();
    m_sorted.clear();
    m_sortedItems.clear();
    m_heldInActOrder = false;
    m_prepared.reset();
    m_onWorker = m_in.background;
    // Texts still being lowered for the old parish carry the old version, and the continuation in
    // lowerInBackground() refuses them because of this step.
    ++m_listVersion;
    m_parishId = id;
    setState(State{});
    if (m_parishId)
        load(*m_parishId);
}

// Starting a running single-shot timer begins its wait anew, so a burst of keystrokes ends in one
// applyFilter(), debounceMs after the last of them. With immediate set there is no wait at all.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::scheduleApply()
{
    if (!m_parishId)
        return;
    if (m_in.immediate)
        applyFilter();
    else
        m_timer.start();
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::applyFilter()
{
    if (!m_parishId)
        return;
    // The live list of the parish is already held: only the narrowing changed.
    if (m_subscription && m_subscribedParish == m_parishId) {
        if (m_state.status == RegisterListStatus::loaded)
            publish();
        return;
    }
    load(*m_parishId);
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::load(const QString &parishId)
{
    State s = m_state;
    // A list already on show stays visible during the read and is only flagged as refreshing; a
    // first load, or one after an error, shows the loading status instead. applyShown() ends both.
    if (s.status == RegisterListStatus::loaded)
        s.isRefreshing = true;
    else
        s.status = RegisterListStatus::loading;
    setState(std::move(s));

    // A reload of the parish on show (after a save, an undo) reads the book again: its acts are
    // taken from the list on show where unchanged, else the book would be held twice meanwhile.
    const QList<T> shown = m_subscription && m_subscribedParish == parishId ? m_sortedItems.heldList() : QList<T>();
    // The list on show was copied from m_sortedItems just before, since that copy is taken only
    // while the subscription still stands for this parish. Swapping the two steps would always
    // hand the store an empty list.
    m_subscription.reset();
    // A worker may still be preparing the previous list. Its continuation compares its version
    // with this field, so at zero it no longer matches and cannot release a hold belonging to the
    // new subscription.
    m_preparingVersion = 0;
    m_subscribedParish = parishId;
    // Narrowings started under the previous subscription carry the old number and are dropped when
    // they come back.
    ++m_generation;
    auto repo = repository();
    if (!repo) {
        setError(QStringLiteral("Brak dostępu do bazy danych."));
        return;
    }
    QPointer<QObject> guard(this);
    m_subscription = repo->watchInActOrder(
        parishId,
        [this, guard](const Result<QList<T>> &result, typename RegisterRepository<T>::ActOrder actOrder, RegisterSyncMarks marks) {
            if (guard)
                deliver(result, std::move(actOrder), std::move(marks));
        },
        shown);
    // A new subscription knows nothing of holds asked for earlier, so a hold still in force is
    // passed on to it here.
    if (m_subscription && deliveriesHeld())
        m_subscription->hold();
}

// Holds are counted, so callers can overlap: after two holds and one release the count is still
// one. The subscription hears of it only when the answer of deliveriesHeld() changes. A hold taken
// while there is no subscription is kept in the count and applied by load().
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::holdDeliveries()
{
    const bool was = deliveriesHeld();
    ++m_holds;
    if (!was && m_subscription)
        m_subscription->hold();
}

// A release without a matching hold is ignored, so the count cannot drop below zero and cancel a
// hold somebody takes later.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::releaseDeliveries()
{
    if (m_holds == 0)
        return;
    --m_holds;
    if (!deliveriesHeld() && m_subscription)
        m_subscription->release();
}

// Records which list version a worker is preparing, zero meaning none. The subscription gets
// hold() or release() only if this changes the answer of deliveriesHeld(), so calls made by
// holdDeliveries() are not repeated or undone by it.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::setPreparing(quint64 version)
{
    const bool was = deliveriesHeld();
    m_preparingVersion = version;
    if (!m_subscription || was == deliveriesHeld())
        return;
    if (was)
        m_subscription->release();
    else
        m_subscription->hold();
}

// Lets go of a replaced list without stopping the UI thread on it. Below registerBigList the
// leftovers are simply destroyed with this call; otherwise they move into a shared holder that is
// posted to the event loop and from there passed to releaseOnWorker(). The largest of the three
// parts decides, since a list may be held in only one of them.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::letGoLater(Leftovers left)
{
    // A small list frees faster than the hand-over costs.
    const qsizetype size = std::max({left.list.size(), qsizetype(left.entries.size()),
                                     left.prepared ? left.prepared->sorted.size() : qsizetype(0)});
    if (size < registerBigList)
        return;
    // Queued behind the page's own handling of the new list, which drops its share of this one.
    auto held = std::make_shared<Leftovers>(std::move(left));
    async::post(this, [held]() mutable { releaseOnWorker(std::move(held)); });
}

// Takes a list from the subscription. There are three ways out: the acts already on show need
// nothing more than their new marks; a big or background list is kept as delivered and goes to
// narrowInBackground(); the others are ordered and published at once, and their texts are lowered
// afterwards. A failed read changes the state to an error and leaves the held list alone.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::deliver(const Result<QList<T>> &result, typename RegisterRepository<T>::ActOrder actOrder,
                                           RegisterSyncMarks marks)
{
    if (!result) {
        setError(textOf(result.error()));
        return;
    }
    const RegisterDescriptor<T, Row> &d = *m_in.descriptor;
    const QList<T> &records = *result;
    // True only if the delivered list shares its storage with the held one and nothing else is
    // pending. A refresh under way must go on even with the same acts, because applyShown() is
    // what clears isRefreshing. An empty list never counts as the same.
    const bool sameActs = m_state.status == RegisterListStatus::loaded && !m_state.isRefreshing && m_heldInActOrder
                          && !records.isEmpty()
                          && records.isSharedWith(m_sortedItems.heldList()) && m_sortedItems.size() == records.size()
                          && actOrder && qsizetype(actOrder->size()) == records.size();
    // Taken before the early return: a delivery can bring the same acts with new marks, and
    // changedMark() reads them from here.
    m_marks = std::move(marks);
    // The acts on show again, as a push left them or as they were: their order, entries, lowered
    // texts and fingerprint stand, and the page keeps its rows.
    if (sameActs)
        return;
    // The version rises before anything is replaced, and storing it in m_latestList makes workers
    // still lowering an earlier list stop at their next check.
    ++m_listVersion;
    m_latestList->store(m_listVersion);
    // The old list is moved aside, not overwritten, so that it is not freed here before the new
    // one is shown; letGoLater() gets it at the end of either route.
    Leftovers replaced{std::move(m_sortedItems), std::move(m_sorted), std::move(m_prepared)};
    // A big book is sorted on a worker whatever the register: on the UI thread its sort alone
    // would hold the screen.
    m_onWorker = m_in.background || records.size() >= registerBigList;
    // In the store's act order when it made one: then never sorted here.
    m_heldInActOrder = actOrder && qsizetype(actOrder->size()) == records.size();
    // An order is used only if it has one position for each act. With 5 positions for 6 acts
    // m_heldInActOrder is false, and the list is kept as delivered and sorted later, below or on
    // the worker.
    RegisterItems<T> delivered = m_heldInActOrder ? RegisterItems<T>(records, std::move(*actOrder)) : RegisterItems<T>(records);
    if (m_onWorker) {
        // Held as delivered until a worker has sorted and prepared it.
        m_sortedItems = std::move(delivered);
        m_sorted.clear();
        m_prepared.reset();
        // From here the subscription is held back until the narrowing of this very version
        // returns, or fails, and calls setPreparing(0). It therefore has to be set before
        // narrowInBackground() starts the worker.
        if (records.size() >= registerBigList)
            setPreparing(m_listVersion);
        narrowInBackground();
        letGoLater(std::move(replaced));
        return;
    }
    // What a worker still narrows of an earlier list is not shown over this one.
    m_applied = ++m_started;
    std::vector<Entry> entries;
    if (m_heldInActOrder) {
        m_sortedItems = std::move(delivered);
        entries.resize(size_t(m_sortedItems.size()));
        // The acts are visited as they are stored, but i is the position in the list, so the
        // entries still stand beside the acts they belong to.
        m_sortedItems.forEachStored([&](qsizetype i, const T &record) { entries[size_t(i)].date = d.dateOf(record); });
    } else {
        m_sortedItems = sortedByAct(d, records, &entries);
    }
    m_sorted = std::move(entries);
    // The new entries hold dates only. publish() calls lowerOnce() by way of filtered() if the
    // current query needs the texts.
    m_lowered = false;
    m_forceReplace = m_state.status != RegisterListStatus::loaded;
    publish();
    letGoLater(std::move(replaced));
    // Comes after publish() so the list appears without waiting for it. If a search was active,
    // lowerOnce() has already made the texts and this returns at once.
    lowerInBackground();
}

// Gives a value only where the store's mark differs from the act's own flag. An act flagged
// unsynced with a mark of true gives true; with a mark of false, or with no mark for its id, it
// gives nothing and the act can be used as it is.
template <typename T, typename Row>
std::optional<bool> RegisterListNotifier<T, Row>::changedMark(const T &act) const
{
    const RegisterDescriptor<T, Row> &d = *m_in.descriptor;
    if (m_marks)
        if (const auto it = m_marks->constFind(d.idOf(act)); it != m_marks->cend() && *it != d.isSyncedOf(act))
            return *it;
    return std::nullopt;
}

template <typename T, typename Row>
T RegisterListNotifier<T, Row>::asStored(const T &act) const
{
    if (const auto mark = changedMark(act))
        return m_in.descriptor->withSynced(act, *mark);
    return act;
}

// Reading through at() leaves the implicitly shared list shared; only the write through acts[i]
// makes a copy of it. A list in which no mark differs thus comes back without having been copied.
template <typename T, typename Row>
QList<T> RegisterListNotifier<T, Row>::asStored(QList<T> acts) const
{
    if (!m_marks)
        return acts;
    for (qsizetype i = 0; i < acts.size(); ++i)
        if (const auto mark = changedMark(acts.at(i)))
            acts[i] = m_in.descriptor->withSynced(acts.at(i), *mark);
    return acts;
}

// Makes the lower-cased search and officiant texts, one pair for each position of the sorted list.
// An empty result for a list that is not empty means the work was given up, which is why callers
// compare the size with their entries before taking it. It uses no member fields and so can run on
// a worker.
template <typename T, typename Row>
typename RegisterListNotifier<T, Row>::LoweredTexts
RegisterListNotifier<T, Row>::loweredTexts(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &sorted,
                                           const std::function<bool()> &superseded)
{
    const qsizetype n = sorted.size();
    // The vector has its full size from the start and each part writes only its own positions, so
    // the parts need no lock between them.
    LoweredTexts out(static_cast<size_t>(n));
    std::atomic<bool> givenUp = false;
    // In list order: a search scans the texts in that order, so they are laid out in it.
    auto lowerPart = [&](qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            // A list delivered since (an import's batches come one after another) makes this one moot.
            if ((i - from) % 1024 == 0 && (givenUp.load(std::memory_order_relaxed) || (superseded && superseded()))) {
                // Tells the other parts to stop too; they see it at their next check, made once in
                // 1024 records.
                givenUp = true;
                return;
            }
            const T &record = sorted.at(i);
            out[size_t(i)] = {lowered(d.searchFields(record)), lowered(d.officiantNames(record))};
        }
    };
    // A big book is lowered in parts side by side: a search typed as the list appears waits
    // for all of it. A part not yet started when its result is awaited runs on this thread.
    constexpr qsizetype partFrom = 20000;
    // With 50000 acts and 8 threads there are 2 parts, as 50000 / 20000 gives 2 and the limit is
    // 4. Below 20000 acts the division gives 0, which is raised to 1. On a single core the limit
    // itself would be 0, hence the inner max.
    const qsizetype parts = std::clamp<qsizetype>(n / partFrom, 1, std::max(1, QThread::idealThreadCount() / 2));
    QList<QFuture<void>> others;
    // One part ends where the next begins, so nothing is skipped or done twice: 100000 acts in 3
    // parts split at 33333 and 66666, and the last part ends at exactly 100000. Part 0 runs on
    // this thread below.
    for (qsizetype k = 1; k < parts; ++k)
        others << QtConcurrent::run([&lowerPart, k, n, parts] { lowerPart(n * k / parts, n * (k + 1) / parts); });
    lowerPart(0, n / parts);
    // The parts hold references to lowerPart, out and givenUp, which live in this call, so it may
    // not return before every one of them has finished.
    for (QFuture<void> &f : others)
        f.waitForFinished();
    if (givenUp)
        return {};
    return out;
}

// Starts lowering the held list ahead of need, so the first search finds its texts made. Nothing
// is started if the texts exist, the list is empty or an import is running. Used for lists held on
// this thread; lowerPreparedInBackground() is its counterpart for prepared ones.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::lowerInBackground()
{
    // While an import delivers list after list, each would be lowered only to be dropped.
    if (m_lowered || m_sorted.empty() || m_importRun)
        return;
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    const RegisterItems<T> sorted = m_sortedItems;
    // Tells lowerOnce() that m_lowering belongs to the current list and can be waited for.
    m_loweringOf = m_listVersion;
    m_lowering = QtConcurrent::run([d, sorted, superseded = supersededSince(m_listVersion)] {
        return loweredTexts(*d, sorted, superseded);
    });
    QPointer<QObject> guard(this);
    // The texts fit by position only, so they are taken just for the version they were made from.
    // optimisticallyRemove() raises the version when it shifts these positions, and lowerOnce()
    // may have taken the texts already.
    finishedHere(m_lowering).then(this, [this, guard, version = m_listVersion](const LoweredTexts &texts) {
        if (guard && version == m_listVersion && !m_lowered)
            takeLowered(texts);
    });
}

// Returns a check that turns true once a list with another version has been stored. Storing the
// current version first makes the check start out false for it. The closure holds m_latestList and
// not the notifier, so a worker can call it at any time.
template <typename T, typename Row>
std::function<bool()> RegisterListNotifier<T, Row>::supersededSince(quint64 version)
{
    m_latestList->store(m_listVersion);
    return [latest = m_latestList, version] { return latest->load() != version; };
}

// Copies lowered texts into the entries by position. A size that differs, as with a lowering given
// up midway, changes nothing and answers false, so the caller can lower the list itself.
template <typename T, typename Row>
bool RegisterListNotifier<T, Row>::takeLowered(const LoweredTexts &texts)
{
    if (texts.size() != m_sorted.size())
        return false;
    for (size_t i = 0; i < texts.size(); ++i) {
        m_sorted[i].search = texts[i].first;
        m_sorted[i].officiants = texts[i].second;
    }
    m_lowered = true;
    m_loweringOf = 0;
    // An empty future takes the place of the finished one, which would otherwise go on holding the
    // texts.
    m_lowering = QFuture<LoweredTexts>();
    return true;
}

// Lowers the prepared list on a worker and swaps in the result. Prepared objects are shared and
// constant, so the lowered form is another object, and the pointer serves as the list's identity:
// m_loweringPrepared says which one is being worked on and stops a second start for the same one.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::lowerPreparedInBackground()
{
    if (!m_prepared || m_prepared->lowered || m_loweringPrepared == m_prepared || m_importRun)
        return;
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    const std::shared_ptr<const Prepared> prepared = m_prepared;
    // narrowInBackground() compares this with its own list to decide whether it can wait for the
    // lowering instead of repeating it.
    m_loweringPrepared = prepared;
    m_preparedLowering = QtConcurrent::run([d, prepared, superseded = supersededSince(m_listVersion)] {
        return loweredForm(*d, prepared, superseded);
    });
    QPointer<QObject> guard(this);
    finishedHere(m_preparedLowering).then(this, [this, guard, prepared](const std::shared_ptr<const Prepared> &lower) {
        if (!guard || m_loweringPrepared != prepared)
            return;
        m_loweringPrepared.reset();
        // The finished future would hold the lowered list after the notifier lets it go, and
        // the next lowering's start would free it here, on the UI thread.
        m_preparedLowering = QFuture<std::shared_ptr<const Prepared>>();
        // Only the list it was made from takes it: a later delivery or removal made another one.
        if (m_prepared == prepared && lower->lowered) {
            m_prepared = lower;
            m_sortedItems = m_prepared->sorted;
        }
    });
}

// Puts the records in act order and, if asked, fills the entries' dates to match. With an order of
// 2, 0, 1 the first entry gets the date of record 2, the second that of record 0. The order is
// used for the dates before it is moved into picked(); afterwards it would be empty.
template <typename T, typename Row>
RegisterItems<T> RegisterListNotifier<T, Row>::sortedByAct(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &records,
                                                            std::vector<Entry> *entries)
{
    const qsizetype n = records.size();
    // What outlives the sort is made first and the sort's own vectors are let go before the
    // list's positions are copied: freed, they lie above what stays and the heap can shrink.
    if (entries)
        entries->assign(size_t(n), Entry());
    std::vector<qsizetype> order = register_order::actOrder(
        n, [&](qsizetype i) { return d.actNumberOf(records.at(i)); }, [&](qsizetype i) { return d.dateOf(records.at(i)); });
    if (entries)
        for (size_t i = 0; i < order.size(); ++i)
            (*entries)[i].date = d.dateOf(records.at(order[i]));
    return records.picked(std::move(order));
}

// The separator keeps a search from matching across the end of one field and the start of the
// next: "Jan" followed by "Anna" must not answer a search for "nan".
template <typename T, typename Row>
QString RegisterListNotifier<T, Row>::lowered(const QStringList &fields)
{
    return lowerCaseJoined(fields, fieldSeparator);
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::lowerEntry(const RegisterDescriptor<T, Row> &d, const T &record, Entry &e)
{
    e.search = lowered(d.searchFields(record));
    e.officiants = lowered(d.officiantNames(record));
}

// The text must be lower-case already, since it is compared with lowered text as it stands. The
// separate fields are read only if the text contains the separator, so callers may pass an empty
// list otherwise, as keep() does.
template <typename T, typename Row>
bool RegisterListNotifier<T, Row>::holds(const QString &joined, const QStringList &fieldsIfNeeded, const QString &text)
{
    // A text holding the separator itself could match across two fields: those look field by field.
    if (text.contains(fieldSeparator))
        return std::any_of(fieldsIfNeeded.cbegin(), fieldsIfNeeded.cend(),
                           [&](const QString &f) { return f.toLower().contains(text); });
    return joined.contains(text);
}

// Makes sure the entries have their texts before keep() reads them on this thread. If a worker is
// already lowering this version, result() waits for it; if that one was given up, takeLowered()
// refuses it and the loop below does the work.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::lowerOnce()
{
    if (m_lowered)
        return;
    if (m_loweringOf != 0 && m_loweringOf == m_listVersion) {
        // Started when the list was shown: what is left of it is shorter than lowering anew.
        if (takeLowered(m_lowering.result()))
            return;
    }
    const RegisterDescriptor<T, Row> &d = *m_in.descriptor;
    // In list order: a search scans the texts in that order, so they are laid out in it.
    for (size_t i = 0; i < m_sorted.size(); ++i)
        lowerEntry(d, m_sortedItems.at(qsizetype(i)), m_sorted[i]);
    m_lowered = true;
    m_loweringOf = 0;
    m_lowering = QFuture<LoweredTexts>();
}

// Builds the form a worker hands back: the acts in order, with one entry beside each. Without sort
// the records must be in act order already. If lowering was not asked for or was given up, the
// entries carry dates only and lowered stays false, which callers have to check before searching.
template <typename T, typename Row>
std::shared_ptr<const typename RegisterListNotifier<T, Row>::Prepared>
RegisterListNotifier<T, Row>::prepare(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &records, bool sort, bool lower,
                                      const std::function<bool()> &superseded)
{
    auto out = std::make_shared<Prepared>();
    if (sort) {
        out->sorted = sortedByAct(d, records, &out->entries);
    } else {
        out->sorted = records;
        out->entries.resize(size_t(out->sorted.size()));
        out->sorted.forEachStored([&](qsizetype i, const T &record) { out->entries[size_t(i)].date = d.dateOf(record); });
    }
    if (lower) {
        LoweredTexts texts = loweredTexts(d, out->sorted, superseded);
        if (texts.size() == out->entries.size()) {
            for (size_t i = 0; i < texts.size(); ++i) {
                out->entries[i].search = std::move(texts[i].first);
                out->entries[i].officiants = std::move(texts[i].second);
            }
            out->lowered = true;
        }
    }
    return out;
}

// Returns the same pointer if the list is lowered already or the lowering was given up, so the
// caller tells success by the lowered flag and not by getting a new object.
template <typename T, typename Row>
std::shared_ptr<const typename RegisterListNotifier<T, Row>::Prepared>
RegisterListNotifier<T, Row>::loweredForm(const RegisterDescriptor<T, Row> &d, const std::shared_ptr<const Prepared> &prepared,
                                          const std::function<bool()> &superseded)
{
    if (prepared->lowered)
        return prepared;
    LoweredTexts texts = loweredTexts(d, prepared->sorted, superseded);
    if (texts.size() != prepared->entries.size())
        return prepared;
    // A copy is filled and not the given object, because other threads may be reading that one
    // through their own pointers.
    auto out = std::make_shared<Prepared>(*prepared);
    for (size_t i = 0; i < texts.size(); ++i) {
        out->entries[i].search = std::move(texts[i].first);
        out->entries[i].officiants = std::move(texts[i].second);
    }
    out->lowered = true;
    return out;
}

// Returns the positions that pass the search and the filter, ascending, so the act order survives
// the narrowing. The entries must stand beside the sorted acts and the search must be lower-case.
// If there is a search or an officiant, the entries must have been lowered first, else nothing
// would match.
template <typename T, typename Row>
std::vector<qsizetype> RegisterListNotifier<T, Row>::keep(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &sorted,
                                                          const std::vector<Entry> &entries, const QString &search,
                                                          const std::optional<RegisterFilterParams> &filter)
{
    const QString officiant = filter && filter->officiant ? filter->officiant->toLower() : QString();
    // Blank values are left out, so an empty field does not narrow the list. An act has to meet
    // all the remaining criteria, and one for which the descriptor gives no text is dropped.
    QList<std::pair<QString, QString>> criteria;
    if (filter && d.criterionText)
        for (auto it = filter->texts.cbegin(); it != filter->texts.cend(); ++it)
            if (!it.value().isEmpty())
                criteria.append({it.key(), it.value().toLower()});
    // Decided once for the whole pass: building the field lists of every act is costly and holds()
    // reads them only for a text that contains the separator.
    const bool bySeparator = search.contains(fieldSeparator) || officiant.contains(fieldSeparator);
    std::vector<qsizetype> kept;
    kept.reserve(entries.size());
    for (qsizetype i = 0; i < qsizetype(entries.size()); ++i) {
        const Entry &e = entries[size_t(i)];
        if (filter) {
            // Both bounds are inclusive: an act dated exactly on dateFrom or dateTo is kept, as
            // neither date is before the other.
            if (filter->dateFrom && e.date.isBefore(*filter->dateFrom))
                continue;
            if (filter->dateTo && filter->dateTo->isBefore(e.date))
                continue;
            if (!officiant.isEmpty()
                && !holds(e.officiants, bySeparator ? d.officiantNames(sorted.at(i)) : QStringList(), officiant))
                continue;
            if (std::any_of(criteria.cbegin(), criteria.cend(), [&](const std::pair<QString, QString> &c) {
                    const std::optional<QString> text = d.criterionText(sorted.at(i), c.first);
                    return !text || !text->contains(c.second, Qt::CaseInsensitive);
                }))
                continue;
        }
        if (!search.isEmpty() && !holds(e.search, bySeparator ? d.searchFields(sorted.at(i)) : QStringList(), search))
            continue;
        kept.push_back(i);
    }
    return kept;
}

// Comparing the sizes is enough, because keep() names each position at most once: as many
// positions as acts means all of them, in their order.
template <typename T, typename Row>
RegisterItems<T> RegisterListNotifier<T, Row>::pick(const RegisterItems<T> &sorted, std::vector<qsizetype> kept)
{
    // A narrowing that keeps everything shares the held list; else it holds the kept positions.
    if (qsizetype(kept.size()) == sorted.size())
        return sorted;
    return sorted.picked(std::move(kept));
}

// Lower-cased here because holds() compares the text as it is. With trimSearch a query of " Jan "
// becomes "jan", and one of blanks only becomes empty and narrows nothing.
template <typename T, typename Row>
QString RegisterListNotifier<T, Row>::currentSearch() const
{
    const QString typed = m_in.search ? m_in.search->state() : QString();
    return (m_in.trimSearch ? typed.trimmed() : typed).toLower();
}

template <typename T, typename Row>
RegisterItems<T> RegisterListNotifier<T, Row>::filtered()
{
    const std::optional<RegisterFilterParams> filter = m_in.filter ? m_in.filter->state() : std::nullopt;
    const QString search = currentSearch();
    // Returns the held list itself, not a copy of its positions, so hashOf() recognises it and can
    // reuse the hash of the whole register.
    if ((!filter || filter->isEmpty()) && search.isEmpty())
        return m_sortedItems;
    // Only the officiant and the search read the lowered texts. A filter by dates or criteria
    // alone therefore does not wait for them.
    const bool byOfficiant = filter && filter->officiant && !filter->officiant->isEmpty();
    if (byOfficiant || !search.isEmpty())
        lowerOnce();
    return pick(m_sortedItems, keep(*m_in.descriptor, m_sortedItems, m_sorted, search, filter));
}

// Joins the ids in list order with "|", the form appendUnshown() extends. It covers ids only: an
// edited act leaves it unchanged, and applyShown() compares the acts as well. An empty list gives
// an empty string.
template <typename T, typename Row>
QString RegisterListNotifier<T, Row>::fingerprint(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &list)
{
    const qsizetype n = list.size();
    if (n == 0)
        return QString();
    // Both passes read the acts as they lie in memory (read in list order, every act and its id
    // would miss the cache): the first measures the ids, the second copies each straight to its
    // place in the joined text, with no second copy of the ids staged beside it.
    std::vector<qsizetype> at(size_t(n) + 1, 0); // where each position's id starts
    list.forEachStored([&](qsizetype i, const T &record) { at[size_t(i) + 1] = d.idOf(record).size() + 1; });
    // Turns the lengths into starting places. For the ids "a7", "b" and "c12" the array goes from
    // 0, 3, 2, 4 to 0, 3, 5, 9: "b" starts at 3, "c12" at 5, and the text is 9 - 1 = 8 characters
    // long, since no separator follows the last id.
    for (size_t i = 1; i < at.size(); ++i)
        at[i] += at[i - 1];
    // The characters may start out uninitialized because the ids and the separators between them
    // fill the length exactly. That requires idOf() to give the same id in both passes.
    QString out(at.back() - 1, Qt::Uninitialized);
    char16_t *to = reinterpret_cast<char16_t *>(out.data());
    list.forEachStored([&](qsizetype i, const T &record) {
        const QString id = d.idOf(record);
        char16_t *end = std::copy_n(id.utf16(), id.size(), to + at[size_t(i)]);
        if (i + 1 < n)
            *end = u'|';
    });
    return out;
}

// Gives the fingerprint of a list, using the one made on a worker if there is one. Only the whole
// register's hash is kept, and only while m_wholeHashOf is the same list as m_sortedItems; the
// first test drops it otherwise. Clearing a search therefore costs no new pass over the ids.
template <typename T, typename Row>
QString RegisterListNotifier<T, Row>::hashOf(const RegisterItems<T> &list, std::optional<QString> made)
{
    auto same = [](const RegisterItems<T> &a, const RegisterItems<T> &b) { return a.isSameAs(b); };
    // A new or changed register lets the old list go.
    if (!same(m_wholeHashOf, m_sortedItems)) {
        m_wholeHashOf.clear();
        m_wholeHash.clear();
    }
    if (same(list, m_wholeHashOf))
        return m_wholeHash;
    QString hash = made ? std::move(*made) : fingerprint(list);
    // The whole register comes back whenever a search is cleared: its hash is made once.
    if (same(list, m_sortedItems)) {
        m_wholeHashOf = list;
        m_wholeHash = hash;
    }
    return hash;
}

// Sorts, lowers and narrows given records in one go, on the calling thread and without the
// notifier's fields. The search must be lower-case already, as keep() does not convert it. If
// there is nothing to narrow, shown and sorted are the same list.
template <typename T, typename Row>
RegisterNarrowing<T> RegisterListNotifier<T, Row>::narrow(const RegisterDescriptor<T, Row> &d, const QList<T> &records,
                                                          bool sort, const QString &search,
                                                          const std::optional<RegisterFilterParams> &filter)
{
    const std::shared_ptr<const Prepared> prepared = prepare(d, records, sort, true);
    RegisterNarrowing<T> out;
    out.sorted = prepared->sorted;
    out.shown = (!filter || filter->isEmpty()) && search.isEmpty()
                    ? out.sorted
                    : pick(prepared->sorted, keep(d, prepared->sorted, prepared->entries, search, filter));
    return out;
}

// Narrows on a worker with the search and filter as they are at this call. The first run for a
// delivery also orders the list and makes its entries, which come back as m_prepared; later runs
// start from that. The result returns to the notifier's thread, where it is checked for being
// outdated before it is shown.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::narrowInBackground()
{
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    const QString search = currentSearch();
    const std::optional<RegisterFilterParams> filter = m_in.filter ? m_in.filter->state() : std::nullopt;
    // These numbers guard different things: the generation changes with each load, the version
    // with the held list, and started with each narrowing. A result may fit the list and still be
    // too old to show, or the other way round.
    const quint64 generation = m_generation;
    const quint64 started = ++m_started;
    const quint64 version = m_listVersion;
    // The list is sorted and lowered once per delivery; later narrowings only filter it.
    const std::shared_ptr<const Prepared> prepared = m_prepared;
    if (prepared && (!filter || filter->isEmpty()) && search.isEmpty()) {
        // Nothing to narrow: the prepared list is the result, shown now rather than after the
        // worker's turn (which a busy machine delays); results started before it are dropped.
        m_applied = started;
        m_forceReplace = m_state.status != RegisterListStatus::loaded;
        applyShown(prepared->sorted);
        return;
    }
    // With a prepared list the worker needs no records, so an empty list is captured and the
    // delivered one is not held any longer than necessary.
    const RegisterItems<T> records = prepared ? RegisterItems<T>() : m_sortedItems;
    const bool sort = !m_heldInActOrder;
    // A lowering of this very list under way is waited for rather than done twice.
    const bool awaitLowering = prepared && m_loweringPrepared == prepared;
    // A copy of the future, so the worker can wait for this lowering even if m_preparedLowering
    // has been replaced in the meantime.
    const QFuture<std::shared_ptr<const Prepared>> lowering = m_preparedLowering;
    // A delivered book is lowered here, before it is shown: a search typed as the list appears
    // finds its texts made. An import's lists come one after another and are not.
    const bool lowerDelivered = !prepared && !m_importRun;
    auto superseded = supersededSince(version);
    auto probe = m_in.onWorker;
    QPointer<QObject> guard(this);
    // The worker gets copies only (the list is shared until someone writes to it).
    finishedHere(QtConcurrent::run([d, records, sort, prepared, awaitLowering, lowering, search, filter, probe, lowerDelivered,
                                    superseded] {
        if (probe)
            probe();
        BackgroundResult out;
        // Only a query that reads texts insists on them. The final loweredForm() gets no
        // superseded check, so it finishes the work even where an earlier lowering was given up,
        // and keep() finds complete texts.
        const bool lower = looksForText(search, filter);
        out.prepared = prepared ? prepared : prepare(*d, records, sort, lower || lowerDelivered, superseded);
        if (lower && awaitLowering)
            out.prepared = lowering.result();
        // (A lowering given up for a later list leaves this one as it was.)
        if (lower)
            out.prepared = loweredForm(*d, out.prepared);
        out.shown = (!filter || filter->isEmpty()) && search.isEmpty()
                        ? out.prepared->sorted
                        : pick(out.prepared->sorted, keep(*d, out.prepared->sorted, out.prepared->entries, search, filter));
        // Made here rather than on the UI thread; a whole list prepared before keeps its own there.
        if (!prepared || !out.shown.isSameAs(out.prepared->sorted))
            out.hash = fingerprint(*d, out.shown);
        return out;
    })).then(this, [this, guard, generation, started, version](const BackgroundResult &result) {
        if (!guard || generation != m_generation)
            return;
        // Comes before the test for overtaken results: a later narrowing may have been shown
        // first, and the hold on the subscription still has to end.
        if (version == m_preparingVersion)
            setPreparing(0);
        // The prepared form is adopted even if its narrowing is no longer wanted, because sorting
        // and lowering do not depend on the query. A lowered form may replace one without texts,
        // but not the reverse.
        if (version == m_listVersion && (!m_prepared || (!m_prepared->lowered && result.prepared->lowered))) {
            // The sorted form replaces the delivered one: the acts are held once.
            m_prepared = result.prepared;
            m_sortedItems = m_prepared->sorted;
            lowerPreparedInBackground();
        }
        // A result overtaken by a later start is dropped.
        if (started <= m_applied)
            return;
        // If narrowing 7 was shown before narrowing 6 came back, m_applied is 7 and 6 has just
        // been turned away. Storing the number here does the same for those still on their way.
        m_applied = started;
        m_forceReplace = m_state.status != RegisterListStatus::loaded;
        applyShown(result.shown, result.hash);
    }).onFailed(this, [this, guard, generation, version] {
        // A preparation that failed holds the list's reads no longer.
        if (guard && generation == m_generation && version == m_preparingVersion)
            setPreparing(0);
    });
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::publish()
{
    if (m_onWorker) {
        narrowInBackground();
        return;
    }
    applyShown(filtered());
}

// Every narrowing ends here, from either thread's route. If list and hash are as before, no new
// list is published, so the page keeps its rows; a signal still goes out if a refresh has ended or
// hasMore has changed.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::applyShown(RegisterItems<T> list, std::optional<QString> made)
{
    const QString hash = hashOf(list, std::move(made));
    // The flag counts for one call only, so reading it also clears it.
    const bool force = std::exchange(m_forceReplace, false);
    // A hasMoreFrom of zero switches paging off. With 50, a list of 50 acts says there is more and
    // one of 49 says there is not.
    const bool hasMore = m_in.hasMoreFrom > 0 && list.size() >= m_in.hasMoreFrom;
    // The hash is compared first as the cheaper test. The acts follow because the hash knows only
    // ids: an act edited in place has the same hash and must still be published.
    if (!force && m_state.status == RegisterListStatus::loaded && m_state.dataHash == hash && m_state.items == list) {
        if (m_state.isRefreshing || m_state.hasMore != hasMore) {
            State s = m_state;
            s.isRefreshing = false;
            s.hasMore = hasMore;
            setState(std::move(s));
        }
        return;
    }
    State s = m_state;
    s.status = RegisterListStatus::loaded;
    s.items = std::move(list);
    s.hasMore = hasMore;
    s.isRefreshing = false;
    s.dataHash = hash;
    setState(std::move(s));
}

// Adds the page without applying the search or filter; acts whose ids are on the list already are
// skipped by appendUnshown().
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::appendPage(const QList<T> &page)
{
    if (page.isEmpty())
        return;
    appendUnshown(page, [](const T &) { return true; });
}

// Takes the acts off the list before the store has answered. They have to go from each place that
// holds them: the state, the held list with its entries, and the prepared form, or the next
// narrowing would bring them back. Ids not on the list have no effect.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::optimisticallyRemove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    const QSet<QString> gone(ids.cbegin(), ids.cend());
    const RegisterDescriptor<T, Row> &d = *m_in.descriptor;
    State s = m_state;
    s.items.removeIf([&](const T &record) { return gone.contains(d.idOf(record)); });
    s.dataHash = fingerprint(s.items);
    // Must run before m_sortedItems loses its acts, because the loop finds each entry's id by the
    // old position. Removing position 1 of 4 moves entries 2 and 3 to places 1 and 2 and leaves a
    // size of 3.
    if (!m_sorted.empty()) {
        // The entries stand beside the acts: both lose the same positions.
        size_t to = 0;
        for (size_t i = 0; i < m_sorted.size(); ++i)
            if (!gone.contains(d.idOf(m_sortedItems.at(qsizetype(i)))))
                m_sorted[to++] = std::move(m_sorted[i]);
        m_sorted.resize(to);
    }
    m_sortedItems.removeIf([&](const T &record) { return gone.contains(d.idOf(record)); });
    // A preparation still on the worker holds the removed acts: it must not become the list;
    // nor may texts lowered for the positions before the removal.
    if (!m_onWorker || !m_prepared)
        ++m_listVersion;
    if (m_prepared) {
        // A new object and not an edit of the old one, which a worker may be reading. The new
        // pointer also makes lowerPreparedInBackground() refuse texts made for the list with the
        // removed acts.
        auto left = std::make_shared<Prepared>();
        left->sorted = m_sortedItems;
        left->lowered = m_prepared->lowered;
        left->entries.reserve(m_prepared->entries.size());
        // The old prepared list still has all its acts, so its positions match its entries;
        // m_sortedItems has already been shortened and would not.
        for (qsizetype i = 0; i < m_prepared->sorted.size(); ++i)
            if (!gone.contains(d.idOf(m_prepared->sorted.at(i))))
                left->entries.push_back(m_prepared->entries[size_t(i)]);
        m_prepared = std::move(left);
    }
    setState(std::move(s));
}

// Silent if there is no parish, as it follows writes and undo steps; reload() is the variant that
// can report it.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::reloadCurrent()
{
    if (m_parishId)
        load(*m_parishId);
}

// The act leaves the list at once and a refusal by the store then appears as a write error.
// undoableDelete() uses this both as its fallback and as the delete step of its command.
template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::deleteRecord(const QString &id)
{
    optimisticallyRemove({id});
    auto repo = repository();
    if (!repo)
        return async::ready();
    QPointer<QObject> guard(this);
    return finishedHere(repo->remove(id)).then(this, [this, guard](const Result<Unit> &r) {
        if (guard && !r)
            setWriteError(r.error());
    });
}

// Reads the act from the store before deleting it, because the undo needs the whole act and not
// just its id. If it cannot be read, or there is no history, the act is deleted without an undo.
template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::undoableDelete(const QString &id)
{
    auto repo = repository();
    if (!repo)
        return async::ready();
    QPointer<QObject> guard(this);
    QFuture<Result<T>> fetch = repo->getById(id);
    return unwrappedHere(finishedHere(fetch)
        .then(this,
              [this, guard, id, repo](const Result<T> &found) -> QFuture<void> {
                  if (!guard)
                      return async::ready();
                  if (!found || !m_in.history)
                      return deleteRecord(id);
                  const T record = *found;
                  // The steps may run long after this call, so each asks for the repository again
                  // and checks the guard first. The record is held by value, as the store no
                  // longer has it when it is to be restored.
                  auto command = std::make_shared<DeleteCommand>(
                      m_in.descriptor->texts.deleteCommandLabel, [this, guard, id] {
                          return guard ? deleteRecord(id) : async::ready();
                      },
                      [this, guard, record] {
                          auto current = guard ? repository() : nullptr;
                          if (!current)
                              return async::ready();
                          return finishedHere(current->restore({record})).then(this, [this, guard](const Result<Unit> &) {
                              if (guard)
                                  reloadCurrent();
                          });
                      });
                  return m_in.history->execute(command);
              })
        );
}

template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::undoableBulkDelete(const QStringList &ids)
{
    if (ids.isEmpty())
        return async::ready();
    auto repo = repository();
    if (!repo)
        return async::ready();
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    // Copies the acts on show by id, which saves a read from the store for each of them.
    QHash<QString, T> shown;
    for (const T &record : std::as_const(m_state.items))
        shown.insert(d->idOf(record), record);
    // Records on the list are taken from it, the others fetched; ids found nowhere drop out.
    QList<QFuture<Result<T>>> fetches;
    for (const QString &id : ids) {
        auto it = shown.constFind(id);
        fetches.append(it != shown.cend() ? async::ready<Result<T>>(*it) : finishedHere(repo->getById(id)));
    }
    // May only come after the loop above, and the map before it, have taken what they need; the
    // optimistic removal empties those rows from m_state.
    optimisticallyRemove(ids);
    QPointer<QObject> guard(this);
    return unwrappedHere(finishedHere(QtFuture::whenAll(fetches.begin(), fetches.end()))
        .then(this,
              [this, guard, d](const QList<QFuture<Result<T>>> &done) -> QFuture<void> {
                  if (!guard || !m_in.history)
                      return async::ready();
                  QList<T> records;
                  // A fetch that failed as a future has no result, and asking for it would throw,
                  // so the count is tested before the value.
                  for (const auto &f : done)
                      if (f.resultCount() > 0 && f.result())
                          records.append(*f.result());
                  // Used by the command for each removal. On the first run the rows are gone from
                  // the list already and the optimistic step finds nothing to remove; on a redo it
                  // is what takes them away again.
                  auto removeStep = [this, guard](const QStringList &toRemove) -> QFuture<void> {
                      auto current = guard ? repository() : nullptr;
                      if (!current)
                          return async::ready();
                      optimisticallyRemove(toRemove);
                      return finishedHere(current->removeMany(toRemove)).then(this, [this, guard](const Result<Unit> &r) {
                          if (guard && !r)
                              setWriteError(r.error());
                      });
                  };
                  auto restoreStep = [this, guard](const QList<T> &toRestore) -> QFuture<void> {
                      auto current = guard ? repository() : nullptr;
                      if (!current)
                          return async::ready();
                      return finishedHere(current->restore(toRestore)).then(this, [this, guard](const Result<Unit> &) {
                          if (guard)
                              reloadCurrent();
                      });
                  };
                  auto command = std::make_shared<BulkDeleteCommand<T>>(records, d->idOf, removeStep, restoreStep);
                  return m_in.history->execute(command);
              })
        );
}

template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::update(const T &record)
{
    auto repo = repository();
    if (!repo)
        return async::ready();
    QPointer<QObject> guard(this);
    return finishedHere(repo->update(record)).then(this, [this, guard](const Result<Unit> &r) {
        if (guard && !r)
            setWriteError(r.error());
    });
}

// Shows the loading status while the store writes and returns the store's own result, so the
// caller can react to a refusal that is also set as a write error. Without a repository the state
// is not touched.
template <typename T, typename Row>
QFuture<Result<Unit>> RegisterListNotifier<T, Row>::save(const T &record, bool isNew)
{
    auto repo = repository();
    if (!repo)
        return async::ready(Result<Unit>(fail(DatabaseFailure(QStringLiteral("Brak dostępu do bazy danych.")))));
    State s = m_state;
    s.status = RegisterListStatus::loading;
    setState(std::move(s));
    // The live list publishes the saved record and ends the loading.
    QPointer<QObject> guard(this);
    return finishedHere((isNew ? repo->add(record) : repo->update(record))).then(this, [this, guard](const Result<Unit> &r) {
        if (!guard)
            return r;
        // If the write succeeded but no delivery has ended the loading yet, the held list is
        // published again; otherwise the state could stay at loading. An empty held list is left
        // for the delivery to come.
        if (!r)
            setWriteError(r.error());
        else if (m_state.status == RegisterListStatus::loading && m_subscription && !m_sortedItems.isEmpty())
            publish();
        return r;
    });
}

// A refusal is thrown inside the continuation and so reaches the caller as a failed future;
// without a repository the call ends quietly.
template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::addMultiple(const QList<T> &records)
{
    auto repo = repository();
    if (!repo)
        return async::ready();
    QPointer<QObject> guard(this);
    return finishedHere(repo->addMany(records)).then(this, [this, guard](const Result<Unit> &r) {
        if (r)
            return;
        if (guard)
            setWriteError(r.error());
        // The caller (a batch-scan save) reports the store's refusal and keeps its review open.
        throw RegisterImportError(r.error().message());
    });
}

// Stores one batch of an import and notes what the undo will need. A store with a journal records
// that itself under a run id. For others the parish is read before and after the batch and the
// difference is added to m_lastImport. A refusal fails the returned future.
template <typename T, typename Row>
QFuture<ImportStats> RegisterListNotifier<T, Row>::addMultipleWithStats(const QList<T> &records)
{
    auto repo = repository();
    if (!repo)
        return async::failed<ImportStats>(std::make_exception_ptr(RegisterImportError(QStringLiteral("Brak dostępu do bazy danych."))));
    QPointer<QObject> guard(this);
    // Copied so that both readings are of the same parish, even if another one is chosen while the
    // batch is being written.
    const std::optional<QString> parish = m_parishId;
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    auto refused = [this, guard](const Result<ImportStats> &r) {
        if (!r) {
            if (guard)
                setWriteError(r.error());
            throw RegisterImportError(textOf(r.error()));
        }
        return *r;
    };
    // All batches share one run id, made at the first and kept until registerUndoableImport()
    // takes it. While it is set, lists delivered in between are not lowered in the background.
    if (repo->journalsImports()) {
        // The store notes what each batch created and changed as it commits it.
        if (!m_importRun)
            m_importRun = QUuid::createUuid().toString(QUuid::WithoutBraces);
        return finishedHere(repo->addFileBatch(records, *m_importRun, d->texts.importUndoPrefix)).then(this, refused);
    }
    // The parish's records before and after tell what the import created and what it changed.
    auto before = parish ? repo->readLocal(*parish) : async::ready(Result<QList<T>>(QList<T>{}));
    return unwrappedHere(finishedHere(before)
        .then(this,
              [this, guard, repo, records, parish, d, refused](const Result<QList<T>> &was) {
                  return unwrappedHere(finishedHere(repo->addManyWithStats(records)).then(this, [this, guard, repo, parish, d, was, refused](const Result<ImportStats> &r) {
                      // Throws if the store refused the batch, so the second reading below is not
                      // reached in that case.
                      const ImportStats stats = refused(r);
                      // Without a reading from before there is nothing to compare with: the batch
                      // counts as stored, but adds nothing to the effect.
                      if (!was || !parish)
                          return async::ready(stats);
                      return finishedHere(repo->readLocal(*parish)).then(this, [this, guard, d, was, stats](const Result<QList<T>> &now) {
                          if (!guard || !now)
                              return stats;
                          QHash<QString, T> previous;
                          for (const T &record : *was)
                              previous.insert(d->idOf(record), record);
                          // One import comes in batches: the effects add up until it is
                          // registered; an act created by an earlier batch stays created, a
                          // changed one keeps its value from before the first batch.
                          ImportEffect effect = m_lastImport.value_or(ImportEffect{});
                          // Looks up what earlier batches noted. An act created by batch 1 and
                          // changed by batch 2 stays in created with its latest value. One changed
                          // from A to B and then from B to C keeps A in changedBefore and gets C
                          // in changedAfter.
                          QHash<QString, qsizetype> createdAt, changedAt;
                          for (qsizetype i = 0; i < effect.created.size(); ++i)
                              createdAt.insert(d->idOf(effect.created.at(i)), i);
                          for (qsizetype i = 0; i < effect.changedAfter.size(); ++i)
                              changedAt.insert(d->idOf(effect.changedAfter.at(i)), i);
                          for (const T &record : *now) {
                              const QString id = d->idOf(record);
                              auto it = previous.constFind(id);
                              if (it != previous.cend() && *it == record)
                                  continue;
                              if (const auto c = createdAt.constFind(id); c != createdAt.cend())
                                  effect.created[*c] = record;
                              else if (const auto u = changedAt.constFind(id); u != changedAt.cend())
                                  effect.changedAfter[*u] = record;
                              else if (it == previous.cend())
                                  effect.created.append(record);
                              else {
                                  // The two lists are appended to together, so the same position
                                  // in both stands for the same act.
                                  effect.changedBefore.append(*it);
                                  effect.changedAfter.append(record);
                              }
                          }
                          m_lastImport = std::move(effect);
                          return stats;
                      });
                  }));
              })
        );
}

// A failed read is answered in the same way as a register without an import: with no run.
template <typename T, typename Row>
QFuture<std::optional<ImportRun>> RegisterListNotifier<T, Row>::lastImport()
{
    auto repo = repository();
    if (!repo || !m_parishId)
        return async::ready(std::optional<ImportRun>());
    return finishedHere(repo->lastImport(*m_parishId)).then([](const Result<std::optional<ImportRun>> &r) {
        return r ? *r : std::optional<ImportRun>();
    });
}

// A refusal becomes both a write error and a failed future; on success the book is read again
// before the store's number is passed on.
template <typename T, typename Row>
QFuture<int> RegisterListNotifier<T, Row>::undoImport(const QString &runId)
{
    auto repo = repository();
    if (!repo)
        return async::failed<int>(std::make_exception_ptr(RegisterImportError(QStringLiteral("Brak dostępu do bazy danych."))));
    QPointer<QObject> guard(this);
    return finishedHere(repo->undoImport(runId)).then(this, [this, guard](const Result<int> &r) {
        if (!r) {
            if (guard)
                setWriteError(r.error());
            throw RegisterImportError(textOf(r.error()));
        }
        if (guard)
            reloadCurrent();
        return *r;
    });
}

template <typename T, typename Row>
auto RegisterListNotifier<T, Row>::importedActsOf(const QList<T> &records) const -> ImportedActs
{
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    ImportedActs acts;
    acts.reserve(records.size());
    // Copies of their own: a file's texts are read with room to grow, which the undo would keep
    // for as long as it is offered.
    auto compact = [](const QString &text) { return QString(text.constData(), text.size()); };
    for (const T &r : records)
        acts.append({compact(d->idOf(r)), compact(d->actNumberOf(r))});
    return acts;
}

// For a journaled run only ids and act numbers are kept, not the whole acts. Otherwise the noted
// effect is taken and cleared in one step, so the next import starts with an empty one.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::registerUndoableImport(const QList<T> &records)
{
    if (records.isEmpty() || !m_in.history)
        return;
    if (m_importRun)
        return registerUndoableImport(importedActsOf(records));
    // Without a noted effect (an import that did not go through addMultipleWithStats) every
    // imported record counts as created.
    registerUndoableEffect(records.size(), std::exchange(m_lastImport, std::nullopt).value_or(ImportEffect{records, {}, {}}));
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::endFileImport()
{
    if (auto repo = repository())
        repo->endFileImport();
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::registerUndoableImport(const ImportedActs &imported)
{
    if (imported.isEmpty() || !m_in.history)
        return;
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    QPointer<QObject> guard(this);
    const QString label = d->texts.importUndoPrefix + QString::number(imported.size()) + d->texts.importUndoSuffix;
    // Taking the run id also closes the run: the next batch gets a new id, and background lowering
    // is allowed again.
    if (const std::optional<QString> run = std::exchange(m_importRun, std::nullopt)) {
        // The journal knows what to take back. The undo first notes the acts as the import
        // left them (an imported row may have matched a stored act by its number), so that
        // the redo can write them back.
        auto after = std::make_shared<QList<T>>();
        // The undo fills the list behind after and the redo writes it back. Both closures share it
        // through the pointer, so what the redo sees is what the latest undo found.
        auto redo = [this, guard, after, runId = *run]() -> QFuture<void> {
            auto current = guard ? repository() : nullptr;
            if (!current)
                return async::ready();
            return finishedHere(current->redoImport(*after, runId)).then(this, [this, guard](const Result<Unit> &) {
                if (guard)
                    reloadCurrent();
            });
        };
        auto undo = [this, guard, imported, after, d, runId = *run]() -> QFuture<void> {
            auto current = guard ? repository() : nullptr;
            if (!current)
                return async::ready();
            auto reading = m_parishId ? current->readLocal(*m_parishId) : async::ready(Result<QList<T>>(QList<T>{}));
            // The reading has to come before undoImport(), which takes away the very acts that the
            // redo will need.
            return unwrappedHere(finishedHere(reading).then(this, [this, guard, imported, after, d, runId](const Result<QList<T>> &now) {
                if (!guard)
                    return async::ready();
                after->clear();
                if (now) {
                    QHash<QString, qsizetype> byId, byNumber;
                    for (qsizetype i = 0; i < now->size(); ++i) {
                        byId.insert(d->idOf(now->at(i)), i);
                        // Acts without a number are left out, or an imported row could be matched
                        // to some unrelated act that also has none.
                        if (const QString n = d->actNumberOf(now->at(i)); !n.isEmpty())
                            byNumber.insert(n, i);
                    }
                    for (const auto &[id, number] : imported) {
                        // The id comes first and the number is the fallback. A row imported under
                        // a new id whose number matched a stored act is not found by id, but its
                        // number leads to the stored act. Rows found by neither are skipped.
                        qsizetype at = byId.value(id, -1);
                        if (at < 0 && !number.isEmpty())
                            at = byNumber.value(number, -1);
                        if (at >= 0)
                            after->append(now->at(at));
                    }
                }
                // undoImport() has already set the write error by the time it throws, so the
                // exception is swallowed here and the undo step ends normally.
                return finishedHere(undoImport(runId)).then([](int) {}).onFailed([](const std::exception &) {});
            }));
        };
        // Pushed and not executed, since the import has already been done; running the redo now
        // would write it a second time.
        m_in.history->push(std::make_shared<AddCommand>(label, redo, undo));
        return;
    }
    if (std::optional<ImportEffect> effect = std::exchange(m_lastImport, std::nullopt))
        registerUndoableEffect(imported.size(), std::move(*effect));
}

// Registers the undo for a store without a journal. The undo removes the created acts and then
// writes back the changed ones as they were; the redo restores both groups in their later form.
// The count goes into the label only and may differ from the acts in the effect.
template <typename T, typename Row>
void RegisterListNotifier<T, Row>::registerUndoableEffect(qsizetype count, const ImportEffect &effect)
{
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    QPointer<QObject> guard(this);
    const QString label = d->texts.importUndoPrefix + QString::number(count) + d->texts.importUndoSuffix;
    QStringList ids;
    for (const T &record : effect.created)
        ids.append(d->idOf(record));
    auto redo = [this, guard, again = effect.created + effect.changedAfter]() -> QFuture<void> {
        auto current = guard ? repository() : nullptr;
        if (!current)
            return async::ready();
        return finishedHere(current->restore(again)).then(this, [this, guard](const Result<Unit> &) {
            if (guard)
                reloadCurrent();
        });
    };
    auto undo = [this, guard, ids, previous = effect.changedBefore]() -> QFuture<void> {
        auto current = guard ? repository() : nullptr;
        if (!current)
            return async::ready();
        optimisticallyRemove(ids);
        // With nothing created there is nothing to remove, yet the chain must go on to restore the
        // changed acts, so a ready success stands in for the removal.
        auto removing = ids.isEmpty() ? async::ready(Result<Unit>(Unit{})) : current->removeMany(ids);
        return unwrappedHere(finishedHere(removing)
            .then(this,
                  [this, guard, current, previous](const Result<Unit> &r) -> QFuture<void> {
                      if (guard && !r)
                          setWriteError(r.error());
                      // If the import only created acts, the optimistic removal has already
                      // brought the list up to date and no reload is needed.
                      if (previous.isEmpty())
                          return async::ready();
                      return finishedHere(current->restore(previous)).then(this, [this, guard](const Result<Unit> &back) {
                          if (!guard)
                              return;
                          if (!back)
                              setWriteError(back.error());
                          reloadCurrent();
                      });
                  })
            );
    };
    m_in.history->push(std::make_shared<AddCommand>(label, redo, undo));
}

template <typename T, typename Row>
void RegisterListNotifier<T, Row>::reload()
{
    if (m_parishId) {
        load(*m_parishId);
        return;
    }
    if (!m_in.noParishMessage.isEmpty())
        setError(m_in.noParishMessage);
}

// Writes the records one after another, each update starting when the one before has finished, and
// reloads the book once at the end. The result of a single update is not looked at, so the chain
// goes on after a refusal.
template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::bulkUpdate(const QList<T> &records)
{
    if (records.isEmpty())
        return async::ready();
    QPointer<QObject> guard(this);
    auto next = std::make_shared<std::function<QFuture<void>(qsizetype)>>();
    // The function refers to itself through a weak pointer, because a shared one stored inside it
    // would keep it alive for good. Each running step holds a strong one in its continuation.
    std::weak_ptr<std::function<QFuture<void>(qsizetype)>> weakNext = next;
    *next = [this, guard, records, weakNext](qsizetype i) -> QFuture<void> {
        auto current = guard ? repository() : nullptr;
        if (!current)
            return async::ready();
        if (i >= records.size()) {
            reloadCurrent();
            return async::ready();
        }
        auto self = weakNext.lock();
        return unwrappedHere(finishedHere(current->update(records.at(i)))
            .then(this, [self, i](const Result<Unit> &) { return self ? (*self)(i + 1) : async::ready(); })
            );
    };
    // Capturing next here keeps the function alive until the whole chain is done, which the weak
    // pointer inside it does not.
    return finishedHere((*next)(0)).then([next] {});
}

template <typename T, typename Row>
QFuture<void> RegisterListNotifier<T, Row>::loadMore()
{
    if (!m_parishId || !m_in.fetchBefore || m_state.status != RegisterListStatus::loaded || m_state.items.isEmpty())
        return async::ready();
    const RegisterDescriptor<T, Row> *d = m_in.descriptor;
    // Paging continues from the date of the last act on show, which is why an empty list cannot
    // load more.
    const db::DateTime cursor = d->dateOf(m_state.items.constLast());
    QPointer<QObject> guard(this);
    return finishedHere(m_in.fetchBefore(*m_parishId, cursor, 500)).then(this, [this, guard, d](const QList<T> &page) {
        if (!guard || page.isEmpty())
            return;
        // The list holds the whole register already: only records not shown yet are added.
        const std::optional<RegisterFilterParams> filter = m_in.filter ? m_in.filter->state() : std::nullopt;
        const QString search = currentSearch();
        const QString officiant = filter && filter->officiant ? filter->officiant->toLower() : QString();
        auto containsIn = [](const QStringList &fields, const QString &needle) {
            return std::any_of(fields.cbegin(), fields.cend(), [&](const QString &f) { return f.toLower().contains(needle); });
        };
        // A page comes straight from the source, so its acts are tested here before they join a
        // narrowed list. The date bounds are inclusive as in keep(), and the fields are searched
        // one by one, so the separator plays no part.
        appendUnshown(page, [&](const T &record) {
            const db::DateTime date = d->dateOf(record);
            if (filter && filter->dateFrom && date.isBefore(*filter->dateFrom))
                return false;
            if (filter && filter->dateTo && filter->dateTo->isBefore(date))
                return false;
            if (!officiant.isEmpty() && !containsIn(d->officiantNames(record), officiant))
                return false;
            return search.isEmpty() || containsIn(d->searchFields(record), search);
        });
    });
}

// Adds the acts of a page that are not on show and pass the given test, extending the hash instead
// of making it anew. The acts go to the end of the published list only; m_sortedItems is not
// changed, so the next narrowing publishes without them unless it holds them itself.
template <typename T, typename Row>
template <typename Keep>
void RegisterListNotifier<T, Row>::appendUnshown(const QList<T> &page, const Keep &keeps)
{
    const RegisterDescriptor<T, Row> &d = *m_in.descriptor;
    // A reference to the member set, so the ids inserted below stay known for the next page, and
    // an id that comes twice in one page is added once.
    QSet<QString> &shown = shownIds();
    State s = m_state;
    // The hash grows with the list: the ids in order, joined with "|".
    QString hash = s.dataHash ? *s.dataHash : fingerprint(s.items);
    s.dataHash.reset();
    bool first = s.items.isEmpty();
    for (const T &record : page) {
        const QString id = d.idOf(record);
        if (shown.contains(id) || !keeps(record))
            continue;
        shown.insert(id);
        s.items.append(record);
        // The separator goes before each id except the first of an empty list: "a|b" becomes
        // "a|b|c", while an empty hash becomes just "c".
        if (!std::exchange(first, false))
            hash += QLatin1Char('|');
        hash += id;
    }
    // Must be set before setState(), which clears the id set if it does not belong to the list
    // being published.
    m_shownIdsOf = s.items;
    s.status = RegisterListStatus::loaded;
    s.dataHash = std::move(hash);
    // Judged by the size of the page as fetched, including acts that were skipped: a full page
    // suggests there is more behind it, even if nothing was added.
    if (m_in.hasMoreFrom > 0)
        s.hasMore = page.size() >= m_in.hasMoreFrom;
    setState(std::move(s));
}

template <typename T, typename Row>
QSet<QString> &RegisterListNotifier<T, Row>::shownIds()
{
    // The second test covers empty lists, which can compare as the same although the set still
    // holds ids from an earlier list; the set is then rebuilt.
    if (!m_shownIdsOf.isSameAs(m_state.items) || (m_shownIdsOf.isEmpty() && !m_shownIds.isEmpty())) {
        m_shownIds.clear();
        m_shownIds.reserve(m_state.items.size());
        for (const T &record : std::as_const(m_state.items))
            m_shownIds.insert(m_in.descriptor->idOf(record));
        m_shownIdsOf = m_state.items;
    }
    return m_shownIds;
}
