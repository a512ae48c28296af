/*
 * Lets the user choose a first and a last day on two calendars that push each other so the range
 * stays in order. The constructor sets the limits and the starting selection before it connects
 * the handlers, and range() puts the two days in order when read. pick() hosts the widget in a
 * modal dialog and turns the dialog's untyped result into an optional range.
 */
#include "features/audit_logs/presentation/dialogs/date_range_dialog.h"

#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/kit_calendar.h"

#include <QCalendarWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace audit {

DateRangeDialog::DateRangeDialog(const std::optional<Range> &current, const QDate &today, QWidget *parent)
    : QWidget(parent), m_start(new KitCalendar), m_end(new KitCalendar)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    for (auto [calendar, title] : {std::pair{m_start, "Od"}, std::pair{m_end, "Do"}}) {
        // The limits are set before the dates are preset below, and a calendar moves a date
        // outside them to the nearest allowed day. With today at 10 March 2025 the last day is 10
        // March 2026.
        calendar->setDateRange(QDate(2020, 1, 1), today.addDays(365));
        auto *column = new QVBoxLayout;
        column->addWidget(new QLabel(QString::fromUtf8(title)));
        column->addWidget(calendar);
        row->addLayout(column);
    }
    // Without a current range both calendars start on today, so applying at once gives a range of
    // one day.
    const Range initial = current.value_or(Range{today, today});
    m_start->setSelectedDate(initial.first);
    m_end->setSelectedDate(initial.second);
    // Moving the start to 10 May with the end on 5 May takes the end to 10 May too. That change
    // fires the end's handler, which finds the days equal and stops, so the two handlers cannot
    // loop.
    connect(m_start, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_end->selectedDate() < m_start->selectedDate())
            m_end->setSelectedDate(m_start->selectedDate());
    });
    connect(m_end, &QCalendarWidget::selectionChanged, this, [this] {
        if (m_end->selectedDate() < m_start->selectedDate())
            m_start->setSelectedDate(m_end->selectedDate());
    });
}

// The handlers run only on a change made after construction, so a reversed range passed in is
// still reversed here until a calendar moves; the swap puts it right.
DateRangeDialog::Range DateRangeDialog::range() const
{
    const QDate a = m_start->selectedDate();
    const QDate b = m_end->selectedDate();
    return a <= b ? Range{a, b} : Range{b, a};
}

QFuture<std::optional<DateRangeDialog::Range>> DateRangeDialog::pick(QWidget *context, const std::optional<Range> &current)
{
    auto *picker = new DateRangeDialog(current, QDate::currentDate());
    auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
    auto *choose = new QPushButton(QStringLiteral("Zastosuj"));
    auto *frame = new AppDialog(QStringLiteral("Zakres dat"), picker, {cancel, choose}, 640);
    ModalDialogHost::setMainAction(choose);
    QObject::connect(cancel, &QPushButton::clicked, frame, [frame] { frame->closeDialog(); });
    QObject::connect(choose, &QPushButton::clicked, frame, [frame, picker] {
        // The host is looked up at the click, after showModal below has been called; without a
        // host the click does nothing.
        if (auto *host = ModalDialogHost::of(frame))
            host->finish(picker->range());
    });
    return showModal(context, frame).then([](const std::any &result) -> std::optional<Range> {
        // The pointer form of any_cast gives null for an empty or differently typed result instead
        // of throwing, so closing without a choice ends in nullopt.
        if (const auto *range = std::any_cast<Range>(&result))
            return *range;
        return std::nullopt;
    });
}

} // namespace audit
