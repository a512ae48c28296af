/*
 * Pins down how audit entries are worded for Polish readers: the label of a field, the text of a
 * bare value, and the text of a value once its field name is known. Three table-driven slots call
 * translate, formatValue and formatField and compare whole strings. The field name matters in the
 * last one, because the same number reads as a date in one field and as a plain number in another.
 */
#include "core/utils/audit_field_translator.h"
#include "support/registry.h"

#include <QTest>

// QtTest keeps table cells in QVariant, so the type is declared before the first addColumn or
// QFETCH that uses it.
Q_DECLARE_METATYPE(db::JsonValue)

class TestAuditFieldTranslator : public QObject {
    Q_OBJECT
private slots:
    // Covers two paths: keys with a Polish label, in snake or camel case, and unknown keys, whose
    // own words are split and shown.
    void translate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("snake key") << "first_name" << QStringLiteral("Imię");
        QTest::newRow("camel key") << "baptismNumber" << QStringLiteral("Nr aktu chrztu");
        QTest::newRow("alias key") << "groomLastName" << QStringLiteral("Nazwisko męża");
        QTest::newRow("last key") << "updated_at" << QStringLiteral("Data modyfikacji");
        QTest::newRow("journalled person") << "baptized" << QStringLiteral("Ochrzczony");
        // The capital F misses the label for first_name, so the key goes through splitting:
        // "First_name" becomes "First name", not "Imię".
        QTest::newRow("keys are case-sensitive") << "First_name" << QStringLiteral("First name");
        // Splitting on underscores leaves no words here, so the key is returned unchanged rather
        // than as an empty label.
        QTest::newRow("underscores only") << "__" << QStringLiteral("__");
        // A capital starts a new word but a digit does not, hence "Address2 Line" and not "Address
        // 2 Line".
        QTest::newRow("camel split") << "address2Line" << QStringLiteral("Address2 Line");
        // Snake-case words after the first stay lower case, while camel-case words keep their
        // capital, as in "House Colour" below.
        QTest::newRow("snake split") << "address_line_two" << QStringLiteral("Address line two");
        QTest::newRow("two words") << "houseColour" << QStringLiteral("House Colour");
        // The journal's columns read in Polish, in both key styles.
        QTest::newRow("intention type") << "intention_type_id" << QStringLiteral("Rodzaj intencji (ID)");
        QTest::newRow("mass, camel") << "massId" << QStringLiteral("Msza (ID)");
        QTest::newRow("revision") << "revision" << QStringLiteral("Rewizja");
        QTest::newRow("updated by") << "updatedBy" << QStringLiteral("Zmienione przez");
        QTest::newRow("payment method") << "payment_method" << QStringLiteral("Forma płatności");
        QTest::newRow("subscriber's consent") << "rodoConsent" << QStringLiteral("Zgoda RODO");
        // Ś has to be recognised as a capital, so a split limited to A-Z would fail this case.
        QTest::newRow("Polish capital splits") << "stanŚwiadka" << QStringLiteral("Stan Świadka");
    }
    void translate()
    {
        QFETCH(QString, field);
        QFETCH(QString, label);
        QCOMPARE(AuditFieldTranslator::translate(field), label);
    }

    void formatValue_data()
    {
        QTest::addColumn<db::JsonValue>("value");
        QTest::addColumn<QString>("text");
        const QString dash(QChar(0x2014));
        // A default JsonValue stands for no value and shows as a dash; false and zero below are
        // real values and must not.
        QTest::newRow("none") << db::JsonValue() << dash;
        QTest::newRow("true") << db::JsonValue(true) << QStringLiteral("Tak");
        QTest::newRow("false") << db::JsonValue(false) << QStringLiteral("Nie");
        QTest::newRow("zero") << db::JsonValue(0) << QStringLiteral("0");
        QTest::newRow("whole double") << db::JsonValue(50.0) << QStringLiteral("50");
        QTest::newRow("fraction") << db::JsonValue(12.5) << QStringLiteral("12.5");
        // Trimming only decides whether text is blank. Text with content keeps its spaces, as the
        // next case shows.
        QTest::newRow("blank text") << db::JsonValue("   ") << dash;
        QTest::newRow("text kept untrimmed") << db::JsonValue(" a ") << QStringLiteral(" a ");
        // A list is written as compact JSON, with no space after the comma.
        QTest::newRow("list") << db::JsonValue(db::JsonArray{db::JsonValue(1), db::JsonValue("x")})
                              << QStringLiteral("[1,\"x\"]");
    }
    void formatValue()
    {
        QFETCH(db::JsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(AuditFieldTranslator::formatValue(value), text);
    }

    // A date field's number or ISO text reads as a Polish date; other numbers stay numbers.
    void formatField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<db::JsonValue>("value");
        QTest::addColumn<QString>("text");
        // Built in local time, so the milliseconds differ between time zones but the expected
        // 14:05 does not, provided the formatter also reads them as local time.
        const QDateTime moment(QDate(2027, 1, 1), QTime(14, 5));
        const qint64 ms = moment.toMSecsSinceEpoch();
        QTest::newRow("moment in milliseconds") << "updated_at" << db::JsonValue(ms) << QStringLiteral("01.01.2027 14:05");
        // The same moment in seconds is about 1.8 billion against 1.8 trillion in milliseconds,
        // and both must give the same text.
        QTest::newRow("moment in seconds, camel") << "createdAt" << db::JsonValue(ms / 1000) << QStringLiteral("01.01.2027 14:05");
        // The value is the one used for updated_at, yet the hour is left out: the field name
        // decides between a day and a moment.
        QTest::newRow("date in milliseconds") << "baptism_date" << db::JsonValue(ms) << QStringLiteral("01.01.2027");
        QTest::newRow("date as ISO text") << "birthDate" << db::JsonValue("2026-12-24T00:00:00") << QStringLiteral("24.12.2026");
        QTest::newRow("date time field") << "rosaryDateTime" << db::JsonValue(moment.toString(Qt::ISODate))
                                         << QStringLiteral("01.01.2027 14:05");
        QTest::newRow("no date, a dash") << "funeral_date" << db::JsonValue() << QString(QChar(0x2014));
        QTest::newRow("a date field's plain text stays") << "date" << db::JsonValue("po kolędzie") << QStringLiteral("po kolędzie");
        // This number is as large as a moment in milliseconds, so only the field name keeps it
        // from being shown as a date.
        QTest::newRow("an amount stays a number") << "amount" << db::JsonValue(qint64(1798814182000)) << QStringLiteral("1798814182000");
        // Even in a date field, 2027 is too small to be taken for a moment and stays as typed.
        QTest::newRow("a small number in a date field") << "date" << db::JsonValue(2027) << QStringLiteral("2027");
    }
    void formatField()
    {
        QFETCH(QString, field);
        QFETCH(db::JsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(AuditFieldTranslator::formatField(field, value), text);
    }
};


SORVIA_TEST(TestAuditFieldTranslator)
#include "test_audit_field_translator.moc"
