/*
 * Turns the backend's authentication calls into results with Polish messages, and its auth events
 * into a stream of users. A successful sign-in result carries no user; the signed-in user is
 * announced by the stream from currentUser(), which reports the present session first and then
 * follows the events. Failures of sign-in and sign-up pass through translateAuthError, while
 * sign-out hands on the backend's own text. The repository keeps references to the client and the
 * parish service, so both must outlive it.
 */
#include "features/auth/data/repositories/auth_repository_impl.h"

#include "base/platform/platform_facilities.h"
#include "base/platform/url_launcher.h"
#include "base/async/future_utils.h"
#include "core/services/parish_service.h"
#include "base/logging/secure_logger.h"
#include "base/utils/validators.h"
#include "features/auth/data/auth_links.h"
#include "data/remote/supabase_client.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

const QString googleRedirectFailed = QStringLiteral("Nie udało się przekierować do logowania Google");
const QString unexpectedMessage = QStringLiteral("Wystąpił nieoczekiwany błąd. Spróbuj ponownie.");
const QString genericMessage = QStringLiteral("Nie udało się zalogować. Sprawdź wprowadzone dane i połączenie z siecią.");

// The pieces are alternatives: one of them in the text is enough for the message.
struct TranslationRow {
    QStringList pieces;
    QString message;
};

// First row whose piece occurs in the lower-cased text wins.
const QList<TranslationRow> &translationRows()
{
    // Order matters: "Invalid email or password" also contains "invalid email" from the last row,
    // and only the earlier row gives it the wrong-credentials message. Pieces must be written in
    // lower case, since they are compared with lowered text.
    static const QList<TranslationRow> rows{
        {{"invalid login credentials", "invalid_credentials", "invalid email or password", "grant_type_invalid",
          "bad credentials"},
         "Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane."},
        {{"email not confirmed", "unconfirmed", "confirmation"},
         "Konto nie zostało jeszcze aktywowane. Sprawdź swoją skrzynkę e-mail i kliknij link aktywacyjny."},
        {{"user not found", "no user"},
         "Konto o podanych danych nie istnieje. Sprawdź dane lub zarejestruj nowe konto."},
        {{"already registered", "already exists", "user_already_exists"},
         "Ten adres e-mail jest już zarejestrowany w systemie. Użyj opcji logowania."},
        {{"invalid email", "format"}, "Podano nieprawidłowy format adresu e-mail."},
    };
    return rows;
}

const QList<TranslationRow> &laterRows()
{
    // Tried only after the first table and the password check, so broad pieces such as "google"
    // decide just what those left open. "Google: user not found" is therefore reported as a
    // missing account, not as a failed Google sign-in.
    static const QList<TranslationRow> rows{
        {{"rate limit", "too many requests", "exceeded"},
         "Zbyt wiele nieudanych prób logowania. Ze względów bezpieczeństwa odczekaj chwilę i spróbuj ponownie."},
        {{"socketexception", "network", "failed host lookup", "connection refused", "clientexception",
          "handshakeexception"},
         "Brak połączenia z serwerem. Sprawdź połączenie z Internetem i spróbuj ponownie."},
        {{"user disabled", "banned", "blocked"},
         "Twoje konto zostało zablokowane. Skontaktuj się z administratorem parafii."},
        {{"google"}, "Nie udało się zalogować przez Google. Spróbuj ponownie."},
        {{"cancel", "anulowani"}, "Operacja logowania została anulowana."},
    };
    return rows;
}

// Compares by substring, not by whole word. No match gives nullopt, which lets the caller go on to
// its next test.
std::optional<QString> matchRows(const QList<TranslationRow> &rows, const QString &lower)
{
    for (const TranslationRow &row : rows)
        for (const QString &piece : row.pieces)
            if (lower.contains(piece))
                return row.message;
    return std::nullopt;
}

User toUser(const AuthUser &user) { return User{user.id, user.email}; }

QString userLine(const User &user) { return QStringLiteral("id=") + user.id + QStringLiteral(" email=") + user.email; }

// One listen to the backend's auth events, turned into users.
class SupabaseUserStream : public UserStream {
public:
    explicit SupabaseUserStream(SupabaseClient &client) : m_client(&client) {}

    // The first user is emitted inside this call, so a listener must be connected before it. Call
    // it once per stream: a second call would add a second connection and every event would be
    // reported twice.
    void start() override
    {
        const auto session = m_client->auth().currentSession();
        if (session && !session->user.isEmpty()) {
            const User user = toUser(session->user);
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] initial user: ") + userLine(user));
            Q_EMIT this->user(user);
        } else {
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] initial user: <empty>"));
            // Being signed out is also reported, as the empty user, so a listener gets a first
            // value in either case.
            Q_EMIT this->user(User::empty());
        }
        connect(&m_client->auth(), &SupabaseAuth::onAuthStateChange, this,
                [this](AuthChangeEvent event, const AuthSession &session) { onEvent(event, session); });
    }

private:
    // Does not look at the expiry, so the user of an expired session still counts.
    std::optional<AuthUser> sessionUser() const
    {
        const auto current = m_client->auth().currentSession();
        if (current && !current->user.isEmpty())
            return current->user;
        return std::nullopt;
    }

    // Looks for a user in the event's session, then in the client's current one. If neither has
    // one, SignedOut reports the empty user at once, while other events do so only after a refresh
    // has brought no user either. Nothing filters repeats: the same user is emitted again when,
    // for example, a token is renewed.
    void onEvent(AuthChangeEvent event, const AuthSession &session)
    {
        std::optional<AuthUser> user = session.user.isEmpty() ? sessionUser() : std::optional<AuthUser>(session.user);
        if (user) {
            const User u = toUser(*user);
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] auth change (") + authChangeEventName(event)
                                    + QStringLiteral("): ") + userLine(u));
            Q_EMIT this->user(u);
            return;
        }
        if (event == AuthChangeEvent::SignedOut) {
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] auth change: signedOut"));
            Q_EMIT this->user(User::empty());
            return;
        }
        // An event without a user may be a gap during a token refresh.
        const auto current = m_client->auth().currentSession();
        if (current && !current->isExpired() && !current->user.isEmpty()) {
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] transient empty ignored - valid session user: id=")
                                    + current->user.id);
            Q_EMIT this->user(toUser(current->user));
            return;
        }
        // The refresh answers later, when this stream may already be destroyed; the guarded
        // pointer lets the continuation notice that.
        QPointer<SupabaseUserStream> self(this);
        finishedHere(m_client->auth().refreshSession()).then(this, [self](const SupabaseResult<AuthSession> &refreshed) {
            if (!self)
                return;
            // A failed refresh alone does not sign the user out. If the client still holds a
            // session with a user, for example after a network error, that user is kept.
            std::optional<AuthUser> recovered;
            if (refreshed && !refreshed->user.isEmpty())
                recovered = refreshed->user;
            else
                recovered = self->sessionUser();
            if (recovered) {
                SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] auth change recovered via refresh: id=")
                                        + recovered->id);
                Q_EMIT self->user(toUser(*recovered));
                return;
            }
            SecureLoggerImpl::write(QStringLiteral("[AuthRepositoryImpl] auth change: <empty>"));
            Q_EMIT self->user(User::empty());
        });
    }

    QPointer<SupabaseClient> m_client;
};

// Gives branches that finish without a request the same return type as those that wait for one.
QFuture<Result<Unit>> ready(Result<Unit> result) { return QtFuture::makeReadyFuture(std::move(result)); }

} // namespace

AuthRepositoryImpl::AuthRepositoryImpl(SupabaseClient &client, ParishService &parishService, UrlOpener openUrl)
    : m_client(client), m_parishService(parishService), m_openUrl(std::move(openUrl))
{
    if (!m_openUrl) {
        // The launcher is looked up at each call, not at construction, so one registered later is
        // still found. A missing launcher counts as a link that could not be opened.
        m_openUrl = [](const QUrl &url) {
            auto launcher = PlatformFacilities::instance().get<UrlLauncher>();
            return launcher && launcher->launch(url);
        };
    }
}

QFuture<Result<Unit>> AuthRepositoryImpl::signIn(const QString &identifier, const QString &password)
{
    // Shared by both ways of signing in, so the same backend error reads the same for phone and
    // e-mail. Transport errors also become a ServerFailure here.
    auto toResult = [](const SupabaseResult<AuthSession> &answer) -> Result<Unit> {
        if (!answer)
            return fail(ServerFailure(translateAuthError(answer.error())));
        return Unit{};
    };
    // An accepted phone number (or a blank entry) signs in by phone, anything else by e-mail.
    if (const auto phone = InputValidator::validatePhoneNumber(identifier))
        return finishedHere(m_client.auth().signInWithPhone(*phone, password)).then(toResult);
    // The entry goes to the backend as typed; whether it is a real e-mail address is left to the
    // answer.
    return finishedHere(m_client.auth().signInWithEmail(identifier, password)).then(toResult);
}

// Success means only that the browser was asked to open the sign-in page. The user may still give
// up there, so callers must wait for the user stream before treating anyone as signed in.
QFuture<Result<Unit>> AuthRepositoryImpl::signInWithGoogle()
{
    try {
        const QUrl url = m_client.auth().getOAuthSignInUrl(QStringLiteral("google"), AuthLinks::googleCallback().toString());
        if (!m_openUrl(url))
            return ready(fail(ServerFailure(googleRedirectFailed)));
        return ready(Unit{});
    } catch (const std::exception &e) {
        // An exception from building the link or from the opener becomes a failed result, so
        // callers have only the future to check.
        return ready(fail(ServerFailure(translateAuthError(QString::fromUtf8(e.what())))));
    }
}

QFuture<Result<Unit>> AuthRepositoryImpl::signUp(const QString &email, const QString &password,
                                                 const std::optional<QString> &phoneNumber, const QJsonObject &metadata)
{
    SecureLoggerImpl::write(QStringLiteral("[AuthRepository] Starting sign up for: ") + email);
    QJsonObject data;
    if (phoneNumber && !phoneNumber->isEmpty())
        data.insert(QStringLiteral("phone_number"), *phoneNumber);
    // Inserted after the phone number, so a "phone_number" key in the metadata replaces the
    // separate argument.
    for (auto it = metadata.begin(); it != metadata.end(); ++it)
        data.insert(it.key(), it.value());

    // The continuation captures the service and not this repository, so it does not depend on the
    // repository still existing when the answer arrives. The service itself must.
    ParishService *parishService = &m_parishService;
    // The continuation returns a future of its own, because the parish set-up is a second
    // asynchronous step; unwrapping gives the caller one future that finishes after both.
    return unwrappedHere(finishedHere(m_client.auth()
        .signUp(email, password, data))
        .then([parishService, email](const SupabaseResult<AuthResponse> &answer) -> QFuture<Result<Unit>> {
            if (!answer) {
                const SupabaseError &error = answer.error();
                // The kinds of error differ only in what is logged; the caller gets the same
                // translated ServerFailure for each.
                if (error.isAuth()) {
                    SecureLoggerImpl::write(QStringLiteral("[AuthRepository] AuthException during sign up: ") + error.message
                                            + QStringLiteral(", statusCode: ") + QString::number(error.status));
                } else if (error.isTransport()) {
                    SecureLoggerImpl::write(QStringLiteral("[AuthRepository] Unexpected error during sign up: ")
                                            + error.toString());
                } else {
                    SecureLoggerImpl::write(QStringLiteral("[AuthRepository] ServerException during sign up: ")
                                            + error.message);
                }
                return ready(fail(ServerFailure(translateAuthError(error))));
            }
            // Used for the log line only. A sign-up without a session is still a success, as
            // happens when the e-mail has to be confirmed first.
            const bool hasSession = answer->session && !answer->session->accessToken.isEmpty();
            SecureLoggerImpl::write(QStringLiteral("[AuthRepository] Sign up response: user=")
                                    + (answer->user ? answer->user->id : QStringLiteral("null"))
                                    + QStringLiteral(", session=") + (hasSession ? QStringLiteral("true") : QStringLiteral("false")));
            // An answer without an error can still lack a user. It must stop here, since the
            // parish set-up below needs the user's id.
            if (!answer->user || answer->user->isEmpty()) {
                SecureLoggerImpl::write(QStringLiteral("[AuthRepository] WARNING: Sign up returned null user!"));
                return ready(fail(ServerFailure(QStringLiteral("Rejestracja nie powiodła się - brak użytkownika w odpowiedzi"))));
            }
            SecureLoggerImpl::write(answer->user->emailConfirmedAt
                                        ? QStringLiteral("[AuthRepository] Sign up successful - user confirmed. Initializing parish...")
                                        : QStringLiteral("[AuthRepository] Sign up successful - email confirmation required. "
                                                         "Initializing parish..."));
            // The default parish is laid out whatever that yields; its result is not read.
            return finishedHere(parishService->initializeDefaultParish(email, answer->user->id)).then([](const Result<Unit> &) {
                return Result<Unit>(Unit{});
            });
        })
        );
}

// An error of the authentication service becomes a ServerFailure with its bare message; anything
// else, such as a lost connection, becomes an UnknownFailure with the full error text.
QFuture<Result<Unit>> AuthRepositoryImpl::signOut()
{
    return finishedHere(m_client.auth().signOut()).then([](const SupabaseResult<Unit> &answer) -> Result<Unit> {
        if (answer)
            return Unit{};
        if (answer.error().isAuth())
            return fail(ServerFailure(answer.error().message));
        return fail(UnknownFailure(answer.error().toString()));
    });
}

// Each call makes a separate stream, owned by the caller and silent until its start() is called.
std::unique_ptr<UserStream> AuthRepositoryImpl::currentUser() { return std::make_unique<SupabaseUserStream>(m_client); }

// For a failure with no error object at all. An empty text is a different case and gets the
// general sign-in message instead.
QString AuthRepositoryImpl::translateAuthError(std::nullopt_t) { return unexpectedMessage; }

QString AuthRepositoryImpl::translateAuthError(const Failure &failure) { return translateAuthError(failure.message()); }

// Only the message is looked at; the status code has no influence on the translation.
QString AuthRepositoryImpl::translateAuthError(const SupabaseError &error) { return translateAuthError(error.message); }

// Works from the specific to the general: unwrap, first table, password rule, second table,
// general message, and finally the text itself. Its own messages can pass through again: "Podano
// nieprawidłowy format adresu e-mail." contains "format" and yields the same sentence.
QString AuthRepositoryImpl::translateAuthError(const QString &text)
{
    // A failure written out as "ServerFailure(<message>)": translate what it wraps.
    for (const char *prefix : {"ServerFailure(", "UnknownFailure(", "AuthFailure("}) {
        if (!text.startsWith(QLatin1String(prefix)))
            continue;
        // The greedy match runs from the first opening to the last closing bracket, so inner
        // brackets survive: "ServerFailure(AuthFailure(bad credentials))" gives "AuthFailure(bad
        // credentials)", which the recursive call unwraps once more.
        static const QRegularExpression bracketed(QStringLiteral("\\((.*)\\)"));
        const QRegularExpressionMatch match = bracketed.match(text);
        if (match.hasMatch()) {
            const QString inner = match.captured(1);
            if (inner != QLatin1String("Server Failure") && inner != QLatin1String("Server failure"))
                return translateAuthError(inner);
        }
        // A text can start with only one of the prefixes, so the rest need no test. Without a
        // closing bracket nothing is captured, and the whole text goes through the steps below.
        break;
    }
    const QString lower = text.toLower();
    if (auto message = matchRows(translationRows(), lower))
        return *message;
    // Needs "password" together with a sign of weakness: "Password should be at least 6
    // characters" matches through "characters", while "wrong password" does not.
    if (lower.contains(QLatin1String("password"))
        && (lower.contains(QLatin1String("weak")) || lower.contains(QLatin1String("short"))
            || lower.contains(QLatin1String("characters"))))
        return QStringLiteral("Hasło musi mieć co najmniej 6 znaków.");
    if (auto message = matchRows(laterRows(), lower))
        return *message;
    const QString trimmed = text.trimmed();
    // These texts tell the user nothing, so the general message stands in for them.
    if (trimmed.isEmpty() || text == QLatin1String("Server failure") || text == QLatin1String("Server Failure"))
        return genericMessage;
    // An unknown text is shown unchanged, which is also how messages already in Polish get
    // through.
    return text;
}

// No opener is passed, so the program's registered launcher opens the Google page.
const Provider<AuthRepository> authRepositoryProvider{
    "authRepositoryProvider", [](ProviderContainer &c) -> std::shared_ptr<AuthRepository> {
        return std::make_shared<AuthRepositoryImpl>(c.watch(supabaseProvider), c.watch(parishServiceProvider));
    }};
