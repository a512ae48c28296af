#pragma once

#include <QString>

#include <functional>
#include <optional>

// A field's check: no message means valid. A null text stands for an empty control.
using Validator = std::function<std::optional<QString>(const QString &text)>;

// The Polish input rules shared by the register, priest and parish forms.
class FormValidators {
public:
    static Validator required(const QString &fieldName);
    static Validator name(const QString &fieldName);
    static Validator religion(const QString &fieldName);
    static Validator address(const QString &fieldName);
    static std::optional<QString> notes(const QString &text);
    static std::optional<QString> age(const QString &text);
    static std::optional<QString> documentNumber(const QString &text);
    // `sacramentWord` in the genitive, e.g. "chrztu".
    static Validator sacramentNumber(const QString &sacramentWord);
};
