/*
 * Turns an exception into text, taking an application error's own message and otherwise what()
 * read as UTF-8.
 */
#include "features/parish_setup/domain/entities/error_text.h"

#include "base/error/exceptions.h"

QString errorText(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const SorviaException *>(&error))
        return own->message();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    // Checked first because rethrowing a null pointer is undefined; the rethrow below is how the
    // held exception is reached by type.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

QString errorTextForm(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const SorviaException *>(&error))
        return QStringLiteral("Exception: ") + own->message();
    return QString::fromUtf8(error.what());
}
