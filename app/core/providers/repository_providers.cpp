/*
 * Supplies the shared backend client to repositories, with a substitute for test runs.
 */
#include "core/providers/repository_providers.h"

#include "base/utils/test_env.h"

namespace repository_providers {

const Provider<SupabaseClient> supabaseProvider{"repository_providers.supabaseProvider", [](ProviderContainer &) {
                                                    try {
                                                        // Only std::logic_error, the sign of a client not
                                                        // yet initialised, can lead to the placeholder;
                                                        // other exceptions pass straight through.
                                                        return SupabaseClient::instance();
                                                    } catch (const std::logic_error &) {
                                                        if (isTestEnvImpl())
                                                            return SupabaseClient::placeholderClient();
                                                        // Rethrown unchanged, so a missing initialisation
                                                        // surfaces here.
                                                        throw;
                                                    }
                                                }};

} // namespace repository_providers
