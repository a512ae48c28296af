/*
 * Builds three centred state views on one frame: an empty list, a loading card file and a missing
 * parish. Each constructor fills the frame's title, message and mark box and creates the parts
 * that may be left out. applySizes() then does whatever depends on the theme or on the compact
 * layout, so it can run again when either changes. It uses the parts the constructor made, and
 * checks for null only those that are optional.
 */
#include "kit/widgets/empty_state_view.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/entrance_animation.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The mark needs a layout before this is called. Adding the label to that layout makes it a child
// within the mark, so the caller keeps a pointer but does not own it.
QLabel *iconIn(QWidget *mark)
{
    auto *icon = new QLabel;
    icon->setAlignment(Qt::AlignCenter);
    icon->setAttribute(Qt::WA_TranslucentBackground);
    mark->layout()->addWidget(icon);
    mark->layout()->setAlignment(icon, Qt::AlignCenter);
    return icon;
}
} // namespace

EmptyStateView::EmptyStateView(Options options, QWidget *parent) : StateViewFrame(parent), m_options(std::move(options))
{
    setObjectName(QStringLiteral("emptyStateView"));
    titleLabel()->setText(m_options.title);
    messageLabel()->setText(m_options.message);
    // A ready-made mark leaves m_icon null, and applySizes() and iconLabel() callers have to allow
    // for that.
    if (m_options.iconWidget) {
        markBox()->layout()->addWidget(m_options.iconWidget);
        markBox()->layout()->setAlignment(m_options.iconWidget, Qt::AlignCenter);
    } else {
        m_icon = iconIn(markBox());
    }
    // A label without an action, or an action without a label, gives no button, and actionButton()
    // then returns null. This also keeps the click handler from calling an empty function.
    if (!m_options.actionLabel.isEmpty() && m_options.onAction) {
        column()->addSpacing(20);
        m_button = new QPushButton(m_options.actionLabel);
        m_button->setObjectName(QStringLiteral("emptyStateAction"));
        m_button->setCursor(Qt::PointingHandCursor);
        connect(m_button, &QPushButton::clicked, this, [this] { m_options.onAction(); });
        column()->addWidget(m_button, 0, Qt::AlignHCenter);
    }
    m_entrance = new EntranceAnimation(this, 350, [this](qreal offset) { setShift(offset); });
}

void EmptyStateView::applySizes(bool compact)
{
    const SorviaTheme theme = themeOf(this);
    const int iconPx = compact ? 30 : 44;
    // The mark is twice the icon's side: 60 px around 30 when compact, 88 px around 44 otherwise.
    setMarkSize(iconPx * 2, true);
    if (m_icon)
        m_icon->setPixmap(sorviaIcon(m_options.icon, theme.colors.primary, iconPx, devicePixelRatioF()));
    if (m_options.iconWidget) {
        m_options.iconWidget->setFixedSize(iconPx, iconPx);
        // The primary colour reaches a ready-made mark through its palette's WindowText role; the
        // other roles stay as they were.
        QPalette pal = m_options.iconWidget->palette();
        pal.setColor(QPalette::WindowText, theme.colors.primary);
        m_options.iconWidget->setPalette(pal);
    }
    styleTexts(compact ? 14 : 17, compact ? 11.5 : 13.5, compact ? 280 : 380);
    m_entrance->setRise(compact ? 8 : 16);
    if (m_button) {
        m_button->setIcon(QIcon(sorviaIcon(QStringLiteral("add"), theme.colors.onPrimary, 18, devicePixelRatioF())));
        // The hover shade comes from the primary colour: lighter(108) raises its brightness by 8
        // percent in the dark theme, lighter(130) by 30 percent in the light one.
        m_button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: %2; border: none; border-radius: 12px; "
                                               "padding: 0 18px; min-height: 40px; font-size: 14px; font-weight: 600; }"
                                               "QPushButton:hover { background: %3; }")
                                    .arg(cssColor(theme.colors.primary), cssColor(theme.colors.onPrimary),
                                         cssColor(theme.colors.primary.lighter(theme.dark ? 108 : 130))));
    }
}

KartotekaLoadingView::KartotekaLoadingView(const QString &title, const QString &message, bool showSyncBadge,
                                           const QString &syncBadgeLabel, QWidget *parent)
    : StateViewFrame(parent), m_spinnerHost(markBox())
{
    setObjectName(QStringLiteral("kartotekaLoadingView"));
    titleLabel()->setText(title);
    messageLabel()->setText(message);
    // Without the badge both m_badge and m_badgeLabel stay null, and so do the values of their
    // accessors.
    if (showSyncBadge) {
        column()->addSpacing(16);
        m_badge = new QWidget;
        m_badge->setObjectName(QStringLiteral("syncBadge"));
        auto *row = new QHBoxLayout(m_badge);
        row->setContentsMargins(12, 6, 12, 6);
        row->setSpacing(8);
        auto *dot = new QLabel;
        dot->setObjectName(QStringLiteral("syncBadgeDot"));
        dot->setFixedSize(7, 7);
        row->addWidget(dot);
        m_badgeLabel = new QLabel(syncBadgeLabel);
        m_badgeLabel->setObjectName(QStringLiteral("syncBadgeLabel"));
        m_badgeLabel->setFont(widget_kit::font(12, QFont::DemiBold));
        row->addWidget(m_badgeLabel);
        column()->addWidget(m_badge, 0, Qt::AlignHCenter);
    }
    m_entrance = new EntranceAnimation(this, 280, [this](qreal offset) { setShift(offset); });
}

void KartotekaLoadingView::applySizes(bool compact)
{
    const SorviaTheme theme = themeOf(this);
    setMarkSize(compact ? 64 : 76, false);
    // The spinner gets its size and colour on construction, so each pass builds a new one. The old
    // one is deleted at once, not later, so that the two never share the mark's layout.
    for (QWidget *old : m_spinnerHost->findChildren<BusyIndicator *>())
        delete old;
    const int spin = compact ? 26 : 30;
    auto *spinner = new BusyIndicator(spin, 3, theme.colors.primary, widget_kit::animationsEnabled());
    m_spinnerHost->layout()->addWidget(spinner);
    m_spinnerHost->layout()->setAlignment(spinner, Qt::AlignCenter);
    styleTexts(compact ? 15 : 17.5, compact ? 12 : 13.5, compact ? 280 : 420);
    m_entrance->setRise(compact ? 6 : 12);
    if (m_badge) {
        const QColor primary = theme.colors.primary;
        // Both arguments go in by number: %2, the full primary colour, fills the dot and the label
        // text, while %1 is the same colour at a tenth of its opacity.
        m_badge->setStyleSheet(QStringLiteral("#syncBadge { background: %1; border-radius: 14px; }"
                                              "#syncBadgeDot { background: %2; border-radius: 3px; }"
                                              "#syncBadgeLabel { color: %2; background: transparent; }")
                                   .arg(cssColor(widget_kit::withAlpha(primary, 0.10)), cssColor(primary)));
    }
}

ParishPlaceholder::ParishPlaceholder(const QString &title, const QString &message, const QString &icon, QWidget *parent)
    : StateViewFrame(parent), m_iconName(icon)
{
    setObjectName(QStringLiteral("parishPlaceholder"));
    titleLabel()->setText(title);
    messageLabel()->setText(message);
    m_icon = iconIn(markBox());
}

void ParishPlaceholder::applySizes(bool compact)
{
    const SorviaTheme theme = themeOf(this);
    const int iconPx = compact ? 32 : 54;
    // The product is cut to whole pixels: 32 * 1.9 = 60.8 gives 60, and 54 * 1.9 = 102.6 gives
    // 102.
    setMarkSize(int(iconPx * 1.9), true);
    m_icon->setPixmap(sorviaIcon(m_iconName, theme.colors.primary, iconPx, devicePixelRatioF()));
    styleTexts(compact ? 15 : 20, compact ? 12 : 14, compact ? 280 : 400);
}
