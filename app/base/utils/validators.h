#pragma once

#include "base/error/failures.h"

#include <QString>
#include <optional>

// Form validators: an error text, or nothing when the value is valid.
class Validators {
public:
    static std::optional<QString> validateRequired(const std::optional<QString> &value, const QString &fieldLabel);
    static std::optional<QString> validatePostalCode(const std::optional<QString> &value);
    // Polish bank account number (NRB): 26 digits with IBAN check digits for PL; blank is valid.
    static std::optional<QString> validateNrb(const std::optional<QString> &value);
};

// Validators that hand back the cleaned value.
class InputValidator {
public:
    static Result<QString> validateEmail(const std::optional<QString> &value);
    static QString normalizePhoneNumber(const QString &value);
    static Result<QString> validatePhoneNumber(const std::optional<QString> &value);
};
