/*
 * Checks how a marriage record is patched, compared, named and turned into JSON and back. Two JSON
 * forms are involved: MarriageModel reads and writes the backend's snake_case keys, while the
 * plain record writes its own camelCase field names. The table tests feed JSON text to
 * MarriageModel::fromJson() and pin down which key wins, what counts as absent and which input
 * throws. No database is opened; the column converter at the end is tested on plain strings.
 */
#include "features/sacraments/marriages/data/models/marriage_model.h"
#include "data/local/converters.h"
#include "marriage_fixtures.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace marriages;
using marriage_test::act;

namespace {
// Text that does not parse, or is not an object, gives an empty object. A typo in a row's JSON
// would therefore read as defaults instead of failing here.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(QByteArray(text)).object(); }
} // namespace

class MarriageRecordTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copyWithKeepsWhatItIsNotGiven()
    {
        const Marriage m = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        QCOMPARE(m.copyWith({}), m);
        MarriagePatch synced;
        synced.isSynced = true;
        Marriage expected = m;
        expected.isSynced = true;
        QCOMPARE(m.copyWith(synced), expected);
        MarriagePatch notes;
        // In a patch nullopt means "not given", so the old notes stay and are not cleared.
        notes.notes = std::nullopt;
        notes.marriagePlace = QStringLiteral("Kaplica");
        QCOMPARE(m.copyWith(notes).notes, m.notes);
        QCOMPARE(m.copyWith(notes).marriagePlace, std::optional<QString>(QStringLiteral("Kaplica")));
    }

    void equalityAndHashCoverTheBanns()
    {
        const Marriage m = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        Marriage other = m;
        // Equal records must hash alike, or lookups in hashed containers would miss them.
        QCOMPARE(qHash(m), qHash(other));
        // Dereferences the list, so act() has to supply one.
        other.bannsPublishedDates->append(marriage_test::localDay(2024, 5, 5));
        QVERIFY(m != other);
        QVERIFY(qHash(m) != qHash(other));
        // An empty list of banns and no list at all are different values and must not compare
        // equal.
        other.bannsPublishedDates = QList<db::DateTime>{};
        Marriage none = m;
        none.bannsPublishedDates.reset();
        QVERIFY(other != none);
    }

    void spouseNames_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("expected");
        QTest::newRow("both") << "Jan" << "Kowalski" << "Jan Kowalski";
        // A part made only of blanks is dropped together with the joining space.
        QTest::newRow("blank first") << "  " << "Kowalski" << "Kowalski";
        // Blanks are only used to decide whether a part is empty. A part with text is joined as it
        // stands: " Jan", a space and "Kowalski ".
        QTest::newRow("untrimmed kept") << " Jan" << "Kowalski " << " Jan Kowalski ";
        QTest::newRow("both blank") << " " << "" << "Brak danych";
    }
    void spouseNames()
    {
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QString, expected);
        Marriage m;
        // Both spouses get the same names, so husband and wife are held to the same rules.
        m.husbandFirstName = first;
        m.husbandLastName = last;
        m.wifeFirstName = first;
        m.wifeLastName = last;
        const MarriageWithSpouses item{m};
        QCOMPARE(item.husbandName(), expected);
        QCOMPARE(item.wifeName(), expected);
        // The fallback text is joined like a name, so two blank spouses give "Brak danych i Brak
        // danych".
        QCOMPARE(item.fullNames(), expected + QStringLiteral(" i ") + expected);
    }

    void backendJsonKeysDatesAndNulls()
    {
        Marriage m = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        m.husbandBirthDate.reset();
        m.wifeBirthDate.reset();
        m.bannsPublishedDates.reset();
        const db::JsonObject j = MarriageModel::fromEntity(m).toJson();
        // The order is compared too. It is not alphabetical, so db::JsonObject has to keep the
        // order of insertion, which QJsonObject does not.
        QCOMPARE(j.keys(), (QStringList{"id", "parish_id", "husband_first_name", "husband_last_name", "husband_religion",
                                        "husband_birth_date", "husband_birth_place", "wife_first_name", "wife_last_name",
                                        "wife_religion", "wife_birth_date", "wife_birth_place", "marriage_date",
                                        "marriage_place", "certificate_number", "priest_performing",
                                        "husband_witness_name", "wife_witness_name", "banns_published_dates", "notes",
                                        "created_at", "updated_at", "is_synced", "is_deleted"}));
        // Absent values are written as null under their key, not left out; the key list above
        // already contains them.
        QVERIFY(j.value("husband_birth_date").isNull());
        QVERIFY(j.value("wife_birth_date").isNull());
        QVERIFY(j.value("banns_published_dates").isNull());
        // A local time is written without a zone mark. The same moment of day in UTC gets a
        // trailing Z, which is how the reader can tell them apart.
        QCOMPARE(j.value("marriage_date").toString(), QStringLiteral("2024-05-16T00:00:00.000"));
        m.marriageDate = QDateTime(QDate(2024, 5, 16), QTime(0, 0), QTimeZone::utc());
        QCOMPARE(MarriageModel::fromEntity(m).toJson().value("marriage_date").toString(),
                 QStringLiteral("2024-05-16T00:00:00.000Z"));
        // The plain record writes its own field names.
        QCOMPARE(m.toJson().keys().size(), 24);
        QVERIFY(m.toJson().contains(QStringLiteral("bannsPublishedDates")));
        // The record is nested whole under one key, in its own form and not in the backend's.
        QCOMPARE(MarriageWithSpouses{m}.toJson().value(QStringLiteral("marriage")).toObject(), m.toJson());
    }

    // Writing and reading must agree on each key and format: a key written under a name that
    // fromJson() does not know would come back as a default and break the equality.
    void roundTripThroughTheBackendJson()
    {
        const Marriage m = act(QStringLiteral("a"), QStringLiteral("1/2024"));
        const QJsonObject back = MarriageModel::fromEntity(m).toJson().toQJsonObject();
        QCOMPARE(MarriageModel::fromJson(back).toEntity(), m);
    }

    void emptyJsonReadsDefaults()
    {
        const MarriageModel m = MarriageModel::fromJson({});
        // Required texts become empty strings, while the optional fields checked below become
        // absent.
        QVERIFY(m.id.isEmpty() && m.parishId.isEmpty() && m.certificateNumber.isEmpty());
        QVERIFY(m.husbandFirstName.isEmpty() && m.wifeLastName.isEmpty());
        QVERIFY(m.createdAt.isUtc());
        // Without their own keys, the update and marriage dates take over the creation date
        // exactly, so the three are equal to the last digit.
        QCOMPARE(m.updatedAt, m.createdAt);
        QCOMPARE(m.marriageDate, m.createdAt);
        QVERIFY(!m.marriagePlace && !m.priestPerforming && !m.husbandWitnessName && !m.wifeWitnessName);
        QVERIFY(!m.bannsPublishedDates && !m.notes && !m.husbandBirthDate && !m.husbandReligion);
        QVERIFY(!m.isSynced && !m.isDeleted);
    }

    // Which key wins for each field: the fallthrough rules differ per kind of field.
    void fallthroughs_data()
    {
        // Names pass on to the next key only when null, numbers and optional texts also when
        // empty, and dates also when they cannot be parsed.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("expected"); // "<none>" = absent
        // A required field has no absent state, so an empty last candidate stays an empty string.
        QTest::newRow("number: series only, empty") << R"({"series_number":""})" << "certificateNumber" << "";
        QTest::newRow("number: series only") << R"({"series_number":"S/1"})" << "certificateNumber" << "S/1";
        QTest::newRow("number: empty falls to document")
            << R"({"certificate_number":"","document_number":"7/2020"})" << "certificateNumber" << "7/2020";
        // A JSON number is accepted and turned into text.
        QTest::newRow("number: numeric") << R"({"certificate_number":12})" << "certificateNumber" << "12";
        // Unlike the act number above, an empty name counts as given and hides the groom key.
        QTest::newRow("name: empty stays")
            << R"({"husband_first_name":"","groom_first_name":"Jan"})" << "husbandFirstName" << "";
        QTest::newRow("name: null falls to groom")
            << R"({"husband_first_name":null,"groom_first_name":"Jan"})" << "husbandFirstName" << "Jan";
        QTest::newRow("name: bride") << R"({"bride_last_name":"Nowak"})" << "wifeLastName" << "Nowak";
        QTest::newRow("parish: camel") << R"({"parishId":"p9"})" << "parishId" << "p9";
        QTest::newRow("place: empty falls through")
            << R"({"marriage_place":"","place_of_marriage":"Kaplica"})" << "marriagePlace" << "Kaplica";
        // Only a truly empty text is skipped; blanks are kept as a value.
        QTest::newRow("place: blanks stay") << R"({"marriage_place":"  "})" << "marriagePlace" << "  ";
        QTest::newRow("officiant: given_by") << R"({"given_by":"ks. Jan"})" << "priestPerforming" << "ks. Jan";
        QTest::newRow("officiant: minister last")
            << R"({"priest_performing":"","minister":"ks. Piotr"})" << "priestPerforming" << "ks. Piotr";
        QTest::newRow("officiant: given_by before minister")
            << R"({"given_by":"ks. Jan","minister":"ks. Piotr"})" << "priestPerforming" << "ks. Jan";
        // When the last candidate is empty as well, an optional text ends up absent instead of
        // empty.
        QTest::newRow("officiant: none") << R"({"minister":""})" << "priestPerforming" << "<none>";
        QTest::newRow("witness: groom") << R"({"groom_witness":"Piotr"})" << "husbandWitnessName" << "Piotr";
        QTest::newRow("witness: bride")
            << R"({"wife_witness_name":"","bride_witness":"Ewa"})" << "wifeWitnessName" << "Ewa";
        // A date without a time is read as local midnight, hence no Z in the expected text.
        QTest::newRow("date: unparsable falls to alternate")
            << R"({"marriage_date":"wczoraj","date_of_marriage":"2020-06-01"})" << "marriageDate"
            << "2020-06-01T00:00:00.000";
        // Neither marriage date can be read, so created_at is the last resort.
        QTest::newRow("date: both unparsable take created_at")
            << R"({"marriage_date":"x","date_of_marriage":"","created_at":"2021-01-02T03:04:05Z"})" << "marriageDate"
            << "2021-01-02T03:04:05.000Z";
        // A blank is accepted in place of the T, and the offset is converted: 12:00 at +02:00 is
        // 10:00 UTC.
        QTest::newRow("date: blank separator and offset")
            << R"({"marriage_date":"2020-06-01 12:00:00+02:00"})" << "marriageDate" << "2020-06-01T10:00:00.000Z";
        // Microseconds survive: six digits are written when needed, three when the rest are zero.
        QTest::newRow("date: fraction") << R"({"created_at":"2020-06-01T12:00:00.123456Z"})" << "createdAt"
                                        << "2020-06-01T12:00:00.123456Z";
        QTest::newRow("updated falls to created")
            << R"({"created_at":"2021-01-02T03:04:05Z","updated_at":null})" << "updatedAt" << "2021-01-02T03:04:05.000Z";
        // Month 13 does not exist. An optional date becomes absent, where the marriage date would
        // fall back to created_at.
        QTest::newRow("birth date unparsable") << R"({"wife_birth_date":"1990-13-45"})" << "wifeBirthDate" << "<none>";
        QTest::newRow("notes empty") << R"({"notes":""})" << "notes" << "<none>";
    }
    void fallthroughs()
    {
        QFETCH(QString, row);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        // The row passes through the model and the entity and is written in the plain record's
        // form, so the field column holds camelCase names.
        const QJsonObject read = MarriageModel::fromJson(json(row.toUtf8().constData())).toEntity().toJson().toQJsonObject();
        const QJsonValue v = read.value(field);
        if (expected == QLatin1String("<none>"))
            QVERIFY2(v.isNull(), qPrintable(v.toString()));
        else
            QCOMPARE(v.toString(), expected);
    }

    void bannsAndFlags_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("fails");
        QTest::addColumn<int>("banns"); // -1 = absent
        // Null is the only non-boolean flag value accepted in these rows; the text "true" and the
        // number 1 both throw.
        QTest::newRow("null deleted reads false") << R"({"is_deleted":null})" << false << -1;
        QTest::newRow("text flag fails") << R"({"is_deleted":"true"})" << true << -1;
        QTest::newRow("number synced fails") << R"({"is_synced":1})" << true << -1;
        // Size 0 and not -1: an empty list is kept apart from an absent one.
        QTest::newRow("empty banns") << R"({"banns_published_dates":[]})" << false << 0;
        QTest::newRow("two banns") << R"({"banns_published_dates":["2024-04-21","2024-04-28T10:00:00Z"]})" << false << 2;
        // One bad element fails the whole record; it is not skipped.
        QTest::newRow("number among banns") << R"({"banns_published_dates":["2024-04-21",5]})" << true << -1;
        QTest::newRow("banns not a list") << R"({"banns_published_dates":"2024-04-21"})" << true << -1;
        // Banns dates are strict: an unreadable one throws, where an unreadable marriage_date
        // moves on to the next key.
        QTest::newRow("bad banns date") << R"({"banns_published_dates":["21.04.2024"]})" << true << -1;
    }
    void bannsAndFlags()
    {
        QFETCH(QString, row);
        QFETCH(bool, fails);
        QFETCH(int, banns);
        // Both directions are checked: a row that should fail but is read trips QVERIFY(!fails),
        // and an unexpected MarriageFormatError trips the check in the handler. Other exception
        // types are not caught here.
        try {
            const MarriageModel m = MarriageModel::fromJson(json(row.toUtf8().constData()));
            QVERIFY(!fails);
            QCOMPARE(m.bannsPublishedDates ? int(m.bannsPublishedDates->size()) : -1, banns);
            // The date without a time must come back as local midnight, and the one ending in Z as
            // UTC.
            if (banns == 2) {
                QCOMPARE(m.bannsPublishedDates->at(0), marriage_test::localDay(2024, 4, 21));
                QVERIFY(m.bannsPublishedDates->at(1).isUtc());
            }
        } catch (const MarriageFormatError &) {
            QVERIFY(fails);
        }
    }

    void bannsColumnConverter()
    {
        QCOMPARE(db::DateTimeListConverter::toSql({}), QStringLiteral("[]"));
        // A null column text reads as an empty list, not as a failure.
        QCOMPARE(db::DateTimeListConverter::fromSql(QString())->size(), 0);
        QCOMPARE(db::DateTimeListConverter::fromSql(QStringLiteral("[]"))->size(), 0);
        const QList<db::DateTime> two{marriage_test::localDay(2024, 4, 21), marriage_test::localDay(2024, 4, 28)};
        QCOMPARE(*db::DateTimeListConverter::fromSql(db::DateTimeListConverter::toSql(two)), two);
        // A list element that is not a text yields no result; the converter reports this through
        // its return value, where MarriageModel::fromJson() throws.
        QVERIFY(!db::DateTimeListConverter::fromSql(QStringLiteral("[1]")));
    }
};

SORVIA_TEST(MarriageRecordTest)
#include "test_marriage_record.moc"
