#pragma once

#include "base/providers/provider_container.h"
#include "data/remote/supabase/supabase_client.h"

// The initialised process-wide client, or the placeholder when the backend was never initialised.
extern const Provider<SupabaseClient> supabaseProvider;
