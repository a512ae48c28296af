#pragma once

#include "core/providers/session_state.h"

#include <QString>

#include <optional>

// What the redirect reads, taken at the moment of a navigation.
struct RedirectInputs {
    AuthState auth;
    bool twoFactorEnabled = false;
    bool twoFactorVerifiedInSession = false;
    bool isSuperadmin = false;
    bool emergencyMode = false;
};

// Where to go instead of `loc` (a path without query), or none to stay: sign-in for the
// signed-out, the code page while a second factor is pending, and the operator and
// diagnostic pages for operators only (or anyone signed in, in emergency mode).
//
// This only steers navigation; it is no access check. Operator data stay behind the
// backend's own role checks.
std::optional<QString> redirectLogic(const RedirectInputs &in, const QString &loc);
