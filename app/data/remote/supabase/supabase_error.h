#pragma once

#include "base/error/failures.h"

#include <QByteArray>
#include <QJsonValue>
#include <QString>
#include <expected>

// Which side produced an error: the service that answered, or the transport before any answer.
enum class SupabaseErrorKind {
    Network,      // no HTTP answer (refused, reset, DNS …)
    Timeout,      // no complete answer within the request's time-out
    Postgrest,    // tables and procedures
    Auth,         // sign-in, tokens, users; also "no session" on the client side
    Storage,
    Functions,
    InvalidInput, // refused by the client before sending (unsafe path, missing configuration …)
};

// An error as a value: HTTP status plus the service's code, message, details and hint.
struct SupabaseError {
    SupabaseErrorKind kind = SupabaseErrorKind::Network;
    int status = 0;    // HTTP status, 0 without an answer
    QString code;      // PostgREST/SQL code ("23505", "PGRST204"), auth error_code, storage/function code
    QString message;
    QString details;
    QString hint;

    bool isHttp() const { return status > 0; }
    bool isTransport() const { return kind == SupabaseErrorKind::Network || kind == SupabaseErrorKind::Timeout; }
    bool isPostgrest() const { return kind == SupabaseErrorKind::Postgrest; }
    bool isAuth() const { return kind == SupabaseErrorKind::Auth; }

    // The reactions the callers need (REST codes of the backend contract).
    bool isUnauthorized() const;     // 401 or PGRST301
    bool isMissingColumn() const;    // PGRST204, 42703
    bool isMissingTable() const;     // 42P01, PGRST205
    bool isMissingFunction() const;  // PGRST202
    bool isUniqueViolation() const;  // 23505
    bool isPermissionDenied() const; // 42501
    bool isNoSingleRow() const;      // PGRST116

    // One line carrying message, code, status, details and hint, so text-based translators
    // find both the message and the code. Never carries a token or a request body.
    QString toString() const;
    Failure toFailure() const { return ServerFailure(toString()); }

    bool operator==(const SupabaseError &) const = default;

    static SupabaseError network(const QString &what);
    static SupabaseError timeout(int timeoutMs);
    static SupabaseError invalidInput(const QString &message);
    static SupabaseError notConfigured();
    static SupabaseError sessionMissing();

    // Reads the error JSON each service answers with; falls back to the body text or the
    // status when the body is not JSON.
    static SupabaseError fromHttp(SupabaseErrorKind kind, int status, const QByteArray &body);
};

template <typename T>
using SupabaseResult = std::expected<T, SupabaseError>;

QString supabaseErrorKindName(SupabaseErrorKind kind);
