/*
 * Builds what biometric sign-in needs: the verifier, the service on top of it, the name to
 * display, the on/off state and the function that opens the setup dialog. The service takes its
 * verifier from the container and the name comes from the service, so asking for the name builds
 * all three.
 */
#include "features/security/presentation/providers/biometric_providers.h"

#include "features/settings/presentation/dialogs/biometric_account_setup_dialog.h"

#include "features/auth/data/repositories/biometric_credentials.h"
#include "features/security/presentation/providers/two_factor_providers.h"
#include "kit/widgets/sorvia_toast.h"

#include <QPointer>

const Provider<LocalUserVerifier> localUserVerifierProvider{
    "localUserVerifierProvider", [](ProviderContainer &) { return std::make_shared<SystemLocalUserVerifier>(); }};

const Provider<BiometricAuthService> biometricAuthServiceProvider{
    "biometricAuthServiceProvider", [](ProviderContainer &c) {
        auto &verifier = c.watch(localUserVerifierProvider);
        // The shared pointer has an empty owner and only points at the verifier, so destroying the
        // service never deletes an object that belongs to the other provider.
        return std::make_shared<BiometricAuthService>(std::shared_ptr<LocalUserVerifier>(std::shared_ptr<LocalUserVerifier>{}, &verifier));
    }};

const Provider<QFuture<QString>> biometricTypeProvider{
    "biometricTypeProvider", [](ProviderContainer &c) {
        return std::make_shared<QFuture<QString>>(c.watch(biometricAuthServiceProvider).getBiometricTypeName());
    }};

// The switch shows what is stored, so that switching it off can always remove it.
const Provider<FlagState> isBiometricEnabledProvider{
    "isBiometricEnabledProvider", [](ProviderContainer &c) {
        // Storage is read once, when the state is built. Code that stores or removes credentials
        // later must call set to keep it in step.
        return std::make_shared<FlagState>(BiometricCredentials(secureStorageProvider(c)).isEnabled());
    }};

const Provider<BiometricAccountSetup> biometricAccountSetupProvider{
    "biometricAccountSetupProvider", [](ProviderContainer &c) {
        // The function keeps this raw pointer, so it may be called only while the container
        // exists.
        ProviderContainer *container = &c;
        return std::make_shared<BiometricAccountSetup>(
            [container](QWidget *context) { return showBiometricAccountSetupDialog(*container, context); });
    }};
