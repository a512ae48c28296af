/*
 * Defines the abstract socket's destructor, which has nothing to release itself.
 */
#include "data/remote/supabase/realtime_socket.h"

RealtimeSocket::~RealtimeSocket() = default;
