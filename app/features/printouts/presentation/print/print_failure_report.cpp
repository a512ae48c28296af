/*
 * Turns a failed print into a snack bar message, offering to save the PDF when no printer was
 * found.
 */
#include "features/printouts/presentation/print/print_failure_report.h"

#include "core/services/print_service.h"
#include "core/ui/snack_bar.h"

void reportPrintFailure(ProviderContainer &container, const std::exception &error, std::function<void()> save)
{
    SnackBarMessenger &snack = snackBarMessengerProvider(container);
    // Both conditions matter: without a save callback the action would have nothing to run, so the
    // error is reported as an ordinary failure below.
    if (dynamic_cast<const NoPrinterException *>(&error) && save) {
        SnackBarMessenger::Message m;
        m.text = static_cast<const NoPrinterException &>(error).message();
        m.kind = SnackBarMessenger::Kind::Failure;
        m.actionLabel = QStringLiteral("Zapisz PDF");
        snack.show(m, std::move(save));
        return;
    }
    // The application's own exceptions carry a QString message; others offer only what(), read as
    // UTF-8.
    const QString cause = dynamic_cast<const SorviaException *>(&error)
                              ? static_cast<const SorviaException &>(error).message()
                              : QString::fromUtf8(error.what());
    snack.showFailure(QStringLiteral("Błąd drukowania: ") + cause);
}
