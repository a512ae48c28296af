#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class ProviderContainer;

// Clears everything that belongs to the signed-in user when they sign out, so that the next
// account on this computer starts from the guest's state.
//
// The order is fixed: the scope goes to guest; caches of per-user data are emptied; the parish
// selection, the current parish and the hydration flag are cleared; then the user-bound
// providers are invalidated. Areas that hold per-user state of their own add a step under one
// of the names of steps() (or a new name, run after them); a failing step does not stop the
// others.
class UserSessionResetService {
public:
    using Step = std::function<void(ProviderContainer &)>;

    static void resetWithRef(ProviderContainer &container);

    // Adds or replaces the step of that name.
    static void registerStep(const QString &name, Step step);
    static void unregisterStep(const QString &name);
    // The names of the fixed order.
    static const QStringList &steps();
};
