/*
 * Turns the backend's raw rows into intentions of one parish. The row stream delivers JSON arrays,
 * which are parsed, filtered by parish and passed on through delivered; parse errors and errors of
 * the row stream both leave through failed. Streaming begins in the constructor, so whoever gets
 * the object only connects to its signals and later cancels or destroys it.
 */
#include "features/intentions/data/datasources/intention_remote_datasource.h"

#include "core/sync/developer_log.h"
#include "data/remote/supabase_client.h"
#include "features/data_sync/data/realtime_row_stream.h"

namespace intentions {

namespace {
const QString logName = QStringLiteral("IntentionRemoteDebug");
}

IntentionListStream::IntentionListStream(SupabaseClient &client, const QString &parishId, QObject *parent)
    : QObject(parent), m_rows(std::make_unique<RealtimeRowStream>(client, QStringLiteral("intentions"), QStringLiteral("id"))),
      m_parishId(parishId)
{
    developerLog(logName, QStringLiteral("[IntentionRemoteDebug] Streaming intentions for parish ID: ") + parishId);
    m_rows->setFilter(QStringLiteral("parish_id"), parishId);
    connect(m_rows.get(), &RealtimeRowStream::delivered, this, [this](const QJsonArray &rows) {
        QList<Intention> list;
        try {
            // An exception here drops the whole array: failed is emitted in place of delivered,
            // and the handler leaves the row stream open for later arrays.
            list = Intention::fromBackendList(rows);
        } catch (const std::exception &e) {
            const QString error = QString::fromUtf8(e.what());
            developerLog(logName, QStringLiteral("[IntentionRemoteDebug] Error in stream: ") + error, error);
            Q_EMIT failed(error);
            return;
        }
        // The channel's filter is the backend's; a row of another parish is never written here.
        list.removeIf([this](const Intention &i) { return i.parishId != m_parishId; });
        Q_EMIT delivered(list);
    });
    connect(m_rows.get(), &RealtimeRowStream::failed, this, [this](const QString &error) {
        developerLog(logName, QStringLiteral("[IntentionRemoteDebug] Error in stream: ") + error, error);
        Q_EMIT failed(error);
    });
    // Started last, so that the filter and both handlers are in place before rows can arrive.
    m_rows->start();
}

IntentionListStream::~IntentionListStream() = default;

void IntentionListStream::cancel() { m_rows->cancel(); }

std::unique_ptr<IntentionListStream> IntentionRemoteDatasourceImpl::watchIntentions(const QString &parishId)
{
    // The pointer is null once the client has been destroyed. Callers must expect a null stream,
    // as IntentionRealtimeSubscription::ensure does.
    if (!m_client)
        return nullptr;
    return std::make_unique<IntentionListStream>(*m_client, parishId);
}

} // namespace intentions
