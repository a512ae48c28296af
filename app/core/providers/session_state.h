#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/user.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>

// The authentication state as the shell reads it: loading, an error (possibly still
// carrying the last user), or data with the signed-in user or none.
struct AuthState {
    enum class Status { loading, error, data };

    Status status = Status::loading;
    std::optional<User> user = std::nullopt;
    QString error = {};

    static AuthState loading() { return {}; }
    static AuthState signedIn(User user) { return {Status::data, std::move(user), {}}; }
    static AuthState signedOut() { return {Status::data, std::nullopt, {}}; }
    static AuthState failed(QString error, std::optional<User> lastUser = std::nullopt)
    {
        return {Status::error, std::move(lastUser), std::move(error)};
    }

    bool isLoading() const { return status == Status::loading; }
    bool hasError() const { return status == Status::error; }
    // The user the state still holds, when it is not the empty user.
    bool hasUser() const { return user && user->isNotEmpty(); }
    // The held user's id (possibly empty), or none.
    std::optional<QString> userId() const
    {
        return user ? std::optional<QString>(user->id) : std::nullopt;
    }

    bool operator==(const AuthState &) const = default;
};

// What the shell needs of the sign-in: the authentication state, the second-factor flags,
// the user's roles, the parish a parishioner visits, and signing out. The sign-in feature
// feeds it; until then it holds what it is told (signed out at start).
//
// The roles here steer navigation and menus only. They are no access check: the backend
// enforces every operator right on its own.
class SessionState : public QObject {
    Q_OBJECT
public:
    explicit SessionState(QObject *parent = nullptr) : QObject(parent) {}

    const AuthState &auth() const { return m_auth; }
    bool is2FAEnabled() const { return m_twoFactorEnabled; }
    bool is2FAVerifiedInSession() const { return m_twoFactorVerified; }
    bool isSuperadmin() const { return m_superadmin; }
    bool isParishioner() const { return m_parishioner; }
    const std::optional<ParishionerHomeParishInfo> &activeVisitedParish() const { return m_visitedParish; }

    void setAuth(const AuthState &auth);
    void set2FAEnabled(bool enabled);
    void set2FAVerifiedInSession(bool verified);
    void setSuperadmin(bool superadmin);
    void setParishioner(bool parishioner);
    void setActiveVisitedParish(const std::optional<ParishionerHomeParishInfo> &parish);

    // What signing out resets in the rest of the application (current parish and the like).
    void setSignOutReset(std::function<void()> reset) { m_signOutReset = std::move(reset); }
    // The sign-in feature's own sign-out; while set, signOut() hands over to it.
    void setSignOutHandler(std::function<QFuture<void>()> handler) { m_signOutHandler = std::move(handler); }
    // Clears the second-factor flags, runs the reset and publishes no user.
    virtual QFuture<void> signOut();

Q_SIGNALS:
    void authChanged();
    void twoFactorChanged();
    void rolesChanged();
    void visitedParishChanged();

private:
    AuthState m_auth = AuthState::signedOut();
    bool m_twoFactorEnabled = false;
    bool m_twoFactorVerified = false;
    bool m_superadmin = false;
    bool m_parishioner = false;
    std::optional<ParishionerHomeParishInfo> m_visitedParish;
    std::function<void()> m_signOutReset;
    std::function<QFuture<void>()> m_signOutHandler;
};

extern const Provider<SessionState> sessionStateProvider;
