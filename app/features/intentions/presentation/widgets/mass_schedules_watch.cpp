#include "features/intentions/presentation/widgets/mass_schedules_watch.h"

#include "base/providers/provider_container.h"
#include "data/local/app_database.h"

#include <QFutureWatcher>

namespace intentions {

MassSchedulesWatch::MassSchedulesWatch(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(container)
{
}

void MassSchedulesWatch::reattach()
{
    disconnect(m_tableConnection);
    db::AppDatabase &database = appDatabaseProvider(m_container);
    if (auto *changes = database.changes(QStringLiteral("mass_schedules")))
        m_tableConnection = connect(changes, &db::TableChanges::changed, this, &MassSchedulesWatch::tableChanged);
    m_hasResult = false;
}

void MassSchedulesWatch::load(Query query, Rows onRows)
{
    const quint64 generation = ++m_generation;
    auto *watcher = new QFutureWatcher<QList<db::MassSchedule>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, onRows = std::move(onRows)] {
        watcher->deleteLater();
        QFuture<QList<db::MassSchedule>> future = watcher->future();
        try {
            future.waitForFinished();
        } catch (...) {
            return;
        }
        if (generation != m_generation || future.resultCount() < 1)
            return;
        m_hasResult = true;
        onRows(future.result());
    });
    watcher->setFuture(appDatabaseProvider(m_container).submit(std::move(query)));
}

} // namespace intentions
