/*
 * Answers screen questions by asking Qt afresh on each call and copying the values out, so no
 * QScreen pointer is kept that unplugging a monitor would invalidate.
 */
#include "desktop_screen_info.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {

DisplayInfo displayOf(const QScreen *screen)
{
    return DisplayInfo{screen->name(), screen->geometry(), screen->availableGeometry(), screen->devicePixelRatio()};
}

} // namespace

std::optional<DisplayInfo> DesktopScreenInfo::primaryDisplay()
{
    // Qt gives null when there is no screen, and displayOf() needs a real one.
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? std::optional<DisplayInfo>(displayOf(screen)) : std::nullopt;
}

QList<DisplayInfo> DesktopScreenInfo::displays()
{
    QList<DisplayInfo> result;
    for (const QScreen *screen : QGuiApplication::screens())
        result << displayOf(screen);
    return result;
}

QPoint DesktopScreenInfo::cursorPosition()
{
    return QCursor::pos();
}
