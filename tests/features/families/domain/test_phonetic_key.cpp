/*
 * Checks the key that lets differently spelled Polish names match. The table pairs a name with its
 * expected key, and one slot encodes each row. Together the rows fix the order of the steps:
 * letters are folded first, pairs are taken from left to right, and runs are collapsed last.
 */
#include "features/families/domain/services/parishioner_deduplication_service.h"
#include "support/registry.h"

#include <QTest>

using families::ParishionerDeduplicationService;

class TestPhoneticKey : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void keys_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blanks only") << " \t " << "";
        // "ę" and "ś" lose their marks and "ci" becomes "c", giving szcz-e-s-c-e.
        QTest::newRow("soft syllables and diacritics") << "Szczęście" << "szczesce";
        QTest::newRow("rz and ch, then a run") << "Chrząszcz" << "hzaszcz";
        QTest::newRow("rz") << "morze" << "moze";
        QTest::newRow("ż") << "może" << "moze";
        QTest::newRow("ch") << "chata" << "hata";
        QTest::newRow("h") << "hata" << "hata";
        QTest::newRow("doubled letter") << "wanna" << "wana";
        QTest::newRow("dzi") << "dziadek" << "dzadek";
        QTest::newRow("ó ł ż") << "Żółw" << "zulw";
        // "zi" shrinks to "z", but "mi" keeps its "i".
        QTest::newRow("upper case") << "ZIEMIA" << "zemia";
        QTest::newRow("title case") << "Ziemia" << "zemia";
        QTest::newRow("blanks around") << "  Kowalski \n" << "kowalski";
        // Runs are collapsed after folding: "nni" and "ń" end as one "n".
        QTest::newRow("run made by folding") << "Anniński" << "anski";
        // A pair taken first leaves the letter after it alone: "rzi" is no soft "zi".
        QTest::newRow("rz before i") << "Rzisko" << "zisko";
        QTest::newRow("ch before i") << "Chiński" << "hinski";
        // "sz" is not taken as a pair: "s" passes alone, then "zi" becomes "z", so the "i"
        // disappears.
        QTest::newRow("sz before i") << "Szik" << "szk";
    }
    void keys()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QCOMPARE(ParishionerDeduplicationService::polishPhoneticEncode(name), key);
    }
};

SORVIA_TEST(TestPhoneticKey)
#include "test_phonetic_key.moc"
