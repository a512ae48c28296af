/*
 * Checks the two-factor service from code calculation up to its entries in the secure store.
 * Calculation is compared with published vectors; tests of the time window and of user codes run
 * on a Fixture whose clock stands still, so their results do not depend on when they run. Secret
 * and backup codes are separate entries per user id, and a code typed by a user may match either.
 * Store failures have to stay distinct from a plain no.
 */
#include "base/storage/secure_store.h"
#include "features/security/domain/services/two_factor_auth_service.h"
#include "support/registry.h"

#include <QRegularExpression>
#include <QTest>

namespace {
// "12345678901234567890", the key of the published SHA-1 test vectors, in base32.
const QString rfcSecret = QStringLiteral("GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ");
// Length of one code step in milliseconds, the unit of codeAt() and of the service's clock.
constexpr qint64 stepMs = 30000;

// A store that refuses everything, as a locked keyring does.
class RefusingStore : public SecureStore {
public:
    // A plain read() cannot tell a locked store from a missing entry; only tryRead() carries the
    // failure that the service has to pass on.
    std::optional<QString> read(const QString &) override { return std::nullopt; }
    Result<std::optional<QString>> tryRead(const QString &) override { return fail(LocalFailure("locked")); }
    bool write(const QString &, const QString &) override { return false; }
    bool remove(const QString &) override { return false; }
};

// The service takes its time from now through a lambda that captures this, so a Fixture must not
// be copied or moved. The store is declared before the service because the service's initializer
// uses it.
struct Fixture {
    std::shared_ptr<InMemorySecureStore> store = std::make_shared<InMemorySecureStore>();
    // In milliseconds. 1111111109 s is 29 s into its step, which began at 1111111080.
    qint64 now = 1111111109000;
    TwoFactorAuthService service{store, [this] { return now; }};
};
} // namespace

class TwoFactorAuthServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Seconds are 64-bit, since the last row exceeds 32 bits. The rows 1111111109 and 1111111111
    // are two seconds apart but lie on either side of a step boundary at 1111111110, so their
    // codes differ. Codes are text, which keeps the leading zero of 081804.
    void rfcVectors_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("code");
        // The last six digits of the eight-digit SHA-1 vectors.
        QTest::newRow("59") << qint64(59) << "287082";
        QTest::newRow("1111111109") << qint64(1111111109) << "081804";
        QTest::newRow("1111111111") << qint64(1111111111) << "050471";
        QTest::newRow("1234567890") << qint64(1234567890) << "005924";
        QTest::newRow("2000000000") << qint64(2000000000) << "279037";
        QTest::newRow("20000000000") << qint64(20000000000) << "353130";
    }
    void rfcVectors()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, code);
        QCOMPARE(TwoFactorAuthService::codeAt(rfcSecret, seconds * 1000), code);
        // Secrets are accepted in lower case too and give the same code.
        QCOMPARE(TwoFactorAuthService::codeAt(rfcSecret.toLower(), seconds * 1000), code);
    }

    // The code is computed for a shifted time and checked at the fixed one. A shift of 30000 ms
    // either way is accepted and 60000 ms is refused, so exactly three steps count.
    void oneStepOfSlackEitherWay_data()
    {
        QTest::addColumn<qint64>("offsetMs");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("now") << qint64(0) << true;
        QTest::newRow("previous step") << -stepMs << true;
        QTest::newRow("next step") << stepMs << true;
        QTest::newRow("two steps back") << -2 * stepMs << false;
        QTest::newRow("two steps ahead") << 2 * stepMs << false;
    }
    void oneStepOfSlackEitherWay()
    {
        QFETCH(qint64, offsetMs);
        QFETCH(bool, accepted);
        Fixture f;
        const QString code = *TwoFactorAuthService::codeAt(rfcSecret, f.now + offsetMs);
        QCOMPARE(f.service.verifyTOTP(rfcSecret, code), accepted);
    }

    // verifyTOTP() removes no blanks; that is left to verifyCodeForUser(), which handles what a
    // user typed.
    void verifyTotpComparesTextExactly()
    {
        Fixture f;
        const QString code = *f.service.generateTOTP(rfcSecret);
        QVERIFY(!f.service.verifyTOTP(rfcSecret, code.left(3) + " " + code.mid(3)));
        QVERIFY(!f.service.verifyTOTP(rfcSecret, " " + code));
        // A secret that is not base32 is a plain no.
        QVERIFY(!f.service.verifyTOTP(QStringLiteral("not base32!"), code));
        // None of the characters 1, 8, 9 and 0 belongs to the base32 alphabet, so there is no code
        // to return.
        QVERIFY(!f.service.generateTOTP(QStringLiteral("1890")));
    }

    void generatedValuesHaveTheirShape()
    {
        const QString secret = TwoFactorAuthService::generateSecret();
        QVERIFY(QRegularExpression("^[A-Z2-7]{32}$").match(secret).hasMatch());
        // 32 characters of 5 bits each make 160 bits, which is 20 bytes.
        QCOMPARE(TwoFactorAuthService::decodeBase32(secret)->size(), 20);
        QVERIFY(secret != TwoFactorAuthService::generateSecret());
        const QStringList codes = TwoFactorAuthService::generateBackupCodes();
        QCOMPARE(codes.size(), 10);
        for (const QString &code : codes)
            QVERIFY2(QRegularExpression("^[0-9A-Z]{8}$").match(code).hasMatch(), qPrintable(code));
    }

    void authenticatorUriHasItsExactForm()
    {
        // The plus and at signs of the account stay as they are, without percent-encoding.
        QCOMPARE(TwoFactorAuthService::generateQRCodeUrl(rfcSecret, QStringLiteral("kancelaria+1@parafia.pl")),
                 QStringLiteral("otpauth://totp/Sorvia:kancelaria+1@parafia.pl?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ"
                                "&issuer=Sorvia"));
    }

    void codeForUserAcceptsBlanksAroundAndBetweenDigits()
    {
        Fixture f;
        QVERIFY(f.service.saveSecret("u1", rfcSecret));
        const QString code = *f.service.generateTOTP(rfcSecret);
        QCOMPARE(f.service.verifyCodeForUser("u1", " " + code.left(3) + " " + code.mid(3) + " "), Result<bool>(true));
        // The fixed clock makes this repeatable: the three accepted codes are the same in each
        // run, and 000000 is not among them.
        QCOMPARE(f.service.verifyCodeForUser("u1", "000000"), Result<bool>(false));
    }

    // An accepted code is taken out of the stored list, whichever of the two methods checked it.
    // The first use leaves only ZZ99YY88, so the same code in its original case is then refused.
    void backupCodesWorkOnceInAnyCase()
    {
        Fixture f;
        QVERIFY(f.service.saveSecret("u1", rfcSecret));
        QVERIFY(f.service.saveBackupCodes("u1", {"AB12CD34", "ZZ99YY88"}));
        QCOMPARE(f.service.verifyCodeForUser("u1", "ab12cd34"), Result<bool>(true));
        QCOMPARE(f.service.verifyCodeForUser("u1", "AB12CD34"), Result<bool>(false));
        QCOMPARE(f.service.getBackupCodes("u1"), Result<QStringList>(QStringList{"ZZ99YY88"}));
        // The last code leaves an empty entry, read as no codes.
        QCOMPARE(f.service.verifyAndConsumeBackupCode("u1", " zz99yy88 "), Result<bool>(true));
        QCOMPARE(f.store->read("2fa_backup_codes_u1"), std::optional<QString>(QString()));
        QCOMPARE(f.service.getBackupCodes("u1"), Result<QStringList>(QStringList{}));
    }

    // The text splits at the commas into three parts; each is trimmed and put in upper case, and
    // the empty one in the middle is dropped, which leaves two codes.
    void storedCodesAreReadLeniently()
    {
        Fixture f;
        f.store->write("2fa_backup_codes_u1", " ab12cd34 ,, zz99yy88");
        QCOMPARE(f.service.getBackupCodes("u1"), Result<QStringList>(QStringList({"AB12CD34", "ZZ99YY88"})));
    }

    // An empty secret counts as none, so even the correct code for the test key is refused. Backup
    // codes are checked independently of the secret and still pass.
    void withoutSecretOnlyBackupCodesPass()
    {
        Fixture f;
        QCOMPARE(f.service.is2FAEnabled("u1"), Result<bool>(false));
        f.store->write("2fa_secret_u1", "");
        QCOMPARE(f.service.is2FAEnabled("u1"), Result<bool>(false));
        QVERIFY(f.service.saveBackupCodes("u1", {"AB12CD34"}));
        const QString code = *TwoFactorAuthService::codeAt(rfcSecret, f.now);
        QCOMPARE(f.service.verifyCodeForUser("u1", code), Result<bool>(false));
        QCOMPARE(f.service.verifyCodeForUser("u1", "AB12CD34"), Result<bool>(true));
    }

    // deleteSecret() has to take the backup codes with it, because they would otherwise go on
    // being accepted without a secret.
    void deletingRemovesSecretAndCodes()
    {
        Fixture f;
        QVERIFY(f.service.saveSecret("u1", rfcSecret));
        QVERIFY(f.service.saveBackupCodes("u1", {"AB12CD34"}));
        QCOMPARE(f.service.is2FAEnabled("u1"), Result<bool>(true));
        QVERIFY(f.service.deleteSecret("u1"));
        QCOMPARE(f.service.is2FAEnabled("u1"), Result<bool>(false));
        QCOMPARE(f.service.getBackupCodes("u1"), Result<QStringList>(QStringList{}));
        // Another account's entries are its own.
        QCOMPARE(f.service.is2FAEnabled("u2"), Result<bool>(false));
    }

    // The negation here asks whether a Result holds a failure. If a locked store were reported as
    // a successful no, an account with a second factor would look like one without it.
    void storeFailuresReachTheCaller()
    {
        TwoFactorAuthService service(std::make_shared<RefusingStore>());
        QVERIFY(!service.is2FAEnabled("u1"));
        QVERIFY(!service.verifyCodeForUser("u1", "123456"));
        QVERIFY(!service.saveSecret("u1", rfcSecret));
        QVERIFY(!service.deleteSecret("u1"));
    }
};

SORVIA_TEST(TwoFactorAuthServiceTest)
#include "test_two_factor_auth_service.moc"
