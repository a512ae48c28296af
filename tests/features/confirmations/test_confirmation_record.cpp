/*
 * Checks the Confirmation record on its own, without a store: copying with a patch, equality and
 * hashing, and the conversion from and to backend rows. Reading is driven by a table of small JSON
 * rows, each looking at one field that fieldText turns into text. Writing is checked by the order
 * of the keys and by chosen values. A round trip at the end ties both directions together.
 */
#include "confirmation_fixtures.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace confirmations;
using confirmation_test::act;
using confirmation_test::localDay;

namespace {

// Text that does not parse, or is not an object, gives an empty object, so a typing slip in a test
// row shows up as a wrong field value and not as a parse error.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }

// The field of a read record as text; "<none>" for an unset one.
QString fieldText(const Confirmation &c, const QString &field)
{
    auto opt = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("<none>"); };
    if (field == QLatin1String("id")) return c.id;
    if (field == QLatin1String("parishId")) return c.parishId;
    if (field == QLatin1String("certificateNumber")) return c.certificateNumber;
    if (field == QLatin1String("bishopPerforming")) return opt(c.bishopPerforming);
    if (field == QLatin1String("witnessName")) return opt(c.witnessName);
    if (field == QLatin1String("bookNumber")) return opt(c.bookNumber);
    // The text keeps the kind of time: a local one has no suffix, a UTC one ends in Z.
    if (field == QLatin1String("confirmationDate")) return c.confirmationDate.toIso8601();
    if (field == QLatin1String("birthDate")) return c.birthDate ? c.birthDate->toIso8601() : QStringLiteral("<none>");
    if (field == QLatin1String("isSynced")) return c.isSynced ? QStringLiteral("true") : QStringLiteral("false");
    if (field == QLatin1String("isDeleted")) return c.isDeleted ? QStringLiteral("true") : QStringLiteral("false");
    // A misspelt field name in the table ends here and fails the comparison, as no row expects
    // this text.
    return QStringLiteral("<unknown field>");
}

} // namespace

class ConfirmationRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyWithKeepsWhatItIsNotGiven()
    {
        const Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // A patch with nothing set must give back an equal record.
        QCOMPARE(c.copyWith({}), c);
        ConfirmationPatch p;
        p.isSynced = true;
        p.bookNumber = QStringLiteral("V");
        const Confirmation copy = c.copyWith(p);
        QVERIFY(copy.isSynced);
        QCOMPARE(copy.bookNumber, std::optional<QString>(QStringLiteral("V")));
        // The witness and the entry number stand for the fields the patch does not mention, which
        // have to come through unchanged.
        QCOMPARE(copy.witnessName, c.witnessName);
        QCOMPARE(copy.entryNumberInBook, c.entryNumberInBook);
    }

    void equalityAndHashCoverEveryField()
    {
        const Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // Equal records must have equal hashes, or lookups in a QHash would miss them.
        QCOMPARE(qHash(c), qHash(Confirmation(c)));
        Confirmation other = c;
        other.entryNumberInBook.reset();
        QVERIFY(c != other);
        // Starts again from the full copy, so that isDeleted is the only difference and the hash
        // check below shows that it takes part in the hash.
        other = c;
        other.isDeleted = true;
        QVERIFY(c != other);
        QVERIFY(qHash(c) != qHash(other));
    }

    // Each row reads one JSON object and checks a single field of the result. The parish passed
    // along with the request is "req" throughout, and it only counts when the row names no parish.
    void readingABackendRow_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected");
        QTest::newRow("parish of the request") << R"({"id":"x"})" << "parishId" << "req";
        QTest::newRow("own parish") << R"({"id":"x","parish_id":"p9"})" << "parishId" << "p9";
        // A date without a time becomes midnight with no zone suffix.
        QTest::newRow("only date_of_confirmation")
            << R"({"date_of_confirmation":"2024-05-12"})" << "confirmationDate" << "2024-05-12T00:00:00.000";
        // With both names present confirmation_date is used, and its UTC mark survives the
        // reading.
        QTest::newRow("confirmation_date wins")
            << R"({"confirmation_date":"2024-06-01T10:00:00Z","date_of_confirmation":"2024-05-12"})"
            << "confirmationDate" << "2024-06-01T10:00:00.000Z";
        // An unreadable birth date is left unset, unlike the confirmation date, which falls back
        // to the current time.
        QTest::newRow("birth date unreadable") << R"({"birth_date":"wczoraj"})" << "birthDate" << "<none>";
        QTest::newRow("bishop from minister") << R"({"minister":"bp Adam"})" << "bishopPerforming" << "bp Adam";
        // The bishop may arrive under three names. With all of them filled, bishop_performing is
        // the one that counts.
        QTest::newRow("bishop_performing first")
            << R"({"bishop_performing":"bp A","given_by":"bp B","minister":"bp C"})" << "bishopPerforming" << "bp A";
        QTest::newRow("no bishop") << R"({"id":"x"})" << "bishopPerforming" << "<none>";
        QTest::newRow("witness1 of the backend") << R"({"witness1":"Ewa Nowak"})" << "witnessName" << "Ewa Nowak";
        // The witness also has three possible names, and witness_name comes before the other two.
        QTest::newRow("witness_name first")
            << R"({"witness_name":"A","witness":"B","witness1":"C"})" << "witnessName" << "A";
        // Absent stays unset, so that storing never clears the device's value.
        QTest::newRow("no witness") << R"({"id":"x"})" << "witnessName" << "<none>";
        QTest::newRow("act number from document_number")
            << R"({"document_number":"7/2024"})" << "certificateNumber" << "7/2024";
        // A JSON number is accepted for the act number and turned into text, so 12 reads as "12".
        QTest::newRow("number as a number") << R"({"certificate_number":12})" << "certificateNumber" << "12";
        QTest::newRow("no book number") << R"({"book_number":null})" << "bookNumber" << "<none>";
        // A row that says nothing about its sync state counts as synced, and only an explicit
        // false changes that.
        QTest::newRow("synced by default") << R"({"id":"x"})" << "isSynced" << "true";
        QTest::newRow("is_synced false") << R"({"is_synced":false})" << "isSynced" << "false";
        // A null flag reads as not deleted, so such a row is kept.
        QTest::newRow("is_deleted null") << R"({"is_deleted":null})" << "isDeleted" << "false";
    }
    void readingABackendRow()
    {
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        const auto c = Confirmation::fromBackendRow(json(row.toUtf8().constData()), QStringLiteral("req"));
        // QVERIFY leaves the function on failure, so the optional is not dereferenced when the row
        // was dropped.
        QVERIFY(c);
        QCOMPARE(fieldText(*c, field), expected);
    }

    void readingRefusesOrDropsRows()
    {
        // A row marked as deleted gives an empty optional and no record.
        QVERIFY(!Confirmation::fromBackendRow(json(R"({"id":"x","is_deleted":true})"), QStringLiteral("p")));
        // The sync flag has to be a real boolean: the number 1 throws, although a number is
        // accepted for the act number.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 Confirmation::fromBackendRow(json(R"({"id":"x","is_synced":1})"), QStringLiteral("p")));
        // A date that reads nowhere becomes the time of reading.
        const db::DateTime before = db::DateTime::nowLocal();
        const auto c = Confirmation::fromBackendRow(json(R"({"confirmation_date":"nie data"})"), QStringLiteral("p"));
        QVERIFY(!c->confirmationDate.isBefore(before));
    }

    void writingABackendRow()
    {
        Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        const db::JsonObject row = c.toBackendRow(QStringLiteral("device-1"));
        // The key order is part of the check. Several values go out under more than one name: the
        // date under two, the bishop under three and the witness under two, so readers of either
        // name find them.
        QCOMPARE(row.keys(),
                 (QStringList{"id", "parish_id", "first_name", "last_name", "certificate_number", "confirmation_name",
                              "date_of_confirmation", "confirmation_date", "birth_date", "birth_place",
                              "place_of_confirmation", "book_number", "page_number", "entry_number_in_book", "given_by",
                              "bishop_performing", "minister", "witness", "witness_name", "witness_origin_parish",
                              "notes", "created_at", "updated_at", "is_synced", "is_deleted", "updated_by"}));
        // The act's date as held (local: no zone), the stamps in UTC.
        QCOMPARE(row.value(QStringLiteral("date_of_confirmation")).toString(), QStringLiteral("2024-05-12T10:00:00.000"));
        QCOMPARE(row.value(QStringLiteral("confirmation_date")).toString(), QStringLiteral("2024-05-12T10:00:00.000"));
        QVERIFY(row.value(QStringLiteral("created_at")).toString().endsWith(QLatin1Char('Z')));
        // The argument of toBackendRow ends up here and does not come from the record.
        QCOMPARE(row.value(QStringLiteral("updated_by")).toString(), QStringLiteral("device-1"));
        QCOMPARE(row.value(QStringLiteral("minister")).toString(), QStringLiteral("bp Jan Nowak"));

        c.bishopPerforming.reset();
        c.witnessName.reset();
        const db::JsonObject bare = c.toBackendRow(QStringLiteral("d"));
        QVERIFY(bare.value(QStringLiteral("given_by")).isNull());
        QVERIFY(bare.value(QStringLiteral("bishop_performing")).isNull());
        // An unset bishop is null under given_by and bishop_performing, but an empty string under
        // minister. Since toString() gives an empty string for null too, the next line has to rule
        // null out.
        QCOMPARE(bare.value(QStringLiteral("minister")).toString(), QString());
        QVERIFY(!bare.value(QStringLiteral("minister")).isNull());
        QVERIFY(bare.value(QStringLiteral("witness_name")).isNull());
    }

    void writtenRowReadsBack()
    {
        const Confirmation c = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // The request parish "x" differs from the parish of the act, so equality below also shows
        // that the row's own parish_id is used.
        const auto back = Confirmation::fromBackendRow(c.toBackendRow(QStringLiteral("d")).toQJsonObject(), QStringLiteral("x"));
        QVERIFY(back);
        Confirmation expected = c;
        // Both stamps are written in UTC and come back that way, so the expected record is
        // converted first. The confirmation date needs no such step because it is written as held.
        expected.createdAt = c.createdAt.toUtc();
        expected.updatedAt = c.updatedAt.toUtc();
        QCOMPARE(*back, expected);
    }
};

SORVIA_TEST(ConfirmationRecordTest)
#include "test_confirmation_record.moc"
