#include "features/settings/presentation/providers/image_picker.h"

#include "base/platform/file_selector.h"
#include "base/platform/platform_facilities.h"

std::optional<PickedImage> FileDialogImagePicker::pickImage(const QString &title)
{
    auto selector = PlatformFacilities::instance().get<FileSelector>();
    if (!selector)
        return std::nullopt;
    FileSelectorOptions options;
    options.title = title;
    options.types = {{QStringLiteral("Obrazy"),
                      {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"), QStringLiteral("svg")}},
                     {QStringLiteral("Wszystkie pliki"), {}}};
    const std::optional<QString> path = selector->openFile(options);
    if (!path)
        return std::nullopt;
    return PickedImage{*path, std::nullopt};
}

const Provider<ImagePicker> imagePickerProvider{"imagePickerProvider",
                                                [](ProviderContainer &) { return std::make_shared<FileDialogImagePicker>(); }};
