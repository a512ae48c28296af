#pragma once

#include "core/error/exceptions.h"
#include "data/remote/supabase/supabase_error.h"

// A refusal or failure of the hosted backend, with its code for the callers that react to one.
class BackendException : public ServerException {
public:
    explicit BackendException(const SupabaseError &error) : ServerException(error.toString()), m_error(error) {}
    const SupabaseError &error() const { return m_error; }

private:
    SupabaseError m_error;
};
