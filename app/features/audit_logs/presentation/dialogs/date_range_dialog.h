#pragma once

#include <QDate>
#include <QFuture>
#include <QWidget>

#include <optional>
#include <utility>

class QCalendarWidget;

namespace audit {

// Picks a range of days on two calendars, limited to 1 January 2020 up to a year ahead.
class DateRangeDialog : public QWidget {
    Q_OBJECT
public:
    using Range = std::pair<QDate, QDate>;

    explicit DateRangeDialog(const std::optional<Range> &current, const QDate &today, QWidget *parent = nullptr);

    QCalendarWidget *startCalendar() const { return m_start; }
    QCalendarWidget *endCalendar() const { return m_end; }
    // The chosen range, the end never before the start.
    Range range() const;

    // None when cancelled.
    static QFuture<std::optional<Range>> pick(QWidget *context, const std::optional<Range> &current);

Q_SIGNALS:
    void accepted();
    void cancelled();

private:
    QCalendarWidget *m_start;
    QCalendarWidget *m_end;
};

} // namespace audit
