/*
 * Checks the exact Polish messages of the form validators, including which rule answers first and
 * where each limit lies. The table names a validator as text, byName turns that name into a
 * callable, and messages() runs it on the input. An empty expected message means the input is
 * valid.
 */
#include "core/validation/form_validators.h"
#include "support/registry.h"

#include <QTest>

namespace {
// Some validators are made by a factory that takes the label used in the message; notes, age and
// documentNumber need no label and are passed as plain functions.
Validator byName(const QString &which)
{
    if (which == "required")
        return FormValidators::required("Data chrztu");
    if (which == "name")
        return FormValidators::name("Imię");
    if (which == "religion")
        return FormValidators::religion("Wyznanie");
    if (which == "address")
        return FormValidators::address("Adres");
    if (which == "notes")
        return &FormValidators::notes;
    if (which == "age")
        return &FormValidators::age;
    if (which == "documentNumber")
        return &FormValidators::documentNumber;
    // Reached by any name not matched above, which is how "sacrament" gets here. A new validator
    // needs its own branch before this line.
    return FormValidators::sacramentNumber("chrztu");
}
} // namespace

class FormValidatorsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void messages_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message"); // empty: valid

        const QString onlyLetters = " może zawierać tylko litery, spacje, myślniki i kropki";
        QTest::newRow("required absent") << "required" << QString() << "Data chrztu jest wymagane";
        QTest::newRow("required blank") << "required" << "   " << "Data chrztu jest wymagane";
        QTest::newRow("required given") << "required" << "x" << "";

        QTest::newRow("name blank") << "name" << "" << "Imię jest wymagane";
        // Outer spaces do not count against the name.
        QTest::newRow("name spaces around") << "name" << " Jan " << "";
        QTest::newRow("name polish") << "name" << "Łucja-Żaneta św." << "";
        QTest::newRow("name one letter") << "name" << "J" << "Imię musi mieć co najmniej 2 znaki";
        QTest::newRow("name digit") << "name" << "Jan3" << "Imię" + onlyLetters;
        // The letters allowed are the Polish ones, not all of Unicode: é is refused while Ł and Ż
        // pass.
        QTest::newRow("name accent") << "name" << "José" << "Imię" + onlyLetters;

        // Length is measured after trimming: " r " has three characters but counts as one.
        QTest::newRow("religion short") << "religion" << " r " << "Wyznanie musi mieć co najmniej 2 znaki";
        QTest::newRow("religion ok") << "religion" << "rzymskokatolickie" << "";

        QTest::newRow("address 3") << "address" << "ul." << "Adres musi mieć co najmniej 5 znaków";
        // Trimmed, "Rynek" has exactly five characters, the shortest address accepted.
        QTest::newRow("address 5 padded") << "address" << "  Rynek  " << "";
        QTest::newRow("address blank") << "address" << "" << "Adres jest wymagane";

        QTest::newRow("notes blank") << "notes" << "" << "";
        // The limit is inclusive: 1000 characters pass and 1001 do not.
        QTest::newRow("notes 1000") << "notes" << QString(1000, 'a') << "";
        QTest::newRow("notes 1001") << "notes" << QString(1001, 'a')
                                    << "Notatki nie mogą być dłuższe niż 1000 znaków";

        // Age is optional, so blank text is valid and is not reported as a missing number.
        QTest::newRow("age blank") << "age" << "" << "";
        QTest::newRow("age letters") << "age" << "abc" << "Wiek musi być liczbą";
        QTest::newRow("age fraction") << "age" << "4.5" << "Wiek musi być liczbą";
        QTest::newRow("age 151") << "age" << "151" << "Wiek musi być między 0 a 150";
        // "-1" parses as a whole number and so gets the range message, unlike "4.5", which is
        // refused as not a number.
        QTest::newRow("age -1") << "age" << "-1" << "Wiek musi być między 0 a 150";
        QTest::newRow("age padded") << "age" << " 40 " << "";
        QTest::newRow("age signed") << "age" << "+7" << "";

        // A single space counts as blank, so the required message comes before any check of
        // characters.
        QTest::newRow("document blank") << "documentNumber" << " " << "Numer aktu urodzenia jest wymagany";
        QTest::newRow("document mixed") << "documentNumber" << "AB-12/2020. 7" << "";
        // Offices write the registry office's town into the number.
        QTest::newRow("document polish letters") << "documentNumber" << "USC Łódź-Śródmieście 12/2020" << "";
        QTest::newRow("document hash")
            << "documentNumber" << "12#3"
            << "Numer aktu urodzenia może zawierać tylko litery, cyfry, spacje, myślniki, kropki i ukośniki";

        const QString numberChars = "Numer chrztu może zawierać tylko cyfry, litery, myślniki i ukośniki";
        QTest::newRow("sacrament ok") << "sacrament" << "12/2024" << "";
        QTest::newRow("sacrament padded") << "sacrament" << " B-12/2024 " << "";
        // Inner spaces are refused here although documentNumber allows them; only the outer ones,
        // as in the case above, are trimmed.
        QTest::newRow("sacrament spaced slash") << "sacrament" << "12 / 2024" << numberChars;
        QTest::newRow("sacrament blank") << "sacrament" << "" << "Numer chrztu jest wymagany";
    }
    void messages()
    {
        QFETCH(QString, validator);
        QFETCH(QString, text);
        QFETCH(QString, message);
        const auto result = byName(validator)(text);
        QCOMPARE(result.value_or(QString()), message);
        // value_or turns "no error" into an empty string, so the comparison above cannot tell it
        // from an error with empty text. This check can: a valid input must return no value at
        // all.
        QCOMPARE(result.has_value(), !message.isEmpty());
    }
};
SORVIA_TEST(FormValidatorsTest)
#include "test_form_validators.moc"
