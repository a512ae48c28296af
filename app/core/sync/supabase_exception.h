#pragma once

#include "base/error/exceptions.h"
#include "data/remote/supabase/supabase_error.h"

// A backend error thrown through the asynchronous steps of the engine and the table API; the
// error value keeps the service's code, so callers can tell a REST error from a dropped
// connection or an authentication failure.
class SupabaseException : public ServerException {
public:
    explicit SupabaseException(SupabaseError error)
        : ServerException(error.message.isEmpty() ? error.toString() : error.message), m_error(std::move(error))
    {
    }
    const SupabaseError &error() const { return m_error; }
    bool isPostgrest() const { return m_error.isPostgrest(); }
    const QString &code() const { return m_error.code; }

private:
    SupabaseError m_error;
};
