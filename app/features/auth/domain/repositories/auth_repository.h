#pragma once

#include "base/error/failures.h"
#include "base/providers/provider_container.h"
#include "core/domain/user.h"

#include <QFuture>
#include <QJsonObject>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// One password sign-in: an e-mail address or a phone number, and the password.
struct SignInParams {
    QString identifier;
    QString password;
    bool operator==(const SignInParams &) const = default;
};

// One sign-up; `metadata` becomes the new account's user metadata.
struct SignUpParams {
    QString email;
    QString password;
    std::optional<QString> phoneNumber;
    QJsonObject metadata;
    bool operator==(const SignUpParams &) const = default;
};

// A running listen to the signed-in user: start() emits the user of the current session at
// once, then one user per auth event. Destroying it ends the listen.
class UserStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual void start() = 0;

Q_SIGNALS:
    void user(const User &user);
    void error(const Failure &failure);
};

// The program's only road to the backend's authentication. Every failure carries a text
// meant for the user.
class AuthRepository {
public:
    virtual ~AuthRepository() = default;
    virtual QFuture<Result<Unit>> signIn(const QString &identifier, const QString &password) = 0;
    // Success means only that the browser was opened; the session arrives later.
    virtual QFuture<Result<Unit>> signInWithGoogle() = 0;
    virtual QFuture<Result<Unit>> signUp(const QString &email, const QString &password,
                                         const std::optional<QString> &phoneNumber, const QJsonObject &metadata) = 0;
    virtual QFuture<Result<Unit>> signOut() = 0;
    virtual std::unique_ptr<UserStream> currentUser() = 0;
};

// The repository over the backend client and the parish service, for the whole run.
extern const Provider<AuthRepository> authRepositoryProvider;
