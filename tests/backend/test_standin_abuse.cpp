#include "standin_fixture.h"
#include "support/registry.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHostAddress>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QElapsedTimer>
#include <QTest>
#include <QUrlQuery>
#include <QWebSocket>

namespace {
// An instrumented gateway (AddressSanitizer) keeps freed blocks in quarantine, up to 256 MB,
// and carries shadow memory beside the heap: that much more is allowed there.
#ifdef __SANITIZE_ADDRESS__
constexpr qint64 instrumentationKb = 320 * 1024;
#else
constexpr qint64 instrumentationKb = 0;
#endif

QString gatewayProcFolder()
{
    QFile state(qEnvironmentVariable("SORVIA_STANDIN_STATE") + QStringLiteral("/state.env"));
    if (!state.open(QIODevice::ReadOnly))
        return {};
    QByteArray pid;
    for (const QByteArray &line : state.readAll().split('\n'))
        if (line.startsWith("GATEWAY_PID="))
            pid = line.mid(12).trimmed();
    return pid.isEmpty() ? QString() : "/proc/" + QString::fromLatin1(pid) + "/";
}

// A field of the gateway's /proc status: "VmRSS:" now, "VmHWM:" the peak since the last reset.
qint64 gatewayMemoryKb(const QByteArray &field = "VmRSS:")
{
    QFile status(gatewayProcFolder() + QStringLiteral("status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(field.size()).trimmed().split(' ').first().toLongLong();
    return -1;
}

// Lets VmHWM start again from the present size.
bool resetGatewayPeak()
{
    QFile clear(gatewayProcFolder() + QStringLiteral("clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Sends the whole request before reading anything, as a slow client does; the status of the
// answer read afterwards (0 if the connection ended before the body was sent or answered).
int statusAfterSendingAll(const QByteArray &request)
{
    const QUrl url(StandinEnv::get().url);
    QTcpSocket socket;
    socket.connectToHost(url.host(), quint16(url.port()));
    if (!socket.waitForConnected(3000))
        return 0;
    socket.write(request);
    QElapsedTimer clock;
    clock.start();
    while (socket.bytesToWrite() > 0 && socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 30000)
        socket.waitForBytesWritten(100);
    if (socket.bytesToWrite() > 0)
        return 0;
    QByteArray received = socket.readAll();
    while (!received.contains("\r\n\r\n") && clock.elapsed() < 30000
           && (socket.bytesAvailable() > 0 || socket.waitForReadyRead(100)))
        received += socket.readAll();
    return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0;
}

bool isChange(const QJsonObject &m, const QString &type, const QString &id)
{
    const QJsonObject data = m.value("payload").toObject().value("data").toObject();
    const QJsonObject row = type == QLatin1String("DELETE") ? data.value("old_record").toObject()
                                                            : data.value("record").toObject();
    return m.value("event").toString() == QLatin1String("postgres_changes") && data.value("type").toString() == type
        && row.value("id").toString() == id;
}

QString statusOf(const QJsonObject &reply) { return reply.value("payload").toObject().value("status").toString(); }
} // namespace

// Hostile clients: every trick is answered as a refusal, the gateway stays up with bounded
// memory, and other clients are served meanwhile.
class StandinAbuseTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account ownerA, ownerB, editorAB;
    QString parishA, parishB;

    static QJsonObject changesConfig(const QString &table)
    {
        return QJsonObject{{"broadcast", QJsonObject{{"ack", true}, {"self", false}}},
                           {"presence", QJsonObject{{"key", ""}}},
                           {"postgres_changes", QJsonArray{QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", table}}}},
                           {"private", false}};
    }

private Q_SLOTS:
    void initTestCase()
    {
        ownerA = http.signUp("abuse-a");
        ownerB = http.signUp("abuse-b");
        editorAB = http.signUp("abuse-ab");
        parishA = http.createParish(ownerA);
        parishB = http.createParish(ownerB);
        http.grant(ownerA, parishA, editorAB, "editor");
        http.grant(ownerB, parishB, editorAB, "editor");
    }

    void cleanupTestCase()
    {
        // After every trick above: alive, and its memory within bounds.
        QCOMPARE(http.send("GET", "/auth/v1/settings").status, 200);
        const qint64 kb = gatewayMemoryKb();
        QVERIFY2(kb > 0 && kb < 256 * 1024 + instrumentationKb, qPrintable(QStringLiteral("%1 kB").arg(kb)));
    }

    void requestsRefused_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("deeply nested select")
            << QByteArray("GET") << "/rest/v1/baptisms?select=" + q(QString("a(").repeated(1500) + QString(")").repeated(1500))
            << QByteArray() << 400 << "PGRST100";
        QTest::newRow("deeply nested long select")
            << QByteArray("GET") << "/rest/v1/baptisms?select=" + q(QString("a(").repeated(5000) + QString(")").repeated(5000))
            << QByteArray() << 400 << "PGRST100";
        QTest::newRow("embedding inside embedding")
            << QByteArray("GET") << "/rest/v1/fundraising_campaigns?select=" + q("*,campaign_milestones(x(*))") << QByteArray()
            << 400 << "PGRST100";
        QTest::newRow("overlong select") << QByteArray("GET") << "/rest/v1/baptisms?select=" + QString("id,").repeated(3000) + "id"
                                         << QByteArray() << 400 << "PGRST100";
        QJsonArray many;
        for (int i = 0; i < 1001; ++i)
            many.append(QJsonObject{{"id", uniqueId()}, {"parish_id", "p"}});
        QTest::newRow("1001 rows in one request") << QByteArray("POST") << "/rest/v1/offerings"
                                                  << QJsonDocument(many).toJson(QJsonDocument::Compact) << 413 << "PGRST413";
        QTest::newRow("extension function as procedure")
            << QByteArray("POST") << "/rest/v1/rpc/uuid_generate_v1" << QByteArray("{}") << 404 << "PGRST202";
        QTest::newRow("hash function as procedure") << QByteArray("POST") << "/rest/v1/rpc/gen_salt"
                                                    << QByteArray("{\"\":\"bf\"}") << 404 << "PGRST202";
        QTest::newRow("metadata too large for a token")
            << QByteArray("PUT") << "/auth/v1/user"
            << QJsonDocument(QJsonObject{{"data", QJsonObject{{"bio", QString(9000, 'x')}}}}).toJson() << 422
            << "422";
    }
    void requestsRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        QElapsedTimer clock;
        clock.start();
        const HttpResult r = http.send(method, path, body, ownerA.accessToken);
        QCOMPARE(r.status, status);
        QCOMPARE(r.code(), code);
        QVERIFY2(clock.elapsed() < 5000, "refusals are quick");
        // The gateway is alive and serves the next client.
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id&limit=1", {}, ownerA.accessToken).status, 200);
    }

    void bulkRowsAreOneWrite()
    {
        QJsonArray rows;
        for (int i = 0; i < 500; ++i)
            rows.append(QJsonObject{{"id", uniqueId()}, {"parish_id", parishA}, {"amount", i}});
        QCOMPARE(http.json("POST", "/rest/v1/offerings", rows, ownerA.accessToken).status, 201);
        // The program names 500 ids in one filter: a long head, still let in.
        QStringList quoted;
        for (const QJsonValue &row : rows)
            quoted << '"' + row.toObject().value("id").toString() + '"';
        const HttpResult named = http.send("GET", "/rest/v1/offerings?select=id&id=" + q("in.(" + quoted.join(',') + ")"), {},
                                           ownerA.accessToken);
        QCOMPARE(named.status, 200);
        QCOMPARE(named.array().size(), 500);
        // The same rows again as an upsert, one of them of another parish: nothing is written.
        QJsonArray again = rows;
        const QString foreign = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/offerings", QJsonObject{{"id", foreign}, {"parish_id", parishB}, {"amount", 1}},
                           ownerB.accessToken)
                     .status,
                 201);
        again.append(QJsonObject{{"id", foreign}, {"parish_id", parishA}, {"amount", 99}});
        for (auto &&v : again) {
            QJsonObject o = v.toObject();
            o.insert("amount", 7777);
            v = o;
        }
        const HttpResult refused = http.json("POST", "/rest/v1/offerings", again, ownerA.accessToken,
                                             {{"Prefer", "resolution=merge-duplicates"}});
        QCOMPARE(refused.status, 403);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.offerings WHERE parish_id = $1 AND amount = 7777", {parishA.toUtf8()}),
                 QStringLiteral("0"));
        // Duplicate act numbers among many rows still name the colliding row.
        QJsonArray acts;
        acts.append(QJsonObject{{"id", uniqueId()}, {"parish_id", parishA}, {"certificate_number", "9/M"}});
        acts.append(QJsonObject{{"id", uniqueId()}, {"parish_id", parishA}, {"certificate_number", "10/M"}});
        QCOMPARE(http.json("POST", "/rest/v1/marriages", acts, ownerA.accessToken).status, 201);
        acts = QJsonArray{QJsonObject{{"id", uniqueId()}, {"parish_id", parishA}, {"certificate_number", "11/M"}},
                          QJsonObject{{"id", uniqueId()}, {"parish_id", parishA}, {"certificate_number", "10/M"}}};
        const HttpResult duplicate = http.json("POST", "/rest/v1/marriages", acts, ownerA.accessToken);
        QCOMPARE(duplicate.status, 409);
        QVERIFY(duplicate.object().value("details").toString().contains("10/M"));
    }

    void bodiesRefusedOnArrival()
    {
        const qint64 before = gatewayMemoryKb();
        QVERIFY(before > 0);
        const QByteArray sixtyMb(60 * 1024 * 1024, 'a');
        // No key: refused on the head, the body never read.
        RawAnswer noKey = rawRequest(requestHead("POST", "/rest/v1/baptisms",
                                                 {"Content-Type: application/json", "Content-Length: 62914560"}),
                                     sixtyMb, {}, 2000);
        QCOMPARE(noKey.status, 401);
        QVERIFY(noKey.body.contains("Invalid API key"));
        QVERIFY(noKey.closed);
        // A declared length above the route's limit, with a key: 413 before the body.
        const QByteArray key = "apikey: " + StandinEnv::get().anonKey;
        RawAnswer tooLong = rawRequest(requestHead("POST", "/rest/v1/baptisms", {key, "Content-Length: 62914560"}), {}, {}, 2000);
        QCOMPARE(tooLong.status, 413);
        QVERIFY(tooLong.closed);
        RawAnswer upload = rawRequest(requestHead("POST", "/storage/v1/object/parish-assets/logos/parish_logo_x.png",
                                                  {key, "Content-Length: 62914560"}),
                                      {}, {}, 2000);
        QCOMPARE(upload.status, 413);
        // A chunked body that grows past the limit is cut off as it arrives.
        QByteArray chunks;
        for (int i = 0; i < 12; ++i)
            chunks += QByteArray::number(1024 * 1024, 16) + "\r\n" + QByteArray(1024 * 1024, 'b') + "\r\n";
        RawAnswer chunked = rawRequest(requestHead("POST", "/rest/v1/baptisms", {key, "Transfer-Encoding: chunked"}), chunks, {},
                                       2000);
        QCOMPARE(chunked.status, 413);
        // Alive, served, and not holding what was sent.
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id&limit=1", {}, ownerA.accessToken).status, 200);
        const qint64 after = gatewayMemoryKb();
        QVERIFY2(after - before < 40 * 1024 + instrumentationKb, qPrintable(QStringLiteral("grew by %1 kB").arg(after - before)));
    }

    // The gateway reads a refused body on (so the sender gets to read its answer) but holds
    // none of it: its peak size barely moves while 60 MB pass.
    void refusedBodyHoldsNoMemory_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        const QByteArray key = "apikey: " + StandinEnv::get().anonKey;
        const QByteArray length = "Content-Length: 62914560";
        QTest::newRow("no key") << requestHead("POST", "/rest/v1/baptisms", {"Content-Type: application/json", length})
                                << 401;
        QTest::newRow("declared too large") << requestHead("POST", "/rest/v1/baptisms", {key, length}) << 413;
        QTest::newRow("upload too large")
            << requestHead("POST", "/storage/v1/object/parish-assets/logos/parish_logo_x.png", {key, length}) << 413;
    }
    void refusedBodyHoldsNoMemory()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        const QByteArray request = head + QByteArray(60 * 1024 * 1024, 'a');
        QVERIFY(resetGatewayPeak());
        const qint64 before = gatewayMemoryKb();
        QVERIFY(before > 0);
        QCOMPARE(statusAfterSendingAll(request), status);
        const qint64 peak = gatewayMemoryKb("VmHWM:");
        qInfo().noquote() << QStringLiteral("gateway peak grew by %1 kB").arg(peak - before);
        QVERIFY2(peak - before < 5 * 1024 + instrumentationKb, qPrintable(QStringLiteral("grew by %1 kB").arg(peak - before)));
    }

    void idleAndClosingConnections()
    {
        const QUrl url(StandinEnv::get().url);
        // Silent, and half-sent: both closed after the idle time while others are served.
        QTcpSocket silent, halfSent;
        silent.connectToHost(url.host(), quint16(url.port()));
        halfSent.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(silent.waitForConnected(3000) && halfSent.waitForConnected(3000));
        halfSent.write("GET /rest/v1/baptisms HTTP/1.1\r\nHost: x\r\n");
        halfSent.flush();
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id&limit=1", {}, ownerA.accessToken).status, 200);
        QVERIFY(QTest::qWaitFor([&] { return silent.state() == QAbstractSocket::UnconnectedState; }, 30000));
        QVERIFY(QTest::qWaitFor([&] { return halfSent.state() == QAbstractSocket::UnconnectedState; }, 30000));
        // A head split inside its closing blank line is still one request.
        QTcpSocket split;
        split.connectToHost(url.host(), quint16(url.port()));
        QVERIFY(split.waitForConnected(3000));
        split.write("GET /auth/v1/settings HTTP/1.1\r\nHost: x\r\napikey: " + StandinEnv::get().anonKey + "\r\n\r");
        split.flush();
        QTest::qWait(200);
        split.write("\n");
        QVERIFY(QTest::qWaitFor([&] { return split.bytesAvailable() > 0 || split.waitForReadyRead(50); }, 30000));
        QVERIFY(split.readAll().startsWith("HTTP/1.1 200"));
        // "Connection: close" ends the connection after the answer.
        RawAnswer closing = rawRequest(requestHead("GET", "/auth/v1/settings",
                                                   {"apikey: " + StandinEnv::get().anonKey, "Connection: close"}),
                                       {}, {}, 2000);
        QCOMPARE(closing.status, 200);
        QVERIFY(closing.closed);
    }

    void signInAttemptsAreBounded()
    {
        auto grant = [](const QString &email, const QString &password, const QString &from) {
            return jsonFrom(from, "POST", "/auth/v1/token?grant_type=password",
                            QJsonObject{{"email", email}, {"password", password}});
        };
        // An identifier that cannot be one is refused without being remembered.
        QCOMPARE(grant(QString(10000, 'x') + "@example.com", "wrong", {}).status, 400);
        // Spraying one password over many identifiers from one address.
        const QString sprayer = freshLoopbackAddress();
        const Account victim = http.signUp("abuse-spray");
        const Account office = http.signUp("abuse-office");
        QCOMPARE(grant(office.email, "secret123", sprayer).status, 200);
        for (int i = 0; i < 50; ++i)
            QCOMPARE(grant(uniqueId("spray-") + "@example.com", "secret123", sprayer).status, 400);
        // Past the limit the answer tells nothing: the right password gets what a wrong one gets.
        QCOMPARE(grant(uniqueId("spray-") + "@example.com", "secret123", sprayer).status, 429);
        const HttpResult wrong = grant(victim.email, "wrong-one", sprayer);
        const HttpResult right = grant(victim.email, "secret123", sprayer);
        QCOMPARE(wrong.status, 429);
        QCOMPARE(right.status, wrong.status);
        QCOMPARE(right.body, wrong.body);
        // An account that signed in from there before still does (an office behind one address).
        QCOMPARE(grant(office.email, "secret123", sprayer).status, 200);
        QCOMPARE(grant(office.email, "wrong-one", sprayer).status, 400);
        // Guessing one account from one address stops that pair only.
        const QString guesser = freshLoopbackAddress();
        for (int i = 0; i < 10; ++i)
            QCOMPARE(grant(victim.email, "wrong-one", guesser).status, 400);
        QCOMPARE(grant(victim.email, "secret123", guesser).status, 429);
        // Other addresses sign in as before.
        QCOMPARE(http.signIn(victim.email).accessToken.isEmpty(), false);

        // Mails to one address: recovery and sign-up requests are limited, whether the account exists or not.
        const QString unknown = uniqueId("nobody-") + "@example.com";
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(http.json("POST", "/auth/v1/recover", QJsonObject{{"email", victim.email}}, {}).status, 200);
            QCOMPARE(http.json("POST", "/auth/v1/recover", QJsonObject{{"email", unknown}}, {}).status, 200);
        }
        QCOMPARE(http.json("POST", "/auth/v1/recover", QJsonObject{{"email", victim.email}}, {}).status, 429);
        QCOMPARE(http.json("POST", "/auth/v1/recover", QJsonObject{{"email", unknown}}, {}).status, 429);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(http.json("POST", "/auth/v1/signup", QJsonObject{{"email", victim.email}, {"password", "secret123"}}, {})
                         .status,
                     422);
        QCOMPARE(http.json("POST", "/auth/v1/signup", QJsonObject{{"email", victim.email}, {"password", "secret123"}}, {}).status,
                 429);
        // Metadata that would make every token too large is refused at sign-up as well.
        const HttpResult bloated = http.json("POST", "/auth/v1/signup",
                                             QJsonObject{{"email", uniqueId("big-") + "@example.com"},
                                                         {"password", "secret123"},
                                                         {"data", QJsonObject{{"bio", QString(9000, 'x')}}}},
                                             {});
        QCOMPARE(bloated.status, 422);
    }

    void supportTicketStaysTheSenders()
    {
        const QString ticket = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/support_tickets",
                           QJsonObject{{"id", ticket}, {"user_id", ownerA.id}, {"user_email", ownerA.email}, {"subject", "x"}},
                           ownerA.accessToken)
                     .status,
                 201);
        QCOMPARE(http.json("PATCH", "/rest/v1/support_tickets?id=eq." + ticket, QJsonObject{{"user_email", ownerB.email}},
                           ownerA.accessToken)
                     .status,
                 403);
        QCOMPARE(http.json("PATCH", "/rest/v1/support_tickets?id=eq." + ticket, QJsonObject{{"parish_id", parishB}},
                           ownerA.accessToken)
                     .status,
                 403);
        QCOMPARE(http.json("PATCH", "/rest/v1/support_tickets?id=eq." + ticket, QJsonObject{{"subject", "y"}}, ownerA.accessToken)
                     .status,
                 204);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT user_email || '/' || coalesce(parish_id, '-') || '/' || subject FROM public.support_tickets "
                            "WHERE id = $1",
                            {ticket.toUtf8()}),
                 ownerA.email + "/-/y");
    }

    void multipartUploadStoresTheFile()
    {
        const QByteArray png = tinyPng("form-upload-" + uniqueId().toUtf8());
        const QString key = "logos/parish_logo_" + contentHash(png) + ".png";
        const QByteArray boundary = "----sorvia" + uniqueId().toUtf8().left(8);
        const QByteArray form = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n--"
            + boundary + "\r\nContent-Disposition: form-data; name=\"\"; filename=\"blob\"\r\nContent-Type: image/png\r\n\r\n" + png
            + "\r\n--" + boundary + "--\r\n";
        const StandinHttp::Headers type{{"Content-Type", "multipart/form-data; boundary=" + boundary}};
        QCOMPARE(http.send("POST", "/storage/v1/object/parish-assets/" + key, form, ownerA.accessToken, type).status, 200);
        const HttpResult back = http.send("GET", "/storage/v1/object/parish-assets/" + key, {}, ownerA.accessToken);
        QCOMPARE(back.body, png);
        QCOMPARE(back.header("Content-Type"), QByteArray("image/png"));
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT cache_control FROM private.storage_objects WHERE name = $1", {key.toUtf8()}),
                 QStringLiteral("max-age=3600"));
        // A form without a file part is refused, never stored as it is.
        const QByteArray empty = "--" + boundary + "\r\nContent-Disposition: form-data; name=\"cacheControl\"\r\n\r\n3600\r\n--"
            + boundary + "--\r\n";
        QCOMPARE(http.send("POST", "/storage/v1/object/parish-assets/logos/parish_logo_" + contentHash(empty) + ".png", empty,
                           ownerA.accessToken, type)
                     .status,
                 415);
    }

    void realtimeRulesHold()
    {
        // Row-change subscriptions do not open an editors' channel of another parish's record.
        const QString recordB = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", recordB}, {"parish_id", parishB}}, ownerB.accessToken)
                     .status,
                 201);
        StandinSocket outsider;
        QCOMPARE(statusOf(outsider.join("doc:baptisms:" + recordB, changesConfig("baptisms"), ownerA.accessToken)),
                 QStringLiteral("error"));
        QCOMPARE(statusOf(outsider.join("agent:" + uniqueId(), changesConfig("baptisms"), ownerA.accessToken)),
                 QStringLiteral("error"));

        // Broadcast and presence on B's channel: B's members only; a user id is the sender's own.
        StandinSocket memberB, intruder;
        QCOMPARE(statusOf(memberB.join("parish:" + parishB, changesConfig("offerings"), ownerB.accessToken)), QStringLiteral("ok"));
        QCOMPARE(statusOf(intruder.join("parish:" + parishB, changesConfig("offerings"), ownerA.accessToken)), QStringLiteral("ok"));
        const QString topic = "realtime:parish:" + parishB;
        intruder.send(QJsonObject{{"topic", topic}, {"event", "broadcast"}, {"ref", "20"},
                                  {"payload", QJsonObject{{"type", "broadcast"}, {"event", "x"}, {"payload", QJsonObject()}}}});
        QVERIFY(!memberB.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("broadcast"); },
                                 800));
        intruder.send(QJsonObject{{"topic", topic}, {"event", "presence"}, {"ref", "21"},
                                  {"payload", QJsonObject{{"type", "presence"}, {"event", "track"},
                                                          {"payload", QJsonObject{{"user_id", ownerB.id}}}}}});
        QVERIFY(!memberB.arrives([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("presence_diff"); },
                                 800));
        memberB.send(QJsonObject{{"topic", topic}, {"event", "presence"}, {"ref", "22"},
                                 {"payload", QJsonObject{{"type", "presence"}, {"event", "track"},
                                                         {"payload", QJsonObject{{"user_id", ownerA.id}}}}}});
        const QJsonObject diff = intruder.waitFor(
            [](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("presence_diff"); });
        const QJsonObject joins = diff.value("payload").toObject().value("joins").toObject();
        QVERIFY(!joins.isEmpty());
        QCOMPARE(joins.begin()->toObject().value("metas").toArray().first().toObject().value("user_id").toString(), ownerB.id);

        // A row entering A's reach arrives as new, without what it was in B.
        StandinSocket memberA;
        QCOMPARE(statusOf(memberA.join("parish:" + parishA, changesConfig("offerings"), ownerA.accessToken)), QStringLiteral("ok"));
        const QString moved = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/offerings",
                           QJsonObject{{"id", moved}, {"parish_id", parishB}, {"amount", 5}},
                           ownerB.accessToken)
                     .status,
                 201);
        QCOMPARE(http.json("PATCH", "/rest/v1/offerings?id=eq." + moved, QJsonObject{{"parish_id", parishA}, {"amount", 6}},
                           editorAB.accessToken)
                     .status,
                 204);
        const QJsonObject entered = memberA.waitFor([&](const QJsonObject &m) { return isChange(m, "INSERT", moved); });
        QVERIFY(!entered.isEmpty());
        QVERIFY(entered.value("payload").toObject().value("data").toObject().value("old_record").toObject().isEmpty());
        QVERIFY(!memberA.arrives([&](const QJsonObject &m) { return isChange(m, "UPDATE", moved); }, 300));

        // After sign-out the session's channels close, long before its token expires.
        const Account leaving = http.signIn(ownerA.email);
        StandinSocket signedOut;
        QCOMPARE(statusOf(signedOut.join("parish:" + parishA, changesConfig("offerings"), leaving.accessToken)),
                 QStringLiteral("ok"));
        QCOMPARE(http.send("POST", "/auth/v1/logout", {}, leaving.accessToken).status, 204);
        QElapsedTimer closing;
        closing.start();
        QVERIFY(!signedOut.waitFor([](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("phx_close"); },
                                   10000)
                     .isEmpty());
        QVERIFY2(closing.elapsed() < 1000, qPrintable(QStringLiteral("closed after %1 ms").arg(closing.elapsed())));
    }

    void realtimeWireVersions()
    {
        QString base = StandinEnv::get().url;
        base.replace(QLatin1String("http://"), QLatin1String("ws://"));
        const QString apikey = QString::fromUtf8(StandinEnv::get().anonKey);
        // 2.0.0: messages are arrays, answered as arrays.
        QWebSocket arrays;
        QList<QString> received;
        QObject::connect(&arrays, &QWebSocket::textMessageReceived, [&](const QString &t) { received << t; });
        arrays.open(QUrl(base + "/realtime/v1/websocket?apikey=" + apikey + "&vsn=2.0.0"));
        QVERIFY(QTest::qWaitFor([&] { return arrays.state() == QAbstractSocket::ConnectedState; }, 30000));
        const QJsonArray join{"1", "1", "realtime:parish:" + parishA, "phx_join",
                              QJsonObject{{"config", changesConfig("offerings")},
                                          {"access_token", QString::fromUtf8(ownerA.accessToken)}}};
        arrays.sendTextMessage(QString::fromUtf8(QJsonDocument(join).toJson(QJsonDocument::Compact)));
        QVERIFY(QTest::qWaitFor([&] { return !received.isEmpty(); }, 30000));
        const QJsonArray reply = QJsonDocument::fromJson(received.first().toUtf8()).array();
        QCOMPARE(reply.size(), 5);
        QCOMPARE(reply.at(3).toString(), QStringLiteral("phx_reply"));
        QCOMPARE(reply.at(4).toObject().value("status").toString(), QStringLiteral("ok"));

        // A 2.0.0 broadcast in binary form reaches a 1.0.0 and a 2.0.0 member, each in its own
        // form, and the sender hears its ack.
        const QString topic = "realtime:parish:" + parishA;
        StandinSocket objects;
        QCOMPARE(statusOf(objects.join("parish:" + parishA, changesConfig("offerings"), ownerA.accessToken)),
                 QStringLiteral("ok"));
        QWebSocket arraysToo;
        QList<QString> receivedToo;
        QObject::connect(&arraysToo, &QWebSocket::textMessageReceived, [&](const QString &t) { receivedToo << t; });
        arraysToo.open(QUrl(base + "/realtime/v1/websocket?apikey=" + apikey + "&vsn=2.0.0"));
        QVERIFY(QTest::qWaitFor([&] { return arraysToo.state() == QAbstractSocket::ConnectedState; }, 30000));
        arraysToo.sendTextMessage(QString::fromUtf8(QJsonDocument(join).toJson(QJsonDocument::Compact)));
        QVERIFY(QTest::qWaitFor([&] { return !receivedToo.isEmpty(); }, 30000));
        const auto binaryBroadcast = [](const QByteArray &joinRef, const QByteArray &ref, const QString &topic,
                                        const QByteArray &event, const QByteArray &payload, char kind = 3) {
            const QByteArray t = topic.toUtf8();
            QByteArray frame;
            frame += kind;
            for (const QByteArray *part : {&joinRef, &ref, &t, &event})
                frame += char(part->size());
            frame += char(0); // no metadata
            frame += char(1); // a JSON payload
            return frame + joinRef + ref + t + event + payload;
        };
        received.clear();
        arrays.sendBinaryMessage(binaryBroadcast("1", "7", topic, "cursor", R"({"x":3,"kto":"Zofia"})"));
        const QJsonObject asObject = objects.waitFor(
            [](const QJsonObject &m) { return m.value("event").toString() == QLatin1String("broadcast"); });
        const QJsonObject inner = asObject.value("payload").toObject();
        QCOMPARE(inner.value("event").toString(), QStringLiteral("cursor"));
        QCOMPARE(inner.value("payload").toObject().value("kto").toString(), QStringLiteral("Zofia"));
        const auto arrayWith = [](const QList<QString> &texts, const QString &event) {
            for (const QString &t : texts)
                if (const QJsonArray a = QJsonDocument::fromJson(t.toUtf8()).array(); a.at(3).toString() == event)
                    return a;
            return QJsonArray();
        };
        QVERIFY(QTest::qWaitFor([&] { return !arrayWith(receivedToo, "broadcast").isEmpty(); }, 30000));
        const QJsonArray asArray = arrayWith(receivedToo, "broadcast");
        QCOMPARE(asArray.at(2).toString(), topic);
        QCOMPARE(asArray.at(4).toObject().value("payload").toObject().value("x").toInt(), 3);
        QVERIFY(QTest::qWaitFor([&] { return !arrayWith(received, "phx_reply").isEmpty(); }, 30000));
        const QJsonArray ack = arrayWith(received, "phx_reply");
        QCOMPARE(ack.at(1).toString(), QStringLiteral("7"));
        QCOMPARE(ack.at(4).toObject().value("status").toString(), QStringLiteral("ok"));
        QVERIFY(arrayWith(received, "broadcast").isEmpty()); // not to itself (self: false)
        // Any other binary frame ends the connection as unsupported data.
        arraysToo.sendBinaryMessage(binaryBroadcast("1", "8", topic, "cursor", "{}", 4));
        QVERIFY(QTest::qWaitFor([&] { return arraysToo.closeCode() == QWebSocketProtocol::CloseCodeDatatypeNotSupported; },
                                30000));
        arrays.close();
        // Any other version is refused at once, with a reason.
        QWebSocket other;
        other.open(QUrl(base + "/realtime/v1/websocket?apikey=" + apikey + "&vsn=9.9.9"));
        QVERIFY(QTest::qWaitFor([&] { return other.closeCode() == QWebSocketProtocol::CloseCodeProtocolError; }, 30000));
        QVERIFY(other.closeReason().contains("1.0.0"));
    }

    void applyPatchDerivesAnEmptyMinister()
    {
        const QString record = uniqueId();
        QCOMPARE(http.json("POST", "/rest/v1/baptisms", QJsonObject{{"id", record}, {"parish_id", parishA}, {"minister", ""}},
                           ownerA.accessToken)
                     .status,
                 201);
        const HttpResult patched = http.json(
            "POST", "/functions/v1/applyPatch",
            QJsonObject{{"table", "baptisms"}, {"recordId", record},
                        {"patch", QJsonObject{{"priest", QJsonObject{{"first_name", "Jan"}, {"last_name", "Nowak"}}}}}},
            ownerA.accessToken);
        QCOMPARE(patched.status, 200);
        QCOMPARE(patched.object().value("record").toObject().value("minister").toString(), QStringLiteral("Jan Nowak"));
    }
};
SORVIA_TEST(StandinAbuseTest)
#include "test_standin_abuse.moc"
