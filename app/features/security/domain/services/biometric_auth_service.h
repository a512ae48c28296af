#pragma once

#include "features/security/domain/services/local_user_verifier.h"

#include <QFuture>
#include <QString>
#include <QStringList>

#include <memory>

// The program's one door to the system's verification of the user (Windows Hello). Every
// answer is a plain yes or no (or an empty list): errors end as false, with a console line
// that tells why. It stores nothing.
class BiometricAuthService {
public:
    static inline const QString displayName = QStringLiteral("Windows Hello (Odcisk palca / Twarz / PIN)");

    explicit BiometricAuthService(std::shared_ptr<LocalUserVerifier> verifier);

    QFuture<bool> isDeviceSupported();
    QFuture<bool> canCheckBiometrics();
    QFuture<QStringList> getAvailableBiometrics();
    // Biometric hardware, or a device that can verify at all (a PIN counts), or an enrolled kind.
    QFuture<bool> isBiometricAvailable();
    // Prompts with the caller's reason; true only when the user confirmed.
    QFuture<bool> authenticate(const QString &reason);
    QFuture<QString> getBiometricTypeName();

    // The prompt's options: no system error dialogs, not sticky, a sensitive transaction, PIN accepted.
    static LocalAuthOptions promptOptions();

private:
    bool deviceSupported();
    bool biometricsCheckable();
    QStringList availableBiometrics();
    bool biometricAvailable();

    std::shared_ptr<LocalUserVerifier> m_verifier;
};
