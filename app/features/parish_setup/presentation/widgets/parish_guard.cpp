/*
 * Reacts to each change of the parish setup state and starts up to three pieces of work from it:
 * provisioning the account, a first synchronisation followed by a repair of the configuration, and
 * the setup wizard. Flags on the guard keep repeated state changes from starting the same work
 * twice. The wizard goes from scheduled to open to settled, and a settled guard does not schedule
 * it again. The longer work runs in coroutines that can outlive the guard, so they hold a QPointer
 * to it and check that after a wait before using members.
 */
#include "features/parish_setup/presentation/widgets/parish_guard.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/liquid_parish_selector.h"
#include "data/local/app_database.h"
#include "data/local/tables/mass_schedules.h"
#include "data/local/tables/priests.h"
#include "data/remote/supabase_client.h"
#include "features/account_provisioning/application/account_provisioning_service.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "base/config/test_mode.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>

// The guard is a QObject child of the widget it watches and is deleted with it. In test mode it
// returns before start(), so it is connected to nothing.
ParishGuard::ParishGuard(ProviderContainer &container, QWidget *child) : QObject(child), m_container(container), m_child(child)
{
    setObjectName(QStringLiteral("parishGuard"));
    if (testModeProvider(container))
        return;
    m_options.openWizard = &ParishSetupWizardDialog::open;
    start();
}

ParishGuard::ParishGuard(ProviderContainer &container, QWidget *child, Options options)
    : QObject(child), m_container(container), m_child(child), m_options(std::move(options))
{
    setObjectName(QStringLiteral("parishGuard"));
    if (!m_options.openWizard)
        m_options.openWizard = &ParishSetupWizardDialog::open;
    start();
}

void ParishGuard::start()
{
    ProviderContainer &container = m_container;
    connect(&parishSetupNotifierProvider(container), &ParishSetupNotifier::stateChanged, this, &ParishGuard::handleParishState);
    QPointer<ParishGuard> self(this);
    // The state may have loaded before the connection was made, in which case no signal would
    // come. One look at it is therefore queued, to run after the constructor has returned.
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->handleParishState();
    });
}

ParishGuard::~ParishGuard() = default;

// Gives no value for a placeholder client, for nobody signed in and for an empty id, so callers
// need test only one thing.
std::optional<QString> ParishGuard::sessionUserId() const
{
    SupabaseClient &client = supabaseProvider(m_container);
    if (client.isPlaceholder())
        return std::nullopt;
    const auto user = client.auth().currentUser();
    return user && !user->id.isEmpty() ? std::optional<QString>(user->id) : std::nullopt;
}

// Staff is defined by exclusion: a session that is neither parishioner nor superadmin counts as
// staff.
bool ParishGuard::isStaff() const
{
    const SessionState &session = sessionStateProvider(m_container);
    return !session.isParishioner() && !session.isSuperadmin();
}

bool ParishGuard::needsParishSetup(const std::optional<ParishSetupState> &state) const
{
    if (!isStaff())
        return false;
    if (!state || state->isLoading)
        return false;
    // A configured current parish outweighs the setup state, so an unnamed configuration beside it
    // asks for nothing.
    const auto &current = currentParishProvider(m_container).state();
    if (current && !current->id.isEmpty() && parish_switch::isConfigured(current))
        return false;
    // The placeholder name of a parish made at sign-up is no setup.
    return state->parishConfiguration && !parish_switch::isConfigured(state->parishConfiguration);
}

void ParishGuard::handleParishState()
{
    if (!m_child)
        return;
    const ParishSetupNotifier &setup = parishSetupNotifierProvider(m_container);
    // Nothing is lost by leaving here: the end of loading changes the state and calls this again.
    if (setup.isLoading())
        return;
    // An error is treated as no data, which makes all the conditions below false.
    const std::optional<ParishSetupState> data = setup.hasError() ? std::nullopt : setup.data();
    // A named parish may still be new (sign-up names it): the attempt looks at its steps.
    if (data && !data->isLoading && data->parishConfiguration && isStaff())
        ensureWizardScheduled();
    if (needsParishSetup(data)) {
        if (!m_provisioningRequested) {
            // Set before the timer is queued, so that another state change before it fires does
            // not send a second request.
            m_provisioningRequested = true;
            QPointer<ParishGuard> self(this);
            QTimer::singleShot(0, this, [self] {
                if (!self)
                    return;
                if (const auto id = self->sessionUserId())
                    accountProvisioningServiceProvider(self->m_container).provisionUserResources(*id);
            });
        }
    }
    // Unlike the wizard, this is not limited to staff; it only waits for a configuration to exist.
    if (!m_bootstrapSyncStarted && data && data->parishConfiguration) {
        m_bootstrapSyncStarted = true;
        QPointer<ParishGuard> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self && self->m_child)
                self->runBootstrap();
        });
    }
}

QFuture<void> ParishGuard::runBootstrap()
{
    QPointer<ParishGuard> self(this);
    try {
        // Nothing is awaited here, so the health check follows the return of this call and not the
        // end of any work it leaves running. An exception is swallowed so that the check still
        // takes place.
        fullSynchronizerProvider(m_container).synchronizeAll();
    } catch (...) {
        // The result of a run is the synchronisation's own business.
    }
    co_await async::delay(std::chrono::milliseconds(0));
    if (self)
        self->runBootstrapHealthCheck();
}

void ParishGuard::runBootstrapHealthCheck()
{
    if (m_healthCheckDone || !m_child)
        return;
    // Set before the tests below, so a run that finds no configuration or no user also counts as
    // the one check.
    m_healthCheckDone = true;
    const auto configuration = parishSetupNotifierProvider(m_container).parishConfiguration();
    if (!configuration)
        return;
    const auto userId = sessionUserId();
    if (!userId)
        return;
    if (configuration->userId && configuration->modulesEnabled)
        return;
    // Works on a copy and fills only what is absent: with an owner present and no module switches,
    // the owner stays and just the switches are added.
    ParishConfiguration repaired = *configuration;
    if (!repaired.userId)
        repaired.userId = *userId;
    if (!repaired.modulesEnabled)
        repaired.modulesEnabled = allModulesEnabled();
    std::shared_ptr<ParishConfigurationRepository> repository = parishConfigurationRepositoryProvider(m_container);
    // The captured shared pointer keeps the repository alive until the timer fires. With the guard
    // as context, the write is dropped if the guard is deleted first.
    QTimer::singleShot(0, this, [repository, repaired] { repository->updateParishConfiguration(repaired); });
}

// Called on many state changes; an attempt that is waiting, open or settled turns the call into
// nothing.
void ParishGuard::ensureWizardScheduled()
{
    if (m_wizardOpen || m_wizardScheduled || m_wizardSettled || !m_child)
        return;
    m_wizardScheduled = true;
    QPointer<ParishGuard> self(this);
    QTimer::singleShot(m_options.wizardDelayMs, this, [self] {
        if (self)
            self->attemptWizard();
    });
}

// Final for this guard, as nothing sets m_wizardSettled back to false. Whether a later guard asks
// again depends on the stored preferences.
void ParishGuard::settle()
{
    m_wizardScheduled = false;
    m_wizardSettled = true;
}

// Counts locally first and asks the backend only for what was not found: with three Mass schedules
// and no priests here, only the priests table is queried. Errors leave a flag as it was, so false
// can also mean that the answer was not available. The id is taken by value because the coroutine
// needs it after the caller's string may be gone.
QFuture<bool> ParishGuard::stepsDone(QString parishId)
{
    QPointer<ParishGuard> self(this);
    ProviderContainer &container = m_container;
    if (parishId.isEmpty())
        co_return false;
    bool masses = false;
    bool priests = false;
    try {
        QFuture<std::pair<bool, bool>> counting = appDatabaseProvider(container).submit([parishId](db::Connection &c) {
            static const db::MassSchedulesTable schedules;
            static const db::PriestsTable priestRows;
            // Rows marked as deleted do not count, here or in the backend query below.
            const db::Where ofParish{QStringLiteral("parish_id = ? AND is_deleted = 0"), {parishId}};
            return std::pair(c.count(schedules, ofParish) > 0, c.count(priestRows, ofParish) > 0);
        });
        std::tie(masses, priests) = co_await counting;
    } catch (...) {
    }
    if (!self)
        co_return false;
    // A computer not synchronised yet has neither: the backend knows.
    SupabaseClient &client = supabaseProvider(container);
    if ((masses && priests) || client.isPlaceholder())
        co_return masses && priests;
    const auto anyOf = [&client, parishId](const QString &table) {
        auto query = client.from(table).select(QStringLiteral("id"));
        // One row is enough, since only its existence matters.
        query.eq(QStringLiteral("parish_id"), parishId).eq(QStringLiteral("is_deleted"), false).limit(1);
        return query.execute();
    };
    // One try covers both queries. If the first one throws, masses is still false and so is the
    // result, whatever the second would have said.
    try {
        if (!masses) {
            QFuture<PostgrestResult> asking = anyOf(QStringLiteral("mass_schedules"));
            const PostgrestResult result = co_await asking;
            masses = result && !result->data.toArray().isEmpty();
        }
        if (!self)
            co_return false;
        if (!priests) {
            QFuture<PostgrestResult> asking = anyOf(QStringLiteral("priests"));
            const PostgrestResult result = co_await asking;
            priests = result && !result->data.toArray().isEmpty();
        }
    } catch (...) {
    }
    co_return masses && priests;
}

// The key is kept per user. A later attempt reads it to accept the setup notifier's configuration
// as the named parish.
void ParishGuard::markCompleted(const QString &userId)
{
    preferencesProvider(m_container).setBool(ParishSetupNotifier::setupCompletedKey(userId), true);
}

// Looks for a named parish in several places, from the nearest to the backend, and settles without
// a dialog if its steps are done. Otherwise it opens the wizard and, once that has closed, records
// what was really saved.
QFuture<void> ParishGuard::attemptWizard()
{
    QPointer<ParishGuard> self(this);
    ProviderContainer &container = m_container;
    // Its destructor sends the signal on every way out, early returns included, so it has to be
    // created before the first co_return. The guard may be gone by then, hence the pointer test.
    struct Finished {
        QPointer<ParishGuard> guard;
        ~Finished()
        {
            if (guard)
                Q_EMIT guard->wizardAttemptFinished();
        }
    };
    const Finished finished{self};

    if (!m_child || m_wizardOpen || m_wizardSettled) {
        m_wizardScheduled = false;
        co_return;
    }
    // Tested again because the role may have changed during the delay since scheduling.
    if (!isStaff()) {
        settle();
        co_return;
    }
    const std::optional<QString> userId = sessionUserId();
    Preferences &preferences = preferencesProvider(container);
    if (userId && preferences.getBool(ParishSetupNotifier::setupSkippedKey(*userId)).value_or(false)) {
        settle();
        co_return;
    }

    // A named parish of this user, here or on the backend, has had its details set up; sign-up
    // names a new one, so it is done only once its Mass hours and priests are in as well.
    std::optional<ParishConfiguration> named;
    // The sources are tried in turn, and a later one is used only while named is still empty.
    if (const auto &current = currentParishProvider(container).state(); parish_switch::isConfigured(current) && !current->id.isEmpty())
        named = current;
    // The stored flag vouches for the parish, so its name is not tested here. The notifier may
    // still have no configuration, and then the search goes on.
    if (!named && userId && preferences.getBool(ParishSetupNotifier::setupCompletedKey(*userId)).value_or(false))
        named = parishSetupNotifierProvider(container).parishConfiguration();
    if (!named) {
        try {
            const GetParishConfiguration get = getParishConfigurationProvider(container);
            QFuture<std::optional<ParishConfiguration>> reading = get();
            const std::optional<ParishConfiguration> found = co_await reading;
            if (!self)
                co_return;
            // A configuration without an owner is accepted, as is one owned by this user. One
            // owned by somebody else is not, nor is an owned one while no user is known.
            if (found && parish_switch::isConfigured(found) && (!found->userId || found->userId == userId)) {
                if (userId) {
                    preferences.setString(SelectedParishIdNotifier::selectedKeyPrefix + *userId, found->id);
                    // Only a missing primary parish is filled in; an existing choice is left
                    // alone.
                    if (!preferences.contains(SelectedParishIdNotifier::primaryKeyPrefix + *userId))
                        preferences.setString(SelectedParishIdNotifier::primaryKeyPrefix + *userId, found->id);
                }
                selectedParishIdProvider(container).set(found->id);
                currentParishProvider(container).selectParish(*found);
                named = found;
            }
        } catch (...) {
        }
    }
    if (!named && userId) {
        try {
            SupabaseClient &client = supabaseProvider(container);
            auto query = client.from(QStringLiteral("parish_configurations")).select(QStringLiteral("id,name"));
            query.eq(QStringLiteral("user_id"), *userId).limit(1);
            QFuture<PostgrestResult> asking = query.execute();
            const PostgrestResult result = co_await asking;
            if (!self)
                co_return;
            const QJsonArray rows = result ? result->data.toArray() : QJsonArray();
            const QJsonObject row = rows.isEmpty() ? QJsonObject() : rows.first().toObject();
            // Trimming makes a name of blanks count as empty, and the placeholder name is refused
            // as well.
            const QString name = row.value(QLatin1String("name")).toString().trimmed();
            if (!name.isEmpty() && name != unnamedParishConfigurationName) {
                // Only the id and name are filled in, enough for the step check below. This record
                // is neither stored nor selected.
                ParishConfiguration remote;
                remote.id = row.value(QLatin1String("id")).toString();
                remote.name = name;
                named = remote;
            }
        } catch (...) {
        }
    }
    // An exception thrown by a wait skips the check inside its try block, so the guard is checked
    // again here.
    if (!self)
        co_return;
    if (!named) {
        if (const auto configuration = parishSetupNotifierProvider(container).parishConfiguration();
            parish_switch::isConfigured(configuration) && (!configuration->userId || configuration->userId == userId))
            named = configuration;
    }
    // A name alone does not end the attempt: with steps missing, control falls through to the
    // wizard, just as when no named parish was found.
    if (named) {
        QFuture<bool> checking = stepsDone(named->id);
        const bool done = co_await checking;
        if (!self)
            co_return;
        if (done) {
            if (userId)
                markCompleted(*userId);
            settle();
            co_return;
        }
    }
    // Set before any dialog exists, so that state changes arriving while it opens cannot schedule
    // a second attempt.
    m_wizardOpen = true;
    m_wizardScheduled = false;
    QWidget *context = m_child ? m_child->window() : nullptr;
    if (!context) {
        co_await async::delay(std::chrono::milliseconds(m_options.contextRetryMs));
        if (!self)
            co_return;
        context = self->m_child ? self->m_child->window() : nullptr;
        if (!context) {
            self->m_wizardOpen = false;
            co_return;
        }
    }
    try {
        ++m_wizardOpenings;
        QFuture<void> shown = m_options.openWizard(container, context);
        co_await shown;
        if (self && self->m_child) {
            const ParishSetupNotifier &setup = parishSetupNotifierProvider(container);
            if (self->needsParishSetup(setup.hasError() ? std::nullopt : setup.data())) {
                // No preference is written here, so a new guard may open the wizard again.
                self->m_wizardSettled = true; // it does not reopen by itself for this guard
            } else if (userId) {
                // A name typed and left unsaved is no finished setup: the wizard comes back next time.
                // A saved one closed before its Mass hours and priests were in: the office skipped
                // those, and is not asked again at each sign-in.
                const GetParishConfiguration get = getParishConfigurationProvider(container);
                QFuture<std::optional<ParishConfiguration>> reading = get();
                const std::optional<ParishConfiguration> stored = co_await reading;
                if (self && stored && parish_switch::isConfigured(stored)) {
                    QFuture<bool> checking = self->stepsDone(stored->id);
                    const bool done = co_await checking;
                    if (self) {
                        self->markCompleted(*userId);
                        // For example, a saved name with Mass hours but no priests gives done as
                        // false. Both keys are then set, and the next attempt ends at the skipped
                        // test near the top.
                        if (!done)
                            preferencesProvider(container).setBool(ParishSetupNotifier::setupSkippedKey(*userId), true);
                    }
                }
                // Also reached when nothing usable was stored. That quiets this guard only, since
                // no key was written.
                if (self)
                    self->settle();
            }
        }
    } catch (...) {
    }
    // Also runs after an exception. If the opening itself threw, nothing was settled, and a later
    // state change can schedule a new attempt.
    if (self)
        self->m_wizardOpen = false;
}
