#pragma once

#include "kit/router/route_match.h"
#include "kit/router/shell_frame.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class ProviderContainer;
class RouterOutlet;

// The one router: the route table, the redirect, and the stack of pages. Pages are widgets
// made on navigation and kept while their location stays on the stack; pages of the shell
// live inside one ShellFrame, the others replace it.
class Router : public QObject {
    Q_OBJECT
public:
    // Where to go instead of the path (no query), or none to stay.
    using Redirect = std::function<std::optional<QString>(const QString &path)>;
    using ShellBuilder = std::function<ShellFrame *(RouteContext &)>;
    // Builds the page shown when nothing matches or redirects do not settle.
    using ErrorBuilder = std::function<QWidget *(const QString &error, RouteContext &)>;

    struct Config {
        QList<RouteDef> routes;
        ShellBuilder shell;
        ErrorBuilder error;
        Redirect redirect;
        int redirectLimit = 5;
        QString initialLocation = QStringLiteral("/splash");
        // Page changes cross-fade when on.
        bool animate = true;
    };

    Router(ProviderContainer &container, Config config, QObject *parent = nullptr);
    ~Router() override;

    // The view that shows the pages; made on first call, owned by whoever places it.
    QWidget *view();

    void go(const QString &location);
    void goNamed(const QString &name, const QMap<QString, QString> &pathParameters = {},
                 const QMap<QString, QString> &queryParameters = {});
    void push(const QString &location);
    void pushNamed(const QString &name, const QMap<QString, QString> &pathParameters = {},
                   const QMap<QString, QString> &queryParameters = {});
    bool canPop() const { return m_stack.size() > 1; }
    void pop();
    // Runs the redirect again for the current location.
    void refresh();

    // The location of the page on top (path and query).
    QString currentLocation() const;
    // The matched levels of the stack, bottom first; empty while the error page shows.
    QList<RouteMatch> currentMatches() const;
    QWidget *currentPage() const;
    std::optional<QString> currentError() const { return m_error; }
    QString namedLocation(const QString &name, const QMap<QString, QString> &pathParameters = {},
                          const QMap<QString, QString> &queryParameters = {}) const;
    ShellFrame *shell() const { return m_shell; }
    const QList<RouteDef> &routes() const { return m_config.routes; }

Q_SIGNALS:
    void locationChanged(const QString &location);
    // A page was taken off the stack.
    void popped(const QString &location);
    void pushed(const QString &location);

private:
    struct Entry {
        RouteMatch match;
        QPointer<QWidget> page;
        bool isError = false;
    };
    struct Resolution {
        QString location;
        QList<RouteMatch> matches;
        std::optional<QString> error;
    };

    Resolution resolve(const QString &location) const;
    Entry makeEntry(const RouteMatch &match, const QList<Entry> &reusable);
    Entry makeErrorEntry(const QString &location, const QString &error);
    void setStack(QList<Entry> stack, bool forward);
    void dropPage(QWidget *page);
    void syncView(bool forward);

    ProviderContainer &m_container;
    Config m_config;
    QList<Entry> m_stack;
    std::optional<QString> m_error;
    QPointer<RouterOutlet> m_outlet;
    QPointer<ShellFrame> m_shell;
};
