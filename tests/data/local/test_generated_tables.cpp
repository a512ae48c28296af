/*
 * Checks the typed tables from end to end: what an insert fills in, what verification refuses, how
 * values are stored, and what comes back as rows and JSON. Values go in as a companion, a row
 * object or a map keyed by column name. They are verified, written through the Connection on the
 * worker, and read back raw through storedRow or as typed rows. The tests of defaults and refusals
 * look tables up by name, so one body serves many tables. Results are usually carried out of the
 * lambda and checked on the test's own thread.
 */
#include "database_fixture.h"
#include "support/registry.h"

#include <QTest>
#include <QTimeZone>

#include <cmath>

using namespace db;

namespace {

// The table name is put into the SQL as a quoted identifier, since a parameter can stand only for
// a value. The map shows what SQLite holds before any typed reading: booleans as 0 or 1,
// date-times as seconds.
QVariantMap storedRow(Connection &c, const QString &table)
{
    return c.query(QStringLiteral("SELECT * FROM \"%1\"").arg(table)).value(0);
}

// The arguments go by position and nearly all are texts, so a swapped pair would still compile.
// Fields that aren't required, such as birthDate and motherAge, stay unset and read back as null.
BaptismsCompanion requiredBaptism(const QString &number)
{
    const QString x = QStringLiteral("x");
    return BaptismsCompanion::insert(QStringLiteral("p1"), number, QStringLiteral("Jan"), QStringLiteral("Kowalski"),
                                     QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()), x, x, x, x, x, x,
                                     x, x, x, x, x, x, QStringLiteral("catholicMarriage"), x, x, x, x, x, x, x, x);
}

// The date is 2023-11-14 22:13:20 UTC, a whole second, so storing it in seconds loses nothing.
MarriagesCompanion requiredMarriage()
{
    const QString x = QStringLiteral("x");
    return MarriagesCompanion::insert(QStringLiteral("p1"), DateTime::fromMSecs(1'700'000'000'000, true), x, x, x, x,
                                      x, x);
}

} // namespace

class GeneratedTableTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An insert with only the required values stores the defaults of the declaration.
    void insertFillsDefaults_data()
    {
        // The extra values are added to the required ones or replace them. The expected map lists
        // just the columns of interest for that table, and an empty QVariant in it stands for
        // NULL.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("extra");
        QTest::addColumn<QVariantMap>("expected");
        QTest::newRow("parish configuration") << "parish_configurations" << QVariantMap{}
                                              << QVariantMap{{"address_country", "Polska"},
                                                             {"finance_access_level", "pastor_only"},
                                                             {"modules_enabled_json", QVariant()},
                                                             {"parish_id", QVariant()},
                                                             {"user_id", QVariant()}};
        QTest::newRow("funeral") << "funerals" << QVariantMap{}
                                 << QVariantMap{{"funeral_act_number", ""},
                                                {"allow_online_intentions", 1},
                                                {"is_published_on_web", 1},
                                                {"rosary_date_time", QVariant()}};
        // An explicit false has to be stored as 0 and not be taken for a missing value, which
        // would turn into the default 1. The second switch is left out and shows that default.
        QTest::newRow("funeral switch off") << "funerals" << QVariantMap{{"allow_online_intentions", false}}
                                            << QVariantMap{{"allow_online_intentions", 0}, {"is_published_on_web", 1}};
        QTest::newRow("marriage") << "marriages" << QVariantMap{}
                                  << QVariantMap{{"certificate_number", ""}, {"banns_published_dates", QVariant()}};
        QTest::newRow("confirmation") << "confirmations" << QVariantMap{} << QVariantMap{{"certificate_number", ""}};
        QTest::newRow("first communion") << "first_communions" << QVariantMap{} << QVariantMap{{"certificate_number", ""}};
        QTest::newRow("mass schedule") << "mass_schedules" << QVariantMap{}
                                       << QVariantMap{{"is_enabled", 1}, {"name", QVariant()}, {"valid_to", QVariant()}};
        QTest::newRow("intention") << "intentions" << QVariantMap{}
                                   << QVariantMap{{"is_paid", 0}, {"is_recorded", 0}, {"mass_id", QVariant()}};
        QTest::newRow("priest") << "priests" << QVariantMap{} << QVariantMap{{"is_main", 0}, {"title", QVariant()}};
        QTest::newRow("family member") << "family_members" << QVariantMap{}
                                       << QVariantMap{{"is_deceased", 0}, {"parish_id", QVariant()}};
        QTest::newRow("family") << "families" << QVariantMap{} << QVariantMap{{"attention_required", 0}};
        QTest::newRow("offering") << "offerings" << QVariantMap{}
                                  << QVariantMap{{"currency", "PLN"}, {"payment_method", "cash"}};
        QTest::newRow("offering category") << "offering_categories" << QVariantMap{}
                                           << QVariantMap{{"is_system", 0}, {"sort_order", 0}, {"is_active", 1}};
        QTest::newRow("campaign") << "fundraising_campaigns" << QVariantMap{}
                                  << QVariantMap{{"current_amount", 0.0},
                                                 {"currency", "PLN"},
                                                 {"status", "active"},
                                                 {"visual_style", "liquid_progress"},
                                                 {"enable_blik", 1},
                                                 {"donors_count", 0}};
        // Unlike the fundraising campaign's donors_count, the one here has no default and stays
        // NULL instead of 0.
        QTest::newRow("newsletter") << "newsletter_campaigns" << QVariantMap{}
                                    << QVariantMap{{"type", "newsletter"},
                                                   {"status", "draft"},
                                                   {"recipients_count", 0},
                                                   {"open_rate_percent", 0},
                                                   {"click_rate_percent", 0},
                                                   {"donors_count", QVariant()}};
        QTest::newRow("outbox") << "sync_outbox" << QVariantMap{}
                                << QVariantMap{{"retries", 0}, {"status", "queued"}, {"priority", 0}};
        QTest::newRow("two factor") << "two_factor_auth" << QVariantMap{}
                                    << QVariantMap{{"is_enabled", 0}, {"method", "totp"}, {"backup_codes", QVariant()}};
        QTest::newRow("audit log") << "audit_logs" << QVariantMap{}
                                   << QVariantMap{{"user_email", QVariant()}, {"metadata", QVariant()}};
    }
    void insertFillsDefaults()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, extra);
        QFETCH(QVariantMap, expected);
        TestDatabase t;
        const TableInfo &info = *t->tableByName(table);
        QVariantMap values = requiredValues(info);
        // Inserting one map into another overwrites equal keys, so the extra values win over the
        // fillers from requiredValues.
        values.insert(extra);
        // Read in whole seconds, the unit of the stored columns, and before the write, so
        // created_at can be checked against it without a tolerance.
        const qint64 before = QDateTime::currentSecsSinceEpoch();
        const QVariantMap stored = t->run([&](Connection &c) {
            c.insert(info, values);
            return storedRow(c, table);
        });
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QVERIFY2(stored.value(it.key()) == it.value(), qPrintable(it.key()));
        // Tables without an isSynced column skip these checks. The others must get a random id,
        // zeros for both flags and the revision, and NULL in deleted_at and updated_by, although
        // the insert named none of them.
        if (info.columnByFieldName(u"isSynced")) {
            QVERIFY(isUuidV4(stored.value("id").toString()));
            QCOMPARE(stored.value("is_synced"), QVariant(qint64(0)));
            QCOMPARE(stored.value("is_deleted"), QVariant(qint64(0)));
            QCOMPARE(stored.value("revision"), QVariant(qint64(0)));
            QVERIFY(stored.value("deleted_at").isNull() && stored.value("updated_by").isNull());
            QVERIFY(stored.value("created_at").toLongLong() >= before);
            QVERIFY(stored.value("updated_at").toLongLong() <= QDateTime::currentSecsSinceEpoch());
        }
    }

    void databaseTimeDefaults()
    {
        TestDatabase t;
        const QVariantMap stored = t->run([&](Connection &c) {
            // created_at and last_seen_at are left out of the map, so they have to be supplied by
            // their defaults.
            c.insert(t->userDeviceTokens(), QVariantMap{{"id", "t1"}, {"user_id", "u"}, {"device_token", "tok"}});
            return storedRow(c, QStringLiteral("user_device_tokens"));
        });
        // The default time and the test's clock are read at different moments, hence the margin of
        // 5 seconds. The two columns are filled by one insert and must be equal.
        QVERIFY(qAbs(stored.value("created_at").toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);
        QCOMPARE(stored.value("last_seen_at"), stored.value("created_at"));
    }

    void typedCompanionsRoundTrip()
    {
        TestDatabase t;
        BaptismsCompanion companion = requiredBaptism(QStringLiteral("1/2024"));
        companion.fatherAge = qint64(40);
        companion.notes = std::nullopt; // present null writes NULL
        const auto rows = t->run([&](Connection &c) {
            c.insert(t->baptisms(), companion);
            return c.select(t->baptisms());
        });
        QCOMPARE(rows.size(), 1);
        const Baptism &b = rows.first();
        QCOMPARE(b.baptismNumber, QStringLiteral("1/2024"));
        QCOMPARE(b.fatherAge, std::optional<qint64>(40));
        // birthDate was left unset and notes was set to null; in a new row both end as NULL.
        QVERIFY(!b.birthDate && !b.motherAge && !b.fatherOccupation && !b.notes);
        // The date was given in UTC but reads back as local, so the instants are compared after a
        // conversion to UTC.
        QVERIFY(!b.baptismDate.isUtc());
        QCOMPARE(b.baptismDate.toUtc(), DateTime(QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc())));
        // The row written back through its column values keeps every stored value.
        const auto again = t->run([&](Connection &c) {
            // The empty condition matches every row, so the insert below can use the same id
            // again.
            c.deleteWhere(t->baptisms(), {});
            c.insert(t->baptisms(), b);
            return c.selectById(t->baptisms(), b.id);
        });
        // Equality takes in created_at and the other filled-in columns, so the row object's own
        // values have to win over the insert's defaults.
        QCOMPARE(again, std::optional<Baptism>(b));
    }

    void verificationMessage()
    {
        TestDatabase t;
        // One set field is enough to show both forms in the message, Value.absent() and
        // Value(...).
        ParishesCompanion empty;
        empty.email = QStringLiteral("a@b.pl");
        try {
            // The exception arises in the worker's lambda and must arrive here with its type kept,
            // or the catch below wouldn't match.
            t->run([&](Connection &c) { c.insert(t->parishes(), empty); });
            QFAIL("the insert was not refused");
        } catch (const InvalidDataException &e) {
            // The three missing fields are reported together, in the order of the columns. Others
            // that are absent too, such as id and website, aren't reported because an insert can
            // do without them.
            QCOMPARE(e.message(),
                     QStringLiteral("Sorry, ParishesCompanion(parishId: Value.absent(), isSynced: Value.absent(), "
                                    "isDeleted: Value.absent(), deletedAt: Value.absent(), createdAt: Value.absent(), "
                                    "updatedAt: Value.absent(), revision: Value.absent(), updatedBy: Value.absent(), "
                                    "id: Value.absent(), name: Value.absent(), city: Value.absent(), postalCode: "
                                    "Value.absent(), phoneNumber: Value.absent(), email: Value(a@b.pl), website: "
                                    "Value.absent(), officeHours: Value.absent(), rowid: Value.absent()) cannot be "
                                    "used for that because: \n"
                                    "\u2022 name: This value was required, but isn't present\n"
                                    "\u2022 city: This value was required, but isn't present\n"
                                    "\u2022 postalCode: This value was required, but isn't present\n"));
        }
        QCOMPARE(t->run([&](Connection &c) { return c.count(t->parishes()); }), 0);
    }

    // The fields column holds the field names expected among the failures and is empty where the
    // row is acceptable. An empty reason means that the wording isn't compared, as for converter
    // errors.
    void verificationCases_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QVariantMap>("values");
        QTest::addColumn<QStringList>("absent"); // required columns left out of an insert
        QTest::addColumn<bool>("inserting");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QString>("reason");
        const QString required = VerificationResult::requiredReason;
        const QString notNull = VerificationResult::notNullableReason;
        QTest::newRow("null parish on insert") << "baptisms" << QVariantMap{{"parish_id", QVariant()}} << QStringList{}
                                               << true << QStringList{"parishId"} << notNull;
        QTest::newRow("null parish on update") << "baptisms" << QVariantMap{{"parish_id", QVariant()}} << QStringList{}
                                               << false << QStringList{"parishId"} << notNull;
        // The same null passes here, because parish_id is nullable in family_members: the rule
        // belongs to the column, not to its name.
        QTest::newRow("member without parish") << "family_members" << QVariantMap{{"parish_id", QVariant()}}
                                               << QStringList{} << true << QStringList{} << QString();
        // An update is checked for the values it carries, so the required columns it leaves out
        // don't count as missing.
        QTest::newRow("update of notes") << "baptisms" << QVariantMap{{"notes", "n"}} << QStringList{} << false
                                         << QStringList{} << QString();
        // The failure is listed under the field name wifeWitness, although the column is
        // wife_witness_name.
        QTest::newRow("witness under its field") << "marriages" << QVariantMap{{"wife_witness_name", QVariant()}}
                                                 << QStringList{} << false << QStringList{"wifeWitness"} << notNull;
        // The null priest_id is accepted, so the missing mass_time is the one failure. A missing
        // value and a null one have different reasons.
        QTest::newRow("mass without time") << "masses" << QVariantMap{{"priest_id", QVariant()}}
                                           << QStringList{"mass_time"} << true << QStringList{"massTime"} << required;
        QTest::newRow("only the godmother's address missing")
            << "baptisms" << QVariantMap{} << QStringList{"godmother_address"} << true
            << QStringList{"godmotherAddress"} << required;
        // Verification tries the text on the column's converter: [1] is valid JSON but not the
        // object that a modules map needs.
        QTest::newRow("bad modules text") << "parish_configurations" << QVariantMap{{"modules_enabled_json", "[1]"}}
                                          << QStringList{} << true << QStringList{"modulesEnabledJson"} << QString();
        QTest::newRow("bad banns text") << "marriages" << QVariantMap{{"banns_published_dates", "x"}} << QStringList{}
                                        << false << QStringList{"bannsPublishedDates"} << QString();
        // A nullable column takes null even though it has a converter; no text has to be read.
        QTest::newRow("banns null") << "marriages" << QVariantMap{{"banns_published_dates", QVariant()}}
                                    << QStringList{} << false << QStringList{} << QString();
    }
    void verificationCases()
    {
        QFETCH(QString, table);
        QFETCH(QVariantMap, values);
        QFETCH(QStringList, absent);
        QFETCH(bool, inserting);
        QFETCH(QStringList, fields);
        QFETCH(QString, reason);
        TestDatabase t;
        const TableInfo &info = *t->tableByName(table);
        QVariantMap written = values;
        // An insert starts from a full set of required values, so the case's own change is the one
        // cause of a failure. Removal comes last, because it has to undo what was filled in. An
        // update keeps the case's values alone.
        if (inserting) {
            written = requiredValues(info);
            written.insert(values);
            for (const auto &name : absent)
                written.remove(name);
        }
        const VerificationResult result = info.verifyRow(written, inserting);
        QCOMPARE(result.fields(), fields);
        // Comparing the first reason is enough, as no case here expects more than one field.
        if (!reason.isEmpty())
            QCOMPARE(result.failures().first().reason, reason);
        // Acceptable cases end here; they check verification alone and write nothing.
        if (fields.isEmpty())
            return;
        // The write is refused before any SQL runs.
        QVERIFY_THROWS_EXCEPTION(InvalidDataException, t->run([&](Connection &c) {
            if (inserting)
                c.insert(info, written);
            else
                c.update(info, written, {});
        }));
        // The database is new, so a count of 0 shows that a refused insert left no row behind.
        QCOMPARE(t->run([&](Connection &c) { return c.count(info); }), 0);
    }

    // Date-times are stored as whole seconds and read back as local time; the JSON form
    // carries the floored milliseconds of the value in memory.
    void dateTimeStorage_data()
    {
        QTest::addColumn<qint64>("micros");
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<qint64>("jsonBefore");
        QTest::addColumn<qint64>("jsonAfter");
        const qint64 noon = QDateTime(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch();
        // 750 ms past noon: the column keeps noon in seconds, so the JSON gives noon + 750 before
        // storing and plain noon after it.
        QTest::newRow("fraction dropped") << (noon + 750) * 1000 << noon / 1000 << noon + 750 << noon;
        // -1.5 seconds is cut toward zero and stored as -1, not floored to -2, so the JSON gives
        // -1000 after reading.
        QTest::newRow("before 1970") << qint64(-1'500'000) << qint64(-1) << qint64(-1500) << qint64(-1000);
        // The two roundings differ here: -250 microseconds is cut to second 0 in the column, while
        // the JSON of the value in memory floors it to millisecond -1.
        QTest::newRow("microseconds before 1970") << qint64(-250) << qint64(0) << qint64(-1) << qint64(0);
    }
    void dateTimeStorage()
    {
        QFETCH(qint64, micros);
        QFETCH(qint64, stored);
        QFETCH(qint64, jsonBefore);
        QFETCH(qint64, jsonAfter);
        TestDatabase t;
        MassSchedulesCompanion c = MassSchedulesCompanion::insert(QStringLiteral("p"), QStringLiteral("07:00"),
                                                                  QStringLiteral("[0]"), DateTime::fromMicros(micros, true));
        // Both reads are made in one lambda, so the raw map and the typed row show the same stored
        // state.
        const auto [raw, row] = t->run([&](Connection &conn) {
            conn.insert(t->massSchedules(), c);
            return std::pair{storedRow(conn, QStringLiteral("mass_schedules")), *conn.selectOne(t->massSchedules())};
        });
        QCOMPARE(raw.value("valid_from").toLongLong(), stored);
        // The row already holds the stored seconds, so a copy with the full value put back stands
        // for the state before the write.
        MassSchedule before = row;
        before.validFrom = DateTime::fromMicros(micros, true);
        QCOMPARE(before.toJson().value("validFrom").toInteger(), jsonBefore);
        QCOMPARE(row.toJson().value("validFrom").toInteger(), jsonAfter);
        QVERIFY(!row.validFrom.isUtc());
    }

    void rowJsonForms()
    {
        TestDatabase t;
        const auto [marriage, confirmation] = t->run([&](Connection &c) {
            MarriagesCompanion m = requiredMarriage();
            m.husbandWitness = QStringLiteral("Adam");
            // The list column is stored as text and keeps the 123 ms that a date-time column would
            // drop.
            m.bannsPublishedDates = QList<DateTime>{DateTime::fromMSecs(1'700'000'000'123, true)};
            c.insert(t->marriages(), m);
            ConfirmationsCompanion k = ConfirmationsCompanion::insert(QStringLiteral("p1"), QStringLiteral("Ola"),
                                                                      QStringLiteral("N"), DateTime::nowUtc());
            k.givenBy = QStringLiteral("bp X");
            c.insert(t->confirmations(), k);
            return std::pair{*c.selectOne(t->marriages()), *c.selectOne(t->confirmations())};
        });
        const JsonObject json = marriage.toJson();
        QStringList fields;
        for (const auto &column : t->marriages().columnList())
            fields << column.fieldName();
        // The JSON has one key per column, null ones included, under the field names and in the
        // order of the columns.
        QCOMPARE(json.keys(), fields);
        QVERIFY(json.toJson().startsWith("{\"parishId\":\"p1\",\"isSynced\":false,\"isDeleted\":false,\"deletedAt\":null,"));
        QCOMPARE(json.value("husbandWitness").toString(), QStringLiteral("Adam"));
        QCOMPARE(json.value("bannsPublishedDates").toJson(), QByteArray("[\"2023-11-14T22:13:20.123Z\"]"));
        // A date-time column goes out as an integer, in contrast to the ISO texts inside the banns
        // list.
        QVERIFY(json.value("createdAt").isInteger());
        // Outgoing records use the columns' own names, also for the four renamed fields.
        QCOMPARE(marriage.toPayloadJson().value("husband_witness_name").toString(), QStringLiteral("Adam"));
        // The payload key comes from the column, so a key formed from the field name
        // husbandWitness must not turn up.
        QVERIFY(!marriage.toPayloadJson().contains("husband_witness"));
        // One value has two keys: givenBy in the row's JSON and bishop_performing, its column, in
        // the payload.
        QCOMPARE(confirmation.toJson().value("givenBy").toString(), QStringLiteral("bp X"));
        QCOMPARE(confirmation.toPayloadJson().value("bishop_performing").toString(), QStringLiteral("bp X"));
        QVERIFY(confirmation.toJson().contains("witness"));
        // The null witness is still a key in the JSON, with null as its value. The column values
        // below leave it out, which is why an upsert of a row object doesn't touch the stored
        // value.
        QVERIFY(confirmation.toJson().value("witness").isNull());
        QVERIFY(confirmation.toString().startsWith(QStringLiteral("Confirmation(parishId: p1, isSynced: false, ")));
        // A null field stays out of the column values.
        QVERIFY(!confirmation.toColumnValues().contains(u"witness_name"));
        QVERIFY(confirmation.toColumnValues().contains(u"bishop_performing"));
    }

    // Two reads of one row are equal, list and map columns included; any changed field differs.
    void equalityAndHash()
    {
        TestDatabase t;
        const auto reads = t->run([&](Connection &c) {
            MarriagesCompanion m = requiredMarriage();
            m.bannsPublishedDates = QList<DateTime>{DateTime::nowUtc(), DateTime::nowLocal()};
            c.insert(t->marriages(), m);
            ParishConfigurationsCompanion p;
            p.name = QStringLiteral("Parafia");
            p.modulesEnabledJson = ModulesEnabledMap{{QStringLiteral("baptisms"), true}};
            c.insert(t->parishConfigurations(), p);
            // Each row is read twice, so equality has to come from the contents of separately
            // built objects, not from shared ones.
            return std::tuple{*c.selectOne(t->marriages()), *c.selectOne(t->marriages()),
                              *c.selectOne(t->parishConfigurations()), *c.selectOne(t->parishConfigurations())};
        });
        const auto &[m1, m2, p1, p2] = reads;
        QCOMPARE(m1, m2);
        // QHash and QSet find a key only if equal values have equal hashes, so the hash must agree
        // with the comparison above.
        QCOMPARE(qHash(m1), qHash(m2));
        QCOMPARE(p1, p2);
        QCOMPARE(qHash(p1), qHash(p2));
        Marriage changed = m1;
        changed.notes = QStringLiteral("n");
        QVERIFY(changed != m1);
        Intention a;
        // NaN is unequal to itself, so a row with a NaN amount differs even from the very same
        // object.
        a.amount = std::nan("");
        QVERIFY(a != a);
    }

    void writeKinds()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            FamiliesCompanion family = FamiliesCompanion::insert(QStringLiteral("p1"));
            family.id = QStringLiteral("f1");
            family.notes = QStringLiteral("stored");
            c.insert(t->families(), family);
            // Raw SQL plants a revision and a time that no default would give, so the steps below
            // can tell a kept value from a refilled one.
            c.execute(QStringLiteral("UPDATE families SET revision = 3, updated_at = 5"));

            // A partial update writes its values alone.
            FamiliesCompanion synced;
            synced.isSynced = true;
            QCOMPARE(c.updateById(t->families(), synced, QStringLiteral("f1")), 1);
            Family row = *c.selectById(t->families(), QStringLiteral("f1"));
            QCOMPARE(row.revision, 3);
            // Still 5: a partial update doesn't refresh updated_at, so a caller that wants a new
            // time has to put it in the companion.
            QCOMPARE(row.updatedAt.storedSeconds(), 5);
            QVERIFY(row.isSynced);
            // An empty companion has nothing to write, so the result is 0 although f1 exists. A 0
            // is therefore no proof that the row is missing.
            QCOMPARE(c.updateById(t->families(), FamiliesCompanion{}, QStringLiteral("f1")), 0);

            // An upsert of a row object whose nullable field is null keeps the stored value.
            Family upsert = row;
            // A row object can't clear a column this way, since its null fields are left out of
            // the written values. Writing NULL takes a companion with a present null.
            upsert.notes = std::nullopt;
            upsert.familyName = QStringLiteral("Nowak");
            c.upsert(t->families(), upsert);
            row = *c.selectById(t->families(), QStringLiteral("f1"));
            QCOMPARE(row.notes, std::optional<QString>(QStringLiteral("stored")));
            QCOMPARE(row.familyName, std::optional<QString>(QStringLiteral("Nowak")));

            // A replacement sets absent defaulted columns back to their default.
            FamiliesCompanion replacement = FamiliesCompanion::insert(QStringLiteral("p1"));
            replacement.id = QStringLiteral("f1");
            replacement.familyName = QStringLiteral("Kowal");
            QCOMPARE(c.replace(t->families(), replacement), 1);
            row = *c.selectById(t->families(), QStringLiteral("f1"));
            // revision goes from 3 back to 0 and isSynced from true to false, as both have fixed
            // defaults. notes has none and keeps its text, and updated_at keeps 5 although a new
            // row would get the current time.
            QCOMPARE(row.revision, 0);
            QVERIFY(!row.isSynced);
            QCOMPARE(row.notes, std::optional<QString>(QStringLiteral("stored")));
            QCOMPARE(row.updatedAt.storedSeconds(), 5);

            // An upsert of a companion without created_at keeps the stored one.
            OfferingsCompanion offering = OfferingsCompanion::insert(QStringLiteral("p1"), 50.5, DateTime::nowUtc());
            offering.id = QStringLiteral("o1");
            // 1000 ms is stored as second 1, which can't be confused with the current time that an
            // insert fills in.
            offering.createdAt = DateTime::fromMSecs(1000, true);
            c.insert(t->offerings(), offering);
            OfferingsCompanion mirror = OfferingsCompanion::insert(QStringLiteral("p1"), 60.0, DateTime::nowUtc());
            mirror.id = QStringLiteral("o1");
            // The row o1 exists, so the amount changes from 50.5 to 60 while created_at stays at
            // 1; the fill-in time is meant for new rows.
            c.upsert(t->offerings(), mirror);
            const OfferingRow stored = *c.selectById(t->offerings(), QStringLiteral("o1"));
            QCOMPARE(stored.createdAt.storedSeconds(), 1);
            QCOMPARE(stored.amount, 60.0);
            QCOMPARE(stored.toJson().value("amount").toDouble(), 60.0);
        });
    }

    void syncBookkeepingTables()
    {
        TestDatabase t;
        const auto [outbox, watermark, count] = t->run([&](Connection &c) {
            c.insert(t->syncOutbox(),
                     SyncOutboxCompanion::insert(QStringLiteral("r1"), QStringLiteral("baptisms"), QStringLiteral("b1"),
                                                 QStringLiteral("{}"), QStringLiteral("r1"), DateTime::fromMSecs(1000, true)));
            // Both inserts are for baptisms. With InsertOrReplace the second takes the place of
            // the first, which leaves one row, holding 9000.
            for (qint64 ms : {5000, 9000})
                c.insert(t->syncTimestamps(),
                         SyncTimestampsCompanion::insert(QStringLiteral("baptisms"), DateTime::fromMSecs(ms, true)),
                         InsertMode::InsertOrReplace);
            return std::tuple{*c.selectOne(t->syncOutbox()), *c.selectOne(t->syncTimestamps()), c.count(t->syncTimestamps())};
        });
        // The JSON keys are field names here as well, so the second one is tableNameColumn.
        QCOMPARE(outbox.toJson().keys().first(2), (QStringList{"id", "tableNameColumn"}));
        QCOMPARE(outbox.toJson().value("createdAt").toInteger(), 1000);
        QCOMPARE(outbox.status, QStringLiteral("queued"));
        QCOMPARE(count, 1);
        // 9000 ms is a whole number of seconds and so survives the storage unchanged.
        QCOMPARE(watermark.lastSync.msecsSinceEpoch(), 9000);
    }

    void readRowFromLabels()
    {
        TestDatabase t;
        QVariantMap data;
        // Each column gets a label with the prefix t. and the number 1, which also puts numbers
        // into text columns.
        for (const auto &column : t->priests().columnList())
            data.insert(QStringLiteral("t.") + column.sqlName(), 1);
        data.insert(QStringLiteral("t.first_name"), QStringLiteral("Jan"));
        data.insert(QStringLiteral("t.is_synced"), 2); // only 0 reads as false
        // The label without a prefix must be ignored once an alias is given, so Jan is read and
        // not this text.
        data.insert(QStringLiteral("first_name"), QStringLiteral("not this one"));
        const PriestRow row = t->priests().readRow(data, QStringLiteral("t"));
        QCOMPARE(row.firstName, QStringLiteral("Jan"));
        QVERIFY(row.isSynced);
        // title is a text field that was given the number 1, and it is read as the text 1.
        QCOMPARE(row.title, std::optional<QString>(QStringLiteral("1")));
        // last_name can't be null, so a row without its label is an error and isn't read as an
        // empty name.
        data.remove(QStringLiteral("t.last_name"));
        QVERIFY_THROWS_EXCEPTION(RowReadException, t->priests().readRow(data, QStringLiteral("t")));

        // excluded is SQLite's name for the incoming row in an upsert. The alias changes the query
        // name and the qualified column names, while tableName() remains that of the real table.
        const MarriagesTable excluded = t->marriages().withAlias(QStringLiteral("excluded"));
        QCOMPARE(excluded.queryName(), QStringLiteral("excluded"));
        QCOMPARE(excluded.tableName(), QStringLiteral("marriages"));
        QCOMPARE(excluded.certificateNumber().qualifiedName(), QStringLiteral("\"excluded\".\"certificate_number\""));
        // Repeated calls return the same column object, so columns can be compared by address.
        QCOMPARE(&t->marriages().certificateNumber(), &t->marriages().certificateNumber());
    }

    // A stored text that its converter cannot read fails that row's read with a clear error.
    void unreadableStoredValues()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            ParishConfigurationsCompanion p;
            p.name = QStringLiteral("Parafia");
            p.id = QStringLiteral("c1");
            c.insert(t->parishConfigurations(), p);
            // Raw SQL goes past the verification that would refuse a number as a module's value,
            // so the bad text does reach the file.
            c.execute(QStringLiteral("UPDATE parish_configurations SET modules_enabled_json = '{\"baptisms\":1}'"));
            try {
                c.select(t->parishConfigurations());
                QFAIL("the read did not fail");
            } catch (const RowReadException &e) {
                // The message has to name both the column and the row's id, so that the bad value
                // can be found among many rows.
                QVERIFY(e.message().contains(QStringLiteral("modules_enabled_json")));
                QVERIFY(e.message().contains(QStringLiteral("c1")));
            }
            c.execute(QStringLiteral("UPDATE parish_configurations SET modules_enabled_json = ''"));
            // Here the optional holds a map without entries, which is different from the null that
            // a NULL column gives.
            QCOMPARE(c.selectOne(t->parishConfigurations())->modulesEnabledJson, std::optional(ModulesEnabledMap{}));
            // modules_enabled_json is set to NULL in the same statement, which leaves created_at
            // as the one cause of the failure. SQLite keeps abc as text, and it can't be read as a
            // time.
            c.execute(QStringLiteral("UPDATE parish_configurations SET modules_enabled_json = NULL, created_at = 'abc'"));
            QVERIFY_THROWS_EXCEPTION(RowReadException, c.select(t->parishConfigurations()));
        });
    }

    // The payment provider's secrets never leave through a row's JSON or text forms.
    void secretsStayInside()
    {
        // This row is filled in by hand, without a database. Both planted secrets contain the word
        // hidden, so a single search finds either of them.
        ParishConfigurationRow row;
        row.name = QStringLiteral("Parafia");
        row.stripePublishableKey = QStringLiteral("pk_live_visible");
        row.stripeSecretKey = QStringLiteral("sk_live_hidden");
        row.stripeWebhookSecret = QStringLiteral("whsec_hidden");
        QVERIFY(!row.toString().contains(QStringLiteral("hidden")));
        // The text form still lists the field, with a mask in place of its value.
        QVERIFY(row.toString().contains(QStringLiteral("stripeSecretKey: ********")));
        QVERIFY(!row.toJson().contains("stripeSecretKey") && !row.toJson().contains("stripeWebhookSecret"));
        QVERIFY(!row.toPayloadJson().toJson().contains("hidden"));
        // The publishable key has to stay, so the choice is made per column and not for all the
        // payment settings together.
        QVERIFY(row.toJson().contains("stripePublishableKey"));
        // Column values are what gets written to the database, so they must carry the real secret;
        // a mask here would be stored in its place.
        QCOMPARE(row.toColumnValues().value(u"stripe_secret_key").toString(), QStringLiteral("sk_live_hidden"));

        TestDatabase t;
        // The null name makes verification fail while the map also holds a secret, which the
        // message of the refusal must not repeat.
        QVariantMap bad{{"stripe_secret_key", "sk_live_hidden"}, {"name", QVariant()}};
        try {
            t->run([&](Connection &c) { c.insert(t->parishConfigurations(), bad); });
            QFAIL("the insert was not refused");
        } catch (const InvalidDataException &e) {
            QVERIFY(!e.message().contains(QStringLiteral("hidden")));
        }
    }
};

SORVIA_TEST(GeneratedTableTest)
#include "test_generated_tables.moc"
