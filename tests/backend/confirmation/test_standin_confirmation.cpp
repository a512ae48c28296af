#include "standin_fixture.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QTest>
#include <QUrlQuery>

#include <algorithm>
#include <limits>

namespace {
// The keys of a JSON object, nested objects and arrays' first elements included.
QStringList shapeOf(const QJsonValue &value, const QString &prefix = {})
{
    QStringList keys;
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            keys << prefix + it.key() + ':' + QString::number(int(it->type()));
            keys << shapeOf(*it, prefix + it.key() + '.');
        }
    } else if (value.isArray() && !value.toArray().isEmpty()) {
        keys << shapeOf(value.toArray().first(), prefix + "0.");
    }
    return keys;
}
} // namespace

// With confirmation required, a sign-up reveals nothing about existing accounts, and the mailed
// link confirms the address once.
class StandinConfirmationTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;

    HttpResult signUp(const QString &email, qint64 *ms)
    {
        QElapsedTimer clock;
        clock.start();
        HttpResult r = http.json("POST", "/auth/v1/signup",
                                 QJsonObject{{"email", email}, {"password", "secret123"}, {"data", QJsonObject{{"role", "x"}}}}, {});
        *ms = clock.elapsed();
        return r;
    }

private Q_SLOTS:
    void takenAddressLooksLikeANewOne()
    {
        // Both answers hash a password; neither is much quicker. The quickest of a few tries of
        // each is compared, so that a busy moment of the machine does not decide.
        qint64 fresh = std::numeric_limits<qint64>::max(), taken = fresh;
        for (int i = 0; i < 3; ++i) {
            const QString email = uniqueId("taken-") + "@example.com";
            qint64 freshMs = 0, takenMs = 0;
            const HttpResult first = signUp(email, &freshMs);
            const HttpResult second = signUp(email, &takenMs);
            QCOMPARE(first.status, 200);
            QCOMPARE(second.status, 200);
            QCOMPARE(shapeOf(second.object()), shapeOf(first.object()));
            QVERIFY(second.object().value("id") != first.object().value("id"));
            QVERIFY(!first.object().contains("access_token"));
            StandinSql sql;
            QCOMPARE(sql.scalar("SELECT count(*) FROM private.mail_log WHERE to_email = $1", {email.toUtf8()}),
                     QStringLiteral("1"));
            fresh = std::min(fresh, freshMs);
            taken = std::min(taken, takenMs);
        }
        QVERIFY2(taken * 3 >= fresh && fresh * 3 >= taken, qPrintable(QStringLiteral("%1 ms / %2 ms").arg(fresh).arg(taken)));
    }

    void confirmationLinkSignsInOnce()
    {
        const QString email = uniqueId("link-") + "@example.com";
        qint64 ms = 0;
        QCOMPARE(signUp(email, &ms).status, 200);
        StandinSql sql;
        const QString token = sql.scalar("SELECT token FROM private.mail_log WHERE to_email = $1 AND kind = 'confirmation'",
                                         {email.toUtf8()});
        const QString path = "/auth/v1/verify?type=signup&token=" + q(token) + "&redirect_to=" + q("sorvia://login-callback");
        // A browser opens the link: no key travels with it.
        const HttpResult opened = http.send("GET", path, {}, {}, {}, false);
        QCOMPARE(opened.status, 303);
        const QUrl target(QString::fromUtf8(opened.header("Location")));
        QCOMPARE(target.scheme(), QStringLiteral("sorvia"));
        const QUrlQuery fragment(target.fragment());
        QVERIFY(!fragment.queryItemValue("access_token").isEmpty());
        QCOMPARE(fragment.queryItemValue("type"), QStringLiteral("signup"));
        QVERIFY(!sql.scalar("SELECT email_confirmed_at FROM auth.users WHERE email = $1", {email.toUtf8()}).isEmpty());
        QCOMPARE(http.signIn(email).accessToken.isEmpty(), false);
        // Used once: the second time it is refused.
        const HttpResult again = http.send("GET", path, {}, {}, {}, false);
        QCOMPARE(again.status, 303);
        QVERIFY(QString::fromUtf8(again.header("Location")).contains("error=access_denied"));
    }
};
SORVIA_TEST(StandinConfirmationTest)
#include "test_standin_confirmation.moc"
