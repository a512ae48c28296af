#include "features/parish_setup/presentation/widgets/parish_guard.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "core/utils/future_coroutine.h"
#include "core/widgets/liquid_parish_selector.h"
#include "data/remote/supabase_client.h"
#include "features/account_provisioning/application/account_provisioning_service.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_data_providers.h"
#include "main.h"

#include <QJsonArray>
#include <QTimer>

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
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->handleParishState();
    });
}

ParishGuard::~ParishGuard() = default;

std::optional<QString> ParishGuard::sessionUserId() const
{
    SupabaseClient &client = supabaseProvider(m_container);
    if (client.isPlaceholder())
        return std::nullopt;
    const auto user = client.auth().currentUser();
    return user && !user->id.isEmpty() ? std::optional<QString>(user->id) : std::nullopt;
}

bool ParishGuard::needsParishSetup(const std::optional<ParishSetupState> &state) const
{
    const SessionState &session = sessionStateProvider(m_container);
    if (session.isParishioner() || session.isSuperadmin())
        return false;
    if (!state || state->isLoading)
        return false;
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
    if (setup.isLoading())
        return;
    const std::optional<ParishSetupState> data = setup.hasError() ? std::nullopt : setup.data();
    if (needsParishSetup(data)) {
        ensureWizardScheduled();
        if (!m_provisioningRequested) {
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
    m_healthCheckDone = true;
    const auto configuration = parishSetupNotifierProvider(m_container).parishConfiguration();
    if (!configuration)
        return;
    const auto userId = sessionUserId();
    if (!userId)
        return;
    if (configuration->userId && configuration->modulesEnabled)
        return;
    ParishConfiguration repaired = *configuration;
    if (!repaired.userId)
        repaired.userId = *userId;
    if (!repaired.modulesEnabled)
        repaired.modulesEnabled = allModulesEnabled();
    std::shared_ptr<ParishConfigurationRepository> repository = parishConfigurationRepositoryProvider(m_container);
    QTimer::singleShot(0, this, [repository, repaired] { repository->updateParishConfiguration(repaired); });
}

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

void ParishGuard::settle()
{
    m_wizardScheduled = false;
    m_wizardSettled = true;
}

void ParishGuard::markCompleted(const QString &userId)
{
    preferencesProvider(m_container).setBool(ParishSetupNotifier::setupCompletedKey(userId), true);
}

QFuture<void> ParishGuard::attemptWizard()
{
    QPointer<ParishGuard> self(this);
    ProviderContainer &container = m_container;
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
    if (parish_switch::isConfigured(currentParishProvider(container).state()) && !currentParishProvider(container).state()->id.isEmpty()) {
        settle();
        co_return;
    }
    const std::optional<QString> userId = sessionUserId();
    Preferences &preferences = preferencesProvider(container);
    if (userId && (preferences.getBool(ParishSetupNotifier::setupCompletedKey(*userId)).value_or(false) ||
                   preferences.getBool(ParishSetupNotifier::setupSkippedKey(*userId)).value_or(false))) {
        settle();
        co_return;
    }

    // A named configuration of this user, here or on the backend, means the setup was done.
    try {
        const GetParishConfiguration get = getParishConfigurationProvider(container);
        QFuture<std::optional<ParishConfiguration>> reading = get();
        const std::optional<ParishConfiguration> found = co_await reading;
        if (!self)
            co_return;
        if (found && parish_switch::isConfigured(found) && (!found->userId || found->userId == userId)) {
            if (userId) {
                markCompleted(*userId);
                preferences.setString(SelectedParishIdNotifier::selectedKeyPrefix + *userId, found->id);
                if (!preferences.contains(SelectedParishIdNotifier::primaryKeyPrefix + *userId))
                    preferences.setString(SelectedParishIdNotifier::primaryKeyPrefix + *userId, found->id);
            }
            selectedParishIdProvider(container).set(found->id);
            currentParishProvider(container).selectParish(*found);
            settle();
            co_return;
        }
    } catch (...) {
    }
    if (userId) {
        try {
            SupabaseClient &client = supabaseProvider(container);
            auto query = client.from(QStringLiteral("parish_configurations")).select(QStringLiteral("name"));
            query.eq(QStringLiteral("user_id"), *userId).limit(1);
            QFuture<PostgrestResult> asking = query.execute();
            const PostgrestResult result = co_await asking;
            if (!self)
                co_return;
            const QJsonArray rows = result ? result->data.toArray() : QJsonArray();
            const QString name = rows.isEmpty() ? QString() : rows.first().toObject().value(QLatin1String("name")).toString().trimmed();
            if (!name.isEmpty() && name != unnamedParishConfigurationName) {
                markCompleted(*userId);
                settle();
                co_return;
            }
        } catch (...) {
        }
    }
    if (!self)
        co_return;
    if (const auto configuration = parishSetupNotifierProvider(container).parishConfiguration()) {
        if (parish_switch::isConfigured(configuration) && (!configuration->userId || configuration->userId == userId)) {
            if (userId)
                markCompleted(*userId);
            settle();
            co_return;
        }
    }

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
                self->m_wizardSettled = true; // it does not reopen by itself for this guard
            } else if (userId) {
                // A name typed and left unsaved is no finished setup: the wizard comes back next time.
                const GetParishConfiguration get = getParishConfigurationProvider(container);
                QFuture<std::optional<ParishConfiguration>> reading = get();
                const std::optional<ParishConfiguration> stored = co_await reading;
                if (self && stored && parish_switch::isConfigured(stored))
                    self->markCompleted(*userId);
            }
        }
    } catch (...) {
    }
    if (self)
        self->m_wizardOpen = false;
}
