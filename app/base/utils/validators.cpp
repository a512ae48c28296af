/*
 * Checks form input and answers with Polish messages meant for the user. One class returns only an
 * error text, the other a Result with either the cleaned value or a ValidationFailure. Blank input
 * is an error for required fields, postal codes and emails, but passes for account and phone
 * numbers. The only state is the patterns, each built once.
 */
#include "base/utils/validators.h"

#include <QRegularExpression>

std::optional<QString> Validators::validateRequired(const std::optional<QString> &value, const QString &fieldLabel)
{
    if (!value || value->trimmed().isEmpty())
        return QStringLiteral("Pole %1 jest wymagane").arg(fieldLabel);
    return std::nullopt;
}

std::optional<QString> Validators::validatePostalCode(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return QStringLiteral("Kod pocztowy jest wymagany");
    static const QRegularExpression re(QStringLiteral("^\\d{2}-\\d{3}$"));
    // Blanks around "00-950" are accepted, but the caller's value keeps them.
    if (!re.match(value->trimmed()).hasMatch())
        return QStringLiteral("Format kodu pocztowego musi mieć postać 00-000");
    return std::nullopt;
}

std::optional<QString> Validators::validateNrb(const std::optional<QString> &value)
{
    if (!value || value->trimmed().isEmpty())
        return std::nullopt;
    QString digits = *value;
    static const QRegularExpression separators(QStringLiteral("[\\s-]"));
    digits.remove(separators);
    if (digits.size() != 26)
        return QStringLiteral("Numer konta musi zawierać dokładnie 26 cyfr");
    // The range is compared directly because QChar::isDigit would also accept the digits of other
    // scripts.
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return QStringLiteral("Numer konta może zawierać tylko cyfry");
    }
    // IBAN MOD 97-10 with the country code PL (P = 25, L = 21) moved behind the number.
    const QString rearranged = digits.mid(2) + QStringLiteral("2521") + digits.left(2);
    int remainder = 0;
    for (qsizetype i = 0; i < rearranged.size(); i += 7) {
        // The 30 digits do not fit into 64 bits, so they are divided in steps: the remainder so
        // far is written before the next seven digits. Remainder 5 before 1234567 gives 51234567,
        // which leaves 40 for the next step. A chunk has at most nine digits, and the last step
        // takes the two digits left over.
        const QString chunk = QString::number(remainder) + rearranged.mid(i, 7);
        remainder = static_cast<int>(chunk.toLongLong() % 97);
    }
    if (remainder != 1)
        return QStringLiteral("Niepoprawny numer konta bankowego (błędna suma kontrolna)");
    return std::nullopt;
}

Result<QString> InputValidator::validateEmail(const std::optional<QString> &value)
{
    if (!value || value->isEmpty())
        return fail(ValidationFailure(QStringLiteral("Email jest wymagany")));
    // The value is matched untrimmed, so a blank before or after the address fails. The closing \z
    // refuses a final line feed, which $ would let through.
    static const QRegularExpression re(QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}\\z"));
    if (!re.match(*value).hasMatch())
        return fail(ValidationFailure(QStringLiteral("Nieprawidłowy format email")));
    if (value->size() > 254)
        return fail(ValidationFailure(QStringLiteral("Email jest za długi")));
    return value->trimmed().toLower();
}

// Rewrites without judging: "0048 (22) 123-45-67" becomes "+48221234567", and letters stay in for
// the validator to refuse.
QString InputValidator::normalizePhoneNumber(const QString &value)
{
    QString n = value.trimmed();
    static const QRegularExpression noise(QStringLiteral("[\\s\\-()]"));
    n.remove(noise);
    if (n.startsWith(QLatin1String("00")))
        n = QLatin1Char('+') + n.mid(2);
    // Also reached by "00+48...", which the step above has turned into "++48...".
    if (n.startsWith(QLatin1String("++"))) {
        qsizetype i = 0;
        while (i < n.size() && n.at(i) == QLatin1Char('+'))
            ++i;
        n = QLatin1Char('+') + n.mid(i);
    }
    return n;
}

Result<QString> InputValidator::validatePhoneNumber(const std::optional<QString> &value)
{
    // Success with an empty text means that no number was given.
    if (!value || value->trimmed().isEmpty())
        return QString();
    const QString n = normalizePhoneNumber(*value);
    static const QRegularExpression re(QStringLiteral("^\\+?[0-9]{9,15}$"));
    if (!re.match(n).hasMatch())
        return fail(ValidationFailure(QStringLiteral("Nieprawidłowy format numeru telefonu")));
    return n;
}
