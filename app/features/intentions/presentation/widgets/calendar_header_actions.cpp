/*
 * Binds the calendar's action table to the real dialogs and the sacristy sheet generator. Widgets
 * read the table through the provider and call an entry with their own widget as context, and the
 * entry adds the container, so callers such as the intention card need no dialog headers.
 */
#include "features/intentions/presentation/widgets/calendar_header_actions.h"

#include "features/intentions/presentation/dialogs/daily_reminders_batch_dialog.h"
#include "features/intentions/presentation/dialogs/gregorian_series_wizard_dialog.h"
#include "features/intentions/presentation/dialogs/intention_notification_dialog.h"
#include "features/intentions/presentation/dialogs/print_intention_receipt_dialog.h"
#include "features/intentions/presentation/dialogs/print_intentions_dialog.h"
#include "features/intentions/presentation/services/zakrystia_intentions_pdf_generator.h"

namespace intentions {

// The calendar's dialogs and documents; tests put recording actions in their place.
const Provider<CalendarHeaderActions> calendarHeaderActionsProvider{
    "calendarHeaderActionsProvider", [](ProviderContainer &c) {
        // The entries run after this function has returned, so each copies this pointer; the
        // container must outlive every copy of them.
        ProviderContainer *container = &c;
        auto actions = std::make_shared<CalendarHeaderActions>();
        // The one entry that hands back a future: the caller can wait for it and learn whether a
        // series was saved.
        actions->openGregorianWizard = [container](QWidget *context, const QDateTime &start) {
            return showGregorianSeriesWizard(context, *container, start);
        };
        actions->openReminders = [container](QWidget *context, const QDateTime &day) {
            showDailyRemindersBatchDialog(context, *container, day);
        };
        actions->openReceipt = [container](QWidget *context) { showPrintIntentionReceiptDialog(context, *container); };
        actions->openListPrintout = [container](QWidget *context) { showPrintIntentionsDialog(context, *container); };
        // The entry returns void, so the generator's result is dropped here and the caller can't
        // learn the outcome from this call.
        actions->printSacristySheet = [container](QWidget *context, const QList<Intention> &list,
                                                  const QString &parishName) {
            (void)ZakrystiaIntentionsPdfGenerator::printZakrystiaSheet(context, *container, list, parishName);
        };
        // The card tests this entry before calling it, so in a replacement table that leaves it
        // empty the card's notifications button does nothing.
        actions->openNotifications = [container](QWidget *context, const Intention &intention) {
            showIntentionNotificationDialog(context, *container, intention);
        };
        return actions;
    }};

} // namespace intentions
