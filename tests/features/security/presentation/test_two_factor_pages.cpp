/*
 * Checks the page that asks for a code after sign-in and the page that turns the second factor on,
 * together with the router rule that joins them. The session carries two flags, enabled and
 * verified; while the first is on and the second is off, the router leads to the code page. Valid
 * codes are computed from the system clock with the service's own codeAt(), so the tests type what
 * an authenticator app would show. Tests of the code page start with a seeded store, tests of the
 * setup page without a secret.
 */
#include "features/auth/auth_test_kit.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/security/presentation/pages/setup_2fa_page.h"
#include "features/security/presentation/pages/verify_2fa_page.h"
#include "features/security/presentation/widgets/qr_code_view.h"
#include "kit/ui/snack_bar.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace auth_test;

namespace {
const QString secret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");

// Gives the code of the running 30-second step. The optional from codeAt() is dereferenced, so
// forSecret has to be valid base32. A step change between this call and the check does no harm,
// because the previous step's code is accepted as well.
QString currentCode(const QString &forSecret = secret)
{
    return *TwoFactorAuthService::codeAt(forSecret, QDateTime::currentMSecsSinceEpoch());
}

// A wrong code that is surely not one of the three accepted ones.
QString wrongCode()
{
    // Read once, so that each candidate is compared with the same three codes. These rule out at
    // most three values, so the loop returns 000003 at the latest.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    for (int i = 0;; ++i) {
        // Pads with zeros to six digits, so 2 becomes 000002 and has the same form as a real code.
        const QString candidate = QStringLiteral("%1").arg(i, 6, 10, QLatin1Char('0'));
        bool accepted = false;
        for (qint64 step : {-30000, 0, 30000})
            accepted = accepted || *TwoFactorAuthService::codeAt(secret, now + step) == candidate;
        if (!accepted)
            return candidate;
    }
}

// A signed-in account with the second factor on this computer.
struct SignedInBed : PageBed {
    SignedInBed()
    {
        // Both entries precede the sign-in, which then leaves the session with the factor enabled
        // but not yet verified.
        store->write("2fa_secret_u-1", secret);
        store->write("2fa_backup_codes_u-1", "AB12CD34,ZZ99YY88");
        awaitFuture(notifier().signIn("jan@parafia.pl", "tajne-haslo"));
    }
};

// Refuses to write the secret, as a keyring may half-way.
class SecretRefusingStore : public SwitchableStore {
public:
    bool write(const QString &key, const QString &value) override
    {
        // A refused key does not reach the base class, so nothing is kept under it, while other
        // keys, such as the backup codes, are written as usual.
        return !key.startsWith("2fa_secret_") && SwitchableStore::write(key, value);
    }
};
} // namespace

class TwoFactorPagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Tests the gate from both sides: before a code is accepted each listed location ends on the
    // code page, afterwards the code page itself leads to the start page.
    void routerKeepsTheCodePageUntilACodeIsAccepted()
    {
        SignedInBed bed;
        Router &router = bed.router();
        QVERIFY(bed.session().is2FAEnabled());
        // The list includes the sign-in and sign-up pages, the splash page and the code page
        // itself, so the rule has to cover locations that need no account and must not loop on its
        // own target.
        for (const char *where : {"/", "/baptisms", "/settings", "/security/settings", "/auth/sign-in", "/auth/sign-up",
                                  "/splash", "/auth/verify-2fa"}) {
            router.go(QString::fromLatin1(where));
            settle();
            QCOMPARE(router.currentLocation(), QStringLiteral("/auth/verify-2fa"));
        }
        auto *page = qobject_cast<Verify2FAPage *>(router.currentPage());
        QVERIFY(page);
        page->codeField()->setText(currentCode());
        page->verify();
        settle();
        QVERIFY(bed.session().is2FAVerifiedInSession());
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
        router.go("/auth/verify-2fa");
        settle();
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
    }

    void codePageTexts()
    {
        SignedInBed bed;
        auto *page = bed.show<Verify2FAPage>();
        QCOMPARE(page->subtitleLabel()->text(),
                 QStringLiteral("Wprowadź 6-cyfrowy kod z aplikacji uwierzytelniającej (Google Authenticator, Authy)"));
        QCOMPARE(page->codeField()->placeholderText(), QStringLiteral("000000"));
        QCOMPARE(page->codeField()->maxLength(), 6);
        QCOMPARE(page->confirmButton()->text(), QStringLiteral("Potwierdź i wejdź"));
        QCOMPARE(page->modeButton()->text(), QStringLiteral("Nie masz dostępu do telefonu? Użyj kodu zapasowego"));
        QCOMPARE(page->backButton()->text(), QStringLiteral("Wróć do logowania"));
        QVERIFY(page->codeField()->hasFocus());
        // Letters never reach the field in code mode.
        QTest::keyClicks(page->codeField(), "12ab34");
        QCOMPARE(page->codeField()->text(), QStringLiteral("1234"));
        page->modeButton()->click();
        QCOMPARE(page->subtitleLabel()->text(), QStringLiteral("Wprowadź 8-znakowy kod zapasowy"));
        QCOMPARE(page->codeField()->placeholderText(), QStringLiteral("ABCD1234"));
        // Leaves room for two characters beyond the eight of a code. The service trims blanks, so
        // a code with one on either side, ten characters in all, still fits and passes.
        QCOMPARE(page->codeField()->maxLength(), 10);
        QCOMPARE(page->modeButton()->text(), QStringLiteral("Użyj kodu z aplikacji TOTP"));
    }

    void codePageAnswers_data()
    {
        QTest::addColumn<bool>("backup");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("empty") << false << "" << "Wprowadź kod uwierzytelniający" << false;
        QTest::newRow("too short") << false << "123" << "Kod TOTP musi mieć 6 cyfr" << false;
        QTest::newRow("wrong code") << false << wrongCode() << "Niepoprawny kod 2FA. Spróbuj ponownie." << false;
        // Computed while the table is built, before the rows run. It stays valid for at least
        // another 30 seconds, since a code is still accepted during the step after its own.
        QTest::newRow("current code") << false << currentCode() << "" << true;
        QTest::newRow("backup code in lower case") << true << "ab12cd34" << "" << true;
        QTest::newRow("unknown backup code") << true << "QQ11WW22" << "Niepoprawny lub zużyty kod zapasowy" << false;
        // Backup mode changes the field and its hints, but a code from the app is accepted there
        // too.
        QTest::newRow("current code in backup mode") << true << currentCode() << "" << true;
    }
    void codePageAnswers()
    {
        QFETCH(bool, backup);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        QFETCH(bool, accepted);
        SignedInBed bed;
        auto *page = bed.show<Verify2FAPage>();
        // Has to come before the typing: changing the mode clears the field, and code mode drops
        // the letters of a backup code.
        page->setBackupMode(backup);
        QTest::keyClicks(page->codeField(), typed);
        QTest::keyClick(page->codeField(), Qt::Key_Return);
        settle();
        QCOMPARE(page->errorText(), error);
        QCOMPARE(bed.session().is2FAVerifiedInSession(), accepted);
        // After a refusal the page must be ready for another try; after an accepted code it may
        // still be busy, as it is about to be left.
        QVERIFY(!page->isVerifying() || accepted);
    }

    // Uses the same code twice, first in lower case and then in upper case, on two pages that
    // share one store. The second refusal shows that the code was consumed there and not just
    // remembered by the first page.
    void backupCodeWorksOnce()
    {
        SignedInBed bed;
        auto *page = bed.show<Verify2FAPage>();
        page->setBackupMode(true);
        page->codeField()->setText("zz99yy88");
        page->verify();
        // Checked without settle(), so verify() has to have set the flag by the time it returns.
        QVERIFY(bed.session().is2FAVerifiedInSession());
        // Puts the session back to waiting for a code, while the account and the shortened code
        // list stay as they are.
        bed.session().set2FAVerifiedInSession(false);
        auto *again = bed.show<Verify2FAPage>();
        again->setBackupMode(true);
        again->codeField()->setText("ZZ99YY88");
        again->verify();
        QCOMPARE(again->errorText(), QStringLiteral("Niepoprawny lub zużyty kod zapasowy"));
        // Switching the mode clears both the text and the error.
        again->setBackupMode(false);
        QVERIFY(again->codeField()->text().isEmpty());
        QVERIFY(again->errorText().isEmpty());
    }

    void storeFailureEndsInTheErrorRow()
    {
        SignedInBed bed;
        auto *page = bed.show<Verify2FAPage>();
        // Switched on only now, because the sign-in and the page had to work with a readable store
        // first.
        bed.store->failReads = true;
        page->codeField()->setText(currentCode());
        page->verify();
        QCOMPARE(page->errorText(), QStringLiteral("Błąd podczas weryfikacji: keyring locked"));
        // An error must end the busy state as well, otherwise the user could not try again once
        // the store is readable.
        QVERIFY(!page->isVerifying());
        QVERIFY(page->confirmButton()->isEnabled());
    }

    // Going back has to sign out and not merely navigate: with the account still signed in and
    // unverified, the router would turn /auth/sign-in into the code page again.
    void backToSignInSignsOut()
    {
        SignedInBed bed;
        auto *page = bed.show<Verify2FAPage>();
        page->backButton()->click();
        settle();
        QCOMPARE(bed.repository->signOuts, 1);
        QVERIFY(!bed.notifier().state().hasUser());
        QVERIFY(!bed.session().is2FAEnabled());
        QCOMPARE(bed.router().currentLocation(), QStringLiteral("/auth/sign-in"));
    }

    void setupPageShowsAFreshSecretEachTime()
    {
        PageBed bed;
        awaitFuture(bed.notifier().signIn("jan@parafia.pl", "tajne-haslo"));
        auto *first = bed.show<Setup2FAPage>();
        // The first page is still read below, so showing a second one must not destroy it.
        auto *second = bed.show<Setup2FAPage>();
        QVERIFY(first->secret() != second->secret());
        QVERIFY(first->backupCodes() != second->backupCodes());
        QCOMPARE(first->authenticatorUri(),
                 "otpauth://totp/Sorvia:jan@parafia.pl?secret=" + first->secret() + "&issuer=Sorvia");
        QVERIFY(first->qrCode()->hasCode());
        // Encodes the same address once more and compares the module grids, which ties the drawn
        // code to the page's own secret without having to read an image.
        QCOMPARE(first->qrCode()->modules(), QrCodeView::encode(first->authenticatorUri()));
        // Codes are shown and copied one per line, while the store keeps them separated by commas.
        QCOMPARE(first->codesLabel()->text(), first->backupCodes().join('\n'));
        QCOMPARE(first->codeField()->placeholderText(), QStringLiteral("000000"));
        QCOMPARE(first->verifyButton()->text(), QStringLiteral("Weryfikuj i włącz 2FA"));
        QCOMPARE(first->copyButton()->text(), QStringLiteral("Kopiuj kody"));
        first->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), first->backupCodes().join('\n'));
        QCOMPARE(snackBarMessengerProvider(bed.c()).current()->text, QStringLiteral("Kody zapasowe skopiowane do schowka"));
        // Nothing is stored before a code is verified.
        QCOMPARE(bed.store->read("2fa_secret_u-1"), std::nullopt);
    }

    void setupPageRefusals_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("toast");
        QTest::newRow("too short") << "12345" << "Wprowadź 6-cyfrowy kod";
        // Six characters including the blank, so the length check lets it through and the
        // comparison of codes refuses it.
        QTest::newRow("a blank counts") << "12 456" << "Nieprawidłowy kod. Spróbuj ponownie.";
        QTest::newRow("wrong code") << "000000" << "Nieprawidłowy kod. Spróbuj ponownie.";
    }
    // Whatever the reason for the refusal, neither the store nor the session may show a factor
    // that was never confirmed.
    void setupPageRefusals()
    {
        QFETCH(QString, typed);
        QFETCH(QString, toast);
        PageBed bed;
        awaitFuture(bed.notifier().signIn("jan@parafia.pl", "tajne-haslo"));
        auto *page = bed.show<Setup2FAPage>();
        page->codeField()->setText(typed);
        page->verifyButton()->click();
        settle();
        QCOMPARE(bed.toast(), toast);
        QCOMPARE(bed.store->read("2fa_secret_u-1"), std::nullopt);
        QVERIFY(!bed.session().is2FAEnabled());
    }

    // Follows a successful setup to its end: codes and secret are stored, the session counts as
    // enabled but unverified, and the router therefore moves on to the code page at once.
    void enablingStoresCodesAndSecretThenAsksForACode()
    {
        PageBed bed;
        awaitFuture(bed.notifier().signIn("jan@parafia.pl", "tajne-haslo"));
        bed.window.show(bed.router().view());
        bed.router().go("/security/settings");
        // Pushed on top of the settings page, so the setup page has an entry beneath it, as when
        // the user comes from the switch.
        bed.router().push("/security/setup-2fa");
        settle();
        auto *page = qobject_cast<Setup2FAPage *>(bed.router().currentPage());
        QVERIFY(page);
        page->codeField()->setText(currentCode(page->secret()));
        // Codes and secret are copied before verifyAndEnable(), because the navigation it causes
        // may take the page away.
        const QStringList codes = page->backupCodes();
        const QString pageSecret = page->secret();
        page->verifyAndEnable();
        settle();
        QCOMPARE(bed.store->read("2fa_secret_u-1"), std::optional<QString>(pageSecret));
        QCOMPARE(bed.store->read("2fa_backup_codes_u-1"), std::optional<QString>(codes.join(',')));
        QVERIFY(bed.session().is2FAEnabled());
        QVERIFY(!bed.session().is2FAVerifiedInSession());
        QCOMPARE(bed.router().currentLocation(), QStringLiteral("/auth/verify-2fa"));
        QCOMPARE(bed.toast(), QStringLiteral("2FA zostało włączone pomyślnie!"));
    }

    // Covers a store that accepts the backup codes but refuses the secret. The typed code is
    // correct, so the failure can come only from saving; the factor has to stay off and the button
    // has to leave its loading state.
    void aSecretThatCannotBeStoredLeavesTheFactorOff()
    {
        PageBed bed;
        auto refusing = std::make_shared<SecretRefusingStore>();
        // The bed and the container have to share this one object, and the override has to be in
        // place before the sign-in uses the store.
        bed.store = refusing;
        bed.c().overrideWithValue<SecureStore>(secureStorageProvider, refusing);
        refusing->write("2fa_backup_codes_u-1", "OLD11111");
        awaitFuture(bed.notifier().signIn("jan@parafia.pl", "tajne-haslo"));
        auto *page = bed.show<Setup2FAPage>();
        page->codeField()->setText(currentCode(page->secret()));
        page->verifyAndEnable();
        settle();
        QVERIFY(!bed.session().is2FAEnabled());
        // Expects a successful answer of no: the store can be read, it just holds no secret.
        QCOMPARE(twoFactorAuthServiceProvider(bed.c()).is2FAEnabled("u-1"), Result<bool>(false));
        QVERIFY(bed.toast().startsWith("Nie udało się włączyć 2FA"));
        QVERIFY(!page->verifyButton()->isLoading());
    }
};

SORVIA_TEST(TwoFactorPagesTest)
#include "test_two_factor_pages.moc"
