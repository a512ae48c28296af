/*
 * Gives the shared image notifier a signature-specific face: calls are forwarded to the base, and
 * its state comes back as a SignatureState copy.
 */
#pragma once

#include "features/settings/presentation/providers/parish_image_notifier.h"

struct SignatureState {
    std::optional<QString> signaturePath = std::nullopt;
    bool isLoading = false;
    std::optional<QString> error = std::nullopt;

    bool operator==(const SignatureState &) const = default;
};

// The pastor's signature image as every screen knows it; the twin of LogoNotifier without
// checks of a picked file.
class SignatureNotifier : public ParishImageNotifier {
    Q_OBJECT
public:
    explicit SignatureNotifier(ProviderContainer *container = nullptr, QObject *parent = nullptr)
        : ParishImageNotifier(Asset::Signature, container, parent)
    {
        // The base constructor cannot reach this override, so its first state is copied here. With
        // a container that state has isLoading true, which state() would otherwise not show until
        // the first load.
        mirrorState();
    }

    const SignatureState &state() const { return m_state; }
    // Goes through the base and not straight to m_state, so that both copies stay equal and
    // stateChanged is emitted.
    void setState(SignatureState state) { setImageState({state.signaturePath, state.isLoading, state.error}); }

    QFuture<void> loadSignature() { return load(); }
    QFuture<void> pickAndSaveSignature() { return pickAndSave(); }
    QFuture<void> removeSignature() { return remove(); }
    QFuture<std::optional<QString>> signedUrlForSignaturePath(const QString &path) { return signedUrlFor(path); }

protected:
    void mirrorState() override { m_state = {imageState().path, imageState().isLoading, imageState().error}; }

private:
    SignatureState m_state;
};

extern const Provider<SignatureNotifier> signatureNotifierProvider;
