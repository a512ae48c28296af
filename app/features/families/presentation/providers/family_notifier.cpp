/*
 * Keeps one list state in step with the parish, the search text and the store. A parish change
 * goes through start(), which wipes the state and raises the generation; a search change goes to
 * the debounce; both end in getFamilies(), which either runs one search or opens the live
 * subscription. Writes go to the repository and then reload, while deletes and imports also leave
 * a command in the history. Asynchronous callbacks hold a QPointer, because a store answer or a
 * history command can arrive after the notifier is gone, and loads also compare the generation
 * they began with.
 */
#include "features/families/presentation/providers/family_notifier.h"

#include "base/error/exceptions.h"
#include "base/async/future_utils.h"
#include "base/utils/future_coroutine.h"

#include <QTimer>
#include <QUuid>

namespace families {

namespace {

// Wraps one single-shot QTimer whose timeout is connected to one callback at a time, the one given
// to the latest start.
class QtFamilyLoadTimer : public FamilyLoadTimer {
public:
    QtFamilyLoadTimer() { m_timer.setSingleShot(true); }
    void start(int ms, std::function<void()> onTimeout) override
    {
        // Without this, each restart would add a callback and one timeout would run them all. On
        // the first start the link is still empty and nothing is disconnected.
        QObject::disconnect(m_link);
        m_link = QObject::connect(&m_timer, &QTimer::timeout, std::move(onTimeout));
        m_timer.start(ms);
    }
    // The callback stays connected but cannot fire until the next start, which replaces it.
    void cancel() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    QMetaObject::Connection m_link;
};

// An empty id counts as no parish, just like an absent one.
bool present(const std::optional<QString> &id) { return id && !id->isEmpty(); }

const QString importUndoLabel = QStringLiteral("Cofnij import rodzin");

// A count of 12 gives "Cofnij import rodzin (12 rekordów)".
QString importLabel(qsizetype count)
{
    return importUndoLabel + QStringLiteral(" (") + QString::number(count) + QStringLiteral(" rekordów)");
}

} // namespace

std::unique_ptr<FamilyLoadTimer> makeFamilyLoadTimer() { return std::make_unique<QtFamilyLoadTimer>(); }

// The timer has to exist before parishMaybeChanged() runs, since start() cancels it without a null
// check. The repository is not touched here unless a later load asks for it.
FamilyNotifier::FamilyNotifier(Inputs inputs, QObject *parent) : QObject(parent), m_in(std::move(inputs))
{
    if (!m_in.timer)
        m_in.timer = makeFamilyLoadTimer();
    if (m_in.search)
        connect(m_in.search, &FamilySearchQueryNotifier::stateChanged, this, [this] {
            if (!present(m_parishId))
                return;
            // A cleared search shows the live list kept behind it at once: no read, no wait.
            if (m_in.search->state().isEmpty() && m_subscription && m_watched) {
                // A fetch still waiting from the last keystroke would tear down the subscription
                // and load the same list again.
                m_in.timer->cancel();
                setLoaded(*m_watched);
                return;
            }
            // Reached for a new text, and for a cleared one when no live list has been delivered
            // yet.
            scheduleFetch();
        });
    parishMaybeChanged();
}

FamilyNotifier::~FamilyNotifier()
{
    m_in.timer->cancel();
    cancelSubscription();
}

// Does nothing when the id is unchanged. m_started lets the very first call through even without a
// parish, when the absent id equals the initial m_parishId and would otherwise look unchanged.
void FamilyNotifier::parishMaybeChanged()
{
    const std::optional<QString> id = m_in.currentParishId ? m_in.currentParishId() : std::nullopt;
    if (m_started && id == m_parishId)
        return;
    m_started = true;
    m_parishId = id;
    start();
}

// Stops the waiting fetch and the live list, then raises the generation so that answers already on
// their way are ignored. The state is emptied before the parish check, so losing the parish leaves
// no families of the previous one on show.
void FamilyNotifier::start()
{
    m_in.timer->cancel();
    cancelSubscription();
    ++m_generation;
    setState(FamilyState{});
    if (!present(m_parishId))
        return;
    if (m_in.immediate) {
        // Goes through the event loop, so the constructor returns before the load begins; with
        // this as context, the call is dropped if the notifier is destroyed first.
        QTimer::singleShot(0, this, [this] { getFamilies(); });
        return;
    }
    scheduleFetch();
}

// Each call restarts the wait. Text changes at 0, 100 and 150 ms lead to a single fetch at about
// 350 ms, using the text as it stands then.
void FamilyNotifier::scheduleFetch()
{
    if (m_in.immediate) {
        getFamilies();
        return;
    }
    if (m_in.timer->isActive())
        m_in.timer->cancel();
    QPointer<FamilyNotifier> self(this);
    m_in.timer->start(loadDelayMs, [self] {
        if (self)
            self->getFamilies();
    });
}

void FamilyNotifier::setState(FamilyState state)
{
    // The state is replaced before the signal, so a slot reading state() sees the new one.
    m_state = std::move(state);
    Q_EMIT stateChanged();
}

void FamilyNotifier::setLoaded(const QList<Family> &list)
{
    // hasMore depends on the size alone: 999 families give false, 1000 give true.
    setState(m_state.copyWith({.status = FamilyStatus::loaded, .families = list, .hasMore = list.size() >= hasMoreFrom}));
}

void FamilyNotifier::setError(const QString &message)
{
    setState(m_state.copyWith({.status = FamilyStatus::error, .errorMessage = message}));
}

// The kept delivery goes with its subscription; otherwise clearing a search could show a list that
// is no longer being followed.
void FamilyNotifier::cancelSubscription()
{
    m_subscription.reset();
    m_watched.reset();
}

// Shows loading, then takes one of three ways: no parish gives an empty loaded list, a search text
// gives a one-time search, and no text gives a fresh live subscription. In the last case the
// future finishes once the subscription is set up, not when the first list arrives.
QFuture<void> FamilyNotifier::getFamilies()
{
    QPointer<FamilyNotifier> self(this);
    setState(m_state.copyWith({.status = FamilyStatus::loading}));
    const std::optional<QString> parishId = m_in.loadParishId ? m_in.loadParishId() : std::nullopt;
    if (!present(parishId)) {
        cancelSubscription();
        setState(m_state.copyWith({.status = FamilyStatus::loaded, .families = QList<Family>{}, .hasMore = false}));
        co_return;
    }
    // Generation and text are noted before the wait, as both can change while the search runs. If
    // "Kow" is searched and the text becomes "Kowal" meanwhile, the answer for "Kow" is discarded.
    const quint64 generation = m_generation;
    const QString text = m_in.search ? m_in.search->state() : QString();
    auto repo = repository();
    if (!text.isEmpty()) {
        // The live list goes on behind the search (its deliveries are kept, not shown).
        QFuture<Result<QList<Family>>> searching = repo->searchFamilies(*parishId, text);
        const Result<QList<Family>> result = co_await searching;
        // A search overtaken by another text, or by clearing, is not shown.
        if (!self || generation != self->m_generation || self->m_in.search->state() != text)
            co_return;
        if (!result)
            self->setError(result.error().message());
        else
            self->setLoaded(*result);
        co_return;
    }
    // The old subscription ends before the new one begins, so there are never two feeding
    // m_watched.
    cancelSubscription();
    m_subscription = repo->watchFamilies(*parishId, [self, generation](const Result<QList<Family>> &result) {
        if (!self || generation != self->m_generation)
            return;
        // Stored before the search check below, so that clearing the search finds the newest list.
        // A failed delivery empties the store, and clearing then goes through a new fetch instead.
        if (result)
            self->m_watched = *result;
        else
            self->m_watched.reset();
        // While a search is on show, neither a new live list nor its error may replace the
        // results.
        if (self->m_in.search && !self->m_in.search->state().isEmpty())
            return;
        if (!result)
            self->setError(result.error().message());
        else
            self->setLoaded(*result);
    });
}

// The write has already been started by the caller; this only waits for it. A failure sets the
// error state and skips the reload, which would replace the message with the loading state.
QFuture<void> FamilyNotifier::reloadAfter(QFuture<Result<Unit>> write)
{
    QPointer<FamilyNotifier> self(this);
    const Result<Unit> result = co_await write;
    if (!self)
        co_return;
    if (!result) {
        self->setError(result.error().message());
        co_return;
    }
    // Not awaited: the returned future can finish while the reload is still running.
    self->getFamilies();
}

QFuture<void> FamilyNotifier::addFamily(const Family &family) { return reloadAfter(repository()->addFamily(family)); }

QFuture<void> FamilyNotifier::updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note)
{
    return reloadAfter(repository()->updateFamily(family, note));
}

// The row leaves the shown list before the store is asked, so the screen does not wait for the
// write.
QFuture<void> FamilyNotifier::deleteFamily(const QString &id)
{
    optimisticallyRemove({id});
    return reloadAfter(repository()->deleteFamily(id));
}

void FamilyNotifier::optimisticallyRemove(const QStringList &ids)
{
    if (ids.isEmpty())
        return;
    // A set keeps the pass below linear even when many ids are removed at once.
    const QSet<QString> gone(ids.cbegin(), ids.cend());
    QList<Family> kept;
    kept.reserve(m_state.families.size());
    for (const Family &f : m_state.families)
        if (!gone.contains(f.id))
            kept.append(f);
    setState(m_state.copyWith({.families = kept}));
}

// Takes the list by value because the coroutine outlives the call. The reload follows whatever the
// outcome, so the list is read from the store again.
QFuture<void> FamilyNotifier::restore(QList<Family> list)
{
    QPointer<FamilyNotifier> self(this);
    QFuture<Result<Unit>> restoring = repository()->restoreFamilies(list);
    co_await restoring;
    if (self)
        self->getFamilies();
}

// Reads the whole family before deleting it, since the undo has to write it back. When it cannot
// be read, the delete still runs, but no command enters the history and there is nothing to undo.
QFuture<void> FamilyNotifier::undoableDeleteFamily(QString id)
{
    QPointer<FamilyNotifier> self(this);
    QFuture<Result<Family>> fetching = repository()->getFamily(id);
    const Result<Family> found = co_await fetching;
    if (!self)
        co_return;
    if (!found) {
        QFuture<void> plain = self->deleteFamily(id);
        co_await plain;
        co_return;
    }
    const Family family = *found;
    // The history may keep these closures longer than the notifier lives; each then returns a
    // finished future instead of touching it.
    auto command = std::make_shared<DeleteCommand>(
        QStringLiteral("Usunięto rodzinę"),
        [self, id]() -> QFuture<void> { return self ? self->deleteFamily(id) : QtFuture::makeReadyFuture(); },
        [self, family]() -> QFuture<void> { return self ? self->restore({family}) : QtFuture::makeReadyFuture(); });
    QFuture<void> running = m_in.history->execute(command);
    co_await running;
}

// Gathers a snapshot for the undo first, then removes the rows and runs the command. Families on
// show are copied from the state and only the others are read: for ids a, b and c with a and c
// shown, there is one read, for b.
QFuture<void> FamilyNotifier::undoableBulkDeleteFamily(QStringList ids)
{
    if (ids.isEmpty())
        co_return;
    QPointer<FamilyNotifier> self(this);
    QList<Family> snapshot;
    for (const QString &id : ids) {
        const auto shown = std::find_if(m_state.families.cbegin(), m_state.families.cend(),
                                        [&id](const Family &f) { return f.id == id; });
        if (shown != m_state.families.cend()) {
            snapshot.append(*shown);
            continue;
        }
        // Reads go one after another, and the notifier may disappear during each, hence the check
        // before any member is used again.
        QFuture<Result<Family>> fetching = repository()->getFamily(id);
        const Result<Family> found = co_await fetching;
        if (!self)
            co_return;
        if (found)
            snapshot.append(*found);
    }
    optimisticallyRemove(ids);
    auto command = std::make_shared<BulkDeleteCommand<Family>>(
        snapshot, [](const Family &f) { return f.id; },
        [self](const QStringList &deleting) -> QFuture<void> {
            if (!self)
                return QtFuture::makeReadyFuture();
            // On the first run the rows are already out of the list. After an undo has reloaded
            // them, a redo has to take them out again.
            self->optimisticallyRemove(deleting);
            return finishedHere(self->repository()->deleteMultipleFamilies(deleting)).then([](const Result<Unit> &) {});
        },
        [self](const QList<Family> &records) -> QFuture<void> {
            return self ? self->restore(records) : QtFuture::makeReadyFuture();
        });
    QFuture<void> running = m_in.history->execute(command);
    co_await running;
}

// An open journal run takes precedence, and then only the size of the list matters. Without a run
// the command keeps the families themselves for the redo and their ids for the undo.
void FamilyNotifier::registerUndoableImportFamilies(const QList<Family> &list)
{
    if (m_importRun)
        return registerUndoableFileImport(list.size());
    if (list.isEmpty())
        return;
    QPointer<FamilyNotifier> self(this);
    auto redo = [self, list]() -> QFuture<void> { return self ? self->restore(list) : QtFuture::makeReadyFuture(); };
    QStringList ids;
    for (const Family &f : list)
        ids << f.id;
    m_in.history->push(std::make_shared<AddCommand>(importLabel(list.size()), redo, [self, ids]() -> QFuture<void> {
        if (!self)
            return QtFuture::makeReadyFuture();
        self->optimisticallyRemove(ids);
        return finishedHere(self->repository()->deleteMultipleFamilies(ids)).then([](const Result<Unit> &) {});
    }));
}

void FamilyNotifier::registerUndoableFileImport(qsizetype count)
{
    // Taking the run also closes it, even when the count is 0, so the next file import begins a
    // run of its own.
    const std::optional<QString> run = std::exchange(m_importRun, std::nullopt);
    if (!run || count == 0)
        return;
    QPointer<FamilyNotifier> self(this);
    // Executing the command is the redo: the import itself has already run. Both ways go by
    // the journal, so no family is held here meanwhile.
    auto redo = [self, runId = *run]() -> QFuture<void> {
        if (!self)
            return QtFuture::makeReadyFuture();
        // With the notifier as context the continuation runs in its thread and is dropped if it
        // has been destroyed.
        return finishedHere(self->repository()->redoImport(runId)).then(self, [self](const Result<Unit> &) {
            if (self)
                self->getFamilies();
        });
    };
    m_in.history->push(std::make_shared<AddCommand>(importLabel(count), redo, [self, runId = *run]() -> QFuture<void> {
        if (!self)
            return QtFuture::makeReadyFuture();
        // undoImport() reports failure by an exception; it ends here, so the command's future
        // finishes normally.
        return finishedHere(self->undoImport(runId)).then([](int) {}).onFailed([](const std::exception &) {});
    }));
}

// Batches share one run id until registerUndoableFileImport() takes it, so three batches of one
// file are undone together. A failed batch throws through the future but leaves the run open,
// which keeps the earlier batches undoable.
QFuture<ImportStats> FamilyNotifier::importFileBatch(const QList<Family> &list)
{
    if (!m_importRun)
        m_importRun = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return finishedHere(repository()->addFileBatch(list, *m_importRun, importUndoLabel)).then([](const Result<ImportStats> &r) {
        if (!r)
            throw CacheException(r.error().message());
        return *r;
    });
}

// No parish and a failed read both give an empty optional, so a caller cannot tell them from
// having no import to undo.
QFuture<std::optional<ImportRun>> FamilyNotifier::lastImport()
{
    const std::optional<QString> parish = m_in.loadParishId ? m_in.loadParishId() : std::nullopt;
    if (!parish)
        return QtFuture::makeReadyFuture(std::optional<ImportRun>());
    return finishedHere(repository()->lastImport(*parish)).then([](const Result<std::optional<ImportRun>> &r) {
        return r ? *r : std::optional<ImportRun>();
    });
}

// On failure the exception leaves before the reload, so the list stays as it was; on success the
// reload starts before the count is handed back.
QFuture<int> FamilyNotifier::undoImport(const QString &runId)
{
    QPointer<FamilyNotifier> self(this);
    return finishedHere(repository()->undoImport(runId)).then(this, [self](const Result<int> &r) {
        if (!r)
            throw CacheException(r.error().message());
        if (self)
            self->getFamilies();
        return *r;
    });
}

// Opens no journal run and does not reload. A failed write comes back as the figures 0, 0, 1
// rather than as a failed future.
QFuture<ImportStats> FamilyNotifier::addMultipleWithStats(const QList<Family> &list)
{
    return finishedHere(repository()->addMultipleWithStats(list)).then([](const Result<ImportStats> &r) {
        return r ? *r : ImportStats{0, 0, 1};
    });
}

} // namespace families
