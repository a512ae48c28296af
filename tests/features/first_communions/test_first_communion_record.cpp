/*
 * Checks the first communion record as it passes between its forms: the value itself, the
 * backend's JSON row, the local table row, the outbox payload and the audit text. Tests start
 * either from backendRow(), which can be changed one key at a time, or from the entry() fixture,
 * and compare what the conversion functions return. Reading is strict, so a malformed row throws
 * instead of giving a half-filled record. Writing fixes the key order and the zone of the stamps,
 * and the last test feeds a written row back to the reader.
 */
#include "first_communion_fixtures.h"
#include "features/first_communions/data/first_communion_descriptor.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>

using namespace first_communions;
using first_communion_test::entry;
using first_communion_test::localDay;

namespace {

// A readable backend row of parish "p1".
QJsonObject backendRow()
{
    // The three time forms differ on purpose of the zone checks: "Z", no zone at all, and an
    // offset. The row has no is_synced, is_deleted or notes, so a reader has to supply their
    // defaults.
    return QJsonObject{{"id", "c1"},
                       {"parish_id", "p1"},
                       {"first_name", "Zofia"},
                       {"last_name", "Nowak"},
                       {"certificate_number", "3/2024"},
                       {"communion_date", "2024-05-19T10:00:00.000Z"},
                       {"birth_date", "2015-03-02T00:00:00"},
                       {"school_name", "SP 3"},
                       {"created_at", "2024-05-19T10:00:00.000Z"},
                       {"updated_at", "2024-05-20T10:00:00+02:00"}};
}

// Lists the keys in the order the object yields them. QStringList equality depends on order, so
// comparing the result checks the sequence as well as the names.
QStringList keysOf(const db::JsonObject &o)
{
    QStringList keys;
    for (const auto &[key, value] : o)
        keys << key;
    return keys;
}

} // namespace

class FirstCommunionRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullName_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "Zofia" << "Nowak" << "Zofia Nowak";
        // A missing part must take the separating blank with it: "Zofia", not "Zofia ".
        QTest::newRow("no last name") << "Zofia" << "" << "Zofia";
        QTest::newRow("no first name") << "" << "Nowak" << "Nowak";
        QTest::newRow("none") << "" << "" << "";
        // Only the outer blanks go. The two blanks inside " Anna  Maria" stay, so collapsing all
        // whitespace would break this case.
        QTest::newRow("blanks kept inside") << " Anna  Maria" << "Nowak " << "Anna  Maria Nowak";
    }
    void fullName()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("1/2024"));
        c.firstName = first;
        c.lastName = last;
        QCOMPARE(c.fullName(), expected);
    }

    void copyWithAndEquality()
    {
        const FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("1/2024"));
        QCOMPARE(c.copyWith(), c);
        // Fields not named in the braces keep their old values, as the check of notes below shows.
        const FirstCommunion moved = c.copyWith({.parishId = QStringLiteral("p2"), .isSynced = true});
        QCOMPARE(moved.parishId, QStringLiteral("p2"));
        QVERIFY(moved.isSynced);
        QCOMPARE(moved.notes, c.notes);
        // Differing only in the synced mark: not equal.
        QVERIFY(c.copyWith({.isSynced = true}) != c);
        // Equal records must hash alike, or a QHash or QSet would fail to find a copy.
        QCOMPARE(qHash(c), qHash(FirstCommunion(c)));
        // The same instant, once local and once UTC: not equal.
        FirstCommunion utc = c;
        // Equality looks at the zone mark as well as the instant. Comparisons after a conversion
        // therefore have to bring both sides to the same zone first.
        utc.communionDate = c.communionDate.toUtc();
        QVERIFY(utc != c);
        // An absent value differs from an empty one.
        FirstCommunion empty = c;
        // QString() is a null string but still a value held by the optional; only std::nullopt
        // means absent.
        empty.notes = QString();
        FirstCommunion none = c;
        none.notes = std::nullopt;
        QVERIFY(empty != none);
    }

    void statusText()
    {
        QCOMPARE(firstCommunionStatusText(FirstCommunionStatus::loaded), QStringLiteral("FirstCommunionStatus.loaded"));
        const FirstCommunionState initial;
        QCOMPARE(initial.status, FirstCommunionStatus::initial);
        QVERIFY(initial.items.isEmpty() && !initial.hasMore && !initial.isRefreshing && !initial.error && !initial.dataHash);
    }

    // The strict reader: "<drop>" removes the key, "<null>" makes it null.
    void strictReader_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("readable");
        // An empty key leaves the row untouched, so this is the plain success case.
        QTest::newRow("as sent") << "" << "" << true;
        QTest::newRow("no is_synced") << "is_synced" << "<drop>" << true;
        QTest::newRow("no is_deleted") << "is_deleted" << "<drop>" << true;
        // Missing text falls back to an empty string, while text of the wrong type is refused, as
        // "numeric first name" below shows.
        QTest::newRow("no first name") << "first_name" << "<drop>" << true;
        QTest::newRow("null number") << "certificate_number" << "<null>" << true;
        QTest::newRow("null birth date") << "birth_date" << "<null>" << true;
        QTest::newRow("no communion date") << "communion_date" << "<drop>" << false;
        QTest::newRow("null communion date") << "communion_date" << "<null>" << false;
        QTest::newRow("bad communion date") << "communion_date" << "19.05.2024" << false;
        // An optional date may be missing or null, but once present it has to parse.
        QTest::newRow("bad birth date") << "birth_date" << "wczoraj" << false;
        QTest::newRow("no created_at") << "created_at" << "<drop>" << false;
        QTest::newRow("no parish") << "parish_id" << "<drop>" << false;
        // "<number>" puts the integer 7 under the key, a JSON type that no text field accepts.
        QTest::newRow("numeric parish") << "parish_id" << "<number>" << false;
        QTest::newRow("numeric school") << "school_name" << "<number>" << false;
        QTest::newRow("numeric first name") << "first_name" << "<number>" << false;
        QTest::newRow("text is_synced") << "is_synced" << "tak" << false;
        QTest::newRow("no id") << "id" << "<drop>" << false;
    }
    void strictReader()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(bool, readable);
        QJsonObject row = backendRow();
        // The markers are tested before the plain insert; otherwise "<drop>" would be stored as a
        // text value.
        if (value == QLatin1String("<drop>"))
            row.remove(key);
        else if (value == QLatin1String("<null>"))
            row.insert(key, QJsonValue::Null);
        else if (value == QLatin1String("<number>"))
            row.insert(key, 7);
        else if (!key.isEmpty())
            row.insert(key, value);
        // A refused row gives no record, so the test ends here and the field checks below run for
        // readable rows only.
        if (!readable) {
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, firstCommunionFromBackendRow(row));
            return;
        }
        const FirstCommunion c = firstCommunionFromBackendRow(row);
        // No readable case sends either flag, so these are the defaults: a row that comes from the
        // backend counts as synced and not deleted.
        QCOMPARE(c.isSynced, true);
        QCOMPARE(c.isDeleted, false);
        QCOMPARE(c.firstName, key == QLatin1String("first_name") ? QString() : QStringLiteral("Zofia"));
        QCOMPARE(c.certificateNumber, key == QLatin1String("certificate_number") ? QString() : QStringLiteral("3/2024"));
        // A null birth date reads as an absent optional, not as some default date.
        QCOMPARE(bool(c.birthDate), key != QLatin1String("birth_date"));
        QVERIFY(!c.notes);
    }

    void readerKeepsTheZone()
    {
        const FirstCommunion c = firstCommunionFromBackendRow(backendRow());
        QVERIFY(c.communionDate.isUtc());
        // "2015-03-02T00:00:00" has no zone and is held as local time, which keeps the day as
        // written.
        QVERIFY(!c.birthDate->isUtc());
        QVERIFY(c.updatedAt.isUtc());
        // The offset is worked into UTC: 10:00 at +02:00 becomes 08:00Z.
        QCOMPARE(c.updatedAt.toIso8601(), QStringLiteral("2024-05-20T08:00:00.000Z"));
        QCOMPARE(c.schoolName, std::optional<QString>(QStringLiteral("SP 3")));
        QJsonObject deleted = backendRow();
        deleted.insert("is_deleted", true);
        // A row marked deleted yields no record here, while the same row without the mark yields
        // one.
        QVERIFY(!firstCommunionFromRemoteRow(deleted));
        QVERIFY(firstCommunionFromRemoteRow(backendRow()));
    }

    void rowRoundTripAndCompanion()
    {
        const FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("1/2024"));
        const db::FirstCommunionEntry row = firstCommunionToRow(c);
        QCOMPARE(row.createdAt, c.createdAt);
        // Writing the row puts in a fresh UTC stamp for updatedAt, later than the one in the
        // record, and copies createdAt as it is.
        QVERIFY(row.updatedAt.isUtc());
        QVERIFY(c.updatedAt.isBefore(row.updatedAt));
        FirstCommunion back = firstCommunionFromRow(row);
        // The new stamp is the one expected difference, so the old one is put back before the
        // whole records are compared.
        back.updatedAt = c.updatedAt;
        QCOMPARE(back, c);
        // An update keeps the stored creation time.
        QVERIFY(firstCommunionDescriptor().uncarriedColumns.contains(QStringLiteral("created_at")));
    }

    void auditValues()
    {
        FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("1/2024"));
        c.pageNumber = std::nullopt;
        const QJsonObject audit = QJsonDocument::fromJson(firstCommunionAuditValues(c).toUtf8()).object();
        QCOMPARE(audit.size(), 4);
        QCOMPARE(audit.value("certificateNumber").toString(), QStringLiteral("1/2024"));
        QCOMPARE(audit.value("bookNumber").toString(), QStringLiteral("II"));
        // An absent page number is written as the text "null". A real JSON null would give an
        // empty string from toString() and fail here.
        QCOMPARE(audit.value("pageNumber").toString(), QStringLiteral("null"));
        QCOMPARE(audit.value("entryNumber").toString(), QStringLiteral("7"));
        // The raw text is checked because QJsonObject sorts its keys: once parsed, bookNumber
        // would come first whatever order was written.
        QVERIFY(firstCommunionAuditValues(c).startsWith(QStringLiteral("{\"certificateNumber\"")));
    }

    void outboxPayloadAndBackendRow()
    {
        FirstCommunion c = entry(QStringLiteral("c1"), QStringLiteral("1/2024"));
        // The key has to stay in the payload with a null value, so that clearing a date is sent
        // too and not silently left out.
        c.birthDate = std::nullopt;
        const db::DateTime now = db::DateTime::nowUtc();
        const db::JsonObject payload = firstCommunionOutboxPayload(c, now);
        // Unlike the remote row below, the payload carries neither created_at nor is_synced, and
        // its keys come in another order.
        QCOMPARE(keysOf(payload),
                 (QStringList{"id", "parish_id", "first_name", "last_name", "birth_date", "birth_place", "communion_date",
                              "place_of_communion", "celebrant_name", "certificate_number", "book_number", "page_number",
                              "entry_number_in_book", "father_name", "mother_name", "mother_maiden_name", "baptism_date",
                              "baptism_parish", "baptism_act_number", "school_name", "class_name", "notes", "is_deleted",
                              "updated_at"}));
        QVERIFY(payload.value(QStringLiteral("birth_date")).isNull());
        // updated_at is the time passed in, not the record's own updatedAt.
        QCOMPARE(payload.value(QStringLiteral("updated_at")).toString(), now.toIso8601());

        const db::JsonObject remote = firstCommunionToRemoteRow(c);
        QCOMPARE(keysOf(remote),
                 (QStringList{"id", "parish_id", "first_name", "last_name", "certificate_number", "communion_date",
                              "birth_date", "birth_place", "place_of_communion", "celebrant_name", "book_number",
                              "page_number", "entry_number_in_book", "father_name", "mother_name", "mother_maiden_name",
                              "baptism_date", "baptism_parish", "baptism_act_number", "school_name", "class_name", "notes",
                              "created_at", "updated_at", "is_synced", "is_deleted"}));
        // Stamps in UTC, the communion date as held.
        QVERIFY(remote.value(QStringLiteral("created_at")).toString().endsWith(QLatin1Char('Z')));
        // The communion date keeps its local form, so it's written without "Z" and reads back
        // equal with no conversion.
        QVERIFY(!remote.value(QStringLiteral("communion_date")).toString().endsWith(QLatin1Char('Z')));
        // What the backend sends back reads as the record.
        const FirstCommunion read = firstCommunionFromBackendRow(remote.toQJsonObject());
        QCOMPARE(read.certificateNumber, c.certificateNumber);
        QCOMPARE(read.communionDate, c.communionDate);
        QCOMPARE(read.schoolName, c.schoolName);
        // The stamp was written in UTC and reads back as UTC, so the local original has to be
        // converted before it can compare equal.
        QCOMPARE(read.createdAt, c.createdAt.toUtc());
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so the generated .moc has to be included
// after it for the test slots to be found and linked.
SORVIA_TEST(FirstCommunionRecordTest)
#include "test_first_communion_record.moc"
