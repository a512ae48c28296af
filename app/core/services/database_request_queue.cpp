#include "core/services/database_request_queue.h"

const Provider<DatabaseRequestQueue> databaseRequestQueueProvider{
    "databaseRequestQueueProvider", [](ProviderContainer &) { return std::make_shared<DatabaseRequestQueue>(); }};

void DatabaseRequestQueue::process()
{
    if (m_processing)
        return;
    m_processing = true;
    QTimer::singleShot(0, this, &DatabaseRequestQueue::runNext);
}

void DatabaseRequestQueue::runNext()
{
    if (m_pending.isEmpty()) {
        m_processing = false;
        return;
    }
    Runner runner = m_pending.takeFirst();
    QTimer::singleShot(pauseMs, this, [this, runner] { runner([this] { runNext(); }); });
}
