/*
 * Turns locations into a stack of entries and the stack into visible widgets. go and push both
 * resolve the location (redirects first, then the route table), make entries for the matches and
 * hand the new stack to setStack, which pop uses as well. setStack drops the pages no longer used
 * and lets syncView place the rest in the outlet or the shell, before locationChanged is sent. go
 * replaces the whole stack but reuses pages that still match; push adds a single entry on top.
 */
#include "kit/router/router.h"

#include "kit/router/page_parent.h"
#include "kit/router/router_outlet.h"
#include "kit/router/shell_frame.h"

#include <QUrl>

namespace {
// Set only while a page builder runs and put back afterwards.
QPointer<QWidget> buildingParent;
}

QWidget *routerPageParent() { return buildingParent.data(); }

// The first navigation happens right here, so the redirect and the page builders run before a view
// exists and before anyone can connect to the signals.
Router::Router(ProviderContainer &container, Config config, QObject *parent)
    : QObject(parent), m_container(container), m_config(std::move(config))
{
    go(m_config.initialLocation);
}

Router::~Router()
{
    // Pages not (or no longer) placed in a view belong to the router.
    for (const Entry &e : std::as_const(m_stack))
        if (e.page && !e.page->parent())
            delete e.page;
    if (m_shell && !m_shell->parent())
        delete m_shell;
}

QWidget *Router::view()
{
    if (!m_outlet) {
        m_outlet = new RouterOutlet;
        m_outlet->setAnimated(m_config.animate);
        // The stack has been filled since the constructor; its pages get their place only now.
        syncView(true);
    }
    return m_outlet;
}

// Follows redirects until one answers none or the current location. The redirect sees the path
// only, but the query survives when it lets the location stay.
Router::Resolution Router::resolve(const QString &location) const
{
    Resolution r;
    QString current = location.isEmpty() ? QStringLiteral("/") : location;
    QStringList chain{current};
    int redirects = 0;
    while (m_config.redirect) {
        const std::optional<QString> target = m_config.redirect(locationPath(current));
        if (!target || *target == current)
            break;
        chain << *target;
        // The chain holds every location visited: "/a" to "/b" and back to "/a" counts "/a" twice
        // and ends here.
        if (chain.count(*target) > 1) {
            r.location = location;
            r.error = QStringLiteral("redirect loop detected ") + chain.join(QStringLiteral(" => "));
            return r;
        }
        // With a limit of 5 the fifth redirect is still followed and the sixth fails. The result
        // carries the location first asked for, so refresh can try it again.
        if (++redirects > m_config.redirectLimit) {
            r.location = location;
            r.error = QStringLiteral("too many redirects ") + chain.join(QStringLiteral(" => "));
            return r;
        }
        current = *target;
    }
    r.location = current;
    r.matches = matchLocation(m_config.routes, current);
    if (r.matches.isEmpty())
        r.error = QStringLiteral("no routes for location: ") + current;
    return r;
}

Router::Entry Router::makeEntry(const RouteMatch &match, const QList<Entry> &reusable)
{
    // A page is reused when both its matched path and its pattern agree. Going from
    // "/admin/core?tab=1" to "/admin/core?tab=2" keeps the widget and updates only the entry's
    // match; the builder does not run again.
    for (const Entry &e : reusable) {
        if (!e.isError && e.page && e.match.pageKey() == match.pageKey() && e.match.pattern == match.pattern) {
            Entry kept = e;
            kept.match = match;
            return kept;
        }
    }
    Entry e;
    e.match = match;
    RouteContext context{m_container, *this};
    if (match.route && match.route->build) {
        // A builder may navigate and so build another page inside this call; restoring the outer
        // value keeps the two apart. Shell pages get null because the shell takes them in later.
        const QPointer<QWidget> outer = buildingParent;
        buildingParent = match.inShell ? nullptr : m_outlet.data();
        e.page = match.route->build(match, context);
        buildingParent = outer;
    }
    if (e.page)
        e.page->setProperty("routeLocation", match.matchedLocation);
    return e;
}

// The entry's match is not marked as inside the shell, so the error page is shown directly in the
// outlet.
Router::Entry Router::makeErrorEntry(const QString &location, const QString &error)
{
    Entry e;
    e.isError = true;
    e.match.location = location;
    e.match.path = locationPath(location);
    e.match.matchedLocation = e.match.path;
    RouteContext context{m_container, *this};
    if (m_config.error)
        e.page = m_config.error(error, context);
    return e;
}

void Router::go(const QString &location)
{
    const Resolution r = resolve(location);
    QList<Entry> stack;
    // An error replaces the whole stack with one entry, so there is nothing to pop back to.
    if (r.error) {
        stack.append(makeErrorEntry(r.location, *r.error));
        m_error = r.error;
    } else {
        m_error.reset();
        for (qsizetype i = 0; i < r.matches.size(); ++i) {
            RouteMatch m = r.matches[i];
            if (i + 1 < r.matches.size()) {
                // A level below the top is shown at its own location once the top is popped.
                m.location = m.path = m.matchedLocation;
                m.query = QUrlQuery();
            }
            // m_stack is still the old stack here, which is what lets its pages be reused.
            stack.append(makeEntry(m, m_stack));
        }
    }
    setStack(std::move(stack), true);
}

void Router::push(const QString &location)
{
    const Resolution r = resolve(location);
    QList<Entry> stack = m_stack;
    if (r.error) {
        stack.append(makeErrorEntry(r.location, *r.error));
        m_error = r.error;
    } else {
        m_error.reset();
        // Only the deepest level is pushed, not its parents. The empty list forces a new page:
        // with a shared widget, two entries would hold the same page and popping one could not
        // drop it.
        stack.append(makeEntry(r.matches.last(), {}));
    }
    setStack(std::move(stack), true);
    Q_EMIT pushed(currentLocation());
}

void Router::pop()
{
    // At least two entries are needed, so the stack.last() below is valid after the top is taken.
    if (!canPop())
        return;
    QList<Entry> stack = m_stack;
    const Entry top = stack.takeLast();
    // If the entry now on top is an error page, its error stays current.
    if (!stack.last().isError)
        m_error.reset();
    setStack(std::move(stack), false);
    Q_EMIT popped(top.match.location);
}

// Navigates only when the redirect now leads elsewhere or an error appeared or went away. An
// unconditional go would replace pushed pages with the plain levels of the location.
void Router::refresh()
{
    if (m_stack.isEmpty())
        return;
    const QString here = currentLocation();
    const Resolution r = resolve(here);
    if (r.location != here || r.error.has_value() != m_error.has_value())
        go(here);
}

void Router::goNamed(const QString &name, const QMap<QString, QString> &pathParameters,
                     const QMap<QString, QString> &queryParameters)
{
    go(namedLocation(name, pathParameters, queryParameters));
}

void Router::pushNamed(const QString &name, const QMap<QString, QString> &pathParameters,
                       const QMap<QString, QString> &queryParameters)
{
    push(namedLocation(name, pathParameters, queryParameters));
}

QString Router::namedLocation(const QString &name, const QMap<QString, QString> &pathParameters,
                              const QMap<QString, QString> &queryParameters) const
{
    QString pattern = patternOfName(m_config.routes, name);
    if (pattern.isEmpty())
        return QStringLiteral("/") + name; // shows the error page, like any unknown location
    // With id = "a/b", "/families/:id" becomes "/families/a%2Fb": the encoded slash keeps the
    // value in one segment, and matching decodes it again. A parameter that was not given leaves
    // its part empty.
    QStringList parts = pattern.split(u'/');
    for (QString &part : parts)
        if (part.startsWith(u':'))
            part = QString::fromUtf8(QUrl::toPercentEncoding(pathParameters.value(part.mid(1))));
    QString location = parts.join(u'/');
    if (!queryParameters.isEmpty()) {
        QUrlQuery query;
        for (auto it = queryParameters.cbegin(); it != queryParameters.cend(); ++it)
            query.addQueryItem(it.key(), it.value());
        location += QStringLiteral("?") + query.toString(QUrl::FullyEncoded);
    }
    return location;
}

QString Router::currentLocation() const { return m_stack.isEmpty() ? QString() : m_stack.last().match.location; }

QList<RouteMatch> Router::currentMatches() const
{
    QList<RouteMatch> out;
    if (m_stack.isEmpty() || m_stack.last().isError)
        return out;
    for (const Entry &e : m_stack)
        if (!e.isError)
            out.append(e.match);
    return out;
}

QWidget *Router::currentPage() const { return m_stack.isEmpty() ? nullptr : m_stack.last().page.data(); }

void Router::setStack(QList<Entry> stack, bool forward)
{
    // Pages whose location left the stack go; the others are kept as they are.
    for (const Entry &old : std::as_const(m_stack)) {
        // Pages are compared as widgets, not by location, so a new page for the same location does
        // not save the old one.
        bool kept = false;
        for (const Entry &e : stack)
            kept = kept || (e.page && e.page == old.page);
        if (!kept && old.page)
            dropPage(old.page);
    }
    const QString before = currentLocation();
    m_stack = std::move(stack);
    syncView(forward);
    // go and push announce the location even if it is unchanged; pop does so only when it differs,
    // as when the same location lay twice on the stack.
    if (currentLocation() != before || forward)
        Q_EMIT locationChanged(currentLocation());
}

void Router::dropPage(QWidget *page)
{
    if (m_shell)
        m_shell->releasePage(page);
    page->hide();
    // The page may be the one whose signal led here.
    page->deleteLater();
}

void Router::syncView(bool forward)
{
    // Navigation works without a view; view() calls this again once there is an outlet.
    if (!m_outlet || m_stack.isEmpty())
        return;
    const Entry &top = m_stack.last();
    // Takes its picture of the outlet, so it must run before the pages are switched below.
    m_outlet->prepareTransition(forward);

    // One shell entry anywhere in the stack keeps the shell alive, even under a page that covers
    // it.
    bool needShell = false;
    for (const Entry &e : std::as_const(m_stack))
        needShell = needShell || (!e.isError && e.match.inShell);

    if (needShell && !m_shell && m_config.shell) {
        RouteContext context{m_container, *this};
        m_shell = m_config.shell(context);
        if (m_shell)
            m_outlet->addPage(m_shell);
    }
    for (const Entry &e : std::as_const(m_stack)) {
        if (!e.page)
            continue;
        // A page with a parent has been placed already. If no shell could be built, shell pages go
        // straight into the outlet.
        if (!e.isError && e.match.inShell && m_shell) {
            if (e.page->parentWidget() == nullptr)
                m_shell->showPage(e.page);
        } else {
            m_outlet->addPage(e.page);
        }
    }
    // Comes after the loop, which may have shown lower pages in the shell; the top page has to be
    // the last one shown.
    if (top.page && !top.isError && top.match.inShell && m_shell) {
        m_shell->showPage(top.page);
        m_shell->setCurrentLocation(top.match.location);
        m_outlet->showPage(m_shell);
    } else if (top.page) {
        m_outlet->showPage(top.page);
    }
    // No entry left in the stack needs the shell. Clearing m_shell before the delayed delete makes
    // the next shell page build a new one instead of using the one about to go.
    if (!needShell && m_shell) {
        ShellFrame *shell = m_shell;
        m_shell = nullptr;
        shell->hide();
        shell->deleteLater();
    }
}
