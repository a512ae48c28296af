/*
 * Plays the part of the system's user verification, so that tests choose each answer and can read
 * back the reasons and options they were asked with. Unless changed, it reports no support and
 * confirms prompts.
 */
#pragma once

#include "features/security/domain/services/local_user_verifier.h"

#include <QList>

// A verifier that answers from a script and counts its prompts.
class ScriptedVerifier : public LocalUserVerifier {
public:
    VerifierResult<bool> supported = false;
    VerifierResult<bool> checkable = false;
    VerifierResult<QStringList> kinds = QStringList{};
    // One answer per prompt, in order; the last one repeats.
    QList<VerifierResult<bool>> prompts{true};
    QStringList reasons;
    QList<LocalAuthOptions> options;

    VerifierResult<bool> isDeviceSupported() override { return supported; }
    VerifierResult<bool> canCheckBiometrics() override { return checkable; }
    VerifierResult<QStringList> getAvailableBiometrics() override { return kinds; }
    QFuture<VerifierResult<bool>> authenticate(const QString &reason, const LocalAuthOptions &o) override
    {
        reasons << reason;
        options << o;
        // The reason is appended first, so prompt one gets index 0. With two answers a third
        // prompt gives min(2, 1) = 1, the last one again. The list must not be empty.
        const int i = std::min<int>(int(reasons.size()) - 1, int(prompts.size()) - 1);
        return QtFuture::makeReadyFuture(prompts.at(i));
    }

    static VerifierError platformError(const QString &code)
    {
        return {VerifierError::Kind::platform, code, QStringLiteral("from the system")};
    }
};
