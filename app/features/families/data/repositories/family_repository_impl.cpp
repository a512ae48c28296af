/*
 * Passes each family and member call to the local data source and turns its exceptions into Result
 * values with a Polish message. One-off calls go through guarded or guardedVoid, which catch both
 * an error thrown while the call starts and one that arrives later through the future. Live reads
 * go through guardedWatch, which wraps the caller's sink so that set-up errors get a prefix too.
 * The repository itself keeps no data and adds few rules: empty id and family lists are answered
 * at once, and getFamily treats a missing family as a failure.
 */
#include "features/families/data/repositories/family_repository_impl.h"

#include "base/async/future_utils.h"
#include "base/error/error_guard.h"

namespace families {

namespace {

// Takes an exception_ptr because the catch (...) branches have no typed exception to read a text
// from.
QString messageOf(std::exception_ptr error) { return describeException(error); }

// The data source's value, or a DatabaseFailure whose message is `prefix` and the error's.
template <typename T, typename Map>
QFuture<Result<std::invoke_result_t<Map, const T &>>> guarded(const QString &prefix, std::function<QFuture<T>()> call, Map map)
{
    using R = std::invoke_result_t<Map, const T &>;
    // Declared outside the try so that the block covers just the start of the call; errors of the
    // running work are handled by onFailed below.
    QFuture<T> started;
    try {
        started = call();
    } catch (...) {
        // The caller gets a finished future here, so it handles an immediate error in the same way
        // as a late one.
        return QtFuture::makeReadyFuture(Result<R>(fail(DatabaseFailure(prefix + messageOf(std::current_exception())))));
    }
    // An exception thrown by map also ends in onFailed, because that handler is attached after the
    // then step. The callers in this file all pass a map that returns its argument, so R equals T
    // for them.
    return finishedHere(started).then([map](const T &value) { return Result<R>(map(value)); })
        .onFailed([prefix](const std::exception &) {
            // current_exception works here because Qt runs the handler while the caught exception
            // is still being handled. An error text "x" from a family search becomes "Błąd
            // wyszukiwania rodzin: x".
            return Result<R>(fail(DatabaseFailure(prefix + messageOf(std::current_exception()))));
        });
}

// The counterpart of guarded for calls without a value: a QFuture<void> gives its continuation no
// argument, so the const T & of the template could not be formed. Success is reported as Unit.
QFuture<Result<Unit>> guardedVoid(const QString &prefix, std::function<QFuture<void>()> call)
{
    QFuture<void> started;
    try {
        started = call();
    } catch (...) {
        return QtFuture::makeReadyFuture(Result<Unit>(fail(DatabaseFailure(prefix + messageOf(std::current_exception())))));
    }
    return finishedHere(started).then([] { return Result<Unit>(Unit{}); }).onFailed([prefix](const std::exception &) {
        return Result<Unit>(fail(DatabaseFailure(prefix + messageOf(std::current_exception()))));
    });
}

// A stream whose set-up fails delivers one failure; later errors pass through as they are.
template <typename T>
LiveSubscription guardedWatch(const QString &prefix, LiveSink<T> sink, std::function<LiveSubscription(LiveSink<T>)> start)
{
    // Shared with the wrapped sink, which can be called long after this function has returned and
    // its locals are gone.
    auto settingUp = std::make_shared<bool>(true);
    LiveSubscription subscription;
    try {
        // The sink is copied into the wrapper, not moved, because the catch branch below may still
        // need it. A failure delivered before start returns, as liveRead does for a closed
        // database, gets the prefix. Any result delivered after that goes through unchanged, even
        // if it is the first read that failed.
        subscription = start([sink, prefix, settingUp](const Result<T> &r) {
            if (!r && *settingUp)
                sink(fail(DatabaseFailure(prefix + r.error().message())));
            else
                sink(r);
        });
    } catch (...) {
        *settingUp = false;
        // The sink is called before this function returns, so a caller must be ready for a failure
        // before it holds a subscription. The null result means there is nothing to keep or
        // cancel.
        sink(fail(DatabaseFailure(prefix + messageOf(std::current_exception()))));
        return nullptr;
    }
    *settingUp = false;
    return subscription;
}

} // namespace

LiveSubscription FamilyRepositoryImpl::watchFamilies(const QString &parishId, LiveSink<QList<Family>> sink)
{
    // The lambda may capture this because guardedWatch runs it before returning; the wrapped sink
    // that lives on holds just the caller's sink, the prefix and the flag.
    return guardedWatch<QList<Family>>(QStringLiteral("Błąd pobierania rodzin: "), std::move(sink),
                                       [this, parishId](auto s) { return m_local->watchFamilies(parishId, s); });
}

QFuture<Result<QList<Family>>> FamilyRepositoryImpl::searchFamilies(const QString &parishId, const QString &query)
{
    return guarded<QList<Family>>(
        QStringLiteral("Błąd wyszukiwania rodzin: "), [this, parishId, query] { return m_local->searchFamilies(parishId, query); },
        [](const QList<Family> &list) { return list; });
}

// Two layers are unpacked: the Result tells whether the read worked, the optional inside it
// whether a row was found. The data source also finds deleted families, so a caller that needs a
// live one must check isDeleted.
QFuture<Result<Family>> FamilyRepositoryImpl::getFamily(const QString &id)
{
    return finishedHere(guarded<std::optional<Family>>(QStringLiteral("Błąd pobierania rodziny: "),
                                          [this, id] { return m_local->getFamilyById(id); },
                                          [](const std::optional<Family> &f) { return f; }))
        .then([](const Result<std::optional<Family>> &r) -> Result<Family> {
            // A read error already carries its prefix from guarded and is passed on without a
            // second one.
            if (!r)
                return fail(r.error());
            // Here *r is the optional, so this tests for a missing row; the failure has no prefix,
            // since no exception lies behind it.
            if (!*r)
                return fail(DatabaseFailure(QStringLiteral("Nie znaleziono rodziny")));
            return **r;
        });
}

// An empty optional reaches the sink as a success, whereas getFamily makes a failure of it.
LiveSubscription FamilyRepositoryImpl::watchFamily(const QString &id, LiveSink<std::optional<Family>> sink)
{
    return guardedWatch<std::optional<Family>>(QStringLiteral("Błąd obserwowania rodziny: "), std::move(sink),
                                               [this, id](auto s) { return m_local->watchFamilyById(id, s); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::addFamily(const Family &family)
{
    // The family is captured by value, and the lambda runs before guardedVoid returns, so neither
    // this nor the argument is needed by the continuation.
    return guardedVoid(QStringLiteral("Błąd dodawania rodziny: "), [this, family] { return m_local->addFamily(family); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::updateFamily(const Family &family, const std::optional<FamilyAuditNote> &note)
{
    return guardedVoid(QStringLiteral("Błąd aktualizacji rodziny: "),
                       [this, family, note] { return m_local->updateFamily(family, note); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::deleteFamily(const QString &id)
{
    return guardedVoid(QStringLiteral("Błąd usuwania rodziny: "), [this, id] { return m_local->deleteFamily(id); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::deleteMultipleFamilies(const QStringList &ids)
{
    // An empty selection succeeds without reaching the data source, so it reports no error even
    // when the database is closed.
    if (ids.isEmpty())
        return QtFuture::makeReadyFuture(Result<Unit>(Unit{}));
    return guardedVoid(QStringLiteral("Błąd masowego usuwania rodzin: "),
                       [this, ids] { return m_local->deleteMultipleFamilies(ids); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::restoreFamilies(const QList<Family> &list)
{
    if (list.isEmpty())
        return QtFuture::makeReadyFuture(Result<Unit>(Unit{}));
    return guardedVoid(QStringLiteral("Błąd przywracania rodzin: "), [this, list] { return m_local->restoreFamilies(list); });
}

QFuture<Result<ImportStats>> FamilyRepositoryImpl::addMultipleWithStats(const QList<Family> &list)
{
    // A success can still include families that were not stored: the data source counts those in
    // the stats, and a failure here means that the batch call itself failed.
    return guarded<ImportStats>(
        QStringLiteral("Błąd importu rodzin: "), [this, list] { return m_local->addMultipleWithStats(list); },
        [](const ImportStats &s) { return s; });
}

QFuture<Result<ImportStats>> FamilyRepositoryImpl::addFileBatch(const QList<Family> &list, const QString &runId,
                                                                const QString &label)
{
    return guarded<ImportStats>(
        QStringLiteral("Błąd importu rodzin: "), [this, list, runId, label] { return m_local->addFileBatch(list, runId, label); },
        [](const ImportStats &s) { return s; });
}

QFuture<Result<int>> FamilyRepositoryImpl::undoImport(const QString &runId)
{
    return guarded<int>(
        QStringLiteral("Błąd cofania importu rodzin: "), [this, runId] { return m_local->undoImport(runId); },
        [](int n) { return n; });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::redoImport(const QString &runId)
{
    // Uses the same prefix as restoreFamilies, so the two cannot be told apart by the message's
    // beginning.
    return guardedVoid(QStringLiteral("Błąd przywracania rodzin: "), [this, runId] { return m_local->redoImport(runId); });
}

QFuture<Result<std::optional<ImportRun>>> FamilyRepositoryImpl::lastImport(const QString &parishId)
{
    return guarded<std::optional<ImportRun>>(
        QStringLiteral("Błąd odczytu importów rodzin: "), [this, parishId] { return m_local->lastImport(parishId); },
        [](const std::optional<ImportRun> &run) { return run; });
}

LiveSubscription FamilyRepositoryImpl::watchMembers(const QString &familyId, LiveSink<QList<FamilyMember>> sink)
{
    return guardedWatch<QList<FamilyMember>>(QStringLiteral("Błąd pobierania członków: "), std::move(sink),
                                             [this, familyId](auto s) { return m_local->watchMembers(familyId, s); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::addMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note)
{
    return guardedVoid(QStringLiteral("Błąd dodawania członka: "),
                       [this, member, note] { return m_local->addMember(member, note); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::updateMember(const FamilyMember &member, const std::optional<FamilyAuditNote> &note)
{
    return guardedVoid(QStringLiteral("Błąd aktualizacji członka: "),
                       [this, member, note] { return m_local->updateMember(member, note); });
}

QFuture<Result<Unit>> FamilyRepositoryImpl::deleteMember(const QString &id, const std::optional<FamilyAuditNote> &note)
{
    return guardedVoid(QStringLiteral("Błąd usuwania członka: "), [this, id, note] { return m_local->deleteMember(id, note); });
}

} // namespace families
