/*
 * Turns failures from the transport, the client's own checks and the services' JSON answers into
 * one error value, and answers questions about it by status or code. fromHttp() picks the fields
 * to read by service, because the services name their code and message differently. The predicates
 * compare against the code stored there, so a change in how a code is extracted changes what they
 * recognise. toString() flattens the value to one text, which is also what toFailure() carries.
 */
#include "data/remote/supabase/supabase_error.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Numbers become decimal text, so a code sent as 409 and one sent as "409" read the same. Objects
// and arrays are kept as compact JSON; null, booleans and absent members give an empty string,
// which callers treat as not there.
QString textOf(const QJsonValue &v)
{
    if (v.isString())
        return v.toString();
    if (v.isDouble())
        return QString::number(v.toInteger());
    if (v.isObject() || v.isArray())
        return QString::fromUtf8(QJsonDocument::fromVariant(v.toVariant()).toJson(QJsonDocument::Compact));
    return {};
}

// The order of the keys is their priority, and an empty text does not stop the search:
// {"msg":"","message":"x"} read with msg, message gives "x".
QString firstText(const QJsonObject &o, std::initializer_list<const char *> keys)
{
    for (const char *k : keys) {
        const QString t = textOf(o.value(QLatin1String(k)));
        if (!t.isEmpty())
            return t;
    }
    return {};
}

} // namespace

// Either sign is enough: the status covers services that send no such code, the code covers an
// error whose status differs.
bool SupabaseError::isUnauthorized() const { return status == 401 || code == QLatin1String("PGRST301"); }
bool SupabaseError::isMissingColumn() const
{
    return code == QLatin1String("PGRST204") || code == QLatin1String("42703");
}
bool SupabaseError::isMissingTable() const
{
    return code == QLatin1String("42P01") || code == QLatin1String("PGRST205");
}
bool SupabaseError::isMissingFunction() const { return code == QLatin1String("PGRST202"); }
bool SupabaseError::isUniqueViolation() const { return code == QLatin1String("23505"); }
bool SupabaseError::isPermissionDenied() const { return code == QLatin1String("42501"); }
bool SupabaseError::isNoSingleRow() const { return code == QLatin1String("PGRST116"); }

QString SupabaseError::toString() const
{
    // An error without a message still names its kind, as in "Timeout error".
    QString s = message.isEmpty() ? supabaseErrorKindName(kind) + QStringLiteral(" error") : message;
    QStringList extra;
    if (!code.isEmpty())
        extra << QStringLiteral("code ") + code;
    if (status > 0)
        extra << QStringLiteral("status ") + QString::number(status);
    // With message "duplicate", code 23505 and status 409 the text so far is "duplicate (code
    // 23505, status 409)"; without code and status the brackets are left out.
    if (!extra.isEmpty())
        s += QStringLiteral(" (") + extra.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (!details.isEmpty())
        s += QStringLiteral(" details: ") + details;
    if (!hint.isEmpty())
        s += QStringLiteral(" hint: ") + hint;
    return s;
}

SupabaseError SupabaseError::network(const QString &what)
{
    // "Network error" keeps the text recognisable for the Polish translators of the features.
    return {SupabaseErrorKind::Network, 0, {}, QStringLiteral("Network error: ") + what, {}, {}};
}

SupabaseError SupabaseError::timeout(int timeoutMs)
{
    // Status 0 marks that no answer came, so isHttp() is false and isTransport() true.
    return {SupabaseErrorKind::Timeout, 0, {},
            QStringLiteral("Network timeout: no answer within %1 ms").arg(timeoutMs), {}, {}};
}

SupabaseError SupabaseError::invalidInput(const QString &message)
{
    return {SupabaseErrorKind::InvalidInput, 0, {}, message, {}, {}};
}

SupabaseError SupabaseError::notConfigured()
{
    return invalidInput(QStringLiteral("Brak konfiguracji połączenia z serwerem (SUPABASE_URL, SUPABASE_ANON_KEY)."));
}

SupabaseError SupabaseError::sessionMissing()
{
    return {SupabaseErrorKind::Auth, 0, QStringLiteral("session_missing"), QStringLiteral("Auth session missing!"), {}, {}};
}

SupabaseError SupabaseError::fromHttp(SupabaseErrorKind kind, int status, const QByteArray &body)
{
    SupabaseError e;
    e.kind = kind;
    e.status = status;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // Only a JSON object has named fields to read; a JSON array or broken JSON goes to the
    // plain-text branch below.
    if (doc.isObject()) {
        const QJsonObject o = doc.object();
        switch (kind) {
        case SupabaseErrorKind::Auth:
            // {"code":<status>,"error_code","msg"}; older servers: {"error","error_description"}.
            e.code = firstText(o, {"error_code", "error"});
            // "error" comes last because in the older shape it holds the code: with "error" and
            // "error_description" both present, the description becomes the message. With "error"
            // alone, the same text serves as code and message.
            e.message = firstText(o, {"msg", "message", "error_description", "error"});
            break;
        case SupabaseErrorKind::Storage:
            // {"statusCode":"409","error":"Duplicate","message":…}
            e.code = firstText(o, {"error", "code"});
            // "message" goes first here, since "error" already supplied the code.
            e.message = firstText(o, {"message", "error"});
            break;
        case SupabaseErrorKind::Functions:
            // {"error":<text>,"code":<CODE>}
            e.code = firstText(o, {"code"});
            // The other way round from storage: "error" holds the readable text and is tried
            // first.
            e.message = firstText(o, {"error", "message", "msg"});
            break;
        default:
            e.code = textOf(o.value(QLatin1String("code")));
            e.message = firstText(o, {"message", "msg", "error"});
            // Details and hint are filled in this branch alone; for the three services above they
            // stay empty.
            e.details = textOf(o.value(QLatin1String("details")));
            e.hint = textOf(o.value(QLatin1String("hint")));
            break;
        }
    } else {
        // Capped at 500 bytes so that a long HTML error page does not end up whole in the message.
        e.message = QString::fromUtf8(body.left(500)).trimmed();
    }
    // Covers an empty body as well as JSON without a known message field, e.g. "HTTP 502".
    if (e.message.isEmpty())
        e.message = QStringLiteral("HTTP %1").arg(status);
    return e;
}

QString supabaseErrorKindName(SupabaseErrorKind kind)
{
    switch (kind) {
    case SupabaseErrorKind::Network: return QStringLiteral("Network");
    case SupabaseErrorKind::Timeout: return QStringLiteral("Timeout");
    case SupabaseErrorKind::Postgrest: return QStringLiteral("Postgrest");
    case SupabaseErrorKind::Auth: return QStringLiteral("Auth");
    case SupabaseErrorKind::Storage: return QStringLiteral("Storage");
    case SupabaseErrorKind::Functions: return QStringLiteral("Functions");
    case SupabaseErrorKind::InvalidInput: return QStringLiteral("InvalidInput");
    }
    // Reached only by a value outside the enumeration; with no default above, the compiler can
    // warn about an unhandled new kind.
    return {};
}
