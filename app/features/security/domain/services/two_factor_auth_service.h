#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class SecureStore;

// The optional second factor of an account on this computer: time-based one-time codes
// (SHA-1, 6 digits, 30 s steps, one step of slack either way) and single-use backup codes.
// Everything lives in the secure credential store under the account's id; nothing is sent
// to the backend. Store failures come back as failures: the callers decide.
class TwoFactorAuthService {
public:
    using Clock = std::function<qint64()>; // milliseconds since the Unix epoch

    static inline const QString secretKeyPrefix = QStringLiteral("2fa_secret_");
    static inline const QString backupCodesKeyPrefix = QStringLiteral("2fa_backup_codes_");
    static inline const QString productWord = QStringLiteral("Sorvia");
    static constexpr int backupCodeCount = 10;

    explicit TwoFactorAuthService(std::shared_ptr<SecureStore> store, Clock clock = {});

    // 32 characters of the base32 alphabet (160 bits) from the system's secure random source.
    static QString generateSecret();
    // The 6-digit code of the step that holds `epochMs`; none when the secret is not base32.
    static std::optional<QString> codeAt(const QString &secret, qint64 epochMs);
    std::optional<QString> generateTOTP(const QString &secret) const;
    // Exact text comparison with the codes of now, the step before and the step after.
    bool verifyTOTP(const QString &secret, const QString &code) const;
    // "otpauth://totp/Sorvia:<account>?secret=<secret>&issuer=Sorvia".
    static QString generateQRCodeUrl(const QString &secret, const QString &accountName);
    // 10 codes of 8 characters of 0-9 and A-Z.
    static QStringList generateBackupCodes();

    Result<Unit> saveSecret(const QString &userId, const QString &secret);
    Result<std::optional<QString>> getSecret(const QString &userId);
    // The secret first, then the backup codes: once the first is gone the factor is off.
    Result<Unit> deleteSecret(const QString &userId);
    Result<Unit> saveBackupCodes(const QString &userId, const QStringList &codes);
    Result<QStringList> getBackupCodes(const QString &userId);
    // True, and the code removed from the store, when it is one of the stored codes.
    Result<bool> verifyAndConsumeBackupCode(const QString &userId, const QString &code);
    // The check at sign-in: a one-time code first (blanks removed), then a backup code.
    Result<bool> verifyCodeForUser(const QString &userId, const QString &code);
    // A stored, non-empty secret.
    Result<bool> is2FAEnabled(const QString &userId);

    // RFC 4648 base32 (upper or lower case, optional "=" padding); none for anything else.
    static std::optional<QByteArray> decodeBase32(const QString &text);

private:
    Result<std::optional<QString>> read(const QString &key);
    Result<Unit> write(const QString &key, const QString &value);

    std::shared_ptr<SecureStore> m_store;
    Clock m_clock;
};
