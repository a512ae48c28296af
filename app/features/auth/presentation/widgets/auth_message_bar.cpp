/*
 * Shows one message at a time over the bottom of a page, outside the page's layout. showMessage()
 * restyles the bar, fills it, places it and starts the hide timer. An event filter on the page
 * places it again when the page is resized.
 */
#include "features/auth/presentation/widgets/auth_message_bar.h"

#include "kit/theme/icon_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

// The page must not be null: it becomes the parent, is watched for resizes and gives place() its
// measures.
AuthMessageBar::AuthMessageBar(bool autoHide, QWidget *page) : QWidget(page), m_autoHide(autoHide)
{
    setObjectName(QStringLiteral("authMessageBar"));
    // A QWidget subclass paints its style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    m_icon = new IconView({}, 22);
    row->addWidget(m_icon, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("authMessageTitle"));
    m_text = new QLabel;
    m_text->setObjectName(QStringLiteral("authMessageText"));
    m_text->setWordWrap(true);
    column->addWidget(m_title);
    column->addWidget(m_text);
    row->addLayout(column, 1);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &QWidget::hide);
    page->installEventFilter(this);
    hide();
}

void AuthMessageBar::showMessage(Kind kind, const QString &title, const QString &text, std::chrono::milliseconds duration)
{
    m_kind = kind;
    m_duration = duration;
    const bool success = kind == Kind::success;
    setStyleSheet(QStringLiteral("#authMessageBar { background: %1; border-radius: 12px; }"
                                 "QLabel { color: white; font-size: 14px; } QLabel#authMessageTitle { font-weight: 700; }"
                                 "IconView { color: white; }")
                      .arg(success ? QStringLiteral("#2E7D32") : QStringLiteral("#C62828")));
    m_icon->setIconName(success ? QStringLiteral("check_circle") : QStringLiteral("error_outline"));
    m_title->setText(title);
    m_title->setVisible(!title.isEmpty());
    m_text->setText(text);
    place();
    show();
    // Siblings created after the bar would otherwise cover it.
    raise();
    if (m_autoHide)
        m_timer.start(duration);
}

// isHidden() tells whether the label itself was hidden, so the title can be read even while the
// bar or its page is not on screen.
QString AuthMessageBar::title() const { return m_title->isHidden() ? QString() : m_title->text(); }

QString AuthMessageBar::text() const { return m_text->text(); }

bool AuthMessageBar::eventFilter(QObject *watched, QEvent *event)
{
    // The event is only observed; the page still handles its own resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

void AuthMessageBar::place()
{
    QWidget *page = parentWidget();
    // A page 1000 wide gives a bar of 560 at x = 220, and one 400 wide gives 368 at x = 16. Below
    // 232 the minimum of 200 applies.
    const int width = std::min(560, page->width() - 32);
    setFixedWidth(std::max(width, 200));
    // The width must be fixed first, because the height of the wrapped text depends on it.
    adjustSize();
    move((page->width() - this->width()) / 2, page->height() - height() - 24);
}
