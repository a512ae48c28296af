#pragma once

namespace db {
class Connection;
}

// Gives every unsynced row of the twenty pushed tables that has no pending (queued or error)
// outbox row a queued outbox row marked "_backfilled", so that the next push sends it.
// Writes directly (no outbox-changed hook). Returns how many rows were queued; the first
// failure ends it (rows queued before stay). On the database worker.
int backfillSyncOutbox(db::Connection &connection);
