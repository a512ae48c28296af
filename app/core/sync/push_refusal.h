#pragma once

#include "data/remote/supabase/supabase_error.h"

#include <QList>
#include <QString>

#include <exception>
#include <optional>

// What the office is told when the backend refuses a table's push for want of rights. Only the
// parish's configuration has a text of its own; any other refusal keeps its usual report.
namespace push_refusal {

inline const QString configurationPermissionText =
    QStringLiteral("Błąd uprawnień: Użytkownik nie ma prawa do modyfikacji konfiguracji.");

// The backend's row security or grants refused the write (code 42501, or its text).
bool isPermissionRefusal(const SupabaseError &error);
bool isPermissionRefusal(const QString &errorText);

// The office's text for `table` when one of `failures` (or `failure`) is such a refusal.
std::optional<QString> permissionText(const QString &table, const QList<SupabaseError> &failures);
std::optional<QString> permissionText(const QString &table, const std::exception_ptr &failure);

} // namespace push_refusal
