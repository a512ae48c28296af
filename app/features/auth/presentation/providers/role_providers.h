#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/user.h"
#include "features/auth/presentation/providers/value_state.h"
#include "features/security/presentation/providers/flag_state.h"

#include <QJsonObject>

class AuthState;

// The signed-in account's role and a parishioner's home parish, read from the backend
// user's metadata. They steer menus and pages only: every access decision is the backend's,
// which never reads user metadata.
namespace UserRoles {
inline const QString guest = QStringLiteral("guest");
inline const QString parish = QStringLiteral("parish");
inline const QString parishioner = QStringLiteral("parishioner");

// "guest" without a signed-in user; else "role", then "account_type", lower-cased and
// trimmed; "parish" when neither gives a text.
QString roleFrom(const AuthState &auth, const std::optional<QJsonObject> &metadata);
// The home parish the metadata names, else the built-in one.
ParishionerHomeParishInfo homeParishFrom(const std::optional<QJsonObject> &metadata);
ParishionerHomeParishInfo builtInHomeParish();
} // namespace UserRoles

// The parish a parishioner is looking at: always the home parish.
class ActiveVisitedParishNotifier : public ValueState<ParishionerHomeParishInfo> {
public:
    using ValueState::ValueState;
};

extern const Provider<ValueState<QString>> currentUserRoleProvider;
extern const Provider<FlagState> isParishionerUserProvider;
extern const Provider<ValueState<ParishionerHomeParishInfo>> parishionerHomeParishProvider;
extern const Provider<ActiveVisitedParishNotifier> activeVisitedParishProvider;

// Keeps the shell's session state (parishioner flag, visited parish, operator flag) in step
// with the providers above.
void bindRolesToSession(ProviderContainer &container);
