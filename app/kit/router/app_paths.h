#pragma once

#include <QString>

// Paths that the shell itself navigates to.
namespace AppPaths {
inline const QString dashboard = QStringLiteral("/");
inline const QString splash = QStringLiteral("/splash");
inline const QString signIn = QStringLiteral("/auth/sign-in");
inline const QString settings = QStringLiteral("/settings");
inline const QString adminCore = QStringLiteral("/admin/core");
} // namespace AppPaths
