#include "known_sign_ins.h"
#include "own_gateway.h"
#include "standin_fixture.h"
#include "support/registry.h"

#include <QTest>

// An account that signed in from an address is known there: a spray of failed sign-ins from
// that address does not lock it out. Other traffic and a restart of the gateway keep it so.
class StandinKnownSignInsTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;

    // Failed grants from one address within 5 minutes from which every grant from there is
    // refused, unless the account is known there.
    static constexpr int kSprayLimit = 50;
    static constexpr int kOtherPairs = 20000;

    static HttpResult grant(const OwnGateway &gateway, const QString &from, const QString &email,
                            const QString &password)
    {
        return jsonFrom(from, "POST", "/auth/v1/token?grant_type=password",
                        QJsonObject{{"email", email}, {"password", password}}, gateway.url());
    }

private Q_SLOTS:
    void knownSignInSurvivesOtherPairsAndRestart()
    {
        const Account office = http.signUp("known-office");
        const Account stranger = http.signUp("known-stranger"); // signed in only from 127.0.0.1
        const QString address = freshLoopbackAddress();
        OwnGateway gateway;
        gateway.start();
        QCOMPARE(grant(gateway, address, office.email, "secret123").status, 200);

        // As many other account-and-address pairs as the old list held, recorded as the gateway
        // records a success (a real sign-in each would cost a password hash apiece).
        {
            auto conn = PgConnection::open(StandinEnv::get().pgconn);
            QVERIFY(conn.has_value());
            QVERIFY((*conn)->command("BEGIN").has_value());
            for (int i = 0; i < kOtherPairs; ++i)
                QVERIFY(known_sign_ins::record(**conn, stranger.id,
                                               QStringLiteral("10.%1.%2.%3").arg(i / 65536).arg(i / 256 % 256).arg(i % 256)));
            QVERIFY((*conn)->command("COMMIT").has_value());
        }

        // A fresh process remembers nothing of its own: neither the sign-in nor the failures.
        gateway.stop();
        gateway.start();
        for (int i = 0; i < kSprayLimit; ++i)
            QCOMPARE(grant(gateway, address, uniqueId("spray-") + "@example.com", "wrong-password").status, 400);
        QCOMPARE(grant(gateway, address, office.email, "secret123").status, 200);
        // Known, so answered as usual: a wrong password is told as such.
        QCOMPARE(grant(gateway, address, office.email, "wrong-password").status, 400);
        // Not known at this address: refused whatever the password.
        const HttpResult refused = grant(gateway, address, stranger.email, "secret123");
        QCOMPARE(refused.status, 429);
        QCOMPARE(refused.object().value("error_code").toString(), QStringLiteral("over_request_rate_limit"));
    }
};
SORVIA_TEST(StandinKnownSignInsTest)
#include "test_standin_known_sign_ins.moc"
