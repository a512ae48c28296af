/*
 * Loads and crops the image once, in the constructor, so each paint only draws the kept pixmap,
 * clipped to rounded corners.
 */
#include "kit/widgets/rounded_image.h"

#include "kit/widgets/rounded_pixmap.h"

RoundedImage::RoundedImage(const QString &path, QSize size, qreal radius, QWidget *parent)
    : QWidget(parent), m_image(readCroppedImage(path, size)), m_radius(radius)
{
    setFixedSize(size);
}

void RoundedImage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    paintRounded(p, QRectF(rect()), m_image, m_radius);
}
