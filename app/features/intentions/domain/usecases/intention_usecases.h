/*
 * Callable structs that put one repository operation each behind operator(), all sharing the
 * repository through a shared pointer. Reads and writes return futures that carry a
 * FailureException on error, while the monthly watch is passed straight through.
 */
#pragma once

#include "base/error/exceptions.h"
#include "features/intentions/domain/repositories/intention_repository.h"

#include <QFuture>

#include <memory>

namespace intentions {

// A repository failure thrown to the callers of the writing use cases.
class FailureException : public SorviaException {
public:
    // The base class is initialised before m_failure, so the message is read before the failure is
    // moved away.
    explicit FailureException(Failure failure) : SorviaException(failure.message()), m_failure(std::move(failure)) {}
    const Failure &failure() const { return m_failure; }

private:
    Failure m_failure;
};

using IntentionRepositoryPtr = std::shared_ptr<IntentionRepository>;

struct GetIntentions {
    IntentionRepositoryPtr repository;
    QFuture<QList<Intention>> operator()() const;
};

struct CreateIntention {
    IntentionRepositoryPtr repository;
    QFuture<void> operator()(const Intention &intention) const;
};

struct UpdateIntention {
    IntentionRepositoryPtr repository;
    QFuture<void> operator()(const Intention &intention) const;
};

struct DeleteIntention {
    IntentionRepositoryPtr repository;
    QFuture<void> operator()(const QString &id) const;
};

struct WatchMonthlyIntentions {
    IntentionRepositoryPtr repository;
    // Runs at once, without a future or any translation of failures. The caller owns the returned
    // watch.
    std::unique_ptr<MonthlyIntentionsWatch> operator()(int year, int month) const
    {
        return repository->watchMonthlyIntentions(year, month);
    }
};

// Built over the repository; offers nothing the program calls.
struct GetMonthlyIntentions {
    IntentionRepositoryPtr repository;
};

} // namespace intentions
