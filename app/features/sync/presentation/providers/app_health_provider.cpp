/*
 * Turns the sync status and the connection state into a health report, and publishes that report
 * and its inputs as observable state. computeAppHealth is a pure function: it first grades each
 * module from the counters and refusals of its tables, then picks one overall level by a fixed
 * precedence. AppHealthNotifier runs it again when either input signals and emits only if the
 * report differs. ConnectionStatusNotifier supplies the connection from the platform, while
 * OutboxQueuedCount separately counts waiting outbox rows with a database query. The notifiers
 * share one habit: they compare with the stored state first, so listeners hear of changes and not
 * of repeats.
 */
#include "features/sync/presentation/providers/app_health_provider.h"

#include "base/platform/connectivity.h"
#include "base/platform/platform_facilities.h"
#include "base/async/future_utils.h"
#include "data/local/app_database.h"

#include <algorithm>

namespace {

// One line of the report. The tables decide which counters and refusals belong to it; the id
// matters only for "database", which is graded by its own rules.
struct ModuleDef {
    const char *id;
    const char *label;
    const char *icon;
    QStringList tables;
};

const QList<ModuleDef> &moduleDefs()
{
    // Built once, on the first call. The order here is the order of the lines in the report, and a
    // table name must match the one used in the sync status or its figures are not found.
    static const QList<ModuleDef> defs{
        {"database", "Baza danych i Chmura", "cloud_done", {"sync_outbox", "parish_configurations"}},
        {"intentions", "Intencje mszalne", "edit_calendar", {"intentions", "masses", "mass_schedules", "intention_types"}},
        {"families", "Kartoteka rodzin", "family_restroom",
         {"families", "family_card_people", "family_card_couples", "family_card_children", "family_card_other_residents"}},
        {"baptisms", "Chrzty", "water_drop", {"baptisms"}},
        {"confirmations", "Bierzmowania", "local_fire_department", {"confirmations"}},
        {"marriages", "Małżeństwa", "favorite_border", {"marriages"}},
        {"funerals", "Pogrzeby", "church", {"funerals"}},
        {"offerings", "Ofiary i Zbiórki", "receipt_long", {"offerings", "offering_categories"}},
    };
    return defs;
}

} // namespace

AppHealth computeAppHealth(const SyncStatus &s, std::optional<ConnectionStatus> connection)
{
    AppHealth health;
    // Without a connection value yet the report assumes online, so it does not announce offline
    // mode before the first answer.
    const bool online = !connection || *connection == ConnectionStatus::online;
    const bool syncing = s.isPushing || s.isPulling;
    // Counts the modules graded as error; one such module is enough to make the whole report an
    // error.
    int erroredModules = 0;

    for (const ModuleDef &def : moduleDefs()) {
        ModuleHealthStatus line{QString::fromUtf8(def.label), QString::fromLatin1(def.icon), HealthLevel::ok, {}};
        // Only the first matching refusal is shown, even when several tables of the module were
        // refused.
        const auto refusedPush = std::find_if(s.pushRefusals.cbegin(), s.pushRefusals.cend(),
                                              [&](const auto &r) { return def.tables.contains(r.first); });
        if (refusedPush != s.pushRefusals.cend()) {
            // The backend will keep refusing it: the reason stays shown, online or not.
            line.level = HealthLevel::error;
            line.message = refusedPush->second;
            ++erroredModules;
        } else if (QLatin1String(def.id) == QLatin1String("database")) {
            // Offline is tested before the error count, so with 3 outbox errors and no network
            // this line is only a warning. The overall level still becomes error, because it tests
            // the outbox errors itself.
            if (!online) {
                line.level = HealthLevel::warning;
                line.message = QStringLiteral("Brak połączenia z internetem. Aplikacja pracuje offline.");
            } else if (s.outboxErrors >= 1) {
                line.level = HealthLevel::error;
                line.message = QStringLiteral("Wykryto %1 błędów wysyłu w kolejce synchronizacji.").arg(s.outboxErrors);
                ++erroredModules;
            } else if (syncing) {
                line.level = HealthLevel::syncing;
                line.message = QStringLiteral("Trwa wymiana danych z serwerem Supabase...");
            } else {
                // The level keeps the ok it was created with; the same holds for the two closing
                // branches of the other modules.
                line.message = QStringLiteral("Połączono z bazą danych Supabase. Stan prawidłowy.");
            }
        } else {
            // Added over all the tables of the module: 2 errors in one table and 1 in another give
            // a single line with 3.
            int errors = 0, pulled = 0;
            const int pushed = 0; // the status keeps no per-table push count
            for (const QString &table : def.tables) {
                errors += SyncStatus::valueOf(s.errorsByTable, table);
                pulled += SyncStatus::valueOf(s.pulledByTable, table);
            }
            // Collected in the order of the status, so the reason shown below is that of the
            // earliest entry in the list.
            QList<PulledRowRefusal> refused;
            for (const PulledRowRefusal &r : s.pullRefusals)
                if (def.tables.contains(r.table))
                    refused << r;
            if (!refused.isEmpty()) {
                // A conflict stays shown until a pull writes the row, online or not.
                line.level = HealthLevel::warning;
                // A single refusal shows just its reason. With three, the text gives the number 3
                // followed by the first reason only.
                line.message = refused.size() == 1
                                   ? refused.first().reason
                                   : QStringLiteral("Nie zapisano %1 wpisów pobranych z serwera. %2")
                                         .arg(refused.size())
                                         .arg(refused.first().reason);
            } else if (!online) {
                // Ranks above the error count: while offline, a module with failed rows is shown
                // as waiting for the network and is not counted as errored.
                line.level = HealthLevel::warning;
                line.message = QStringLiteral("Zapisane lokalnie (oczekuje na połączenie z siecią).");
            } else if (errors >= 1) {
                line.level = HealthLevel::error;
                line.message = QStringLiteral("Błąd synchronizacji! %1 wpisów nie mogło zostać wysłanych.").arg(errors);
                ++erroredModules;
            } else if (syncing) {
                line.level = HealthLevel::syncing;
                line.message = QStringLiteral("Synchronizowanie zmian...");
            } else if (pulled < 1 && pushed < 1) {
                line.message = QStringLiteral("Wszystkie dane zsynchronizowane.");
            } else {
                // Reached only with something pulled: 4 pulled rows read as "pobrano: 4, wysłano:
                // 0".
                line.message = QStringLiteral("Zaktualizowano (pobrano: %1, wysłano: %2).").arg(pulled).arg(pushed);
            }
        }
        health.modules << line;
    }

    // The outbox errors are tested again because a module line can hide them, either behind the
    // offline warning or behind a refused push. The branches run from the gravest state to the
    // mildest, and the first match wins.
    if (erroredModules > 0 || s.outboxErrors >= 1) {
        health.level = HealthLevel::error;
        health.title = QStringLiteral("Wykryto błąd synchronizacji!");
        health.message = QStringLiteral(
            "Niektóre dane nie mogły zostać przesłane do chmury. Przekaż poniższy raport deweloperowi.");
    } else if (!s.pullRefusals.isEmpty()) {
        // Uses the whole refusal list, so a refusal from a table that belongs to no module still
        // counts in the title.
        health.level = HealthLevel::warning;
        health.title = QStringLiteral("Konflikty synchronizacji (%1)").arg(s.pullRefusals.size());
        health.message = QStringLiteral("Niektórych wpisów pobranych z serwera nie można było zapisać. Szczegóły i "
                                        "wskazówki są przy modułach poniżej.");
    } else if (!online) {
        health.level = HealthLevel::warning;
        health.title = QStringLiteral("Tryb pracy offline");
        health.message =
            QStringLiteral("Brak połączenia z siecią. Zmiany są bezpiecznie zapisywane lokalnie w urządzeniu.");
    } else if (syncing) {
        health.level = HealthLevel::syncing;
        health.title = QStringLiteral("Trwa synchronizacja danych...");
        health.message = QStringLiteral("Aplikacja w tle aktualizuje dane z serwerem.");
    } else if (s.outboxQueued < 1) {
        // Here the program is online, idle and free of errors, so the queue decides: 0 waiting
        // rows give ok, 5 give a warning with "(5)" in its title.
        health.level = HealthLevel::ok;
        health.title = QStringLiteral("Wszystko w porządku");
        health.message =
            QStringLiteral("Wszystkie kartoteki i części aplikacji są zsynchronizowane i działają prawidłowo.");
    } else {
        health.level = HealthLevel::warning;
        health.title = QStringLiteral("Oczekujące zmiany (%1)").arg(s.outboxQueued);
        health.message = QStringLiteral("Trwa przygotowywanie wpisów do wysłania do chmury.");
    }
    // These fields take part in the equality test of the report, so a queue going from 3 to 4
    // during a sync is published although the texts stay the same.
    health.isOnline = online;
    health.outboxQueued = s.outboxQueued;
    health.outboxErrors = s.outboxErrors;
    return health;
}

// ---- connection -----------------------------------------------------------------------

ConnectionStatusNotifier::ConnectionStatusNotifier(QObject *parent) : QObject(parent)
{
    auto connectivity = PlatformFacilities::instance().get<Connectivity>();
    // With no connectivity facility the state is online and stays so, as there is nothing to
    // listen to.
    if (!connectivity) {
        publish(ConnectionStatus::online);
        return;
    }
    try {
        const QList<ConnectionKind> kinds = connectivity->currentConnections();
        // One None entry means offline. An empty list contains no None and so counts as online.
        publish(kinds.contains(ConnectionKind::None) ? ConnectionStatus::offline : ConnectionStatus::online);
    } catch (...) {
        publish(ConnectionStatus::online);
        // Leaves before a listener is added, so the token stays empty and the destructor has
        // nothing to remove.
        return;
    }
    // The facility holds the callback, so it checks a guarded pointer and does nothing if this
    // object is already gone.
    QPointer<ConnectionStatusNotifier> self(this);
    m_token = connectivity->addListener([self](const QList<ConnectionKind> &kinds) {
        if (self)
            self->publish(kinds.contains(ConnectionKind::None) ? ConnectionStatus::offline : ConnectionStatus::online);
    });
}

ConnectionStatusNotifier::~ConnectionStatusNotifier()
{
    // The facility is looked up again because it may no longer be registered by now.
    if (m_token)
        if (auto connectivity = PlatformFacilities::instance().get<Connectivity>())
            connectivity->removeListener(*m_token);
}

void ConnectionStatusNotifier::publish(ConnectionStatus status)
{
    // An unset state equals no status, so the first value passes even if it is online.
    if (m_state == status)
        return;
    m_state = status;
    Q_EMIT stateChanged();
}

// ---- outbox count -------------------------------------------------------------------------

OutboxQueuedCount::OutboxQueuedCount(db::AppDatabase &database, QObject *parent)
    : QObject(parent), m_database(&database)
{
    if (auto *changes = database.changes(u"sync_outbox"))
        connect(changes, &db::TableChanges::changed, this, &OutboxQueuedCount::refresh);
    refresh();
}

// Keeps at most one count running. Changes that arrive meanwhile only set a flag, so five of them
// during one query lead to one further query, which sees them all.
void OutboxQueuedCount::refresh()
{
    if (!m_database)
        return;
    if (m_refreshing) {
        m_again = true;
        return;
    }
    m_refreshing = true;
    const QFuture<int> count = m_database->submit([](db::Connection &c) {
        return c.queryValue(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE status IN ('queued', 'error')"))
            .toInt();
    });
    whenFinished(count, this, [this](QFuture<int> done) {
        // Cleared before the result is read, because reading a failed future throws and a flag
        // left set would block every later refresh.
        m_refreshing = false;
        try {
            // A failed count ends in the empty handler, which keeps the last known number and
            // emits nothing.
            const int value = done.result();
            // Only a change of the number is news: a rewrite of a pending row is not.
            if (m_state != value) {
                m_state = value;
                Q_EMIT stateChanged();
            }
        } catch (...) {
        }
        // Reading the flag also resets it; left set, it would start a new query after each
        // finished one without end.
        if (std::exchange(m_again, false))
            refresh();
    });
}

// ---- health -------------------------------------------------------------------------------

AppHealthNotifier::AppHealthNotifier(SyncStatusNotifier &status, ConnectionStatusNotifier &connection, QObject *parent)
    : QObject(parent), m_status(status), m_connection(connection)
{
    connect(&status, &SyncStatusNotifier::stateChanged, this, &AppHealthNotifier::recompute);
    connect(&connection, &ConnectionStatusNotifier::stateChanged, this, &AppHealthNotifier::recompute);
    // The first report is stored without a signal; users read it through state. Both notifiers are
    // held by reference and must outlive this object.
    m_state = computeAppHealth(status.state(), connection.state());
}

void AppHealthNotifier::recompute()
{
    const AppHealth next = computeAppHealth(m_status.state(), m_connection.state());
    // Compares the complete report, modules included, so a status change that alters nothing shown
    // stays silent.
    if (next == m_state)
        return;
    m_state = next;
    Q_EMIT stateChanged();
}

const Provider<ConnectionStatusNotifier> connectionStatusProvider{
    "connectionStatusProvider", [](ProviderContainer &) { return std::make_shared<ConnectionStatusNotifier>(); }};

const Provider<OutboxQueuedCount> outboxQueuedCountProvider{
    "outboxQueuedCountProvider",
    [](ProviderContainer &c) { return std::make_shared<OutboxQueuedCount>(c.watch(appDatabaseProvider)); }};

const Provider<AppHealthNotifier> appHealthProvider{"appHealthProvider", [](ProviderContainer &c) {
                                                        return std::make_shared<AppHealthNotifier>(
                                                            c.watch(syncStatusProvider), c.watch(connectionStatusProvider));
                                                    }};
