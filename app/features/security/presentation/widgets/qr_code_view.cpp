/*
 * Turns a text into a one-bit image with one pixel per module and paints it enlarged on a white
 * card. setText encodes once and keeps the result, so repainting only scales it. A null image is
 * the sign for "no code": the card is then painted empty and the busy ring shows.
 */
#include "features/security/presentation/widgets/qr_code_view.h"

#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/widget_kit.h"

#include <QPainter>
#include <QPainterPath>

#include <qrencode.h>

QrCodeView::QrCodeView(int side, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("qrCodeView"));
    setFixedSize(side, side);
    m_busy = new BusyIndicator(32, 3, QColor(0x10, 0x2C, 0x57), widget_kit::animationsEnabled(), this);
    m_busy->move((side - 32) / 2, (side - 32) / 2);
}

QImage QrCodeView::encode(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    QRcode *code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1);
    if (!code)
        return {};
    QImage image(code->width, code->width, QImage::Format_Mono);
    image.setColor(0, qRgb(255, 255, 255));
    image.setColor(1, qRgb(0, 0, 0));
    // Only the lowest bit of each libqrencode byte tells dark from light; the other bits describe
    // the module's role. The rows lie one after another without padding, so the module at x 3, y 2
    // of a 21-wide code is byte 45.
    for (int y = 0; y < code->width; ++y)
        for (int x = 0; x < code->width; ++x)
            image.setPixel(x, y, code->data[y * code->width + x] & 1);
    QRcode_free(code);
    return image;
}

void QrCodeView::setText(const QString &text)
{
    m_text = text;
    m_modules = text.isEmpty() ? QImage() : encode(text);
    m_busy->setVisible(m_modules.isNull());
    update();
}

void QrCodeView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath card;
    card.addRoundedRect(QRectF(rect()), 12, 12);
    p.fillPath(card, Qt::white);
    if (m_modules.isNull())
        return;
    // A quiet zone of 12 px around whole modules.
    const int inner = width() - 24;
    // Whole pixels per module keep the edges sharp. At 200 px and 29 modules, 176 / 29 gives 6, so
    // 174 px are drawn, starting at 13. The lower bound of 1 avoids an empty target when there are
    // more modules than pixels.
    const int module = std::max(1, inner / m_modules.width());
    const int drawn = module * m_modules.width();
    const QRect target((width() - drawn) / 2, (height() - drawn) / 2, drawn, drawn);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    p.drawImage(target, m_modules);
}
