#pragma once

#include "base/error/failures.h"

#include <QString>
#include <QStringList>
#include <exception>

// A failure explained in Polish for parish staff, with its raw text kept for support.
struct UserFriendlyDatabaseError {
    QString title;
    QString message;
    QStringList suggestions;
    QString technicalDetails;

    bool operator==(const UserFriendlyDatabaseError &) const = default;
};

// Turns database, backend, CSV and network failures into Polish explanations.
class DatabaseErrorHandler {
public:
    static UserFriendlyDatabaseError parse(const QString &errorText, const QString &defaultMessage = {},
                                           const QString &entityLabel = {});
    static UserFriendlyDatabaseError parse(const std::exception &error, const QString &defaultMessage = {},
                                           const QString &entityLabel = {});
    static UserFriendlyDatabaseError parse(const Failure &failure, const QString &defaultMessage = {},
                                           const QString &entityLabel = {});

    // Throws a CacheException carrying the translated message.
    [[noreturn]] static void throwFriendlyError(const QString &errorText, const QString &defaultMessage = {});
    [[noreturn]] static void throwFriendlyError(const std::exception &error, const QString &defaultMessage = {});

    // The text form of any caught error.
    static QString errorText(const std::exception &error);

private:
    static QString uniqueConstraintMessage(const QString &entityLabel, const QString &lower);
};
