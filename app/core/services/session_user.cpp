/*
 * Looks the id up in the client's current session on every call and keeps no copy between calls.
 */
#include "core/services/session_user.h"

#include "data/remote/supabase/supabase_client.h"

std::optional<QString> sessionUserIdOf(SupabaseClient *client)
{
    if (!client)
        return std::nullopt;
    const auto session = client->auth().currentSession();
    if (!session || session->user.id.isEmpty())
        return std::nullopt;
    return session->user.id;
}
