#pragma once

#include "base/providers/provider_container.h"

#include <QObject>
#include <QString>

#include <optional>

// Which user's local data is in use: the database scope "guest", or "user_" and the signed-in
// user's id made safe for a folder name. One instance for the process.
class UserScopeController : public QObject {
    Q_OBJECT
public:
    static UserScopeController &instance();

    const std::optional<QString> &userId() const { return m_userId; }
    QString databaseScope() const { return scopeForUserId(m_userId); }

    // Switches the scope; nothing happens when the id equals the current one. An empty id
    // counts as none (guest). Listeners hear of the change only when the scope text changes.
    void updateUserId(const std::optional<QString> &userId);

    // "guest" without an id, else "user_" and the id with every character outside ASCII
    // letters, digits, "_" and "-" replaced by "_".
    static QString scopeForUserId(const std::optional<QString> &userId);
    // Every character outside ASCII letters, digits, "_" and "-" becomes "_".
    static QString replaceUnsafeCharacters(QString text);

Q_SIGNALS:
    void scopeChanged(const QString &scope);

private:
    UserScopeController() = default;
    std::optional<QString> m_userId;
};

// The current database scope as state of the container; follows the controller.
class CurrentDatabaseScopeNotifier : public QObject {
    Q_OBJECT
public:
    CurrentDatabaseScopeNotifier();
    const QString &state() const { return m_state; }

Q_SIGNALS:
    void stateChanged();

private:
    QString m_state;
};

extern const Provider<CurrentDatabaseScopeNotifier> currentDatabaseScopeProvider;
