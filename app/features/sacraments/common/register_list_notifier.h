#pragma once

#include "kit/commands/command_history.h"
#include "base/async/async_task.h"
#include "base/utils/act_number_sort_utils.h"
#include "features/sacraments/common/register_descriptor.h"
#include "features/sacraments/common/register_list_types.h"
#include "features/sacraments/common/register_repository.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

// Thrown through the future of a failed counted import; carries the failure's message.
class RegisterImportError : public std::runtime_error {
public:
    explicit RegisterImportError(const QString &message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString &message() const { return m_message; }

private:
    QString m_message;
};

// What a list notifier is built from; all pointers outlive the notifier (providers).
template <typename T, typename Row>
struct RegisterListInputs {
    const RegisterDescriptor<T, Row> *descriptor = nullptr;
    // Read afresh for every operation: a new database scope brings a new repository.
    std::function<std::shared_ptr<RegisterRepository<T>>()> repository;
    // The id of the current parish, none without one.
    std::function<std::optional<QString>()> parishId;
    RegisterSearchQueryNotifier *search = nullptr;
    RegisterFilterNotifier *filter = nullptr;
    CommandHistoryNotifier *history = nullptr;
    // Test mode: filter and search changes apply at once, not after the 250 ms debounce.
    bool immediate = false;
    // The text shown for a failure; unset: its message.
    std::function<QString(const Failure &)> failureText;
    // hasMore is set from this many published records on; 0: never.
    int hasMoreFrom = 0;
    // A write error's `error` is cleared this long after it was set, unless a newer one came;
    // 0: it stays.
    int errorClearMs = 0;
    // The clock of that clearing; unset: a Qt timer.
    RegisterDelay delay;
    // The search text is trimmed before it is looked for.
    bool trimSearch = true;
    // Optional: a page of the parish's records dated before a moment (loadMore).
    std::function<QFuture<QList<T>>(const QString &parishId, const db::DateTime &before, int limit)> fetchBefore;
    // Shown when the list is asked for without a parish; empty: nothing happens.
    QString noParishMessage;
    // Sort and narrow every delivered list (and every new search or filter) on a worker thread;
    // results apply in the order they were started, and only for the current subscription.
    bool background = false;
    // Called on the worker at the start of each background narrowing (a probe for tests).
    std::function<void()> onWorker;
};

// The register's records in act-number order and the part of them that the search text
// (trimmed, lower case) and the filter keep.
template <typename T>
struct RegisterNarrowing {
    RegisterItems<T> sorted;
    RegisterItems<T> shown;
};

// A register's list: follows the parish, the filter and the search text, subscribes to the
// repository's live list and publishes it filtered and in act-number order; runs the deletes
// (undoable), updates and imports of the list's screens. UI thread only.
template <typename T, typename Row>
class RegisterListNotifier : public RegisterListNotifierBase {
public:
    using State = RegisterListState<T>;
    using Inputs = RegisterListInputs<T, Row>;
    static constexpr int debounceMs = 250;

    explicit RegisterListNotifier(Inputs inputs, QObject *parent = nullptr);
    ~RegisterListNotifier() override;

    const State &state() const { return m_state; }
    // The acts as stored now: the sync marks a push set since the list was delivered come
    // beside it, not in its acts (what shows or writes out a mark takes it from here).
    T asStored(const T &act) const;
    QList<T> asStored(QList<T> acts) const;

    // Marks the list loading (or refreshing) and subscribes again to the parish's live list.
    void load(const QString &parishId);
    // Takes the records off the published list at once.
    void optimisticallyRemove(const QStringList &ids);
    QFuture<void> deleteRecord(const QString &id);
    // The delete as a command of the history, with undo.
    QFuture<void> undoableDelete(const QString &id);
    QFuture<void> undoableBulkDelete(const QStringList &ids);
    QFuture<void> update(const T &record);
    // The form's save: marks the list loading, then adds or updates; a refusal becomes the
    // write error (status error) and is answered as well.
    QFuture<Result<Unit>> save(const T &record, bool isNew);
    // Removes `error` (errorMessage stays).
    void clearError();
    // Fails (RegisterImportError) after setting the error state when the store refuses.
    QFuture<void> addMultiple(const QList<T> &records);
    // Fails (RegisterImportError) after setting the error state. Notes which records of the
    // parish the import created and the previous values of those it changed: in the store's
    // import journal, batch by batch, where the store keeps one.
    QFuture<ImportStats> addMultipleWithStats(const QList<T> &records);
    // Records a finished import in the history so that it can be undone: the undo removes the
    // records it created and gives the changed ones their previous values back; the redo
    // writes the imported values again.
    void registerUndoableImport(const QList<T> &records);
    // Of the imported records the undo keeps only what finds them again: id and act number.
    // An import of a whole book would otherwise stay in memory as long as its undo.
    using ImportedActs = QList<std::pair<QString, QString>>;
    ImportedActs importedActsOf(const QList<T> &records) const;
    // The same from what an import kept of its batches as they were stored (the store's
    // import journal knows the rest).
    void registerUndoableImport(const ImportedActs &imported);
    // A file's import has ended, whichever way: the store lets go of what its batches shared.
    void endFileImport();
    // The parish's latest journalled import that can still be undone (after a break or a
    // restart): none when there is none.
    QFuture<std::optional<ImportRun>> lastImport();
    // Undoes a journalled import; the number of records undone. Fails (RegisterImportError)
    // after setting the error state.
    QFuture<int> undoImport(const QString &runId);
    // Updates each record in turn (outcomes not inspected), then reloads.
    QFuture<void> bulkUpdate(const QList<T> &records);
    // Loads the list of the current parish again; without one, the error state when the
    // register names it.
    void reload();
    // Appends the records dated before the last one shown that are not shown yet.
    QFuture<void> loadMore();
    // Whether the list on show was narrowed from the whole register as the subscription
    // delivers it: then no older page holds an act it lacks.
    bool holdsWholeRegister() const { return m_state.status == RegisterListStatus::loaded && m_subscription; }
    // While a file import writes its batches the live list is read once, at its end, rather
    // than after every batch: each read of a big book holds a second copy of it beside the one
    // shown, and hands the UI thread a whole book to take in. Counted; a new subscription
    // delivers its first list and is held from then on.
    void holdDeliveries();
    void releaseDeliveries();
    // Reads the parish id again; a new one starts the list afresh (its owner calls this when
    // the current parish changes).
    void parishMaybeChanged();
    // The narrowing of one list as the worker runs it. Pure: runs on any thread.
    static RegisterNarrowing<T> narrow(const RegisterDescriptor<T, Row> &d, const QList<T> &records, bool sort,
                                       const QString &search, const std::optional<RegisterFilterParams> &filter);

    // Appends a further page after the published records, leaving out those already shown;
    // hasMore follows the page's own size (hasMoreFrom).
    void appendPage(const QList<T> &page);

    const RegisterDescriptor<T, Row> &descriptor() const { return *m_in.descriptor; }

protected:
    void setState(State state);
    void setError(const QString &message);
    const Inputs &inputs() const { return m_in; }

private:
    // What the narrowing reads of one act, beside the act itself.
    struct Entry {
        db::DateTime date;
        // Lower case, the fields joined by `fieldSeparator`; made once per delivered list.
        QString search;
        QString officiants;
    };
    // A delivered list in act-number order and its entries (lowered), never changed once made:
    // the workers read it while the UI thread holds it.
    struct Prepared {
        RegisterItems<T> sorted;
        std::vector<Entry> entries;
        // The entries' texts are made on the first narrowing that looks for a text: a list
        // that is only shown holds no second, lowered copy of its acts.
        bool lowered = false;
    };
    // The lowered search and officiant texts of a list's acts, in its order.
    using LoweredTexts = std::vector<std::pair<QString, QString>>;
    struct BackgroundResult {
        std::shared_ptr<const Prepared> prepared;
        RegisterItems<T> shown;
        // The fingerprint of `shown`, made on the worker; none when the UI thread keeps it.
        std::optional<QString> hash;
    };
    static constexpr QChar fieldSeparator = QChar(0x1F);

    // The records in act-number order; with `entries`, their dates beside them in that order.
    static RegisterItems<T> sortedByAct(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &records,
                                        std::vector<Entry> *entries = nullptr);
    static QString lowered(const QStringList &fields);
    static void lowerEntry(const RegisterDescriptor<T, Row> &d, const T &record, Entry &e);
    // Whether one of the joined fields holds the text (lower case, not empty).
    static bool holds(const QString &joined, const QStringList &fieldsIfNeeded, const QString &text);
    // Sorted (unless held in act order) and, if asked, lowered; a lowering that `superseded`
    // stops leaves the entries as they were.
    static std::shared_ptr<const Prepared> prepare(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &records, bool sort,
                                                   bool lower, const std::function<bool()> &superseded = {});
    // The prepared list with its entries lowered (itself when they are, or when `superseded`
    // says so before the end).
    static std::shared_ptr<const Prepared> loweredForm(const RegisterDescriptor<T, Row> &d,
                                                       const std::shared_ptr<const Prepared> &prepared,
                                                       const std::function<bool()> &superseded = {});
    // Empty when `superseded` says so before the end.
    static LoweredTexts loweredTexts(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &sorted,
                                     const std::function<bool()> &superseded = {});
    // Tells a worker whether a list was delivered after `version`.
    std::function<bool()> supersededSince(quint64 version);
    // The texts of a shown list are lowered on a worker as soon as it is shown, so the first
    // search finds them made (or waits for what is left of that work).
    void lowerInBackground();
    void lowerPreparedInBackground();
    // Puts lowered texts beside the entries; false when they are not of the held list.
    bool takeLowered(const LoweredTexts &texts);
    static bool looksForText(const QString &search, const std::optional<RegisterFilterParams> &filter)
    {
        return !search.isEmpty() || (filter && filter->officiant && !filter->officiant->isEmpty());
    }
    // The positions of `sorted` that the search text (lower case) and the filter keep; the
    // entries are lowered wherever a text is looked for.
    static std::vector<qsizetype> keep(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &sorted,
                                       const std::vector<Entry> &entries, const QString &search,
                                       const std::optional<RegisterFilterParams> &filter);
    static RegisterItems<T> pick(const RegisterItems<T> &sorted, std::vector<qsizetype> kept);

    // A failed write: the error state, and `error` cleared later (errorClearMs).
    void setWriteError(const Failure &failure);
    QString textOf(const Failure &failure) const;
    void publish();
    // The ids in order, joined with "|".
    static QString fingerprint(const RegisterDescriptor<T, Row> &d, const RegisterItems<T> &list);
    QString fingerprint(const RegisterItems<T> &list) const { return fingerprint(*m_in.descriptor, list); }
    // fingerprint() (or `made`, the one a worker made of this list), kept for the whole
    // register's list.
    QString hashOf(const RegisterItems<T> &list, std::optional<QString> made = std::nullopt);
    void scheduleApply();
    void applyFilter();
    // `actOrder`: the acts' positions in act-number order, when the store made them; `marks`:
    // the sync marks stored since their acts were delivered.
    void deliver(const Result<QList<T>> &result, typename RegisterRepository<T>::ActOrder actOrder = nullptr,
                 RegisterSyncMarks marks = nullptr);
    // The mark stored for `act` since it was delivered, when it differs from the act's own.
    std::optional<bool> changedMark(const T &act) const;
    RegisterItems<T> filtered();
    void lowerOnce();
    void reloadCurrent();
    std::shared_ptr<RegisterRepository<T>> repository() const { return m_in.repository(); }
    void narrowInBackground();
    void applyShown(RegisterItems<T> list, std::optional<QString> hash = std::nullopt);
    QString currentSearch() const;
    // The ids of the published list, made once per published list.
    QSet<QString> &shownIds();
    // Appends the page's records that are not shown yet and that `keeps` takes.
    template <typename Keep>
    void appendUnshown(const QList<T> &page, const Keep &keeps);
    // A list of a big book let go by the notifier: freed on a worker once the page has taken
    // the list that replaced it, so the UI thread never frees a whole book.
    struct Leftovers {
        RegisterItems<T> list;
        std::vector<Entry> entries;
        std::shared_ptr<const Prepared> prepared;
    };
    void letGoLater(Leftovers left);
    // The subscription is held while the page imports (m_holds) or while a big delivered list is
    // prepared on a worker (`version`, 0 when none): a book is then held at most twice, as shown
    // and as read next, however long the workers are busy.
    void setPreparing(quint64 version);
    bool deliveriesHeld() const { return m_holds > 0 || m_preparingVersion != 0; }
    int m_holds = 0;
    quint64 m_preparingVersion = 0;
    // The list held is prepared on a worker (the inputs' background, or a big delivery).
    bool m_onWorker = false;
    quint64 m_generation = 0; // one per subscription
    quint64 m_started = 0;    // background narrowings started
    quint64 m_applied = 0;    // the latest one applied

    Inputs m_in;
    State m_state;
    std::optional<QString> m_parishId;
    std::optional<QString> m_subscribedParish;
    RegisterSubscriptionPtr m_subscription;
    // The last delivered list in act-number order (in the background: as delivered until it
    // is prepared), before filter and search, and beside it (not in the background) the
    // entries of its acts.
    RegisterItems<T> m_sortedItems;
    // m_sortedItems came in act-number order from the store: it is never sorted again.
    bool m_heldInActOrder = false;
    // The sync marks delivered beside the acts.
    RegisterSyncMarks m_marks;
    std::vector<Entry> m_sorted;
    bool m_lowered = false;
    // The lowering on a worker: of m_sortedItems for the list version m_loweringOf, or (in the
    // background) of m_loweringPrepared.
    QFuture<LoweredTexts> m_lowering;
    quint64 m_loweringOf = 0;
    QFuture<std::shared_ptr<const Prepared>> m_preparedLowering;
    std::shared_ptr<const Prepared> m_loweringPrepared;
    std::shared_ptr<std::atomic<quint64>> m_latestList = std::make_shared<std::atomic<quint64>>(0);
    // In the background: the prepared form of m_sortedItems, when made for its version.
    std::shared_ptr<const Prepared> m_prepared;
    quint64 m_listVersion = 0;
    // The next publication replaces the list whatever its fingerprint (after an error).
    bool m_forceReplace = false;
    QSet<QString> m_shownIds;
    // The whole register's list as last published and its hash; held, the list cannot give
    // its memory to another one while it is compared.
    RegisterItems<T> m_wholeHashOf;
    QString m_wholeHash;
    RegisterItems<T> m_shownIdsOf; // holds the list the ids were read from, so it cannot be reused
    QTimer m_timer;
    QPointer<QObject> m_guard;
    std::shared_ptr<void> m_errorClear;
    // What the last counted import did to the parish's records.
    struct ImportEffect {
        QList<T> created;
        QList<T> changedBefore;
        QList<T> changedAfter;
    };
    std::optional<ImportEffect> m_lastImport;
    // The undo of an import without the journal: from what its batches were noted to do.
    void registerUndoableEffect(qsizetype count, const ImportEffect &effect);
    // The journal of the import under way, from its first batch until it is registered.
    std::optional<QString> m_importRun;
};

#include "features/sacraments/common/register_list_notifier_impl.h"
