#pragma once

#include "features/auth/domain/repositories/auth_repository.h"

#include <QUrl>

#include <functional>
#include <optional>

class ParishService;
class SupabaseClient;
struct SupabaseError;

// The authentication of the hosted backend: password sign-in by phone or e-mail, Google
// through the system browser (code flow with a proof key), sign-up with the new parish's
// default layout, sign-out and the stream of the signed-in user.
class AuthRepositoryImpl : public AuthRepository {
public:
    // Opens a link in the system browser; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;

    // Without an opener the program's registered URL launcher is used.
    AuthRepositoryImpl(SupabaseClient &client, ParishService &parishService, UrlOpener openUrl = {});

    QFuture<Result<Unit>> signIn(const QString &identifier, const QString &password) override;
    QFuture<Result<Unit>> signInWithGoogle() override;
    QFuture<Result<Unit>> signUp(const QString &email, const QString &password,
                                 const std::optional<QString> &phoneNumber, const QJsonObject &metadata) override;
    QFuture<Result<Unit>> signOut() override;
    std::unique_ptr<UserStream> currentUser() override;

    // The one Polish text of an authentication error; texts that are already Polish pass.
    static QString translateAuthError(const QString &text);
    static QString translateAuthError(const Failure &failure);
    static QString translateAuthError(const SupabaseError &error);
    static QString translateAuthError(std::nullopt_t);

private:
    SupabaseClient &m_client;
    ParishService &m_parishService;
    UrlOpener m_openUrl;
};
