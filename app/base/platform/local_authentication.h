#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>

struct LocalAuthOptions {
    bool useErrorDialogs = false;
    bool stickyAuth = false;
    bool sensitiveTransaction = true;
    bool biometricOnly = false; // false: the device PIN is accepted too
};

// A cancelled prompt is `confirmed` false with no error code.
struct LocalAuthOutcome {
    bool confirmed = false;
    QString errorCode; // "NotAvailable", "NotEnrolled", "LockedOut", "PermanentlyLockedOut" …
    QString errorMessage;

    bool failed() const { return !errorCode.isEmpty(); }
};

// The system's own verification of the signed-in person (Windows Hello).
class LocalAuthentication {
public:
    static constexpr const char *facilityName = "local_authentication";

    virtual ~LocalAuthentication() = default;
    virtual bool isDeviceSupported() = 0;
    virtual bool canCheckBiometrics() = 0;
    virtual QStringList availableBiometrics() = 0;
    virtual QFuture<LocalAuthOutcome> authenticate(const QString &reason, const LocalAuthOptions &options) = 0;
};

// Where the system offers no verification.
class UnavailableLocalAuthentication : public LocalAuthentication {
public:
    bool isDeviceSupported() override { return false; }
    bool canCheckBiometrics() override { return false; }
    QStringList availableBiometrics() override { return {}; }
    QFuture<LocalAuthOutcome> authenticate(const QString &, const LocalAuthOptions &) override
    {
        return QtFuture::makeReadyFuture(LocalAuthOutcome{
            false, QStringLiteral("NotAvailable"),
            QStringLiteral("Local user verification is not available on this system")});
    }
};
