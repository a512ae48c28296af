#pragma once

#include <QColor>
#include <QEasingCurve>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;
class QScrollArea;
class QToolButton;
class QWidget;

// Small drawing and behaviour helpers shared by the views of the kit.
namespace widget_kit {

QColor withAlpha(QColor color, qreal opacity);

// Whether views animate. The platform may ask for reduced motion; tests switch animations
// off (or on) to see end states at once.
bool animationsEnabled();
void forceAnimations(std::optional<bool> enabled);

// "pl", "it" or "en": the interface language installed above the widget.
QString uiLanguage(const QWidget *context);
// The text of the interface language: Polish, Italian, else English.
QString byLanguage(const QWidget *context, const QString &pl, const QString &it, const QString &en);

// The themes' family at a pixel size and weight.
QFont font(qreal pixelSize, QFont::Weight weight = QFont::Normal);

// A soft drop shadow around a rounded box, drawn as fading rings (cheap, no blur pass).
void paintSoftShadow(QPainter &painter, const QRectF &box, qreal radius, const QColor &color, qreal blur,
                     qreal offsetY = 0);

// A Gaussian-like blur (three box passes on a quarter-size copy), for backdrops.
QImage blurred(const QImage &image, qreal radius);

// The text as it fits on at most `maxLines` lines of `width` pixels (line breaks in the
// text count), the last one ending in an ellipsis when something was cut.
QString elideLines(const QString &text, const QFont &font, int width, int maxLines);

// Lets a scroll area ask for its content's full height, up to `maxHeight`, so that a
// dialog grows with its content before it scrolls.
void fitScrollToContent(QScrollArea *scroll, int maxHeight);

// Moves `widget`'s event filter onto the window that holds it now, so that it hears that
// window's resizes; `watched` is the window filtered so far.
void watchWindow(QWidget *widget, QPointer<QWidget> &watched);

// The style sheet of a label: the colour on no background.
QString labelStyle(const QColor &color);

// A frameless, see-through scroll area over `content` that scrolls only vertically.
QScrollArea *transparentScrollArea(QWidget *content);

// The round close button of a dialog's header (36 px, a 20 px cross, a tint on hover).
QToolButton *dialogCloseButton(const QString &objectName, const QColor &iconColor, const QColor &hover, qreal dpr);

// The rounded card (radius 24) of a dialog over the whole widget, with a hairline edge; the
// one-argument form takes the theme's card colours.
void paintDialogCard(QWidget *card, const QColor &fill, const QColor &edge, qreal radius = 24);
void paintDialogCard(QWidget *card);

// An ease-out curve that overshoots slightly ("back").
QEasingCurve backOut();

} // namespace widget_kit
