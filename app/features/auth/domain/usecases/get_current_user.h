/*
 * Asks the repository for a user stream and hands it to the caller, who owns it and must call
 * start().
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/auth/domain/repositories/auth_repository.h"

class GetCurrentUser {
public:
    explicit GetCurrentUser(AuthRepository &repository) : m_repository(repository) {}
    std::unique_ptr<UserStream> operator()() { return m_repository.currentUser(); }

private:
    AuthRepository &m_repository;
};

extern const Provider<GetCurrentUser> getCurrentUserProvider;
