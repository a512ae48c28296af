#pragma once

#include "kit/commands/command_history.h"
#include "features/families/domain/entities/family_state.h"
#include "features/families/domain/repositories/family_repository.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>

namespace families {

// The search text of the families list; starts empty.
class FamilySearchQueryNotifier : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    const QString &state() const { return m_text; }
    void setState(const QString &text)
    {
        if (text == m_text)
            return;
        m_text = text;
        Q_EMIT stateChanged();
    }

Q_SIGNALS:
    void stateChanged();

private:
    QString m_text;
};

// The one-shot timer behind the load debounce; tests hand in one they fire themselves.
class FamilyLoadTimer {
public:
    virtual ~FamilyLoadTimer() = default;
    virtual void start(int ms, std::function<void()> onTimeout) = 0;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// A QTimer.
std::unique_ptr<FamilyLoadTimer> makeFamilyLoadTimer();

// The family list of the current parish: loads 200 ms after its start and after the last
// change of the search text, follows the parish's live list while the search is empty, and
// runs the deletes (undoable), updates and imports of the families screens. UI thread only.
class FamilyNotifier : public QObject {
    Q_OBJECT
public:
    static constexpr int loadDelayMs = 200;
    static constexpr int hasMoreFrom = 1000;

    struct Inputs {
        // Read afresh for every operation: a new database scope brings a new repository.
        std::function<std::shared_ptr<FamilyRepository>()> repository;
        // The id of the current parish (the start watches this one).
        std::function<std::optional<QString>()> currentParishId;
        // The id a load uses: the current parish's, else the parish configuration's.
        std::function<std::optional<QString>()> loadParishId;
        FamilySearchQueryNotifier *search = nullptr;
        CommandHistoryNotifier *history = nullptr;
        // Test mode: loads run at once, without the debounce.
        bool immediate = false;
        std::unique_ptr<FamilyLoadTimer> timer;
    };

    explicit FamilyNotifier(Inputs inputs, QObject *parent = nullptr);
    ~FamilyNotifier() override;

    const FamilyState &state() const { return m_state; }

    QFuture<void> getFamilies();
    QFuture<void> addFamily(const Family &family);
    QFuture<void> updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note = std::nullopt);
    QFuture<void> deleteFamily(const QString &id);
    void optimisticallyRemove(const QStringList &ids);
    QFuture<void> undoableDeleteFamily(QString id);
    QFuture<void> undoableBulkDeleteFamily(QStringList ids);
    // The undo of the file import whose batches importFileBatch stored (also of the batches
    // stored before a failure): takes the journalled run back; the redo stores them again.
    void registerUndoableImportFamilies(const QList<Family> &families);
    // The same for a file import known by its count of rows handed to the store.
    void registerUndoableFileImport(qsizetype count);
    QFuture<ImportStats> addMultipleWithStats(const QList<Family> &families);
    // A batch of a file import, noted in the import journal as it commits; the first batch
    // opens the run.
    QFuture<ImportStats> importFileBatch(const QList<Family> &families);
    // The parish's latest import that can still be undone, also one from before a restart.
    QFuture<std::optional<ImportRun>> lastImport();
    // The number of families deleted; throws with the Polish message when the undo failed.
    QFuture<int> undoImport(const QString &runId);

    // Reads the current parish id again; a new one starts the list afresh (the provider
    // calls it when the current parish changes).
    void parishMaybeChanged();

Q_SIGNALS:
    void stateChanged();

private:
    void start();
    void scheduleFetch();
    void setState(FamilyState state);
    void setLoaded(const QList<Family> &list);
    void setError(const QString &message);
    void cancelSubscription();
    // The error state for a failed write, else a reload.
    QFuture<void> reloadAfter(QFuture<Result<Unit>> write);
    // Adds the families back live and reloads; the undo of a delete and the redo of an import.
    QFuture<void> restore(QList<Family> list);
    std::shared_ptr<FamilyRepository> repository() const { return m_in.repository(); }

    Inputs m_in;
    FamilyState m_state;
    std::optional<QString> m_parishId;
    bool m_started = false;
    LiveSubscription m_subscription;
    // The live list's latest delivery, also while a search is shown instead.
    std::optional<QList<Family>> m_watched;
    // Raised by every restart: results of a load begun for another parish are dropped.
    quint64 m_generation = 0;
    // The file import under way: its run in the import journal.
    std::optional<QString> m_importRun;
};

} // namespace families
