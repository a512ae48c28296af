/*
 * Decides whether a failed push was refused for want of rights and, if so, which text the office
 * sees. Both permissionText overloads judge a failure through isPermissionRefusal, which asks the
 * error itself first and then searches its text. A table without a text of its own gives nullopt,
 * the same answer as a failure of another kind, so callers cannot tell the two apart.
 */
#include "core/sync/push_refusal.h"

#include "core/sync/supabase_exception.h"

namespace push_refusal {

namespace {

std::optional<QString> textFor(const QString &table)
{
    if (table == QLatin1String("parish_configurations"))
        return configurationPermissionText;
    return std::nullopt;
}

} // namespace

bool isPermissionRefusal(const QString &errorText)
{
    const QString lower = errorText.toLower();
    // The text was lowered above, so a pattern added here must be in lower case.
    return lower.contains(QLatin1String("permission denied")) || lower.contains(QLatin1String("violates row-level security"))
           || lower.contains(QLatin1String("code: 42501")) || lower.contains(QLatin1String("\"code\":\"42501\""));
}

bool isPermissionRefusal(const SupabaseError &error)
{
    return error.isPermissionDenied() || isPermissionRefusal(error.toString());
}

std::optional<QString> permissionText(const QString &table, const QList<SupabaseError> &failures)
{
    for (const SupabaseError &error : failures)
        if (isPermissionRefusal(error))
            return textFor(table);
    return std::nullopt;
}

std::optional<QString> permissionText(const QString &table, const std::exception_ptr &failure)
{
    if (!failure)
        return std::nullopt;
    try {
        std::rethrow_exception(failure);
    } catch (const SupabaseException &e) {
        return isPermissionRefusal(e.error()) ? textFor(table) : std::nullopt;
    } catch (const std::exception &e) {
        return isPermissionRefusal(QString::fromUtf8(e.what())) ? textFor(table) : std::nullopt;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace push_refusal
