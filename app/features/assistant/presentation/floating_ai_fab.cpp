/*
 * Lays out a welcome card above a round button, keeps the pair in the parent's lower right corner
 * and turns clicks on either into a call of the open callback. The constructor builds the widgets
 * once; render then switches visibility and text from the assistant's state and the dismissal
 * flag, and finishes in place, which sizes, masks, moves and raises the whole. Layout requests and
 * the parent's resizes or new children lead to place directly, so position and mask follow without
 * a state change.
 */
#include "features/assistant/presentation/floating_ai_fab.h"

#include "core/providers/preferences_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/widget_kit.h"
#include "features/assistant/presentation/agent_notifier.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QRegion>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The welcome card: a click anywhere but its close button opens the panel.
class WelcomeCard : public QWidget {
public:
    std::function<void()> onClick;
    using QWidget::QWidget;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Acts on release of the left button; without a callback set, the click does nothing.
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

} // namespace

// Caps the text at two characters so the badge stays small: 9 gives "9", while 10 and 250 both
// give "9+".
QString FloatingAIFab::badgeText(int unread) { return unread >= 10 ? QStringLiteral("9+") : QString::number(unread); }

FloatingAIFab::FloatingAIFab(ProviderContainer &container, std::function<void(QWidget *)> open, QWidget *parent)
    : QWidget(parent), m_container(container), m_open(std::move(open))
{
    setObjectName(QStringLiteral("floatingAiFab"));
    const SorviaTokens t = themeOf(parent).tokens;
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *card = new WelcomeCard;
    card->onClick = [this] { openPanel(); };
    card->setObjectName(QStringLiteral("agentWelcomeBubble"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setFixedWidth(285);
    card->setCursor(Qt::PointingHandCursor);
    // Selected by object name, so the border stays on the card and is not applied to the labels
    // inside it.
    card->setStyleSheet(QStringLiteral("QWidget#agentWelcomeBubble{background:%1;border:1px solid %2;border-radius:14px;}")
                            .arg(cssColor(t.parchment), cssColor(t.gold)));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(18);
    shadow->setOffset(0, 4);
    shadow->setColor(QColor(0, 0, 0, 50));
    card->setGraphicsEffect(shadow);
    auto *cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(10, 10, 6, 10);
    cardRow->addWidget(new SorviaCircleLogo(30), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    auto *title = new QLabel(QStringLiteral("Asystent Kancelarii <span style='color:#2e7d32'>●</span>"));
    title->setTextFormat(Qt::RichText);
    title->setFont(widget_kit::font(13, QFont::Bold));
    title->setStyleSheet(widget_kit::labelStyle(t.navy));
    texts->addWidget(title);
    auto *hello =
        new QLabel(QStringLiteral("Dzień dobry! Służę pomocą w prawie kanonicznym, księgach i sprawach kancelarii."));
    hello->setObjectName(QStringLiteral("agentWelcomeText"));
    hello->setWordWrap(true);
    hello->setFont(widget_kit::font(12));
    hello->setStyleSheet(widget_kit::labelStyle(t.navy));
    // Lets clicks on the greeting fall through to the card, which opens the panel.
    hello->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(hello);
    cardRow->addLayout(texts, 1);
    auto *close = new QToolButton;
    close->setObjectName(QStringLiteral("agentWelcomeClose"));
    close->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), t.slate, 14, 2.0)));
    close->setToolTip(QStringLiteral("Zamknij"));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, &FloatingAIFab::dismissBubble);
    cardRow->addWidget(close, 0, Qt::AlignTop);
    m_bubble = card;
    column->addWidget(card, 0, Qt::AlignRight);

    auto *area = new QWidget;
    // The fixed area leaves 6 pixels around the button (6 + 58 + 6 = 70), so the badge can
    // overhang its edge. The children are placed by hand, outside any layout.
    area->setFixedSize(70, 70);
    m_button = new QToolButton(area);
    m_button->setObjectName(QStringLiteral("agentFabButton"));
    m_button->setToolTip(QStringLiteral("Asystent Kancelarii"));
    m_button->setAccessibleName(QStringLiteral("Asystent Kancelarii"));
    m_button->setFixedSize(58, 58);
    m_button->move(6, 6);
    m_button->setCursor(Qt::PointingHandCursor);
    m_button->setIconSize(QSize(38, 38));
    m_button->setStyleSheet(QStringLiteral("QToolButton{background:%1;border:2px solid %2;border-radius:29px;}")
                                .arg(cssColor(t.parchment), cssColor(t.gold)));
    // Centred by hand, 9 + 40 + 9 = 58, and transparent to the pointer so that a click on the logo
    // still reaches the button.
    auto *logo = new SorviaCircleLogo(40, t.gold, 0.0, m_button);
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    logo->move(9, 9);
    auto *glow = new QGraphicsDropShadowEffect(m_button);
    glow->setBlurRadius(22);
    glow->setOffset(0, 3);
    glow->setColor(widget_kit::withAlpha(t.gold, 0.7));
    m_button->setGraphicsEffect(glow);
    connect(m_button, &QToolButton::clicked, this, &FloatingAIFab::openPanel);
    // Created after the button and thus stacked above it, as is the badge.
    m_dot = new QWidget(area);
    m_dot->setObjectName(QStringLiteral("agentFabThinkingDot"));
    m_dot->setAttribute(Qt::WA_StyledBackground);
    m_dot->setFixedSize(12, 12);
    m_dot->move(50, 50);
    m_dot->setStyleSheet(QStringLiteral("background:%1;border-radius:6px;").arg(cssColor(t.gold)));
    m_badge = new QLabel(area);
    m_badge->setObjectName(QStringLiteral("agentFabBadge"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setMinimumSize(22, 22);
    m_badge->setFont(widget_kit::font(11, QFont::Bold));
    m_badge->setStyleSheet(QStringLiteral("QLabel{background:%1;color:%2;border:2px solid white;border-radius:11px;"
                                          "padding:0 4px;}")
                               .arg(cssColor(t.gold), cssColor(t.navy)));
    m_badge->move(44, 0);
    column->addWidget(area, 0, Qt::AlignRight);

    // A stored dismissal hides the bubble for good; a failing store leaves it shown.
    try {
        if (preferencesProvider(m_container).getBool(QLatin1String(dismissedKey)).value_or(false))
            m_showBubble = false;
    } catch (...) {
    }
    connect(&agentProvider(m_container), &AgentNotifier::stateChanged, this, &FloatingAIFab::render);
    if (parent)
        parent->installEventFilter(this);
    // No signal has come yet, so the current state is drawn once here.
    render();
}

void FloatingAIFab::render()
{
    const AgentState &state = agentProvider(m_container).state();
    m_bubble->setVisible(m_showBubble);
    m_dot->setVisible(state.status == AgentStatus::thinking);
    m_badge->setVisible(state.unreadCount > 0);
    m_badge->setText(badgeText(state.unreadCount));
    // The badge sits in no layout, so it must be resized by hand after its text changes.
    m_badge->adjustSize();
    // Last, because the size and the mask depend on whether the card is visible.
    place();
}

void FloatingAIFab::dismissBubble()
{
    // Set before the write, so the card goes away even if storing fails; it then comes back when
    // the widget is next built.
    m_showBubble = false;
    try {
        preferencesProvider(m_container).setBool(QLatin1String(dismissedKey), true);
    } catch (...) {
    }
    render();
}

void FloatingAIFab::openPanel()
{
    if (m_open)
        m_open(this);
}

void FloatingAIFab::place()
{
    // The order matters: the size comes first, the layout then gives the children their geometry,
    // the mask reads that geometry, and the corner needs the final size.
    adjustSize();
    if (layout())
        layout()->activate();
    updateMask();
    // Keeps 20 pixels to the right and bottom edges: a 285 by 200 widget in a 1000 by 800 parent
    // goes to 695, 580.
    if (QWidget *p = parentWidget())
        move(p->width() - width() - 20, p->height() - height() - 20);
    // Siblings added later would otherwise lie on top.
    raise();
}

void FloatingAIFab::updateMask()
{
    // Only the card and the button take the pointer: the page around them stays usable. The
    // card's shadow falls below it, between it and the button; a margin around the card would
    // hide (and take the clicks of) page texts beside it that it does not paint over.
    QRegion shown(m_button->parentWidget()->geometry());
    // Asked relative to this widget: isVisible would be false until the page itself is shown, and
    // the card would be missing from the mask.
    if (m_bubble->isVisibleTo(this))
        shown += m_bubble->geometry().adjusted(0, 0, 0, 10);
    setMask(shown);
}

bool FloatingAIFab::event(QEvent *event)
{
    // The card's text settles its height only once laid out at its width (first shown, a font
    // change): the corner and the mask follow, or a mask taken before would clip the card and
    // hide the button.
    if (event->type() == QEvent::LayoutRequest) {
        const bool handled = QWidget::event(event);
        place();
        return handled;
    }
    return QWidget::event(event);
}

bool FloatingAIFab::eventFilter(QObject *watched, QEvent *event)
{
    // A new child of the page can cover the button, hence ChildAdded beside Resize. The event is
    // passed on, as the page still needs it.
    if (watched == parentWidget() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        place();
    return QWidget::eventFilter(watched, event);
}
