/*
 * Checks the conversion between the service's JSON and the client's records, with no network
 * involved. ProcessParishRecordResponseDto::fromBody starts from raw bytes, while the entry and
 * service readers take an object already parsed. Missing or null optional fields get defaults, but
 * a value of the wrong type raises OcrFormatException. The entry is also written back to JSON and
 * read again to show that nothing is lost.
 */
#include "features/ocr/data/models/ocr_models.h"
#include "support/registry.h"

#include <QTest>

// The wire records: strict types, defaults, and the entry's JSON form.
class OcrModelsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void answerReadsOrIsRefused_data()
    {
        // The columns for entries and text matter on readable rows alone; refused rows fill them
        // with 0 and an empty string.
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("text");

        // raw_ocr is the one part an answer must have. A missing extraction, one without records
        // and a null one all read as no entries.
        QTest::newRow("no extraction: no entries, text kept") << QByteArray(R"({"raw_ocr":{"text":"Akt 1"}})") << true << 0 << "Akt 1";
        QTest::newRow("extraction without records") << QByteArray(R"({"raw_ocr":{},"extraction":{}})") << true << 0 << "";
        QTest::newRow("null extraction") << QByteArray(R"({"raw_ocr":{"text":"x"},"extraction":null})") << true << 0 << "x";
        // An empty object counts as an entry and is filled with defaults, so two objects give two
        // entries.
        QTest::newRow("two entries") << QByteArray(R"({"raw_ocr":{"text":""},"extraction":{"records":[{},{"first_name":"Jan"}],"total_records_found":2}})")
                                     << true << 2 << "";
        QTest::newRow("no raw_ocr") << QByteArray(R"({"extraction":{"records":[]}})") << false << 0 << "";
        QTest::newRow("not an object") << QByteArray(R"([{"raw_ocr":{}}])") << false << 0 << "";
        QTest::newRow("not JSON") << QByteArray("<html>") << false << 0 << "";
        QTest::newRow("count as text, never held") << QByteArray(R"({"raw_ocr":{},"extraction":{"total_records_found":"3"}})")
                                                   << false << 0 << "";
        // The written form decides, not the value: 2.0 and 2e0 both equal two and are refused,
        // while 2 passes.
        QTest::newRow("page_count 2.0 is no integer") << QByteArray(R"({"raw_ocr":{"page_count":2.0}})") << false << 0 << "";
        QTest::newRow("page_count 2e0 is no integer") << QByteArray(R"({"raw_ocr":{"page_count":2e0}})") << false << 0 << "";
        // The strictness runs one way: an integer is accepted where a fraction is expected, as the
        // confidence of 1 shows.
        QTest::newRow("page_count 2 is") << QByteArray(R"({"raw_ocr":{"page_count":2,"confidence":1,"cache_hit":false}})")
                                         << true << 0 << "";
        // One bad field inside one record refuses the whole answer; the record is not skipped.
        QTest::newRow("confidence as text") << QByteArray(R"({"raw_ocr":{},"extraction":{"records":[{"confidence":"0.9"}]}})")
                                            << false << 0 << "";
        QTest::newRow("record not an object") << QByteArray(R"({"raw_ocr":{},"extraction":{"records":["x"]}})") << false << 0 << "";
        QTest::newRow("metrics with a wrong type") << QByteArray(R"({"raw_ocr":{},"extraction":{"metrics":{"cached":"yes"}}})")
                                                   << false << 0 << "";
        QTest::newRow("text of wrong type") << QByteArray(R"({"raw_ocr":{"text":5}})") << false << 0 << "";
    }
    void answerReadsOrIsRefused()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, readable);
        QFETCH(int, entries);
        QFETCH(QString, text);
        // Works in both directions: a refused row that reads fails inside the try, and a readable
        // row that throws fails in the catch. An exception of another type is not caught and fails
        // the test too.
        try {
            const ProcessParishRecordResponseDto r = ProcessParishRecordResponseDto::fromBody(body);
            QVERIFY2(readable, "an unreadable answer was read");
            QCOMPARE(r.extraction.records.size(), entries);
            QCOMPARE(r.rawOcr.text, text);
        } catch (const OcrFormatException &) {
            QVERIFY2(!readable, "a readable answer was refused");
        }
    }

    void entryDefaultsAndTextForms()
    {
        // An empty object shows the defaults at their plainest: a baptism with confidence 0.9, no
        // act number and empty lists.
        const ParishRecordDto bare = parishRecordFromJson(db::JsonValue::parse("{}")->toObject());
        QCOMPARE(bare.sacramentType, QStringLiteral("chrzest"));
        QCOMPARE(bare.confidence, 0.9);
        QVERIFY(!bare.actNumber && bare.godparentsOrWitnesses.isEmpty() && bare.validationWarnings.isEmpty());

        // A null act number reads as if it were absent. The list is looser than the single fields:
        // numbers and booleans in it turn into text, 2.5 into "2.5" and true into "true".
        const ParishRecordDto e = parishRecordFromJson(
            db::JsonValue::parse(R"({"sacrament_type":"slub","confidence":1,"act_number":null,
                                     "godparents_or_witnesses":["A",2,2.5,true]})")
                ->toObject());
        QCOMPARE(e.sacramentType, QStringLiteral("slub"));
        QCOMPARE(e.confidence, 1.0);
        QVERIFY(!e.actNumber);
        QCOMPARE(e.godparentsOrWitnesses, (QStringList{"A", "2", "2.5", "true"}));
    }

    void entryJsonRoundTripKeepsKeyOrder()
    {
        ParishRecordDto e;
        e.sacramentType = QStringLiteral("zgon");
        e.actNumber = QStringLiteral("12/1921");
        e.firstName = QStringLiteral("Jan");
        e.motherName = QStringLiteral("Anna (z d. Nowak)");
        e.godparentsOrWitnesses = {QStringLiteral("Piotr Lis")};
        e.confidence = 0.73;
        e.validationWarnings = {QStringLiteral("Wymaga weryfikacji")};
        const db::JsonObject json = parishRecordToJson(e);
        // All thirteen keys are written in this fixed order, even those of fields left unset
        // above.
        QCOMPARE(json.keys(), (QStringList{"sacrament_type", "act_number", "date_of_sacrament", "date_of_birth", "first_name",
                                           "last_name", "father_name", "mother_name", "godparents_or_witnesses",
                                           "place_or_parish", "notes", "confidence", "validation_warnings"}));
        // An unset field is written as null, which reads back as unset; the comparison below
        // depends on that.
        QVERIFY(json.value(QStringLiteral("notes")).isNull());
        // Goes through JSON text and not just the object in memory, so escaping and the form of
        // numbers such as 0.73 are tested as well.
        QCOMPARE(parishRecordFromJson(db::JsonValue::parse(json.toJson())->toObject()), e);
    }

    void serviceInfoDefaults()
    {
        // With one field given, the rest must equal a freshly built OcrServiceInfo. The upload
        // limit is then 20 × 1024 × 1024 = 20971520 bytes.
        const OcrServiceInfo only = OcrServiceInfo::fromJson(db::JsonValue::parse(R"({"backend":"vllm"})")->toObject());
        OcrServiceInfo expected;
        expected.backend = QStringLiteral("vllm");
        QCOMPARE(only, expected);
        QCOMPARE(only.maxUploadBytes, 20971520);
        // 1024.0 is refused for the same reason as page_count 2.0: a whole number written as a
        // fraction is no integer here.
        QVERIFY_THROWS_EXCEPTION(OcrFormatException,
                                 OcrServiceInfo::fromJson(db::JsonValue::parse(R"({"base_size":1024.0})")->toObject()));
    }

    void requestsCompareByByteCount()
    {
        // Equality looks at the number of bytes and not at the bytes: "abc" and "xyz" are equal at
        // three, "abcd" differs at four. Equal requests are therefore no proof of equal pictures.
        const OcrRequest a{QByteArray("abc"), QStringLiteral("s.png"), QStringLiteral("image/png")};
        QCOMPARE(a, (OcrRequest{QByteArray("xyz"), QStringLiteral("s.png"), QStringLiteral("image/png")}));
        QVERIFY(!(a == OcrRequest{QByteArray("abcd"), QStringLiteral("s.png"), QStringLiteral("image/png")}));
    }
};

SORVIA_TEST(OcrModelsTest)
#include "test_ocr_models.moc"
