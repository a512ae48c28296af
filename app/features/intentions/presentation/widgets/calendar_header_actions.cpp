#include "features/intentions/presentation/widgets/calendar_header_actions.h"

#include "core/widgets/sorvia_toast.h"

#include <QPointer>
#include <QWidget>

namespace intentions {

namespace {
void note(QWidget *context)
{
    if (context)
        SorviaToast::info(context, QStringLiteral("Ta funkcja będzie dostępna wkrótce."));
}
} // namespace

CalendarHeaderActions CalendarHeaderActions::notYetAvailable()
{
    CalendarHeaderActions a;
    a.openGregorianWizard = [](QWidget *context, const QDateTime &) {
        note(context);
        return QtFuture::makeReadyFuture(false);
    };
    a.openReminders = [](QWidget *context, const QDateTime &) { note(context); };
    a.openReceipt = [](QWidget *context) { note(context); };
    a.openListPrintout = [](QWidget *context) { note(context); };
    a.printSacristySheet = [](QWidget *context, const QList<Intention> &, const QString &) { note(context); };
    a.openNotifications = [](QWidget *context, const Intention &) { note(context); };
    return a;
}

const Provider<CalendarHeaderActions> calendarHeaderActionsProvider{
    "calendarHeaderActionsProvider",
    [](ProviderContainer &) { return std::make_shared<CalendarHeaderActions>(CalendarHeaderActions::notYetAvailable()); }};

} // namespace intentions
