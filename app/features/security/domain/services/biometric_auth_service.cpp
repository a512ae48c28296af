/*
 * Turns the verifier's answers and errors into plain results for callers, writing a log line for
 * each error on the way. The three device questions go through one helper, which swaps an error
 * for a fallback value, and their public forms wrap the finished answer in a ready future. A
 * prompt is shown only after the availability check has passed. Its answer then arrives in a
 * continuation, which may prompt one second time if the platform reported an error that could
 * pass.
 */
#include "features/security/domain/services/biometric_auth_service.h"

#include "base/async/future_utils.h"
#include "base/logging/secure_logger.h"


namespace {
const QString tag = QStringLiteral("[BiometricAuthService] ");

// Errors that a second prompt cannot cure.
bool isFinalCode(const QString &code)
{
    return code == QLatin1String("NotAvailable") || code == QLatin1String("NotEnrolled")
           || code == QLatin1String("LockedOut") || code == QLatin1String("PermanentlyLockedOut");
}

// Runs one query and returns its value, or the fallback when it gives an error or throws a
// std::exception. T is taken from the fallback, so it must be of the query's value type: false for
// the yes/no questions, an empty QStringList for the list. The name serves only the log line.
template <typename T, typename Query>
T ask(const char *name, T fallback, Query query)
{
    try {
        auto answer = query();
        if (answer)
            return *answer;
        const QString kind = answer.error().kind == VerifierError::Kind::platform ? QStringLiteral(" PlatformException: ")
                                                                                  : QStringLiteral(" Error: ");
        SecureLoggerImpl::write(tag + QLatin1String(name) + kind + answer.error().toString());
    } catch (const std::exception &e) {
        SecureLoggerImpl::write(tag + QLatin1String(name) + QStringLiteral(" Error: ") + QString::fromUtf8(e.what()));
    }
    return fallback;
}
} // namespace

BiometricAuthService::BiometricAuthService(std::shared_ptr<LocalUserVerifier> verifier)
    : m_verifier(std::move(verifier))
{
}

LocalAuthOptions BiometricAuthService::promptOptions()
{
    LocalAuthOptions options;
    options.useErrorDialogs = false;
    options.stickyAuth = false;
    options.sensitiveTransaction = true;
    options.biometricOnly = false;
    return options;
}

bool BiometricAuthService::deviceSupported()
{
    return ask("isDeviceSupported", false, [this] { return m_verifier->isDeviceSupported(); });
}

bool BiometricAuthService::biometricsCheckable()
{
    return ask("canCheckBiometrics", false, [this] { return m_verifier->canCheckBiometrics(); });
}

QStringList BiometricAuthService::availableBiometrics()
{
    return ask("getAvailableBiometrics", QStringList{}, [this] { return m_verifier->getAvailableBiometrics(); });
}

bool BiometricAuthService::biometricAvailable()
{
    // Both are asked, in this order, whatever the first one says.
    const bool checkable = biometricsCheckable();
    const bool supported = deviceSupported();
    // The list of enrolled kinds is fetched only when both earlier answers are false. A device
    // with a PIN but no sensor, answering false and true, therefore counts as available without
    // that third call.
    return checkable || supported || !availableBiometrics().isEmpty();
}

// The question is asked on the calling thread before this returns, so the future is already
// finished and the caller waits for the verifier here.
QFuture<bool> BiometricAuthService::isDeviceSupported() { return QtFuture::makeReadyFuture(deviceSupported()); }

QFuture<bool> BiometricAuthService::canCheckBiometrics() { return QtFuture::makeReadyFuture(biometricsCheckable()); }

QFuture<QStringList> BiometricAuthService::getAvailableBiometrics()
{
    return QtFuture::makeReadyFuture(availableBiometrics());
}

QFuture<bool> BiometricAuthService::isBiometricAvailable() { return QtFuture::makeReadyFuture(biometricAvailable()); }

QFuture<QString> BiometricAuthService::getBiometricTypeName() { return QtFuture::makeReadyFuture(displayName); }

QFuture<bool> BiometricAuthService::authenticate(const QString &reason)
{
    if (!biometricAvailable()) {
        SecureLoggerImpl::write(tag + QStringLiteral("Biometrics not available on this device"));
        return QtFuture::makeReadyFuture(false);
    }
    // The continuation holds its own share of the verifier and does not capture this, so the
    // service may be destroyed while the prompt is still open.
    std::shared_ptr<LocalUserVerifier> verifier = m_verifier;
    auto otherError = [](const QString &text) {
        SecureLoggerImpl::write(tag + QStringLiteral("Error: ") + text);
        return false;
    };
    try {
        return unwrappedHere(finishedHere(verifier->authenticate(reason, promptOptions()))
            .then([verifier, reason](const VerifierResult<bool> &answer) -> QFuture<bool> {
                // A value ends the matter, false included: a cancelled prompt is not shown again.
                if (answer)
                    return QtFuture::makeReadyFuture(*answer);
                const VerifierError &error = answer.error();
                // Only platform errors carry a code that can be weighed for a second prompt; any
                // other kind ends as false here.
                if (error.kind != VerifierError::Kind::platform) {
                    SecureLoggerImpl::write(tag + QStringLiteral("Error: ") + error.toString());
                    return QtFuture::makeReadyFuture(false);
                }
                SecureLoggerImpl::write(tag + QStringLiteral("PlatformException: ") + error.code + QStringLiteral(" - ")
                                        + error.message);
                if (isFinalCode(error.code))
                    return QtFuture::makeReadyFuture(false);
                // Anything else may have been passing: one more prompt, same reason.
                auto fallbackError = [](const QString &text) {
                    SecureLoggerImpl::write(tag + QStringLiteral("Fallback auth error: ") + text);
                    return false;
                };
                // A throw from the call itself is caught here, one inside the future by onFailed.
                // Both end as false under the fallback wording, and no third prompt follows,
                // whatever the second answered.
                try {
                    return finishedHere(verifier->authenticate(reason, promptOptions()))
                        .then([fallbackError](const VerifierResult<bool> &second) {
                            return second ? *second : fallbackError(second.error().toString());
                        })
                        .onFailed([fallbackError](const std::exception &e) {
                            return fallbackError(QString::fromUtf8(e.what()));
                        });
                } catch (const std::exception &e) {
                    return QtFuture::makeReadyFuture(fallbackError(QString::fromUtf8(e.what())));
                }
            })
            )
            .onFailed([otherError](const std::exception &e) { return otherError(QString::fromUtf8(e.what())); });
    } catch (const std::exception &e) {
        return QtFuture::makeReadyFuture(otherError(QString::fromUtf8(e.what())));
    }
}
