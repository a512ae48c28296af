/*
 * Makes and checks one-time codes and backup codes, and keeps both kinds of secret in the
 * credential store under keys ending in the user's id. The code arithmetic is static and depends
 * only on the secret and a time; the instance adds the clock and the store. Sign-in checks read
 * the secret, try the time-based code and then fall back to the backup codes, where a match is
 * written back as a shorter list before it counts.
 */
#include "features/security/domain/services/two_factor_auth_service.h"

#include "base/storage/secure_store.h"

#include <QDateTime>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QtEndian>

namespace {
// A character's position is its five-bit value: A is 0, Z is 25, 2 is 26 and 7 is 31. Reordering
// it would change the key that every stored secret decodes to.
const QString base32Alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567");
// Upper case only, because codes are compared after toUpper, and without a comma, which separates
// the codes in the store.
const QString backupAlphabet = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
// Must equal the 30 seconds that codeAt divides by, or verifyTOTP would skip or repeat a step.
constexpr qint64 stepMs = 30000;

QString randomText(const QString &alphabet, int length)
{
    QString out;
    out.reserve(length);
    auto *random = QRandomGenerator::system();
    // bounded(n) gives 0 to n - 1, so the index always falls inside the alphabet.
    for (int i = 0; i < length; ++i)
        out += alphabet.at(static_cast<int>(random->bounded(static_cast<quint32>(alphabet.size()))));
    return out;
}

Failure storeFailure(const QString &what, const QString &key)
{
    return LocalFailure(QStringLiteral("Magazyn poświadczeń odmówił operacji (%1: %2).").arg(what, key));
}
} // namespace

TwoFactorAuthService::TwoFactorAuthService(std::shared_ptr<SecureStore> store, Clock clock)
    : m_store(std::move(store)), m_clock(clock ? std::move(clock) : Clock([] { return QDateTime::currentMSecsSinceEpoch(); }))
{
}

QString TwoFactorAuthService::generateSecret() { return randomText(base32Alphabet, 32); }

QStringList TwoFactorAuthService::generateBackupCodes()
{
    QStringList codes;
    for (int i = 0; i < backupCodeCount; ++i)
        codes << randomText(backupAlphabet, 8);
    return codes;
}

std::optional<QByteArray> TwoFactorAuthService::decodeBase32(const QString &text)
{
    QString s = text.toUpper();
    while (s.endsWith(QLatin1Char('=')))
        s.chop(1);
    QByteArray out;
    quint32 buffer = 0;
    int bits = 0;
    for (const QChar c : s) {
        const qsizetype value = base32Alphabet.indexOf(c);
        if (value < 0)
            return std::nullopt;
        // Each character pushes in five bits, and a byte is taken off the top once eight are
        // waiting. "MY" is 12 and 24, so the buffer is 408 with 10 bits; 408 >> 2 is 0x66, one
        // byte, and the two bits left over are dropped. Older bits shifted out of the 32 have
        // already been written.
        buffer = (buffer << 5) | static_cast<quint32>(value);
        bits += 5;
        if (bits >= 8) {
            bits -= 8;
            out.append(static_cast<char>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

std::optional<QString> TwoFactorAuthService::codeAt(const QString &secret, qint64 epochMs)
{
    const auto key = decodeBase32(secret);
    // Text that is empty or only padding decodes to an empty key, which is refused like a
    // malformed one.
    if (!key || key->isEmpty())
        return std::nullopt;
    // Whole steps since the epoch: 59000 ms gives 59 s and counter 1, 60000 ms gives counter 2.
    const quint64 counter = static_cast<quint64>(epochMs / 1000 / 30);
    QByteArray message(8, Qt::Uninitialized);
    qToBigEndian(counter, message.data());
    const QByteArray mac = QMessageAuthenticationCode::hash(message, *key, QCryptographicHash::Sha1);
    // The last byte's low four bits pick a start from 0 to 15. Four bytes from there end at index
    // 18 at most, inside the 20 bytes of a SHA-1 MAC.
    const int offset = mac.at(mac.size() - 1) & 0x0F;
    const quint32 truncated = qFromBigEndian<quint32>(mac.constData() + offset) & 0x7FFFFFFF;
    // Zeros are padded on the left, so 42 becomes "000042"; verifyTOTP compares text and needs all
    // six digits.
    return QStringLiteral("%1").arg(truncated % 1000000, 6, 10, QLatin1Char('0'));
}

std::optional<QString> TwoFactorAuthService::generateTOTP(const QString &secret) const
{
    return codeAt(secret, m_clock());
}

bool TwoFactorAuthService::verifyTOTP(const QString &secret, const QString &code) const
{
    // Read once, so that the three steps tried stay neighbours even if the clock passes a step
    // boundary meanwhile.
    const qint64 now = m_clock();
    for (const qint64 at : {now, now - stepMs, now + stepMs}) {
        const auto expected = codeAt(secret, at);
        if (!expected)
            return false;
        if (*expected == code)
            return true;
    }
    return false;
}

QString TwoFactorAuthService::generateQRCodeUrl(const QString &secret, const QString &accountName)
{
    return QStringLiteral("otpauth://totp/") + productWord + QLatin1Char(':') + accountName + QStringLiteral("?secret=")
           + secret + QStringLiteral("&issuer=") + productWord;
}

Result<std::optional<QString>> TwoFactorAuthService::read(const QString &key)
{
    // A missing store is a failure, while a key without a value comes back as an empty optional.
    // Callers must keep the two apart.
    if (!m_store)
        return fail(storeFailure(QStringLiteral("odczyt"), key));
    auto value = m_store->tryRead(key);
    if (!value)
        return fail(value.error());
    return *value;
}

Result<Unit> TwoFactorAuthService::write(const QString &key, const QString &value)
{
    if (!m_store || !m_store->write(key, value))
        return fail(storeFailure(QStringLiteral("zapis"), key));
    return Unit{};
}

Result<Unit> TwoFactorAuthService::saveSecret(const QString &userId, const QString &secret)
{
    return write(secretKeyPrefix + userId, secret);
}

Result<std::optional<QString>> TwoFactorAuthService::getSecret(const QString &userId)
{
    return read(secretKeyPrefix + userId);
}

Result<Unit> TwoFactorAuthService::deleteSecret(const QString &userId)
{
    for (const QString &key : {secretKeyPrefix + userId, backupCodesKeyPrefix + userId}) {
        // The first refusal ends the loop, so a failure on the secret leaves the backup codes
        // untouched.
        if (!m_store || !m_store->remove(key))
            return fail(storeFailure(QStringLiteral("usunięcie"), key));
    }
    return Unit{};
}

Result<Unit> TwoFactorAuthService::saveBackupCodes(const QString &userId, const QStringList &codes)
{
    return write(backupCodesKeyPrefix + userId, codes.join(QLatin1Char(',')));
}

Result<QStringList> TwoFactorAuthService::getBackupCodes(const QString &userId)
{
    auto stored = read(backupCodesKeyPrefix + userId);
    if (!stored)
        return fail(stored.error());
    QStringList codes;
    if (!*stored)
        return codes;
    // An empty stored text, as left when the last code is used up, splits into one empty piece;
    // skipping it gives an empty list. It also means an empty input can never match a code.
    for (const QString &piece : (*stored)->split(QLatin1Char(','))) {
        const QString code = piece.trimmed().toUpper();
        if (!code.isEmpty())
            codes << code;
    }
    return codes;
}

Result<bool> TwoFactorAuthService::verifyAndConsumeBackupCode(const QString &userId, const QString &code)
{
    auto codes = getBackupCodes(userId);
    if (!codes)
        return fail(codes.error());
    const qsizetype index = codes->indexOf(code.trimmed().toUpper());
    if (index < 0)
        return false;
    codes->removeAt(index);
    // The shorter list must be stored before the answer is true. If the write fails the caller
    // gets a failure, so a code that could not be struck off is not accepted.
    auto saved = saveBackupCodes(userId, *codes);
    if (!saved)
        return fail(saved.error());
    return true;
}

Result<bool> TwoFactorAuthService::verifyCodeForUser(const QString &userId, const QString &code)
{
    QString normalized = code;
    normalized.removeIf([](QChar c) { return c.isSpace(); });
    auto secret = getSecret(userId);
    if (!secret)
        return fail(secret.error());
    // Only six characters can be a one-time code. Anything else, or a six-character text that does
    // not match, goes on to the backup codes, so "ab12 cd34" is looked up there as "AB12CD34".
    if (*secret && !(*secret)->isEmpty() && normalized.size() == 6 && verifyTOTP(**secret, normalized))
        return true;
    return verifyAndConsumeBackupCode(userId, normalized);
}

Result<bool> TwoFactorAuthService::is2FAEnabled(const QString &userId)
{
    auto secret = getSecret(userId);
    if (!secret)
        return fail(secret.error());
    return *secret && !(*secret)->isEmpty();
}
