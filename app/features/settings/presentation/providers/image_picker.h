#pragma once

#include "base/providers/provider_container.h"
#include "features/settings/data/services/parish_asset_service.h"

#include <optional>

// Lets the user pick one image for the logo or the signature; none when cancelled. The
// program's picker is the platform's file-open dialog, whose filter also offers every file so
// that the notifiers' type check can answer; tests hand in a path.
class ImagePicker {
public:
    virtual ~ImagePicker() = default;
    virtual std::optional<PickedImage> pickImage(const QString &title) = 0;
};

class FileDialogImagePicker : public ImagePicker {
public:
    std::optional<PickedImage> pickImage(const QString &title) override;
};

// A picker that answers with the given file (none: cancelled).
class FixedImagePicker : public ImagePicker {
public:
    explicit FixedImagePicker(std::optional<PickedImage> answer = std::nullopt) : answer(std::move(answer)) {}
    std::optional<PickedImage> pickImage(const QString &) override
    {
        ++calls;
        return answer;
    }
    std::optional<PickedImage> answer;
    int calls = 0;
};

extern const Provider<ImagePicker> imagePickerProvider;
