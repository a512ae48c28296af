/*
 * Turns the signed-in user's id into a database scope name and announces changes. updateUserId
 * stores the id and emits scopeChanged; each CurrentDatabaseScopeNotifier copies the new scope and
 * emits stateChanged to its own listeners.
 */
#include "data/local/user_scope_controller.h"

UserScopeController &UserScopeController::instance()
{
    // Never deleted, so it outlives the notifiers that connect to it.
    static UserScopeController *controller = new UserScopeController;
    return *controller;
}

QString UserScopeController::replaceUnsafeCharacters(QString text)
{
    for (QChar &c : text) {
        // Works per UTF-16 unit: "a@b" gives "a_b", and an emoji stored as a surrogate pair gives
        // "__".
        const char16_t u = c.unicode();
        const bool allowed = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9')
                             || u == u'_' || u == u'-';
        if (!allowed)
            c = QLatin1Char('_');
    }
    return text;
}

QString UserScopeController::scopeForUserId(const std::optional<QString> &userId)
{
    if (!userId || userId->isEmpty())
        return QStringLiteral("guest");
    return QStringLiteral("user_") + replaceUnsafeCharacters(*userId);
}

void UserScopeController::updateUserId(const std::optional<QString> &userId)
{
    if (userId == m_userId)
        return;
    const QString before = databaseScope();
    // Storing empty as nullopt means "" while guest passes the check above yet emits nothing.
    m_userId = (userId && !userId->isEmpty()) ? userId : std::nullopt;
    const QString after = databaseScope();
    if (after != before)
        Q_EMIT scopeChanged(after);
}

CurrentDatabaseScopeNotifier::CurrentDatabaseScopeNotifier() : m_state(UserScopeController::instance().databaseScope())
{
    connect(&UserScopeController::instance(), &UserScopeController::scopeChanged, this, [this](const QString &scope) {
        if (scope == m_state)
            return;
        // Set before emitting, so slots that call state() read the new scope.
        m_state = scope;
        Q_EMIT stateChanged();
    });
}

const Provider<CurrentDatabaseScopeNotifier> currentDatabaseScopeProvider{
    "currentDatabaseScopeProvider",
    [](ProviderContainer &) { return std::make_shared<CurrentDatabaseScopeNotifier>(); }};
