#pragma once

#include "features/intentions/domain/repositories/intention_repository.h"

#include <QPointer>

#include <functional>
#include <memory>

namespace db {
class AppDatabase;
class Connection;
}

namespace intentions {

// Local-first intentions: each write is the row and its outbox row in one transaction, then a
// prompt push of the outbox by the sync engine that nobody waits for (the engine marks the row
// synchronised only while it still holds what went up). A watched month keeps the parish's
// realtime list running.
class IntentionRepositoryImpl : public IntentionRepository,
                                 public std::enable_shared_from_this<IntentionRepositoryImpl> {
public:
    struct Collaborators {
        // Starts the engine's push of the queued outbox rows.
        std::function<QFuture<void>()> pushOutbox;
        // Makes sure the parish's realtime list runs (empty: none, as under the test runner).
        std::function<void(const QString &parishId)> ensureRealtime;
        // How long a background push may take before it is given up (the outbox keeps the change).
        int pushTimeoutMs = 10000;
    };

    IntentionRepositoryImpl(db::AppDatabase &database, Collaborators collaborators);

    QFuture<Result<QList<Intention>>> getAllIntentions() override;
    QFuture<Result<std::optional<Intention>>> getIntention(const QString &id) override;
    QFuture<Result<QList<Intention>>> getIntentionsForDate(const QDateTime &date) override;
    QFuture<Result<QList<Intention>>> getIntentionsInRange(const QDateTime &start, const QDateTime &end) override;
    QFuture<Result<QList<Intention>>> getUpcomingIntentions(int limit) override;
    std::unique_ptr<MonthlyIntentionsWatch> watchMonthlyIntentions(int year, int month) override;
    QFuture<Result<Unit>> addIntention(const Intention &intention) override;
    QFuture<Result<QString>> addImportedIntention(const Intention &intention) override;
    QFuture<Result<Unit>> updateIntention(const Intention &intention) override;
    QFuture<Result<Unit>> deleteIntention(const QString &id) override;
    QFuture<Result<Unit>> createCustomSeries(const QList<Intention> &intentions) override;

    // Forgets the cached parish id (not a resolution in progress).
    void resetParishCache() { m_parishId.reset(); }
    // The parish id of the local database: the newest configuration (its parishes row is
    // written from it), else the first parishes row.
    QFuture<std::optional<QString>> currentParishId();
    static std::optional<QString> loadCurrentParishId(db::Connection &c);
    // The id loadCurrentParishId gives, read only: for a read queued behind it.
    static std::optional<QString> peekCurrentParishId(db::Connection &c);

    // Reads of one month's rows, as the monthly watch runs them.
    static QList<Intention> monthRows(db::Connection &c, const std::optional<QString> &parishId, int year, int month);

private:
    enum class Write { Add, Update, Import };
    QFuture<Result<QString>> write(Intention intention, Write kind);
    QFuture<Result<QList<Intention>>> readList(QString failurePrefix, bool needsParish,
                                               std::function<QList<Intention>(db::Connection &, const QString &)> read);
    void pushInBackground();

    QPointer<db::AppDatabase> m_database;
    Collaborators m_collaborators;
    std::optional<QString> m_parishId;
    std::shared_ptr<QFuture<std::optional<QString>>> m_pending;
};

} // namespace intentions
