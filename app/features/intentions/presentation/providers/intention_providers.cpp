/*
 * Wires the intentions feature into the provider container: repositories, use cases and the
 * collision detector, plus priests, intention types and Mass times as asynchronous values. The
 * loaders need a current parish and give an empty result without one; otherwise they hand the work
 * to the database or the collision detector. A change of parish or of a followed table calls
 * reload, which runs the loader again. Families take a text key, so the helpers that write a key
 * and the lambdas that split it must agree. The collision check waits for the combined Mass times
 * before it runs.
 */
#include "features/intentions/presentation/providers/intention_providers.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/sync_sources.h"
#include "base/async/future_utils.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/test_env.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/intentions/data/datasources/intention_realtime_subscription.h"
#include "features/intentions/data/datasources/intention_types.h"
#include "features/intentions/data/datasources/mass_times.h"
#include "base/config/test_mode.h"

namespace intentions {

namespace {

// Gives a null string when no parish is current. The loaders below test for that with isEmpty and
// skip the database, so an empty id is not used as a parish in a query.
QString currentParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    return parish ? parish->id : QString();
}

// Reloads the value when the current parish or one of the tables changes.
template <typename T>
std::shared_ptr<AsyncValue<T>> follow(ProviderContainer &c, std::shared_ptr<AsyncValue<T>> value,
                                      std::initializer_list<const char *> tables)
{
    // The slots hold the raw pointer, since a captured shared_ptr would let a connection keep its
    // own receiver alive. The same object is the context of these connections, so Qt drops them
    // when the value is destroyed and no slot runs on a dead pointer.
    auto *v = value.get();
    QObject::connect(&c.watch(currentParishProvider), &CurrentParishNotifier::stateChanged, v, [v] { v->reload(); });
    auto &database = c.watch(appDatabaseProvider);
    for (const char *t : tables)
        if (auto *changes = database.changes(QString::fromLatin1(t)))
            QObject::connect(changes, &db::TableChanges::changed, v, [v] { v->reload(); });
    return value;
}

// A provider family of one day's value read on the database worker with the current parish id.
template <typename T>
std::shared_ptr<AsyncValue<T>> dayValue(ProviderContainer &c, const QString &key,
                                        std::initializer_list<const char *> tables,
                                        T (*read)(db::Connection &, const QString &, const QDateTime &))
{
    auto &database = c.watch(appDatabaseProvider);
    QPointer<db::AppDatabase> store(&database);
    // The day is worked out once from the key, while the parish is looked up inside the loader at
    // each run. A reload after a change of parish therefore reads the same day for the new parish.
    const QDateTime day = startOfLocalDay(QDate::fromString(key, Qt::ISODate));
    auto value = std::make_shared<AsyncValue<T>>([&c, store, day, read]() -> QFuture<T> {
        const QString parish = currentParishId(c);
        // The QPointer turns null when the database object is destroyed, so a late reload gives an
        // empty value instead of touching it.
        if (parish.isEmpty() || !store)
            return async::ready(T());
        // The job runs on the worker, so it takes its own copies of the parish, day and reader and
        // does not touch the container there.
        return store->submit([parish, day, read](db::Connection &conn) { return read(conn, parish, day); });
    });
    return follow(c, value, tables);
}

// The three readers share one signature because dayValue takes a plain function pointer. The
// tables passed along with a reader must cover what it reads, as a change in a table left out
// would not trigger a reload.
QStringList scheduleTimes(db::Connection &c, const QString &p, const QDateTime &d)
{
    return mass_times::scheduleTimesForDate(c, p, d);
}
QStringList storedTimes(db::Connection &c, const QString &p, const QDateTime &d)
{
    return mass_times::storedTimesForDate(c, p, d);
}
QStringList combinedTimes(db::Connection &c, const QString &p, const QDateTime &d)
{
    return mass_times::combine(mass_times::scheduleTimesForDate(c, p, d), mass_times::storedTimesForDate(c, p, d));
}

// Waits for the Mass times before it asks the detector. The parameters are taken by value because
// the coroutine goes on after its caller has returned, when references to the caller's locals
// would dangle.
QFuture<IntentionCollisionResult> runCollisionCheck(QFuture<QStringList> massTimes, IntentionCollisionDetector detector,
                                                    QDateTime date, QString parishId, QString time, QString editedId)
{
    const QStringList times = co_await massTimes;
    QFuture<IntentionCollisionResult> checking = detector.checkCollision(date, parishId, times, time, editedId);
    const IntentionCollisionResult result = co_await checking;
    co_return result;
}

} // namespace

// Writes 19 December 2026 as "2026-12-19", the form the providers read back with Qt::ISODate. Both
// sides must keep the same format, or the keys parse to invalid dates.
QString dayKey(const QDate &date) { return date.toString(Qt::ISODate); }

const Provider<bool> intentionRealtimeEnabledProvider{
    "intentionRealtimeEnabledProvider",
    [](ProviderContainer &c) { return std::make_shared<bool>(!testModeProvider(c) && !isTestEnvImpl()); }};

const Provider<std::shared_ptr<IntentionRepositoryImpl>> intentionRepositoryProvider{
    "intentionRepositoryProvider", [](ProviderContainer &c) {
        auto &database = c.watch(appDatabaseProvider);
        IntentionRepositoryImpl::Collaborators collaborators;
        collaborators.pushOutbox = outboxPushStep(c);
        if (intentionRealtimeEnabledProvider(c)) {
            QPointer<db::AppDatabase> store(&database);
            QPointer<SupabaseClient> client(&supabaseProvider(c));
            // Both captured pointers are weak, so a call made after the database or the client is
            // gone does nothing.
            collaborators.ensureRealtime = [store, client](const QString &parishId) {
                if (store && client)
                    IntentionRealtimeSubscription::instance().ensure(*client, *store, parishId);
            };
        }
        // The conditional binds more loosely than ||, so either test flag gives 1000 ms and a
        // normal run gives 10000 ms.
        collaborators.pushTimeoutMs = testModeProvider(c) || isTestEnvImpl() ? 1000 : 10000;
        auto repository = std::make_shared<IntentionRepositoryImpl>(database, std::move(collaborators));
        // A change of parish makes the next read resolve the parish id again.
        auto &parish = currentParishProvider(c);
        // The slot holds only a weak_ptr, so the connection does not keep the repository alive.
        // Its context is the parish notifier, not the repository, so the handle is kept for
        // disconnecting by hand.
        const auto connection = QObject::connect(&parish, &CurrentParishNotifier::stateChanged, &parish,
                                                 [weak = std::weak_ptr(repository)] {
                                                     if (auto r = weak.lock())
                                                         r->resetParishCache();
                                                 });
        // The deleter ties the connection to the provider's value: when the last owner lets go,
        // the connection is cut and then the held pointer is deleted. Without it, each rebuilt
        // repository would leave one more connection behind on the notifier.
        return std::shared_ptr<std::shared_ptr<IntentionRepositoryImpl>>(
            new std::shared_ptr<IntentionRepositoryImpl>(repository), [connection](auto *p) {
                QObject::disconnect(connection);
                delete p;
            });
    }};

const Provider<std::shared_ptr<MassRepository>> massRepositoryProvider{
    "massRepositoryProvider", [](ProviderContainer &c) {
        // The outer shared_ptr is the provider's holder; the inner one is the provided value,
        // typed as the interface so that users do not depend on the implementation.
        return std::make_shared<std::shared_ptr<MassRepository>>(
            std::make_shared<MassRepositoryImpl>(c.watch(appDatabaseProvider)));
    }};

const Provider<GetIntentions> getIntentionsProvider{
    "getIntentionsProvider",
    [](ProviderContainer &c) { return std::make_shared<GetIntentions>(GetIntentions{c.watch(intentionRepositoryProvider)}); }};
const Provider<GetMonthlyIntentions> getMonthlyIntentionsProvider{
    "getMonthlyIntentionsProvider", [](ProviderContainer &c) {
        return std::make_shared<GetMonthlyIntentions>(GetMonthlyIntentions{c.watch(intentionRepositoryProvider)});
    }};
const Provider<WatchMonthlyIntentions> watchMonthlyIntentionsProvider{
    "watchMonthlyIntentionsProvider", [](ProviderContainer &c) {
        return std::make_shared<WatchMonthlyIntentions>(WatchMonthlyIntentions{c.watch(intentionRepositoryProvider)});
    }};
const Provider<CreateIntention> createIntentionProvider{
    "createIntentionProvider",
    [](ProviderContainer &c) { return std::make_shared<CreateIntention>(CreateIntention{c.watch(intentionRepositoryProvider)}); }};
const Provider<UpdateIntention> updateIntentionProvider{
    "updateIntentionProvider",
    [](ProviderContainer &c) { return std::make_shared<UpdateIntention>(UpdateIntention{c.watch(intentionRepositoryProvider)}); }};
const Provider<DeleteIntention> deleteIntentionProvider{
    "deleteIntentionProvider",
    [](ProviderContainer &c) { return std::make_shared<DeleteIntention>(DeleteIntention{c.watch(intentionRepositoryProvider)}); }};
const Provider<GetMasses> getMassesProvider{
    "getMassesProvider",
    [](ProviderContainer &c) { return std::make_shared<GetMasses>(GetMasses{c.watch(massRepositoryProvider)}); }};

const Provider<AsyncValue<QList<Priest>>> priestsListProvider{
    "priestsListProvider", [](ProviderContainer &c) {
        QPointer<db::AppDatabase> store(&c.watch(appDatabaseProvider));
        auto value = std::make_shared<AsyncValue<QList<Priest>>>([&c, store]() -> QFuture<QList<Priest>> {
            const QString parish = currentParishId(c);
            if (parish.isEmpty() || !store)
                return async::ready(QList<Priest>());
            return store->submit([parish](db::Connection &conn) {
                static const db::PriestsTable table;
                QList<Priest> out;
                // The parish id is bound to the placeholder instead of being pasted into the SQL,
                // and rows marked as deleted are left out.
                for (const auto &row : conn.select(table, {QStringLiteral("parish_id = ? AND is_deleted = 0"), {parish}},
                                                   QStringLiteral("last_name ASC, first_name ASC")))
                    out << Priest::fromModel(row);
                return out;
            });
        });
        return follow(c, value, {"priests"});
    }};

const Provider<AsyncValue<QList<db::IntentionType>>> intentionTypesListProvider{
    "intentionTypesListProvider", [](ProviderContainer &c) {
        QPointer<db::AppDatabase> store(&c.watch(appDatabaseProvider));
        auto value = std::make_shared<AsyncValue<QList<db::IntentionType>>>([&c, store]() -> QFuture<QList<db::IntentionType>> {
            const QString parish = currentParishId(c);
            if (parish.isEmpty() || !store)
                return async::ready(QList<db::IntentionType>());
            // Types added elsewhere show up only after a change of parish or an explicit reload,
            // such as the one in createCustomIntentionTypeProvider.
            return store->submit(
                [parish](db::Connection &conn) { return intention_types::ensureStandardTypes(conn, parish); });
        });
        // Not on the types table: its own inserts would start it again.
        QObject::connect(&c.watch(currentParishProvider), &CurrentParishNotifier::stateChanged, value.get(),
                         [v = value.get()] { v->reload(); });
        return value;
    }};

const ProviderFamily<AsyncValue<QString>, QString> createCustomIntentionTypeProvider{
    "createCustomIntentionTypeProvider", [](ProviderContainer &c, const QString &name) {
        QPointer<db::AppDatabase> store(&c.watch(appDatabaseProvider));
        // Read when the value is built, not in the loader: running the loader again looks for the
        // name in the same parish, even if another one has become current.
        const QString parish = currentParishId(c);
        return std::make_shared<AsyncValue<QString>>([&c, store, parish, name]() -> QFuture<QString> {
            // A name of blanks alone counts as empty: nothing is written and the resulting id is
            // an empty string.
            if (parish.isEmpty() || name.trimmed().isEmpty() || !store)
                return async::ready(QString());
            QFuture<QString> id = store->submit(
                [parish, name](db::Connection &conn) { return intention_types::findOrCreate(conn, parish, name); });
            // The continuation has the container as its context, so it runs in the container's
            // thread and not on the database worker.
            return finishedHere(id).then(&c, [&c](const QString &created) {
                // The type list does not follow its table, so it has to be told about a new type.
                // The exists test avoids building a list that nobody has asked for yet.
                if (c.exists(intentionTypesListProvider))
                    intentionTypesListProvider(c).reload();
                return created;
            });
        });
    }};

const ProviderFamily<AsyncValue<QStringList>, QString> massTimesForDateProvider{
    "massTimesForDateProvider",
    [](ProviderContainer &c, const QString &key) { return dayValue(c, key, {"mass_schedules"}, &scheduleTimes); }};
const ProviderFamily<AsyncValue<QStringList>, QString> storedMassTimesForDateProvider{
    "storedMassTimesForDateProvider",
    [](ProviderContainer &c, const QString &key) { return dayValue(c, key, {"masses"}, &storedTimes); }};
const ProviderFamily<AsyncValue<QStringList>, QString> combinedMassTimesForDateProvider{
    "combinedMassTimesForDateProvider",
    [](ProviderContainer &c, const QString &key) { return dayValue(c, key, {"mass_schedules", "masses"}, &combinedTimes); }};
const ProviderFamily<AsyncValue<QSet<QString>>, QString> occupiedMassTimesForDateProvider{
    "occupiedMassTimesForDateProvider", [](ProviderContainer &c, const QString &key) {
        auto &database = c.watch(appDatabaseProvider);
        QPointer<db::AppDatabase> store(&database);
        // The key "2026-12-19|a1" splits into the day 2026-12-19 and the edited id "a1"; a key of
        // the day alone leaves the id empty.
        const QDateTime day = startOfLocalDay(QDate::fromString(key.section(QLatin1Char('|'), 0, 0), Qt::ISODate));
        const QString editedId = key.section(QLatin1Char('|'), 1);
        auto value = std::make_shared<AsyncValue<QSet<QString>>>([&c, store, day, editedId]() -> QFuture<QSet<QString>> {
            const QString parish = currentParishId(c);
            if (parish.isEmpty() || !store)
                return async::ready(QSet<QString>());
            return store->submit([parish, day, editedId](db::Connection &conn) {
                return mass_times::occupiedTimesForDate(conn, parish, day, editedId);
            });
        });
        return follow(c, value, {"intentions"});
    }};

AsyncValue<QSet<QString>> &occupiedMassTimesForDate(ProviderContainer &c, const QDate &d, const QString &editedId)
{
    return c.watch(occupiedMassTimesForDateProvider, editedId.isEmpty() ? dayKey(d) : dayKey(d) + QLatin1Char('|') + editedId);
}

const Provider<IntentionCollisionDetector> intentionCollisionDetectorProvider{
    "intentionCollisionDetectorProvider",
    [](ProviderContainer &c) { return std::make_shared<IntentionCollisionDetector>(c.watch(appDatabaseProvider)); }};

const ProviderFamily<AsyncValue<IntentionCollisionResult>, QString> intentionCollisionCheckProvider{
    "intentionCollisionCheckProvider", [](ProviderContainer &c, const QString &key) {
        // The key "2026-12-19|18:00|a1" gives the day, the time "18:00" and the id "a1". The last
        // section runs to the end of the key, so an id may contain the separator but the time may
        // not.
        const QDate date = QDate::fromString(key.section(QLatin1Char('|'), 0, 0), Qt::ISODate);
        const QString time = key.section(QLatin1Char('|'), 1, 1);
        const QString editedId = key.section(QLatin1Char('|'), 2);
        auto &detector = c.watch(intentionCollisionDetectorProvider);
        auto &times = combinedMassTimesForDate(c, date);
        auto value = std::make_shared<AsyncValue<IntentionCollisionResult>>(
            [&c, &detector, &times, date, time, editedId]() -> QFuture<IntentionCollisionResult> {
                const QString parish = currentParishId(c);
                // Without a time there is nothing to compare, so the result is clear and the Mass
                // times are not awaited.
                if (parish.isEmpty() || time.trimmed().isEmpty())
                    return async::ready(IntentionCollisionResult::clear());
                return runCollisionCheck(times.future(), detector, startOfLocalDay(date), parish, time, editedId);
            });
        // Changes to schedules and stored Masses arrive through the combined times, so follow adds
        // only the intentions table and the parish.
        QObject::connect(&times, &AsyncValueBase::changed, value.get(), [v = value.get()] { v->reload(); });
        return follow(c, value, {"intentions"});
    }};

AsyncValue<IntentionCollisionResult> &intentionCollisionCheck(ProviderContainer &c, const QDate &date, const QString &time,
                                                              const QString &editedId)
{
    QString key = dayKey(date) + QLatin1Char('|') + time;
    if (!editedId.isEmpty())
        key += QLatin1Char('|') + editedId;
    return c.watch(intentionCollisionCheckProvider, key);
}

// The occupied times are not reloaded here, as they follow the intentions table instead. Reloading
// the combined list can also rerun the day's collision checks, which listen to its changed signal.
void reloadMassTimesForDate(ProviderContainer &c, const QDate &d)
{
    massTimesForDate(c, d).reload();
    storedMassTimesForDate(c, d).reload();
    combinedMassTimesForDate(c, d).reload();
}

} // namespace intentions
