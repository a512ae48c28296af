/*
 * Turns three kinds of navigation into one report: each handler puts its arguments into the order
 * shown now, shown before, and onScreenChanged names both routes and sends the same values to
 * monitoring first, then to analytics.
 */
#include "core/services/sorvia_telemetry_observer.h"

#include "core/services/monitoring_service.h"
#include "core/services/open_panel_analytics_service.h"

SorviaTelemetryObserver::SorviaTelemetryObserver(OpenPanelAnalyticsService &analytics, MonitoringService &monitoring)
    : m_analytics(analytics), m_monitoring(monitoring)
{
}

QString SorviaTelemetryObserver::extractRouteName(const std::optional<ObservedRoute> &route)
{
    if (!route)
        return QStringLiteral("unknown");
    // A route without a name is reported under its type's name.
    return route->name.isEmpty() ? route->typeName : route->name;
}

void SorviaTelemetryObserver::didPush(const std::optional<ObservedRoute> &route,
                                      const std::optional<ObservedRoute> &previousRoute)
{
    onScreenChanged(route, previousRoute, QStringLiteral("push"));
}

// After a pop the route below shows again; the popped one is where the user came from.
void SorviaTelemetryObserver::didPop(const std::optional<ObservedRoute> &route,
                                     const std::optional<ObservedRoute> &previousRoute)
{
    // Popping details over list gives to = list, from = details.
    onScreenChanged(previousRoute, route, QStringLiteral("pop"));
}

void SorviaTelemetryObserver::didReplace(const std::optional<ObservedRoute> &newRoute,
                                         const std::optional<ObservedRoute> &oldRoute)
{
    // The new route takes the place of the old, so no swap is needed here, unlike in didPop.
    onScreenChanged(newRoute, oldRoute, QStringLiteral("replace"));
}

void SorviaTelemetryObserver::onScreenChanged(const std::optional<ObservedRoute> &route,
                                              const std::optional<ObservedRoute> &previous, const QString &action)
{
    const QString to = extractRouteName(route);
    // No shown route, as after a pop with nothing below, means no report; a missing previous route
    // is sent as "unknown" instead.
    if (to == QLatin1String("unknown"))
        return;
    const QString from = extractRouteName(previous);
    m_monitoring.breadcrumb(QStringLiteral("navigation.route"),
                            QStringLiteral("Navigation [%1]: %2 -> %3").arg(action, from, to),
                            {{"from", from}, {"to", to}, {"action", action}});
    m_analytics.trackEvent(QStringLiteral("screen_view"),
                           {{"screen_name", to}, {"previous_screen", from}, {"action", action}});
}
