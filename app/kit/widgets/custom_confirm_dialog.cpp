/*
 * Builds and paints the card of a confirmation question and opens it as a modal dialog. Both
 * buttons report to the modal host found from the card, and their value comes back through the
 * future of showCustomConfirmDialog(). A destructive question gets a warning badge and the error
 * colours; others use the primary colour. The widget is larger than the visible card, since layout
 * and painting leave the same margin for the shadow.
 */
#include "kit/widgets/custom_confirm_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int cardWidth = 400;
// Transparent margin on each side: the widget is 400 + 2 * 18 = 436 wide and the painted card 400.
// The fixed width, the layout margins and paintEvent() all build on it, so they must keep using
// the same value.
constexpr int shadowRoom = 18;

// A fill with alpha 0 stays invisible however much it is lightened, so its hover colour is a faint
// tint of the border instead; any other fill is lightened by 12 %.
QString buttonStyle(const QColor &fill, const QColor &text, const QColor &border)
{
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1.5px solid %3; border-radius: 12px; "
                          "min-height: 44px; padding: 0 16px; font-weight: 600; font-size: 14px; }"
                          "QPushButton:hover { background: %4; }")
        .arg(cssColor(fill), cssColor(text), cssColor(border),
             cssColor(fill.alpha() == 0 ? widget_kit::withAlpha(border, 0.08) : fill.lighter(112)));
}
} // namespace

ConfirmDialogCard::ConfirmDialogCard(const QString &title, const QString &message, const QString &confirmText,
                                     bool isDestructive, QWidget *parent)
    : QWidget(parent), m_cancel(new QPushButton(QStringLiteral("Anuluj"))), m_confirm(new QPushButton(confirmText)),
      m_hasIcon(isDestructive)
{
    setObjectName(QStringLiteral("confirmDialogCard"));
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedWidth(cardWidth + 2 * shadowRoom);
    const SorviaTheme theme = themeOf(parent);
    const SorviaColors &c = theme.colors;

    auto *column = new QVBoxLayout(this);
    // 18 for the shadow and 24 of padding make 42 a side, which leaves 352 of the 436 for the
    // content.
    column->setContentsMargins(shadowRoom + 24, shadowRoom + 24, shadowRoom + 24, shadowRoom + 24);
    column->setSpacing(0);

    if (isDestructive) {
        auto *badge = new QLabel;
        badge->setObjectName(QStringLiteral("confirmWarningIcon"));
        badge->setFixedSize(56, 56);
        badge->setAlignment(Qt::AlignCenter);
        badge->setPixmap(sorviaIcon(QStringLiteral("warning_amber"), c.error, 32, devicePixelRatioF()));
        // The radius is half of the badge's 56, which makes it a circle.
        badge->setStyleSheet(QStringLiteral("background: %1; border-radius: 28px;")
                                 .arg(cssColor(widget_kit::withAlpha(c.error, 0.10))));
        column->addWidget(badge, 0, Qt::AlignHCenter);
        column->addSpacing(16);
    }

    auto *titleLabel = new QLabel(title);
    titleLabel->setObjectName(QStringLiteral("confirmTitle"));
    titleLabel->setFont(theme.font(TextRole::headlineSmall));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setWordWrap(true);
    titleLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.heading)));
    column->addWidget(titleLabel);
    column->addSpacing(10);

    auto *messageLabel = new QLabel(message);
    messageLabel->setObjectName(QStringLiteral("confirmMessage"));
    messageLabel->setFont(theme.font(TextRole::bodyMedium));
    messageLabel->setAlignment(Qt::AlignCenter);
    messageLabel->setWordWrap(true);
    messageLabel->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(c.muted)));
    column->addWidget(messageLabel);
    column->addSpacing(24);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(16);
    m_cancel->setObjectName(QStringLiteral("confirmCancel"));
    m_confirm->setObjectName(QStringLiteral("confirmAccept"));
    m_cancel->setCursor(Qt::PointingHandCursor);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_cancel->setStyleSheet(buttonStyle(Qt::transparent, c.primary, widget_kit::withAlpha(c.primary, 0.45)));
    const QColor fill = isDestructive ? c.error : c.primary;
    const QColor onFill = isDestructive ? c.onError : c.onPrimary;
    m_confirm->setStyleSheet(buttonStyle(fill, onFill, fill));
    m_confirm->setDefault(true);
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_confirm, 1);
    column->addLayout(buttons);

    // Sends false instead of dismissing, so the caller can tell this button from a tap outside,
    // which gives an empty optional.
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->finish(false);
    });
    connect(m_confirm, &QPushButton::clicked, this, [this] {
        if (auto *host = ModalDialogHost::of(this))
            host->finish(true);
    });
}

void ConfirmDialogCard::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    widget_kit::paintSoftShadow(p, box, 28, QColor(0, 0, 0, 60), 30, 8);
    // The surface at 85 %, over the blurred page.
    p.setBrush(widget_kit::withAlpha(theme.colors.surface, 0.85));
    p.setPen(QPen(widget_kit::withAlpha(theme.colors.onSurface, 0.10), 1.5));
    // 0.75 is half the pen's width, so the border's outer edge falls on the card's edge instead of
    // spilling into the shadow.
    p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 28, 28);
}

QFuture<std::optional<bool>> showCustomConfirmDialog(QWidget *context, const QString &title, const QString &message,
                                                     const QString &confirmText, bool isDestructive)
{
    ModalOptions o;
    o.barrierOpacity = 0.1;
    o.barrierDismissible = true;
    o.blurRadius = 8;
    o.blurWithoutAnimations = true;
    o.durationMs = 300;
    o.startScale = 0.0;
    o.scaleIn = widget_kit::backOut();
    o.scaleOut = widget_kit::backOut();
    o.fade = QEasingCurve(QEasingCurve::Linear);
    // The card takes the context's window as its parent because it looks up its theme there while
    // being built; a null context leaves it without a parent.
    auto *card = new ConfirmDialogCard(title, message, confirmText, isDestructive, context ? context->window() : nullptr);
    // The bool must match the type the card's buttons pass to the host's finish().
    return showPremiumDialog<bool>(context, card, o);
}
