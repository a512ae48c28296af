/*
 * Turns a failure into a general message for the user without analysing it. The exception and
 * Failure overloads reduce their argument to a string and pass it to the QString overload, which
 * builds the result; the raw error text travels along as its last member. The throwing overloads
 * put just the `message` member into a CacheException, so the raw text is not part of what they
 * throw.
 */
#include "core/utils/database_error_handler.h"

#include "core/error/exceptions.h"

UserFriendlyDatabaseError DatabaseErrorHandler::parse(const QString &errorText, const QString &defaultMessage,
                                                      const QString &)
{
    // An empty defaultMessage, null included, falls back to the general heading; the error text
    // has no influence on the wording.
    return {defaultMessage.isEmpty() ? QStringLiteral("Informacja o operacji") : defaultMessage,
            QStringLiteral("Operacja nie mogła zostać sfinalizowana w całości. Wszystkie dotychczasowe dane w "
                           "systemie Sorvia pozostają bezpieczne."),
            {},
            errorText};
}

UserFriendlyDatabaseError DatabaseErrorHandler::parse(const std::exception &error, const QString &defaultMessage,
                                                      const QString &entityLabel)
{
    return parse(errorText(error), defaultMessage, entityLabel);
}

UserFriendlyDatabaseError DatabaseErrorHandler::parse(const Failure &failure, const QString &defaultMessage,
                                                      const QString &entityLabel)
{
    return parse(failure.message(), defaultMessage, entityLabel);
}

void DatabaseErrorHandler::throwFriendlyError(const QString &errorText, const QString &defaultMessage)
{
    throw CacheException(parse(errorText, defaultMessage).message);
}

void DatabaseErrorHandler::throwFriendlyError(const std::exception &error, const QString &defaultMessage)
{
    throwFriendlyError(errorText(error), defaultMessage);
}

QString DatabaseErrorHandler::errorText(const std::exception &error) { return QString::fromUtf8(error.what()); }
