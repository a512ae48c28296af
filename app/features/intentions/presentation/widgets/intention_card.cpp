#include "features/intentions/presentation/widgets/intention_card.h"

#include "core/providers/last_saved_intention_id_provider.h"
#include "core/providers/sync_sources.h"
#include "core/startup/error_guard.h"
#include "core/theme/app_theme.h"
#include "core/theme/icon_view.h"
#include "core/ui/responsive.h"
#include "core/utils/future_coroutine.h"
#include "core/utils/test_env.h"
#include "core/widgets/custom_confirm_dialog.h"
#include "core/widgets/sorvia_toast.h"
#include "features/intentions/presentation/dialogs/intention_form_dialog.h"
#include "features/intentions/presentation/notifiers/intention_calendar_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/intentions/presentation/widgets/calendar_header_actions.h"
#include "main.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleOptionToolButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QVariantAnimation>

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

// Reads the card to assistive tools as its widgets followed by its four buttons, each a button
// that can be pressed.
class IntentionCardAccessible : public QAccessibleWidget {
public:
    explicit IntentionCardAccessible(IntentionCard *card) : QAccessibleWidget(card, QAccessible::Grouping) {}
    ~IntentionCardAccessible() override
    {
        for (QAccessible::Id id : std::as_const(m_ids))
            if (id)
                QAccessible::deleteAccessibleInterface(id);
    }
    IntentionCard *card() const { return static_cast<IntentionCard *>(widget()); }
    int childCount() const override { return QAccessibleWidget::childCount() + IntentionCard::actionCount; }
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < IntentionCard::actionCount; ++i)
            if (m_ids[i] && QAccessible::accessibleInterface(m_ids[i]) == child)
                return QAccessibleWidget::childCount() + i;
        return QAccessibleWidget::indexOfChild(child);
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        const QPoint at = card()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < IntentionCard::actionCount; ++i)
            if (card()->actionRect(IntentionCard::Action(i)).contains(at))
                return child(QAccessibleWidget::childCount() + i);
        return QAccessibleWidget::childAt(x, y);
    }
    QAccessibleInterface *focusChild() const override
    {
        const auto focused = card()->focusedAction();
        return focused ? child(QAccessibleWidget::childCount() + int(*focused)) : QAccessibleWidget::focusChild();
    }

private:
    mutable std::array<QAccessible::Id, IntentionCard::actionCount> m_ids{};
};

namespace {

class CardButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    CardButtonAccessible(IntentionCardAccessible *parent, IntentionCard::Action action) : m_parent(parent), m_action(action) {}
    bool isValid() const override { return m_parent->isValid(); }
    QObject *object() const override { return nullptr; }
    QWindow *window() const override { return m_parent->window(); }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QAccessibleInterface *parent() const override { return m_parent; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name || t == QAccessible::Description ? m_parent->card()->toolTip(m_action) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        const QRect r = m_parent->card()->actionRect(m_action);
        return QRect(m_parent->card()->mapToGlobal(r.topLeft()), r.size());
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        s.focused = m_parent->card()->focusedAction() == m_action;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this) : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            m_parent->card()->trigger(m_action);
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    IntentionCardAccessible *m_parent;
    IntentionCard::Action m_action;
};

QAccessibleInterface *cardAccessibleFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("intentions::IntentionCard") && object && object->isWidgetType())
        return new IntentionCardAccessible(static_cast<IntentionCard *>(object));
    return nullptr;
}

} // namespace

QAccessibleInterface *IntentionCardAccessible::child(int index) const
{
    const int own = QAccessibleWidget::childCount();
    if (index < own)
        return QAccessibleWidget::child(index);
    const int i = index - own;
    if (i >= IntentionCard::actionCount)
        return nullptr;
    if (!m_ids[i])
        m_ids[i] = QAccessible::registerAccessibleInterface(
            new CardButtonAccessible(const_cast<IntentionCardAccessible *>(this), IntentionCard::Action(i)));
    return QAccessible::accessibleInterface(m_ids[i]);
}

QString IntentionCard::subtitleFor(const Intention &i)
{
    QString t = QStringLiteral("Zamówiona przez: ") +
                (i.orderedBy.isEmpty() ? QStringLiteral("Parafianin") : i.orderedBy);
    if (i.amount > 0)
        t += QStringLiteral(" · ") + QString::number(i.amount, 'f', 2) + QStringLiteral(" PLN");
    return t;
}

QString IntentionCard::subtitle() const { return m_subtitle->text(); }

IntentionCard::IntentionCard(ProviderContainer &container, const Intention &intention, int verticalMargin, QWidget *parent)
    : QWidget(parent), m_container(container), m_intention(intention)
{
    setObjectName(swipeKey());
    const SorviaColors colors = themeOf(this).colors;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, verticalMargin, 0, verticalMargin);
    m_front = new QWidget(this);
    outer->addWidget(m_front);
    auto *row = new QHBoxLayout(m_front);
    row->setContentsMargins(12, 10, 8, 10);
    row->setSpacing(10);

    static const bool accessible = [] {
        QAccessible::installFactory(cardAccessibleFactory);
        return true;
    }();
    Q_UNUSED(accessible);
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
    m_description = new QLabel(intention.description);
    m_description->setObjectName(QStringLiteral("intentionDescription"));
    m_description->setWordWrap(true);
    QFont df = m_description->font();
    df.setWeight(QFont::DemiBold);
    m_description->setFont(df);
    m_subtitle = new QLabel(subtitleFor(intention));
    // Muted by the theme's own rule: a style sheet of its own would be parsed, and the label
    // styled apart, once for every card of the day.
    m_subtitle->setObjectName(QStringLiteral("pageMuted"));
    texts->addWidget(m_description);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    for (Action a : {Action::notifications, Action::edit, Action::remove})
        room(int(a));

    m_tint = new QVariantAnimation(this);
    m_tint->setDuration(300);
    m_tint->setEasingCurve(QEasingCurve::InOutCubic);
    connect(m_tint, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_tintLevel = v.toReal();
        m_front->update();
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
    const QRect room = m_buttons[int(action)].room->geometry();
    return QRect(m_front->pos() + room.topLeft(), m_buttonSize);
}

std::optional<IntentionCard::Action> IntentionCard::focusedAction() const
{
    return hasFocus() ? std::optional(Action(m_focus)) : std::nullopt;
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

int IntentionCard::actionAt(const QPoint &pos) const
{
    for (int i = 0; i < actionCount; ++i)
        if (actionRect(Action(i)).contains(pos))
            return i;
    return -1;
}

void IntentionCard::setHover(int index)
{
    if (index == m_hover)
        return;
    m_hover = index;
    if (index >= 0)
        setCursor(Qt::PointingHandCursor);
    else
        unsetCursor();
    update();
}

bool IntentionCard::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        const int index = actionAt(help->pos());
        if (index >= 0) {
            QToolTip::showText(help->globalPos(), m_buttons[index].toolTip, this, actionRect(Action(index)));
            return true;
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

void IntentionCard::leaveEvent(QEvent *event)
{
    setHover(-1);
    QWidget::leaveEvent(event);
}

void IntentionCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Space && !event->isAutoRepeat()) {
        trigger(Action(m_focus));
        return;
    }
    QWidget::keyPressEvent(event);
}

void IntentionCard::focusInEvent(QFocusEvent *event)
{
    if (event->reason() == Qt::BacktabFocusReason)
        m_focus = actionCount - 1;
    else if (event->reason() == Qt::TabFocusReason)
        m_focus = 0;
    update();
    announceFocus();
    QWidget::focusInEvent(event);
}

void IntentionCard::focusOutEvent(QFocusEvent *event)
{
    update();
    QWidget::focusOutEvent(event);
}

bool IntentionCard::focusNextPrevChild(bool next)
{
    // Tab walks the card's own buttons before it leaves the card.
    if (hasFocus()) {
        const int to = m_focus + (next ? 1 : -1);
        if (to >= 0 && to < actionCount) {
            m_focus = to;
            update();
            announceFocus();
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void IntentionCard::announceFocus()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    if (QAccessibleInterface *face = QAccessible::queryAccessibleInterface(this))
        if (QAccessibleInterface *child = face->child(face->childCount() - actionCount + m_focus)) {
            QAccessibleEvent focus(child, QAccessible::Focus);
            QAccessible::updateAccessibility(&focus);
        }
}

void IntentionCard::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool narrow = isMobile(this);
    const int lines = narrow ? 3 : 4;
    m_description->setMaximumHeight(m_description->fontMetrics().lineSpacing() * lines + 2);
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
    const QRectF box = QRectF(m_front->geometry()).translated(-m_offset, 0).adjusted(0.5, 0.5, -0.5, -0.5);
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
    const QRectF front = QRectF(m_front->geometry()).adjusted(0.5, 0.5, -0.5, -0.5);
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
        if (i == m_pressedButton && i == m_hover) {
            option.state |= QStyle::State_Sunken;
            option.activeSubControls = QStyle::SC_ToolButton;
        } else {
            option.state |= QStyle::State_Raised;
        }
        if (i == m_hover)
            option.state |= QStyle::State_MouseOver;
        if (hasFocus() && i == m_focus)
            option.state |= QStyle::State_HasFocus;
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &p, nullptr);
    }
}

void IntentionCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // A press on a button is the button's: it starts no drag.
        if (const int index = actionAt(event->position().toPoint()); index >= 0) {
            m_pressedButton = index;
            m_focus = index;
            if (focusPolicy() & Qt::ClickFocus)
                setFocus(Qt::MouseFocusReason);
            update();
            return;
        }
        m_pressX = int(event->position().x());
    }
    QWidget::mousePressEvent(event);
}

void IntentionCard::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressX < 0)
        setHover(actionAt(event->position().toPoint()));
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
    if (const int pressed = m_pressedButton; pressed >= 0) {
        m_pressedButton = -1;
        update();
        if (event->button() == Qt::LeftButton && actionAt(event->position().toPoint()) == pressed)
            trigger(Action(pressed));
        return;
    }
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
    m_front->move(contentsMargins().left() + offset, m_front->y());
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
