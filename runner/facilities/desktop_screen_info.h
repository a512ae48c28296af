#pragma once

#include "base/platform/screen_info.h"

// The monitors as Qt sees them, in device-independent pixels.
class DesktopScreenInfo : public ScreenInfo {
public:
    std::optional<DisplayInfo> primaryDisplay() override;
    QList<DisplayInfo> displays() override;
    QPoint cursorPosition() override;
};
