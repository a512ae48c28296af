#include "core/services/universal_import_handler.h"

bool UniversalImportHandler::isCancellation(const QString &errorText)
{
    const QString lower = errorText.toLower();
    return lower.contains(QLatin1String("nie wybrano pliku")) || lower.contains(QLatin1String("user cancelled"))
        || lower.contains(QLatin1String("cancelled by user"));
}

QString UniversalImportHandler::errorTextOf(std::exception_ptr error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return DatabaseErrorHandler::errorText(e);
    } catch (...) {
    }
    return QStringLiteral("Nieznany błąd importu");
}
