/*
 * Describes the displays and the cursor position behind an abstract interface. Displays compare
 * field by field, and callers must cope with there being no primary display.
 */
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

struct DisplayInfo {
    QString name;
    QRect geometry;
    QRect visibleGeometry; // without task bars and docks
    qreal scaleFactor = 1.0;

    bool operator==(const DisplayInfo &) const = default;
};

class ScreenInfo {
public:
    static constexpr const char *facilityName = "screen_info";

    virtual ~ScreenInfo() = default;
    virtual std::optional<DisplayInfo> primaryDisplay() = 0;
    virtual QList<DisplayInfo> displays() = 0;
    virtual QPoint cursorPosition() = 0;
};
