/*
 * Shows one short message at a time at the bottom of a window, or of the topmost dialog over it.
 * show() clears earlier bars under the root window, picks the window to sit on and builds a bar,
 * which then runs by itself until its timer, its action button, a sideways swipe or the leaving of
 * its page ends it. These ends all go through removeNow(). The object name is shared state: it
 * marks a bar as live for show() and current(), so a bar is renamed before it fades or waits for
 * deletion.
 */
#include "kit/widgets/sorvia_toast.h"

#include "kit/theme/icon_view.h"
#include "kit/theme/responsive.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/widget_kit.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTimer>

using namespace std::chrono_literals;

namespace {
constexpr const char *liveName = "sorviaToast";
constexpr const char *closingName = "sorviaToastClosing";
constexpr int shadowRoom = 10; // space around the bar for its shadow
const QColor barColor(0x1E, 0x29, 0x3B);
constexpr int iconSize = 18;
constexpr int messageLines = 3;

// The window under any dialogs opened over it.
QWidget *rootWindowOf(QWidget *context)
{
    QWidget *window = context->window();
    // Dialogs can be stacked, so this climbs through each host to the window of its parent. A host
    // without a parent counts as the root itself.
    while (qobject_cast<ModalDialogHost *>(window) && window->parentWidget())
        window = window->parentWidget()->window();
    return window;
}
} // namespace

// The given width is that of the painted bar; the widget itself is wider by shadowRoom on each
// side. The window becomes the parent and so owns the bar. The content is kept as a member because
// the action and the page are needed after construction.
SorviaToastBar::SorviaToastBar(const Content &content, int width, QWidget *window)
    : QWidget(window), m_content(content), m_message(new QLabel), m_width(width)
{
    setObjectName(QString::fromLatin1(liveName));
    setAttribute(Qt::WA_TranslucentBackground);
    m_iconName = content.customIcon.isEmpty() ? SorviaToast::iconName(content.type) : content.customIcon;

    auto *row = new QHBoxLayout(this);
    const bool hasAction = !content.actionLabel.isEmpty();
    // Each margin starts with shadowRoom because the layout covers the whole widget, not just the
    // painted bar. With an action the right side adds only 6, as the button's own 10 px padding
    // brings it to the 16 used on the left.
    row->setContentsMargins(shadowRoom + 16, shadowRoom + 14, shadowRoom + (hasAction ? 6 : 14), shadowRoom + 14);
    row->setSpacing(10);

    auto *icon = new QLabel;
    icon->setObjectName(QStringLiteral("toastIcon"));
    icon->setPixmap(sorviaIcon(m_iconName, SorviaToast::accentColor(content.type), iconSize, devicePixelRatioF()));
    icon->setFixedSize(iconSize, iconSize);
    row->addWidget(icon, 0, Qt::AlignVCenter);

    const QFont messageFont = widget_kit::font(13, QFont::Medium);
    m_message->setObjectName(QStringLiteral("toastMessage"));
    m_message->setFont(messageFont);
    m_message->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // Plain text shows characters such as < and & as they are, instead of reading them as markup.
    m_message->setTextFormat(Qt::PlainText);
    row->addWidget(m_message, 1, Qt::AlignVCenter);

    if (hasAction) {
        m_action = new QPushButton(content.actionLabel);
        m_action->setObjectName(QStringLiteral("toastAction"));
        m_action->setCursor(Qt::PointingHandCursor);
        m_action->setFlat(true);
        const QColor actionColor = content.type == SorviaToastType::error ? QColor(0xFC, 0xA5, 0xA5) : QColor(0xFB, 0xBF, 0x24);
        m_action->setFont(widget_kit::font(13, QFont::Bold));
        m_action->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; "
                                               "padding: 6px 10px; border-radius: 8px; min-height: 0; min-width: 0; }"
                                               "QPushButton:hover { background: rgba(255, 255, 255, 0.08); }")
                                    .arg(actionColor.name()));
        row->addWidget(m_action, 0, Qt::AlignVCenter);
        connect(m_action, &QPushButton::clicked, this, [this] {
            // The toast goes first, then the action runs.
            auto callback = m_content.onAction;
            // The callback was copied to a local first, so it stays valid even if running it
            // destroys the window and this bar with it. Without a callback the button just closes
            // the toast.
            removeNow();
            if (callback)
                callback();
        });
    }

    // Lay the message out in its final width: at most three lines, the last one elided.
    const int chrome = row->contentsMargins().left() + row->contentsMargins().right() + iconSize + row->spacing() +
        (m_action ? m_action->sizeHint().width() + row->spacing() : 0);
    // The margins in chrome include shadowRoom twice while width does not, so it is added back.
    // For a width of 360 without an action, chrome is 26 + 24 + 18 + 10 = 78 and the text gets
    // 302. The floor of 40 applies when a long action label leaves almost nothing.
    const int textWidth = qMax(40, width - chrome + 2 * shadowRoom);
    // Measured in the font the label will draw with (a style sheet may have changed it); a
    // line that still comes out wider wraps instead of losing its end.
    m_message->ensurePolished();
    m_message->setWordWrap(true);
    m_message->setText(widget_kit::elideLines(content.message, m_message->font(), textWidth, messageLines));
    m_message->setFixedWidth(textWidth);

    // The width is fixed before adjustSize() so that the height follows the wrapped lines; place()
    // needs that final height to find the bottom position.
    setFixedWidth(width + 2 * shadowRoom);
    adjustSize();
    window->installEventFilter(this);
    place();

    // An undo left standing would be pressed minutes later on another page, undoing what the
    // office no longer sees: it goes with its page, and after its time like any other.
    if (belongsToPage()) {
        m_content.page->installEventFilter(this);
        // A page can also be deleted outright. Its guarded pointer is already null when
        // destroyed() is emitted, so removeNow() does not touch the dying page.
        connect(m_content.page, &QObject::destroyed, this, &SorviaToastBar::removeNow);
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SorviaToastBar::close);
    m_timer->start(content.duration);
}

QString SorviaToastBar::shownMessage() const { return m_message->text(); }

void SorviaToastBar::place()
{
    QWidget *window = parentWidget();
    if (!window)
        return;
    const int x = (window->width() - width()) / 2 + m_dragOffset;
    // The shadow room is added back so that the margin is measured from the painted bar. In a
    // window 800 high, a widget 60 high gets y = 734 and its bar ends at 784, which is 16 above
    // the bottom edge.
    const int y = window->height() - height() - SorviaToast::bottomMargin + shadowRoom;
    move(x, y);
    raise();
}

// Deletion is deferred because this is called from the bar's own button signal, mouse handler and
// event filter, which must still return into a living object. The new name keeps current() from
// returning a bar that only waits to be deleted.
void SorviaToastBar::removeNow()
{
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    if (m_content.page)
        m_content.page->removeEventFilter(this);
    setObjectName(QString::fromLatin1(closingName));
    hide();
    deleteLater();
}

void SorviaToastBar::close()
{
    // A second call during the fade would start another one.
    if (m_closing)
        return;
    m_closing = true;
    if (!widget_kit::animationsEnabled() || !isVisible()) {
        removeNow();
        return;
    }
    // From here current() no longer reports this bar, although it stays visible until the fade
    // ends.
    setObjectName(QString::fromLatin1(closingName));
    auto *effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(effect);
    auto *fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(200);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QPropertyAnimation::finished, this, &SorviaToastBar::removeNow);
    fade->start();
}

void SorviaToastBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(shadowRoom, shadowRoom, -shadowRoom, -shadowRoom);
    // Elevation 8: a soft shadow a little below the bar.
    widget_kit::paintSoftShadow(p, box, 14, QColor(0, 0, 0, 70), 16, 4);
    p.setBrush(barColor);
    p.setPen(QPen(widget_kit::withAlpha(Qt::white, 0.18), 1));
    // The half pixel inset centres the 1 px outline on whole pixels, which keeps its straight
    // edges sharp.
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
}

void SorviaToastBar::mousePressEvent(QMouseEvent *event)
{
    // Global coordinates are used because the bar moves under the pointer, which would shift local
    // ones. Pressing at 500 and moving to 540 gives an offset of 40.
    m_dragStartX = int(event->globalPosition().x()) - m_dragOffset;
}

void SorviaToastBar::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragStartX < 0)
        return;
    m_dragOffset = int(event->globalPosition().x()) - m_dragStartX;
    place();
}

void SorviaToastBar::mouseReleaseEvent(QMouseEvent *)
{
    m_dragStartX = -1;
    // Swiped sideways far enough: away with it; otherwise it springs back.
    if (qAbs(m_dragOffset) > m_width / 3) {
        // For a bar 360 wide the limit is 120: a drag of 121 px removes it, one of 120 does not.
        removeNow();
        return;
    }
    m_dragOffset = 0;
    place();
}

bool SorviaToastBar::eventFilter(QObject *watched, QEvent *event)
{
    // Left for another page (a minimised window hides it too, spontaneously: that is no leave).
    if (watched == m_content.page && watched != parentWidget() && event->type() == QEvent::Hide && !event->spontaneous()) {
        removeNow();
        return false;
    }
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const int width = SorviaToast::responsiveWidth(parentWidget()->width());
        if (width != m_width) {
            // A new width changes the lines: show the same toast anew.
            Content content = m_content;
            QWidget *window = parentWidget();
            removeNow();
            new SorviaToastBar(content, width, window);
            return false;
        }
        // Many resizes keep the bar's width, such as a window going from 700 to 900 px, where it
        // stays 360; then only the position has to follow.
        place();
    }
    return false;
}

void SorviaToast::show(QWidget *context, const QString &message, SorviaToastType type,
                       std::chrono::milliseconds duration, const QString &actionLabel, const QString &customIcon,
                       std::function<void()> onAction)
{
    if (!context || !context->isVisible())
        return;
    // One toast at a time, in the main window or in any dialog over it.
    QWidget *root = rootWindowOf(context);
    // The visibility test also catches bars that close() has renamed but that are still fading.
    // Since removeNow() defers deletion, the pointers in this list stay valid during the loop.
    for (SorviaToastBar *bar : root->findChildren<SorviaToastBar *>())
        if (bar->objectName() == QLatin1String(liveName) || bar->isVisible())
            bar->removeNow();
    // Above an open dialog: a toast under it would go unseen.
    QWidget *window = ModalDialogHost::topmostOver(root);
    // A window as context names no page: the toast then stays its time only.
    SorviaToastBar::Content content{message, type, duration, actionLabel, customIcon, std::move(onAction),
                                    context->isWindow() ? nullptr : context};
    auto *bar = new SorviaToastBar(content, responsiveWidth(window->width()), window);
    if (widget_kit::animationsEnabled()) {
        auto *effect = new QGraphicsOpacityEffect(bar);
        // The opacity is zero before the bar is first shown, so it does not flash up fully opaque
        // ahead of the fade.
        effect->setOpacity(0);
        bar->setGraphicsEffect(effect);
        auto *fade = new QPropertyAnimation(effect, "opacity", bar);
        fade->setDuration(250);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setEasingCurve(QEasingCurve::OutCubic);
        // Once the bar is opaque the effect is dropped, and later paints go straight to the window
        // instead of through an offscreen pixmap.
        QObject::connect(fade, &QPropertyAnimation::finished, bar, [bar] { bar->setGraphicsEffect(nullptr); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    bar->show();
}

void SorviaToast::success(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    show(context, message, SorviaToastType::success, duration);
}

void SorviaToast::info(QWidget *context, const QString &message, std::chrono::milliseconds duration)
{
    show(context, message, SorviaToastType::info, duration);
}

void SorviaToast::error(QWidget *context, const QString &message) { show(context, message, SorviaToastType::error, 4s); }

void SorviaToast::warning(QWidget *context, const QString &message)
{
    show(context, message, SorviaToastType::warning, 4s);
}

void SorviaToast::undo(QWidget *context, const QString &message, std::function<void()> onUndo)
{
    show(context, message, SorviaToastType::undo, 4s, QStringLiteral("Cofnij"), {}, std::move(onUndo));
}

int SorviaToast::responsiveWidth(QWidget *context) { return responsiveWidth(int(screenWidth(context))); }

int SorviaToast::responsiveWidth(int w)
{
    if (w >= 1024)
        return 420;
    if (w >= 600)
        return 360;
    // Below 600 the bar leaves 16 px on each side within its limits: 320 gives 288, 500 would give
    // 468 and is capped at 360, and 250 would give 218 and is raised to 240.
    return qBound(240, w - 32, 360);
}

QColor SorviaToast::accentColor(SorviaToastType type)
{
    switch (type) {
    case SorviaToastType::info: return QColor(0x94, 0xA3, 0xB8);
    case SorviaToastType::success: return QColor(0x34, 0xD3, 0x99);
    case SorviaToastType::error: return QColor(0xF8, 0x71, 0x71);
    case SorviaToastType::warning:
    case SorviaToastType::undo: return QColor(0xFB, 0xBF, 0x24);
    }
    // Reached only by a value outside the enum, which then gets the colour of info; iconName()
    // falls back to the icon of info in the same way.
    return QColor(0x94, 0xA3, 0xB8);
}

QString SorviaToast::iconName(SorviaToastType type)
{
    switch (type) {
    case SorviaToastType::info: return QStringLiteral("info_outline");
    case SorviaToastType::success: return QStringLiteral("check_circle_filled");
    case SorviaToastType::error: return QStringLiteral("error_outline");
    case SorviaToastType::warning: return QStringLiteral("warning_amber");
    case SorviaToastType::undo: return QStringLiteral("undo");
    }
    return QStringLiteral("info_outline");
}

// Searches the whole tree below the root window, so a toast sitting on a dialog is also found from
// the page beneath it. A bar that is closing has the other name and is passed over.
SorviaToastBar *SorviaToast::current(QWidget *context)
{
    if (!context)
        return nullptr;
    for (SorviaToastBar *bar : rootWindowOf(context)->findChildren<SorviaToastBar *>())
        if (bar->objectName() == QLatin1String(liveName))
            return bar;
    return nullptr;
}
