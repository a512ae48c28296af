/*
 * Checks the small value rules behind printouts, colours from hexadecimal text and dates, and then
 * how the list records compare, hash and print themselves.
 */
#include "features/printouts/domain/baptisms_list_data.h"
#include "features/printouts/domain/printout_value_rules.h"
#include "features/printouts/domain/sacrament_list_data.h"
#include "support/registry.h"

#include <QTest>

class PrintoutRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hexToColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("navy") << "#102C57" << QColor(16, 44, 87);
        // Every hash sign is removed, not just a leading one, before the six digits are read in
        // pairs: 10, 2C and 57 are 16, 44 and 87.
        QTest::newRow("hashes removed") << "##10#2C57" << QColor(16, 44, 87);
        // A wrong length gives black and no exception, unlike six characters that aren't
        // hexadecimal.
        QTest::newRow("five digits") << "#102C5" << QColor(Qt::black);
        QTest::newRow("empty") << "" << QColor(Qt::black);
    }
    void hexToColor()
    {
        QFETCH(QString, text);
        QFETCH(QColor, colour);
        QCOMPARE(printout_rules::hexToColor(text), colour);
    }

    void notHexadecimalFails()
    {
        // Each has six characters once the hash is gone, so the length test passes. The sign and
        // the blanks matter because lenient number parsers accept them.
        for (const char *bad : {"#10GG57", "#+1 2C5", "# 12345"})
            QVERIFY_THROWS_EXCEPTION(std::invalid_argument, printout_rules::hexToColor(QString::fromLatin1(bad)));
    }

    void formatDate()
    {
        QCOMPARE(printout_rules::formatDate(QDate(2024, 3, 5)), QStringLiteral("05.03.2024"));
        // Day and month are padded to two digits, the year is not.
        QCOMPARE(printout_rules::formatDate(QDate(987, 12, 31)), QStringLiteral("31.12.987"));
    }

    void listDataComparesItsRecordsByIdentity()
    {
        auto records = std::make_shared<const QList<baptisms::Baptism>>(QList<baptisms::Baptism>(3));
        BaptismsListData a;
        a.baptisms = records;
        a.parishName = QStringLiteral("Parafia");
        // The copy shares the list pointer, so both are equal and must hash alike.
        BaptismsListData b = a;
        QVERIFY(a == b);
        QCOMPARE(qHash(a), qHash(b));
        // Same contents in a new list: comparing by pointer makes them unequal.
        b.baptisms = std::make_shared<const QList<baptisms::Baptism>>(*records);
        QVERIFY(!(a == b));
        // The shared list is put back so that the diocese is the sole difference.
        b.baptisms = records;
        b.diocese = QStringLiteral("krakowska");
        QVERIFY(!(a == b));
        QCOMPARE(a.toString(), QStringLiteral("BaptismsListData(baptisms: 3, fromDate: null, toDate: null, searchQuery: null, "
                                              "parishName: Parafia, diocese: null)"));
        SacramentListData s{QStringLiteral("t"), {}, {"A"}, {{"1"}}, {}, {}, std::nullopt};
        SacramentListData t = s;
        QVERIFY(s == t);
        // Here the rows are compared by their contents.
        t.rows = {{"2"}};
        QVERIFY(!(s == t));
    }
};

SORVIA_TEST(PrintoutRecordsTest)
#include "test_printout_records.moc"
