/*
 * Turns the failures gathered by a write check into one readable message, a bulleted line for
 * each, and the exception carries both that text and the result.
 */
#include "data/local/database_errors.h"

namespace db {

const QString VerificationResult::requiredReason = QStringLiteral("This value was required, but isn't present");
const QString VerificationResult::notNullableReason =
    QStringLiteral("This column is not nullable and doesn't have a default value. Null fields thus can't be inserted.");

QStringList VerificationResult::fields() const
{
    QStringList out;
    for (const auto &f : m_failures)
        out << f.field;
    return out;
}

namespace {
QString invalidDataMessage(const QString &instanceText, const VerificationResult &result)
{
    QString out = QStringLiteral("Sorry, ") + instanceText + QStringLiteral(" cannot be used for that because: \n");
    for (const auto &f : result.failures())
        out += QStringLiteral("\u2022 ") + f.field + QStringLiteral(": ") + f.reason + QLatin1Char('\n');
    return out;
}
} // namespace

// The base class is initialised before m_result, so the message is built while the parameter still
// holds its failures; only then is it moved into the member.
InvalidDataException::InvalidDataException(const QString &instanceText, VerificationResult result)
    : DatabaseException(invalidDataMessage(instanceText, result)), m_result(std::move(result))
{
}

} // namespace db
