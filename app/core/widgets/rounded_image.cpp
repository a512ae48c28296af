/*
 * Loads an image once in the constructor, cropped to the widget's shape, and paints it clipped to
 * rounded corners. A file that cannot be read leaves the pixmap null and the widget blank.
 */
#include "core/widgets/rounded_image.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

RoundedImage::RoundedImage(const QString &path, QSize size, qreal radius, QWidget *parent)
    : QWidget(parent), m_radius(radius)
{
    setFixedSize(size);
    // Read as its suffix says: probing the content first loads every image format plugin.
    QImageReader reader(path, QFileInfo(path).suffix().toLower().toLatin1());
    // With detection off, a file whose content does not match its suffix fails to load.
    reader.setAutoDetectImageFormat(false);
    const QImage image = reader.read();
    if (!image.isNull()) {
        // Cropped to fill, at the screen's density.
        const QSize target = size * 3;
        // For a 40×40 widget the target is 120×120: a 200×100 file becomes 240×120 and its left
        // half is kept.
        m_image = QPixmap::fromImage(image.scaled(target, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                                         .copy(QRect(QPoint(0, 0), target)));
    }
}

void RoundedImage::paintEvent(QPaintEvent *)
{
    if (m_image.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.setClipPath(clip);
    p.drawPixmap(rect(), m_image);
}
