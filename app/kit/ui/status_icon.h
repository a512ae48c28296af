#pragma once

#include <QColor>
#include <QPixmap>

class QVBoxLayout;
class QWidget;

// Drawn status icons for screens that must not depend on a theme or an icon font.
enum class StatusIcon { securityShield, warningTriangle, cloudOff, errorOutline };

QPixmap paintStatusIcon(StatusIcon icon, const QColor &color, int size, qreal devicePixelRatio = 1.0);

// Starts a white status page: a centred column with the icon (48 px), 16 px space, the bold
// 20 px title (object name "title") and 8 px space. The caller adds the rest and a stretch.
QVBoxLayout *beginStatusPage(QWidget *page, StatusIcon icon, const QColor &color, const QString &title);
