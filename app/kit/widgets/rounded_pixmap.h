#pragma once

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QSaveFile>
#include <QStandardPaths>

#include <cstring>

// Kept inline: the program draws its launch screen with these before the module is loaded.

namespace rounded_pixmap_detail {

// Each size made is also kept, as plain pixels, in the user's cache folder: a later start draws
// the launch screen's logo without decoding and scaling the file again, most of what its first
// frame costs. A file is named by the image and the size asked; its header names the image's
// version, so a changed image replaces it.
struct RasterHeader {
    char magic[8];
    qint32 keyLength;
    qint32 width;
    qint32 height;
    qint32 format;
    qint32 bytesPerLine;
};
inline constexpr char rasterMagic[8] = {'S', 'R', 'V', 'R', 'A', 'S', 'T', '1'};

inline QString rasterCachePath(const QString &absolutePath, QSize size)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (folder.isEmpty())
        return {};
    const QByteArray name = QCryptographicHash::hash(
        (absolutePath + QStringLiteral(":%1x%2").arg(size.width()).arg(size.height())).toUtf8(), QCryptographicHash::Sha1);
    return folder + QStringLiteral("/images/") + QString::fromLatin1(name.toHex()) + QStringLiteral(".raster");
}

// Null unless the file holds exactly the pixels of this version of the image.
inline QImage readCachedRaster(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    RasterHeader header{};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.magic, rasterMagic, sizeof rasterMagic) != 0 || header.keyLength != key.size()
        || file.read(key.size()) != key)
        return {};
    if (header.format <= QImage::Format_Invalid || header.format >= QImage::NImageFormats || header.width <= 0
        || header.height <= 0 || header.bytesPerLine <= 0)
        return {};
    // The rest of the file must be the pixels, in rows no longer than aligned, before any memory
    // is taken for them.
    const qint64 row = (qint64(header.width) * QImage::toPixelFormat(QImage::Format(header.format)).bitsPerPixel() + 7) / 8;
    const qint64 bytes = qint64(header.bytesPerLine) * header.height;
    if (header.bytesPerLine < row || header.bytesPerLine > row + 8 || file.size() - file.pos() != bytes)
        return {};
    QImage image(header.width, header.height, QImage::Format(header.format));
    if (image.isNull() || image.bytesPerLine() != header.bytesPerLine
        || file.read(reinterpret_cast<char *>(image.bits()), bytes) != bytes)
        return {};
    return image;
}

// Best effort: without a cache folder the image is only made again next time.
inline void writeCachedRaster(const QString &path, const QByteArray &key, const QImage &image)
{
    if (path.isEmpty() || image.isNull() || !QDir().mkpath(QFileInfo(path).path()))
        return;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    RasterHeader header{};
    std::memcpy(header.magic, rasterMagic, sizeof rasterMagic);
    header.keyLength = qint32(key.size());
    header.width = image.width();
    header.height = image.height();
    header.format = qint32(image.format());
    header.bytesPerLine = qint32(image.bytesPerLine());
    file.write(reinterpret_cast<const char *>(&header), sizeof header);
    file.write(key);
    file.write(reinterpret_cast<const char *>(image.constBits()), image.sizeInBytes());
    file.commit();
}

} // namespace rounded_pixmap_detail

// An image file cropped to fill the size, kept at up to three times it for dense screens (never
// above the file's own resolution); null when the file cannot be read. The start shows the same
// logo several times (launch screen, splash, sign-in): a file is read once and each size made
// once, in the application's pixmap cache (and on disk, for the next start). Call from the GUI
// thread.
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
    const QString rasterPath = rounded_pixmap_detail::rasterCachePath(info.absoluteFilePath(), size);
    const QByteArray rasterKey = sizedKey.toUtf8();
    if (QImage kept = rounded_pixmap_detail::readCachedRaster(rasterPath, rasterKey); !kept.isNull()) {
        cropped = QPixmap::fromImage(std::move(kept));
        QPixmapCache::insert(sizedKey, cropped);
        return cropped;
    }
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
    QImage made = file.toImage()
                      .scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                      .copy(QRect(QPoint(0, 0), target));
    rounded_pixmap_detail::writeCachedRaster(rasterPath, rasterKey, made);
    cropped = QPixmap::fromImage(std::move(made));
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
