#pragma once

#include <QString>

#include <optional>

class SupabaseClient;

// The id of the backend session's user; none without a client, a session or an id.
std::optional<QString> sessionUserIdOf(SupabaseClient *client);
