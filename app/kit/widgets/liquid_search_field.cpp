/*
 * Keeps one text in step between a line edit and a TextController while the box widens and narrows
 * around it. Pointer, focus and controller text changes lead to refresh(), which takes the target
 * width from isExpanded() and either jumps there or animates m_width. Each animation step updates
 * the size hint, so the surrounding layout can make room, then places the children and repaints.
 * sizeHint(), placeChildren() and paintEvent() share m_width, so the pill follows that value and
 * not the size the layout gave the widget.
 */
#include "kit/widgets/liquid_search_field.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/text_controller.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QToolButton>
#include <QVariantAnimation>

namespace {
constexpr int iconBox = 32;
constexpr int clearRight = 10;
constexpr int clearSize = 16;
constexpr int shadowRoom = 5;
} // namespace

// Without a controller the field creates its own and deletes it in the destructor; one passed in
// stays with its owner.
LiquidSearchField::LiquidSearchField(std::function<void(const QString &)> onChanged, const QString &hint,
                                     TextController *controller, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_controller(controller ? controller : new TextController),
      m_ownsController(!controller), m_input(new QLineEdit(this)), m_clear(new QToolButton(this)),
      m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("liquidSearchField"));
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::NoFocus);

    m_input->setObjectName(QStringLiteral("searchInput"));
    m_input->setPlaceholderText(hint);
    m_input->setFrame(false);
    // Opening a page never focuses (and so widens) the search box; a click does.
    m_input->setFocusPolicy(Qt::ClickFocus);
    m_input->setFont(widget_kit::font(13, QFont::Medium));
    m_input->setText(m_controller->text());
    m_input->installEventFilter(this);
    m_clear->setObjectName(QStringLiteral("searchClear"));
    m_clear->setCursor(Qt::PointingHandCursor);
    m_clear->setAutoRaise(true);
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    m_clear->setFixedSize(clearSize + 6, clearSize + 6);
    m_clear->setIconSize(QSize(clearSize, clearSize));

    // textEdited fires for the user's typing only, not for setText(), so the controller's answer
    // below cannot loop back here. A text set through the controller reaches the box without
    // calling m_onChanged.
    connect(m_input, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (m_controller)
            m_controller->setText(text);
        if (m_onChanged)
            m_onChanged(text);
    });
    connect(m_controller, &TextController::textChanged, this, [this](const QString &text) {
        // Setting an equal text again would throw the cursor to the end while the user types in
        // the middle.
        if (m_input->text() != text)
            m_input->setText(text);
        refresh();
    });
    connect(m_clear, &QToolButton::clicked, this, [this] {
        // clear() emits no textEdited, so the controller and the callback have to be told by hand.
        m_input->clear();
        if (m_controller)
            m_controller->clear();
        if (m_onChanged)
            m_onChanged(QString());
        refresh();
    });
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_width = v.toReal();
        updateGeometry();
        placeChildren();
        update();
    });
    m_animation->setDuration(240);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    m_width = isExpanded() ? expandedWidth(int(screenWidth(this))) : fieldHeight;
    refresh();
}

LiquidSearchField::~LiquidSearchField()
{
    // m_controller turns null if the controller was deleted earlier, which prevents a second
    // delete.
    if (m_ownsController && m_controller)
        delete m_controller.data();
}

int LiquidSearchField::expandedWidth(int w)
{
    if (w < 400)
        return 165;
    if (w < 600)
        return 190;
    return 220;
}

bool LiquidSearchField::isExpanded() const
{
    return m_hovered || m_focused || (m_controller && !m_controller->text().isEmpty());
}

QSize LiquidSearchField::sizeHint() const
{
    // Rounded up so that a fractional width in mid-animation is not cut off. The closed circle
    // asks for 44 x 44: 34 plus 5 px of shadow room on each side.
    return {int(std::ceil(m_width)) + 2 * shadowRoom, fieldHeight + 2 * shadowRoom};
}

void LiquidSearchField::refresh()
{
    const qreal target = isExpanded() ? expandedWidth(int(screenWidth(this))) : fieldHeight;
    // A run already heading for the same target is left alone, so a click during the hover
    // widening does not restart it. If the pointer leaves at 120 px, the target changes to 34 and
    // a new run starts from 120.
    if (!qFuzzyCompare(target, m_animation->endValue().toReal()) || m_animation->state() != QAbstractAnimation::Running) {
        m_animation->stop();
        if (!widget_kit::animationsEnabled() || !isVisible()) {
            m_width = target;
            updateGeometry();
        } else if (!qFuzzyCompare(target, m_width)) {
            m_animation->setStartValue(m_width);
            m_animation->setEndValue(target);
            m_animation->start();
        }
    }
    placeChildren();
    update();
}

void LiquidSearchField::placeChildren()
{
    // The input appears once the pill is wider than 58 px; in a narrower one there is hardly room
    // beside the magnifier.
    const bool expanded = m_width > fieldHeight + 24;
    const QRect pill(shadowRoom, shadowRoom, int(m_width), fieldHeight);
    const bool hasText = m_controller && !m_controller->text().isEmpty();
    m_clear->setVisible(isExpanded() && hasText);
    // With the clear button shown, 30 px go to it: a 220 px pill leaves the input 151 px instead
    // of 181.
    const int clearSpace = m_clear->isVisible() ? clearSize + clearRight + 4 : 0;
    const int inputLeft = pill.left() + 1 + iconBox;
    const int inputWidth = pill.width() - iconBox - 1 - 6 - clearSpace;
    // The box keeps its input while it holds the keyboard: a click on the closed circle focuses it
    // before the widening shows it, and hiding it then would pass the focus on and lose what is typed.
    m_input->setVisible((expanded && inputWidth > 20) || m_input->hasFocus());
    m_input->setGeometry(inputLeft, pill.top() + 2, qMax(0, inputWidth), pill.height() - 4);
    m_clear->move(pill.right() - clearRight - clearSize - 2, pill.center().y() - m_clear->height() / 2 + 1);

    const SorviaTheme theme = themeOf(this);
    m_clear->setIcon(QIcon(sorviaIcon(QStringLiteral("close"), theme.colors.muted, clearSize, devicePixelRatioF())));
    m_input->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; color: %1; }")
                               .arg(cssColor(theme.colors.body)));
    QPalette pal = m_input->palette();
    pal.setColor(QPalette::PlaceholderText, widget_kit::withAlpha(theme.colors.muted, 0.85));
    m_input->setPalette(pal);
}

void LiquidSearchField::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeChildren();
}

void LiquidSearchField::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    using widget_kit::withAlpha;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px outline on whole pixels instead of smearing it over two.
    const QRectF pill(shadowRoom + 0.5, shadowRoom + 0.5, m_width - 1, fieldHeight - 1);
    const bool expanded = isExpanded();
    if (expanded)
        widget_kit::paintSoftShadow(p, pill, 17, withAlpha(primary, 0.10), 8, 2);
    const QColor rest = theme.dark ? theme.colors.card : Qt::white;
    p.setBrush(expanded ? withAlpha(rest, 0.95) : withAlpha(rest, 0.6));
    p.setPen(QPen(expanded ? withAlpha(primary, 0.5) : withAlpha(theme.colors.onSurface, 0.12), 1));
    p.drawRoundedRect(pill, qMin(20.0, pill.height() / 2), qMin(20.0, pill.height() / 2));
    // In the closed circle this centres the icon: it spans 13 to 31 and the pill 5.5 to 38.5, both
    // around 22. The left edge stays put as the pill widens, so the icon does not move.
    const QRectF iconRect(pill.left() + (iconBox - 18) / 2.0 + 0.5, pill.center().y() - 9, 18, 18);
    p.drawPixmap(iconRect.topLeft(), sorviaIcon(QStringLiteral("search"), primary, 18, devicePixelRatioF()));
}

void LiquidSearchField::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    refresh();
    QWidget::enterEvent(event);
}

void LiquidSearchField::leaveEvent(QEvent *event)
{
    // Losing the pointer closes the box only when it has neither focus nor text, as isExpanded()
    // joins the three.
    m_hovered = false;
    refresh();
    QWidget::leaveEvent(event);
}

void LiquidSearchField::mousePressEvent(QMouseEvent *event)
{
    if (!m_input->hasFocus()) {
        // Set ahead of the real focus so that the widening starts at once. refresh() can still
        // hide the input at this width, and a hidden widget does not get the focus right away,
        // hence show() before setFocus().
        m_focused = true;
        refresh();
        m_input->show();
        m_input->setFocus(Qt::MouseFocusReason);
    }
    QWidget::mousePressEvent(event);
}

bool LiquidSearchField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        m_focused = event->type() == QEvent::FocusIn;
        refresh();
    }
    // The events are only observed; returning true would keep the line edit from handling its own
    // focus change.
    return false;
}
