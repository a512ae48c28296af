#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>

#include <optional>

struct SignatureState {
    std::optional<QString> signaturePath = std::nullopt;
    bool isLoading = false;
    std::optional<QString> error = std::nullopt;

    bool operator==(const SignatureState &) const = default;
};

// The priest's signature image as the screens know it.
class SignatureNotifier : public QObject {
    Q_OBJECT
public:
    explicit SignatureNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const SignatureState &state() const { return m_state; }
    void setState(SignatureState state);

Q_SIGNALS:
    void stateChanged();

private:
    SignatureState m_state;
};

extern const Provider<SignatureNotifier> signatureNotifierProvider;
