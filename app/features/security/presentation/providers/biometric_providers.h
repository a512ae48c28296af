#pragma once

#include "base/providers/provider_container.h"
#include "features/security/domain/services/biometric_auth_service.h"
#include "features/security/presentation/providers/flag_state.h"

#include <QFuture>

#include <functional>

class QWidget;

// The verifier of the system (Windows Hello where the program registered it).
extern const Provider<LocalUserVerifier> localUserVerifierProvider;
extern const Provider<BiometricAuthService> biometricAuthServiceProvider;
// The display name of the verification, as it arrives.
extern const Provider<QFuture<QString>> biometricTypeProvider;
// Biometric sign-in is switched on: credentials are stored for it.
extern const Provider<FlagState> isBiometricEnabledProvider;

// Opens the settings' dialog that switches biometric sign-in on for the signed-in account
// (password, then Windows Hello); true once it stored the credentials. The settings put
// their dialog here; without it, a device without verification is told so.
using BiometricAccountSetup = std::function<QFuture<bool>(QWidget *context)>;
extern const Provider<BiometricAccountSetup> biometricAccountSetupProvider;
