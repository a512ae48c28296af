/*
 * Drives the sign-in page in a window whose repository, secure store and biometric prompt are
 * fakes. The page tests set the fake's answers first, then type or click, let the event loop run
 * with settle(), and compare what the page shows with what the repository recorded. The password
 * reset dialog is tested both from the page and on its own, and the animated background is tested
 * without a page. A sign-in that succeeds reaches the notifier through the fake's user stream, so
 * the state is only worth reading after settle().
 */
#include "kit/widgets/modal_dialog_host.h"
#include "features/auth/auth_test_kit.h"
#include "features/auth/data/repositories/biometric_credentials.h"
#include "features/auth/presentation/pages/sign_in_page.h"
#include "features/auth/presentation/widgets/animated_background.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_text_field.h"
#include "features/auth/presentation/widgets/forgot_password_dialog.h"
#include "features/auth/presentation/widgets/password_visibility_button.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVariantAnimation>

using namespace auth_test;

namespace {
// Collects label texts at any depth below the page, including labels that are hidden at the
// moment. Labels without text are left out.
QStringList labelTexts(QWidget *page)
{
    QStringList texts;
    for (QLabel *label : page->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}
} // namespace

class SignInPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsItsTexts()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        const QStringList texts = labelTexts(page);
        // The texts are plain char pointers so that QVERIFY2 can print the missing one as its
        // message.
        for (const char *text : {"Witaj ponownie!", "Zaloguj się do swojego konta", "Email lub numer telefonu", "Hasło",
                                 "LUB ZALOGUJ SIĘ PRZEZ"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Zaloguj się"));
        QCOMPARE(page->googleButton()->text(), QStringLiteral("Google"));
        QCOMPARE(page->biometricButton()->text(), QStringLiteral("Biometria"));
        QCOMPARE(page->forgotPasswordButton()->text(), QStringLiteral("Nie pamiętasz hasła?"));
        QCOMPARE(page->signUpButton()->text(), QStringLiteral("Nie masz konta parafii? Zarejestruj się"));
        QCOMPARE(page->identifierField()->autofillHints(), QStringList({"email", "telephoneNumber"}));
        QVERIFY(page->errorBox()->isHidden());
        // The password hides until the eye is pressed; the backdrop does not animate in tests.
        auto *eye = page->passwordField()->findChild<PasswordVisibilityButton *>();
        QVERIFY(page->passwordField()->obscureText());
        // The icon shows the current state, not what a press would do: the crossed-out eye goes
        // with hidden text.
        QCOMPARE(eye->iconName(), QStringLiteral("visibility_off"));
        eye->click();
        QVERIFY(!page->passwordField()->obscureText());
        QCOMPARE(eye->iconName(), QStringLiteral("visibility"));
        QVERIFY(!page->background()->isAnimating());
    }

    // An empty "sent" means that validation must stop the sign-in before the repository is called;
    // otherwise it is the identifier expected there.
    void validatesBeforeSending_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("identifierError");
        QTest::addColumn<QString>("passwordError");
        QTest::addColumn<QString>("sent");
        QTest::newRow("empty") << "" << "" << "Podaj email lub numer telefonu" << "Proszę wprowadzić hasło" << "";
        // Spaces alone count as no identifier.
        QTest::newRow("blank identifier") << "   " << "tajne1" << "Podaj email lub numer telefonu" << "" << "";
        // Without a dot in the domain the text is not taken for an e-mail address, so it is judged
        // as a phone number and gets the phone message.
        QTest::newRow("neither e-mail nor phone") << "jan@parafia" << "tajne1" << "Nieprawidłowy format numeru telefonu"
                                                  << "" << "";
        // Five characters are one too few. The identifier is valid, so only the password field
        // shows an error.
        QTest::newRow("five characters") << "jan@parafia.pl" << "12345" << "" << "Hasło musi mieć co najmniej 6 znaków"
                                         << "";
        // The identifier is trimmed and lowered, the password is neither: " 12345" reaches the
        // required six characters only because its leading space counts.
        QTest::newRow("e-mail trimmed, lower case") << "  Jan@Parafia.PL " << " 12345" << "" << "" << "jan@parafia.pl";
        // Spaces, brackets and dashes are dropped and the plus sign stays.
        QTest::newRow("phone normalised") << "+48 (600) 700-800" << "tajne1" << "" << "" << "+48600700800";
    }
    void validatesBeforeSending()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, password);
        QFETCH(QString, identifierError);
        QFETCH(QString, passwordError);
        QFETCH(QString, sent);
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        QTest::keyClicks(page->identifierField()->input(), identifier);
        QTest::keyClicks(page->passwordField()->input(), password);
        page->signInButton()->click();
        settle();
        QCOMPARE(page->identifierField()->errorText(), identifierError);
        QCOMPARE(page->passwordField()->errorText(), passwordError);
        // The error texts alone would not show that the request was held back, so the recorded
        // calls are checked as well.
        if (sent.isEmpty()) {
            QVERIFY(bed.repository->signIns.isEmpty());
        } else {
            // The password goes exactly as typed.
            QCOMPARE(bed.repository->signIns, (QList<SignInParams>{{sent, password}}));
        }
    }

    // Holds the repository's answer back to look at the page while it waits, then answers and
    // checks that the buttons recover.
    void busyWhileSigningIn()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        bed.repository->pendingSignIn = std::make_shared<QPromise<Result<Unit>>>();
        // The promise has to be started before it is handed out, as futures rely on that to see
        // the work as running.
        bed.repository->pendingSignIn->start();
        page->identifierField()->input()->setText("jan@parafia.pl");
        page->passwordField()->input()->setText("tajne-haslo");
        // Return in the password field submits the form just as the button does.
        QTest::keyClick(page->passwordField()->input(), Qt::Key_Return);
        settle();
        QVERIFY(page->signInButton()->isLoading());
        QVERIFY(!page->signInButton()->isEnabled());
        // While loading, the button gives up its text. The other two ways to sign in are locked,
        // but the links for a forgotten password and a new account stay usable.
        QVERIFY(page->signInButton()->text().isEmpty());
        QVERIFY(!page->googleButton()->isEnabled());
        QVERIFY(!page->biometricButton()->isEnabled());
        QVERIFY(page->forgotPasswordButton()->isEnabled());
        QVERIFY(page->signUpButton()->isEnabled());
        // The result has to be added before finish(), because a finished promise ignores further
        // results.
        bed.repository->pendingSignIn->addResult(Result<Unit>(fail(ServerFailure("Invalid login credentials"))));
        bed.repository->pendingSignIn->finish();
        settle();
        QVERIFY(!page->signInButton()->isLoading());
        QCOMPARE(page->signInButton()->text(), QStringLiteral("Zaloguj się"));
        QVERIFY(page->googleButton()->isEnabled());
    }

    // Each row names the button to press and the Polish message that must appear, whatever text
    // the repository returned.
    void errorsShowTranslated_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("message");
        QTest::newRow("wrong password") << "password"
                                        << "Nieprawidłowy e-mail/telefon lub hasło. Sprawdź wprowadzone dane.";
        // The repository's own message is already Polish here, and is still replaced by the one
        // meant for the user.
        QTest::newRow("browser not opened") << "google" << "Nie udało się zalogować przez Google. Spróbuj ponownie.";
        // The fields stay empty and the bed's store starts empty, so there are no credentials to
        // sign in with.
        QTest::newRow("biometrics, nothing stored") << "biometric" << AuthNotifier::missingBiometricCredentials;
    }
    void errorsShowTranslated()
    {
        QFETCH(QString, action);
        QFETCH(QString, message);
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        // Both failures are set for every row; the action decides which button is pressed.
        bed.repository->signInResult = fail(ServerFailure("Invalid login credentials"));
        bed.repository->googleResult = fail(ServerFailure("Nie udało się przekierować do logowania Google"));
        if (action == "password") {
            page->identifierField()->input()->setText("jan@parafia.pl");
            page->passwordField()->input()->setText("zle-haslo");
            page->signInButton()->click();
        } else if (action == "google") {
            page->googleButton()->click();
        } else {
            page->biometricButton()->click();
        }
        settle();
        QVERIFY(page->errorBox()->isVisible());
        QCOMPARE(page->errorText(), message);
    }

    // With both fields filled, the biometric button signs in with what was typed instead of stored
    // credentials. The scripted verifier answers yes by default, so the prompt passes.
    void biometricButtonPassesTheFieldsAsTheyStand()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        page->identifierField()->input()->setText(" jan@parafia.pl ");
        page->passwordField()->input()->setText(" haslo ze spacja ");
        page->biometricButton()->click();
        settle();
        // The spaces around the identifier are trimmed, those around the password are part of it
        // and must arrive unchanged.
        QCOMPARE(bed.repository->signIns, (QList<SignInParams>{{"jan@parafia.pl", " haslo ze spacja "}}));
        // The fake pushes the signed-in user into its stream, and the notifier takes it from
        // there. This needs a live bed, which is the default.
        QVERIFY(bed.notifier().state().hasUser());
    }

    void signUpLinkGoesToRegister()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        page->signUpButton()->click();
        settle();
        // The window holds only the sign-in page, so the router's location is what shows the move.
        QCOMPARE(bed.router().currentLocation(), QStringLiteral("/auth/sign-up"));
    }

    void forgottenPasswordDialog()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        ForgotPasswordDialog *dialog = page->openForgotPassword();
        settle();
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->titleLabel()->text(), QStringLiteral("Resetuj hasło"));
        QCOMPARE(dialog->sendButton()->text(), QStringLiteral("Wyślij"));
        QCOMPARE(dialog->closeActionButton()->text(), QStringLiteral("Zamknij"));
        QTest::keyClicks(dialog->emailField()->input(), "jan.parafia.pl");
        // No settle() follows the click: the error must be set by the time click() returns.
        dialog->sendButton()->click();
        QCOMPARE(dialog->emailField()->errorText(), QStringLiteral("Podaj prawidłowy email"));
        QVERIFY(!dialog->isSent());
        dialog->closeActionButton()->click();
        settle();

        // The dialog on its own takes a callback for the address. The list is declared first, so
        // it outlives the dialog that holds a reference to it.
        QStringList sent;
        ForgotPasswordDialog alone([&sent](const QString &email) { sent << email; });
        // The address is trimmed before it is checked and sent. "x@y" passes without a dot, so
        // this check is looser than the one on the sign-in page.
        alone.emailField()->input()->setText("  x@y ");
        alone.send();
        QVERIFY(alone.isSent());
        QCOMPARE(sent, QStringList{"x@y"});
        // With the send button hidden, the confirmation takes the place of a second request.
        QVERIFY(alone.sendButton()->isHidden());
        QVERIFY(alone.findChild<QLabel *>("forgotPasswordSent")->text().startsWith("Instrukcje resetowania hasła"));
    }

    // Enter sends and keeps the dialog open on its confirmation; Enter then closes it. Esc
    // closes without sending.
    void resetPasswordByKeyboard()
    {
        PageBed bed;
        auto *page = bed.show<SignInPage>();
        // A QPointer turns null when the dialog is deleted, so the checks after closing can still
        // use it without touching a dead object.
        QPointer<ForgotPasswordDialog> dialog = page->openForgotPassword();
        settle();
        QLineEdit *email = dialog->emailField()->input();
        email->setFocus();
        QTest::keyClicks(email, "jan@parafia.pl");
        QTest::keyClick(email, Qt::Key_Return);
        settle();
        QVERIFY(dialog && dialog->isSent());
        QVERIFY(dialog->isVisible());
        QVERIFY(dialog->findChild<QLabel *>("forgotPasswordSent")->isVisible());
        // This Enter goes to the dialog's host and not to the e-mail field that received the first
        // one.
        QTest::keyClick(ModalDialogHost::of(dialog), Qt::Key_Return);
        // Closing may take several turns of the event loop, and may hide the dialog or delete it;
        // either one counts.
        QTRY_VERIFY(!dialog || !dialog->isVisible());

        QPointer<ForgotPasswordDialog> second = page->openForgotPassword();
        settle();
        QTest::keyClicks(second->emailField()->input(), "jan@parafia.pl");
        QTest::keyClick(ModalDialogHost::of(second), Qt::Key_Escape);
        QTRY_VERIFY(!second || !second->isVisible());
    }

    // The two helpers are static and work from numbers alone, so no widget is needed. In an area
    // of 400 by 200, an offset of zero gives the alignment (0, 0) and a horizontal offset of 400
    // gives x = 1.0.
    void backgroundGlowFollowsThePointer()
    {
        QCOMPARE(AnimatedBackground::glowRadius({0, 0}), 0.35);
        QCOMPARE(AnimatedBackground::glowRadius({0.1, 0.1}), 0.4);
        QCOMPARE(AnimatedBackground::glowAlignment({0, 0}, {400, 200}), QPointF(0, 0));
        QCOMPARE(AnimatedBackground::glowAlignment({400, 0.0001}, {400, 200}).x(), 1.0);
    }

    // The breath is slow: frames whose glow looks the same are not painted, one that moved it is.
    void backgroundPaintsOnlyFramesThatLookDifferent()
    {
        AnimatedBackground background(false);
        background.resize(1280, 800);
        PaintCounter paints;
        background.installEventFilter(&paints);
        background.show();
        QVERIFY(QTest::qWaitForWindowExposed(&background));
        // The paints caused by showing the window must come before the counter is reset, or the
        // first of them could be counted as an animation frame.
        QTRY_VERIFY(paints.count > 0);
        auto *animation = background.findChild<QVariantAnimation *>();
        QVERIFY(animation);
        paints.count = 0;
        // Moves the animation clock by hand, 1 ms at a time. Events are processed after each step
        // so that a requested repaint is carried out and counted there, not merged with later
        // ones.
        for (int ms = 1; ms <= 200; ++ms) {
            animation->setCurrentTime(ms);
            QCoreApplication::processEvents();
        }
        // The glow has moved, so a count of zero means that frames were skipped and not that the
        // animation stood still.
        QVERIFY(background.offset() != QPointF(0, 0));
        QCOMPARE(paints.count, 0);
        // Half a cycle away the glow looks different, and that jump must cost exactly one paint.
        animation->setCurrentTime(AnimatedBackground::cycleMs / 2);
        QTRY_COMPARE(paints.count, 1);
    }

private:
    // An event filter that counts the paint events of the widget it is installed on. It sits
    // outside the slots section, so Qt Test does not take it for a test.
    struct PaintCounter : QObject {
        int count = 0;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++count;
            // Returning false passes the event on, so the watched widget still paints as usual.
            return false;
        }
    };
};

// The .moc include below belongs to the Q_OBJECT class defined in this .cpp file.
SORVIA_TEST(SignInPageTest)
#include "test_sign_in_page.moc"
