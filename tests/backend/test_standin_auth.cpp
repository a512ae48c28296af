#include "jwt_codec.h"
#include "standin_fixture.h"
#include "support/registry.h"

#include <QRandomGenerator>
#include <QTest>

// Password accounts, sessions and tokens against the running stand-in.
class StandinAuthTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;

private Q_SLOTS:
    void signUpSignInRefreshAndLogout()
    {
        // A number of its own: the stand-in keeps accounts across repeated runs.
        const QString digits = QString::number(QRandomGenerator::global()->bounded(100000, 999999));
        const QString phone = QStringLiteral("+48600") + digits;
        const Account a = http.signUp("auth", QJsonObject{{"role", "parish"}, {"phone_number", QStringLiteral("600 ") + digits}});
        QVERIFY(!a.accessToken.isEmpty());
        QVERIFY(a.refreshToken.size() >= 40);

        // Sign-in by e-mail (any case) and by phone.
        Account byEmail = http.signIn(a.email.toUpper());
        QCOMPARE(byEmail.id, a.id);
        HttpResult byPhone = http.json("POST", "/auth/v1/token?grant_type=password",
                                       QJsonObject{{"phone", phone}, {"password", "secret123"}}, {});
        QCOMPARE(byPhone.status, 200);

        HttpResult user = http.send("GET", "/auth/v1/user", {}, a.accessToken);
        QCOMPARE(user.status, 200);
        QCOMPARE(user.object().value("user_metadata").toObject().value("role").toString(), QStringLiteral("parish"));
        QCOMPARE(user.object().value("phone").toString(), phone);

        // Refresh rotates; a second refresh with the same token right away gets the same successor.
        HttpResult first = http.json("POST", "/auth/v1/token?grant_type=refresh_token",
                                     QJsonObject{{"refresh_token", QString::fromUtf8(a.refreshToken)}}, {});
        QCOMPARE(first.status, 200);
        HttpResult again = http.json("POST", "/auth/v1/token?grant_type=refresh_token",
                                     QJsonObject{{"refresh_token", QString::fromUtf8(a.refreshToken)}}, {});
        QCOMPARE(again.status, 200);
        const QString successor = first.object().value("refresh_token").toString();
        QVERIFY(successor != QString::fromUtf8(a.refreshToken));
        QCOMPARE(again.object().value("refresh_token").toString(), successor);

        const QByteArray fresh = first.object().value("access_token").toString().toUtf8();
        QCOMPARE(http.send("GET", "/rest/v1/baptisms?select=id", {}, fresh).status, 200);

        // Logout ends the session: its access tokens stop working at once.
        QCOMPARE(http.send("POST", "/auth/v1/logout", {}, fresh).status, 204);
        HttpResult after = http.send("GET", "/rest/v1/baptisms", {}, fresh);
        QCOMPARE(after.status, 401);
        QCOMPARE(after.code(), QStringLiteral("PGRST301"));
        QCOMPARE(http.json("POST", "/auth/v1/token?grant_type=refresh_token",
                           QJsonObject{{"refresh_token", successor}}, {})
                     .object()
                     .value("error_code")
                     .toString(),
                 QStringLiteral("refresh_token_not_found"));
    }

    void authErrors_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorCode");
        const Account known = http.signUp("known");
        QTest::newRow("wrong password") << QByteArray("/auth/v1/token?grant_type=password")
                                        << QJsonObject{{"email", known.email}, {"password", "wrong-one"}} << 400
                                        << "invalid_credentials";
        QTest::newRow("unknown e-mail") << QByteArray("/auth/v1/token?grant_type=password")
                                        << QJsonObject{{"email", "nobody@example.com"}, {"password", "secret123"}}
                                        << 400 << "invalid_credentials";
        QTest::newRow("e-mail taken") << QByteArray("/auth/v1/signup")
                                      << QJsonObject{{"email", known.email}, {"password", "secret123"}} << 422
                                      << "user_already_exists";
        QTest::newRow("weak password") << QByteArray("/auth/v1/signup")
                                       << QJsonObject{{"email", "weak@example.com"}, {"password", "12345"}} << 422
                                       << "weak_password";
        QTest::newRow("malformed e-mail") << QByteArray("/auth/v1/signup")
                                          << QJsonObject{{"email", "not-an-address"}, {"password", "secret123"}}
                                          << 400 << "validation_failed";
        QTest::newRow("unknown refresh token") << QByteArray("/auth/v1/token?grant_type=refresh_token")
                                               << QJsonObject{{"refresh_token", "x"}} << 400
                                               << "refresh_token_not_found";
    }
    void authErrors()
    {
        QFETCH(QByteArray, path);
        QFETCH(QJsonObject, body);
        QFETCH(int, status);
        QFETCH(QString, errorCode);
        // From an address of its own: a failed grant counts against its address.
        HttpResult r = jsonFrom(freshLoopbackAddress(), "POST", QString::fromUtf8(path), body);
        QCOMPARE(r.status, status);
        QCOMPARE(r.object().value("error_code").toString(), errorCode);
        QCOMPARE(r.object().value("code").toInt(), status);
        QVERIFY(!r.object().value("msg").toString().isEmpty());
    }

    void unknownAndKnownAccountsAnswerAlike()
    {
        const Account known = http.signUp("alike");
        // An e-mail of this run's own: the stand-in sends one e-mail address 5 recovery mails an hour.
        const QString ghost = uniqueId("ghost-") + "@example.com";
        const QString from = freshLoopbackAddress();
        HttpResult wrong = jsonFrom(from, "POST", "/auth/v1/token?grant_type=password",
                                    QJsonObject{{"email", known.email}, {"password", "wrong-one"}});
        HttpResult unknown = jsonFrom(from, "POST", "/auth/v1/token?grant_type=password",
                                      QJsonObject{{"email", ghost}, {"password", "wrong-one"}});
        QCOMPARE(wrong.status, unknown.status);
        QCOMPARE(wrong.body, unknown.body);
        HttpResult recoverKnown = http.json("POST", "/auth/v1/recover", QJsonObject{{"email", known.email}}, {});
        HttpResult recoverUnknown = http.json("POST", "/auth/v1/recover", QJsonObject{{"email", ghost}}, {});
        QCOMPARE(recoverKnown.status, 200);
        QCOMPARE(recoverKnown.body, recoverUnknown.body);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT count(*) FROM private.mail_log WHERE kind = 'recovery' AND to_email = $1",
                            {known.email.toUtf8()}),
                 QStringLiteral("1"));
    }

    void refreshTokenReusedLateEndsTheSession()
    {
        const Account a = http.signUp("reuse");
        HttpResult rotated = http.json("POST", "/auth/v1/token?grant_type=refresh_token",
                                       QJsonObject{{"refresh_token", QString::fromUtf8(a.refreshToken)}}, {});
        QCOMPARE(rotated.status, 200);
        QTest::qWait(11000); // past the grace window of parallel refreshes
        HttpResult reused = http.json("POST", "/auth/v1/token?grant_type=refresh_token",
                                      QJsonObject{{"refresh_token", QString::fromUtf8(a.refreshToken)}}, {});
        QCOMPARE(reused.status, 400);
        QCOMPARE(reused.object().value("error_code").toString(), QStringLiteral("refresh_token_already_used"));
        const QByteArray newest = rotated.object().value("access_token").toString().toUtf8();
        QCOMPARE(http.send("GET", "/auth/v1/user", {}, newest).status, 401);
    }

    // The presented token is revoked only together with the issue of its successor: a
    // rotation that fails half-way leaves the token as it was.
    void failedRotationKeepsTheToken()
    {
        const Account a = http.signUp("rotation");
        StandinSql sql;
        sql.exec("CREATE OR REPLACE FUNCTION public.test_refuse_token() RETURNS trigger LANGUAGE plpgsql "
                 "AS $$ BEGIN RAISE EXCEPTION 'no room'; END $$");
        sql.exec(QStringLiteral("CREATE TRIGGER test_refuse_token_%1 BEFORE INSERT ON auth.refresh_tokens FOR EACH ROW "
                                "WHEN (NEW.user_id = '%2'::uuid) EXECUTE FUNCTION public.test_refuse_token()")
                     .arg(QString(a.id).remove('-'), a.id)
                     .toUtf8());
        const QJsonObject body{{"refresh_token", QString::fromUtf8(a.refreshToken)}};
        QCOMPARE(http.json("POST", "/auth/v1/token?grant_type=refresh_token", body, {}).status, 500);
        sql.exec(QStringLiteral("DROP TRIGGER test_refuse_token_%1 ON auth.refresh_tokens").arg(QString(a.id).remove('-')).toUtf8());
        const HttpResult rotated = http.json("POST", "/auth/v1/token?grant_type=refresh_token", body, {});
        QCOMPARE(rotated.status, 200);
        QVERIFY(rotated.object().value("refresh_token").toString() != QString::fromUtf8(a.refreshToken));
        QCOMPARE(sql.scalar("SELECT count(*) FROM auth.refresh_tokens WHERE user_id = $1::uuid AND revoked_at IS NULL",
                            {a.id.toUtf8()}),
                 QStringLiteral("1"));
    }

    // A user update is all or nothing: an invalid e-mail leaves the new password unwritten.
    void userUpdateIsAllOrNothing()
    {
        const Account a = http.signUp("update");
        const HttpResult refused = http.json("PUT", "/auth/v1/user",
                                             QJsonObject{{"password", "nowehaslo1"}, {"email", "to nie e-mail"},
                                                         {"data", QJsonObject{{"full_name", "Ktoś"}}}},
                                             a.accessToken);
        QCOMPARE(refused.status, 400);
        const QJsonObject withOld{{"email", a.email}, {"password", "secret123"}};
        QCOMPARE(http.json("POST", "/auth/v1/token?grant_type=password", withOld, {}).status, 200);
        const QJsonObject withNew{{"email", a.email}, {"password", "nowehaslo1"}};
        QCOMPARE(jsonFrom(freshLoopbackAddress(), "POST", "/auth/v1/token?grant_type=password", withNew).status, 400);
        const HttpResult user = http.send("GET", "/auth/v1/user", {}, a.accessToken);
        QVERIFY(!user.object().value("user_metadata").toObject().contains("full_name"));
    }

    void badTokensAreRefused_data()
    {
        QTest::addColumn<QByteArray>("token");
        QTest::addColumn<QString>("message");
        const Account a = http.signUp("tokens");
        const QByteArray payload = a.accessToken.split('.').value(1);
        QJsonObject claims =
            QJsonDocument::fromJson(QByteArray::fromBase64(payload, QByteArray::Base64UrlEncoding)).object();
        JwtCodec foreign(QByteArray(40, 'x'));
        QTest::newRow("other secret") << foreign.sign(claims) << "JWT could not be decoded";
        const QByteArray noneHeader =
            QByteArray(R"({"alg":"none","typ":"JWT"})").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
        QTest::newRow("alg none") << noneHeader + '.' + payload + '.' << "JWT could not be decoded";
        QTest::newRow("garbage") << QByteArray("abc.def.ghi") << "JWT could not be decoded";
        JwtCodec own(StandinEnv::get().jwtSecret);
        QJsonObject expired = claims;
        expired.insert("exp", JwtCodec::now() - 5);
        QTest::newRow("expired") << own.sign(expired) << "JWT expired";
        QJsonObject otherAudience = claims;
        otherAudience.insert("aud", "someone-else");
        QTest::newRow("wrong audience") << own.sign(otherAudience) << "JWT could not be decoded";
        QTest::newRow("anon key as user") << StandinEnv::get().anonKey << "";
    }
    void badTokensAreRefused()
    {
        QFETCH(QByteArray, token);
        QFETCH(QString, message);
        HttpResult r = http.send("GET", "/rest/v1/baptisms", {}, token);
        QCOMPARE(r.status, 401);
        if (!message.isEmpty()) {
            QCOMPARE(r.code(), QStringLiteral("PGRST301"));
            QCOMPARE(r.object().value("message").toString(), message);
        } else {
            QCOMPARE(r.code(), QStringLiteral("42501"));
        }
    }

    void missingApiKeyIsRefused()
    {
        HttpResult r = http.send("GET", "/rest/v1/baptisms", {}, {}, {}, false);
        QCOMPARE(r.status, 401);
        QCOMPARE(r.object().value("message").toString(), QStringLiteral("Invalid API key"));
        QCOMPARE(http.send("POST", "/auth/v1/signup", "{}", {}, {}, false).status, 401);
    }
};
SORVIA_TEST(StandinAuthTest)
#include "test_standin_auth.moc"
