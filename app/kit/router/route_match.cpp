/*
 * Compares a location with the route table segment by segment and returns the chain of levels from
 * the outermost route to the one that uses up the whole path. The search goes depth first in table
 * order and backs out of a branch that leaves segments over. Looking up a pattern by name walks
 * the same tree and joins paths the same way, so both give the same full patterns.
 */
#include "kit/router/route_match.h"

#include <QUrl>

namespace {
// Empty parts are skipped, so "/a//b/" matches like "/a/b", and "/" has no segments at all.
QStringList segments(const QString &path) { return path.split(u'/', Qt::SkipEmptyParts); }

// A child path with a leading slash stands alone and ignores its parent. Under "/" the child
// "settings" gives "/settings", without a doubled slash.
QString joinPath(const QString &parent, const QString &child)
{
    if (child.startsWith(u'/'))
        return child;
    if (parent.isEmpty() || parent == QLatin1String("/"))
        return QStringLiteral("/") + child;
    return parent + QStringLiteral("/") + child;
}

// Matches the first pattern segments against the location's; collects parameters.
bool matchPrefix(const QStringList &pattern, const QStringList &actual, QMap<QString, QString> &params)
{
    // This also keeps actual[i] below in range.
    if (pattern.size() > actual.size())
        return false;
    // "/families/:id" against "/families/42" stores id = "42". A later mismatch can leave
    // parameters already inserted, so callers pass a copy.
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QString &p = pattern[i];
        if (p.startsWith(u':'))
            params.insert(p.mid(1), QUrl::fromPercentEncoding(actual[i].toUtf8()));
        else if (p != actual[i])
            return false;
    }
    return true;
}

// Writes to `out` only on success. The pattern is the full one, so each level is compared again
// from the first segment.
bool matchRoute(const RouteDef &route, const QString &parentPattern, bool inShell, const QStringList &actual,
                const QMap<QString, QString> &parentParams, QList<RouteMatch> &out)
{
    const QString pattern = joinPath(parentPattern, route.path);
    const QStringList patternSegments = segments(pattern);
    QMap<QString, QString> params = parentParams;
    if (!matchPrefix(patternSegments, actual, params))
        return false;

    RouteMatch level;
    level.pattern = pattern;
    level.name = route.name;
    level.pathParameters = params;
    level.inShell = inShell || route.inShell;
    // Points into the caller's route table, which must stay alive and unchanged while the match is
    // used.
    level.route = &route;
    level.matchedLocation = QStringLiteral("/") + QStringList(actual.mid(0, patternSegments.size())).join(u'/');

    // No segments are left, so this route is the last level. Otherwise a child has to take the
    // rest: for "/families/42/edit" the level "/families/:id" counts only if one of its children
    // matches "edit".
    if (patternSegments.size() == actual.size()) {
        out.append(level);
        return true;
    }
    // The first child that fits wins, so a fixed path such as "new" has to stand before ":id" in
    // the table.
    for (const RouteDef &child : route.children) {
        QList<RouteMatch> below;
        if (matchRoute(child, pattern, level.inShell, actual, params, below)) {
            out.append(level);
            out.append(below);
            return true;
        }
    }
    return false;
}

QString findName(const QList<RouteDef> &routes, const QString &parent, const QString &name)
{
    for (const RouteDef &r : routes) {
        const QString pattern = joinPath(parent, r.path);
        if (r.name == name)
            return pattern;
        const QString below = findName(r.children, pattern, name);
        if (!below.isEmpty())
            return below;
    }
    return {};
}
} // namespace

QString locationPath(const QString &location)
{
    const qsizetype q = location.indexOf(u'?');
    return q < 0 ? location : location.left(q);
}

QList<RouteMatch> matchLocation(const QList<RouteDef> &routes, const QString &location)
{
    const QString path = locationPath(location);
    const qsizetype q = location.indexOf(u'?');
    const QUrlQuery query(q < 0 ? QString() : location.mid(q + 1));
    const QStringList actual = segments(path);
    for (const RouteDef &route : routes) {
        QList<RouteMatch> out;
        if (matchRoute(route, QString(), false, actual, {}, out)) {
            // Every level gets the full location and query here; Router::go narrows them for the
            // levels below the top.
            for (RouteMatch &m : out) {
                m.location = location;
                m.path = path;
                m.query = query;
            }
            return out;
        }
    }
    return {};
}

QString patternOfName(const QList<RouteDef> &routes, const QString &name) { return findName(routes, QString(), name); }
