#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// Limits that starting afresh does not escape, at the stand-in's defaults: sign-ups per client
// address, assistant sessions per user and assistant messages per user, each a minute long.
class StandinRateLimitsTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;

    static constexpr int kSignupsPerMinute = 30;
    static constexpr int kSessionsPerMinute = 10;
    static constexpr int kMessagesPerMinute = 60;

    HttpResult message(const Account &user, const QString &sessionId)
    {
        return http.json("POST", "/functions/v1/agent-message", QJsonObject{{"session_id", sessionId}, {"content", "Ile?"}},
                         user.accessToken);
    }
    QString startSession(const Account &user)
    {
        return http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), user.accessToken)
            .object()
            .value("id")
            .toString();
    }

    static HttpResult signUpFrom(const QString &address, const QString &email)
    {
        return jsonFrom(address, "POST", "/auth/v1/signup", QJsonObject{{"email", email}, {"password", "secret123"}});
    }

private Q_SLOTS:
    void signUpsPerAddressAreLimited()
    {
        const QString address = freshLoopbackAddress();
        for (int i = 0; i < kSignupsPerMinute; ++i)
            QCOMPARE(signUpFrom(address, uniqueId("burst-") + "@example.com").status, 200);
        const QString refused = uniqueId("burst-") + "@example.com";
        const HttpResult over = signUpFrom(address, refused);
        QCOMPARE(over.status, 429);
        QCOMPARE(QJsonDocument::fromJson(over.body).object().value("error_code").toString(),
                 QStringLiteral("over_request_rate_limit"));
        QCOMPARE(StandinSql().scalar("SELECT count(*) FROM auth.users WHERE email = $1", {refused.toUtf8()}),
                 QStringLiteral("0"));
        // Another address signs up as before.
        QCOMPARE(signUpFrom(freshLoopbackAddress(), refused).status, 200);
    }

    void assistantSessionsPerUserAreLimited()
    {
        const Account priest = http.signUp("sessions");
        const Account other = http.signUp("sessions-other");
        for (int i = 0; i < kSessionsPerMinute; ++i)
            QCOMPARE(http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), priest.accessToken).status, 200);
        const HttpResult over = http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), priest.accessToken);
        QCOMPARE(over.status, 429);
        QCOMPARE(over.object().value("code").toString(), QStringLiteral("RATE_LIMIT"));
        QVERIFY(over.object().value("retry_after_seconds").toInt() > 0);
        QCOMPARE(StandinSql().scalar("SELECT count(*) FROM private.agent_sessions WHERE user_id = $1", {priest.id.toUtf8()}),
                 QString::number(kSessionsPerMinute));
        // The limit is the user's: another one starts a session.
        QCOMPARE(http.json("POST", "/functions/v1/agent-session-start", QJsonObject(), other.accessToken).status, 200);
    }

    // Ten sessions of one user, each far below its own limit, share the user's budget: past it
    // every one of them is refused, while another user's session is answered.
    void assistantMessagesPerUserAreLimited()
    {
        const Account priest = http.signUp("messages");
        const Account other = http.signUp("messages-other");
        QStringList sessions;
        for (int i = 0; i < kSessionsPerMinute; ++i)
            sessions << startSession(priest);
        QVERIFY(!sessions.contains(QString()));
        for (int i = 0; i < kMessagesPerMinute; ++i)
            QCOMPARE(message(priest, sessions[i % sessions.size()]).status, 200);
        for (const QString &session : std::as_const(sessions)) {
            const HttpResult over = message(priest, session);
            QCOMPARE(over.status, 429);
            QCOMPARE(over.object().value("code").toString(), QStringLiteral("RATE_LIMIT"));
            QCOMPARE(over.object().value("retry_after_seconds").toInt(), 60);
        }
        // A refused message is not counted in its session.
        QCOMPARE(StandinSql().scalar("SELECT sum(message_count) FROM private.agent_sessions WHERE user_id = $1",
                                     {priest.id.toUtf8()}),
                 QString::number(kMessagesPerMinute));
        QCOMPARE(message(other, startSession(other)).status, 200);
    }
};
SORVIA_TEST(StandinRateLimitsTest)
#include "test_standin_rate_limits.moc"
