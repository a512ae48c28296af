/*
 * Checks the redirect rules as a plain function: a sign-in state, four flags and a location go in,
 * and a new location or nothing comes out. The rows show which rule wins: the sign-in state is
 * settled first, then the second factor, then access to operator pages. A second table checks how
 * the emergency flag is read from the environment.
 */
#include "kit/router/redirect_logic.h"
#include "kit/router/router_provider.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Names the sign-in states for the table. A real AuthState carries a user or a message, so the
// rows hold only the case and authOf builds the state from it.
enum class Auth { loading, errorWithUser, errorWithoutUser, signedOut, emptyUser, signedIn };

AuthState authOf(Auth a)
{
    const User user{.id = "u1", .email = "ksiadz@parafia.pl"};
    switch (a) {
    case Auth::loading: return AuthState::loading();
    // A failure may still carry the last user. The rows expect such a state to act as signed in,
    // and a failure without a user to act as signed out.
    case Auth::errorWithUser: return AuthState::failed("token refresh failed", user);
    case Auth::errorWithoutUser: return AuthState::failed("network down");
    case Auth::signedOut: return AuthState::signedOut();
    // The state says signed in, but its user has no data; the table expects it to be treated as
    // signed out.
    case Auth::emptyUser: return AuthState::signedIn(User{});
    case Auth::signedIn: return AuthState::signedIn(user);
    }
    return {};
}
} // namespace

// The macro specialises a Qt template, so it stands outside the unnamed namespace and before Auth
// is first used as a column type.
Q_DECLARE_METATYPE(Auth)

class RedirectLogicTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void redirectTable_data()
    {
        QTest::addColumn<Auth>("auth");
        QTest::addColumn<bool>("twoFactorEnabled");
        QTest::addColumn<bool>("twoFactorVerified");
        QTest::addColumn<bool>("superadmin");
        QTest::addColumn<bool>("emergency");
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("expected"); // empty: stay

        // The flags come last and default to false, so most rows name only the state and the two
        // locations. They are given in the order twoFactor, verified, superadmin, emergency, while
        // the columns are filled in their own order with the locations at the end.
        auto row = [](const char *name, Auth auth, const QString &loc, const QString &expected, bool twoFactor = false,
                      bool verified = false, bool superadmin = false, bool emergency = false) {
            QTest::newRow(name) << auth << twoFactor << verified << superadmin << emergency << loc << expected;
        };
        // While the state is unknown nobody is moved, not even from an operator page, since a user
        // who turns out to be signed in would lose their place.
        row("loading stays on splash", Auth::loading, "/splash", "");
        row("loading stays on an operator page", Auth::loading, "/admin/core", "");
        // With a user still known, a failed refresh only moves them off the entry pages and leaves
        // them on a register.
        row("error with user leaves sign-in", Auth::errorWithUser, "/auth/sign-in", "/");
        row("error with user leaves sign-up", Auth::errorWithUser, "/auth/sign-up", "/");
        row("error with user leaves splash", Auth::errorWithUser, "/splash", "/");
        row("error with user stays on a register", Auth::errorWithUser, "/baptisms", "");
        row("error without user goes to sign-in", Auth::errorWithoutUser, "/baptisms", "/auth/sign-in");
        row("error without user stays on sign-up", Auth::errorWithoutUser, "/auth/sign-up", "");
        row("signed out leaves splash", Auth::signedOut, "/splash", "/auth/sign-in");
        // The code page is of no use without a user, so it is left like any page other than
        // sign-in and sign-up.
        row("signed out leaves the code page", Auth::signedOut, "/auth/verify-2fa", "/auth/sign-in");
        row("signed out stays on sign-in", Auth::signedOut, "/auth/sign-in", "");
        row("signed out stays on sign-up", Auth::signedOut, "/auth/sign-up", "");
        row("empty user counts as signed out", Auth::emptyUser, "/", "/auth/sign-in");
        row("second factor pending everywhere", Auth::signedIn, "/families", "/auth/verify-2fa", true);
        // The user is an operator here, yet the code is asked for first: the operator flag does
        // not replace the second factor.
        row("second factor pending on operator page", Auth::signedIn, "/admin/core", "/auth/verify-2fa", true, false,
            true);
        row("second factor pending on splash", Auth::signedIn, "/splash", "/auth/verify-2fa", true);
        row("second factor pending stays on code page", Auth::signedIn, "/auth/verify-2fa", "", true);
        // Once verified, the code page sends the user home so that they are not left there.
        row("second factor verified leaves code page", Auth::signedIn, "/auth/verify-2fa", "/", true, true);
        row("signed in leaves splash", Auth::signedIn, "/splash", "/");
        row("signed in leaves sign-in", Auth::signedIn, "/auth/sign-in", "/");
        row("signed in stays on a page", Auth::signedIn, "/families/analytics", "");
        row("staff kept from operator console", Auth::signedIn, "/admin/core", "/");
        row("staff kept from old operator console", Auth::signedIn, "/tarnwick-admin/parish/7", "/");
        row("staff kept from operator parish", Auth::signedIn, "/admin/parish/7", "/");
        row("staff kept from recognition test", Auth::signedIn, "/admin/ocr", "/");
        // From the operator-only settings pages staff go back to "/settings", and from the console
        // pages to "/".
        row("staff kept from developer tools", Auth::signedIn, "/settings/dev-tools", "/settings");
        row("staff kept from platform test", Auth::signedIn, "/settings/cross-platform-test", "/settings");
        row("operator reaches console", Auth::signedIn, "/admin/core", "", false, false, true);
        row("operator reaches developer tools", Auth::signedIn, "/settings/dev-tools", "", false, false, true);
        // Only the emergency flag is set; the user is not an operator, and the flag alone opens
        // the page.
        row("emergency opens console", Auth::signedIn, "/admin/core", "", false, false, false, true);
        row("emergency opens developer tools", Auth::signedIn, "/settings/dev-tools", "", false, false, false, true);
        // The sign-in rule comes before the emergency flag, which opens operator pages only to a
        // user who is signed in.
        row("emergency does not bypass sign-in", Auth::signedOut, "/admin/core", "/auth/sign-in", false, false,
            false, true);
    }
    void redirectTable()
    {
        QFETCH(Auth, auth);
        QFETCH(bool, twoFactorEnabled);
        QFETCH(bool, twoFactorVerified);
        QFETCH(bool, superadmin);
        QFETCH(bool, emergency);
        QFETCH(QString, location);
        QFETCH(QString, expected);
        // The values must follow the order of the fields: the four flags are all bool, so two
        // swapped ones would still compile.
        const RedirectInputs in{authOf(auth), twoFactorEnabled, twoFactorVerified, superadmin, emergency};
        // No redirect becomes an empty string here, to match the way the table writes "stay".
        QCOMPARE(redirectLogic(in, location).value_or(QString()), expected);
    }

    void emergencyModeFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("on");
        // A default QByteArray is null, which the test below takes as "remove the variable" and
        // not as an empty value.
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("YES") << QByteArray("YES") << true;
        QTest::newRow("True") << QByteArray("True") << true;
        QTest::newRow("1") << QByteArray("1") << true;
        QTest::newRow("no") << QByteArray("no") << false;
        // "on" is not among the accepted words, although "YES", "True" and "1" are, whatever their
        // capitals.
        QTest::newRow("on") << QByteArray("on") << false;
    }
    void emergencyModeFromTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, on);
        if (value.isNull())
            qunsetenv("SORVIA_EMERGENCY_MODE");
        else
            qputenv("SORVIA_EMERGENCY_MODE", value);
        QCOMPARE(emergencyModeFromEnvironment(), on);
        // The variable belongs to the whole process, so it is removed before other tests can read
        // it.
        qunsetenv("SORVIA_EMERGENCY_MODE");
    }
};

SORVIA_TEST(RedirectLogicTest)
#include "test_redirect_logic.moc"
