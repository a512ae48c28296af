#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The one form state of the application: errors per field key, a general error, and
// whether the form's action is running or has just succeeded.
struct FormErrorState {
    QMap<QString, QString> fieldErrors = {};
    std::optional<QString> generalError = std::nullopt;
    bool isLoading = false;
    bool isSuccess = false;

    struct Patch {
        std::optional<QMap<QString, QString>> fieldErrors = std::nullopt;
        std::optional<QString> generalError = std::nullopt;
        std::optional<bool> isLoading = std::nullopt;
        std::optional<bool> isSuccess = std::nullopt;
        // These win over a given value.
        bool clearFieldErrors = false;
        bool clearGeneralError = false;
    };

    FormErrorState copyWith(const Patch &patch) const
    {
        FormErrorState next = *this;
        if (patch.fieldErrors)
            next.fieldErrors = *patch.fieldErrors;
        if (patch.generalError)
            next.generalError = patch.generalError;
        if (patch.isLoading)
            next.isLoading = *patch.isLoading;
        if (patch.isSuccess)
            next.isSuccess = *patch.isSuccess;
        if (patch.clearFieldErrors)
            next.fieldErrors.clear();
        if (patch.clearGeneralError)
            next.generalError.reset();
        return next;
    }

    std::optional<QString> getFieldError(const QString &key) const
    {
        auto it = fieldErrors.constFind(key);
        if (it == fieldErrors.cend())
            return std::nullopt;
        return *it;
    }

    bool operator==(const FormErrorState &) const = default;
};
