#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"

#include <QFuture>
#include <QList>

#include <functional>

class QWidget;

// What the home dashboard opens of other areas that are assembled with the program. Each
// hook left empty shows nothing there, or says that the action is not available.
struct DashboardHooks {
    using WidgetFactory = std::function<QWidget *(ProviderContainer &, QWidget *parent)>;
    // The card of the database's health, in both layouts.
    WidgetFactory databaseHealthCard;
    // The home page of a parishioner, shown in place of the office's.
    WidgetFactory parishionerDashboard;
    // The intention form for an existing intention (without it: the form for its day and time).
    std::function<void(QWidget *context, const intentions::Intention &)> editIntention;
    // Builds the sacristy sheet of the intentions and hands it to the print dialog.
    std::function<QFuture<void>(QWidget *context, const QList<intentions::Intention> &, const QString &parishName)>
        printSacristySheet;
    // The application's health dialog (the "Diagnostyka" action).
    std::function<void(QWidget *context)> showAppHealth;
};

extern const Provider<DashboardHooks> dashboardHooksProvider;
