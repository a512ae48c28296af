/*
 * Shows the command history as two round buttons and binds it to keys. UndoRedoBar refreshes both
 * buttons at each stateChanged; a click runs undo() or redo() and then m_onChanged. UndoRedoButton
 * fades between its two looks through m_level, 0 for disabled and 1 for enabled.
 * GlobalUndoRedoShortcuts takes its history from the same provider but calls it directly, so its
 * keys update the buttons by the signal and do not run m_onChanged.
 */
#include "kit/widgets/undo_redo_bar.h"

#include "kit/commands/command_history.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QShortcut>
#include <QVBoxLayout>
#include <QVariantAnimation>

UndoRedoButton::UndoRedoButton(const QString &icon, QWidget *parent)
    : BusyActionButton(parent), m_icon(icon), m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("undoRedoButton"));
    setFixedSize(36, 36);
    m_animation->setDuration(170);
    m_animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_level = v.toReal();
        update();
    });
}

void UndoRedoButton::setActive(bool enabled, const QString &tooltip)
{
    setToolTip(tooltip);
    setCursor(enabled ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // The tooltip is already set, since the label can change while the button stays enabled.
    if (enabled == m_active)
        return;
    m_active = enabled;
    const qreal target = enabled ? 1.0 : 0.0;
    m_animation->stop();
    // A hidden button jumps to its look, so the bar's first refresh() in the constructor plays no
    // animation.
    if (!widget_kit::animationsEnabled() || !isVisible()) {
        m_level = target;
        update();
        return;
    }
    // From the present level, so a change midway does not jump.
    m_animation->setStartValue(m_level);
    m_animation->setEndValue(target);
    m_animation->start();
}

QColor UndoRedoButton::spinnerColor() const { return themeOf(this).colors.primary; }

void UndoRedoButton::paintEvent(QPaintEvent *)
{
    const SorviaTheme theme = themeOf(this);
    const QColor primary = theme.colors.primary;
    using widget_kit::withAlpha;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Disabled: 60 % opacity at 95 % size, a faint icon, no ring.
    const qreal scale = 0.95 + 0.05 * m_level;
    // Half way, at level 0.5, the button has 97.5 % size, 80 % opacity and a ring 1.25 wide; fill
    // and icon colour follow m_active at once.
    p.setOpacity(0.6 + 0.4 * m_level);
    p.translate(width() / 2.0, height() / 2.0);
    p.scale(scale, scale);
    const QRectF circle(-17.5, -17.5, 35, 35);
    const QColor fill = m_active && isHovered() ? withAlpha(primary, 0.14)
                                              : withAlpha(theme.dark ? theme.colors.card : QColor(Qt::white), 0.7);
    p.setBrush(fill);
    p.setPen(QPen(withAlpha(primary, 0.08 + 0.32 * m_level), 1 + 0.5 * m_level));
    p.drawEllipse(circle);
    // While busy only the disc and its ring are painted here, without the icon.
    if (isBusy())
        return;
    const QColor iconColor = m_active ? primary : withAlpha(theme.colors.muted, 0.6);
    p.drawPixmap(QPointF(-10, -10), sorviaIcon(m_icon, iconColor, 20, devicePixelRatioF()));
}

UndoRedoBar::UndoRedoBar(ProviderContainer &container, std::function<void()> onChanged, QWidget *parent)
    : QWidget(parent), m_history(commandHistoryProvider(container)), m_onChanged(std::move(onChanged)),
      m_undo(new UndoRedoButton(QStringLiteral("undo"))), m_redo(new UndoRedoButton(QStringLiteral("redo")))
{
    setObjectName(QStringLiteral("undoRedoBar"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_undo->setObjectName(QStringLiteral("undoButton"));
    m_redo->setObjectName(QStringLiteral("redoButton"));
    // The row hands the button to the bar, its parent and owner; the same goes for the next.
    row->addWidget(m_undo);
    row->addWidget(m_redo);
    QPointer<UndoRedoBar> self(this);
    // The command can outlast the bar, so the guarded pointer is checked before m_onChanged is
    // touched. The returned future ends after the callback, not already after the command.
    auto after = [self](QFuture<void> work) {
        return finishedHere(work).then(self.data(), [self] {
            if (self && self->m_onChanged)
                self->m_onChanged();
        });
    };
    m_undo->setAction([this, after] { return after(m_history.undo()); });
    m_redo->setAction([this, after] { return after(m_history.redo()); });
    connect(&m_history, &CommandHistoryNotifier::stateChanged, this, &UndoRedoBar::refresh);
    // The signal only reports later changes; this sets the look for the state found now.
    refresh();
}

void UndoRedoBar::refresh()
{
    const CommandHistoryState &state = m_history.state();
    if (state.canUndo()) {
        // A missing or empty label gives way to a general sentence, so the tooltip keeps two
        // lines.
        const QString label = state.undoLabel().value_or(QString());
        m_undo->setActive(true, QStringLiteral("Cofnij (Ctrl+Z)\n") +
                                    (label.isEmpty() ? QStringLiteral("Cofa ostatnią wykonaną akcję") : label));
    } else {
        m_undo->setActive(false, QStringLiteral("Brak akcji do cofnięcia"));
    }
    if (state.canRedo()) {
        const QString label = state.redoLabel().value_or(QString());
        m_redo->setActive(true, QStringLiteral("Ponów (Ctrl+Shift+Z)\n") +
                                    (label.isEmpty() ? QStringLiteral("Ponawia cofniętą akcję") : label));
    } else {
        m_redo->setActive(false, QStringLiteral("Brak akcji do ponowienia"));
    }
}

GlobalUndoRedoShortcuts::GlobalUndoRedoShortcuts(ProviderContainer &container, QWidget *child, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child)
        layout->addWidget(child);
    // The actions hold this reference, so the history has to outlive the widget.
    CommandHistoryNotifier &history = commandHistoryProvider(container);
    auto bind = [this](const QKeySequence &keys, std::function<void()> action) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WindowShortcut);
        // Holding the keys steps on through the history.
        shortcut->setAutoRepeat(true);
        connect(shortcut, &QShortcut::activated, this, std::move(action));
    };
    // The key does not wait for the command to finish.
    auto undo = [&history] { history.undo(); };
    auto redo = [&history] { history.redo(); };
    // Qt maps CTRL to the Command key and META to Control on macOS, so either modifier works
    // there.
    bind(QKeySequence(Qt::CTRL | Qt::Key_Z), undo);
    bind(QKeySequence(Qt::META | Qt::Key_Z), undo);
    bind(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), redo);
    bind(QKeySequence(Qt::CTRL | Qt::Key_Y), redo);
    bind(QKeySequence(Qt::META | Qt::SHIFT | Qt::Key_Z), redo);
    bind(QKeySequence(Qt::META | Qt::Key_Y), redo);
}
