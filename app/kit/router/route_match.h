#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QUrlQuery>

#include <functional>

class ProviderContainer;
class QWidget;
class Router;
struct RouteMatch;

// What a page builder may use.
struct RouteContext {
    ProviderContainer &container;
    Router &router;
};

using PageBuilder = std::function<QWidget *(const RouteMatch &, RouteContext &)>;

// One route: its path (relative to the parent's for a child), its name for goNamed and
// pushNamed (may be empty), the page it builds, and its children in matching order.
struct RouteDef {
    QString path;
    QString name;
    PageBuilder build;
    QList<RouteDef> children;
    // Shown inside the signed-in shell; children follow their parent.
    bool inShell = false;
};

// One level of a matched location.
struct RouteMatch {
    QString location;        // path and query as asked for, e.g. /admin/core?tab=2
    QString path;            // without the query
    QString matchedLocation; // what this level matched, e.g. /families for /families/42
    QString pattern;         // the full pattern, e.g. /families/:id
    QString name;
    QMap<QString, QString> pathParameters;
    QUrlQuery query;
    bool inShell = false;
    const RouteDef *route = nullptr;

    // The key under which the router keeps this level's page.
    QString pageKey() const { return matchedLocation; }
};

// The path part of a location ("/a/b?x=1" gives "/a/b").
QString locationPath(const QString &location);

// The levels that a location matches, parent first; empty when no route matches. Routes
// are tried in their order, children in theirs.
QList<RouteMatch> matchLocation(const QList<RouteDef> &routes, const QString &location);

// The route named `name` as a full pattern ("/families/:id"), or empty.
QString patternOfName(const QList<RouteDef> &routes, const QString &name);
