/*
 * Writes diagnostic lines through the secure logger and puts an exception into words.
 */
#include "features/testing/presentation/diagnostics_console.h"

#include "base/logging/secure_logger.h"

#include <stdexcept>

namespace diagnostics {

void console(const QString &line) { SecureLoggerImpl::write(line); }

QString errorText(std::exception_ptr error)
{
    // Rethrowing is how an exception_ptr is read; a null one must not be passed.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

} // namespace diagnostics
