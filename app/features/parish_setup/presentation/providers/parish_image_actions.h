#pragma once

#include "core/providers/provider_container.h"

#include <QByteArray>
#include <QFuture>
#include <QString>

#include <memory>
#include <optional>

// What the logo and signature steps need of the settings' image handling: let the user pick
// an image and make it the parish's, or remove it; the outcome shows in the settings' logo and
// signature states. The settings feature brings the full handling; until then a small one of
// this feature stands in.
class ParishImageActions {
public:
    enum class Kind { Logo, Signature };
    virtual ~ParishImageActions() = default;
    virtual QFuture<void> pickAndSave(Kind kind) = 0;
    virtual QFuture<void> remove(Kind kind) = 0;
};

extern const Provider<std::shared_ptr<ParishImageActions>> parishImageActionsProvider;

// The stand-in: checks a logo (PNG, JPEG, WebP or SVG; at most 800 × 800 pixels and 2 MB),
// uploads the image to "parish-assets" (keeping a local copy when that fails), records its path
// in the configuration and hands it to the setup state.
class LocalParishImageActions : public ParishImageActions {
public:
    // Picks the file to use (none: cancelled); by default the platform's file dialog.
    using Picker = std::function<std::optional<QString>(Kind)>;
    explicit LocalParishImageActions(ProviderContainer &container, Picker picker = {});

    QFuture<void> pickAndSave(Kind kind) override;
    QFuture<void> remove(Kind kind) override;

    // Why a logo file is refused, or nothing.
    static std::optional<QString> checkLogo(const QString &fileName, const QByteArray &bytes);
    // "logos/parish_logo_<hash><ext>": the first 12 characters of the URL-safe Base64 of the
    // MD5 of the bytes, without "=".
    static QString objectPathFor(Kind kind, const QByteArray &bytes, const QString &fileName);

private:
    void setState(Kind kind, const std::optional<QString> &path, bool loading, const std::optional<QString> &error);

    ProviderContainer &m_container;
    Picker m_picker;
};
