/*
 * Checks the declared tables against what they should be: column counts and order, required
 * fields, the SQL text of columns and tables, the unique act numbers, and the repair of old tables
 * through SchemaMigrator. The declaration tests look tables up by name in a TestDatabase and
 * compare the declared information, while the later ones insert rows and let SQLite judge them.
 * Field names such as parishId and column names such as parish_id are both in use here, so mind
 * which of the two a call expects. A change to a declaration has to be matched by the lists and
 * SQL texts below.
 */
#include "data/local/schema.h"
#include "database_fixture.h"
#include "support/registry.h"

#include <QTest>

using namespace db;

// The _data slots hold the expected schema as tables of values, and the slots they feed hold the
// comparison. A new table needs a row in declarations_data to be covered there.
class SchemaTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every declaration against its column list: size, the sync columns first, and what an
    // insert must give (in column order).
    void declarations_data()
    {
        // The columns are the table name, the number of its columns, whether it starts with the
        // nine sync columns, and the fields an insert can't leave out.
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("syncable");
        QTest::addColumn<QStringList>("required");
        // Uses the table name as the name of the test row too, so a failure tells which table it
        // is about.
        auto row = [](const char *t, int n, bool s, QStringList r) { QTest::newRow(t) << QString::fromLatin1(t) << n << s << r; };
        // The count takes in the sync columns: parishes has those nine and seven of its own, which
        // makes 16.
        row("parishes", 16, true, {"name", "city", "postalCode"});
        row("parish_configurations", 33, true, {"name"});
        // Not syncable, so its first columns are not compared with the sync columns; the same goes
        // for the other rows with false.
        row("sync_outbox", 9, false, {"id", "tableNameColumn", "recordId", "payloadJson", "requestId", "createdAt"});
        row("priests", 14, true, {"parishId", "firstName", "lastName"});
        row("families", 20, true, {"parishId"});
        row("family_members", 25, true, {"familyId", "firstName", "lastName", "function"});
        row("family_card_versions", 13, true, {"parishId", "familyId", "year"});
        row("family_card_people", 15, true, {"parishId", "versionId", "firstName", "lastName", "dateOfBirth"});
        row("family_card_couples", 13, true, {"parishId", "versionId", "husbandPersonId", "wifePersonId"});
        row("family_card_children", 12, true, {"parishId", "coupleId", "personId", "role"});
        row("family_card_other_residents", 12, true, {"parishId", "versionId", "personId", "role"});
        // The list is compared in order, so a field moved within the declaration fails here even
        // if it is still required.
        row("baptisms", 47, true,
            {"parishId", "baptismNumber", "baptizedFirstName", "baptizedLastName", "baptismDate",
             "birthCertificateNumber", "birthPlace", "priestFirstName", "priestLastName", "fatherFirstName",
             "fatherLastName", "fatherReligion", "fatherAddress", "motherFirstName", "motherLastName",
             "motherReligion", "motherAddress", "parentsConnectionType", "godfatherFirstName", "godfatherLastName",
             "godfatherReligion", "godfatherAddress", "godmotherFirstName", "godmotherLastName", "godmotherReligion",
             "godmotherAddress"});
        row("first_communions", 29, true, {"parishId", "firstName", "lastName", "communionDate"});
        row("funerals", 29, true,
            {"parishId", "deceasedFirstName", "deceasedLastName", "birthDate", "birthPlace", "deathPlace",
             "causeOfDeath", "priestTitle", "diocese", "deathDate", "funeralDate"});
        row("marriages", 27, true,
            {"parishId", "dateOfMarriage", "husbandWitness", "wifeWitness", "husbandFirstName", "husbandLastName",
             "wifeFirstName", "wifeLastName"});
        row("confirmations", 24, true, {"parishId", "firstName", "lastName", "dateOfConfirmation"});
        row("intention_types", 12, true, {"parishId", "name"});
        row("masses", 14, true, {"parishId", "massDate", "massTime"});
        row("intentions", 20, true, {"parishId", "intentionTypeId", "intentionDate", "description", "orderedBy", "amount"});
        row("sync_timestamps", 4, false, {"tableNameColumn", "lastSync"});
        row("mass_schedules", 15, true, {"parishId", "time", "daysOfWeek", "validFrom"});
        // Here id and createdAt have to be given by the caller, while the syncable tables do not
        // ask for them.
        row("audit_logs", 13, false, {"id", "parishId", "userId", "action", "affectedTable", "createdAt"});
        row("two_factor_auth", 7, false, {"userId", "secretKey"});
        row("family_roles", 14, true, {"parishId", "personId", "roleType", "effectiveFrom"});
        row("family_audit_logs", 20, true, {"parishId", "entityType", "entityId", "action", "timestamp"});
        row("offering_categories", 15, true, {"parishId", "name"});
        row("offerings", 20, true, {"parishId", "amount", "offeringDate"});
        row("user_device_tokens", 7, false, {"id", "userId", "deviceToken"});
        row("fundraising_campaigns", 27, true, {"parishId", "title", "goalAmount"});
        row("newsletter_campaigns", 23, true, {"parishId", "title", "subject", "content"});
    }
    void declarations()
    {
        QFETCH(QString, table);
        QFETCH(int, columns);
        QFETCH(bool, syncable);
        QFETCH(QStringList, required);
        TestDatabase t;
        // An unknown name gives a null pointer, so the check has to come before the first use.
        const TableInfo *info = t->tableByName(table);
        QVERIFY(info);
        QCOMPARE(info->columnList().size(), columns);
        if (syncable) {
            QStringList first;
            // These nine come first in a fixed order, with id as the last. The migration test
            // further down picks sync columns by these positions.
            for (int i = 0; i < 9; ++i)
                first << info->column(i).fieldName();
            QCOMPARE(first, (QStringList{"parishId", "isSynced", "isDeleted", "deletedAt", "createdAt", "updatedAt",
                                         "revision", "updatedBy", "id"}));
        }
        // An empty row checked as an insert reports the fields that are missing, and so yields the
        // list of required ones.
        QCOMPARE(info->verifyRow(QVariantMap{}, true).fields(), required);
        // Without the insert flag a missing field is no error, as a partial update needs.
        QVERIFY(info->verifyRow(QVariantMap{}, false).isValid());
        // Shows that requiredValues gives enough for an insert into this table; tests here and
        // elsewhere build their rows on it.
        QVERIFY(info->verifyRow(requiredValues(*info), true).isValid());
    }

    void columnDefinitions_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("definition");
        QTest::newRow("parish owned") << "baptisms" << "parishId" << R"("parish_id" TEXT NOT NULL REFERENCES parishes (id))";
        // Unlike baptisms above, priests refer to parish_configurations and not to parishes.
        QTest::newRow("priests' parish") << "priests" << "parishId"
                                         << R"("parish_id" TEXT NOT NULL REFERENCES parish_configurations (id))";
        // Here the parish may be missing and refers to no table, so family_members does not
        // require a parishId.
        QTest::newRow("member parish") << "family_members" << "parishId" << R"("parish_id" TEXT NULL)";
        // SQLite has no boolean type, so the column is an integer with a check that refuses values
        // other than 0 and 1. The default is written as a number as well.
        QTest::newRow("boolean") << "baptisms" << "isSynced"
                                 << R"("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)))";
        QTest::newRow("boolean true") << "funerals" << "allowOnlineIntentions"
                                      << R"("allow_online_intentions" INTEGER NOT NULL DEFAULT 1 CHECK ("allow_online_intentions" IN (0, 1)))";
        // The SQL has no default although inserts need not give the field: the value is filled in
        // by the program, so a plain SQL insert that leaves it out fails.
        QTest::newRow("client default") << "baptisms" << "createdAt" << R"("created_at" INTEGER NOT NULL)";
        QTest::newRow("text default") << "parish_configurations" << "addressCountry"
                                      << R"("address_country" TEXT NOT NULL DEFAULT 'Polska')";
        // An empty text is a default of its own and must not be lost as if there were none.
        QTest::newRow("empty text default") << "marriages" << "certificateNumber"
                                            << R"("certificate_number" TEXT NOT NULL DEFAULT '')";
        QTest::newRow("real default") << "fundraising_campaigns" << "currentAmount"
                                      << R"("current_amount" REAL NOT NULL DEFAULT 0.0)";
        QTest::newRow("converted") << "marriages" << "bannsPublishedDates" << R"("banns_published_dates" TEXT NULL)";
        QTest::newRow("reference") << "intentions" << "massId" << R"("mass_id" TEXT NULL REFERENCES masses (id))";
        // SQLite wants an expression as a default in parentheses. strftime returns text, so the
        // cast makes it the whole seconds that the integer column holds.
        QTest::newRow("expression default")
            << "user_device_tokens" << "lastSeenAt"
            << R"("last_seen_at" INTEGER NOT NULL DEFAULT (CAST(strftime('%s', CURRENT_TIMESTAMP) AS INTEGER)))";
    }
    void columnDefinitions()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, definition);
        TestDatabase t;
        const Column *column = t->tableByName(table)->columnByFieldName(field);
        // A misspelt field gives a null pointer; this stops the test before it is used.
        QVERIFY(column);
        QCOMPARE(column->definition(), definition);
    }

    // Compares whole statements, so the order of columns, the quoting and the primary key at the
    // end count too. The three tables differ in their keys: id, table_name and user_id.
    void createTableStatements_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("sql");
        QTest::newRow("parishes")
            << "parishes"
            << R"(CREATE TABLE IF NOT EXISTS "parishes" ("parish_id" TEXT NULL, "is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), "is_deleted" INTEGER NOT NULL DEFAULT 0 CHECK ("is_deleted" IN (0, 1)), "deleted_at" INTEGER NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "revision" INTEGER NOT NULL DEFAULT 0, "updated_by" TEXT NULL, "id" TEXT NOT NULL, "name" TEXT NOT NULL, "city" TEXT NOT NULL, "postal_code" TEXT NOT NULL, "phone_number" TEXT NULL, "email" TEXT NULL, "website" TEXT NULL, "office_hours" TEXT NULL, PRIMARY KEY ("id"));)";
        // The field is called tableNameColumn, but its column is table_name, which is also the
        // key; so there is one row for each table.
        QTest::newRow("sync_timestamps")
            << "sync_timestamps"
            << R"(CREATE TABLE IF NOT EXISTS "sync_timestamps" ("table_name" TEXT NOT NULL, "last_sync" INTEGER NOT NULL, "cursor_at" TEXT NULL, "cursor_id" TEXT NULL, PRIMARY KEY ("table_name"));)";
        QTest::newRow("two_factor_auth")
            << "two_factor_auth"
            << R"(CREATE TABLE IF NOT EXISTS "two_factor_auth" ("user_id" TEXT NOT NULL, "is_enabled" INTEGER NOT NULL DEFAULT 0 CHECK ("is_enabled" IN (0, 1)), "secret_key" TEXT NOT NULL, "backup_codes" TEXT NULL, "enabled_at" INTEGER NULL, "last_verified_at" INTEGER NULL, "method" TEXT NOT NULL DEFAULT 'totp', PRIMARY KEY ("user_id"));)";
    }
    void createTableStatements()
    {
        QFETCH(QString, table);
        QFETCH(QString, sql);
        TestDatabase t;
        QCOMPARE(t->tableByName(table)->createTableSql(), sql);
    }

    // Within one parish, two live rows may not share a non-empty act number.
    void actNumbersAreUniquePerParish_data()
    {
        // The act number has a different column name from table to table, so it is given with the
        // table.
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("numberColumn");
        QTest::newRow("baptisms") << "baptisms" << "baptism_number";
        QTest::newRow("marriages") << "marriages" << "certificate_number";
        QTest::newRow("confirmations") << "confirmations" << "certificate_number";
        QTest::newRow("first_communions") << "first_communions" << "certificate_number";
        QTest::newRow("funerals") << "funerals" << "funeral_act_number";
    }
    void actNumbersAreUniquePerParish()
    {
        QFETCH(QString, table);
        QFETCH(QString, numberColumn);
        TestDatabase t;
        const TableInfo &info = *t->tableByName(table);
        // Starts from the required values and replaces three of them. The keys are column names,
        // and the parish and number are what the unique rule looks at.
        auto row = [&](const QString &parish, const QString &number, bool deleted = false) {
            QVariantMap values = requiredValues(info);
            values.insert(QStringLiteral("parish_id"), parish);
            values.insert(numberColumn, number);
            values.insert(QStringLiteral("is_deleted"), deleted);
            return values;
        };
        // The check macros leave with a bare return, so a failure in here ends this lambda, which
        // therefore must not return a value.
        t->run([&](Connection &c) {
            c.insert(info, row("p1", "12/2024"));
            QVERIFY_THROWS_EXCEPTION(SqliteException, c.insert(info, row("p1", "12/2024")));
            // The macro above checks the type but does not hand over the exception, so the insert
            // is tried again to read its message. The text is lowered first, so its capitals don't
            // matter.
            try {
                c.insert(info, row("p1", "12/2024"));
            } catch (const SqliteException &e) {
                QVERIFY(e.message().toLower().contains(QStringLiteral("unique constraint")));
            }
            // Rows without a number are common, so two empty ones in one parish must both go in.
            c.insert(info, row("p1", ""));
            c.insert(info, row("p1", ""));
            c.insert(info, row("p2", "12/2024"));
            // The deleted row comes first with 13/2024, and the live one after it may take the
            // same number.
            c.insert(info, row("p1", "13/2024", true));
            c.insert(info, row("p1", "13/2024"));
            // Six inserts went through: 12/2024 in p1, two empty ones, 12/2024 in p2, and 13/2024
            // deleted and live. The two refused ones left nothing behind.
            QCOMPARE(c.count(info), 6);
        });
    }

    // Runs the migrator on a current table, where nothing may change, and then on an old one that
    // lacks most sync columns.
    void ensureSyncColumnsAndBackfill()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            SchemaMigrator m(c);
            // SQLite rewrites this stored text when a column is added, so comparing it before and
            // after shows whether the table was altered.
            const QString before = c.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'families'")).toString();
            QList<const Column *> sync;
            // Positions 1 to 8 are the sync columns without parishId, which stands at 0.
            for (int i = 1; i < 9; ++i)
                sync << &t->families().column(i);
            m.ensureSyncColumns(t->families(), sync);
            QCOMPARE(c.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'families'")).toString(), before);

            // An old table: every missing column comes in; NOT NULL ones without a database
            // default bring the value that old rows lack.
            c.execute(QStringLiteral("CREATE TABLE old_rows (id TEXT, created_at INTEGER, updated_at INTEGER)"));
            // Only the id is given, so created_at and updated_at are NULL and leave the backfill
            // something to fill.
            c.execute(QStringLiteral("INSERT INTO old_rows (id) VALUES ('a')"));
            QList<const ColumnDef *> defs;
            // This time positions 0 to 7, so parish_id is among the columns to add; id at 8 is
            // left out because the old table has it.
            for (int i = 0; i < 8; ++i)
                defs << &t->families().column(i).def();
            m.ensureSyncColumns(TableDef{"old_rows", "", nullptr, t->families().def().columns.first(8), 0}, defs);
            const QVariantMap added = c.query(QStringLiteral("SELECT * FROM old_rows")).first();
            QVERIFY(added.contains(QStringLiteral("revision")) && added.contains(QStringLiteral("is_synced")));
            QCOMPARE(added.value(QStringLiteral("parish_id")), QVariant(QString()));
            QVERIFY(added.value(QStringLiteral("created_at")).isNull()); // was there already
            m.backfill(QStringLiteral("old_rows"));
            const QVariantMap filled = c.query(QStringLiteral("SELECT * FROM old_rows")).first();
            QCOMPARE(filled.value(QStringLiteral("revision")).toInt(), 0);
            // The backfill puts the current time, in seconds, where created_at was NULL; a few
            // seconds of slack allow for a slow run.
            QVERIFY(qAbs(filled.value(QStringLiteral("created_at")).toLongLong() - QDateTime::currentSecsSinceEpoch()) < 5);

            // Without created_at the fourth statement fails after the first three took effect.
            c.execute(QStringLiteral("CREATE TABLE bare (revision INTEGER, is_synced INTEGER, is_deleted INTEGER)"));
            c.execute(QStringLiteral("INSERT INTO bare VALUES (NULL, NULL, NULL)"));
            QVERIFY_THROWS_EXCEPTION(SqliteException, m.backfill(QStringLiteral("bare")));
            QCOMPARE(c.queryValue(QStringLiteral("SELECT revision + is_synced + is_deleted FROM bare")).toInt(), 0);
        });
    }
};

SORVIA_TEST(SchemaTest)
#include "test_schema.moc"
