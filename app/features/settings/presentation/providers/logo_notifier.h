#pragma once

#include "features/settings/presentation/providers/parish_image_notifier.h"

struct LogoState {
    std::optional<QString> logoPath = std::nullopt;
    bool isLoading = false;
    std::optional<QString> error = std::nullopt;

    bool operator==(const LogoState &) const = default;
};

// The current parish's logo as every screen knows it. Made by its provider, it follows the
// parish setup's logo path and loads the logo right after the current task.
class LogoNotifier : public ParishImageNotifier {
    Q_OBJECT
public:
    explicit LogoNotifier(ProviderContainer *container = nullptr, QObject *parent = nullptr)
        : ParishImageNotifier(Asset::Logo, container, parent)
    {
        mirrorState();
    }

    const LogoState &state() const { return m_state; }
    void setState(LogoState state) { setImageState({state.logoPath, state.isLoading, state.error}); }

    QFuture<void> loadLogo() { return load(); }
    QFuture<void> pickAndSaveLogo() { return pickAndSave(); }
    QFuture<void> removeLogo() { return remove(); }
    QFuture<void> forceResolveLogo() { return forceResolve(); }
    QFuture<std::optional<QString>> signedUrlForLogoPath(const QString &path) { return signedUrlFor(path); }

protected:
    void mirrorState() override { m_state = {imageState().path, imageState().isLoading, imageState().error}; }

private:
    LogoState m_state;
};

extern const Provider<LogoNotifier> logoNotifierProvider;
