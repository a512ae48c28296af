/*
 * Passes each question to one verification facility, chosen at construction, and turns the outcome
 * of a prompt into a value or a platform error.
 */
#include "features/security/domain/services/local_user_verifier.h"

#include "base/platform/platform_facilities.h"
#include "base/async/future_utils.h"

SystemLocalUserVerifier::SystemLocalUserVerifier(std::shared_ptr<LocalAuthentication> facility)
    : m_facility(facility ? std::move(facility) : PlatformFacilities::instance().get<LocalAuthentication>())
{
    // Last resort after the given and the registered facility. It keeps m_facility non-null, which
    // the methods below rely on, as they call it unchecked.
    if (!m_facility)
        m_facility = std::make_shared<UnavailableLocalAuthentication>();
}

VerifierResult<bool> SystemLocalUserVerifier::isDeviceSupported() { return m_facility->isDeviceSupported(); }

VerifierResult<bool> SystemLocalUserVerifier::canCheckBiometrics() { return m_facility->canCheckBiometrics(); }

VerifierResult<QStringList> SystemLocalUserVerifier::getAvailableBiometrics()
{
    return m_facility->availableBiometrics();
}

QFuture<VerifierResult<bool>> SystemLocalUserVerifier::authenticate(const QString &reason,
                                                                    const LocalAuthOptions &options)
{
    // The continuation captures nothing, so it does not need this object to be alive.
    return finishedHere(m_facility->authenticate(reason, options)).then([](const LocalAuthOutcome &outcome) -> VerifierResult<bool> {
        if (outcome.failed())
            return std::unexpected(VerifierError{VerifierError::Kind::platform, outcome.errorCode, outcome.errorMessage});
        // A prompt that did not fail gives a value even when unconfirmed, so the caller sees false
        // and not an error.
        return outcome.confirmed;
    });
}
