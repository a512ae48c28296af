/*
 * Checks how the biometric service turns the verifier's answers and errors into plain values:
 * callers get yes, no or a list, and details go to the log. A ScriptedVerifier supplies the
 * answers and records the prompts, so a test can tell a refusal by the user from a prompt that was
 * not shown. Its fields have to be set before the service is asked.
 */
#include "features/security/domain/services/biometric_auth_service.h"
#include "scripted_verifier.h"
#include "support/await_future.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QTest>

// promptAnswers_data has a column holding a list of these results, so Qt's meta-type system has to
// know the type.
Q_DECLARE_METATYPE(VerifierResult<bool>)

class BiometricAuthServiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The untouched verifier reports no support of any kind. Its script would confirm a prompt, so
    // the answer false and the empty list of reasons both show that the service stopped earlier.
    void unavailableDeviceAnswersNoWithoutPrompting()
    {
        auto verifier = std::make_shared<ScriptedVerifier>();
        BiometricAuthService service(verifier);
        LogCapture log;
        QCOMPARE(awaitFuture(service.authenticate("reason")), false);
        QVERIFY(verifier->reasons.isEmpty());
        QVERIFY(log.contains("[BiometricAuthService] Biometrics not available on this device"));
    }

    void thisPlatformHasNoVerification()
    {
        // Uses the system verifier on top of an implementation without any support; the service
        // has to answer a plain no.
        BiometricAuthService service(std::make_shared<SystemLocalUserVerifier>(std::make_shared<UnavailableLocalAuthentication>()));
        QCOMPARE(awaitFuture(service.isBiometricAvailable()), false);
        QCOMPARE(awaitFuture(service.authenticate("reason")), false);
    }

    // Any one of the three sources is enough: rows two to four switch on one each, and only the
    // row with none of them is unavailable.
    void availability_data()
    {
        QTest::addColumn<bool>("checkable");
        QTest::addColumn<bool>("supported");
        QTest::addColumn<QStringList>("kinds");
        QTest::addColumn<bool>("available");
        QTest::newRow("nothing") << false << false << QStringList{} << false;
        QTest::newRow("PIN only") << false << true << QStringList{} << true;
        QTest::newRow("hardware") << true << false << QStringList{} << true;
        QTest::newRow("enrolled kind") << false << false << QStringList{"fingerprint"} << true;
    }
    void availability()
    {
        QFETCH(bool, checkable);
        QFETCH(bool, supported);
        QFETCH(QStringList, kinds);
        QFETCH(bool, available);
        auto verifier = std::make_shared<ScriptedVerifier>();
        verifier->checkable = checkable;
        verifier->supported = supported;
        verifier->kinds = kinds;
        QCOMPARE(awaitFuture(BiometricAuthService(verifier).isBiometricAvailable()), available);
    }

    // A failed query counts as no or as an empty list. The kind of error picks the log form: a
    // platform error gives its code and message, as in "Broken - from the system", another one
    // just its message.
    void queryErrorsBecomeNoWithALine()
    {
        auto verifier = std::make_shared<ScriptedVerifier>();
        verifier->supported = std::unexpected(ScriptedVerifier::platformError("Broken"));
        verifier->kinds = std::unexpected(VerifierError{VerifierError::Kind::other, {}, "boom"});
        BiometricAuthService service(verifier);
        LogCapture log;
        QCOMPARE(awaitFuture(service.isDeviceSupported()), false);
        QCOMPARE(awaitFuture(service.getAvailableBiometrics()), QStringList{});
        QVERIFY(log.contains("[BiometricAuthService] isDeviceSupported PlatformException: Broken - from the system"));
        QVERIFY(log.contains("[BiometricAuthService] getAvailableBiometrics Error: boom"));
    }

    // Lockout and missing enrolment end the attempt after one prompt. Another error code earns
    // exactly one more prompt, so Busy followed by Busy stops at two with the answer no.
    // Cancelling is an answer, not an error, and is not repeated.
    void promptAnswers_data()
    {
        QTest::addColumn<QList<VerifierResult<bool>>>("prompts");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("promptCount");
        const auto err = [](const char *code) { return VerifierResult<bool>(std::unexpected(ScriptedVerifier::platformError(code))); };
        QTest::newRow("confirmed") << QList<VerifierResult<bool>>{true} << true << 1;
        QTest::newRow("cancelled") << QList<VerifierResult<bool>>{false} << false << 1;
        QTest::newRow("locked out") << QList{err("LockedOut")} << false << 1;
        QTest::newRow("permanently locked out") << QList{err("PermanentlyLockedOut")} << false << 1;
        QTest::newRow("not enrolled") << QList{err("NotEnrolled")} << false << 1;
        // The second element is spelled out as a result because the list's type is deduced from
        // its elements, which have to agree.
        QTest::newRow("other code, then confirmed") << QList{err("Busy"), VerifierResult<bool>(true)} << true << 2;
        QTest::newRow("other code twice") << QList{err("Busy"), err("Busy")} << false << 2;
    }
    void promptAnswers()
    {
        QFETCH(QList<VerifierResult<bool>>, prompts);
        QFETCH(bool, answer);
        QFETCH(int, promptCount);
        auto verifier = std::make_shared<ScriptedVerifier>();
        // Without support the service would answer before it reached the first prompt.
        verifier->supported = true;
        verifier->prompts = prompts;
        BiometricAuthService service(verifier);
        QCOMPARE(awaitFuture(service.authenticate("Potwierdź")), answer);
        // Checks two things at once: the number of prompts and that a repeated prompt gives the
        // same reason.
        QCOMPARE(verifier->reasons, QStringList(promptCount, "Potwierdź"));
        const LocalAuthOptions o = verifier->options.first();
        QVERIFY(!o.useErrorDialogs && !o.stickyAuth && o.sensitiveTransaction && !o.biometricOnly);
    }

    // Asked with a verifier that supports nothing, so the name cannot depend on what the device
    // offers.
    void typeNameIsTheSameEverywhere()
    {
        BiometricAuthService service(std::make_shared<ScriptedVerifier>());
        QCOMPARE(awaitFuture(service.getBiometricTypeName()), QStringLiteral("Windows Hello (Odcisk palca / Twarz / PIN)"));
    }
};

SORVIA_TEST(BiometricAuthServiceTest)
#include "test_biometric_auth_service.moc"
