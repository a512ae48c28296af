#pragma once

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

// Kept inline: the program draws its launch screen with these before the module is loaded.

// An image file cropped to fill the size, kept at three times it for dense screens; null when
// the file cannot be read.
inline QPixmap readCroppedImage(const QString &path, QSize size)
{
    const QFileInfo file(path);
    if (!file.isFile())
        return {};
    // Read as its suffix says: probing the content first loads every image format plugin.
    QImageReader reader(path, file.suffix().toLower().toLatin1());
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (image.isNull())
        return {};
    const QSize target = size * 3;
    return QPixmap::fromImage(image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                  .copy(QRect(QPoint(0, 0), target)));
}

// Draws the image into the area with rounded corners.
inline void paintRounded(QPainter &painter, const QRectF &area, const QPixmap &image, qreal radius)
{
    if (image.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(area, radius, radius);
    painter.setClipPath(clip);
    painter.drawPixmap(area, image, QRectF(image.rect()));
    painter.restore();
}
