/*
 * Unpacks one SignUpParams into the repository's signUp() and returns its future unchanged; a
 * missing phone number is passed on as an empty optional.
 */
#pragma once

#include "base/providers/provider_container.h"
#include "features/auth/domain/repositories/auth_repository.h"

class SignUp {
public:
    explicit SignUp(AuthRepository &repository) : m_repository(repository) {}
    QFuture<Result<Unit>> operator()(const SignUpParams &params)
    {
        return m_repository.signUp(params.email, params.password, params.phoneNumber, params.metadata);
    }

private:
    AuthRepository &m_repository;
};

extern const Provider<SignUp> signUpProvider;
