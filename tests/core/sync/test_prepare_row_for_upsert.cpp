/*
 * Checks how local rows are reshaped by prepareRowForUpsert before they go to the backend, and how
 * text is escaped for JSON log lines. A data table gives a table name, an input row, the values
 * that must come out and the keys that must be gone, and one slot runs every case through the
 * helpers parse and prepared. Separate slots cover what that table cannot express: key order, an
 * untouched input and a result that depends on the current time. The last pair compares escapeJson
 * with exact text, then reads a JsonLine back through Qt's own parser.
 */
#include "core/sync/json_line.h"
#include "core/sync/postgrest_api.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {

// A fixture has to be a JSON object. Broken text or a bare array ends the whole run through
// qFatal, so a typo in a fixture cannot pass for a test result.
db::JsonObject parse(const char *json)
{
    const auto v = db::JsonValue::parse(QByteArray(json));
    if (!v || !v->isObject())
        qFatal("bad fixture: %s", json);
    return v->toObject();
}

// The fixed device id "dev-1" is what the cases expect in updated_by. Converting to QJsonObject
// allows comparison with rows parsed by Qt, but loses key order, because QJsonObject sorts its
// keys.
QJsonObject prepared(const QString &table, const char *json)
{
    return SupabasePostgrestApi::prepareRowForUpsert(table, parse(json), "dev-1").toQJsonObject();
}

} // namespace

// QtTest pairs a slot with the slot of the same name plus _data and calls it once per table row,
// so the two must be renamed together.
class PrepareRowForUpsertTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each case: what must be in the prepared row (with these values) and what must not.
    void rowsTakeTheBackendsLayout_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QByteArray>("input");
        // A subset of the prepared row: further keys in the result do not fail a case, so a key
        // that must not appear has to be listed in "absent".
        QTest::addColumn<QByteArray>("present");
        QTest::addColumn<QStringList>("absent");

        // The priest_* names turn into minister_*, and "Jan" and "Nowak" are also joined into
        // minister. The queue's own keys (_op, _req_id, _queued_at) and the local is_synced and
        // revision must not be sent.
        QTest::newRow("baptism priest becomes minister")
            << "baptisms"
            << QByteArray(R"({"id":"b1","priest_first_name":"Jan","priest_last_name":"Nowak","baptism_number":"1/2024",
                             "birth_place":"Kraków","_op":"upsert","_req_id":"r","_queued_at":"t","is_synced":false,"revision":3})")
            << QByteArray(R"({"minister_first_name":"Jan","minister_last_name":"Nowak","minister":"Jan Nowak",
                             "document_number":"1/2024","place_of_baptism":"Kraków","updated_by":"dev-1"})")
            << QStringList{"priest_first_name", "priest_last_name", "priest_title", "baptism_number", "_op", "_req_id",
                           "_queued_at", "is_synced", "revision"};
        // An explicit null travels on under the new name, so that clearing a title reaches the
        // backend. A key the input lacks, here priest_last_name, must not turn up as a null
        // minister_last_name.
        QTest::newRow("baptism cleared title goes up cleared")
            << "baptisms" << QByteArray(R"({"id":"b1","priest_title":null,"priest_entries":null,"priest_first_name":"Jan"})")
            << QByteArray(R"({"minister_title":null,"minister_entries":null,"minister_first_name":"Jan"})")
            << QStringList{"priest_title", "priest_entries", "minister_last_name"};
        // A minister already in the row wins over one joined from the name parts. Without a birth
        // place or number, the derived columns are empty strings.
        QTest::newRow("baptism keeps its own minister")
            << "baptisms" << QByteArray(R"({"id":"b1","minister":"ks. Adam","priest_first_name":"Jan","priest_last_name":"Nowak"})")
            << QByteArray(R"({"minister":"ks. Adam","place_of_baptism":"","document_number":""})") << QStringList{};
        // The null burial_place gives "" rather than null, the number 7 becomes the text "7", and
        // the null last name leaves no trailing space after "Anna". Unlike in baptisms,
        // priest_title keeps its name here.
        QTest::newRow("funeral burial place from the local column")
            << "funerals" << QByteArray(R"({"id":"f1","burial_place":null,"deceased_first_name":"Anna","deceased_last_name":null,
                                        "funeral_act_number":7,"priest_performing":"ks. X","funeral_date":"2024-05-18",
                                        "priest_title":"ks."})")
            << QByteArray(R"({"place_of_burial":"","place_of_funeral":"","document_number":"7","minister":"ks. X",
                             "deceased_name":"Anna","priest_title":"ks."})")
            << QStringList{"burial_place", "funeral_act_number", "priest_performing"};
        // With no source column for place, number or minister, those keys stay out altogether.
        // Sent as "", they would count as values to store.
        QTest::newRow("funeral partial row derives only what it carries")
            << "funerals" << QByteArray(R"({"id":"f1","parish_id":"p1","is_deleted":false,"deceased_first_name":"Anna"})")
            << QByteArray(R"({"deceased_name":"Anna"})")
            << QStringList{"place_of_burial", "place_of_funeral", "document_number", "minister"};
        // Missing witnesses are filled with "" and a missing series with "N/A", while marriages
        // use "" for the series.
        QTest::newRow("confirmation without witnesses")
            << "confirmations" << QByteArray(R"({"id":"c1","certificate_number":"3","book_number":"1","given_by":"bp"})")
            << QByteArray(R"({"witness1":"","witness2":"","series_number":"N/A","document_number":"3","minister":"bp",
                             "book_number":"1"})")
            << QStringList{"certificate_number", "given_by"};
        // The empty camel-case bannsPublishedDates is dropped and must not replace the filled
        // snake-case list.
        QTest::newRow("marriage date from its local date")
            << "marriages" << QByteArray(R"({"id":"m1","date_of_marriage":"2024-06-01T00:00:00.000Z","given_by":"ks",
                                         "banns_published_dates":["2024-04-21T00:00:00.000Z"],"bannsPublishedDates":[]})")
            << QByteArray(R"({"marriage_date":"2024-06-01T00:00:00.000Z","series_number":"","minister":"ks",
                             "document_number":"","groom_witness":"","bride_witness":"",
                             "banns_published_dates":["2024-04-21T00:00:00.000Z"]})")
            << QStringList{"bannsPublishedDates"};
        // 1717200000000 ms is 19875 whole days after the epoch, which is midnight UTC on
        // 2024-06-01.
        QTest::newRow("marriage date from epoch milliseconds")
            << "marriages" << QByteArray(R"({"id":"m1","date_of_marriage":1717200000000})")
            << QByteArray(R"({"marriage_date":"2024-06-01T00:00:00.000Z"})") << QStringList{};
        // Day and hour are joined as they stand and marked Z: 18:30 stays 18:30, with no shift
        // from local time.
        QTest::newRow("intention at its day and hour")
            << "intentions" << QByteArray(R"({"id":"i1","intention_date":"2024-05-03","time":"18:30","description":"za"})")
            << QByteArray(R"({"intention_date_time":"2024-05-03T18:30:00.000Z","content":"za"})") << QStringList{};
        // Only the day of the full timestamp is used, and "7" is padded to 07:00. A missing
        // description gives empty content.
        QTest::newRow("intention hour without minutes")
            << "intentions" << QByteArray(R"({"id":"i1","intention_date":"2024-05-03T00:00:00Z","time":"7"})")
            << QByteArray(R"({"intention_date_time":"2024-05-03T07:00:00.000Z","content":""})") << QStringList{};
        // An existing instant is passed through as text, so it does not gain the ".000" that built
        // values have.
        QTest::newRow("intention keeps its instant")
            << "intentions" << QByteArray(R"({"id":"i1","intention_date_time":"2024-01-01T08:00:00Z","content":"x"})")
            << QByteArray(R"({"intention_date_time":"2024-01-01T08:00:00Z","content":"x"})") << QStringList{};
        // The modules object is sent as a string of JSON under modules_enabled_json. A data URL in
        // logo_path is split at its header into logo_mime and bare base64 in logo_data, and
        // logo_path itself becomes null. The stripe_* keys must not leave the device.
        QTest::newRow("configuration keeps payment keys at home")
            << "parish_configurations"
            << QByteArray(R"({"id":"p1","short_name":"P","stripe_secret_key":"sk","stripe_account_id":"a",
                             "modules_enabled":{"baptisms":true},"logo_path":"data:image/png;base64,iVBORw0KGgo="})")
            << QByteArray("{\"short_name\":\"P\",\"modules_enabled_json\":\"{\\\"baptisms\\\":true}\","
                          "\"logo_mime\":\"image/png\",\"logo_data\":\"iVBORw0KGgo=\",\"logo_path\":null}")
            << QStringList{"stripe_secret_key", "stripe_account_id", "modules_enabled"};
        // Here the data URL sits in signature_data, so that column is split in place and the
        // ordinary file path in signature_path survives.
        QTest::newRow("signature already inline")
            << "parish_configurations" << QByteArray(R"({"id":"p1","signature_path":"signatures/s.png",
                                                    "signature_data":"data:image/jpeg;base64,/9j/"})")
            << QByteArray(R"({"signature_path":"signatures/s.png","signature_mime":"image/jpeg","signature_data":"/9j/"})")
            << QStringList{};
        // Parishes lose updated_by even when the input has one, and no device id is put in its
        // place.
        QTest::newRow("parish narrowed")
            << "parishes" << QByteArray(R"({"id":"p1","name":"N","city":"C","created_at":1,"pastor_id":"u1","updated_by":"x"})")
            << QByteArray(R"({"id":"p1","name":"N","created_at":1,"pastor_id":"u1"})") << QStringList{"city", "updated_by"};
        // The value is copied, not moved: both spellings are in the result.
        QTest::newRow("parishId copied") << "offerings" << QByteArray(R"({"id":"o1","parishId":"p9"})")
                                         << QByteArray(R"({"parish_id":"p9","parishId":"p9"})") << QStringList{};
        QTest::newRow("own updated_by kept") << "offerings" << QByteArray(R"({"id":"o1","updated_by":"other"})")
                                             << QByteArray(R"({"updated_by":"other"})") << QStringList{};
        // The one case that demands no device id although the input carries no updated_by.
        QTest::newRow("support ticket gets no device") << "support_tickets" << QByteArray(R"({"subject":"s"})")
                                                       << QByteArray(R"({"subject":"s"})") << QStringList{"updated_by"};
        // Null and false-like details matter here: wedding_date must arrive as null, not vanish.
        QTest::newRow("family member keeps its details")
            << "family_members"
            << QByteArray(R"({"id":"x","is_deceased":true,"member_role":"parent","first_name":"A","place_of_birth":"T",
                             "date_of_death":"2020-01-01T00:00:00.000Z","wedding_date":null,"marriage_type":"s"})")
            << QByteArray(R"({"first_name":"A","is_deceased":true,"member_role":"parent","place_of_birth":"T",
                             "date_of_death":"2020-01-01T00:00:00.000Z","wedding_date":null,"marriage_type":"s"})")
            << QStringList{"is_synced"};
        QTest::newRow("family keeps its name and priest")
            << "families" << QByteArray(R"({"id":"f","family_name":"Nowakowie","priest_id":"pr1","notes":null})")
            << QByteArray(R"({"family_name":"Nowakowie","priest_id":"pr1"})") << QStringList{};
    }
    void rowsTakeTheBackendsLayout()
    {
        QFETCH(QString, table);
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, present);
        QFETCH(QStringList, absent);
        const QJsonObject row = prepared(table, input.constData());
        const QJsonObject expected = QJsonDocument::fromJson(present).object();
        // Malformed expected text parses to an empty object, and the loop below would then pass
        // without checking anything.
        QVERIFY2(!expected.isEmpty(), "fixture");
        // The failure message prints the key with the whole row, since the case name alone does
        // not show what came out instead.
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(row.contains(it.key()) && row.value(it.key()) == it.value(),
                     qPrintable(it.key() + ": " + QJsonDocument(row).toJson(QJsonDocument::Compact)));
        for (const QString &key : absent)
            QVERIFY2(!row.contains(key), qPrintable(key));
    }

    // Calls the function directly instead of through prepared(), whose QJsonObject would sort the
    // keys and hide their real order.
    void inputIsNotChangedAndNewKeysGoLast()
    {
        const db::JsonObject input = parse(R"({"id":"b1","baptism_number":"1"})");
        const db::JsonObject out = SupabasePostgrestApi::prepareRowForUpsert("baptisms", input, "dev-1");
        QCOMPARE(input.keys(), QStringList({"id", "baptism_number"}));
        QCOMPARE(out.keys().first(), QString("id"));
        // baptism_number is renamed away, so the first added key follows id. mid(1, 1) gives an
        // empty list if there is no second key, which fails the comparison instead of reading past
        // the end.
        QCOMPARE(out.keys().mid(1, 1), QStringList{"updated_by"});
    }

    // An hour without a day cannot form a moment, so "10:00" is not used and the current time is
    // taken. The second of slack on both sides absorbs rounding in the written text.
    void intentionWithoutDateTakesNow()
    {
        const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-1);
        const QJsonObject row = prepared("intentions", R"({"id":"i1","time":"10:00"})");
        const QDateTime at = QDateTime::fromString(row["intention_date_time"].toString(), Qt::ISODateWithMs);
        QVERIFY(at >= before && at <= QDateTime::currentDateTimeUtc().addSecs(1));
    }

    // The expected text includes the surrounding quotes, because escapeJson returns a complete
    // JSON string and not just its inside.
    void escapedTextIsOneJsonString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("quote and line break") << "a \"b\"\nc" << "\"a \\\"b\\\"\\nc\"";
        // The input holds a real tab and return; the raw literal on the right holds the backslash
        // sequences letter by letter.
        QTest::newRow("backslash, tab, return") << "x\\y\tz\r" << R"("x\\y\tz\r")";
        QTest::newRow("other control character") << QString("bell") + QChar(7) << R"("bell\u0007")";
        QTest::newRow("polish letters stay") << QString("Łódź") << QString("\"Łódź\"");
    }
    void escapedTextIsOneJsonString()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(escapeJson(text), expected);
        // Reading the line back proves the escaping works inside a whole object: if the line were
        // not valid JSON, the parsed message would be empty and differ from the text.
        const QString line = JsonLine("sync", "error").add("message", text);
        QCOMPARE(QJsonDocument::fromJson(line.toUtf8()).object()["message"].toString(), text);
    }
};

// The class is declared in a .cpp file, so its moc output has to be included below for Q_OBJECT to
// link.
SORVIA_TEST(PrepareRowForUpsertTest)
#include "test_prepare_row_for_upsert.moc"
