#pragma once

#include <QString>
#include <optional>

class MonitoringService;
class OpenPanelAnalyticsService;

// What the router tells about a route: its name when it has one, and its type's name.
struct ObservedRoute {
    QString name;
    QString typeName;
};

// A navigation observer of the router: every change of screen becomes a monitoring
// breadcrumb and a "screen_view" event.
class SorviaTelemetryObserver {
public:
    SorviaTelemetryObserver(OpenPanelAnalyticsService &analytics, MonitoringService &monitoring);

    void didPush(const std::optional<ObservedRoute> &route, const std::optional<ObservedRoute> &previousRoute);
    void didPop(const std::optional<ObservedRoute> &poppedRoute, const std::optional<ObservedRoute> &shownAgain);
    void didReplace(const std::optional<ObservedRoute> &newRoute, const std::optional<ObservedRoute> &oldRoute);

    static QString extractRouteName(const std::optional<ObservedRoute> &route);

private:
    void onScreenChanged(const std::optional<ObservedRoute> &route, const std::optional<ObservedRoute> &previous,
                         const QString &action);

    OpenPanelAnalyticsService &m_analytics;
    MonitoringService &m_monitoring;
};
