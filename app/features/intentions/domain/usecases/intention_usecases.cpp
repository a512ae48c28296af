/*
 * Runs repository calls as coroutines and hands their outcome on as a plain value or an exception.
 * Each operator waits for the repository's Result and passes it through valueOrThrow, so callers
 * see a failure as a FailureException in the future.
 */
#include "features/intentions/domain/usecases/intention_usecases.h"

#include "base/utils/future_coroutine.h"

namespace intentions {

namespace {
template <typename T>
T valueOrThrow(Result<T> result)
{
    if (!result)
        throw FailureException(result.error());
    return std::move(*result);
}
} // namespace

QFuture<QList<Intention>> GetIntentions::operator()() const
{
    // The copied shared pointer lives in the coroutine frame, so the repository survives the wait
    // even if this use case object does not.
    const auto repo = repository;
    QFuture<Result<QList<Intention>>> reading = repo->getAllIntentions();
    Result<QList<Intention>> r = co_await reading;
    co_return valueOrThrow(std::move(r));
}

QFuture<void> CreateIntention::operator()(const Intention &intention) const
{
    const auto repo = repository;
    QFuture<Result<Unit>> adding = repo->addIntention(intention);
    // The Unit is dropped; the call is there to throw on failure.
    valueOrThrow(co_await adding);
}

QFuture<void> UpdateIntention::operator()(const Intention &intention) const
{
    const auto repo = repository;
    QFuture<Result<Unit>> updating = repo->updateIntention(intention);
    valueOrThrow(co_await updating);
}

QFuture<void> DeleteIntention::operator()(const QString &id) const
{
    const auto repo = repository;
    QFuture<Result<Unit>> deleting = repo->deleteIntention(id);
    valueOrThrow(co_await deleting);
}

} // namespace intentions
