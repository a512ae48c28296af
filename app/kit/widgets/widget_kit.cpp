#include "kit/widgets/widget_kit.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/l10n/app_localizations.h"

#include <QApplication>
#include <QEasingCurve>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QTextLayout>
#include <QToolButton>

#include <cmath>
#include <vector>

namespace widget_kit {

QColor withAlpha(QColor color, qreal opacity)
{
    color.setAlphaF(qBound(0.0, opacity, 1.0));
    return color;
}

namespace {
std::optional<bool> &forcedAnimations()
{
    static std::optional<bool> forced;
    return forced;
}
} // namespace

bool animationsEnabled()
{
    if (forcedAnimations())
        return *forcedAnimations();
#ifdef Q_OS_WIN
    // Windows reports "Show animations in Windows" as the general UI effects switch.
    return QApplication::isEffectEnabled(Qt::UI_General);
#else
    return true;
#endif
}

void forceAnimations(std::optional<bool> enabled) { forcedAnimations() = enabled; }

QString uiLanguage(const QWidget *context)
{
    const QString code = l10n(context).localeName();
    if (code == QLatin1String("pl") || code == QLatin1String("it"))
        return code;
    return QStringLiteral("en");
}

QString byLanguage(const QWidget *context, const QString &pl, const QString &it, const QString &en)
{
    const QString code = uiLanguage(context);
    if (code == QLatin1String("pl"))
        return pl;
    if (code == QLatin1String("it"))
        return it;
    return en;
}

QFont font(qreal pixelSize, QFont::Weight weight) { return themeFont(qMax(1, qRound(pixelSize)), weight); }

void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal blur, qreal offsetY)
{
    if (blur <= 0 || color.alpha() == 0)
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    const int steps = qMax(3, int(blur / 1.5));
    const QRectF base = box.translated(0, offsetY);
    for (int i = steps; i >= 1; --i) {
        const qreal grow = blur * i / steps;
        // Outer rings are faint, inner ones stronger; the sum stays near the colour's alpha.
        const qreal weight = (1.0 - qreal(i) / (steps + 1)) * 2.0 / steps;
        painter.setBrush(withAlpha(color, color.alphaF() * weight));
        painter.drawRoundedRect(base.adjusted(-grow / 2, -grow / 2, grow / 2, grow / 2), radius + grow / 2,
                                radius + grow / 2);
    }
    painter.restore();
}

namespace {
// One horizontal and one vertical box pass of radius r over premultiplied ARGB.
void boxBlur(QImage &img, int r)
{
    if (r < 1)
        return;
    const int w = img.width(), h = img.height();
    std::vector<int> acc(4);
    std::vector<QRgb> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w;
        const int inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto px = [&](int i) -> QRgb & {
                return horizontal ? reinterpret_cast<QRgb *>(img.scanLine(o))[i]
                                  : reinterpret_cast<QRgb *>(img.scanLine(i))[o];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = px(i);
            int a = 0, rr = 0, g = 0, b = 0;
            const int window = 2 * r + 1;
            for (int i = -r; i <= r; ++i) {
                const QRgb c = line[qBound(0, i, inner - 1)];
                a += qAlpha(c), rr += qRed(c), g += qGreen(c), b += qBlue(c);
            }
            for (int i = 0; i < inner; ++i) {
                px(i) = qRgba(rr / window, g / window, b / window, a / window);
                const QRgb out = line[qBound(0, i - r, inner - 1)];
                const QRgb in = line[qBound(0, i + r + 1, inner - 1)];
                a += qAlpha(in) - qAlpha(out), rr += qRed(in) - qRed(out);
                g += qGreen(in) - qGreen(out), b += qBlue(in) - qBlue(out);
            }
        }
    };
    pass(true);
    pass(false);
}
} // namespace

QImage blurred(const QImage &image, qreal radius)
{
    if (image.isNull() || radius <= 0.5)
        return image;
    const qreal scale = 0.25;
    QImage small = image.scaled(qMax(1, int(image.width() * scale)), qMax(1, int(image.height() * scale)),
                                Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Three box passes approach a Gaussian whose sigma is about the radius.
    const int r = qMax(1, int(std::lround(radius * scale)));
    for (int i = 0; i < 3; ++i)
        boxBlur(small, r);
    return small.scaled(image.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QString elideLines(const QString &text, const QFont &font, int width, int maxLines)
{
    QStringList lines;
    for (const QString &paragraph : text.split(QLatin1Char('\n'))) {
        if (paragraph.trimmed().isEmpty()) {
            lines << QString();
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
    }
    if (lines.size() <= maxLines)
        return lines.join(QLatin1Char('\n'));
    lines = lines.mid(0, maxLines);
    const QFontMetrics fm(font);
    const QString ellipsis(QChar(0x2026));
    QString last = lines.last();
    while (!last.isEmpty() && fm.horizontalAdvance(last + ellipsis) > width)
        last.chop(1);
    lines.last() = last.trimmed() + ellipsis;
    return lines.join(QLatin1Char('\n'));
}

void fitScrollToContent(QScrollArea *scroll, int maxHeight)
{
    if (!scroll || !scroll->widget())
        return;
    QWidget *content = scroll->widget();
    const int width = scroll->viewport()->width() > 0 ? scroll->viewport()->width() : content->sizeHint().width();
    const int wanted = content->hasHeightForWidth() ? content->heightForWidth(width) : content->sizeHint().height();
    scroll->setMinimumHeight(qMax(0, qMin(wanted, maxHeight)));
}

void watchWindow(QWidget *widget, QPointer<QWidget> &watched)
{
    if (watched == widget->window())
        return;
    if (watched)
        watched->removeEventFilter(widget);
    watched = widget->window();
    watched->installEventFilter(widget);
}

QString labelStyle(const QColor &color)
{
    return QStringLiteral("color: %1; background: transparent;").arg(cssColor(color));
}

QScrollArea *transparentScrollArea(QWidget *content)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; border: none; }"));
    scroll->viewport()->setAutoFillBackground(false);
    if (content)
        scroll->setWidget(content);
    return scroll;
}

QToolButton *dialogCloseButton(const QString &objectName, const QColor &iconColor, const QColor &hover, qreal dpr)
{
    auto *close = new QToolButton;
    close->setObjectName(objectName);
    close->setToolTip(QStringLiteral("Zamknij"));
    close->setAutoRaise(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setFixedSize(36, 36);
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), iconColor, 20, dpr)));
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; border-radius: 18px; } QToolButton:hover { background: %1; }")
                             .arg(cssColor(hover)));
    return close;
}

void paintDialogCard(QWidget *card, const QColor &fill, const QColor &edge, qreal radius)
{
    QPainter p(card);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(QPen(edge, 1));
    p.drawRoundedRect(QRectF(card->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

void paintDialogCard(QWidget *card)
{
    const SorviaTheme theme = themeOf(card);
    paintDialogCard(card, theme.dark ? theme.colors.card : QColor(Qt::white), withAlpha(theme.colors.onSurface, 0.08));
}

QEasingCurve backOut()
{
    QEasingCurve curve(QEasingCurve::OutBack);
    curve.setOvershoot(1.70158);
    return curve;
}

} // namespace widget_kit
