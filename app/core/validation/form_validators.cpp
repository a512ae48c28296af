/*
 * Checks form fields and returns a Polish message for the first rule broken, or nothing for valid
 * text. Rules that need a label are closures holding their own copy of it, so they may outlive the
 * call that made them; the others are plain functions. Blank text is dealt with before characters
 * and length are looked at.
 */
#include "core/validation/form_validators.h"

#include "base/utils/whole_number.h"

namespace {

// Null, empty and whitespace-only text all count as blank.
bool isBlank(const QString &text) { return text.trimmed().isEmpty(); }

// QChar::isLetter would also admit letters of other scripts, hence the explicit ranges.
bool isAsciiLetter(QChar c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }
bool isAsciiDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Holds for an empty text too, so the callers test for blank first.
template <typename Pred>
bool allOf(const QString &text, Pred pred)
{
    for (QChar c : text)
        if (!pred(c))
            return false;
    return true;
}

// Both cases are listed because contains() is case-sensitive by default.
const QString polishLetters = QStringLiteral("ąćęłńóśźżĄĆĘŁŃÓŚŹŻ");

std::optional<QString> requiredMessage(const QString &text, const QString &fieldName)
{
    if (isBlank(text))
        return fieldName + QStringLiteral(" jest wymagane");
    return std::nullopt;
}

std::optional<QString> minLength(const QString &text, const QString &fieldName, int min, const QString &unit)
{
    // Surrounding blanks do not count: " A " has length 1 and fails a minimum of 2.
    if (text.trimmed().size() < min)
        return fieldName + QStringLiteral(" musi mieć co najmniej ") + QString::number(min) + QLatin1Char(' ') + unit;
    return std::nullopt;
}

} // namespace

Validator FormValidators::required(const QString &fieldName)
{
    return [fieldName](const QString &text) { return requiredMessage(text, fieldName); };
}

Validator FormValidators::name(const QString &fieldName)
{
    return [fieldName](const QString &text) -> std::optional<QString> {
        // Comes first so that an empty text is reported as missing, not as too short.
        if (auto m = requiredMessage(text, fieldName))
            return m;
        const bool allowed = allOf(text, [](QChar c) {
            return isAsciiLetter(c) || polishLetters.contains(c) || c.isSpace() || c == u'-' || c == u'.';
        });
        if (!allowed)
            return fieldName + QStringLiteral(" może zawierać tylko litery, spacje, myślniki i kropki");
        return minLength(text, fieldName, 2, QStringLiteral("znaki"));
    };
}

Validator FormValidators::religion(const QString &fieldName)
{
    return [fieldName](const QString &text) -> std::optional<QString> {
        if (auto m = requiredMessage(text, fieldName))
            return m;
        // No character test here: digits and punctuation pass.
        return minLength(text, fieldName, 2, QStringLiteral("znaki"));
    };
}

Validator FormValidators::address(const QString &fieldName)
{
    return [fieldName](const QString &text) -> std::optional<QString> {
        if (auto m = requiredMessage(text, fieldName))
            return m;
        return minLength(text, fieldName, 5, QStringLiteral("znaków"));
    };
}

std::optional<QString> FormValidators::notes(const QString &text)
{
    // Blanks around the text count towards the 1000, but a text of blanks alone passes at any
    // length.
    if (!isBlank(text) && text.size() > 1000)
        return QStringLiteral("Notatki nie mogą być dłuższe niż 1000 znaków");
    return std::nullopt;
}

std::optional<QString> FormValidators::age(const QString &text)
{
    // Age is optional, so blank is valid and never reaches the number parser.
    if (isBlank(text))
        return std::nullopt;
    const auto value = parseWholeNumber(text);
    if (!value)
        return QStringLiteral("Wiek musi być liczbą");
    // Both ends pass: 0 and 150 are valid, 151 is not.
    if (*value < 0 || *value > 150)
        return QStringLiteral("Wiek musi być między 0 a 150");
    return std::nullopt;
}

std::optional<QString> FormValidators::documentNumber(const QString &text)
{
    if (isBlank(text))
        return QStringLiteral("Numer aktu urodzenia jest wymagany");
    const bool allowed = allOf(text, [](QChar c) {
        // A registry office's name in the number keeps its Polish letters.
        return isAsciiLetter(c) || polishLetters.contains(c) || isAsciiDigit(c) || c.isSpace() || c == u'-' ||
               c == u'.' || c == u'/';
    });
    if (!allowed)
        return QStringLiteral(
            "Numer aktu urodzenia może zawierać tylko litery, cyfry, spacje, myślniki, kropki i ukośniki");
    return std::nullopt;
}

Validator FormValidators::sacramentNumber(const QString &sacramentWord)
{
    return [sacramentWord](const QString &text) -> std::optional<QString> {
        if (isBlank(text))
            return QStringLiteral("Numer ") + sacramentWord + QStringLiteral(" jest wymagany");
        // Trimmed first because blanks are not among the allowed characters: " 12/1990 " passes,
        // "12 / 1990" does not. Polish letters are refused as well, unlike in documentNumber.
        const bool allowed = allOf(text.trimmed(), [](QChar c) {
            return isAsciiDigit(c) || c == u'/' || isAsciiLetter(c) || c == u'-';
        });
        if (!allowed)
            return QStringLiteral("Numer ") + sacramentWord +
                QStringLiteral(" może zawierać tylko cyfry, litery, myślniki i ukośniki");
        return std::nullopt;
    };
}
