#pragma once

#include "pg_client.h"

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QNetworkAccessManager>
#include <QString>
#include <QTcpServer>
#include <QWebSocket>
#include <functional>
#include <memory>

// The stand-in started by the test fixture: its address, public key and database.
struct StandinEnv {
    QString url;
    QByteArray anonKey;
    QByteArray pgconn;
    QByteArray jwtSecret;
    QString storageDir; // where the gateway keeps object files
    static const StandinEnv &get();
};

struct HttpResult {
    int status = 0;
    QByteArray body;
    QList<std::pair<QByteArray, QByteArray>> headers;

    QJsonObject object() const { return QJsonDocument::fromJson(body).object(); }
    QJsonArray array() const { return QJsonDocument::fromJson(body).array(); }
    QString code() const;
    QByteArray header(const QByteArray &name) const;
};

struct Account {
    QString id;
    QString email;
    QByteArray accessToken;
    QByteArray refreshToken;
    QString sessionId;
};

// A real client of the gateway over Qt Network.
class StandinHttp {
public:
    using Headers = QList<std::pair<QByteArray, QByteArray>>;

    HttpResult send(const QByteArray &method, const QString &path, const QByteArray &body = {},
                    const QByteArray &token = {}, const Headers &headers = {}, bool withApiKey = true);
    HttpResult json(const QByteArray &method, const QString &path, const QJsonValue &body, const QByteArray &token,
                    const Headers &headers = {});

    Account signUp(const QString &emailPrefix, const QJsonObject &data = {});
    Account signIn(const QString &email, const QString &password = QStringLiteral("secret123"));
    // An account of the support team (app metadata role "superadmin").
    Account signUpOperator(const QString &emailPrefix);

    // A parish owned by the account (configuration + parish row + owner grant).
    QString createParish(const Account &owner, const QString &name = QStringLiteral("Parafia"));
    void grant(const Account &owner, const QString &parishId, const Account &member, const QString &level);

private:
    QNetworkAccessManager m_manager;
};

// Direct SQL on the stand-in's database (fixtures and checks), as the cluster's administrator.
class StandinSql {
public:
    StandinSql();
    PgResult exec(const QByteArray &sql, const PgParams &params = {});
    QString scalar(const QByteArray &sql, const PgParams &params = {});

private:
    std::unique_ptr<PgConnection> m_conn;
};

// A realtime socket that records every message it receives.
class StandinSocket {
public:
    explicit StandinSocket(const QByteArray &apiKey = StandinEnv::get().anonKey);
    ~StandinSocket();
    bool connected() const { return m_open; }
    void send(const QJsonObject &message);
    // Joins "realtime:<name>"; answers the phx_reply.
    QJsonObject join(const QString &name, const QJsonObject &config, const QByteArray &token);
    // Waits until a received message satisfies the predicate (returns it, or an empty object).
    QJsonObject waitFor(const std::function<bool(const QJsonObject &)> &match, int timeoutMs = 3000);
    // Whether such a message arrived within the time (used to show that one did not).
    bool arrives(const std::function<bool(const QJsonObject &)> &match, int timeoutMs);
    QList<QJsonObject> messages() const { return m_messages; }
    QWebSocket &socket() { return *m_socket; }

private:
    std::unique_ptr<QWebSocket> m_socket;
    QList<QJsonObject> m_messages;
    bool m_open = false;
    int m_ref = 0;
};

// One answer read from a plain socket.
struct RawAnswer {
    int status = 0;
    QByteArray head;
    QByteArray body;
    bool closed = false;
};

// One request over a plain socket, optionally from another loopback address (the gateway's
// limits per client address); waits for the peer to close when waitCloseMs is set. Sent to the
// fixture's stand-in, or to the gateway at `url`.
RawAnswer rawRequest(const QByteArray &head, const QByteArray &body = {}, const QString &from = {}, int waitCloseMs = 0,
                     const QString &url = {});
QByteArray requestHead(const QByteArray &method, const QString &path, const QList<QByteArray> &headers);
// A loopback address of the test's own (127.x.y.z), so that a second run against the same
// stand-in starts with no attempts counted.
QString freshLoopbackAddress();
// A JSON request from the loopback address `from` (status and body, as StandinHttp::json).
// Grants meant to fail are sent so: 50 failed grants from one address within 5 minutes refuse
// every grant from there to accounts not signed in from it before, and every test program of
// the stand-in signs its fresh accounts in from 127.0.0.1, repeated runs too.
HttpResult jsonFrom(const QString &from, const QByteArray &method, const QString &path, const QJsonObject &body,
                    const QString &url = {});

// Passes connections on to the stand-in from a fresh loopback address, for a client that cannot
// choose its own (the program's): its failed grants then leave 127.0.0.1 alone.
class LoopbackRelay {
public:
    LoopbackRelay();
    QString url() const;

private:
    QTcpServer m_server;
    QString m_from = freshLoopbackAddress();
};

// The content part of a parish asset's key: the first 12 characters of the URL-safe Base64 of
// the MD5 of the bytes.
QString contentHash(const QByteArray &bytes);
// A real PNG (one pixel) with the tag after its end: distinct bytes, so a distinct content key.
QByteArray tinyPng(const QByteArray &tag);

QString uniqueId(const QString &prefix = {});
// A query value percent-encoded whole.
QString q(const QString &value);
