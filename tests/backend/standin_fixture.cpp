#include "standin_fixture.h"

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QFile>
#include <QNetworkReply>
#include <QProcessEnvironment>
#include <QTest>
#include <QTimer>
#include <QUuid>

namespace {
// Splits each line at its first '=', so "A=b=c" gives the key "A" and the value "b=c". Lines
// without '=' or with nothing before it are skipped, and a repeated key keeps its last value.
QHash<QString, QString> readEnvFile(const QString &path)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("stand-in environment missing: %s (is the backend_standin_start fixture running?)", qPrintable(path));
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0)
            values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}
} // namespace

const StandinEnv &StandinEnv::get()
{
    static const StandinEnv env = [] {
        const QString state = qEnvironmentVariable("SORVIA_STANDIN_STATE");
        const auto values = readEnvFile(state + QStringLiteral("/client.env"));
        StandinEnv e;
        e.url = values.value("SUPABASE_URL");
        e.anonKey = values.value("SUPABASE_ANON_KEY").toUtf8();
        e.pgconn = values.value("SORVIA_STANDIN_PGCONN").toUtf8();
        const auto gateway = readEnvFile(state + QStringLiteral("/standin.env"));
        e.jwtSecret = gateway.value("SORVIA_STANDIN_JWT_SECRET").toUtf8();
        e.storageDir = gateway.value("SORVIA_STANDIN_STORAGE_DIR");
        return e;
    }();
    return env;
}


// Speaks HTTP over a plain socket, which lets a test choose its source address, send a malformed
// request or see whether the peer hangs up. If no connection is made in three seconds, the answer
// is returned unfilled. If time runs out after the head has arrived, status and head are set but
// the body is not.
RawAnswer rawRequest(const QByteArray &head, const QByteArray &body, const QString &from, int waitCloseMs,
                     const QString &to)
{
    const QUrl url(to.isEmpty() ? StandinEnv::get().url : to);
    QTcpSocket socket;
    if (!from.isEmpty())
        socket.bind(QHostAddress(from));
    socket.connectToHost(url.host(), quint16(url.port()));
    RawAnswer answer;
    if (!socket.waitForConnected(3000))
        return answer;
    socket.write(head + body);
    QByteArray received;
    QElapsedTimer clock;
    clock.start();
    // Until the answer is whole (its Content-Length read), then until the peer closes if asked.
    while (clock.elapsed() < 10000) {
        // A peer may close right after its last bytes, so a closed socket ends the loop only when
        // nothing is left to read.
        if (socket.state() != QAbstractSocket::ConnectedState && socket.bytesAvailable() == 0) {
            answer.closed = true;
            break;
        }
        // Short waits let the loop look at its ten-second clock and at the socket state even when
        // nothing arrives.
        socket.waitForReadyRead(100);
        received += socket.readAll();
        const qsizetype end = received.indexOf("\r\n\r\n");
        if (end < 0)
            continue;
        answer.head = received.left(end);
        const QList<QByteArray> parts = answer.head.split(' ');
        answer.status = parts.value(1).toInt();
        // Without a Content-Length the length stays 0, and the answer counts as whole once its
        // head is in.
        qsizetype length = 0;
        for (const QByteArray &line : answer.head.split('\n'))
            if (line.toLower().startsWith("content-length:"))
                length = line.mid(15).trimmed().toLongLong();
        // The 4 is the blank line after the head: with a head of 100 bytes and a length of 20, 124
        // bytes must have arrived.
        if (received.size() - end - 4 < length)
            continue;
        answer.body = received.mid(end + 4, length);
        if (waitCloseMs == 0)
            break;
        // waitForReadyRead returns false both on a timeout and on a disconnect, so the state is
        // looked at again to tell them apart. Further data within the wait leaves closed false.
        answer.closed = socket.state() != QAbstractSocket::ConnectedState
            || (!socket.waitForReadyRead(waitCloseMs) && socket.state() != QAbstractSocket::ConnectedState);
        break;
    }
    return answer;
}

QByteArray requestHead(const QByteArray &method, const QString &path, const QList<QByteArray> &headers)
{
    const QUrl url(StandinEnv::get().url);
    QByteArray head = method + ' ' + path.toUtf8() + " HTTP/1.1\r\nHost: " + url.authority().toUtf8() + "\r\n";
    for (const QByteArray &h : headers)
        head += h + "\r\n";
    return head + "\r\n";
}

QString freshLoopbackAddress()
{
    const quint32 random = QRandomGenerator::global()->bounded(254u * 256u * 256u);
    return QStringLiteral("127.%1.%2.%3").arg(1 + random / 65536).arg(random / 256 % 256).arg(1 + random % 254);
}

// Only status and body are carried over, so header() finds nothing in this result.
HttpResult jsonFrom(const QString &from, const QByteArray &method, const QString &path, const QJsonObject &body,
                    const QString &url)
{
    const QByteArray text = QJsonDocument(body).toJson(QJsonDocument::Compact);
    const RawAnswer answer = rawRequest(requestHead(method, path,
                                                    {"apikey: " + StandinEnv::get().anonKey, "Content-Type: application/json",
                                                     "Content-Length: " + QByteArray::number(text.size())}),
                                        text, from, 0, url);
    HttpResult result;
    result.status = answer.status;
    result.body = answer.body;
    return result;
}

LoopbackRelay::LoopbackRelay()
{
    if (!m_server.listen(QHostAddress::LocalHost))
        qFatal("the relay cannot listen");
    const QUrl target(StandinEnv::get().url);
    QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this, target] {
        while (QTcpSocket *in = m_server.nextPendingConnection()) {
            // As a child of the incoming socket, the outgoing one is deleted with it.
            auto *out = new QTcpSocket(in);
            out->bind(QHostAddress(m_from));
            // What the client sent before the stand-in took the connection waits in `in`.
            const auto forward = [in, out] {
                if (out->state() == QAbstractSocket::ConnectedState)
                    out->write(in->readAll());
            };
            QObject::connect(out, &QTcpSocket::connected, in, forward);
            QObject::connect(in, &QTcpSocket::readyRead, in, forward);
            QObject::connect(out, &QTcpSocket::readyRead, in, [in, out] { in->write(out->readAll()); });
            // The last bytes of the answer are passed on before closing; disconnectFromHost still
            // sends what has been written. One ending can raise both signals below, and the second
            // run then finds nothing more to read.
            const auto closed = [in, out] {
                in->write(out->readAll());
                in->disconnectFromHost();
            };
            QObject::connect(out, &QTcpSocket::disconnected, in, closed);
            // A connection that was never made reports an error but no disconnect, and without
            // this the client would be left waiting.
            QObject::connect(out, &QTcpSocket::errorOccurred, in, closed);
            QObject::connect(in, &QTcpSocket::disconnected, in, [in, out] {
                out->disconnectFromHost();
                in->deleteLater();
            });
            out->connectToHost(target.host(), quint16(target.port()));
        }
    });
}

QString LoopbackRelay::url() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

// The 16 bytes of MD5 give 22 URL-safe characters without padding, of which the first 12 (72 bits)
// are kept. Equal bytes give equal text.
QString contentHash(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5)
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .left(12);
}

// The tag goes after the fixed image bytes, so files with different tags differ in content and can
// be told apart by hash.
QByteArray tinyPng(const QByteArray &tag)
{
    return QByteArray::fromBase64("iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA60e6kgAAAABJRU5ErkJggg==")
        + tag;
}

QString uniqueId(const QString &prefix)
{
    return prefix + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QString q(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Takes the code as a string or as a number, so a numeric 401 reads "401". A body without a code
// gives "0", not an empty string.
QString HttpResult::code() const
{
    const QJsonValue v = object().value("code");
    return v.isString() ? v.toString() : QString::number(v.toInt());
}

QByteArray HttpResult::header(const QByteArray &name) const
{
    for (const auto &[k, v] : headers)
        if (k.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    return {};
}

// Makes the asynchronous request look synchronous by running an event loop until the reply
// finishes or 15 seconds pass. After a timeout the result stays as constructed; a reply that ended
// without an HTTP answer has status 0.
HttpResult StandinHttp::send(const QByteArray &method, const QString &path, const QByteArray &body,
                             const QByteArray &token, const Headers &headers, bool withApiKey)
{
    QNetworkRequest request(QUrl(StandinEnv::get().url + path));
    // Redirects are what is tested (sign-in pages, e-mail links), never followed.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    if (withApiKey)
        request.setRawHeader("apikey", StandinEnv::get().anonKey);
    if (!token.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + token);
    // A Content-Type given by the caller wins over the JSON default, which is set only for a
    // request with a body.
    bool typed = false;
    for (const auto &[k, v] : headers) {
        request.setRawHeader(k, v);
        typed = typed || k.compare("Content-Type", Qt::CaseInsensitive) == 0;
    }
    if (!typed && !body.isEmpty())
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    QNetworkReply *reply = m_manager.sendCustomRequest(request, method, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    HttpResult result;
    // Checked before abort(), which itself finishes the reply and would hide the timeout.
    if (!reply->isFinished()) {
        reply->abort();
    } else {
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        result.body = reply->readAll();
        result.headers = reply->rawHeaderPairs();
    }
    reply->deleteLater();
    return result;
}

// Anything but an array is sent as an object, so a null value goes out as "{}" and not as an empty
// body.
HttpResult StandinHttp::json(const QByteArray &method, const QString &path, const QJsonValue &body,
                             const QByteArray &token, const Headers &headers)
{
    const QByteArray text = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                           : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    return send(method, path, text, token, headers);
}

// A refused request has none of these fields, so the account comes back with empty strings, which
// callers can test.
static Account accountOf(const HttpResult &r)
{
    const QJsonObject session = r.object();
    Account a;
    a.id = session.value("user").toObject().value("id").toString();
    a.email = session.value("user").toObject().value("email").toString();
    a.accessToken = session.value("access_token").toString().toUtf8();
    a.refreshToken = session.value("refresh_token").toString().toUtf8();
    // The access token is header.payload.signature; the session id is read from the middle part,
    // without checking the signature.
    const QByteArray payload = a.accessToken.split('.').value(1);
    a.sessionId = QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding))
                      .object()
                      .value("session_id")
                      .toString();
    return a;
}

Account StandinHttp::signUp(const QString &emailPrefix, const QJsonObject &data)
{
    const QString email = uniqueId(emailPrefix + '-') + QStringLiteral("@example.com");
    HttpResult r = json("POST", "/auth/v1/signup", QJsonObject{{"email", email}, {"password", "secret123"}, {"data", data}}, {});
    if (r.status != 200)
        qWarning() << "sign-up failed" << r.status << r.body;
    return accountOf(r);
}

// The role is merged into the existing metadata and leaves its other keys in place. It is written
// straight to the database after sign-up, so the tokens in the returned account were issued before
// the role was set.
Account StandinHttp::signUpOperator(const QString &emailPrefix)
{
    const Account account = signUp(emailPrefix);
    StandinSql().exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' "
                      "WHERE id::text = $1",
                      {account.id.toUtf8()});
    return account;
}

Account StandinHttp::signIn(const QString &email, const QString &password)
{
    HttpResult r = json("POST", "/auth/v1/token?grant_type=password", QJsonObject{{"email", email}, {"password", password}}, {});
    if (r.status != 200)
        qWarning() << "sign-in failed" << r.status << r.body;
    return accountOf(r);
}

// The id is made here and returned even when the server refuses the parish; the warning is then
// the only sign.
QString StandinHttp::createParish(const Account &owner, const QString &name)
{
    const QString id = uniqueId(QStringLiteral("parish-"));
    HttpResult r = json("POST", "/rest/v1/parish_configurations", QJsonObject{{"id", id}, {"name", name}},
                        owner.accessToken);
    if (r.status != 201)
        qWarning() << "parish creation failed" << r.status << r.body;
    return id;
}

void StandinHttp::grant(const Account &owner, const QString &parishId, const Account &member, const QString &level)
{
    HttpResult r = json("POST", "/rest/v1/user_parish_permissions",
                        QJsonObject{{"user_id", member.id}, {"parish_id", parishId}, {"permission_level", level},
                                    {"granted_by", owner.id}},
                        owner.accessToken);
    if (r.status != 201)
        qWarning() << "grant failed" << r.status << r.body;
}

StandinSql::StandinSql()
{
    auto conn = PgConnection::open(StandinEnv::get().pgconn);
    if (!conn)
        qFatal("stand-in database unreachable: %s", qPrintable(conn.error()));
    m_conn = std::move(*conn);
}

PgResult StandinSql::exec(const QByteArray &sql, const PgParams &params)
{
    auto r = m_conn->exec(sql, params);
    if (!r)
        qFatal("fixture SQL failed: %s", qPrintable(r.error().message));
    return std::move(*r);
}

// Reads the first column of the first row; a query without rows gives a null string, which
// compares equal to an empty one.
QString StandinSql::scalar(const QByteArray &sql, const PgParams &params)
{
    PgResult r = exec(sql, params);
    return r.rows() > 0 ? r.text(0, 0) : QString();
}

// The handlers are connected before open(), so that neither the connection nor an early message is
// missed. They hold this object's address, so it has to stay where it was built while the socket
// lives.
StandinSocket::StandinSocket(const QByteArray &apiKey) : m_socket(std::make_unique<QWebSocket>())
{
    QObject::connect(m_socket.get(), &QWebSocket::textMessageReceived, [this](const QString &text) {
        m_messages.append(QJsonDocument::fromJson(text.toUtf8()).object());
    });
    QObject::connect(m_socket.get(), &QWebSocket::connected, [this] { m_open = true; });
    QObject::connect(m_socket.get(), &QWebSocket::disconnected, [this] { m_open = false; });
    QString url = StandinEnv::get().url;
    url.replace(QLatin1String("http://"), QLatin1String("ws://"));
    m_socket->open(QUrl(url + "/realtime/v1/websocket?apikey=" + QString::fromUtf8(apiKey) + "&vsn=1.0.0"));
    // A socket that never opens is the caller's to judge, through connected().
    (void)QTest::qWaitFor([this] { return m_open || m_socket->state() == QAbstractSocket::UnconnectedState; }, 30000);
}

StandinSocket::~StandinSocket()
{
    m_socket->close();
}

void StandinSocket::send(const QJsonObject &message)
{
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// Each join takes a new ref, and the reply must carry the same ref and topic. Replies to other
// joins and early broadcasts therefore stay queued for later waits.
QJsonObject StandinSocket::join(const QString &name, const QJsonObject &config, const QByteArray &token)
{
    const QString ref = QString::number(++m_ref);
    const QString topic = "realtime:" + name;
    send(QJsonObject{{"topic", topic}, {"event", "phx_join"}, {"ref", ref}, {"join_ref", ref},
                     {"payload", QJsonObject{{"config", config}, {"access_token", QString::fromUtf8(token)}}}});
    return waitFor([&](const QJsonObject &m) {
        return m.value("topic").toString() == topic && m.value("event").toString() == QLatin1String("phx_reply")
            && m.value("ref").toString() == ref;
    });
}

// Looks through the messages already received, then again as the event loop delivers more. The
// first match is taken out of the queue, so one message answers one wait, while the others keep
// their order. What arrived before the call counts too.
QJsonObject StandinSocket::waitFor(const std::function<bool(const QJsonObject &)> &match, int timeoutMs)
{
    QJsonObject found;
    // No such message gives the empty object, which the caller judges.
    (void)QTest::qWaitFor([&] {
        for (qsizetype i = 0; i < m_messages.size(); ++i) {
            if (match(m_messages[i])) {
                found = m_messages[i];
                m_messages.removeAt(i);
                return true;
            }
        }
        return false;
    }, timeoutMs);
    return found;
}

// Consumes the message it finds, so a second call needs another one. Showing that nothing arrives
// takes the full timeout.
bool StandinSocket::arrives(const std::function<bool(const QJsonObject &)> &match, int timeoutMs)
{
    return !waitFor(match, timeoutMs).isEmpty();
}
