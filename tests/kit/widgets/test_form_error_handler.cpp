/*
 * Checks how the outcome of a form action ends up in the form's state. formErrorMessage turns any
 * exception into a text for the user, handleFormError runs an action and records its loading,
 * failure or success in the notifier, and the success flag is later taken back. That taking back
 * depends on the test mode and on the view still being alive, so separate tests cover each
 * condition.
 */
#include "base/error/exceptions.h"
#include "base/utils/database_error_handler.h"
#include "kit/widgets/form_error_handler.h"
#include "base/config/test_mode.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"

#include <QException>
#include <QTest>

#include <stdexcept>

// Makes the exception pointer usable as a column of test data. The macro specialises a Qt template
// and so has to stand outside any namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

namespace {
QFuture<void> ok() { return QtFuture::makeReadyFuture(); }
// The failure travels inside the future; nothing is thrown at the call itself.
QFuture<void> failWith(std::exception_ptr e) { return QtFuture::makeExceptionalFuture(std::move(e)); }
} // namespace

class FormErrorHandlerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messageForEachKindOfFailure_data()
    {
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("message");

        const QString duplicate = "Numer aktu chrztu już istnieje w tej parafii.";
        QTest::newRow("thrown text") << std::make_exception_ptr(QString("Brak parafii")) << "Brak parafii";
        QTest::newRow("cache exception") << std::make_exception_ptr(CacheException(duplicate)) << duplicate;
        QTest::newRow("server exception")
            << std::make_exception_ptr(ServerException("Serwer odrzucił zapis")) << "Serwer odrzucił zapis";
        // The same word in a plain runtime_error gives the connection message. Here the
        // exception's type decides first, and its own text is kept.
        QTest::newRow("cache exception with keyword message")
            << std::make_exception_ptr(CacheException("network down")) << "network down";
        // Qt wraps a foreign exception that leaves a worker in QUnhandledException, so the message
        // has to be taken from the exception inside it.
        QTest::newRow("wrapped by a worker")
            << std::make_exception_ptr(QUnhandledException(std::make_exception_ptr(CacheException(duplicate))))
            << duplicate;
        // An empty text would leave the user with a blank error, so the general message replaces
        // it.
        QTest::newRow("empty cache exception")
            << std::make_exception_ptr(CacheException()) << "Wystąpił nieoczekiwany błąd. Spróbuj ponownie.";
        QTest::newRow("network")
            << std::make_exception_ptr(std::runtime_error("SocketException: Network is unreachable"))
            << "Błąd połączenia z serwerem. Sprawdź połączenie internetowe.";
        // The text fits two rules, and the database rule wins over the network one. The expected
        // message is taken from the parser itself, so the row fixes the choice of rule and not the
        // wording.
        QTest::newRow("unique and network")
            << std::make_exception_ptr(std::runtime_error("UNIQUE constraint failed over the network"))
            << DatabaseErrorHandler::parse(QStringLiteral("UNIQUE constraint failed over the network")).message;
        QTest::newRow("postgres code")
            << std::make_exception_ptr(std::runtime_error("code 23505"))
            << DatabaseErrorHandler::parse(QStringLiteral("code 23505")).message;
        QTest::newRow("permission") << std::make_exception_ptr(std::runtime_error("Permission denied"))
                                    << "Brak uprawnień do wykonania tej operacji.";
        QTest::newRow("unauthorized") << std::make_exception_ptr(std::runtime_error("401 Unauthorized"))
                                      << "Brak uprawnień do wykonania tej operacji.";
        QTest::newRow("validation") << std::make_exception_ptr(std::runtime_error("Validation error"))
                                    << "Błąd walidacji danych. Sprawdź wprowadzone informacje.";
        QTest::newRow("not found") << std::make_exception_ptr(std::runtime_error("Row not found"))
                                   << "Nie znaleziono żądanego rekordu.";
        // An int is neither a string nor a std::exception, so there is no text to search and only
        // the general message remains.
        QTest::newRow("anything else") << std::make_exception_ptr(42)
                                       << "Wystąpił nieoczekiwany błąd. Spróbuj ponownie.";
    }
    void messageForEachKindOfFailure()
    {
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, message);
        QCOMPARE(formErrorMessage(error), message);
    }

    void failedActionEndsAsGeneralError_data()
    {
        QTest::addColumn<bool>("throwsAtOnce");
        // An action can fail inside its future or throw before it returns one; both must leave the
        // same state.
        QTest::newRow("failed future") << false;
        QTest::newRow("thrown before any future") << true;
    }
    void failedActionEndsAsGeneralError()
    {
        QFETCH(bool, throwsAtOnce);
        ProviderContainer c;
        QObject view;
        ConsumerFormErrorHandlerMixin form(c, &view);
        // An old error is planted so that its removal can be observed.
        form.errorNotifier().setGeneralError("stary błąd");
        const QString duplicate = "Numer aktu chrztu już istnieje w tej parafii.";

        bool clearedFirst = false;
        auto done = form.handleFormError([&]() -> QFuture<void> {
            // Read from inside the action, this shows the order: the old error is gone and loading
            // is on before the action does its work.
            clearedFirst = !form.errorNotifier().state().generalError && form.errorNotifier().state().isLoading;
            if (throwsAtOnce)
                throw CacheException(duplicate);
            return failWith(std::make_exception_ptr(CacheException(duplicate)));
        });
        QTRY_VERIFY(done.isFinished());
        done.waitForFinished(); // never rethrows
        QVERIFY(clearedFirst);
        const auto state = form.errorNotifier().state();
        // The failure is reported through the state alone, as the returned future finishes
        // normally.
        QCOMPARE(state.generalError, std::optional<QString>(duplicate));
        QVERIFY(!state.isLoading);
        QVERIFY(!state.isSuccess);
    }

    void successIsClearedAtOnceUnderTests()
    {
        ProviderContainer c;
        QObject view;
        ConsumerFormErrorHandlerMixin form(c, &view);
        auto done = form.handleFormError(ok);
        QTRY_VERIFY(done.isFinished());
        QVERIFY(form.errorNotifier().state().isSuccess);
        QVERIFY(!form.errorNotifier().state().isLoading);
        // The flag is still set when the action has finished and goes only while the event loop
        // runs, so it needs a waiting check.
        QTRY_VERIFY(!form.errorNotifier().state().isSuccess);
    }

    void successStaysWhenTheFormIsGone()
    {
        ProviderContainer c;
        auto view = std::make_unique<QObject>();
        ConsumerFormErrorHandlerMixin form(c, view.get());
        auto done = form.handleFormError(ok);
        QTRY_VERIFY(done.isFinished());
        // The view is destroyed after the action but before the event loop is given time to clear
        // the flag. The 50 ms wait would be enough for the clearing under test mode, so a flag
        // that stays set shows it was dropped.
        view.reset();
        QTest::qWait(50);
        QVERIFY(form.errorNotifier().state().isSuccess);
    }

    void successLastsThreeSecondsInARealRun()
    {
        OutsideTestRunner outside;
        ProviderContainer c;
        // The container is told that this is not a test run, so that the long delay is used.
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(false));
        QObject view;
        ConsumerFormErrorHandlerMixin form(c, &view);
        auto done = form.handleFormError(ok);
        QTRY_VERIFY(done.isFinished());
        // Still set after one second and gone within the next four, which brackets the three
        // seconds without relying on exact timing.
        QTest::qWait(1000);
        QVERIFY(form.errorNotifier().state().isSuccess);
        QTRY_VERIFY_WITH_TIMEOUT(!form.errorNotifier().state().isSuccess, 4000);
    }

    void stateOperationsKeepWhatTheyDoNotTouch()
    {
        FormErrorNotifier n;
        n.setLoading(true);
        n.setSuccess();
        n.setGeneralError("x");
        FormErrorState withFields = n.state().copyWith({.fieldErrors = QMap<QString, QString>{{"a", "1"}, {"b", "2"}}});
        // When one call both sets and clears the same thing, clearing wins: "y" is discarded here,
        // and the map with "c" below.
        QCOMPARE(withFields.copyWith({.generalError = "y", .clearGeneralError = true}).generalError, std::nullopt);
        QVERIFY(withFields.copyWith({.fieldErrors = QMap<QString, QString>{{"c", "3"}}, .clearFieldErrors = true})
                    .fieldErrors.isEmpty());
        QCOMPARE(withFields.getFieldError("b"), std::optional<QString>("2"));

        // withFields is a copy, so the notifier never held "a" or "b"; removing an unknown field
        // has to be harmless.
        n.clearFieldError("missing");
        QVERIFY(n.state().fieldErrors.isEmpty());
        n.clearAllErrors();
        // Loading was switched on before setSuccess and is still on, so neither that call nor the
        // clearing of errors ends it. Whoever finishes an action has to switch loading off
        // separately.
        QVERIFY(n.state().isLoading);
        QVERIFY(n.state().isSuccess);
        QVERIFY(!n.state().generalError);
        n.reset();
        // Only reset returns every part, loading and success included, to the default.
        QCOMPARE(n.state(), FormErrorState{});
    }
};
SORVIA_TEST(FormErrorHandlerTest)
#include "test_form_error_handler.moc"
