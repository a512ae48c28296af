/*
 * Passes the call on to the repository's signOut() and returns its future; the NoParams argument
 * carries nothing and is ignored.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/auth/domain/repositories/auth_repository.h"

class SignOut {
public:
    explicit SignOut(AuthRepository &repository) : m_repository(repository) {}
    QFuture<Result<Unit>> operator()(const NoParams &) { return m_repository.signOut(); }

private:
    AuthRepository &m_repository;
};

extern const Provider<SignOut> signOutProvider;
