/*
 * Checks how an account's metadata decides its role and home parish. Two table-driven tests pass
 * ready-made values straight to roleFrom and homeParishFrom. The third runs the whole path: a fake
 * HTTP server answers the sign-in, the Supabase client keeps the session, and the role binding
 * carries the result to the providers and the shared session. There the client holds the metadata
 * while the bed's repository stream announces the user, so the test drives both, the client first.
 */
#include "auth_test_kit.h"
#include "features/auth/presentation/providers/role_providers.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace auth_test;

// QTest columns carry their values by meta type, so the types used in addColumn and QFETCH are
// declared here, outside any namespace as the macro requires.
Q_DECLARE_METATYPE(std::optional<QJsonObject>)
Q_DECLARE_METATYPE(AuthState)
Q_DECLARE_METATYPE(ParishionerHomeParishInfo)

namespace {
// Builds the body of a token response. The expiry is counted from the current clock, so the
// session has an hour left whenever the test runs. The two metadata objects stay apart because the
// role in each is read for a different purpose.
QByteArray sessionWith(const QJsonObject &userMetadata, const QJsonObject &appMetadata = {})
{
    return QJsonDocument(QJsonObject{{"access_token", "at"},
                                     {"token_type", "bearer"},
                                     {"expires_in", 3600},
                                     {"expires_at", QDateTime::currentSecsSinceEpoch() + 3600},
                                     {"refresh_token", "rt"},
                                     {"user", QJsonObject{{"id", "u-1"},
                                                          {"email", "jan@parafia.pl"},
                                                          {"user_metadata", userMetadata},
                                                          {"app_metadata", appMetadata}}}})
        .toJson();
}
} // namespace

class RoleProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void role_data()
    {
        QTest::addColumn<AuthState>("auth");
        QTest::addColumn<std::optional<QJsonObject>>("metadata");
        QTest::addColumn<QString>("role");
        const AuthState in = AuthState::signedIn(User{"u-1", "jan@parafia.pl"});
        // The auth state is decided before the metadata: a pastor's role present while loading
        // still gives guest.
        QTest::newRow("loading") << AuthState::loading() << std::optional<QJsonObject>(QJsonObject{{"role", "pastor"}}) << "guest";
        QTest::newRow("signed out") << AuthState::signedOut() << std::optional<QJsonObject>() << "guest";
        QTest::newRow("error") << AuthState::failed("x") << std::optional<QJsonObject>() << "guest";
        // Once signed in, missing metadata no longer means guest but falls back to parish.
        QTest::newRow("no metadata") << in << std::optional<QJsonObject>() << "parish";
        QTest::newRow("neither key") << in << std::optional<QJsonObject>(QJsonObject{{"city", "Kraków"}}) << "parish";
        QTest::newRow("role trimmed, lower case") << in << std::optional<QJsonObject>(QJsonObject{{"role", "  PARISHIONER "}})
                                                  << "parishioner";
        QTest::newRow("account type") << in << std::optional<QJsonObject>(QJsonObject{{"account_type", "parish"}}) << "parish";
        QTest::newRow("pastor passes") << in << std::optional<QJsonObject>(QJsonObject{{"role", "pastor"}}) << "pastor";
        // A role key that is present wins even when empty: the result is the parish fallback, not
        // the parishioner that account_type would have given.
        QTest::newRow("empty role ignores the type")
            << in << std::optional<QJsonObject>(QJsonObject{{"role", ""}, {"account_type", "parishioner"}}) << "parish";
        // Role names are not checked against a known list: the number 7 comes out as the text "7".
        QTest::newRow("number by its text") << in << std::optional<QJsonObject>(QJsonObject{{"role", 7}}) << "7";
    }
    void role()
    {
        QFETCH(AuthState, auth);
        QFETCH(std::optional<QJsonObject>, metadata);
        QFETCH(QString, role);
        QCOMPARE(UserRoles::roleFrom(auth, metadata), role);
    }

    void homeParish_data()
    {
        QTest::addColumn<std::optional<QJsonObject>>("metadata");
        QTest::addColumn<ParishionerHomeParishInfo>("parish");
        const ParishionerHomeParishInfo builtIn = UserRoles::builtInHomeParish();
        QTest::newRow("no metadata") << std::optional<QJsonObject>() << builtIn;
        // The name decides whether the metadata counts at all. Two spaces trim to nothing, so the
        // given id and city are dropped too and the whole built-in parish is returned.
        QTest::newRow("blank name") << std::optional<QJsonObject>(QJsonObject{{"home_parish_name", "  "},
                                                                              {"home_parish_id", "p-1"},
                                                                              {"home_parish_city", "Kraków"}})
                                    << builtIn;
        // With a name but no id, the id becomes "home-parish-id", which differs from the built-in
        // parish's "parish-default". City and diocese stay empty.
        QTest::newRow("name without id") << std::optional<QJsonObject>(QJsonObject{{"home_parish_name", " Św. Anny "}})
                                         << ParishionerHomeParishInfo{"home-parish-id", "Św. Anny", "", ""};
        // Name and city are trimmed but the id is taken as it stands: " p-1" keeps its leading
        // space.
        QTest::newRow("all keys") << std::optional<QJsonObject>(QJsonObject{{"home_parish_name", "Św. Anny"},
                                                                            {"home_parish_id", " p-1"},
                                                                            {"home_parish_city", " Kraków "},
                                                                            {"home_parish_diocese", "Krakowska"}})
                                  << ParishionerHomeParishInfo{" p-1", "Św. Anny", "Kraków", "Krakowska"};
    }
    void homeParish()
    {
        QFETCH(std::optional<QJsonObject>, metadata);
        QFETCH(ParishionerHomeParishInfo, parish);
        QCOMPARE(UserRoles::homeParishFrom(metadata), parish);
        QCOMPARE(UserRoles::builtInHomeParish().homeParishId, QStringLiteral("parish-default"));
    }

    void shellFollowsTheSignedInAccount()
    {
        FakeHttpServer server;
        QVERIFY(server.listen());
        // The role is "Parishioner" in the user metadata and "superadmin" in the app metadata, so
        // the checks below can tell which source feeds which flag.
        server.respond("POST", "/auth/v1/token", 200,
                       sessionWith({{"role", "Parishioner"}, {"home_parish_name", "Św. Anny"}, {"home_parish_city", "Kraków"}},
                                   {{"role", "superadmin"}}));
        server.respond("POST", "/auth/v1/logout", 204);
        SupabaseClientOptions options;
        options.testMode = true;
        auto client = std::make_shared<SupabaseClient>(server.baseUrl(), "anon", options);
        AuthBed bed(true, client);
        bed.started();
        bindRolesToSession(bed.c());
        QCOMPARE(currentUserRoleProvider(bed.c()).state(), UserRoles::guest);
        // The client must have its session before the stream names the user, since the push is
        // what the role providers are checked after.
        QVERIFY(awaitFuture(client->auth().signInWithEmail("jan@parafia.pl", "tajne")));
        bed.repository->stream->push(User{"u-1", "jan@parafia.pl"});
        QCOMPARE(currentUserRoleProvider(bed.c()).state(), UserRoles::parishioner);
        QVERIFY(isParishionerUserProvider(bed.c()).state());
        QVERIFY(bed.session().isParishioner());
        // Both flags hold at once: the superadmin flag comes from the app metadata and does not
        // replace the parishioner role.
        QVERIFY(bed.session().isSuperadmin());
        QCOMPARE(bed.session().activeVisitedParish()->name, QStringLiteral("Św. Anny"));
        QCOMPARE(activeVisitedParishProvider(bed.c()).state().city, QStringLiteral("Kraków"));

        awaitFuture(client->auth().signOut());
        bed.repository->stream->push(User::empty());
        QCOMPARE(currentUserRoleProvider(bed.c()).state(), UserRoles::guest);
        QVERIFY(!bed.session().isParishioner());
        QVERIFY(!bed.session().isSuperadmin());
        // After sign-out the two views differ on purpose: the session holds no visited parish,
        // while the provider falls back to the built-in one.
        QCOMPARE(bed.session().activeVisitedParish(), std::nullopt);
        QCOMPARE(activeVisitedParishProvider(bed.c()).state(), UserRoles::builtInHomeParish());
    }
};

SORVIA_TEST(RoleProvidersTest)
#include "test_role_providers.moc"
