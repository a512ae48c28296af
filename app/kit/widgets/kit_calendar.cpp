#include "kit/widgets/kit_calendar.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"

#include <QEvent>
#include <QTextCharFormat>
#include <QToolButton>

KitCalendar::KitCalendar(QWidget *parent) : QCalendarWidget(parent)
{
    setLocale(QLocale(QLocale::Polish, QLocale::Poland));
    setFirstDayOfWeek(Qt::Monday);
    setHorizontalHeaderFormat(QCalendarWidget::ShortDayNames);
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(false);
    applyTheme();
}

void KitCalendar::changeEvent(QEvent *event)
{
    QCalendarWidget::changeEvent(event);
    // Placed under another window (a dialog of the dark theme) or given a new style sheet.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::StyleChange)
        applyTheme();
}

void KitCalendar::applyTheme()
{
    const SorviaTheme theme = themeOf(this);
    const SorviaColors &c = theme.colors;
    const struct {
        const char *name;
        const char *icon;
        bool mirrored;
    } arrows[] = {{"qt_calendar_prevmonth", "chevron_right", true}, {"qt_calendar_nextmonth", "chevron_right", false}};
    for (const auto &arrow : arrows) {
        if (auto *button = findChild<QToolButton *>(QString::fromLatin1(arrow.name))) {
            QPixmap icon = sorviaIcon(QString::fromLatin1(arrow.icon), c.heading, 20, devicePixelRatioF());
            if (arrow.mirrored)
                icon = QPixmap::fromImage(icon.toImage().mirrored(true, false));
            button->setIcon(QIcon(icon));
            button->setIconSize(QSize(20, 20));
        }
    }

    // The day names sit on the calendar's card, not on a band of the palette's alternate colour.
    QTextCharFormat header;
    header.setForeground(c.muted);
    header.setBackground(c.card);
    header.setFontWeight(QFont::DemiBold);
    setHeaderTextFormat(header);
    QTextCharFormat weekday;
    weekday.setForeground(c.body);
    QTextCharFormat weekend;
    // Saturdays and Sundays stand apart in the heading colour, as readable as any other day.
    weekend.setForeground(c.heading);
    weekend.setFontWeight(QFont::DemiBold);
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        setWeekdayTextFormat(Qt::DayOfWeek(day), day >= Qt::Saturday ? weekend : weekday);
}
