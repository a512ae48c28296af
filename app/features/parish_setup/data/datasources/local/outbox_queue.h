#pragma once

#include "data/local/connection.h"
#include "data/local/ordered_json.h"

#include <QString>

// Queues one record for the synchronisation engine's push: the payload plus "_op", "_req_id"
// and "_queued_at". A pending row of the same record takes the new payload; rows already
// sent give way to a new one. Runs on the database worker; database errors propagate.
void enqueueParishOutbox(db::Connection &connection, const db::JsonObject &payload, const QString &recordId,
                         const QString &tableName, const QString &operation = QStringLiteral("upsert"));
