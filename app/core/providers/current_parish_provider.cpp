/*
 * Decides which parish is current and which ones the user may switch to. Input signals only mark
 * the current parish dirty; the actual resolution happens on the next read of state() or in one
 * queued flush, whichever comes first. An explicit choice or a reset bypasses resolution and
 * publishes directly. The list of assigned parishes is instead recomputed at once on each signal,
 * and falls back to the current parish when no row qualifies.
 */
#include "core/providers/current_parish_provider.h"

#include "core/providers/parish_hydration_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"

#include <algorithm>

namespace {
bool hasUsableName(const ParishConfiguration &c) { return !c.name.trimmed().isEmpty(); }

// An empty id counts as signed out, so callers need to test only for absence.
std::optional<QString> signedInUserId(const SessionState *session)
{
    if (!session)
        return std::nullopt;
    auto id = session->auth().userId();
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}
} // namespace

// Each input may be null; a missing one is simply not listened to and is skipped during
// resolution.
CurrentParishNotifier::CurrentParishNotifier(Inputs inputs, QObject *parent) : QObject(parent), m_in(inputs)
{
    if (m_in.session)
        connect(m_in.session, &SessionState::authChanged, this, &CurrentParishNotifier::markDirty);
    if (m_in.selectedId)
        connect(m_in.selectedId, &SelectedParishIdNotifier::stateChanged, this, &CurrentParishNotifier::markDirty);
    if (m_in.configStream)
        connect(m_in.configStream, &ParishConfigStream::stateChanged, this, &CurrentParishNotifier::markDirty);
    if (m_in.setup)
        connect(m_in.setup, &ParishSetupSource::stateChanged, this, &CurrentParishNotifier::markDirty);
}

const std::optional<ParishConfiguration> &CurrentParishNotifier::state() const
{
    if (m_dirty) {
        // A read refreshes m_state but emits nothing; the announcement is left to the queued
        // flush.
        m_dirty = false;
        m_state = resolve();
    }
    return m_state;
}

// Tries, in order: the remembered parish if it is the selected one, the streamed configuration,
// the setup's configuration, and last any remembered parish of this user. Const because state()
// calls it; it changes only the mutable m_remembered.
std::optional<ParishConfiguration> CurrentParishNotifier::resolve() const
{
    const std::optional<QString> selected = m_in.selectedId ? m_in.selectedId->state() : std::nullopt;
    const std::optional<QString> userId = signedInUserId(m_in.session);

    // A parish remembered for one user must not show up for the next.
    if (m_remembered && (!userId || m_remembered->userId != userId))
        m_remembered.reset();
    if (!userId) {
        m_remembered.reset();
        return std::nullopt;
    }

    // Once the remembered configuration is the selected one of this user, it stays.
    if (selected && m_remembered && m_remembered->id == *selected && m_remembered->userId == userId &&
        hasUsableName(*m_remembered))
        return m_remembered;

    if (m_in.configStream) {
        const auto &streamed = m_in.configStream->state();
        if (streamed && hasUsableName(*streamed)) {
            m_remembered = streamed;
            // With a selection present, the streamed parish is returned without touching that
            // selection.
            if (!selected || selected->isEmpty()) {
                // The user's first parish becomes their selection, after this resolution.
                const QString id = streamed->id;
                auto *self = const_cast<CurrentParishNotifier *>(this);
                // Queued because set() emits stateChanged, which would lead back into markDirty()
                // while this resolution is still running. Being bound to self, the call is dropped
                // if the notifier is destroyed first.
                QMetaObject::invokeMethod(
                    self,
                    [self, id] {
                        if (self->m_in.selectedId)
                            self->m_in.selectedId->set(id);
                        if (self->m_in.hydration)
                            self->m_in.hydration->beginHydration();
                    },
                    Qt::QueuedConnection);
            }
            return streamed;
        }
    }

    if (m_in.setup) {
        const auto &setupConfiguration = m_in.setup->parishConfiguration();
        // The setup may hold a configuration of another account, so the owner is compared before
        // it is used.
        if (setupConfiguration && setupConfiguration->userId == userId && hasUsableName(*setupConfiguration)) {
            m_remembered = setupConfiguration;
            return setupConfiguration;
        }
    }

    // Keeps the screens on a parish while the sources have nothing to offer. With "B" selected,
    // "A" remembered and both sources empty, the result is still "A".
    if (m_remembered && m_remembered->userId == userId && hasUsableName(*m_remembered))
        return m_remembered;
    return std::nullopt;
}

void CurrentParishNotifier::markDirty()
{
    // Set before the early return, so a read made ahead of the flush already sees the new inputs.
    m_dirty = true;
    if (m_flushQueued)
        return;
    // Several signals in a row, such as a changed user followed by a changed selection, end in one
    // flush.
    m_flushQueued = true;
    QMetaObject::invokeMethod(this, &CurrentParishNotifier::flush, Qt::QueuedConnection);
}

void CurrentParishNotifier::flush()
{
    // Cleared before publishing, so that an input changed by a listener can queue another flush.
    m_flushQueued = false;
    publish(state());
}

void CurrentParishNotifier::publish(const std::optional<ParishConfiguration> &value)
{
    m_state = value;
    // Compared with what was last announced, not with m_state: a read may have updated m_state
    // already, and comparing with that would swallow the signal.
    if (m_published == value)
        return;
    m_published = value;
    Q_EMIT stateChanged();
}

void CurrentParishNotifier::selectParish(const ParishConfiguration &configuration)
{
    // Remembered first, so that later resolutions find it matching the selection and keep it.
    m_remembered = configuration;
    if (m_in.selectedId)
        m_in.selectedId->set(configuration.id);
    if (m_in.hydration)
        m_in.hydration->beginHydration();
    // What was chosen stands until an input changes again.
    m_dirty = false;
    // Listeners hear of the new parish before the synchronisation is started.
    publish(configuration);
    try {
        if (m_in.synchronizer)
            m_in.synchronizer->synchronizeAll();
    } catch (...) {
        // A run that cannot even start is the synchronisation's own business.
    }
}

void CurrentParishNotifier::update()
{
    m_remembered.reset();
    if (m_in.selectedId)
        m_in.selectedId->set(std::nullopt);
    if (m_in.hydration)
        m_in.hydration->reset();
    // Clearing the selection has just marked the state dirty. Left that way, the queued flush
    // would resolve again and could bring back the streamed parish of a user still signed in.
    m_dirty = false;
    publish(std::nullopt);
}

const Provider<CurrentParishNotifier> currentParishProvider{
    "currentParishProvider", [](ProviderContainer &c) {
        CurrentParishNotifier::Inputs in;
        // The selection first: it follows the user before the parish is resolved again.
        in.selectedId = &c.watch(selectedParishIdProvider);
        in.session = &c.watch(sessionStateProvider);
        in.configStream = &c.watch(parishConfigStreamProvider);
        in.setup = &c.watch(parishSetupSourceProvider);
        in.hydration = &c.watch(parishHydrationProvider);
        in.synchronizer = &c.watch(fullSynchronizerProvider);
        return std::make_shared<CurrentParishNotifier>(in);
    }};

UserAssignedParishes::UserAssignedParishes(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    auto &session = container.watch(sessionStateProvider);
    auto &rows = container.watch(parishConfigurationRowsProvider);
    connect(&session, &SessionState::authChanged, this, &UserAssignedParishes::evaluate);
    connect(&rows, &ParishConfigurationRows::changed, this, &UserAssignedParishes::evaluate);
    // Gives the list its first content without waiting for a signal.
    evaluate();
}

void UserAssignedParishes::evaluate()
{
    QList<ParishConfiguration> result;
    const std::optional<QString> userId = signedInUserId(&sessionStateProvider(m_container));
    if (userId) {
        QList<ParishConfiguration> rows;
        for (const ParishConfiguration &row : parishConfigurationRowsProvider(m_container).rows()) {
            if (row.userId == userId && !row.isDeleted && !row.name.isEmpty() &&
                row.name != unnamedParishConfigurationName)
                rows.append(row);
        }
        // Stable, so rows created at the same moment keep their table order.
        std::stable_sort(rows.begin(), rows.end(), [](const ParishConfiguration &a, const ParishConfiguration &b) {
            return a.createdAt.isBefore(b.createdAt);
        });
        for (const ParishConfiguration &row : rows) {
            // Changes go to a copy; the shared rows keep their own access level, code and country.
            ParishConfiguration entry = row;
            entry.financeAccessLevel = QStringLiteral("pastor_only");
            entry.parishCode.reset();
            entry.addressCountry.reset();
            result.append(entry);
        }
        // The fallback entry is taken as it is, without the replacements made for stored rows.
        if (result.isEmpty()) {
            const auto &current = currentParishProvider(m_container).state();
            if (current && !current->name.trimmed().isEmpty() &&
                current->name.trimmed() != unnamedParishConfigurationName)
                result.append(*current);
        }
    }
    if (result == m_state)
        return;
    m_state = result;
    Q_EMIT stateChanged();
}

const Provider<UserAssignedParishes> userAssignedParishesProvider{
    "userAssignedParishesProvider", [](ProviderContainer &c) { return std::make_shared<UserAssignedParishes>(c); }};
