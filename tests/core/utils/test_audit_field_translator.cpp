#include "core/utils/audit_field_translator.h"
#include "support/registry.h"

#include <QTest>

Q_DECLARE_METATYPE(db::JsonValue)

class TestAuditFieldTranslator : public QObject {
    Q_OBJECT
private slots:
    void translate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("label");
        QTest::newRow("snake key") << "first_name" << QStringLiteral("Imię");
        QTest::newRow("camel key") << "baptismNumber" << QStringLiteral("Nr aktu chrztu");
        QTest::newRow("alias key") << "groomLastName" << QStringLiteral("Nazwisko męża");
        QTest::newRow("last key") << "updated_at" << QStringLiteral("Data modyfikacji");
        QTest::newRow("journalled person") << "baptized" << QStringLiteral("Ochrzczony");
        QTest::newRow("keys are case-sensitive") << "First_name" << QStringLiteral("First name");
        QTest::newRow("underscores only") << "__" << QStringLiteral("__");
        QTest::newRow("camel split") << "address2Line" << QStringLiteral("Address2 Line");
        QTest::newRow("snake split") << "intention_type_id" << QStringLiteral("Intention type id");
        QTest::newRow("two words") << "massId" << QStringLiteral("Mass Id");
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
        QTest::newRow("none") << db::JsonValue() << dash;
        QTest::newRow("true") << db::JsonValue(true) << QStringLiteral("Tak");
        QTest::newRow("false") << db::JsonValue(false) << QStringLiteral("Nie");
        QTest::newRow("zero") << db::JsonValue(0) << QStringLiteral("0");
        QTest::newRow("whole double") << db::JsonValue(50.0) << QStringLiteral("50");
        QTest::newRow("fraction") << db::JsonValue(12.5) << QStringLiteral("12.5");
        QTest::newRow("blank text") << db::JsonValue("   ") << dash;
        QTest::newRow("text kept untrimmed") << db::JsonValue(" a ") << QStringLiteral(" a ");
        QTest::newRow("list") << db::JsonValue(db::JsonArray{db::JsonValue(1), db::JsonValue("x")})
                              << QStringLiteral("[1,\"x\"]");
    }
    void formatValue()
    {
        QFETCH(db::JsonValue, value);
        QFETCH(QString, text);
        QCOMPARE(AuditFieldTranslator::formatValue(value), text);
    }
};


SORVIA_TEST(TestAuditFieldTranslator)
#include "test_audit_field_translator.moc"
