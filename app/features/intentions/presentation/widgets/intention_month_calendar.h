#pragma once

#include <QDate>
#include <QHash>
#include <QWidget>

namespace intentions {

// The intentions calendar's month grid: weeks from Monday, the neighbouring months' days at
// the edges, weekends bold, today ringed, the selected day filled and a count badge on every
// day with intentions. It spans January 2020 to December 2030; a horizontal drag pages.
class IntentionMonthCalendar : public QWidget {
    Q_OBJECT
public:
    static constexpr int swipeDistance = 60;
    static QDate firstDay() { return QDate(2020, 1, 1); }
    static QDate lastDay() { return QDate(2030, 12, 31); }

    explicit IntentionMonthCalendar(QWidget *parent = nullptr);

    void setFocusedDay(const QDate &day);
    void setSelectedDay(const QDate &day);
    void setCounts(const QHash<QDate, int> &counts);
    QDate focusedDay() const { return m_focused; }
    QDate selectedDay() const { return m_selected; }
    int badgeCount(const QDate &day) const { return m_counts.value(day); }
    // The first day shown in the grid (a Monday) and the cell of a day.
    QDate gridStart() const;
    QRect cellRect(const QDate &day) const;
    QDate dayAt(const QPoint &pos) const;

    QSize sizeHint() const override { return {400, 340}; }
    QSize minimumSizeHint() const override { return {280, 240}; }

Q_SIGNALS:
    void daySelected(const QDate &selected, const QDate &focused);
    void pageChanged(const QDate &focused);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int headerHeight() const;
    void page(int months);

    QDate m_focused;
    QDate m_selected;
    QHash<QDate, int> m_counts;
    QPoint m_pressPos;
    bool m_pressed = false;
};

} // namespace intentions
