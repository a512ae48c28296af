/*
 * Turns the signed-in user's metadata into a role, a home parish and the flags the shell reads. A
 * session's authChanged signal recomputes the role and the home parish; the parishioner flag
 * follows the role, and the visited parish follows the home parish. bindRolesToSession() then
 * writes the results back into the SessionState. A ValueState announces only real changes, so a
 * recomputation with an equal result stops there.
 */
#include "features/auth/presentation/providers/role_providers.h"

#include "core/providers/session_state.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"

#include <QJsonDocument>

namespace {

// The pointer to member chooses which JSON object of the user is returned, for example
// &AuthUser::userMetadata. No session and an empty user both give nullopt, which the callers treat
// as "no metadata".
std::optional<QJsonObject> sessionUser(ProviderContainer &c, QJsonObject AuthUser::*part)
{
    const auto session = supabaseProvider(c).auth().currentSession();
    if (!session || session->user.isEmpty())
        return std::nullopt;
    return session->user.*part;
}

// A metadata value by its text form; numbers become their decimal text.
std::optional<QString> textOf(const QJsonObject &metadata, const QString &key)
{
    // The check keeps a missing key (nullopt) apart from a key whose value is JSON null, which
    // gets a text below.
    if (!metadata.contains(key))
        return std::nullopt;
    const QJsonValue value = metadata.value(key);
    if (value.isString())
        return value.toString();
    if (value.isDouble()) {
        const double d = value.toDouble();
        // Whole numbers go through qint64 to avoid the six-digit default of
        // QString::number(double): 1234567 stays "1234567" instead of "1.23457e+06", while 2.5
        // gives "2.5".
        return d == static_cast<double>(static_cast<qint64>(d)) ? QString::number(static_cast<qint64>(d))
                                                                : QString::number(d);
    }
    if (value.isBool())
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.isNull())
        return QStringLiteral("null");
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

namespace UserRoles {

QString roleFrom(const AuthState &auth, const std::optional<QJsonObject> &metadata)
{
    // A status other than data reads as guest, even if the state still holds a user.
    if (auth.status != AuthState::Status::data || !auth.hasUser())
        return guest;
    // The auth state has a user but the session gave no metadata: the account counts as a parish.
    if (!metadata)
        return parish;
    // "account_type" is read only when the "role" key is absent. So " Parishioner " becomes
    // "parishioner", and a present but blank role ends as "parish".
    std::optional<QString> text = textOf(*metadata, QStringLiteral("role"));
    if (!text)
        text = textOf(*metadata, QStringLiteral("account_type"));
    const QString role = text.value_or(QString()).toLower().trimmed();
    return role.isEmpty() ? parish : role;
}

ParishionerHomeParishInfo builtInHomeParish()
{
    return {QStringLiteral("parish-default"), QStringLiteral("Parafia Wniebowzięcia Najświętszej Maryi Panny w Warszawie"),
            QStringLiteral("Warszawa"), QStringLiteral("Archidiecezja Warszawska")};
}

ParishionerHomeParishInfo homeParishFrom(const std::optional<QJsonObject> &metadata)
{
    if (!metadata)
        return builtInHomeParish();
    // The name decides: without one the other keys are ignored, so built-in and metadata values
    // are not mixed.
    const QString name = textOf(*metadata, QStringLiteral("home_parish_name")).value_or(QString()).trimmed();
    if (name.isEmpty())
        return builtInHomeParish();
    // A named parish without an id gets a fixed one, so the id is not empty.
    const QString id = textOf(*metadata, QStringLiteral("home_parish_id")).value_or(QString());
    return {id.isEmpty() ? QStringLiteral("home-parish-id") : id, name,
            textOf(*metadata, QStringLiteral("home_parish_city")).value_or(QString()).trimmed(),
            textOf(*metadata, QStringLiteral("home_parish_diocese")).value_or(QString()).trimmed()};
}

} // namespace UserRoles

// The roles follow the session's sign-in state, which the auth notifier keeps: reading the
// session rather than the notifier lets a role be asked for while the notifier is being made
// (its first state reaches listeners that ask for the role).
const Provider<ValueState<QString>> currentUserRoleProvider{
    "currentUserRoleProvider", [](ProviderContainer &c) {
        SessionState *session = &c.watch(sessionStateProvider);
        c.watch(supabaseProvider);
        auto role = std::make_shared<ValueState<QString>>();
        auto *raw = role.get();
        ProviderContainer *container = &c;
        // The lambda holds a raw pointer on purpose. A captured shared_ptr would sit in the
        // value's own connection and keep the value alive as long as the session.
        auto update = [raw, session, container] {
            raw->set(UserRoles::roleFrom(session->auth(), sessionUser(*container, &AuthUser::userMetadata)));
        };
        // Runs once before the value is handed out, so the first reader already gets the current
        // role.
        update();
        // With raw as the context object, Qt drops the connection when the role value is
        // destroyed, and update cannot run on a dead pointer.
        QObject::connect(session, &SessionState::authChanged, raw, update);
        return role;
    }};

const Provider<FlagState> isParishionerUserProvider{
    "isParishionerUserProvider", [](ProviderContainer &c) {
        auto *role = &c.watch(currentUserRoleProvider);
        // The starting value goes in through the constructor, so creating the flag emits no
        // change.
        auto flag = std::make_shared<FlagState>(role->state() == UserRoles::parishioner);
        auto *raw = flag.get();
        QObject::connect(role, &ValueStateBase::stateChanged, raw,
                         [raw, role] { raw->set(role->state() == UserRoles::parishioner); });
        return flag;
    }};

const Provider<ValueState<ParishionerHomeParishInfo>> parishionerHomeParishProvider{
    "parishionerHomeParishProvider", [](ProviderContainer &c) {
        SessionState *session = &c.watch(sessionStateProvider);
        c.watch(supabaseProvider);
        ProviderContainer *container = &c;
        auto home = std::make_shared<ValueState<ParishionerHomeParishInfo>>(
            UserRoles::homeParishFrom(sessionUser(c, &AuthUser::userMetadata)));
        auto *raw = home.get();
        // After a sign-out sessionUser() gives nullopt and the value falls back to the built-in
        // parish, so this state cannot tell whether anyone is signed in.
        QObject::connect(session, &SessionState::authChanged, raw, [raw, container] {
            raw->set(UserRoles::homeParishFrom(sessionUser(*container, &AuthUser::userMetadata)));
        });
        return home;
    }};

const Provider<ActiveVisitedParishNotifier> activeVisitedParishProvider{
    "activeVisitedParishProvider", [](ProviderContainer &c) {
        auto *home = &c.watch(parishionerHomeParishProvider);
        auto visited = std::make_shared<ActiveVisitedParishNotifier>(home->state());
        auto *raw = visited.get();
        QObject::connect(home, &ValueStateBase::stateChanged, raw, [raw, home] { raw->set(home->state()); });
        return visited;
    }};

// Call it once per container: a second call would add a second set of connections, and each change
// would then sync twice.
void bindRolesToSession(ProviderContainer &c)
{
    SessionState *session = &sessionStateProvider(c);
    FlagState *parishioner = &isParishionerUserProvider(c);
    ActiveVisitedParishNotifier *visited = &activeVisitedParishProvider(c);
    AuthNotifier *auth = &authNotifierProvider(c);
    FlagState *superadmin = &isSuperadminUserProvider(c);
    // Each run reads all five objects, but a connection ends only with its own sender or the
    // session, so the five must live equally long.
    auto sync = [session, parishioner, visited, auth, superadmin] {
        session->setParishioner(parishioner->state());
        // The visited parish has a value even for a guest, so the user check is what clears it in
        // the session.
        session->setActiveVisitedParish(auth->state().hasUser() ? std::optional(visited->state()) : std::nullopt);
        // The operator flag only opens the console's pages; the backend checks the operator itself.
        session->setSuperadmin(auth->state().hasUser() && superadmin->state());
    };
    // Seeds the session now, since the connections below report only later changes.
    sync();
    QObject::connect(parishioner, &FlagState::stateChanged, session, sync);
    QObject::connect(superadmin, &FlagState::stateChanged, session, sync);
    QObject::connect(visited, &ValueStateBase::stateChanged, session, sync);
    QObject::connect(auth, &AuthNotifier::stateChanged, session, sync);
}
