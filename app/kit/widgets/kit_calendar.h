#pragma once

#include <QCalendarWidget>

// The month calendar of the program's date pickers in the kit's look: Polish day names from
// Monday, no week numbers or grid, the month arrows drawn from the kit's icons and the day
// names and weekends in the theme's colours (Qt's own red weekends and style arrows
// read poorly on the dark theme).
class KitCalendar : public QCalendarWidget {
    Q_OBJECT
public:
    explicit KitCalendar(QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTheme();
};
