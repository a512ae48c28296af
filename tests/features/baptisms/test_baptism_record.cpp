/*
 * Checks the baptism record as a plain value: partial copies, equality, the reading of a
 * connection text, the JSON form and the derived id. Several tests take the complete act of the
 * shared fixtures, change one thing and compare the result with the original. Entity and model are
 * tried side by side where their copyWith differs. The connection test is driven by its data
 * table, the others hold their values in the body.
 */
#include "baptism_fixtures.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "support/registry.h"

#include <QTest>

using namespace baptisms;
using baptism_test::act;

class BaptismRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyWithKeepsWhatItIsNotGiven()
    {
        const Baptism b = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        // A patch with nothing set gives back an equal act, so an unset field means "keep", not
        // "clear".
        BaptismPatch nothing;
        QCOMPARE(b.copyWith(nothing), b);
        BaptismPatch synced;
        synced.isSynced = true;
        const Baptism copy = b.copyWith(synced);
        QVERIFY(copy.isSynced);
        // A neighbouring flag that the patch did not mention: it must stay true and not fall back
        // to a default bool.
        QVERIFY(copy.isMotherAddressSameAsFather);
        QCOMPARE(copy.birthDate, b.birthDate);
        QCOMPARE(copy.notes, b.notes);
        // Only the model's copy changes the entries.
        BaptismPatch entries;
        entries.priestEntries = QStringLiteral("Bierzm. 2040");
        // The entity ignores the patched entries without an error, so a caller that means to
        // change them has to go through BaptismModel::fromEntity.
        QCOMPARE(b.copyWith(entries).priestEntries, b.priestEntries);
        QCOMPARE(BaptismModel::fromEntity(b).copyWith(entries).priestEntries, entries.priestEntries);
    }

    void equalityCoversEveryField()
    {
        const Baptism b = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        Baptism other = b;
        other.isMotherAddressSameAsFather = false;
        QVERIFY(b != other);
        // Equal acts must hash alike, or a QSet or a QHash key would treat one act as two.
        QVERIFY(qHash(b) == qHash(Baptism(b)));
        // Same instant, one local and one in UTC: not equal.
        Baptism utc = b;
        utc.baptismDate = b.baptismDate.toUtc();
        QVERIFY(b != utc);
    }

    void readingTheConnection_data()
    {
        QTest::addColumn<QString>("text"); // "<none>": no value at all
        QTest::addColumn<int>("expected");
        // The bare name and the name behind "ParentsConnectionType." both read. Matching is
        // case-sensitive: "NoMarriage" is not recognised and falls back to married, as an empty
        // and a missing value do.
        QTest::newRow("name") << "noMarriage" << int(ParentsConnectionType::noMarriage);
        QTest::newRow("qualified") << "ParentsConnectionType.noMarriage" << int(ParentsConnectionType::noMarriage);
        QTest::newRow("capitalised") << "NoMarriage" << int(ParentsConnectionType::married);
        QTest::newRow("empty") << "" << int(ParentsConnectionType::married);
        QTest::newRow("missing") << "<none>" << int(ParentsConnectionType::married);
    }
    void readingTheConnection()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        // The column can only hold a QString, so the marker stands for absence and is turned into
        // nullopt here. That keeps "" and "no value" as two separate cases.
        const std::optional<QString> value = text == QLatin1String("<none>") ? std::nullopt : std::optional<QString>(text);
        QCOMPARE(int(readParentsConnection(value)), expected);
    }

    void fullNameIgnoresTheTitle()
    {
        QCOMPARE((Priest{QStringLiteral("ks."), QStringLiteral("Jan"), QStringLiteral("Nowak")}.fullName()),
                 QStringLiteral("Jan Nowak"));
        // Both names are empty but the joining space stays, so isEmpty() on the full name does not
        // tell that a priest is missing.
        QCOMPARE(Priest{}.fullName(), QStringLiteral(" "));
    }

    void modelJsonKeepsTheKeyOrderAndNulls()
    {
        Baptism b = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        b.birthDate.reset();
        b.notes.reset();
        const db::JsonObject json = BaptismModel::fromEntity(b).toJson();
        // The lists are compared in order, so a moved key fails as well as a dropped one. This is
        // not the sorted order a QJsonObject gives: "id" comes before "baptism_number". The two
        // dates reset above must still have their keys.
        QCOMPARE(json.keys(),
                 (QStringList{"id", "parish_id", "baptism_number", "baptism_date", "birth_date", "birth_place",
                              "birth_certificate_number", "priest", "father", "mother", "parents_connection",
                              "parents_connection_other", "godfather", "godmother", "priest_entries", "notes",
                              "baptized_first_name", "baptized_last_name", "is_synced", "is_deleted", "created_at",
                              "updated_at", "is_mother_address_same_as_father"}));
        QVERIFY(json.value(QStringLiteral("birth_date")).isNull());
        QVERIFY(json.value(QStringLiteral("notes")).isNull());
        QVERIFY(json.value(QStringLiteral("parents_connection_other")).isNull());
        QCOMPARE(json.value(QStringLiteral("mother")).toObject().keys(),
                 (QStringList{"first_name", "last_name", "maiden_name", "age", "religion", "address"}));
        // Dates as held: a local value carries no zone mark.
        QVERIFY(!json.value(QStringLiteral("baptism_date")).toString().endsWith(QLatin1Char('Z')));
    }

    void versionFiveIdOfAnAct()
    {
        // A version 5 UUID is a hash of its input, so equal texts give an equal id on each run;
        // the 5 opening the third group, 5344, marks the version. Any change in how the three
        // texts are prepared or joined gives another id and fails here.
        QCOMPARE(baptismV5Id(QStringLiteral("example.org"), QStringLiteral("p1"), QStringLiteral(" 12/2024 ")),
                 QStringLiteral("cddea09b-1599-5344-89b1-df11a0a72cf3"));
    }
};

SORVIA_TEST(BaptismRecordTest)
#include "test_baptism_record.moc"
