#pragma once

// Registers with the sign-out reset what the synchronisation shows of the signed-in account:
// its status figures (last runs, table counts, errors) and the background runs' metrics.
void registerSyncSessionReset();
