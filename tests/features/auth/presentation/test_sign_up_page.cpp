/*
 * Drives the parish sign-up page through its fields and its submit() call, then reads back the
 * messages, errors and values it shows. Apart from the password table, which calls the validator
 * directly, each test builds its own bed with a fresh page, a fake parish directory and a
 * repository that records sign-ups. Text goes in through the fields, submit() validates it, and
 * what passes lands in the repository's signUps list, where a test inspects it or finds it empty.
 * Tests that need a failure set the repository's result before they act.
 */
#include "features/auth/auth_test_kit.h"
#include "features/auth/presentation/pages/sign_up_page.h"
#include "features/auth/presentation/widgets/auth_button.h"
#include "features/auth/presentation/widgets/auth_message_bar.h"
#include "features/auth/presentation/widgets/parish_directory_options.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QAbstractItemModelTester>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace auth_test;

namespace {

// Answers every query with the same two entries, whatever was asked, so the tests see when the
// page searches and how it shows results, not how a search matches. The first entry has a phone
// and an e-mail; the second has neither, and an empty deanery.
class FakeDirectory : public ParishDirectorySearch {
public:
    Entry mariacki{"p-1", "Parafia Mariacka", "Mariacka", "Archidiecezja Krakowska", "Dekanat Kraków-Centrum", "Kraków",
                   "31-042", "pl. Mariacki 5", QString("+48 12 422 05 21"), QString("kancelaria@mariacki.pl"), std::nullopt,
                   true, std::nullopt, std::nullopt};
    // Mutable because search() is const in the interface yet has to record each query. The last
    // item is the text of the newest search.
    mutable QStringList queries;
    QList<Entry> search(const QString &query) const override
    {
        queries << query;
        return {mariacki, Entry{"p-2", "Parafia św. Floriana", "Florian", "Archidiecezja Krakowska", "", "Kraków", "31-019",
                                "ul. Warszawska 1", std::nullopt, std::nullopt, std::nullopt, false,
                                std::nullopt, std::nullopt}};
    }
    // Knows a single prefix: 30-001 gives Kraków, while 31-042, the code of the mariacki entry,
    // gives nothing although that parish lies in the same city.
    std::optional<QString> guessCityByPostalCode(const QString &code) const override
    {
        return code.startsWith("30-") ? std::optional<QString>("Kraków") : std::nullopt;
    }
};

struct SignUpBed : PageBed {
    std::shared_ptr<FakeDirectory> directory = std::make_shared<FakeDirectory>();
    SignUpPage *page;
    // The directory override goes in before show() builds the page, so that the page finds the
    // fake when it looks its directory up. The same object stays reachable through the directory
    // member, which lets a test read the queries.
    SignUpBed() : PageBed(true)
    {
        c().overrideWithValue<ParishDirectorySearch>(parishDirectorySearchProvider, directory);
        page = show<SignUpPage>();
    }
    // Every field valid and the terms accepted.
    void fillValid()
    {
        // Two values need tidying: the parish name has a blank at each end, and the first e-mail
        // has capitals that its confirmation lacks. Both must still count as valid. Deanery, NIP,
        // REGON, bank account and phone are left empty, so tests built on this also rely on those
        // fields being optional.
        const QList<QPair<AuthTextField *, QString>> values{
            {page->parishNameField(), " Rzymskokatolicka Parafia pw. Świętego Krzyża "},
            {page->shortNameField(), "Parafia św. Krzyża"},
            {page->cityField(), "Warszawa"},
            {page->postalCodeField(), "00-068"},
            {page->streetField(), "ul. Krakowskie Przedmieście 3"},
            {page->dioceseField(), "Archidiecezja Warszawska"},
            {page->emailField(), "Kancelaria@Parafia.pl"},
            {page->emailConfirmationField(), "kancelaria@parafia.pl"},
            {page->passwordField(), "Dobre1Haslo"},
            {page->passwordConfirmationField(), "Dobre1Haslo"},
        };
        for (const auto &[field, value] : values)
            field->input()->setText(value);
        page->termsCheckBox()->setChecked(true);
    }
    QString fieldError(AuthTextField *field) { return field->errorText(); }
};

} // namespace

class SignUpPageTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsItsTexts()
    {
        SignUpBed bed;
        QStringList labels;
        // The labels are compared as an ordered list, so moving a field within the form fails this
        // test just as rewording its label does.
        for (AuthTextField *field : bed.page->fields())
            labels << field->label();
        QCOMPARE(labels, QStringList({"Pełna oficjalna nazwa parafii", "Skrócona nazwa", "Miejscowość", "Kod pocztowy",
                                      "Ulica i numer", "Diecezja / Archidiecezja", "Dekanat", "NIP parafii (opcjonalnie)",
                                      "REGON parafii (opcjonalnie)", "Numer konta bankowego parafii (NRB 26 cyfr)",
                                      "Oficjalny email kancelarii", "Powtórz email", "Numer telefonu (do weryfikacji)",
                                      "Hasło", "Potwierdź hasło"}));
        QStringList texts;
        // Labels are collected from all descendants and looked up by content, so neither order nor
        // nesting matters, and a hidden label counts as well.
        for (QLabel *label : bed.page->findChildren<QLabel *>())
            texts << label->text();
        for (const char *text : {"Rejestracja Parafii", "Zarejestruj parafię i utwórz konto kancelarii Sorvia",
                                 "Inteligentny Asystent Kancelarii (10 240+ parafii)", "Wymogi bezpieczeństwa hasła:",
                                 "✓ Minimum 8 znaków", "✓ Wielka i mała litera (A-Z, a-z)", "✓ Przynajmniej 1 cyfra (0-9)",
                                 "LUB"})
            QVERIFY2(texts.contains(QString::fromUtf8(text)), text);
        QVERIFY(bed.page->termsLabel()->text().contains("Regulamin Sorvia"));
        QCOMPARE(bed.page->signUpButton()->text(), QStringLiteral("Zarejestruj się"));
        QCOMPARE(bed.page->googleButton()->text(), QStringLiteral("Zaloguj przez Google"));
        QCOMPARE(bed.page->signInButton()->text(), QStringLiteral("Masz już konto? Zaloguj się"));
        QVERIFY(bed.page->directoryNote()->isHidden());
    }

    // Apart from the empty one, each refused password breaks a single rule, so its row does not
    // depend on the order of the checks. Ab1defg has a capital, a small letter and a digit but
    // only 7 characters; ŁÓŹŚabc1 has 8 characters yet no capital within A-Z.
    void passwordRules_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "" << "Proszę wprowadzić hasło";
        QTest::newRow("short") << "Ab1defg" << "Hasło musi mieć co najmniej 8 znaków";
        QTest::newRow("no capital") << "abcdefg1" << "Hasło musi zawierać co najmniej jedną wielką literę";
        QTest::newRow("Polish capitals do not count") << "ŁÓŹŚabc1" << "Hasło musi zawierać co najmniej jedną wielką literę";
        QTest::newRow("no small letter") << "ABCDEFG1" << "Hasło musi zawierać co najmniej jedną małą literę";
        QTest::newRow("no digit") << "Abcdefgh" << "Hasło musi zawierać co najmniej jedną cyfrę";
        QTest::newRow("common word, any case") << "MyPaSSword9" << "To hasło jest zbyt popularne. Użyj bezpieczniejszego hasła.";
        QTest::newRow("qwerty") << "Qwerty2024" << "To hasło jest zbyt popularne. Użyj bezpieczniejszego hasła.";
        QTest::newRow("good") << "Dobre1Haslo" << "";
    }
    void passwordRules()
    {
        QFETCH(QString, password);
        QFETCH(QString, message);
        // validatePassword returns no value for an accepted password, and value_or turns that into
        // the empty message of the "good" row.
        QCOMPARE(SignUpPage::validatePassword(password).value_or(QString()), message);
    }

    void sendsTheAccountWithItsMetadata()
    {
        SignUpBed bed;
        bed.fillValid();
        // The phone is sent as a plus and digits, with the leading 00 read as the plus: 0048 (600)
        // 700-800 becomes +48600700800. The bank number is treated differently and goes out with
        // its blanks as typed.
        bed.page->phoneField()->input()->setText("0048 (600) 700-800");
        bed.page->bankAccountField()->input()->setText("61 1090 1014 0000 0712 1981 2874");
        awaitFuture(bed.page->submit());
        // QCOMPARE leaves the test when it fails, so first() below is never reached on an empty
        // list.
        QCOMPARE(bed.repository->signUps.size(), 1);
        const SignUpParams sent = bed.repository->signUps.first();
        QCOMPARE(sent.email, QStringLiteral("kancelaria@parafia.pl"));
        QCOMPARE(sent.password, QStringLiteral("Dobre1Haslo"));
        QCOMPARE(sent.phoneNumber, std::optional<QString>("+48600700800"));
        // The whole object is compared, so an extra key fails the test too. Optional fields left
        // blank are sent as empty strings rather than left out, and the parish name arrives
        // without its outer blanks.
        QCOMPARE(sent.metadata, (QJsonObject{{"account_type", "parish"},
                                             {"role", "pastor"},
                                             {"parish_name", "Rzymskokatolicka Parafia pw. Świętego Krzyża"},
                                             {"parish_short_name", "Parafia św. Krzyża"},
                                             {"diocese", "Archidiecezja Warszawska"},
                                             {"deanery", ""},
                                             {"city", "Warszawa"},
                                             {"postal_code", "00-068"},
                                             {"street", "ul. Krakowskie Przedmieście 3"},
                                             {"nip", ""},
                                             {"regon", ""},
                                             {"bank_account_nrb", "61 1090 1014 0000 0712 1981 2874"}}));
        // Success: the green message, then the sign-in page two seconds later.
        QCOMPARE(bed.page->messageBar()->kind(), AuthMessageBar::Kind::success);
        QCOMPARE(bed.page->messageBar()->text(),
                 QStringLiteral("✅ Rejestracja parafii pomyślna!\nSprawdź skrzynkę email i potwierdź adres kancelarii."));
        QCOMPARE(bed.page->messageBar()->duration(), std::chrono::milliseconds(7000));
        // With the router put on the sign-up route first, the wait can only end through a later
        // move to the sign-in route. The 30 seconds are an upper limit, not the expected delay.
        bed.router().go("/auth/sign-up");
        settle();
        QVERIFY(QTest::qWaitFor([&] { return bed.router().currentLocation() == "/auth/sign-in"; }, 30000));
    }

    // Only the terms row uses the message column. The others leave it empty, and their branch in
    // refusals() checks the error of the offending field.
    void refusals_data()
    {
        QTest::addColumn<QString>("case_");
        QTest::addColumn<QString>("message");
        QTest::newRow("terms") << "terms" << "Musisz zaakceptować regulamin oraz zgodę RODO.";
        QTest::newRow("passwords differ in case") << "password case" << "";
        QTest::newRow("wrong bank checksum") << "nrb" << "";
        QTest::newRow("e-mail with a blank") << "email blank" << "";
    }
    void refusals()
    {
        QFETCH(QString, case_);
        QFETCH(QString, message);
        SignUpBed bed;
        // Each row starts from a valid form and spoils one thing, so the refusal can have no other
        // cause.
        bed.fillValid();
        if (case_ == "terms")
            bed.page->termsCheckBox()->setChecked(false);
        if (case_ == "password case")
            bed.page->passwordConfirmationField()->input()->setText("dobre1haslo");
        // Only the last digit differs from the number accepted in sendsTheAccountWithItsMetadata.
        // With the country code and check digits moved to the end, as the IBAN checksum requires,
        // 2874 leaves a remainder of 1 modulo 97 and 2875 leaves 28.
        if (case_ == "nrb")
            bed.page->bankAccountField()->input()->setText("61 1090 1014 0000 0712 1981 2875");
        if (case_ == "email blank")
            bed.page->emailField()->input()->setText("kancelaria@parafia.pl ");
        awaitFuture(bed.page->submit());
        QVERIFY(bed.repository->signUps.isEmpty());
        // Missing consent is reported in the message bar alone; no field may be marked as wrong
        // for it.
        if (case_ == "terms") {
            QCOMPARE(bed.page->messageBar()->text(), message);
            for (AuthTextField *field : bed.page->fields())
                QVERIFY2(field->errorText().isEmpty(), qPrintable(field->label()));
        }
        // Passwords are compared exactly, unlike e-mail addresses, so Dobre1Haslo and dobre1haslo
        // differ. Both the mismatch line and the confirmation field's own error have to say so.
        if (case_ == "password case") {
            QVERIFY(!bed.page->passwordsMatch());
            QVERIFY(bed.page->passwordMismatchLine()->isVisible());
            QCOMPARE(bed.page->passwordConfirmationField()->errorText(), QStringLiteral("Hasła nie pasują do siebie"));
        }
        if (case_ == "nrb") {
            QCOMPARE(bed.page->bankAccountField()->errorText(),
                     QStringLiteral("Niepoprawny numer konta bankowego (błędna suma kontrolna)"));
        }
        if (case_ == "email blank") {
            // The mismatch line ignores blanks; the validator does not.
            QVERIFY(bed.page->emailMismatchLine()->isHidden());
            QCOMPARE(bed.page->emailField()->errorText(), QStringLiteral("Nieprawidłowy format email"));
        }
    }

    // Pressed at the bottom of the long form, a refused field higher up comes into view with
    // the focus, so the press does not seem to do nothing.
    void aRefusedFieldComesIntoView()
    {
        SignUpBed bed;
        bed.fillValid();
        // Right length but wrong checksum: the remainder modulo 97 is 50 instead of 1, so this
        // field alone is refused.
        bed.page->bankAccountField()->input()->setText("12 1020 1026 0000 1234 5678 9012");
        auto *scroll = bed.page->findChild<QScrollArea *>();
        QVERIFY(scroll);
        // A window 500 pixels high makes the long form overflow. The layout has to settle before
        // the scroll bar is read, because its maximum follows from the new size.
        bed.page->window()->resize(1000, 500);
        settle();
        scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
        settle();
        QLineEdit *input = bed.page->bankAccountField()->input();
        // Maps the input into viewport coordinates and asks for its whole rectangle, so a field
        // that is partly cut off counts as out of view.
        const auto inView = [&] {
            const QRect at(input->mapTo(scroll->viewport(), QPoint(0, 0)), input->size());
            return scroll->viewport()->rect().contains(at);
        };
        // Without this check the test would also pass if the field had been in view all along and
        // nothing had scrolled.
        QVERIFY(!inView());
        awaitFuture(bed.page->submit());
        QVERIFY(bed.repository->signUps.isEmpty());
        // Polled, because scrolling and focus may arrive through the event loop after submit() has
        // finished.
        QTRY_VERIFY(inView());
        QTRY_VERIFY(input->hasFocus());
    }

    void emailsDifferingInCaseMatch()
    {
        SignUpBed bed;
        // The two addresses differ in case on both sides of the @ and still match. Nothing is
        // submitted here, so the mismatch line has to follow the text as it changes.
        bed.page->emailField()->input()->setText("Jan@Parafia.pl");
        bed.page->emailConfirmationField()->input()->setText("jan@parafia.PL");
        QVERIFY(bed.page->emailsMatch());
        QVERIFY(bed.page->emailMismatchLine()->isHidden());
        bed.page->emailConfirmationField()->input()->setText("anna@parafia.pl");
        QVERIFY(!bed.page->emailsMatch());
        QVERIFY(bed.page->emailMismatchLine()->isVisible());
    }

    void failedSignUpIsReported()
    {
        SignUpBed bed;
        bed.fillValid();
        bed.repository->signUpResult = fail(ServerFailure("User already registered"));
        awaitFuture(bed.page->submit());
        QCOMPARE(bed.page->messageBar()->kind(), AuthMessageBar::Kind::error);
        QCOMPARE(bed.page->messageBar()->title(), QStringLiteral("Błąd rejestracji"));
        QCOMPARE(bed.page->messageBar()->text(),
                 QStringLiteral("Ten adres e-mail jest już zarejestrowany w systemie. Użyj opcji logowania."));
        // A second identical failure is reported again; the page stays with its values.
        bed.page->messageBar()->hide();
        // The bar was hidden just before, since otherwise the first report would still be visible
        // and prove nothing about the second.
        awaitFuture(bed.page->submit());
        QVERIFY(bed.page->messageBar()->isVisible());
        // The outer blanks are still there: trimming applies to the value that is sent, not to the
        // text on the form.
        QCOMPARE(bed.page->parishNameField()->text(), QStringLiteral(" Rzymskokatolicka Parafia pw. Świętego Krzyża "));
    }

    void googleBusyAndFailure()
    {
        SignUpBed bed;
        bed.page->googleButton()->click();
        settle();
        // While the Google sign-in is under way, the sign-up button carries the loading state and
        // the Google button is disabled, which keeps a second press from starting another attempt.
        QVERIFY(bed.page->signUpButton()->isLoading());
        QVERIFY(!bed.page->googleButton()->isEnabled());
        bed.repository->googleResult = fail(ServerFailure("Nie udało się przekierować do logowania Google"));
        // Called on the notifier because click() does nothing on a disabled button. The page then
        // shows its own sentence rather than the text inside the failure.
        bed.notifier().signInWithGoogle();
        settle();
        QCOMPARE(bed.page->messageBar()->text(), QStringLiteral("Nie udało się zalogować przez Google. Spróbuj ponownie."));
    }

    void directoryFillsTheParish()
    {
        SignUpBed bed;
        QTest::keyClicks(bed.page->directorySearch(), "K");
        // One letter is too short to search; the second brings the fake's two entries. The rows
        // are read straight after the key press, so the model has to be filled without a delay.
        QCOMPARE(bed.page->directoryOptions()->rowCount(), 0);
        QTest::keyClicks(bed.page->directorySearch(), "r");
        QCOMPARE(bed.directory->queries.last(), QStringLiteral("Kr"));
        QCOMPARE(bed.page->directoryOptions()->rowCount(), 2);
        // Checks the filled model now and again on its later changes, reporting through Qt Test,
        // so an inconsistent index or signal fails this test.
        QAbstractItemModelTester tester(bed.page->directoryOptions(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        const QModelIndex first = bed.page->directoryOptions()->index(0);
        QCOMPARE(first.data(ParishDirectoryOptionsModel::PlaceLineRole).toString(),
                 QStringLiteral("Kraków, pl. Mariacki 5 • Archidiecezja Krakowska"));
        QCOMPARE(first.data(ParishDirectoryOptionsModel::ContactLineRole).toString(),
                 QStringLiteral("Tel: +48 12 422 05 21 • Email: kancelaria@mariacki.pl"));
        QCOMPARE(first.data(ParishDirectoryOptionsModel::BadgeRole).toString(), QStringLiteral("W Sorvia"));
        QCOMPARE(bed.page->directoryOptions()->index(1).data(ParishDirectoryOptionsModel::BadgeRole).toString(),
                 QStringLiteral("Dostępna"));

        bed.page->parishNameField()->input()->setText("stara nazwa");
        bed.page->phoneField()->input()->setText("+48 600 700 800");
        // The parish name is replaced although the form already held one, so for that field the
        // entry wins over earlier text.
        bed.page->chooseDirectoryEntry(bed.directory->mariacki);
        QCOMPARE(bed.page->directorySearch()->text(), QStringLiteral("Parafia Mariacka (Kraków)"));
        QCOMPARE(bed.page->parishNameField()->text(), QStringLiteral("Parafia Mariacka"));
        QCOMPARE(bed.page->postalCodeField()->text(), QStringLiteral("31-042"));
        QCOMPARE(bed.page->streetField()->text(), QStringLiteral("pl. Mariacki 5"));
        // A phone already typed stays; the empty e-mail fields take the entry's.
        QCOMPARE(bed.page->phoneField()->text(), QStringLiteral("+48 600 700 800"));
        QCOMPARE(bed.page->emailField()->text(), QStringLiteral("kancelaria@mariacki.pl"));
        QCOMPARE(bed.page->emailConfirmationField()->text(), QStringLiteral("kancelaria@mariacki.pl"));
        QVERIFY(bed.page->directoryNote()->isVisible());
    }

    void postalCodeGuessesAnEmptyCityOnly()
    {
        SignUpBed bed;
        // Three characters are enough: the fake recognises the prefix 30- and the empty city is
        // filled before the code is complete.
        QTest::keyClicks(bed.page->postalCodeField()->input(), "30-");
        QCOMPARE(bed.page->cityField()->text(), QStringLiteral("Kraków"));
        bed.page->cityField()->input()->setText("Wieliczka");
        bed.page->postalCodeField()->input()->clear();
        // Typing 30-001 passes through the same prefix, so the fake offers Kraków again, but a
        // city that is already there must win.
        QTest::keyClicks(bed.page->postalCodeField()->input(), "30-001");
        QCOMPARE(bed.page->cityField()->text(), QStringLiteral("Wieliczka"));
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output is included here, after the class
// definition that the generated code refers to.
SORVIA_TEST(SignUpPageTest)
#include "test_sign_up_page.moc"
