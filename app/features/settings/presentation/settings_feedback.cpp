/*
 * Prints the shortcuts sheet and turns a failure into a monitoring report plus a message for the
 * user. printShortcutsSheet() catches whatever the generator throws and hands it to
 * reportFailure(), so a failed print does not reach the caller through the returned future.
 */
#include "features/settings/presentation/settings_feedback.h"

#include "core/providers/current_parish_provider.h"
#include "core/services/monitoring_service.h"
#include "base/error/error_guard.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/future_coroutine.h"
#include "features/settings/presentation/documents/shortcuts_pdf_generator.h"
#include "kit/l10n/settings_localizations.h"

namespace settings_feedback {

// Lead-in and error text are joined with nothing between them, so the lead-in has to end with its
// own separator.
void reportFailure(ProviderContainer &container, const QPointer<QWidget> &view, const QString &leadIn,
                   const QString &reason, const std::exception_ptr &error)
{
    const QString text = describeException(error);
    MonitoringService::instance().captureException(text, reason);
    if (view)
        snackBarMessengerProvider(container).showFailure(leadIn + text);
}

QFuture<void> printShortcutsSheet(ProviderContainer &container, QWidget *view)
{
    QPointer<QWidget> self(view);
    ProviderContainer *c = &container;
    const std::optional<ParishConfiguration> &parish = currentParishProvider(container).state();
    // Copied before the await, so the coroutine does not depend on the provider's state while
    // printing runs.
    const QString parishName = parish ? parish->name : QString();
    std::exception_ptr failure;
    try {
        auto printing = ShortcutsPdfGenerator::printShortcutsSheet(*c, view, parishName);
        co_await printing;
    } catch (...) {
        // The exception_ptr keeps the exception alive after the handler ends, for the report
        // below.
        failure = std::current_exception();
    }
    if (failure)
        reportFailure(*c, self, settings_pl::sheetPrintFailed, QStringLiteral("printShortcutsSheet"), failure);
}

} // namespace settings_feedback
