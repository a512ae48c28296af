#pragma once

#include <QDateTime>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>

// Kept inline: the program draws its launch screen with these before the module is loaded.

// An image file cropped to fill the size, kept at up to three times it for dense screens (never
// above the file's own resolution); null when the file cannot be read. The start shows the same
// logo several times (launch screen, splash, sign-in): a file is read once and each size made
// once, in the application's pixmap cache. Call from the GUI thread.
inline QPixmap readCroppedImage(const QString &path, QSize size)
{
    const QFileInfo info(path);
    if (!info.isFile() || size.isEmpty())
        return {};
    // A file changed in place is read anew.
    const QString fileKey = QStringLiteral("sorvia-image:%1:%2:").arg(info.lastModified().toMSecsSinceEpoch()).arg(info.size())
                            + info.absoluteFilePath();
    const QString sizedKey = fileKey + QStringLiteral(":%1x%2").arg(size.width()).arg(size.height());
    QPixmap cropped;
    if (QPixmapCache::find(sizedKey, &cropped))
        return cropped;
    QPixmap file;
    if (!QPixmapCache::find(fileKey, &file)) {
        // Read as its suffix says: probing the content first loads every image format plugin.
        QImageReader reader(path, info.suffix().toLower().toLatin1());
        reader.setAutoDetectImageFormat(false);
        file = QPixmap::fromImage(reader.read());
        if (file.isNull())
            return {};
        QPixmapCache::insert(fileKey, file);
    }
    const qreal density = qBound(1.0, qMin(qreal(file.width()) / size.width(), qreal(file.height()) / size.height()), 3.0);
    const QSize target = (QSizeF(size) * density).toSize();
    cropped = QPixmap::fromImage(file.toImage()
                                     .scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                     .copy(QRect(QPoint(0, 0), target)));
    QPixmapCache::insert(sizedKey, cropped);
    return cropped;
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
