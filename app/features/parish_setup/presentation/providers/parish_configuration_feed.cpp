/*
 * Turns the local configuration table into published state: refresh() submits a read to the
 * database, usableConfiguration() picks one row, and the pick and the rows go to their two
 * providers. Changes of the session, the selected parish or the table each start a new read, and
 * an invalidated database provider first sends control through attach(). The reads share a
 * generation counter, so only the newest one publishes.
 */
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"

#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/session_state.h"
#include "data/local/app_database.h"
#include "features/parish_setup/data/datasources/local/parish_configuration_local_data_source.h"

#include <QDateTime>
#include <QFutureWatcher>

ParishConfigurationFeed::ParishConfigurationFeed(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
    connect(&sessionStateProvider(container), &SessionState::authChanged, this, &ParishConfigurationFeed::refresh);
    connect(&selectedParishIdProvider(container), &SelectedParishIdNotifier::stateChanged, this,
            &ParishConfigurationFeed::refresh);
    connect(&container, &ProviderContainer::invalidated, this, [this](const QString &name) {
        // Queued, so that attach() asks for the database once control is back in the event loop,
        // not in the middle of the invalidation. The string must match the provider's own name.
        if (name == QLatin1String("appDatabaseProvider"))
            QMetaObject::invokeMethod(this, &ParishConfigurationFeed::attach, Qt::QueuedConnection);
    });
    attach();
}

void ParishConfigurationFeed::attach()
{
    // Drops the link to the former database, which could otherwise go on triggering reads. On the
    // first call there is no connection yet and this does nothing.
    disconnect(m_tableConnection);
    m_database = &appDatabaseProvider(m_container);
    if (auto *changes = m_database->changes(QStringLiteral("parish_configurations"))) {
        m_tableConnection = connect(changes, &db::TableChanges::changed, this, [this] {
            // The tick precedes the read, so listeners hear of the change even if that read fails
            // or is overtaken.
            Q_EMIT tableTicked(QDateTime::currentMSecsSinceEpoch());
            refresh();
        });
    }
    refresh();
}

std::optional<ParishConfiguration> ParishConfigurationFeed::usableConfiguration(const QList<ParishConfiguration> &rows,
                                                                                const std::optional<QString> &userId,
                                                                                const std::optional<QString> &selectedId)
{
    std::optional<ParishConfiguration> oldest;
    for (const ParishConfiguration &row : rows) {
        // These exclusions come before the selection is looked at, so a deleted or unnamed row is
        // not returned even when it is the selected one.
        if (row.isDeleted || row.name.isEmpty() || row.name == unnamedParishConfigurationName)
            continue;
        // Without a user id this filter is off and rows of every user stay in the running.
        if (userId && !userId->isEmpty() && row.userId != userId)
            continue;
        if (selectedId && !selectedId->isEmpty()) {
            if (row.id == *selectedId)
                return row;
            // Once a parish is selected, other rows never become `oldest`: a selected id without a
            // usable row gives nullopt, not a different parish.
            continue;
        }
        // With no selection and rows created in March, January and February, January wins. The
        // comparison is strict, so of two equal times the earlier row in the list stays.
        if (!oldest || row.createdAt.isBefore(oldest->createdAt))
            oldest = row;
    }
    return oldest;
}

void ParishConfigurationFeed::refresh()
{
    if (!m_database || m_database->isClosed())
        return;
    // If read 7 is still running when read 8 starts, 7 finds the counter at 8 on finishing and
    // drops its rows, whichever ends first.
    const quint64 generation = ++m_generation;
    // Captures nothing, so the running query does not depend on the feed still existing.
    auto query = [](db::Connection &c) {
        static const db::ParishConfigurationsTable table;
        QList<ParishConfiguration> rows;
        for (const auto &row : c.select(table, {}, QStringLiteral("created_at ASC")))
            rows.append(ParishConfigurationLocalDataSourceImpl::mapRowToConfig(row));
        return rows;
    };
    auto *watcher = new QFutureWatcher<QList<ParishConfiguration>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_generation)
            return; // a newer query answers
        QList<ParishConfiguration> rows;
        // Fetching the result rethrows what the query threw. A failed, cancelled or empty future
        // leaves the last published values in place.
        try {
            QFuture<QList<ParishConfiguration>> future = watcher->future();
            future.waitForFinished();
            if (future.isCanceled() || future.resultCount() < 1)
                return;
            rows = future.result();
        } catch (...) {
            return;
        }
        // Session and selection are read now, not when the query started, so the pick fits the
        // current user.
        const auto &auth = sessionStateProvider(m_container).auth();
        const std::optional<QString> userId = auth.status == AuthState::Status::data ? auth.userId() : std::nullopt;
        const std::optional<QString> selected = selectedParishIdProvider(m_container).state();
        parishConfigStreamProvider(m_container).setState(usableConfiguration(rows, userId, selected));
        // The rows go out unfiltered, deleted ones included. refreshed() comes last, when both
        // providers are up to date.
        parishConfigurationRowsProvider(m_container).setRows(rows);
        Q_EMIT refreshed();
    });
    watcher->setFuture(m_database->submit(query));
}

const Provider<ParishConfigurationFeed> parishConfigurationFeedProvider{
    "parishConfigurationFeedProvider", [](ProviderContainer &c) { return std::make_shared<ParishConfigurationFeed>(c); }};
