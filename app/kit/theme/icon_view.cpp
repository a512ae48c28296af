/*
 * Renders the shipped SVG icons as tinted pixmaps and keeps them in a cache shared by the whole
 * program. IconView stores just a name and a size and asks for the pixmap at each paint, so a new
 * palette colour or screen scale is picked up without further calls.
 */
#include "kit/theme/icon_view.h"

#include "base/config/asset_store.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

QPixmap sorviaIcon(const QString &name, const QColor &color, int size, qreal devicePixelRatio)
{
    static QHash<QString, QPixmap> cache;
    // Everything that changes the pixels is part of the key, for example "home|#ff102c57|20|1.5".
    const QString key = QStringLiteral("%1|%2|%3|%4").arg(name, color.name(QColor::HexArgb)).arg(size).arg(devicePixelRatio);
    auto it = cache.constFind(key);
    if (it != cache.cend())
        return *it;

    QPixmap pixmap;
    QSvgRenderer renderer(AssetStore::path(QStringLiteral("assets/icons/") + name + QStringLiteral(".svg")));
    if (renderer.isValid()) {
        // Rounded up to whole device pixels: size 15 at ratio 1.5 is 22.5 and gives 23.
        const int px = qCeil(size * devicePixelRatio);
        QImage image(px, px, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        renderer.render(&p, QRectF(0, 0, px, px));
        // The drawings are black: keep their shape, take the colour.
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(image.rect(), color);
        p.end();
        pixmap = QPixmap::fromImage(image);
        pixmap.setDevicePixelRatio(devicePixelRatio);
    }
    // An empty pixmap is stored too, so an unknown name is not looked up on disk again.
    cache.insert(key, pixmap);
    return pixmap;
}

IconView::IconView(const QString &iconName, int size, QWidget *parent) : QWidget(parent), m_name(iconName), m_size(size)
{
    setFixedSize(size, size);
    // Clicks and hovering reach the widget beneath, such as a button that holds the icon.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconView::setIconName(const QString &name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawPixmap(0, 0, sorviaIcon(m_name, palette().color(QPalette::WindowText), m_size, devicePixelRatioF()));
}
