#pragma once

#include "core/providers/current_parish_provider.h"
#include "base/providers/provider_container.h"
#include "core/providers/session_state.h"
#include "kit/router/router_provider.h"
#include "support/settle_events.h"
#include "wiring/app_routes.h"

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

// A state container with a signed-in member of staff, the router and, on request, its view
// in a window of a given size.
struct ShellFixture {
    ProviderContainer c;
    std::unique_ptr<QWidget> window; // goes before the container

    static User staff() { return {.id = "u1", .email = "kancelaria@parafia.pl"}; }

    explicit ShellFixture(const AuthState &auth = AuthState::signedIn(staff()), bool emergency = false)
    {
        c.overrideWithValue(emergencyModeProvider, std::make_shared<bool>(emergency));
        installAppRoutes(c);
        sessionStateProvider(c).setAuth(auth);
    }
    ~ShellFixture() { window.reset(); }

    SessionState &session() { return sessionStateProvider(c); }
    Router &router() { return routerProvider(c); }

    // Shows the router's view in a window of that size.
    QWidget *show(int width, int height = 720)
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(router().view());
        window->resize(width, height);
        window->show();
        settle();
        return window.get();
    }

    static void settle() { settleEvents(); }
};
