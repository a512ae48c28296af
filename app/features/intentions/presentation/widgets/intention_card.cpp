#include "features/intentions/presentation/widgets/intention_card.h"

#include "core/providers/last_saved_intention_id_provider.h"
#include "core/providers/sync_sources.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "base/utils/future_coroutine.h"
#include "base/utils/test_env.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/calendar_header_actions.h"
#include "base/config/test_mode.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QHBoxLayout>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <cmath>
#include <functional>
#include <memory>

namespace intentions {

namespace {

const QColor swipeGreen(0x43, 0xA0, 0x47);
const QColor swipeRed(0xE5, 0x39, 0x35);

// The size and icon size of a raised icon-only tool button in the program's style, as the
// card's drawn buttons take them; no rule of the style sheet touches such a button.
struct ButtonMetrics {
    QSize size;
    QSize icon;
};
const ButtonMetrics &buttonMetrics()
{
    static const ButtonMetrics metrics = [] {
        QToolButton probe;
        probe.setIcon(QIcon(sorviaIcon(QStringLiteral("edit"), Qt::black, 20)));
        probe.setAutoRaise(true);
        return ButtonMetrics{probe.sizeHint(), probe.iconSize()};
    }();
    return metrics;
}

QFuture<bool> askDelete(QWidget *context)
{
    return showCustomConfirmDialog(context, QStringLiteral("Usuń intencję"),
                                   QStringLiteral("Czy na pewno chcesz usunąć tę intencję?"), QStringLiteral("Usuń"), true)
        .then([](const std::optional<bool> &answer) { return answer.value_or(false); });
}

} // namespace

// One text of the card, measured, placed and painted as a plain-text label in its place would be
// (the same sizes for the layout, the same box, flags, font and clip), without a widget of its own.
class IntentionCard::Text : public QLayoutItem {
public:
    Text(QString text, bool wrap) : m_text(std::move(text)), m_wrap(wrap)
    {
        const Qt::LayoutDirection direction = m_text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
        const int align = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs | (wrap ? Qt::TextWordWrap : 0);
        m_flags = int(QStyle::visualAlignment(direction, Qt::Alignment(align)))
                  | (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight : Qt::TextForceRightToLeft);
    }
    const QString &text() const { return m_text; }
    void setFont(const QFont &font)
    {
        // A font change the card is told of may leave the text's font as it was.
        if (font == m_font && font.resolveMask() == m_font.resolveMask())
            return;
        m_font = font;
        forget();
    }
    const QFont &font() const { return m_font; }
    // The most lines shown of a wrapped text; none limits before the card is first sized.
    void setMaxLines(int lines)
    {
        // Only the heights are bounded by the lines: the shaping and the preferred sizes stay.
        m_maxLines = lines;
        m_heights.clear();
    }

    QSize sizeHint() const override
    {
        hints();
        return m_hint.expandedTo(m_minimum).boundedTo(maximumSize());
    }
    QSize minimumSize() const override
    {
        hints();
        return m_minimum.boundedTo(maximumSize());
    }
    QSize maximumSize() const override
    {
        return QSize(QLAYOUTSIZE_MAX, m_maxLines > 0 ? QFontMetrics(m_font).lineSpacing() * m_maxLines + 2 : QLAYOUTSIZE_MAX);
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool isEmpty() const override { return false; }
    bool hasHeightForWidth() const override { return m_wrap; }
    int heightForWidth(int width) const override
    {
        if (!m_wrap)
            return -1;
        // The day's layouts ask for the same few widths again and again.
        for (const auto &[w, h] : m_heights)
            if (w == width)
                return h;
        const int height = std::min(sizeFor(width).height(), maximumSize().height());
        if (m_heights.size() == 4)
            m_heights.removeFirst();
        m_heights.append({width, height});
        return height;
    }
    void setGeometry(const QRect &rect) override { m_rect = QRect(rect.topLeft(), rect.size().boundedTo(maximumSize())); }
    QRect geometry() const override { return m_rect; }

    void paint(QPainter &p, int dx, const QColor &color) const
    {
        const QRect box = m_rect.translated(dx, 0);
        p.save();
        p.setClipRect(box, Qt::IntersectClip);
        p.setFont(m_font);
        p.setPen(color);
        QTextLayout *layout = shaped();
        // The painter's font is the text's own only where the device has the screen's density.
        if (!layout || p.device()->logicalDpiY() != qRound(QGuiApplication::primaryScreen()->logicalDotsPerInchY())) {
            p.drawText(box, m_flags, m_text);
            p.restore();
            return;
        }
        // The lines as the painter breaks them for drawText in the box, down to the first that
        // reaches its bottom, centred on the box's height, from the shaping kept.
        const qreal leading = QFontMetricsF(m_font).leading();
        qreal height = -leading;
        layout->beginLayout();
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(std::max<qreal>(0, box.width()));
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            if (height >= box.height())
                break;
        }
        layout->endLayout();
        const QPointF at(box.x(), box.y() + (box.height() - height) / 2);
        for (int i = 0; i < layout->lineCount(); ++i)
            layout->lineAt(i).draw(&p, at);
        p.restore();
    }

private:
    // The measures kept until the font or the lines change, as a label keeps its own: the layouts
    // are invalidated far more often.
    void forget()
    {
        m_hinted = false;
        m_heights.clear();
        m_shaped.reset();
    }
    // A label's size at a width: -1 asks for the shape a wrapped label prefers.
    QSize sizeFor(int width) const
    {
        const QFontMetrics fm(m_font);
        const bool tryWidth = width < 0 && m_wrap;
        if (tryWidth)
            width = fm.averageCharWidth() * 80;
        else if (width < 0)
            width = 2000;
        QSize br = boxAt(width);
        if (tryWidth && br.height() < 4 * fm.lineSpacing() && br.width() > width / 2)
            br = boxAt(width / 2);
        if (tryWidth && br.height() < 2 * fm.lineSpacing() && br.width() > width / 4)
            br = boxAt(width / 4);
        return br;
    }
    // The box the font's metrics give the text in a rectangle of that width, as a label asks
    // for it: flush left and top, so that no centring rounds it a pixel off.
    QSize boxAt(int width) const
    {
        if (!shaped())
            return QFontMetrics(m_font).boundingRect(0, 0, width, 2000, m_flags & ~(Qt::AlignVCenter | Qt::AlignHCenter), m_text).size();
        // The same lines the metrics would break, from one shaping of the text kept for every
        // width the layouts ask, where the metrics shape it anew for each.
        QTextLayout &layout = *m_shaped;
        const qreal leading = QFontMetricsF(m_font).leading();
        qreal height = -leading, widest = 0;
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max<qreal>(0, width));
            height = std::ceil(height + leading);
            line.setPosition(QPointF(0, height));
            height += line.ascent() + line.descent();
            widest = std::max(widest, line.naturalTextWidth());
        }
        layout.endLayout();
        return QRectF(0, 0, widest, height).toAlignedRect().size();
    }
    // The wrapped text shaped once, or null where the metrics are asked instead: a text read
    // right to left lies flush right, and one of several length variants picks among them.
    QTextLayout *shaped() const
    {
        if (!m_wrap || m_text.isEmpty() || m_text.isRightToLeft() || m_text.contains(QChar(0x9c)))
            return nullptr;
        if (!m_shaped) {
            // As the metrics prepare it: line breaks kept, returns as spaces, tabs every eight x.
            QString text = m_text;
            for (QChar &c : text)
                if (c == u'\r')
                    c = u' ';
                else if (c == u'\n')
                    c = QChar::LineSeparator;
            m_shaped = std::make_unique<QTextLayout>(text, m_font);
            QTextOption option;
            option.setAlignment(Qt::AlignLeft);
            option.setTextDirection(Qt::LeftToRight);
            if (text.contains(u'\t'))
                option.setTabStopDistance(qRound(QFontMetricsF(m_font).horizontalAdvance(u'x') * 8));
            m_shaped->setTextOption(option);
            m_shaped->setCacheEnabled(true);
        }
        return m_shaped.get();
    }
    void hints() const
    {
        if (m_hinted)
            return;
        m_hinted = true;
        m_hint = sizeFor(-1);
        if (!m_wrap) {
            // Unwrapped, the text takes the same box at any width.
            m_minimum = m_hint;
            return;
        }
        m_minimum = QSize(sizeFor(0).width(), std::min(sizeFor(QWIDGETSIZE_MAX).height(), m_hint.height()));
    }

    QString m_text;
    bool m_wrap;
    int m_flags = 0;
    QFont m_font;
    int m_maxLines = 0;
    QRect m_rect;
    mutable bool m_hinted = false;
    mutable QSize m_hint, m_minimum;
    mutable QList<std::pair<int, int>> m_heights;
    mutable std::unique_ptr<QTextLayout> m_shaped;
};

QString IntentionCard::subtitleFor(const Intention &i)
{
    QString t = QStringLiteral("Zamówiona przez: ") +
                (i.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : i.orderedBy);
    if (i.amount > 0)
        t += QStringLiteral(" · ") + QString::number(i.amount, 'f', 2) + QStringLiteral(" PLN");
    return t;
}

QString IntentionCard::subtitle() const { return m_subtitle->text(); }

QRect IntentionCard::descriptionRect() const { return m_description->geometry().translated(m_offset, 0); }

QStringList IntentionCard::texts() const { return {m_description->text(), m_subtitle->text()}; }

QString IntentionCard::accessibleSummary() const { return m_description->text() + QStringLiteral(", ") + m_subtitle->text(); }

IntentionCard::IntentionCard(ProviderContainer &container, const Intention &intention, int verticalMargin, QWidget *parent)
    : DrawnButtonsWidget(parent), m_container(container), m_intention(intention)
{
    setObjectName(swipeKey());
    const SorviaColors colors = themeOf(this).colors;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    auto *row = new QHBoxLayout;
    outer->addLayout(row);
    m_front = row;
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);

    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    const ButtonMetrics &metrics = buttonMetrics();
    m_buttonSize = metrics.size;
    const bool paid = intention.isPaid;
    m_buttons[int(Action::paid)] = {paid ? QStringLiteral("check_circle") : QStringLiteral("hourglass_empty"),
                                    paid ? QColor(0x43, 0xA0, 0x47) : colors.muted,
                                    paid ? QStringLiteral("Stypendium opłacone (Przeciągnij w prawo, aby zmienić)")
                                         : QStringLiteral("Stypendium nieopłacone (Przeciągnij w prawo, aby opłacić)")};
    m_buttons[int(Action::notifications)] = {QStringLiteral("mark_email_read"), colors.primary,
                                             QStringLiteral("Powiadomienia i Potwierdzenie (SMS / E-mail / Bilet)")};
    m_buttons[int(Action::edit)] = {QStringLiteral("edit"), colors.body, QStringLiteral("Edytuj")};
    m_buttons[int(Action::remove)] = {QStringLiteral("delete"), colors.error, QStringLiteral("Usuń")};
    // Each button's room in the row, at the top as the buttons were.
    auto room = [&](int index) {
        m_buttons[index].room = new QSpacerItem(m_buttonSize.width(), m_buttonSize.height(), QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addItem(m_buttons[index].room);
    };
    room(int(Action::paid));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_description = new Text(intention.description, true);
    m_subtitle = new Text(subtitleFor(intention), false);
    takeFonts();
    texts->addItem(m_description);
    texts->addItem(m_subtitle);
    row->addLayout(texts, 1);
    for (Action a : {Action::notifications, Action::edit, Action::remove})
        room(int(a));

    m_tint = new QVariantAnimation(this);
    m_tint->setDuration(300);
    m_tint->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_tint, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_tintLevel = v.toReal();
        update();
    });
    auto &lastSaved = m_container.read(lastSavedIntentionIdProvider);
    connect(&lastSaved, &LastSavedIntentionIdNotifier::stateChanged, this, &IntentionCard::refreshHighlight);
    m_highlighted = lastSaved.state() == std::optional<QString>(m_intention.id);
    m_tintLevel = m_highlighted ? 1 : 0;
}

QString IntentionCard::toolTip(Action action) const { return m_buttons[int(action)].toolTip; }

QRect IntentionCard::actionRect(Action action) const
{
    return QRect(m_buttons[int(action)].room->geometry().topLeft() + QPoint(m_offset, 0), m_buttonSize);
}

std::optional<IntentionCard::Action> IntentionCard::focusedAction() const
{
    return hasFocus() && focusedButton() >= 0 ? std::optional(Action(focusedButton())) : std::nullopt;
}

void IntentionCard::trigger(Action action)
{
    switch (action) {
    case Action::paid:
        togglePaid();
        return;
    case Action::notifications: {
        const CalendarHeaderActions &actions = calendarHeaderActionsProvider(m_container);
        if (actions.openNotifications)
            actions.openNotifications(this, m_intention);
        return;
    }
    case Action::edit:
        (void)showIntentionFormDialog(m_container, this, m_intention.intentionDate, m_intention.time.value_or(QString()),
                                      m_intention);
        return;
    case Action::remove:
        deleteByButton();
        return;
    }
}

void IntentionCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int lines = isMobile(this) ? 3 : 4;
    if (lines != m_lines) {
        m_lines = lines;
        m_description->setMaxLines(lines);
        relayout();
    }
}

void IntentionCard::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        takeFonts();
        relayout();
    }
    DrawnButtonsWidget::changeEvent(event);
}

void IntentionCard::relayout()
{
    const std::function<void(QLayoutItem *)> invalidate = [&](QLayoutItem *item) {
        item->invalidate();
        if (QLayout *l = item->layout())
            for (int i = 0; QLayoutItem *child = l->itemAt(i); ++i)
                invalidate(child);
    };
    invalidate(layout());
    updateGeometry();
}

void IntentionCard::takeFonts()
{
    // As labels would take them: the description keeps the program's font in demibold over
    // what the card inherits, the line under it the card's own.
    QFont demi = QApplication::font("QLabel");
    demi.setWeight(QFont::DemiBold);
    m_description->setFont(demi.resolve(font()));
    m_subtitle->setFont(font());
}

void IntentionCard::refreshHighlight()
{
    const bool now = m_container.read(lastSavedIntentionIdProvider).state() == std::optional<QString>(m_intention.id);
    if (now == m_highlighted)
        return;
    m_highlighted = now;
    m_tint->stop();
    m_tint->setStartValue(m_tintLevel);
    m_tint->setEndValue(now ? 1.0 : 0.0);
    m_tint->start();
}

void IntentionCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SorviaColors colors = themeOf(this).colors;
    const QRectF box = QRectF(m_front->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
    if (m_offset != 0) {
        // What the swipe will do, behind the card.
        const bool right = m_offset > 0;
        p.setPen(Qt::NoPen);
        p.setBrush(right ? swipeGreen : swipeRed);
        p.drawRoundedRect(box, 12, 12);
        QFont f = font();
        f.setBold(true);
        p.setFont(f);
        p.setPen(Qt::white);
        const QString text = right ? (m_intention.isPaid ? QStringLiteral("Oznacz jako nieopłacone")
                                                         : QStringLiteral("Oznacz jako opłacone"))
                                   : QStringLiteral("Usuń intencję");
        const QRectF inner = box.adjusted(48, 0, -48, 0);
        const QPixmap icon = sorviaIcon(right ? QStringLiteral("credit_card") : QStringLiteral("delete"), Qt::white, 22,
                                        devicePixelRatioF());
        if (right) {
            p.drawPixmap(QPointF(box.left() + 16, box.center().y() - 11), icon);
            p.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, text);
        } else {
            p.drawPixmap(QPointF(box.right() - 38, box.center().y() - 11), icon);
            p.drawText(inner, Qt::AlignRight | Qt::AlignVCenter, text);
        }
    }
    QColor fill = colors.card;
    QColor tinted = colors.primary;
    tinted.setAlphaF(0.10);
    QColor border = colors.primary;
    border.setAlphaF(0.30 * m_tintLevel);
    const QRectF front = QRectF(m_front->geometry()).translated(m_offset, 0).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(m_tintLevel > 0 ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(front, 12, 12);
    if (m_tintLevel > 0) {
        tinted.setAlphaF(0.10 * m_tintLevel);
        p.setBrush(tinted);
        p.drawRoundedRect(front, 12, 12);
    }
    // The buttons, as the style draws a raised tool button.
    QStyle *style = QApplication::style();
    const ButtonMetrics &metrics = buttonMetrics();
    for (int i = 0; i < actionCount; ++i) {
        QStyleOptionToolButton option;
        option.initFrom(this);
        option.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        option.rect = actionRect(Action(i));
        option.state |= QStyle::State_AutoRaise;
        option.subControls = QStyle::SC_ToolButton;
        option.activeSubControls = QStyle::SC_None;
        option.features = QStyleOptionToolButton::PopupDelay;
        option.toolButtonStyle = Qt::ToolButtonIconOnly;
        option.arrowType = Qt::NoArrow;
        option.iconSize = metrics.icon;
        option.icon = QIcon(sorviaIcon(m_buttons[i].icon, m_buttons[i].color, 20));
        if (i == pressedButton() && i == hoveredButton()) {
            option.state |= QStyle::State_Sunken;
            option.activeSubControls = QStyle::SC_ToolButton;
        } else {
            option.state |= QStyle::State_Raised;
        }
        if (i == hoveredButton())
            option.state |= QStyle::State_MouseOver;
        if (hasFocus() && i == focusedButton())
            option.state |= QStyle::State_HasFocus;
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, nullptr);
    }
    // The texts over the card as labels in their place would be painted.
    p.setRenderHint(QPainter::Antialiasing, false);
    m_description->paint(p, m_offset, isEnabled() ? colors.body : colors.muted);
    m_subtitle->paint(p, m_offset, colors.muted);
}

void IntentionCard::mousePressEvent(QMouseEvent *event)
{
    // A press on a button is the button's: it starts no drag.
    if (pressButtonAt(event))
        return;
    if (event->button() == Qt::LeftButton)
        m_pressX = int(event->position().x());
    QWidget::mousePressEvent(event);
}

void IntentionCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressX < 0)
        setHoveredButton(buttonAt(event->position().toPoint()));
    if (m_pressX < 0 || !(event->buttons() & Qt::LeftButton))
        return;
    const int dx = int(event->position().x()) - m_pressX;
    if (!m_dragging && std::abs(dx) < 8)
        return;
    m_dragging = true;
    setOffset(dx);
}

void IntentionCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (releasePressedButton(event))
        return;
    const int dx = m_dragging ? m_offset : 0;
    m_pressX = -1;
    m_dragging = false;
    if (dx != 0)
        releaseDrag(dx);
    QWidget::mouseReleaseEvent(event);
}

void IntentionCard::setOffset(int offset)
{
    m_offset = offset;
    update();
}

void IntentionCard::releaseDrag(int offset)
{
    const int threshold = int(std::max(40.0, width() * swipeThreshold));
    if (offset >= threshold) {
        setOffset(0);
        togglePaid();
        return;
    }
    if (offset <= -threshold) {
        QPointer<IntentionCard> self(this);
        deleteBySwipe().then(this, [self](bool deleted) {
            if (self && !deleted)
                self->setOffset(0);
        });
        return;
    }
    setOffset(0);
}

void IntentionCard::showError(const QString &message)
{
    if (testModeProvider(m_container) || isTestEnvImpl()) {
        intentionsTestMessageProvider(m_container).set(message);
        return;
    }
    SorviaToast::error(this, message);
}

QFuture<void> IntentionCard::togglePaid()
{
    QPointer<IntentionCard> self(this);
    // The list is rebuilt from the month stream meanwhile: its page carries the message.
    QPointer<QWidget> page(window());
    ProviderContainer &c = m_container;
    Intention updated = m_intention;
    updated.isPaid = !m_intention.isPaid;
    updated.updatedAt = QDateTime::currentDateTime();
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(c);
    try {
        QFuture<void> writing = updateIntentionProvider(c)(updated);
        co_await writing;
    } catch (...) {
        co_return; // the card keeps the stored state
    }
    QFuture<void> refreshing = calendar.refreshData();
    co_await refreshing;
    if (page)
        calendar.showFeedback(page, updated.isPaid ? QStringLiteral("Stypendium oznaczone jako OPŁACONE.")
                                                   : QStringLiteral("Stypendium oznaczone jako NIEOPŁACONE."));
}

QFuture<void> IntentionCard::deleteByButton()
{
    QFuture<bool> deleting = confirmAndDelete(true);
    co_await deleting;
}

QFuture<bool> IntentionCard::deleteBySwipe() { return confirmAndDelete(false); }

QFuture<bool> IntentionCard::confirmAndDelete(bool startSync)
{
    QPointer<IntentionCard> self(this);
    QPointer<QWidget> page(window());
    ProviderContainer &c = m_container;
    const QString id = m_intention.id;
    QFuture<bool> asking = askDelete(this);
    const bool yes = co_await asking;
    if (!yes || !self)
        co_return false;
    if (startSync)
        c.read(fullSynchronizerProvider).synchronizeAll();
    IntentionCalendarStateNotifier &calendar = intentionCalendarStateProvider(c);
    try {
        QFuture<void> deleting = calendar.undoableDeleteIntention(id);
        co_await deleting;
        QFuture<void> refreshing = calendar.refreshData();
        co_await refreshing;
    } catch (...) {
        // The card stays (a swiped one comes back) with the reason.
        if (self)
            self->showError(QStringLiteral("Błąd usuwania: ") + describeException(std::current_exception()));
        co_return false;
    }
    if (page)
        calendar.showFeedback(page, QStringLiteral("Intencja usunięta."), true);
    co_return true;
}

} // namespace intentions
