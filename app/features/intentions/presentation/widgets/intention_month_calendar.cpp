/*
 * Draws a six-week month grid with count badges and turns mouse input into day choices or month
 * changes. The setters only store a value and ask for a repaint; the geometry is worked out anew
 * from the focused day on each call, so painting and hit testing agree. Mouse input changes
 * neither the month nor the selection here: a release emits daySelected or pageChanged, and the
 * receiver must call the setters for the view to move.
 */
#include "features/intentions/presentation/widgets/intention_month_calendar.h"

#include "kit/theme/app_theme.h"

#include <QMouseEvent>
#include <QPainter>

namespace intentions {

IntentionMonthCalendar::IntentionMonthCalendar(QWidget *parent)
    : QWidget(parent), m_focused(QDate::currentDate()), m_selected(QDate::currentDate())
{
    setObjectName(QStringLiteral("intentionMonthCalendar"));
    setMouseTracking(false);
}

void IntentionMonthCalendar::setFocusedDay(const QDate &day)
{
    // An invalid date is ignored, so gridStart() can count on a valid month and year.
    if (!day.isValid())
        return;
    // A day past either end moves to that end: 10 February 2031 becomes 31 December 2030.
    m_focused = std::clamp(day, firstDay(), lastDay());
    update();
}

void IntentionMonthCalendar::setSelectedDay(const QDate &day)
{
    // Unlike the focused day this is neither checked nor clamped: an invalid date matches no cell,
    // so nothing is filled.
    m_selected = day;
    update();
}

void IntentionMonthCalendar::setCounts(const QHash<QDate, int> &counts)
{
    m_counts = counts;
    update();
}

QDate IntentionMonthCalendar::gridStart() const
{
    const QDate first(m_focused.year(), m_focused.month(), 1);
    // dayOfWeek() runs from 1 for Monday to 7. For May 2024 the 1st is a Wednesday (3), so the
    // grid starts two days earlier, on Monday 29 April.
    return first.addDays(-(first.dayOfWeek() - 1));
}

int IntentionMonthCalendar::headerHeight() const { return fontMetrics().height() + 12; }

QRect IntentionMonthCalendar::cellRect(const QDate &day) const
{
    const qint64 index = gridStart().daysTo(day);
    // A day outside the 42 shown gets an empty rectangle.
    if (index < 0 || index >= 42)
        return {};
    const int top = headerHeight();
    const int w = width() / 7;
    const int h = (height() - top) / 6;
    return QRect(int(index % 7) * w, top + int(index / 7) * h, w, h);
}

QDate IntentionMonthCalendar::dayAt(const QPoint &pos) const
{
    const int top = headerHeight();
    // A point in the weekday header, or a widget too small for a grid, gives an invalid date,
    // which callers must check for.
    if (pos.y() < top || width() < 7 || height() <= top)
        return {};
    // Integer division leaves spare pixels at the edge, and min() gives them to the last column:
    // at width 400 a column is 57 wide, so x = 399 yields 7 and becomes 6. max(1, ...) prevents a
    // division by zero, as for a grid under 6 pixels high.
    const int col = std::min(6, pos.x() / std::max(1, width() / 7));
    const int row = std::min(5, (pos.y() - top) / std::max(1, (height() - top) / 6));
    return gridStart().addDays(row * 7 + col);
}

void IntentionMonthCalendar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const SorviaColors colors = themeOf(this).colors;
    static const QStringList names{QStringLiteral("Pn"), QStringLiteral("Wt"), QStringLiteral("Śr"), QStringLiteral("Cz"),
                                   QStringLiteral("Pt"), QStringLiteral("So"), QStringLiteral("Nd")};
    const int w = width() / 7;
    QFont base = font();
    QFont bold = base;
    bold.setBold(true);
    for (int i = 0; i < 7; ++i) {
        p.setFont(i >= 5 ? bold : base);
        p.setPen(i >= 5 ? colors.primary : colors.muted);
        p.drawText(QRect(i * w, 0, w, headerHeight()), Qt::AlignCenter, names[i]);
    }
    const QDate today = QDate::currentDate();
    const QDate start = gridStart();
    for (int i = 0; i < 42; ++i) {
        const QDate day = start.addDays(i);
        const QRect cell = cellRect(day);
        const bool inMonth = day.month() == m_focused.month();
        const bool inRange = day >= firstDay() && day <= lastDay();
        const bool weekend = day.dayOfWeek() >= 6;
        const int d = std::min(cell.width(), cell.height()) - 8;
        const QRectF circle(cell.center().x() - d / 2.0, cell.center().y() - d / 2.0, d, d);
        QColor text = weekend ? colors.primary : colors.heading;
        // The selection wins over today: when both fall on one day it is filled, not ringed.
        if (day == m_selected) {
            p.setPen(Qt::NoPen);
            p.setBrush(colors.primary);
            p.drawEllipse(circle);
            text = Qt::white;
        } else if (day == today) {
            p.setPen(QPen(colors.primary, 1.5));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(circle);
        }
        // Dimming does not mean disabled: a neighbouring month's day can still be chosen if it
        // lies within the allowed range.
        if (!inMonth || !inRange)
            text.setAlphaF(0.4);
        p.setFont(weekend ? bold : base);
        p.setPen(text);
        p.drawText(cell, Qt::AlignCenter, QString::number(day.day()));
        // value() gives 0 for a day without an entry, so such days get no badge.
        if (const int n = m_counts.value(day); n > 0) {
            QFont small = base;
            // A font set in pixels reports a point size of -1, so it has to be scaled by its pixel
            // size.
            if (base.pointSizeF() > 0)
                small.setPointSizeF(base.pointSizeF() * 0.75);
            else
                small.setPixelSize(std::max(8, base.pixelSize() * 3 / 4));
            small.setBold(true);
            const QString label = QString::number(n);
            const int bw = std::max(16, QFontMetrics(small).horizontalAdvance(label) + 8);
            const QRectF badge(cell.right() - bw - 2, cell.bottom() - 18, bw, 16);
            p.setPen(Qt::NoPen);
            p.setBrush(colors.secondary);
            p.drawRoundedRect(badge, 8, 8);
            p.setFont(small);
            p.setPen(Qt::white);
            p.drawText(badge, Qt::AlignCenter, label);
        }
    }
}

void IntentionMonthCalendar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressPos = event->position().toPoint();
    m_pressed = true;
}

void IntentionMonthCalendar::page(int months)
{
    // Counting from the 1st keeps addMonths() from shortening a day such as the 31st.
    const QDate first = QDate(m_focused.year(), m_focused.month(), 1).addMonths(months);
    if (first < QDate(2020, 1, 1) || first > QDate(2030, 12, 1))
        return;
    Q_EMIT pageChanged(first);
}

void IntentionMonthCalendar::mouseReleaseEvent(QMouseEvent *event)
{
    // A release counts only after a left press on this widget.
    if (!m_pressed || event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    const QPoint pos = event->position().toPoint();
    const int dx = pos.x() - m_pressPos.x();
    // From 60 pixels sideways the gesture is a drag, not a click. Press at x = 200 and release at
    // 130 gives dx = -70, which asks for the next month.
    if (std::abs(dx) >= swipeDistance) {
        page(dx < 0 ? 1 : -1);
        return;
    }
    const QDate day = dayAt(pos);
    if (!day.isValid() || day < firstDay() || day > lastDay())
        return;
    Q_EMIT daySelected(day, day);
}

} // namespace intentions
