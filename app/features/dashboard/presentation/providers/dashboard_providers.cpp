/*
 * Feeds the dashboard's numbers and lists from the local database and keeps them current. Counts
 * of single tables are LiveCount objects, which rerun an SQL query when their table changes; sums,
 * yearly figures and lists are AsyncValue objects, which followed() reloads on table ticks, sync
 * moments and parish changes. Both ask dashboardShownOrOwed when a table changes, so a hidden page
 * causes no repeated reads and catches up once when shown. The warm-up waits for the first values
 * one after another under time limits, and registerDashboardSessionReset has several of the
 * providers invalidated at a session reset.
 */
#include "features/dashboard/presentation/providers/dashboard_providers.h"

#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "core/services/serial_load.h"
#include "core/services/user_session_reset_service.h"
#include "base/async/async_task.h"
#include "base/utils/future_coroutine.h"
#include "base/logging/secure_logger.h"
#include "data/local/app_database.h"
#include "data/local/date_time.h"
#include "features/dashboard/domain/services/parish_filter.h"
#include "features/dashboard/presentation/providers/table_tick_providers.h"
#include "features/families/data/datasources/live_read.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/sync/presentation/providers/sync_status_provider.h"

#include <QDate>
#include <QPromise>
#include <QPointer>
#include <QTimer>

// ---- selected year -------------------------------------------------------------------------

SelectedSacramentYearNotifier::SelectedSacramentYearNotifier(QObject *parent)
    : QObject(parent), m_state(QDate::currentDate().year())
{
}

void SelectedSacramentYearNotifier::setState(int year)
{
    // An equal year sends no signal, so choosing 2024 again while 2024 is selected reloads
    // nothing.
    if (year == m_state)
        return;
    m_state = year;
    Q_EMIT stateChanged();
}

const Provider<SelectedSacramentYearNotifier> selectedSacramentYearProvider{
    "selectedSacramentYearProvider", [](ProviderContainer &) { return std::make_shared<SelectedSacramentYearNotifier>(); }};

// ---- visibility ------------------------------------------------------------------------------

void DashboardVisibility::setShown(bool shown)
{
    // Listeners hear real changes only, so a repeated setShown(true) does not wake them.
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged(shown);
}

const Provider<DashboardVisibility> dashboardVisibilityProvider{
    "dashboardVisibilityProvider", [](ProviderContainer &) { return std::make_shared<DashboardVisibility>(); }};

// Returns a test to call at the moment a reload is wanted: true means reload now, false means the
// page is hidden and the reload is noted as owed. Asking while hidden leaves a debt, so the test
// must not be called just to learn the visibility.
std::function<bool()> dashboardShownOrOwed(ProviderContainer &c, QObject *context, std::function<void()> reload)
{
    QPointer<DashboardVisibility> visibility(&dashboardVisibilityProvider(c));
    // The flag is shared by the returned test, which sets it, and the slot, which clears it; both
    // outlive this call.
    auto owed = std::make_shared<bool>(false);
    QObject::connect(visibility, &DashboardVisibility::shownChanged, context, [owed, reload](bool shown) {
        // std::exchange clears the debt before reload runs: ten changes while hidden give one
        // reload at the next showing, and the showing after that gives none.
        if (shown && std::exchange(*owed, false))
            reload();
    });
    // With the visibility object gone there is no showing left to wait for, so the test answers
    // true.
    return [visibility, owed] {
        if (!visibility || visibility->isShown())
            return true;
        *owed = true;
        return false;
    };
}

// ---- parish ----------------------------------------------------------------------------------

namespace {

std::optional<QString> setupConfigurationId(ParishSetupNotifier &setup)
{
    // A configuration counts only once the setup has its data; in any other status the answer is
    // nullopt, the same as for no configuration.
    if (setup.status() != ParishSetupNotifier::Status::Data || !setup.data() || !setup.data()->parishConfiguration)
        return std::nullopt;
    return setup.data()->parishConfiguration->id;
}

} // namespace

// The current parish takes precedence and the setup's configuration is the fallback. An empty id
// is treated as missing in both, so callers get a non-empty id or nullopt, never an empty string.
std::optional<QString> dashboardParishId(ProviderContainer &c)
{
    const auto &parish = currentParishProvider(c).state();
    if (parish && !parish->id.isEmpty())
        return parish->id;
    const std::optional<QString> id = setupConfigurationId(parishSetupNotifierProvider(c));
    if (id && !id->isEmpty())
        return id;
    return std::nullopt;
}

// ---- live counts ---------------------------------------------------------------------------

LiveCount::LiveCount(ProviderContainer &container, QString table, QueryOf query, bool dropEqual, QObject *parent)
    : QObject(parent), m_container(container), m_table(std::move(table)), m_queryOf(std::move(query)), m_dropEqual(dropEqual)
{
    // The slot looks up m_trigger when it runs, because restart replaces it; a copy taken here
    // would go on pointing to a read that has been destroyed.
    m_shown = dashboardShownOrOwed(container, this, [this] {
        if (m_trigger)
            m_trigger();
    });
    restart();
}

void LiveCount::readAgain()
{
    // m_trigger is tested first: without a read in place m_shown is not asked, and so no reload is
    // noted as owed.
    if (m_trigger && m_shown())
        m_trigger();
}

LiveCount::~LiveCount() = default;

// Builds the query anew and replaces the running read with one for it. It can be called on any
// signal that might alter the query, because an unchanged query ends it early.
void LiveCount::restart()
{
    Query query;
    // A query builder that throws gives the count an error text; the exception does not travel on
    // into the signal that called restart.
    try {
        query = m_queryOf();
    } catch (...) {
        deliver(m_generation, std::nullopt, describeException(std::current_exception()));
        return;
    }
    // The same SQL and arguments keep the present read. m_subscription is tested too, so that a
    // count which found the database closed tries again although its query is unchanged.
    if (m_query && *m_query == query && m_subscription)
        return;
    m_query = query;
    // Each new read gets its own number, and deliver drops results that carry an older one. If the
    // year changes while read 4 is under way, read 5 starts, and a late answer of read 4 cannot
    // overwrite the new year's count.
    const quint64 generation = ++m_generation;
    auto *database = &m_container.read(appDatabaseProvider);
    m_subscription.reset();
    m_trigger = nullptr;
    if (database->isClosed()) {
        deliver(generation, std::nullopt, QStringLiteral("Baza danych została zamknięta."));
        return;
    }
    // The table's changes are followed here, so that they wait while the dashboard is hidden.
    auto read = std::make_unique<families::LiveRead<int>>(
        database, nullptr,
        [query](db::Connection &c) {
            // An absent or null result counts as 0.
            const QVariant n = c.queryValue(query.sql, query.args);
            return n.isValid() && !n.isNull() ? n.toInt() : 0;
        },
        [this, generation](const Result<int> &r) {
            if (r)
                deliver(generation, *r, std::nullopt);
            else
                deliver(generation, std::nullopt, r.error().message());
        });
    auto *live = read.get();
    // The receiver is the read itself, not this object: replacing m_subscription destroys the read
    // and the connection with it, so repeated restarts do not pile up connections that each
    // trigger a read.
    QObject::connect(database->changes(m_table), &db::TableChanges::changed, live, [this] { readAgain(); });
    m_trigger = [live] { live->trigger(); };
    // The first read goes ahead without asking m_shown, so a count requested before the page is
    // visible can load already.
    live->trigger();
    m_subscription = std::move(read);
}

void LiveCount::deliver(quint64 generation, const std::optional<int> &count, const std::optional<QString> &error)
{
    if (generation != m_generation)
        return;
    if (count) {
        // After an error the same number counts as new, because m_value was emptied. With
        // m_dropEqual set, 12 followed by 12 sends one signal, while 12, an error and 12 again
        // send three.
        const bool same = m_value && *m_value == *count && !m_error;
        m_value = count;
        m_error.reset();
        if (same && m_dropEqual)
            return;
    } else {
        // An error ends the stream's value, as the readers' fallback expects.
        m_value.reset();
        m_error = error;
    }
    Q_EMIT changed();
}

namespace {

struct Book {
    const char *table;
    const char *dateColumn;
};

// The names go into the SQL text as they stand, so they must match the database's tables and
// columns. First communion leaves the switch by break and is served by the last return, which
// gives the function a result on each path.
Book bookOf(SacramentType type)
{
    switch (type) {
    case SacramentType::baptism:
        return {"baptisms", "baptism_date"};
    case SacramentType::confirmation:
        return {"confirmations", "date_of_confirmation"};
    case SacramentType::marriage:
        return {"marriages", "date_of_marriage"};
    case SacramentType::funeral:
        return {"funerals", "funeral_date"};
    case SacramentType::firstCommunion:
        break;
    }
    return {"first_communions", "communion_date"};
}

// Day and time are taken in the computer's time zone and turned into the database's stored
// seconds, so that they compare with the date columns.
qint64 storedLocal(const QDate &day, const QTime &time) { return db::DateTime(QDateTime(day, time)).storedSeconds(); }

// With a dateColumn the count covers the days between from and to; with nullptr it covers the
// whole table and both dates are ignored. Table and column names are inserted into the SQL text,
// so they must be fixed names of the program, while the dates travel as arguments.
LiveCount::Query countQuery(ProviderContainer &c, const char *table, const char *dateColumn, const QDate &from,
                            const QDate &to)
{
    LiveCount::Query q;
    if (dateColumn) {
        const QString where = QStringLiteral("is_deleted = 0 AND %1 >= ? AND %1 <= ?").arg(QLatin1String(dateColumn));
        // Both ends belong to the range: for 2024 it runs from 1 January 00:00 to 31 December
        // 23:59:59.999, so an act dated on the last day is counted.
        const QVariantList whereArgs{storedLocal(from, QTime(0, 0)), storedLocal(to, QTime(23, 59, 59, 999))};
        q.sql = parishCount(QLatin1String(table), where, whereArgs, dashboardParishId(c), q.args);
        return q;
    }
    // A whole book is counted in one read of it: most of its rows are the parish's, and fetching
    // each through the parish index costs more than the plain scan.
    const QString where = QStringLiteral("is_deleted = 0 AND ")
                          + parishCondition(dashboardParishId(c), ParishMatch::includeUnassigned, q.args);
    q.sql = QStringLiteral("SELECT count(*) FROM %1 WHERE %2").arg(QLatin1String(table), where);
    return q;
}

// Restarts the count when the parish it counts for may have changed.
void followParish(ProviderContainer &c, LiveCount *count)
{
    // Both notifiers are followed because dashboardParishId falls back from the first to the
    // second. A signal that leaves the parish as it was costs little: restart builds an equal
    // query and keeps its read.
    QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, count, [count] { count->restart(); });
    QObject::connect(&parishSetupNotifierProvider(c), &ParishSetupNotifier::stateChanged, count,
                     [count] { count->restart(); });
}

Provider<LiveCount>::Factory yearCount(SacramentType type)
{
    return [type](ProviderContainer &c) {
        c.watch(appDatabaseProvider);
        auto &year = selectedSacramentYearProvider(c);
        const Book book = bookOf(type);
        // The query function runs at each restart and reads the year then, which is how a newly
        // selected year gets into the SQL arguments. book is copied because the function outlives
        // this factory call; its pointers lead to string literals, which stay valid.
        auto count = std::make_shared<LiveCount>(
            c, QString::fromLatin1(book.table),
            [&c, &year, book] {
                const int y = year.state();
                return countQuery(c, book.table, book.dateColumn, QDate(y, 1, 1), QDate(y, 12, 31));
            },
            true);
        followParish(c, count.get());
        QObject::connect(&year, &SelectedSacramentYearNotifier::stateChanged, count.get(), [p = count.get()] { p->restart(); });
        return count;
    };
}

Provider<LiveCount>::Factory totalCount(SacramentType type)
{
    return [type](ProviderContainer &c) {
        c.watch(appDatabaseProvider);
        const Book book = bookOf(type);
        // The null column selects the whole-table branch of countQuery. The selected year plays no
        // part here, so its changes are not followed.
        auto count = std::make_shared<LiveCount>(
            c, QString::fromLatin1(book.table),
            [&c, book] { return countQuery(c, book.table, nullptr, {}, {}); }, true);
        followParish(c, count.get());
        return count;
    };
}

} // namespace

const Provider<LiveCount> baptismsYearCountProvider{"baptismsYearCountProvider", yearCount(SacramentType::baptism)};
const Provider<LiveCount> confirmationsYearCountProvider{"confirmationsYearCountProvider",
                                                         yearCount(SacramentType::confirmation)};
const Provider<LiveCount> marriagesYearCountProvider{"marriagesYearCountProvider", yearCount(SacramentType::marriage)};
const Provider<LiveCount> funeralsYearCountProvider{"funeralsYearCountProvider", yearCount(SacramentType::funeral)};
const Provider<LiveCount> baptismsTotalCountProvider{"baptismsTotalCountProvider", totalCount(SacramentType::baptism)};
const Provider<LiveCount> confirmationsTotalCountProvider{"confirmationsTotalCountProvider",
                                                          totalCount(SacramentType::confirmation)};
const Provider<LiveCount> marriagesTotalCountProvider{"marriagesTotalCountProvider", totalCount(SacramentType::marriage)};
const Provider<LiveCount> funeralsTotalCountProvider{"funeralsTotalCountProvider", totalCount(SacramentType::funeral)};

// The month is the one of the moment it is made; a rebuild moves it on.
const Provider<LiveCount> monthlyIntentionsCountProvider{
    "monthlyIntentionsCountProvider", [](ProviderContainer &c) {
        c.watch(appDatabaseProvider);
        const QDate today = QDate::currentDate();
        const QDate first(today.year(), today.month(), 1);
        // Going to the next month and one day back finds the last day whatever the month's length:
        // 1 February 2024 becomes 1 March, then 29 February.
        const QDate last = first.addMonths(1).addDays(-1);
        // The final false keeps equal counts in the stream: a new read that finds the same number
        // still sends changed.
        auto count = std::make_shared<LiveCount>(
            c, QStringLiteral("intentions"),
            [&c, first, last] { return countQuery(c, "intentions", "intention_date", first, last); }, false);
        followParish(c, count.get());
        return count;
    }};

LiveCount &yearCountOf(ProviderContainer &c, SacramentType type)
{
    // Types without a case of their own, first communion among them, get the baptisms count.
    switch (type) {
    case SacramentType::confirmation:
        return confirmationsYearCountProvider(c);
    case SacramentType::marriage:
        return marriagesYearCountProvider(c);
    case SacramentType::funeral:
        return funeralsYearCountProvider(c);
    default:
        return baptismsYearCountProvider(c);
    }
}

LiveCount &totalCountOf(ProviderContainer &c, SacramentType type)
{
    switch (type) {
    case SacramentType::confirmation:
        return confirmationsTotalCountProvider(c);
    case SacramentType::marriage:
        return marriagesTotalCountProvider(c);
    case SacramentType::funeral:
        return funeralsTotalCountProvider(c);
    default:
        return baptismsTotalCountProvider(c);
    }
}

// ---- computed values -----------------------------------------------------------------------

namespace {

void dashboardLog(const QString &line) { SecureLoggerImpl::write(QStringLiteral("[Dashboard] ") + line); }

// Loads the value again on the given ticks, at the end of a pull or a realtime change, and on
// a change of the parish.
template <typename T>
std::shared_ptr<AsyncValue<T>> followed(ProviderContainer &c, std::shared_ptr<AsyncValue<T>> value,
                                        std::initializer_list<const Provider<TableTick> *> ticks)
{
    // The slots below hold a bare pointer. Their receiver is v or its child gather, so they end
    // with the value; a shared pointer inside its own connections would keep it alive for good.
    auto *v = value.get();
    // A table written batch after batch (an import, the engine's push) ticks many times a
    // second, and each load counts whole registers on the database thread: the ticks of a short
    // while are one reload, and none starts while a load runs (those ticks become one after it).
    auto *gather = new QTimer(v);
    gather->setSingleShot(true);
    gather->setInterval(dashboard::tickGatheringMs);
    auto loads = std::make_shared<SerialLoad>();
    // serial is a bare pointer because loads owns this function, and a shared one would form a
    // cycle that is not released.
    loads->setLoad([v, serial = loads.get()] {
        // A load of another cause (a change of parish) is waited for; the reload comes after it.
        if (v->isLoading())
            serial->ask();
        else
            v->reload();
        return QFuture<void>(v->future());
    });
    // The ticks during a load are gathered as long again before the one more load.
    loads->setRest([](qint64) { return dashboard::tickGatheringMs; });
    QObject::connect(gather, &QTimer::timeout, v, [loads] { loads->ask(); });
    // A reload owed from the hidden time is asked for directly at the next showing, without the
    // gathering time.
    const std::function<bool()> shown = dashboardShownOrOwed(c, v, [loads] { loads->ask(); });
    auto changed = [gather, loads, shown] {
        if (!shown())
            return;
        // A timer already running is left alone, not restarted. Ticks that come without a pause
        // therefore still lead to a reload once tickGatheringMs has passed, instead of putting it
        // off again and again.
        if (loads->isRunning())
            loads->ask(); // gathered into the one more load
        else if (!gather->isActive())
            gather->start();
    };
    for (const auto *tick : ticks)
        QObject::connect(&c.watch(*tick), &TableTick::ticked, gather, changed);
    // A change of parish reloads at once, without gathering and even while the page is hidden,
    // because the value held belongs to the previous parish.
    QObject::connect(&currentParishProvider(c), &CurrentParishNotifier::stateChanged, v, [v] { v->reload(); });

    auto &sync = syncStatusProvider(c);
    using Moments = std::pair<std::optional<QDateTime>, std::optional<QDateTime>>;
    // Starts from the present moments, so a status change that moves neither of them is ignored.
    // With a last pull at 10:00, a signal that still reads 10:00 does nothing, and one that reads
    // 10:05 is handled like a table tick.
    auto seen = std::make_shared<Moments>(sync.state().lastPullAt, sync.state().lastRealtimeAt);
    // Each realtime notice moves the moment (thousands while a big import goes up): they are
    // gathered as the ticks are.
    QObject::connect(&sync, &SyncStatusNotifier::stateChanged, v, [&sync, seen, changed] {
        Moments now(sync.state().lastPullAt, sync.state().lastRealtimeAt);
        if (now == *seen)
            return;
        *seen = now;
        changed();
    });

    auto &setup = parishSetupNotifierProvider(c);
    // Only a different configuration id reloads the value; other changes of the setup's state are
    // passed over. Going from loading to loaded data is such a difference, from nullopt to the id.
    auto setupId = std::make_shared<std::optional<QString>>(setupConfigurationId(setup));
    QObject::connect(&setup, &ParishSetupNotifier::stateChanged, v, [v, &setup, setupId] {
        const auto now = setupConfigurationId(setup);
        if (now == *setupId)
            return;
        *setupId = now;
        v->reload();
    });
    return value;
}

const char *typeName(SacramentType type)
{
    switch (type) {
    case SacramentType::baptism:
        return "SacramentType.baptism";
    case SacramentType::firstCommunion:
        return "SacramentType.firstCommunion";
    case SacramentType::confirmation:
        return "SacramentType.confirmation";
    case SacramentType::marriage:
        return "SacramentType.marriage";
    case SacramentType::funeral:
        return "SacramentType.funeral";
    }
    return "SacramentType.baptism";
}

// The result refers to the global provider object itself, so its address can be handed to
// followed.
const Provider<TableTick> &tickOf(SacramentType type)
{
    switch (type) {
    case SacramentType::firstCommunion:
        return firstCommunionsTableTickProvider;
    case SacramentType::confirmation:
        return confirmationsTableTickProvider;
    case SacramentType::marriage:
        return marriagesTableTickProvider;
    case SacramentType::funeral:
        return funeralsTableTickProvider;
    case SacramentType::baptism:
        break;
    }
    return baptismsTableTickProvider;
}

// Each of the five types gets an entry, so after a failed load a reader finds 0 for a type and not
// a missing key.
SacramentCounts zeroCounts()
{
    SacramentCounts zeros;
    for (SacramentType t : {SacramentType::baptism, SacramentType::confirmation, SacramentType::marriage,
                            SacramentType::funeral, SacramentType::firstCommunion})
        zeros.insert(t, 0);
    return zeros;
}

// The repository is taken by value: the coroutine keeps its own share, which holds the object
// alive across the awaits even if the provider lets go of it.
QFuture<int> monthlySum(std::shared_ptr<SacramentRepository> repository)
{
    // The date is fixed once, so the five requests ask for the same month even around midnight.
    // They are all made before the first await, so none is held back until another has answered.
    const QDate today = QDate::currentDate();
    QList<QFuture<Result<int>>> pending;
    for (SacramentType t : {SacramentType::baptism, SacramentType::confirmation, SacramentType::marriage,
                            SacramentType::funeral, SacramentType::firstCommunion})
        pending.append(finishedHere(repository->getMonthlySacramentCount(t, today.year(), today.month())));
    // A type that fails is logged and adds nothing while the others still count: 4, 2, a failure,
    // 1 and 0 give 7.
    int sum = 0;
    for (QFuture<Result<int>> &f : pending) {
        const Result<int> r = co_await f;
        if (r)
            sum += *r;
        else
            dashboardLog(QStringLiteral("monthlySacramentsCountProvider failure: ") + r.error().message() +
                         QStringLiteral(" -> +0"));
    }
    co_return sum;
}

// A failed load is logged and becomes an empty list, so readers cannot tell it from having no
// intentions. The continuation keeps the name pointer until the load ends, so the name must be a
// string literal or live as long.
QFuture<QList<intentions::Intention>> upcoming(ProviderContainer &c, const char *name, bool firstThree)
{
    auto repository = c.read(intentions::intentionRepositoryProvider);
    return finishedHere(repository->getUpcomingIntentions(3)).then([name, firstThree](const Result<QList<intentions::Intention>> &r) {
        if (!r) {
            dashboardLog(QLatin1String(name) + QStringLiteral(" failure: ") + r.error().message() + QStringLiteral(" -> []"));
            return QList<intentions::Intention>();
        }
        // mid(0, 3) keeps at most three entries and returns a shorter list whole.
        return firstThree ? r->mid(0, 3) : *r;
    });
}

} // namespace

const Provider<AsyncValue<SacramentCounts>> yearlySacramentCountsProvider{
    "yearlySacramentCountsProvider", [](ProviderContainer &c) {
        auto repository = c.watch(sacramentRepositoryProvider);
        auto &year = selectedSacramentYearProvider(c);
        // The year is read when a load starts, so the reload after a change of year asks for the
        // new one.
        auto value = std::make_shared<AsyncValue<SacramentCounts>>([repository, &year] {
            return finishedHere(repository->getYearlySacramentCounts(year.state()))
                .then([](const Result<SacramentCounts> &r) {
                    if (r)
                        return *r;
                    dashboardLog(QStringLiteral("yearlySacramentCountsProvider failure: ") + r.error().message() +
                                 QStringLiteral(" -> zeros"));
                    return zeroCounts();
                });
        });
        // This reload skips the gathering time and the visibility test that followed applies to
        // table ticks.
        QObject::connect(&year, &SelectedSacramentYearNotifier::stateChanged, value.get(), [v = value.get()] { v->reload(); });
        return followed(c, value,
                        {&baptismsTableTickProvider, &confirmationsTableTickProvider, &marriagesTableTickProvider,
                         &funeralsTableTickProvider, &firstCommunionsTableTickProvider});
    }};

const Provider<AsyncValue<int>> monthlySacramentsCountProvider{
    "monthlySacramentsCountProvider", [](ProviderContainer &c) {
        auto repository = c.watch(sacramentRepositoryProvider);
        auto value = std::make_shared<AsyncValue<int>>([repository] { return monthlySum(repository); });
        return followed(c, value,
                        {&baptismsTableTickProvider, &confirmationsTableTickProvider, &marriagesTableTickProvider,
                         &funeralsTableTickProvider});
    }};

// Each type has its own value and follows its own table alone, so a tick of the baptisms table
// does not reload the recent funerals.
const ProviderFamily<AsyncValue<QList<SacramentInfo>>, SacramentType> recentSacramentsProvider{
    "recentSacramentsProvider", [](ProviderContainer &c, const SacramentType &type) {
        auto repository = c.watch(sacramentRepositoryProvider);
        auto value = std::make_shared<AsyncValue<QList<SacramentInfo>>>([repository, type] {
            return finishedHere(repository->getRecentSacraments(type, 3)).then([type](const Result<QList<SacramentInfo>> &r) {
                if (r)
                    return *r;
                dashboardLog(QStringLiteral("recentSacramentsProvider(") + QLatin1String(typeName(type)) +
                             QStringLiteral(") failure: ") + r.error().message() + QStringLiteral(" -> []"));
                return QList<SacramentInfo>();
            });
        });
        return followed(c, value, {&tickOf(type)});
    }};

const Provider<AsyncValue<QList<intentions::Intention>>> upcomingIntentionsUiProvider{
    "upcomingIntentionsUiProvider", [](ProviderContainer &c) {
        c.watch(intentions::intentionRepositoryProvider);
        auto value = std::make_shared<AsyncValue<QList<intentions::Intention>>>(
            [&c] { return upcoming(c, "upcomingIntentionsUiProvider", true); });
        // The masses table is followed too, so a change there reloads this list even when no
        // intention was touched.
        return followed(c, value, {&intentionsTableTickProvider, &massesTableTickProvider});
    }};

const Provider<AsyncValue<QList<intentions::Intention>>> upcomingIntentionsProvider{
    "upcomingIntentionsProvider", [](ProviderContainer &c) {
        c.watch(intentions::intentionRepositoryProvider);
        auto value = std::make_shared<AsyncValue<QList<intentions::Intention>>>(
            [&c] { return upcoming(c, "upcomingIntentionsProvider", false); });
        return followed(c, value, {&intentionsTableTickProvider});
    }};

// ---- warm-up -------------------------------------------------------------------------------

const Provider<DashboardWarmUpLimits> dashboardWarmUpLimitsProvider{
    "dashboardWarmUpLimitsProvider", [](ProviderContainer &) { return std::make_shared<DashboardWarmUpLimits>(); }};

namespace {

// Finishes once `o` is no longer loading; `changed` is its change signal.
template <typename O, typename Signal>
QFuture<void> settledOf(O &o, Signal changed)
{
    // A value that has already settled may send no further signal, so waiting for one could last
    // forever.
    if (!o.isLoading())
        return async::ready();
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    // The handle exists only once connect has returned, yet the slot needs it to disconnect
    // itself; both reach it through this shared pointer.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(&o, changed, &o, [promise, connection, &o] {
        // A signal sent while the value is still loading does not end the wait.
        if (o.isLoading())
            return;
        // Disconnecting first keeps a later signal from finishing the same promise a second time.
        QObject::disconnect(*connection);
        promise->finish();
    });
    return done;
}

// Waits for one step; its time-out or error does not stop the warm-up.
QFuture<void> quietly(QFuture<void> step, int ms)
{
    QFuture<void> limited = withTimeout(step, ms);
    try {
        co_await limited;
    } catch (...) {
    }
}

// Loads the first values one after another, each step starting when the one before has settled or
// used up its time, so the waits add up to about parishSetupMs plus four times stepMs at most. The
// result is true on each path: it says that the warm-up is over, not that it succeeded.
QFuture<bool> warmUp(ProviderContainer &c)
{
    // A sign-out may dispose of the container while a step is awaited: every resumption checks
    // that it (and the notifier read first) still exist.
    const QPointer<ProviderContainer> container(&c);
    // The limits are copied, because their provider's object may go with the container during a
    // wait.
    const DashboardWarmUpLimits limits = dashboardWarmUpLimitsProvider(c);
    const QPointer<ParishSetupNotifier> setup(&parishSetupNotifierProvider(c));
    QFuture<void> settled = withTimeout(settledOf(*setup, &ParishSetupNotifier::stateChanged), limits.parishSetupMs);
    // Unlike in the later steps, a time-out or error here ends the warm-up, since it is then not
    // known whether a parish is set up.
    try {
        co_await settled;
    } catch (...) {
        co_return true;
    }
    if (!container || !setup)
        co_return true;
    const auto configuration = setup->status() == ParishSetupNotifier::Status::Data && setup->data()
                                   ? setup->data()->parishConfiguration
                                   : std::nullopt;
    // A name made of blanks alone counts as no parish, and nothing more is loaded.
    if (!configuration || configuration->name.trimmed().isEmpty())
        co_return true;
    // Providers are now reached through *container, which was checked after the last await; the
    // reference c could lead to a destroyed object by then.
    QFuture<void> step = quietly(settledOf(upcomingIntentionsUiProvider(*container), &AsyncValueBase::changed), limits.stepMs);
    co_await step;
    if (!container)
        co_return true;
    step = quietly(settledOf(monthlyIntentionsCountProvider(*container), &LiveCount::changed), limits.stepMs);
    co_await step;
    if (!container)
        co_return true;
    step = quietly(settledOf(monthlySacramentsCountProvider(*container), &AsyncValueBase::changed), limits.stepMs);
    co_await step;
    if (!container)
        co_return true;
    step = quietly(settledOf(container->read(recentSacramentsProvider, SacramentType::baptism), &AsyncValueBase::changed),
                   limits.stepMs);
    co_await step;
    co_return true;
}

} // namespace

const Provider<AsyncValue<bool>> dashboardInitProvider{
    "dashboardInitProvider", [](ProviderContainer &c) {
        // An exception from the warm-up is turned into true as well, so whoever waits for this
        // value goes on in that case too.
        return std::make_shared<AsyncValue<bool>>([&c]() -> QFuture<bool> {
            QFuture<bool> running = warmUp(c);
            return running.onFailed([] { return true; });
        });
    }};

// ---- session ---------------------------------------------------------------------------------

namespace {

template <typename T>
void resetStep(const char *name, const Provider<T> &provider)
{
    // The step keeps a reference to the provider, not a copy, so the provider must live as long as
    // the registration; those passed below are global constants. The container is supplied when
    // the step runs.
    UserSessionResetService::registerStep(QLatin1String(name), [&provider](ProviderContainer &c) { c.invalidate(provider); });
}

} // namespace

// Only registers the steps: no provider is read or invalidated until the reset service runs them.
void registerDashboardSessionReset()
{
    resetStep("dashboardInitProvider", dashboardInitProvider);
    resetStep("upcomingIntentionsUiProvider", upcomingIntentionsUiProvider);
    resetStep("upcomingIntentionsProvider", upcomingIntentionsProvider);
    resetStep("monthlyIntentionsCountProvider", monthlyIntentionsCountProvider);
    resetStep("monthlySacramentsCountProvider", monthlySacramentsCountProvider);
    resetStep("yearlySacramentCountsProvider", yearlySacramentCountsProvider);
}
