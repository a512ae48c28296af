/*
 * Builds the common look of the auth pages: a style sheet made from a theme, and the widgets it
 * styles. The two sides meet only in object names such as authCard and authDividerLine, so a name
 * changed on one side silently loses its style. addCardPage() nests a form in a card from
 * makeAuthCard() inside a scroll area, and hands back the form's column for the caller to fill.
 * The sheet is returned as text, and the caller has to apply it.
 */
#include "features/auth/presentation/widgets/auth_styles.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

// The colours are written into the text as they are now, so another theme needs a newly built
// sheet.
QString authPageStyleSheet(const SorviaTheme &theme)
{
    const SorviaColors &c = theme.colors;
    QString s;
    // Rules are appended in call order, and between equally specific selectors the later one wins,
    // so moving a rule can change the result.
    auto rule = [&s](const QString &selector, const QString &body) { s += selector + " {" + body + "}\n"; };
    rule("#authCard", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 20px;")
                          .arg(cssColor(c.card), cssColor(c.divider)));
    rule("QLabel#authTitle", QStringLiteral("color: %1; font-size: 26px; font-weight: 700;").arg(cssColor(c.heading)));
    rule("QLabel#authSubtitle", QStringLiteral("color: %1; font-size: 15px;").arg(cssColor(c.muted)));
    rule("QLabel#authFieldLabel", QStringLiteral("color: %1; font-size: 13px; font-weight: 600;").arg(cssColor(c.smallBody)));
    rule("QLabel#authFieldError", QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(c.error)));
    rule("QLabel#authDividerCaption", QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(cssColor(c.muted)));
    rule("QFrame#authDividerLine", QStringLiteral("background: %1; border: none; min-height: 1px; max-height: 1px;")
                                       .arg(cssColor(c.divider)));
    rule("#authErrorBox", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 10px;")
                              .arg(cssColor(c.errorContainer), cssColor(widget_kit::withAlpha(c.error, 0.35))));
    rule("#authErrorBox QLabel", QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(c.onErrorContainer)));
    rule("#authErrorBox IconView", QStringLiteral("color: %1;").arg(cssColor(c.error)));
    rule("#authNoteBox", QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(theme.tokens.forestGreen8)));
    rule("#authNoteBox QLabel", QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(theme.tokens.forestGreen)));
    rule("#authNoteBox IconView", QStringLiteral("color: %1;").arg(cssColor(theme.tokens.forestGreen)));
    rule("#authInfoBox", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px;")
                             .arg(cssColor(c.primaryContainer), cssColor(widget_kit::withAlpha(c.primary, 0.15))));
    rule("#authInfoBox QLabel", QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(c.onPrimaryContainer)));
    rule("#authInfoBox IconView", QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    rule("#authWarningBox", QStringLiteral("background: %1; border: 1px solid %2; border-radius: 12px;")
                                .arg(cssColor(theme.tokens.gold10), cssColor(widget_kit::withAlpha(theme.tokens.gold, 0.5))));
    rule("#authWarningBox QLabel", QStringLiteral("color: %1; font-size: 13px;").arg(cssColor(c.body)));
    rule("#authWarningBox IconView", QStringLiteral("color: %1;").arg(cssColor(theme.tokens.coffeeBrown)));
    rule("IconView#authIcon", QStringLiteral("color: %1;").arg(cssColor(c.primary)));
    rule("IconView#authSuccessIcon", QStringLiteral("color: %1;").arg(cssColor(theme.tokens.forestGreen)));
    rule("QToolButton#authEyeButton", "background: transparent; border: none; padding: 4px;");
    rule("QToolButton#authEyeButton IconView", QStringLiteral("color: %1;").arg(cssColor(c.muted)));
    rule("QPushButton#authLinkButton", QStringLiteral("background: transparent; border: none; color: %1; font-size: 14px; "
                                                      "font-weight: 600; padding: 6px 4px; text-align: right;")
                                           .arg(cssColor(c.primary)));
    // Adds only the underline; the other properties still come from the base rule above.
    rule("QPushButton#authLinkButton:hover", "text-decoration: underline;");
    rule("QPushButton#authSmallLinkButton", QStringLiteral("background: transparent; border: none; color: %1; "
                                                           "font-size: 12px; font-weight: 600; padding: 6px 0;")
                                                .arg(cssColor(c.primary)));
    rule("QPushButton#authOutlinedButton",
         QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 10px; min-height: 44px; "
                        "padding: 0 14px; font-size: 15px; font-weight: 600;")
             .arg(cssColor(c.card), cssColor(c.heading), cssColor(c.inputBorder)));
    rule("QPushButton#authOutlinedButton:hover", QStringLiteral("background: %1;").arg(cssColor(c.hover)));
    rule("QPushButton#authOutlinedButton:disabled", QStringLiteral("color: %1; border-color: %2;")
                                                        .arg(cssColor(c.muted), cssColor(c.divider)));
    // The page's fields in the page's own colours: the window's theme may differ from the one
    // the page was built with, and its fields must stay readable on this card either way.
    rule("QLineEdit", QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px; padding: 7px 10px; "
                                     "selection-background-color: %4; selection-color: %5;")
                          .arg(cssColor(c.inputFill.alpha() == 255 ? c.inputFill : c.card), cssColor(c.body),
                               cssColor(c.inputBorder), cssColor(c.primary), cssColor(c.onPrimary)));
    // The border grows by one pixel and the padding shrinks by one, so the text does not jump on
    // focus: 1 + 7 = 2 + 6 down and 1 + 10 = 2 + 9 across.
    rule("QLineEdit:focus", QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(cssColor(c.inputFocusBorder)));
    // hasError is a dynamic property. Qt does not re-evaluate the sheet when it changes, so the
    // field has to be polished again.
    rule("QLineEdit[hasError=\"true\"]", QStringLiteral("border: 1px solid %1; padding: 7px 10px;").arg(cssColor(c.error)));
    // Without this rule the error rule, equally specific as the focus rule and later, would win,
    // and a field in error would keep its thin border on focus.
    rule("QLineEdit[hasError=\"true\"]:focus", QStringLiteral("border: 2px solid %1; padding: 6px 9px;").arg(cssColor(c.error)));
    // The main button too, for the same reason (the window's dark button would sit on a light card).
    rule("QPushButton#authButton", QStringLiteral("background: %1; color: %2;")
                                       .arg(cssColor(c.primary), cssColor(theme.dark ? c.onPrimary : QColor(Qt::white))));
    // lighter() takes a percentage: 130 multiplies the colour's brightness by 1.3, and 108 by 1.08
    // in a dark theme.
    rule("QPushButton#authButton:hover", QStringLiteral("background: %1;").arg(cssColor(c.primary.lighter(theme.dark ? 108 : 130))));
    // AuthButton::setLoading() disables the button, so this is its look while loading too.
    rule("QPushButton#authButton:disabled", QStringLiteral("background: %1; color: %2;")
                                                .arg(cssColor(widget_kit::withAlpha(c.onSurface, 0.12)), cssColor(c.muted)));
    rule("QLabel#authMonospace", QStringLiteral("color: %1; font-family: monospace; font-size: 15px;").arg(cssColor(c.body)));
    return s;
}

// Returns the wrapper and not the card, so the caller must place the result in a layout, which
// also gives it an owner. To reach the card itself, look for the name authCard. The content passes
// to the card.
QWidget *makeAuthCard(QWidget *content, int maximumWidth, int padding)
{
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("authCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setMaximumWidth(maximumWidth);
    card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(padding, padding, padding, padding);
    layout->addWidget(content);
    // A graphics effect draws the card together with its children, so a repaint inside the card
    // renders the shadow again.
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(36);
    // The shadow moves 8 pixels down, so it reaches 8 less above the card and 8 more below. The
    // wrapper's margins, 12 and 28, differ by the same 16.
    shadow->setOffset(0, 8);
    shadow->setColor(QColor(0x10, 0x2C, 0x57, 40));
    card->setGraphicsEffect(shadow);
    // Centred by stretches, not by alignment, so that wrapped texts get their height.
    auto *wrapper = new QWidget;
    auto *row = new QHBoxLayout(wrapper);
    // Room for the shadow, which the wrapper draws.
    row->setContentsMargins(0, 12, 0, 28);
    row->addStretch(1);
    // The stretch of 100 against 1 and 1 gives the card nearly the whole row until its maximum
    // width stops it. With a maximum of 480, a row of 1000 leaves about 260 on each side, while a
    // row of 400 gives the card about 392.
    row->addWidget(card, 100);
    row->addStretch(1);
    return wrapper;
}

QWidget *makeCaptionDivider(const QString &caption)
{
    auto *divider = new QWidget;
    divider->setObjectName(QStringLiteral("authDivider"));
    auto *row = new QHBoxLayout(divider);
    row->setContentsMargins(0, 8, 0, 8);
    row->setSpacing(12);
    // Makes a new frame on each call, because a widget can stand in only one place and the caption
    // needs a line on both sides.
    auto line = [] {
        auto *frame = new QFrame;
        frame->setObjectName(QStringLiteral("authDividerLine"));
        frame->setFrameShape(QFrame::NoFrame);
        return frame;
    };
    row->addWidget(line(), 1);
    auto *label = new QLabel(caption);
    label->setObjectName(QStringLiteral("authDividerCaption"));
    row->addWidget(label);
    // The same stretch as the first line keeps the caption in the middle.
    row->addWidget(line(), 1);
    return divider;
}

QPixmap googleMark(int size, qreal devicePixelRatio)
{
    // The size is in logical pixels and the pixmap in device pixels. Rounding up keeps a
    // fractional size from cutting the edge: 18 at a ratio of 1.25 is 22.5, so 23.
    QPixmap pixmap(qCeil(size * devicePixelRatio), qCeil(size * devicePixelRatio));
    // Set before the painter is opened, so that the font size and the rectangle below can stay in
    // logical pixels.
    pixmap.setDevicePixelRatio(devicePixelRatio);
    // A new pixmap has undefined content, so it must be cleared before the letter is drawn.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont font = p.font();
    font.setPixelSize(qRound(size * 0.95));
    font.setBold(true);
    p.setFont(font);
    p.setPen(QColor(0x42, 0x85, 0xF4));
    p.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, QStringLiteral("G"));
    return pixmap;
}

// The host must not have a layout yet, since Qt does not replace an existing one. The returned
// column belongs to the form inside the card, and what the caller adds to it appears there.
QVBoxLayout *addCardPage(QWidget *host, int maximumWidth, int spacing, bool centred, int padding)
{
    auto *hostLayout = new QVBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    // Lets the inner widget grow to the size of the viewport; otherwise the stretches below would
    // have no spare height to share.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // A fill by the viewport would cover a backdrop behind the page.
    scroll->viewport()->setAutoFillBackground(false);
    // Pointer moves over the page reach a backdrop that follows them.
    scroll->viewport()->setMouseTracking(true);
    hostLayout->addWidget(scroll);
    auto *centre = new QWidget;
    // Children do not inherit mouse tracking, so this widget needs its own. Without it, moves
    // arrive only while a button is pressed.
    centre->setMouseTracking(true);
    auto *centreLayout = new QVBoxLayout(centre);
    centreLayout->setContentsMargins(16, 24, 16, 24);
    // The layout has to be on the widget before this call, as QScrollArea requires. The scroll
    // area then owns the widget.
    scroll->setWidget(centre);

    auto *form = new QWidget;
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    // With the second stretch below, spare height is halved: 200 pixels give 100 above and 100
    // below. Without this one the card stays at the top. A card taller than the view leaves
    // nothing to share, and the page scrolls.
    if (centred)
        centreLayout->addStretch(1);
    centreLayout->addWidget(makeAuthCard(form, maximumWidth, padding));
    centreLayout->addStretch(1);
    return column;
}
