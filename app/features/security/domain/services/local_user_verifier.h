#pragma once

#include "base/platform/local_authentication.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <expected>
#include <memory>

// Why the system could not answer: a platform error with its code ("NotAvailable",
// "NotEnrolled", "LockedOut", "PermanentlyLockedOut" …), or any other error.
struct VerifierError {
    enum class Kind { platform, other };
    Kind kind = Kind::platform;
    QString code;
    QString message;

    QString toString() const { return code.isEmpty() ? message : code + QStringLiteral(" - ") + message; }
    bool operator==(const VerifierError &) const = default;
};

template <typename T>
using VerifierResult = std::expected<T, VerifierError>;

// The operating system's verification of the person at the computer (Windows Hello).
class LocalUserVerifier {
public:
    virtual ~LocalUserVerifier() = default;
    virtual VerifierResult<bool> isDeviceSupported() = 0;
    virtual VerifierResult<bool> canCheckBiometrics() = 0;
    virtual VerifierResult<QStringList> getAvailableBiometrics() = 0;
    // True only when the person confirmed; a cancelled prompt is false, not an error.
    virtual QFuture<VerifierResult<bool>> authenticate(const QString &reason, const LocalAuthOptions &options) = 0;
};

// Asks the verification facility the program registered. Where there is none (every system
// but Windows), it is the facility that answers "not available".
class SystemLocalUserVerifier : public LocalUserVerifier {
public:
    explicit SystemLocalUserVerifier(std::shared_ptr<LocalAuthentication> facility = nullptr);

    VerifierResult<bool> isDeviceSupported() override;
    VerifierResult<bool> canCheckBiometrics() override;
    VerifierResult<QStringList> getAvailableBiometrics() override;
    QFuture<VerifierResult<bool>> authenticate(const QString &reason, const LocalAuthOptions &options) override;

private:
    std::shared_ptr<LocalAuthentication> m_facility;
};
