#pragma once

#include "base/providers/provider_container.h"
#include "base/utils/parish_asset_path.h"
#include "features/settings/data/services/parish_asset_service.h"

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class ErrorClearTimer;
class ParishSetupNotifier;

// What the logo and signature notifiers share: load, pick-check-copy-save, removal, signed
// addresses and the self-clearing error, over the use cases of their side. None of the
// operations throws; every outcome ends in the state.
class ParishImageNotifier : public QObject {
    Q_OBJECT
public:
    using Asset = parish_asset_path::Asset;
    struct ImageState {
        std::optional<QString> path;
        bool isLoading = false;
        std::optional<QString> error;
    };

    // Without a container the notifier only holds its state (tests of views).
    ParishImageNotifier(Asset asset, ProviderContainer *container, QObject *parent = nullptr);
    ~ParishImageNotifier() override;

    const ImageState &imageState() const { return m_image; }
    void setImageState(ImageState state);

    QFuture<void> load();
    QFuture<void> pickAndSave();
    QFuture<void> remove();
    QFuture<void> forceResolve();
    QFuture<std::optional<QString>> signedUrlFor(const QString &path);
    void clearError();

    // Why a picked logo is refused, or none: type, then 800 × 800 px, then 2 MB. Reads the file
    // (call it on a worker).
    static std::optional<QString> checkLogo(const PickedImage &image);

Q_SIGNALS:
    void stateChanged();

protected:
    virtual void mirrorState() = 0;

private:
    void setErrorWithAutoClear(const QString &message);
    void followSetup();
    void onSetupChanged();
    QString what() const { return m_asset == Asset::Logo ? QStringLiteral("logo") : QStringLiteral("podpisu"); }

    Asset m_asset;
    ProviderContainer *m_container;
    ImageState m_image;
    std::unique_ptr<ErrorClearTimer> m_errorTimer;
    QPointer<ParishSetupNotifier> m_setup;
    std::optional<QString> m_lastSetupPath;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
