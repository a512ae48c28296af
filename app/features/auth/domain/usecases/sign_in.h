/*
 * Unpacks one SignInParams into the repository's signIn() and returns its future unchanged; the
 * repository is held by reference and must outlive the object.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/auth/domain/repositories/auth_repository.h"

class SignIn {
public:
    explicit SignIn(AuthRepository &repository) : m_repository(repository) {}
    QFuture<Result<Unit>> operator()(const SignInParams &params)
    {
        return m_repository.signIn(params.identifier, params.password);
    }

private:
    AuthRepository &m_repository;
};

extern const Provider<SignIn> signInProvider;
