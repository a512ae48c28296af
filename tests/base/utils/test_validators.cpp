/*
 * Runs two families of form checks from data tables. The form validators return an optional error
 * message, where no value means the input is valid. The input validators return a Result that
 * holds either the cleaned value or a ValidationFailure. Each row names its validator in the kind
 * column, and the test function picks the call from it. The Polish messages are compared word for
 * word, so a change of wording has to be made here as well.
 */
#include "base/utils/validators.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Table cells are plain strings, so the text <null> stands for a missing value. An empty cell
// stays a present but empty string, which lets the rows test both cases.
std::optional<QString> opt(const QString &s) { return s == QLatin1String("<null>") ? std::nullopt : std::optional(s); }
// Stands in the error column for "no error"; no real message may have this text.
const QString none = QStringLiteral("<ok>");
} // namespace

class ValidatorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void formValidators_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("required blank") << "required" << "  " << "Pole Imię jest wymagane";
        QTest::newRow("required missing") << "required" << "<null>" << "Pole Imię jest wymagane";
        QTest::newRow("required ok") << "required" << "Jan" << none;
        // Blanks around the code are accepted, while a blank in place of the hyphen, as in 00 950
        // below, is not.
        QTest::newRow("postal ok") << "postal" << " 00-950 " << none;
        QTest::newRow("postal missing") << "postal" << "" << "Kod pocztowy jest wymagany";
        QTest::newRow("postal no hyphen") << "postal" << "00950" << "Format kodu pocztowego musi mieć postać 00-000";
        QTest::newRow("postal space") << "postal" << "00 950" << "Format kodu pocztowego musi mieć postać 00-000";
        // The account number is optional in the form: blank input passes, unlike a blank postal
        // code.
        QTest::newRow("nrb blank is valid") << "nrb" << " " << none;
        QTest::newRow("nrb plain") << "nrb" << "61109010140000071219812874" << none;
        QTest::newRow("nrb in groups with spaces") << "nrb" << "61 1090 1014 0000 0712 1981 2874" << none;
        QTest::newRow("nrb with hyphens") << "nrb" << "61-1090-1014-0000-0712-1981-2874" << none;
        // Still 26 digits, with the last one changed from 4 to 5, so length and character checks
        // pass and the check sum alone refuses it.
        QTest::newRow("nrb one digit changed") << "nrb" << "61 1090 1014 0000 0712 1981 2875"
                                               << "Niepoprawny numer konta bankowego (błędna suma kontrolna)";
        QTest::newRow("nrb 25 digits") << "nrb" << "6110901014000007121981287"
                                       << "Numer konta musi zawierać dokładnie 26 cyfr";
        QTest::newRow("nrb letter") << "nrb" << "6110901014000007121981287A" << "Numer konta może zawierać tylko cyfry";
    }
    void formValidators()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, error);
        std::optional<QString> out;
        // Any kind other than required and postal ends in the NRB branch, so a new kind needs a
        // branch of its own.
        if (kind == QLatin1String("required"))
            out = Validators::validateRequired(opt(value), QStringLiteral("Imię"));
        else if (kind == QLatin1String("postal"))
            out = Validators::validatePostalCode(opt(value));
        else
            out = Validators::validateNrb(opt(value));
        // A valid result has no value and becomes <ok>, so one comparison covers both outcomes.
        QCOMPARE(out.value_or(none), error);
    }

    void inputValidators_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected"); // the cleaned value, or "!" + the failure's message
        // 243 letters and the 12 characters of @example.com make 255, one of the lengths refused
        // as too long.
        const QString long255 = QString(243, QLatin1Char('a')) + QStringLiteral("@example.com");
        QTest::newRow("email ok, lower-cased") << "email" << "Jan.Kowalski@Parafia.PL" << "jan.kowalski@parafia.pl";
        // The email is not trimmed: outer white space is an error, and the next row shows the same
        // for a trailing newline.
        QTest::newRow("email leading space refused") << "email" << " jan@parafia.pl" << "!Nieprawidłowy format email";
        QTest::newRow("email trailing newline refused") << "email" << "jan@parafia.pl\n" << "!Nieprawidłowy format email";
        QTest::newRow("email missing") << "email" << "" << "!Email jest wymagany";
        QTest::newRow("email 255 characters") << "email" << long255 << "!Email jest za długi";
        // The separators go and the leading 00 turns into +, which gives +48123456789.
        QTest::newRow("phone with 0048 and separators") << "phone" << "0048 (12) 345-67-89" << "+48123456789";
        QTest::newRow("phone ++") << "phone" << "++48123456789" << "+48123456789";
        // A blank phone number is a success with an empty value, where a missing email is a
        // failure.
        QTest::newRow("phone blank") << "phone" << "  " << "";
        QTest::newRow("phone too short") << "phone" << "12345" << "!Nieprawidłowy format numeru telefonu";
        QTest::newRow("phone letters") << "phone" << "12345678a" << "!Nieprawidłowy format numeru telefonu";
    }
    void inputValidators()
    {
        QFETCH(QString, kind);
        QFETCH(QString, value);
        QFETCH(QString, expected);
        const Result<QString> out = kind == QLatin1String("email") ? InputValidator::validateEmail(opt(value))
                                                                   : InputValidator::validatePhoneNumber(opt(value));
        // The leading ! is only a marker in the table; mid(1) drops it before the message is
        // compared.
        if (expected.startsWith(QLatin1Char('!'))) {
            QVERIFY(!out.has_value());
            QCOMPARE(out.error().kind(), FailureKind::ValidationFailure);
            QCOMPARE(out.error().message(), expected.mid(1));
        } else {
            QVERIFY(out.has_value());
            QCOMPARE(*out, expected);
        }
    }
};
SORVIA_TEST(ValidatorsTest)
#include "test_validators.moc"
