#pragma once

#include "base/providers/provider_container.h"
#include "data/remote/supabase_client.h"

// The wiring of the long-lived services that repositories and data sources are made from.
// Repositories of features that have not arrived yet join here as their features land.
namespace repository_providers {

// The process-wide backend client. When it was never initialised: a placeholder client on
// the local development address under the test runner, a failure everywhere else (unlike
// the client's own provider, which always falls back to the placeholder).
extern const Provider<SupabaseClient> supabaseProvider;

} // namespace repository_providers
