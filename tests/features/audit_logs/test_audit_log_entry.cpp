/*
 * Builds journal entries straight from column values, with no database, and checks what they make
 * of them. fromDb takes the raw texts and parses both value columns through the lenient JSON rule,
 * under which anything but an object counts as no map and raises no error. Labels are looked up
 * from the table and action words, and equality is taken over the parsed content.
 */
#include "features/audit_logs/domain/audit_log_entry.h"
#include "support/registry.h"

#include <QTest>

using audit::AuditLogEntry;

// Qt Test runs a slot once for each row that the slot of the same name with _data adds.
class TestAuditLogEntry : public QObject {
    Q_OBJECT
private slots:
    void lenientJson_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isMap");
        QTest::addColumn<int>("size");
        QTest::newRow("empty object") << "{}" << true << 0;
        QTest::newRow("object") << R"({"b":1,"a":"x"})" << true << 2;
        // Valid JSON is not enough: an array, null or a number has no named fields to show, so it
        // yields no map, just like broken text. The size column is not read for these rows.
        QTest::newRow("array") << "[1,2]" << false << 0;
        QTest::newRow("json null") << "null" << false << 0;
        QTest::newRow("bare number") << "42" << false << 0;
        QTest::newRow("broken") << "{\"a\":" << false << 0;
        QTest::newRow("blank") << "   " << false << 0;
    }
    void lenientJson()
    {
        QFETCH(QString, text);
        QFETCH(bool, isMap);
        QFETCH(int, size);
        // Designated initialisers must follow the order in which the fields are declared, so a new
        // field goes in at its declared place.
        const AuditLogEntry e = AuditLogEntry::fromDb({.action = "update", .affectedTable = "baptisms", .id = "1",
                                                       .newValues = text, .oldValues = text, .userId = "u"});
        QCOMPARE(e.oldValues().has_value(), isMap);
        QCOMPARE(e.newValues().has_value(), isMap);
        if (isMap)
            QCOMPARE(e.oldValues()->size(), size);
        // The raw text survives even when it cannot be parsed, down to the three blanks.
        QCOMPARE(e.oldValuesRaw, std::optional<QString>(text));
    }

    void keepsMemberOrder()
    {
        // The keys are in no alphabetical order on purpose: QJsonObject sorts its keys, so a map
        // built from one would give a, m, z.
        const auto map = AuditLogEntry::tryParseJson(QStringLiteral(R"({"z":1,"a":2,"m":3})"));
        QVERIFY(map);
        QCOMPARE(map->keys(), (QStringList{"z", "a", "m"}));
        QVERIFY(!AuditLogEntry::tryParseJson(std::nullopt));
    }

    void labels_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("tableLabel");
        QTest::addColumn<QString>("actionLabel");
        QTest::newRow("capitals") << "Baptisms" << "UPDATE" << QStringLiteral("Księga Chrztów") << QStringLiteral("Zmodyfikowano");
        // A word without a label comes back as it was stored, capitals included, although the
        // lookup itself ignores case.
        QTest::newRow("unknown kept") << "Mass_Stipends" << "merge" << QStringLiteral("Mass_Stipends") << QStringLiteral("merge");
        QTest::newRow("import words") << "first_communions" << "duplicate" << QStringLiteral("Księga I Komunii")
                                      << QStringLiteral("Pominięto duplikat (import)");
        QTest::newRow("upsert") << "offerings" << "upsert" << QStringLiteral("Ofiary / Finanse") << QStringLiteral("Zapisano");
        QTest::newRow("intentions") << "intentions" << "rollback" << QStringLiteral("Księga Intencji Mszalnych")
                                    << QStringLiteral("Przywrócono wersję (Cofnięto)");
        QTest::newRow("sync") << "parish_configurations" << "sync_update" << QStringLiteral("Ustawienia Parafii")
                              << QStringLiteral("Zaktualizowano (Sync)");
    }
    void labels()
    {
        QFETCH(QString, table);
        QFETCH(QString, action);
        AuditLogEntry e;
        e.affectedTable = table;
        e.action = action;
        QTEST(e.tableLabel(), "tableLabel");
        QTEST(e.actionLabel(), "actionLabel");
    }

    void equalityIgnoresRawTexts()
    {
        const auto a = AuditLogEntry::fromDb({.action = "update", .affectedTable = "t", .id = "1",
                                              .oldValues = QStringLiteral(R"({"a":1,"b":2})"), .userId = "u"});
        const auto b = AuditLogEntry::fromDb({.action = "update", .affectedTable = "t", .id = "1",
                                              .oldValues = QStringLiteral(R"({ "b": 2, "a": 1 })"), .userId = "u"});
        // Guards the test itself: the raw texts must differ, or the equality below would prove
        // nothing about them.
        QVERIFY(a.oldValuesRaw != b.oldValuesRaw);
        QVERIFY(a == b);
        // One differing field outside the JSON is enough to make two entries unequal.
        AuditLogEntry c = b;
        c.userEmail = QStringLiteral("x@y.pl");
        QVERIFY(!(a == c));
    }
};

SORVIA_TEST(TestAuditLogEntry)
#include "test_audit_log_entry.moc"
