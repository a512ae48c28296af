/*
 * Keeps a parish's priest list with its loading flag and error, and adds, edits, deletes and
 * reorders priests. Writes end in reloadUnlessFailed(), which fetches the list again after success
 * or shows the error over the old list. The chosen order is stored in preferences as a list of
 * ids, and fetchPriests() applies it to what it loads. PriestsAutoLoader starts a fetch when the
 * current parish's id changes, and ActivePriests watches both and passes list changes on.
 */
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "base/utils/future_coroutine.h"
#include "features/parish_setup/domain/entities/error_text.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

PriestListNotifier::PriestListNotifier(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

void PriestListNotifier::setState(PriestListState state)
{
    // Equal states are dropped, so listeners hear only of real changes.
    if (state == m_state)
        return;
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

QFuture<void> PriestListNotifier::fetchPriests(const QString &parishIdArgument)
{
    // Copied because the coroutine still needs the id after its wait, when the caller's string may
    // be gone.
    const QString parishId = parishIdArgument;
    QPointer<PriestListNotifier> self(this);
    // The old list stays visible while the new one loads.
    setState({m_state.priests, true, std::nullopt});
    std::optional<QString> failure;
    QList<Priest> priests;
    try {
        const ListPriests list = listPriestsProvider(m_container);
        const ListPriestsParams params{parishId};
        priests = co_await list(params);
        if (!self)
            co_return;
        // With nothing stored this gives an empty list, and the order of the query is kept.
        const QStringList order =
            preferencesProvider(self->m_container).value(orderKey(parishId)).value_or(QVariant()).toStringList();
        if (!order.isEmpty()) {
            // Priests missing from the stored order get rank 9999 and go last, and the stable sort
            // keeps their fetched order. With the order c, a and the fetched list a, b, c, the
            // ranks are 1, 9999 and 0, which gives c, a, b.
            auto rank = [&](const Priest &p) {
                const qsizetype at = order.indexOf(p.id);
                return at < 0 ? qsizetype(9999) : at;
            };
            std::stable_sort(priests.begin(), priests.end(), [&](const Priest &a, const Priest &b) { return rank(a) < rank(b); });
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    if (failure)
        self->setState({self->m_state.priests, false, failure});
    else
        self->setState({priests, false, std::nullopt});
}

QFuture<void> PriestListNotifier::reloadUnlessFailed(const std::optional<QString> &failure, const QString &parishId)
{
    // A failure must not go on to fetchPriests(), which clears the error as it starts and would
    // wipe the message.
    if (failure) {
        setState({m_state.priests, false, failure});
        return QtFuture::makeReadyFuture();
    }
    return fetchPriests(parishId);
}

QFuture<void> PriestListNotifier::save(Priest priest, Save kind)
{
    QPointer<PriestListNotifier> self(this);
    ProviderContainer &container = m_container;
    setState({m_state.priests, true, std::nullopt});
    std::optional<QString> failure;
    try {
        const UpdatePriest update = updatePriestProvider(container);
        const AddPriest add = addPriestProvider(container);
        // Keeps a single main priest: saving B as main while A holds the mark first writes A
        // without it, then B. Other main priests are found in the published list, so one that is
        // not loaded there is not changed.
        if (priest.isMain) {
            // A copy, because another call may replace m_state while the loop is waiting.
            const QList<Priest> current = m_state.priests;
            for (const Priest &other : current) {
                if (other.isMain && other.id != priest.id) {
                    Priest demoted = other;
                    demoted.isMain = false;
                    const UpdatePriestParams params{demoted};
                    co_await update(params);
                }
            }
        }
        if (kind == Save::Add) {
            const AddPriestParams params{priest};
            co_await add(params);
        } else {
            const UpdatePriestParams params{priest};
            co_await update(params);
        }
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    co_await self->reloadUnlessFailed(failure, priest.parishId);
}

QFuture<void> PriestListNotifier::addPriest(const Priest &priest) { return save(priest, Save::Add); }

QFuture<void> PriestListNotifier::updatePriest(const Priest &priest) { return save(priest, Save::Update); }

QFuture<void> PriestListNotifier::upsertMainPriest(const Priest &given)
{
    QPointer<PriestListNotifier> self(this);
    setState({m_state.priests, true, std::nullopt});
    Priest priest = given;
    priest.isMain = true;
    // The iterator points into m_state, so it is used only before save() is called, which may
    // replace the list.
    const auto main = std::find_if(m_state.priests.cbegin(), m_state.priests.cend(), [](const Priest &p) { return p.isMain; });
    const bool replaceExisting = main != m_state.priests.cend() && !main->id.isEmpty();
    // Taking over the existing main priest's id makes the save overwrite that entry. The demotion
    // loop in save() skips it, since the ids match.
    if (replaceExisting)
        priest.id = main->id;
    std::optional<QString> failure;
    try {
        QFuture<void> saving = replaceExisting ? save(priest, Save::Update) : save(priest, Save::Add);
        co_await saving;
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    // save() catches standard exceptions itself and puts the message in the state. Starting from
    // the current state keeps that message; the local failure covers only what escapes save().
    PriestListState done = self->m_state;
    done.isLoading = false;
    if (failure)
        done.error = failure;
    self->setState(done);
}

QFuture<void> PriestListNotifier::deletePriest(const QString &priestIdArgument, const QString &parishIdArgument)
{
    // Both ids are needed after the wait, so they are copied as in fetchPriests().
    const QString priestId = priestIdArgument;
    const QString parishId = parishIdArgument;
    QPointer<PriestListNotifier> self(this);
    setState({m_state.priests, true, std::nullopt});
    std::optional<QString> failure;
    try {
        const DeletePriest remove = deletePriestProvider(m_container);
        const DeletePriestParams params{priestId};
        co_await remove(params);
    } catch (const std::exception &e) {
        failure = errorText(e);
    }
    if (!self)
        co_return;
    co_await self->reloadUnlessFailed(failure, parishId);
}

void PriestListNotifier::reorderPriests(int oldIndex, int newIndex)
{
    QList<Priest> priests = m_state.priests;
    if (priests.isEmpty() || oldIndex < 0 || oldIndex >= priests.size())
        return;
    // Read before the move, since taking out the only priest would leave no first element.
    const QString parishId = priests.first().parishId;
    const Priest moved = priests.takeAt(oldIndex);
    // newIndex counts positions before the removal, so a move down is shifted by one. Moving 0 to
    // 3 in a, b, c leaves b, c with target 2 and gives b, c, a; moving 2 to 0 gives c, a, b.
    const int target = std::clamp(newIndex > oldIndex ? newIndex - 1 : newIndex, 0, int(priests.size()));
    priests.insert(target, moved);
    setState({priests, m_state.isLoading, std::nullopt});
    QStringList ids;
    for (const Priest &p : priests)
        ids << p.id;
    try {
        // Stores the ids of the whole list under the key that fetchPriests() reads, replacing the
        // earlier order.
        preferencesProvider(m_container).setValue(orderKey(parishId), ids);
    } catch (...) {
        // The list shows the new order until the next fetch.
    }
}

const Provider<PriestListNotifier> priestListNotifierProvider{
    "priestListNotifierProvider", [](ProviderContainer &c) { return std::make_shared<PriestListNotifier>(c); }};

PriestsAutoLoader::PriestsAutoLoader(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &PriestsAutoLoader::check);
    // Covers a parish that was already current before the connection was made, for which no signal
    // would come.
    check();
}

void PriestsAutoLoader::check()
{
    const auto &parish = currentParishProvider(m_container).state();
    // A parish with an empty id counts as no parish.
    const std::optional<QString> id = parish && !parish->id.isEmpty() ? std::optional<QString>(parish->id) : std::nullopt;
    if (id == m_loadedFor)
        return;
    // Remembered before the fetch is queued, so further signals for the same parish do not load it
    // again, even if that fetch fails. Losing the parish resets the value, and its return then
    // triggers a new load.
    m_loadedFor = id;
    if (!id)
        return;
    // After the current evaluation, not inside it.
    QTimer::singleShot(0, this, [this, parishId = *id] { priestListNotifierProvider(m_container).fetchPriests(parishId); });
}

const Provider<PriestsAutoLoader> priestsAutoLoaderProvider{
    "priestsAutoLoaderProvider", [](ProviderContainer &c) { return std::make_shared<PriestsAutoLoader>(c); }};

ActivePriests::ActivePriests(ProviderContainer &container, QObject *parent) : QObject(parent), m_container(container)
{
    // The loader is watched for its effect alone: once it exists, it fills the list that the next
    // line listens to.
    container.watch(priestsAutoLoaderProvider);
    connect(&container.watch(priestListNotifierProvider), &PriestListNotifier::stateChanged, this, &ActivePriests::changed);
}

// Reads the list on each call and keeps no copy, so it cannot differ from the notifier's state.
QList<Priest> ActivePriests::priests() const { return priestListNotifierProvider(m_container).state().priests; }

const Provider<ActivePriests> activePriestsProvider{
    "activePriestsProvider", [](ProviderContainer &c) { return std::make_shared<ActivePriests>(c); }};
