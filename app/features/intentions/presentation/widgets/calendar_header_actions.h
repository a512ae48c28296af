#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QDateTime>
#include <QFuture>
#include <QList>

#include <functional>

class QWidget;

namespace intentions {

// The dialogs and documents the calendar opens that live beside it: each entry is filled by
// its owner in the program's wiring; until then it tells the user it is not there yet.
struct CalendarHeaderActions {
    // The 30-day series wizard from the given day; true when it saved the series.
    std::function<QFuture<bool>(QWidget *context, const QDateTime &startDate)> openGregorianWizard;
    // The reminders of one day's intentions.
    std::function<void(QWidget *context, const QDateTime &day)> openReminders;
    std::function<void(QWidget *context)> openReceipt;
    std::function<void(QWidget *context)> openListPrintout;
    std::function<void(QWidget *context, const QList<Intention> &intentions, const QString &parishName)> printSacristySheet;
    // Confirmations and reminders of one intention (e-mail, SMS, messenger, ticket).
    std::function<void(QWidget *context, const Intention &intention)> openNotifications;
};

extern const Provider<CalendarHeaderActions> calendarHeaderActionsProvider;

} // namespace intentions
