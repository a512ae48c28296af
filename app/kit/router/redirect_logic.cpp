/*
 * Decides from a snapshot of the session whether a path may stay or where it leads instead. The
 * checks run in a fixed order, and the first that applies answers: loading, session error, pending
 * second factor, pages for the signed-out, then the operator pages. Nothing is stored, so the same
 * inputs give the same answer.
 */
#include "kit/router/redirect_logic.h"

#include "base/logging/secure_logger.h"

namespace {
const QString home = QStringLiteral("/");
const QString signIn = QStringLiteral("/auth/sign-in");
const QString signUp = QStringLiteral("/auth/sign-up");
const QString verify = QStringLiteral("/auth/verify-2fa");
const QString splash = QStringLiteral("/splash");

// Compares text from the start of the path, so "/admin/core" covers its subpages too.
bool startsWithAny(const QString &loc, std::initializer_list<const char *> prefixes)
{
    for (const char *p : prefixes)
        if (loc.startsWith(QLatin1String(p)))
            return true;
    return false;
}

// Sign-up must stay reachable without a user, so it is left alone just like sign-in.
std::optional<QString> toSignInUnlessThere(const QString &loc)
{
    if (loc == signIn || loc == signUp)
        return std::nullopt;
    return signIn;
}
} // namespace

std::optional<QString> redirectLogic(const RedirectInputs &in, const QString &loc)
{
    const AuthState &auth = in.auth;
    const bool userPresent = auth.hasUser();
    logDebug(QStringLiteral("location=%1 isLoading=%2 hasError=%3 userPresent=%4")
                 .arg(loc, auth.isLoading() ? "true" : "false", auth.hasError() ? "true" : "false",
                      userPresent ? "true" : "false"));

    // Nothing is known about the user yet, so the page stays until the redirect runs again.
    if (auth.isLoading())
        return std::nullopt;

    if (auth.hasError()) {
        if (userPresent) {
            if (loc == signIn || loc == signUp || loc == splash)
                return home;
            return std::nullopt;
        }
        return toSignInUnlessThere(loc);
    }

    if (userPresent) {
        // Has to come before the next check, which sends the code page home. While the code is
        // pending, "/" leads to the code page, and there the answer is none, so the redirect
        // settles.
        if (in.twoFactorEnabled && !in.twoFactorVerifiedInSession)
            return loc == verify ? std::nullopt : std::optional<QString>(verify);
        if (loc == verify || loc == signIn || loc == signUp || loc == splash)
            return home;
        const bool operatorAllowed = in.isSuperadmin || in.emergencyMode;
        if (startsWithAny(loc, {"/tarnwick-admin", "/admin/core", "/admin/parish", "/admin/ocr"}))
            return operatorAllowed ? std::nullopt : std::optional<QString>(home);
        // "/settings" itself matches none of these prefixes, so this target settles on the next
        // run.
        if (startsWithAny(loc, {"/settings/dev-tools", "/settings/cross-platform-test"}))
            return operatorAllowed ? std::nullopt : std::optional<QString>(QStringLiteral("/settings"));
        return std::nullopt;
    }

    return toSignInUnlessThere(loc);
}
