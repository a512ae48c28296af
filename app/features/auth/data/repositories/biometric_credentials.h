#pragma once

#include "base/error/failures.h"

#include <QString>

#include <optional>

class SecureStore;

// The identifier and password that biometric sign-in replays, kept in the secure credential
// store and only for an identifier whose owner switched biometric sign-in on.
class BiometricCredentials {
public:
    static inline const QString identifierKey = QStringLiteral("biometric_identifier");
    static inline const QString passwordKey = QStringLiteral("biometric_password");

    struct Stored {
        std::optional<QString> identifier;
        std::optional<QString> password;
    };

    explicit BiometricCredentials(SecureStore &store) : m_store(store) {}

    // A store that cannot be read counts as holding nothing (password alone: no password).
    Stored read();
    // Identifier first, then the password; stops at the first refused write.
    Result<Unit> save(const QString &identifier, const QString &password);
    // Both entries; a refused deletion is a failure.
    Result<Unit> clear();
    // Something non-blank is stored as the identifier.
    bool isEnabled();
    // Biometric sign-in is on for exactly this identifier.
    bool isEnabledFor(const QString &identifier);

private:
    SecureStore &m_store;
};
