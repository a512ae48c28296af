/*
 * Writes database files in older shapes with plain SQLite calls, lets the application database
 * open and upgrade them, and checks what came out. OldFile derives each old table from the current
 * schema and remembers the rows it stored, which verifyRaisedFile later looks up by primary key in
 * the upgraded file. Other tests lower the stored version of a current file and reopen it. The log
 * is checked as well, since its lines show which steps ran and in what order. An old file has to
 * be filled, stamped with its version and closed before the first run through TestDatabase.
 */
#include "data/local/schema.h"
#include "database_fixture.h"
#include "support/log_capture.h"
#include "support/registry.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sqlite3.h>

using namespace db;

namespace {

// One table of an older file: the current declaration less the columns added since, with the
// names it had then.
struct OldTable {
    const char *name;
    // Names as the current schema spells them, since OldFile::add compares them with sqlName
    // before it applies any renaming.
    QStringList without = {};
    QHash<QString, QString> renamed = {}; // current name → old name
    // The name is the part before the first space, so "book_number TEXT" declares book_number.
    // Such columns hold NULL in both rows.
    QStringList extra = {};               // columns dropped since, "name TYPE"
};

// A value per column that shows where it came from; row 2 leaves the nullable ones NULL.
QVariant sampleValue(const ColumnDef &c, const QString &table, const QString &name, int row)
{
    // This check comes before the special cases below, so a nullable column is NULL in row 2 even
    // if it is a parish or JSON column.
    if (row == 2 && c.nullable)
        return {};
    // Key columns need a value that differs between the rows and can be predicted: row 1 of
    // baptisms gets "baptisms-1". The version 52 test finds its outbox payloads by exactly this
    // form.
    if (QByteArrayView(c.sqlName) == "id" || (QByteArrayView(c.fieldName) == "userId" && table == u"two_factor_auth")
        || QByteArrayView(c.sqlName) == "table_name")
        return QStringLiteral("%1-%2").arg(table).arg(row);
    // Where both rows have a parish they share it, so parish-scoped unique indexes really compare
    // them. Their text values still differ, because those carry the row number.
    if (QByteArrayView(c.sqlName) == "parish_id")
        return QStringLiteral("parish-1");
    // The two converter cases need well-formed JSON, as the rows are later read through their row
    // classes. The generic sample text below is not JSON.
    if (c.converter == ConverterKind::ModulesEnabled)
        return QStringLiteral("{\"baptisms\":true,\"funerals\":false}");
    if (c.converter == ConverterKind::DateTimeList)
        return QStringLiteral("[\"2024-05-0%1T10:00:00.000Z\"]").arg(row);
    // The name in a text is the one the column had in the old file, so after the upgrade
    // priest_title is expected to hold "baptisms.minister_title #1 – zażółć". For row 1 the other
    // types give 101, 12.5, 1 and 1700086400. The whole numbers are qint64, so that the binding
    // code in OldFile::add recognises them as LongLong.
    switch (c.type) {
    case ValueType::Text: return QStringLiteral("%1.%2 #%3 – zażółć").arg(table, name).arg(row);
    case ValueType::Integer: return qint64(100 + row);
    case ValueType::Real: return 12.5 * row;
    case ValueType::Boolean: return qint64(row % 2);
    case ValueType::DateTime: return qint64(1'700'000'000 + row * 86'400);
    }
    return {};
}

using Rows = QHash<QString, QList<QVariantMap>>; // table → rows keyed by current column name

// Writes an old database file through its own SQLite handle, so that filling it does not trigger
// the upgrade under test. It owns the handle, while the remembered rows stay readable after
// close().
class OldFile {
public:
    explicit OldFile(const QString &path) : m_path(path)
    {
        // SQLite creates a missing file but not a missing directory, so the path has to exist
        // before the open.
        QDir().mkpath(QFileInfo(path).absolutePath());
        sqlite3_open(path.toUtf8().constData(), &m_handle);
    }
    ~OldFile() { close(); }
    void close()
    {
        // Setting the handle to null lets the destructor call this again after an explicit close,
        // because sqlite3_close does nothing when given a null pointer.
        sqlite3_close(m_handle);
        m_handle = nullptr;
    }

    void exec(const QString &sql)
    {
        char *error = nullptr;
        // SQLite allocates the message, so it is copied into a QString before being freed; the
        // failure text then uses the copy.
        if (sqlite3_exec(m_handle, sql.toUtf8().constData(), nullptr, nullptr, &error) != SQLITE_OK) {
            const QString message = QString::fromUtf8(error);
            sqlite3_free(error);
            QFAIL(qPrintable(sql + QStringLiteral(": ") + message));
        }
    }

    // Creates the table and fills it with two rows; remembers what they hold.
    void add(const OldTable &t)
    {
        // The result is dereferenced at once, so the name has to be that of a table in the current
        // schema. Tables that exist no longer, or whose old shape is too far from today's, are
        // written with exec instead.
        const TableDef &def = *schemaTable(QString::fromLatin1(t.name));
        QStringList defs;
        // Pairs the name a column has in the old file with its current definition. A null
        // definition marks a column that the current schema no longer has.
        QList<std::pair<QString, const ColumnDef *>> columns;
        for (const ColumnDef &c : def.columns) {
            const QString current = QString::fromLatin1(c.sqlName);
            if (t.without.contains(current))
                continue;
            const QString name = t.renamed.value(current, current);
            // The declaration is reused whole, with its type and constraints, and just the quoted
            // name is exchanged. Matching with the quotes included keeps a name that is part of a
            // longer one from being replaced. For a column without an old name the replacement
            // changes nothing.
            defs << c.definition().replace(quoteIdentifier(current), quoteIdentifier(name));
            columns << std::pair{name, &c};
        }
        for (const QString &extra : t.extra) {
            defs << extra;
            columns << std::pair{extra.section(QLatin1Char(' '), 0, 0), nullptr};
        }
        // The key is named as in the current schema, so an OldTable must neither rename nor leave
        // out its primary key column.
        exec(QStringLiteral("CREATE TABLE %1 (%2, PRIMARY KEY (%3))")
                 .arg(QLatin1StringView(t.name), defs.join(", "),
                      quoteIdentifier(QString::fromLatin1(def.columns[def.primaryKeyColumn].sqlName))));
        for (int row = 1; row <= 2; ++row) {
            QStringList names, params;
            QVariantList values;
            QVariantMap expected;
            for (const auto &[name, c] : columns) {
                const QVariant v = c ? sampleValue(*c, QString::fromLatin1(t.name), name, row) : QVariant();
                names << quoteIdentifier(name);
                params << QStringLiteral("?");
                values << v;
                // Stored under the current name, although the INSERT uses the old one: the value
                // put into minister_last_name is expected back from priest_last_name. A dropped
                // column has just its old name to go by.
                expected.insert(c ? QString::fromLatin1(c->sqlName) : name, v);
            }
            sqlite3_stmt *s = nullptr;
            const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                       .arg(QLatin1StringView(t.name), names.join(", "), params.join(", "))
                                       .toUtf8();
            QVERIFY(sqlite3_prepare_v2(m_handle, sql.constData(), -1, &s, nullptr) == SQLITE_OK);
            // SQLite numbers parameters from 1, hence i + 1. The UTF-8 buffer of a text is a
            // temporary that ends with its statement, so SQLITE_TRANSIENT is needed to make SQLite
            // take a copy.
            for (int i = 0; i < values.size(); ++i) {
                const QVariant &v = values[i];
                if (v.isNull())
                    sqlite3_bind_null(s, i + 1);
                else if (v.typeId() == QMetaType::LongLong)
                    sqlite3_bind_int64(s, i + 1, v.toLongLong());
                else if (v.typeId() == QMetaType::Double)
                    sqlite3_bind_double(s, i + 1, v.toDouble());
                else
                    sqlite3_bind_text(s, i + 1, v.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
            }
            QVERIFY2(sqlite3_step(s) == SQLITE_DONE, sqlite3_errmsg(m_handle));
            sqlite3_finalize(s);
            // Reached after a successful insert, because QVERIFY2 leaves the method otherwise.
            // What rows holds is therefore what the file holds.
            rows[QString::fromLatin1(t.name)] << expected;
        }
    }

    // Expected content by table name, with one map for each inserted row. Changes made later
    // through exec are not reflected here.
    Rows rows;

private:
    QString m_path;
    sqlite3 *m_handle = nullptr;
};

// The tables of a file at version 44, filled.
void buildVersion44(OldFile &f, bool asVersion26 = false)
{
    // Columns that later steps add again. Both forms lack what steps 47 and 54 bring; the version
    // 26 form also lacks the logo and signature columns of steps 33 and 35.
    const QStringList parishConfigurationLater = asVersion26 ? QStringList{"finance_access_level", "short_name", "parish_code",
                                                                           "logo_path", "signature_path", "logo_mime",
                                                                           "signature_mime"}
                                                             : QStringList{"finance_access_level", "short_name", "parish_code"};
    // Current names on the left, old ones on the right. Step 45 renames them, and the expected
    // values are already filed under the names on the left.
    const QHash<QString, QString> ministers{{"priest_title", "minister_title"},
                                            {"priest_first_name", "minister_first_name"},
                                            {"priest_last_name", "minister_last_name"},
                                            {"priest_entries", "minister_entries"}};
    f.add({"parishes"});
    f.add({"parish_configurations", parishConfigurationLater});
    // Step 34 creates this table, so a version 26 file has to come without it. That is what makes
    // the back-fill of step 53 log an error in that test.
    if (!asVersion26)
        f.add({"sync_outbox"});
    f.add({"priests", {"auth_user_id"}});
    // The left-out columns match the steps that add them: 40 for the family name and priest of a
    // family, 39 and 40 for the member fields. In a version 44 file these steps are already done,
    // so both tables have their current form.
    if (asVersion26) {
        f.add({"families", {"family_name", "priest_id"}});
        f.add({"family_members",
               {"father_member_id", "mother_member_id", "spouse_member_id", "date_of_birth", "contact_info",
                "place_of_birth", "is_deceased", "date_of_death", "wedding_date", "member_role"}});
    } else {
        f.add({"families"});
        f.add({"family_members"});
    }
    f.add({"baptisms", {}, ministers});
    f.add({"funerals",
           {"rosary_date_time", "church_ceremony_date_time", "cemetery_name", "cemetery_plot", "allow_online_intentions",
            "is_published_on_web"}});
    // The older form lacks the birth columns and still has the three book columns that step 41
    // removes. Those are passed as extras, hold NULL, and are the ones the version 26 test expects
    // to disappear.
    if (asVersion26)
        f.add({"marriages",
               {"banns_published_dates", "husband_birth_date", "husband_birth_place", "wife_birth_date", "wife_birth_place"},
               {},
               {"book_number TEXT", "page_number TEXT", "entry_number_in_book TEXT"}});
    else
        f.add({"marriages", {"banns_published_dates"}});
    f.add({"confirmations", {"witness_origin_parish"}});
    f.add({"intention_types"});
    f.add({"masses"});
    // The link to a mass is added by step 49, as is the name of a mass schedule below by step 50.
    f.add({"intentions", {"mass_id"}});
    f.add({"sync_timestamps"});
    f.add({"mass_schedules", {"name"}});
    f.add({"audit_logs"});
    f.add({"two_factor_auth"});
    // The baptism index covers empty numbers too, unlike the one a new file gets. The version 44
    // test checks that the upgrade replaces it, which needs the old index to be present here under
    // the same name.
    if (!asVersion26) {
        // What steps 36 to 39 and 44 left in such a file.
        for (const char *index :
             {"CREATE INDEX idx_baptisms_date ON baptisms (baptism_date)",
              "CREATE UNIQUE INDEX idx_baptisms_parish_number_unique ON baptisms (parish_id, baptism_number) WHERE is_deleted = 0",
              "CREATE INDEX idx_confirmations_date ON confirmations (date_of_confirmation)",
              "CREATE INDEX idx_family_members_names ON family_members (last_name, first_name)",
              "CREATE UNIQUE INDEX idx_funerals_parish_act_number_unique ON funerals (parish_id, funeral_act_number) WHERE "
              "funeral_act_number != \"\" AND is_deleted = 0"})
            f.exec(QString::fromLatin1(index));
    }
    // The stored version decides which steps run, so it has to agree with the shapes built above.
    // Tables created through a raw handle would otherwise leave it at SQLite's default of 0.
    f.exec(QStringLiteral("PRAGMA user_version = %1").arg(asVersion26 ? 26 : 44));
    f.close();
}

QStringList namesOf(Connection &c, const QString &sql, const QVariantList &args = {})
{
    // Takes the first value of each row, so the query should select a single column.
    QStringList out;
    for (const auto &row : c.query(sql, args))
        out << row.first().toString();
    return out;
}

template <typename Row>
qsizetype readAll(Connection &c, const Table<Row> &table)
{
    // The selection itself is the check, since it builds a Row from each stored record. The
    // callers ignore the returned count.
    return c.select(table).size();
}

// Every table in its current form, every row and every value of the old file still there,
// and every row readable through its row class.
void verifyRaisedFile(TestDatabase &t, const Rows &before, const QStringList &droppedByDesign)
{
    // Gathers "table.column" for each remembered column that the upgraded file no longer has;
    // compared with the permitted list at the end.
    QStringList dropped;
    t->run([&](Connection &c) {
        // The current schema version. A new ladder step changes it here, in the other tests that
        // read user_version, in the "Upgrading from" lines and in the expected step lists.
        QCOMPARE(c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(), 63);
        for (const TableDef *def : schemaTables()) {
            const QString name = QString::fromLatin1(def->sqlName);
            QStringList expected;
            for (const ColumnDef &col : def->columns)
                expected << QString::fromLatin1(col.sqlName);
            QStringList actual = namesOf(c, QStringLiteral("SELECT name FROM pragma_table_info(?)"), {name});
            // Both lists are sorted because ALTER TABLE appends a new column at the end, so an
            // upgraded table may order its columns differently from a new one. Names are compared
            // here, not types or constraints.
            expected.sort();
            actual.sort();
            QVERIFY2(actual == expected, qPrintable(name + ": " + actual.join(",")));
        }
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const int count = c.queryValue(QStringLiteral("SELECT COUNT(*) FROM %1").arg(it.key())).toInt();
            // The outbox also holds what the back-fill queued.
            if (it.key() == u"sync_outbox")
                QVERIFY(count >= it.value().size());
            else
                QCOMPARE(count, it.value().size());
            const TableDef &def = *schemaTable(it.key());
            const QString key = QString::fromLatin1(def.columns[def.primaryKeyColumn].sqlName);
            // Each remembered row is fetched by its primary key and must be found exactly once, so
            // a row lost and another one doubled cannot cancel out as they would in the count
            // above.
            for (const QVariantMap &row : it.value()) {
                const auto stored =
                    c.query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(it.key(), key), {row.value(key)});
                QCOMPARE(stored.size(), 1);
                for (auto v = row.cbegin(); v != row.cend(); ++v) {
                    if (!stored.first().contains(v.key())) {
                        // A missing column is noted at its first row at the latest. With
                        // book_number NULL in both rows, row 1 adds the name and row 2 skips it. A
                        // non-null value adds the name each time, and removeDuplicates below folds
                        // the repeats.
                        if (!v.value().isNull() || !dropped.contains(it.key() + "." + v.key()))
                            dropped << it.key() + "." + v.key();
                        continue;
                    }
                    QVERIFY2(stored.first().value(v.key()) == v.value(),
                             qPrintable(it.key() + "." + v.key() + ": " + stored.first().value(v.key()).toString()));
                }
            }
        }
        // Comparing raw values says nothing about whether they convert, so the tables are also
        // read through their row classes, which takes in the JSON and date columns.
        readAll(c, t->parishes());
        readAll(c, t->parishConfigurations());
        readAll(c, t->priests());
        readAll(c, t->families());
        readAll(c, t->familyMembers());
        readAll(c, t->baptisms());
        readAll(c, t->funerals());
        readAll(c, t->marriages());
        readAll(c, t->confirmations());
        readAll(c, t->intentionTypes());
        readAll(c, t->masses());
        readAll(c, t->intentions());
        readAll(c, t->massSchedules());
        readAll(c, t->syncOutbox());
    });
    dropped.removeDuplicates();
    dropped.sort();
    // The list passed in has to be sorted and free of repeats, as this one is. An empty list means
    // that no column of the old file may vanish.
    QCOMPARE(dropped, droppedByDesign);
}

QString indexSql(TestDatabase &t, const QString &name)
{
    // Gives the CREATE statement SQLite keeps for the object. For an unknown name the text is
    // empty, which callers use to test whether an index exists.
    return t->run([&](Connection &c) {
        return c.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), {name}).toString();
    });
}

QStringList migrationLines(const QStringList &lines)
{
    // Some steps report a failure without the common prefix, such as "Error adding massId to
    // intentions: ...". Both forms are kept in the order they were logged, and other log output is
    // left out.
    QStringList out;
    for (const QString &line : lines)
        if (line.startsWith(QStringLiteral("DATABASE MIGRATION: ")) || line.startsWith(QStringLiteral("Error ")))
            out << line;
    return out;
}

// The expected lines, written without the common prefix.
QStringList withPrefix(const QStringList &lines)
{
    // Lines starting with "Error " stay as they are, matching the second form that migrationLines
    // accepts; "v48 – create user_device_tokens" gets the prefix.
    QStringList out;
    for (const QString &line : lines)
        out << (line.startsWith(QStringLiteral("Error ")) ? line : QStringLiteral("DATABASE MIGRATION: ") + line);
    return out;
}

// In the order the steps run, which is not numeric: 58 comes before 57, and 46 and 45 come last.
// The bare "v53 – backfill" entry holds the place of a line that depends on the file's rows. Texts
// are compared exactly, including the difference between a dash and a hyphen.
const QStringList headOfLadderFrom44 = {
    "v47 – create offering_categories and offerings tables",
    "v47 – offering_categories created",
    "v47 – offerings created",
    "v47 – finance_access_level added",
    "v48 – create user_device_tokens",
    "v50 – add name to mass_schedules",
    "v51 – create family card tables",
    "v52 – create family_roles and family_audit_logs tables",
    "v52 – tables created",
    "v53 – backfill syncOutbox for existing records",
    "v53 – backfill",
    "v54 – add short_name and parish_code to parish_configurations",
    "v55 – add auth_user_id to priests",
    "v56 – add witness_origin_parish to confirmations",
    "v58 – creating composite performance indexes",
    "v57 – add liturgy and cemetery columns to funerals",
    "v46 – add banns_published_dates to Marriages",
    "v45 – rename minister columns to priest columns in Baptisms",
};

// The ladder's head from 44 with the back-fill's own line in its place.
QStringList headOfLadderFrom44With(const QString &backfill)
{
    QStringList head = headOfLadderFrom44;
    // Works on a copy and finds the placeholder by its full text, so that entry of the list must
    // keep its wording for the index to be valid.
    head.replace(head.indexOf(QStringLiteral("v53 – backfill")), backfill);
    return head;
}

// What follows the older steps when a file starts below 44. A file already at 44 does not run the
// first entry, so the version 44 test lists the remaining lines itself.
const QStringList tailOfLadder = {
    "v44 – scope certificate/act numbers by parish and soft-delete",
    "v49 - Fix Intentions/Masses link",
    "v59 - Add FirstCommunions, FundraisingCampaigns, NewsletterCampaigns",
    "v60 - Enforce parish-scoped unique act numbers for all sacraments",
    "v61 - Pull cursors and pulled rows kept for a later pull",
    "v62 - Index of the audit log's order",
    "v63 - Index of a family's members",
};

QList<QStringList> schemaObjects(Connection &c)
{
    // Sorted by type and name, so two snapshots are equal whatever order the objects were created
    // in. The SQL text is included, which also reveals a table that was rebuilt with a different
    // declaration.
    QList<QStringList> out;
    for (const auto &row : c.query(QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")))
        out << QStringList{row.value("type").toString(), row.value("name").toString(), row.value("sql").toString()};
    return out;
}

} // namespace

class UpgradeLadderTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void version44FileKeepsEveryRowAndValue()
    {
        // Set up before the file is first opened through TestDatabase, because the upgrade logs
        // its lines during that opening.
        LogCapture log;
        TestDatabase t;
        OldFile file(t.filePath());
        buildVersion44(file);
        // The empty list demands that each column of the version 44 file is still there, under its
        // current name where it was renamed.
        verifyRaisedFile(t, file.rows, {});
        // One unsynced row in each of the twelve back-filled tables the file has; the baptisms
        // are read through their minister columns, which step 45 renames later.
        QStringList expected = QStringList{"Upgrading from v44 to v63"}
                               + headOfLadderFrom44With("v53 – backfill complete, added 12 outbox entries");
        expected.removeOne("v45 – rename minister columns to priest columns in Baptisms");
        // Of the steps numbered 44 or lower none runs here, so the scoping line of step 44 is
        // absent and step 49 follows directly.
        expected << "v45 – rename minister columns to priest columns in Baptisms"
                 << "v49 - Fix Intentions/Masses link"
                 << "v59 - Add FirstCommunions, FundraisingCampaigns, NewsletterCampaigns"
                 << "v60 - Enforce parish-scoped unique act numbers for all sacraments"
                 << "v61 - Pull cursors and pulled rows kept for a later pull"
                 << "v62 - Index of the audit log's order"
                 << "v63 - Index of a family's members";
        QCOMPARE(migrationLines(log.lines()), withPrefix(expected));

        // The baptism index of the old form now exempts empty numbers, as in a new file.
        QVERIFY(indexSql(t, "idx_baptisms_parish_number_unique").contains("baptism_number != ''"));
        // A version 44 file has no first_communions table at all: step 59 adds it and step 60 its
        // parish-scoped index. A non-empty statement shows that both took place.
        QVERIFY(!indexSql(t, "idx_first_communions_parish_certificate_number_unique").isEmpty());
        t->run([&](Connection &c) {
            // Tries the exemption in practice as well as in the index text. Two certificates with
            // an empty number go in, which a plain unique index over parish and number would
            // refuse within one parish.
            for (const char *id : {"e1", "e2"}) {
                QVariantMap values = requiredValues(t->baptisms());
                values.insert("id", QString::fromLatin1(id));
                values.insert("baptism_number", QString());
                c.insert(t->baptisms(), values);
            }
        });
    }

    // A file at version 52 lacks the columns of steps 54 to 57: the back-fill reads what it has
    // and queues every unsynced row of the fourteen tables, a later step's column as that step
    // fills it.
    void version52FileQueuesEveryRow()
    {
        LogCapture log;
        TestDatabase t;
        OldFile file(t.filePath());
        // Current columns that a version 52 file does not have yet. Tables not listed here are
        // created in their current form, because value() returns an empty list for them.
        const QHash<QString, QStringList> later{
            {"parish_configurations", {"short_name", "parish_code"}},
            {"priests", {"auth_user_id"}},
            {"confirmations", {"witness_origin_parish"}},
            {"funerals",
             {"rosary_date_time", "church_ceremony_date_time", "cemetery_name", "cemetery_plot", "allow_online_intentions",
              "is_published_on_web"}},
            {"sync_timestamps", {"cursor_at", "cursor_id"}},
        };
        // Two of these, offerings and offering_categories, are created by step 47, so a version 44
        // file lacks them. That explains the twelve entries queued there, against fourteen tables
        // here.
        const QStringList backfilled{"baptisms",       "confirmations", "marriages",          "funerals",     "intentions",
                                     "masses",         "priests",       "families",           "family_members",
                                     "parish_configurations",           "intention_types",    "offerings",
                                     "offering_categories",             "mass_schedules"};
        for (const TableDef *def : schemaTables()) {
            const QString name = QString::fromLatin1(def->sqlName);
            if (QStringList{"first_communions", "fundraising_campaigns", "newsletter_campaigns"}.contains(name))
                continue; // step 59
            // Both sample rows are marked unsynced afterwards, whatever sampleValue gave them.
            // Fourteen tables with two rows each make the 28 outbox entries expected in the log.
            file.add({def->sqlName, later.value(name)});
            if (backfilled.contains(name))
                file.exec(QStringLiteral("UPDATE %1 SET is_synced = 0").arg(name));
        }
        file.exec(QStringLiteral("PRAGMA user_version = 52"));
        file.close();

        t->run([&](Connection &c) {
            for (const QString &table : backfilled)
                QVERIFY2(c.queryValue(QStringLiteral("SELECT COUNT(*) FROM sync_outbox WHERE table_name = ? AND status = "
                                                     "'queued'"),
                                      {table})
                                 .toInt()
                             == 2,
                         qPrintable(table));
            // Reads the queued JSON of a table's first sample row, whose key is the table name
            // followed by "-1". In that row the nullable columns are filled too, so a null in the
            // payload comes from a column the file lacked.
            auto payload = [&](const QString &table) {
                return QJsonDocument::fromJson(c.queryValue(QStringLiteral("SELECT payload_json FROM sync_outbox WHERE "
                                                                           "table_name = ? AND record_id = ?"),
                                                            {table, table + QStringLiteral("-1")})
                                                   .toString()
                                                   .toUtf8())
                    .object();
            };
            const QJsonObject confirmation = payload(QStringLiteral("confirmations"));
            // The key must be present and hold null. Step 56 adds the column after the back-fill
            // has run, yet the queued record already has the shape the table will get.
            QVERIFY(confirmation.contains("witness_origin_parish") && confirmation.value("witness_origin_parish").isNull());
            QCOMPARE(confirmation.value("first_name").toString(), QStringLiteral("confirmations.first_name #1 – zażółć"));
            // Unlike the confirmation's missing column this one is queued as true, and as a JSON
            // boolean: a number 1 would not compare equal to QJsonValue(true).
            QCOMPARE(payload(QStringLiteral("funerals")).value("allow_online_intentions"), QJsonValue(true));
            QVERIFY(payload(QStringLiteral("parish_configurations")).value("short_name").isNull());
            // The view the back-fill read through is gone.
            QVERIFY(!c.queryValue(QStringLiteral("SELECT 1 FROM sqlite_temp_master WHERE type = 'view'")).isValid());
        });
        const QStringList lines = migrationLines(log.lines());
        // Counted over all tables at once, so an entry queued twice or for an unexpected table
        // would show here even if each count above were right.
        QVERIFY2(lines.contains("DATABASE MIGRATION: v53 – backfill complete, added 28 outbox entries"), qPrintable(lines.join('\n')));
        QVERIFY(lines.filter("skipped").isEmpty());
    }

    void version26FileKeepsEveryRowAndValue()
    {
        LogCapture log;
        TestDatabase t;
        OldFile file(t.filePath());
        buildVersion44(file, true);
        // The three book columns are the permitted losses, given in the sorted order that
        // verifyRaisedFile produces. Any other missing column fails the test.
        verifyRaisedFile(t, file.rows,
                         {"marriages.book_number", "marriages.entry_number_in_book", "marriages.page_number"});
        // The outbox comes with step 34, later in the ladder: the engine queues the rows.
        const QStringList expected = QStringList{"Upgrading from v26 to v63"}
                                     + headOfLadderFrom44With("v53 – backfill error: no such table: sync_outbox") + QStringList{
            "v40 – add family_name/priest_id to families and extra fields to members",
            "v41 – remove book_number/page_number/entry_number_in_book from Marriages",
            "v42 – enforce non-null spouse names in Marriages",
            "v43 – add marriage_parishioners",
            "v31 – add user_id column to parishioners table",
            "v32 – add indexes for sync optimization",
            "v33 – add logo_path and signature_path to parish_configurations",
            "v33 – logo_path added",
            "v33 – signature_path added",
            "v34 – create sync_outbox table",
            "v34 – sync_outbox created",
            "v35 – add logo_mime and signature_mime",
            "v35 – logo_mime added",
            "v35 – signature_mime added",
            "v36 – create index on baptisms.baptism_date",
            "v36 – idx_baptisms_date created",
            "v37 – make baptism_number unique per parish",
            "v37 – completed",
            "v38 – ensure date indexes for confirmations/marriages/funerals",
            "v39 – add family member relations and data fields",
            "v27 - Adding unique constraints to certificate/act numbers",
            "v27 - Successfully created unique indexes",
            "v28 - Adding birth date and place columns to marriages",
            // Step 42 already rebuilt marriages in its current form.
            "v28 - husbandBirthDate already exists or error: duplicate column name: husband_birth_date",
            "v28 - husbandBirthPlace already exists or error: duplicate column name: husband_birth_place",
            "v28 - wifeBirthDate already exists or error: duplicate column name: wife_birth_date",
            "v28 - wifeBirthPlace already exists or error: duplicate column name: wife_birth_place",
            "v29 - Creating pastoral_visits table",
        } + tailOfLadder;
        // The whole log is compared, in order. The "already exists or error" and back-fill error
        // lines belong to a successful upgrade of this file: such a step reports its problem and
        // the ladder goes on.
        QCOMPARE(migrationLines(log.lines()), withPrefix(expected));
        // The table-wide indexes of step 27 are gone again; the parish-scoped ones are there.
        t->run([](Connection &c) {
            const QStringList indexes = namesOf(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index'"));
            QVERIFY(!indexes.contains("marriages_certificate_number_unique"));
            QVERIFY(!indexes.contains("funerals_act_number_unique"));
            // Each index that a new file is created with must also exist after the long way up.
            // This compares names, so the text of the baptism index is looked at separately below.
            for (const IndexDef &index : creationIndexes())
                QVERIFY2(indexes.contains(QString::fromLatin1(index.name)), index.name);
        });
        QVERIFY(indexSql(t, "idx_baptisms_parish_number_unique").contains("baptism_number != ''"));
    }

    void stepsRunInLadderOrder_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<QList<int>>("steps");
        QTest::newRow("59") << 59 << QList<int>{60, 61, 62, 63};
        // Step 58 stands before 57 here too, as the ladder runs them in that order.
        QTest::newRow("52") << 52 << QList<int>{53, 54, 55, 56, 58, 57, 59, 60, 61, 62, 63};
        // A file marked 64 is ahead of the current version. No step heading is expected, and the
        // stored number still reads 63 afterwards, as in the other two cases.
        QTest::newRow("newer") << 64 << QList<int>{};
    }
    void stepsRunInLadderOrder()
    {
        QFETCH(int, stored);
        QFETCH(QList<int>, steps);
        TestDatabase t;
        // The file has its current form and just the number is lowered, so the test is about which
        // steps are chosen and not about what they change.
        t->run([&](Connection &c) { c.execute(QStringLiteral("PRAGMA user_version = %1").arg(stored)); });
        // The first database has to be fully closed before another one opens the same file. The
        // log capture starts after that, which keeps the lines from creating the file out of it.
        t->close().waitForFinished();
        LogCapture log;
        AppDatabase again(db::connect(QStringLiteral("guest")));
        QCOMPARE(again.run([](Connection &c) { return c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(); }), 63);
        again.close().waitForFinished();
        // The version must directly follow the prefix, so "Upgrading from v52 to v63" does not
        // count as a step.
        static const QRegularExpression heading(QStringLiteral("^DATABASE MIGRATION: v(\\d+) "));
        QList<int> ran;
        for (const QString &line : log.lines()) {
            const auto m = heading.match(line);
            // A step that logs several lines in a row counts once: the four v47 lines would give a
            // single 47. Comparing with just the last entry means a step that ran again later
            // would still appear twice.
            if (m.hasMatch() && (ran.isEmpty() || ran.last() != m.captured(1).toInt()))
                ran << m.captured(1).toInt();
        }
        QCOMPARE(ran, steps);
    }

    // An upgrade that ended early runs again from the same version over what it already did:
    // the columns already there are reported, and no schema object changes.
    void rerunOverCurrentFile()
    {
        TestDatabase t;
        t->run([](Connection &c) { c.execute(QStringLiteral("PRAGMA user_version = 32")); });
        t->close().waitForFinished();
        // Opens the file, which runs the ladder from 32, then sets the version back to 32 so that
        // the next call starts from the same point. The schema is read in the same run, and the
        // database is closed before it is returned.
        const auto reopen = [] {
            AppDatabase again(db::connect(QStringLiteral("guest")));
            const auto objects = again.run([](Connection &c) {
                c.execute(QStringLiteral("PRAGMA user_version = 32"));
                return schemaObjects(c);
            });
            again.close().waitForFinished();
            return objects;
        };
        LogCapture firstRun;
        const auto once = reopen();
        LogCapture log;
        // The first pass may still alter details of the new file, so its result is the reference.
        // The second pass must leave the same objects with the same SQL text.
        QCOMPARE(reopen(), once);
        // These are the lines of the second pass alone, because this capture starts after the
        // first. The tables hold no rows, so the back-fill adds 0 entries. Steps up to 32 are
        // absent, as the stored version is 32.
        QCOMPARE(migrationLines(log.lines()), withPrefix({
            "Upgrading from v32 to v63",
            "v47 – create offering_categories and offerings tables",
            "v47 – offering_categories created",
            "v47 – offerings created",
            "v47 – finance_access_level error: duplicate column name: finance_access_level",
            "v48 – create user_device_tokens",
            "v50 – add name to mass_schedules",
            "v50 Error: duplicate column name: name",
            "v51 – create family card tables",
            "v52 – create family_roles and family_audit_logs tables",
            "v52 – tables created",
            "v53 – backfill syncOutbox for existing records",
            "v53 – backfill complete, added 0 outbox entries",
            "v54 – add short_name and parish_code to parish_configurations",
            "v54 short_name error: duplicate column name: short_name",
            "v54 parish_code error: duplicate column name: parish_code",
            "v55 – add auth_user_id to priests",
            "v55 auth_user_id error: duplicate column name: auth_user_id",
            "v56 – add witness_origin_parish to confirmations",
            "v56 witness_origin_parish error: duplicate column name: witness_origin_parish",
            "v58 – creating composite performance indexes",
            "v57 – add liturgy and cemetery columns to funerals",
            "v57 rosary_date_time error: duplicate column name: rosary_date_time",
            "v57 church_ceremony_date_time error: duplicate column name: church_ceremony_date_time",
            "v57 cemetery_name error: duplicate column name: cemetery_name",
            "v57 cemetery_plot error: duplicate column name: cemetery_plot",
            "v57 allow_online_intentions error: duplicate column name: allow_online_intentions",
            "v57 is_published_on_web error: duplicate column name: is_published_on_web",
            "v46 – add banns_published_dates to Marriages",
            "Error adding banns_published_dates: duplicate column name: banns_published_dates",
            "v45 – rename minister columns to priest columns in Baptisms",
            "v45 – rename minister_title failed (might be already renamed): no such column: \"minister_title\"",
            "v45 – rename minister_first_name failed: no such column: \"minister_first_name\"",
            "v45 – rename minister_last_name failed: no such column: \"minister_last_name\"",
            "v45 – rename minister_entries failed: no such column: \"minister_entries\"",
            "v40 – add family_name/priest_id to families and extra fields to members",
            "v41 – remove book_number/page_number/entry_number_in_book from Marriages",
            "v42 – enforce non-null spouse names in Marriages",
            "v43 – add marriage_parishioners",
            "v33 – add logo_path and signature_path to parish_configurations",
            "v33 – logo_path add failed or exists: duplicate column name: logo_path",
            "v33 – signature_path add failed or exists: duplicate column name: signature_path",
            "v34 – create sync_outbox table",
            "v34 – sync_outbox created",
            "v35 – add logo_mime and signature_mime",
            "v35 – logo_mime add failed or exists: duplicate column name: logo_mime",
            "v35 – signature_mime add failed or exists: duplicate column name: signature_mime",
            "v36 – create index on baptisms.baptism_date",
            "v36 – idx_baptisms_date created",
            "v37 – make baptism_number unique per parish",
            "v37 – completed",
            "v38 – ensure date indexes for confirmations/marriages/funerals",
            "v39 – add family member relations and data fields",
            "v44 – scope certificate/act numbers by parish and soft-delete",
            "v49 - Fix Intentions/Masses link",
            "Error adding massId to intentions: duplicate column name: mass_id",
            "v59 - Add FirstCommunions, FundraisingCampaigns, NewsletterCampaigns",
            "v60 - Enforce parish-scoped unique act numbers for all sacraments",
            "v61 - Pull cursors and pulled rows kept for a later pull",
            "v62 - Index of the audit log's order",
            "v63 - Index of a family's members",
        }));
    }

    // An earlier program's rebuild of marriages stopped after the rename: its rows wait in
    // marriages_old_v42. They join the table; a record in both keeps the live row.
    void leftoverOfAnInterruptedRebuildIsMergedIn()
    {
        TestDatabase t;
        t->run([&](Connection &c) {
            // The rows in the live table carry the name "Nowy" and the leftover ones "Stary", so
            // the result shows which table each record was taken from.
            for (const char *id : {"live", "both"}) {
                QVariantMap values = requiredValues(t->marriages());
                values.insert("id", QString::fromLatin1(id));
                values.insert("husband_last_name", QStringLiteral("Nowy"));
                c.insert(t->marriages(), values);
            }
            // Has just a few of the columns of marriages, so the merge has to cope with a leftover
            // table narrower than the live one.
            c.execute(QStringLiteral("CREATE TABLE marriages_old_v42 (id TEXT PRIMARY KEY, parish_id TEXT, date_of_marriage "
                                     "INTEGER, husband_witness_name TEXT, wife_witness_name TEXT, husband_last_name TEXT)"));
            c.execute(QStringLiteral("INSERT INTO marriages_old_v42 VALUES ('left', 'p', 5, NULL, 'W', 'Stary'), "
                                     "('both', 'p', 5, 'H', 'W', 'Stary')"));
            // With 41 stored, step 42 is among the steps that run at the next opening; it is the
            // rebuild whose leftover table is named here.
            c.execute(QStringLiteral("PRAGMA user_version = 41"));
        });
        t->close().waitForFinished();
        AppDatabase again(db::connect(QStringLiteral("guest")));
        const auto rows = again.run([&](Connection &c) {
            QStringList out;
            for (const Marriage &m : c.select(again.marriages(), {}, QStringLiteral("id")))
                out << m.id + ":" + m.husbandLastName + ":" + m.husbandWitness;
            return out;
        });
        // The leftover table must be gone once its rows are merged, or the next run of the step
        // would meet it again.
        QVERIFY(!again.run([](Connection &c) {
                          return c.queryValue(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'marriages_old_v42'"));
                      }).isValid());
        again.close().waitForFinished();
        // In order of id. "both" keeps the live name and witness instead of "Stary" and "H".
        // "left" comes from the leftover table, and its missing husband's witness reads as an
        // empty text.
        QCOMPARE(rows, (QStringList{"both:Nowy:x", "left:Stary:", "live:Nowy:x"}));
    }

    // A file from before version 6, in shapes the ladder's old steps met: tables without
    // their sync columns, a parishes table without ids, a families table without
    // attention_required. Nothing stops the ladder and nothing is lost.
    void earlyFileStillOpensWithItsRows()
    {
        LogCapture log;
        TestDatabase t;
        OldFile file(t.filePath());
        // Written out as SQL because these shapes are too far from the current declarations for
        // OldFile::add, which also cannot build a parishes table without its key.
        for (const char *sql : {
                 "CREATE TABLE parishes (name TEXT NOT NULL, city TEXT NOT NULL, postal_code TEXT NOT NULL, address TEXT, "
                 "parish_id TEXT, is_synced INTEGER NOT NULL DEFAULT 0, is_deleted INTEGER NOT NULL DEFAULT 0, deleted_at "
                 "INTEGER, created_at INTEGER NOT NULL, updated_at INTEGER NOT NULL, revision INTEGER NOT NULL DEFAULT 0, "
                 "updated_by TEXT, phone_number TEXT, email TEXT, website TEXT, office_hours TEXT)",
                 "INSERT INTO parishes (name, city, postal_code, address, created_at, updated_at) VALUES "
                 "('Parafia św. Jana', 'Gniezno', '62-200', 'ul. Kolegiaty 1', 900000000, 900000000)",
                 "CREATE TABLE parish_configurations (id TEXT PRIMARY KEY, name TEXT, address_city TEXT)",
                 "INSERT INTO parish_configurations VALUES ('cfg-1', 'Parafia św. Jana', 'Gniezno'), ('cfg-2', NULL, NULL)",
                 "CREATE TABLE families (id TEXT PRIMARY KEY, parish_id TEXT, address_city TEXT, notes TEXT)",
                 "INSERT INTO families VALUES ('fam-1', 'parish-1', 'Gniezno', 'Rodzina Kowalskich')",
                 "CREATE TABLE family_members (id TEXT PRIMARY KEY, family_id TEXT, first_name TEXT, last_name TEXT, "
                 "function TEXT)",
                 "INSERT INTO family_members VALUES ('mem-1', 'fam-1', 'Jan', 'Kowalski', 'ojciec'), "
                 "('mem-2', 'fam-1', NULL, 'Kowalska', NULL)",
                 "CREATE TABLE baptisms (id TEXT PRIMARY KEY, baptism_number TEXT, baptized_first_name TEXT, "
                 "baptized_last_name TEXT, baptism_date INTEGER, minister_first_name TEXT, minister_last_name TEXT)",
                 "INSERT INTO baptisms VALUES ('bap-1', '1/1999', 'Anna', 'Nowak', 915000000, 'Piotr', 'Wiśniewski'), "
                 "('bap-2', '', 'Jan', 'Nowak', NULL, NULL, NULL)",
                 "CREATE TABLE confirmations (id TEXT PRIMARY KEY, first_name TEXT, last_name TEXT, "
                 "date_of_confirmation INTEGER, bishop_performing TEXT)",
                 "INSERT INTO confirmations VALUES ('con-1', 'Ewa', 'Lis', 916000000, 'bp Jan')",
                 "CREATE TABLE marriages (id TEXT PRIMARY KEY, date_of_marriage INTEGER, husband_witness_name TEXT, "
                 "wife_witness_name TEXT, book_number TEXT)",
                 "INSERT INTO marriages VALUES ('mar-1', 917000000, NULL, 'Maria', 'II')",
                 "CREATE TABLE parishioners_fts (content TEXT)",
                 "PRAGMA user_version = 5",
             })
            file.exec(QString::fromUtf8(sql));
        file.close();

        t->run([&](Connection &c) {
            QCOMPARE(c.queryValue(QStringLiteral("PRAGMA user_version")).toInt(), 63);
            QStringList tables = namesOf(c, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"));
            QVERIFY(!tables.contains("parishioners_fts"));
            // The total number of tables after the upgrade, so adding a table to the schema means
            // raising it.
            QCOMPARE(tables.size(), 33);
            QVERIFY(tables.contains("sync_pull_conflicts"));
            // An older file gets the import journal at its opening.
            QVERIFY(tables.contains("import_runs"));
            QVERIFY(tables.contains("import_run_rows"));
            const auto parishes = c.select(t->parishes());
            QCOMPARE(parishes.size(), 1);
            // The old parishes table had no id column, so the upgrade has to generate a key for
            // the row it keeps.
            QVERIFY(isUuidV4(parishes.first().id));
            QCOMPARE(parishes.first().name, QStringLiteral("Parafia św. Jana"));
            const auto configurations = c.select(t->parishConfigurations(), {}, QStringLiteral("id"));
            QCOMPARE(configurations.size(), 2);
            QCOMPARE(configurations[0].addressCity, QStringLiteral("Gniezno"));
            // The second configuration was stored with a NULL name. The row must survive and read
            // back as an empty text.
            QCOMPARE(configurations[1].name, QString());
            QCOMPARE(c.select(t->families()).first().notes, QStringLiteral("Rodzina Kowalskich"));
            // Both members count, although one was stored without a first name and without a
            // function.
            QCOMPARE(c.select(t->familyMembers()).size(), 2);
            const auto baptisms = c.select(t->baptisms(), {}, QStringLiteral("id"));
            QCOMPARE(baptisms.size(), 2);
            // Stored as minister_last_name in the old file, so this value passed through the
            // rename of step 45.
            QCOMPARE(baptisms[0].priestLastName, QStringLiteral("Wiśniewski"));
            QCOMPARE(baptisms[0].baptismDate.storedSeconds(), 915000000);
            // The old file called this column bishop_performing; the value now has to appear as
            // givenBy.
            QCOMPARE(c.select(t->confirmations()).first().givenBy, QStringLiteral("bp Jan"));
            const auto marriage = c.select(t->marriages()).first();
            // The NULL witness becomes an empty text while the other witness keeps its name, so
            // filling in a missing name must not touch its neighbour.
            QCOMPARE(marriage.husbandWitness, QString());
            QCOMPARE(marriage.wifeWitness, QStringLiteral("Maria"));
        });
        const QStringList lines = migrationLines(log.lines());
        // The families table above has no attention_required, so step 17 cannot run and reports
        // that it was skipped. The version checked above shows that the ladder continued to its
        // end.
        QVERIFY(lines.contains("DATABASE MIGRATION: v17 – skipped: no such column: attention_required"));
        // Logged because the stored version is 5. Despite its mention of a wipe, the rows inserted
        // above are the ones found after the upgrade.
        QVERIFY(lines.contains("DATABASE MIGRATION: Schema version is less than 6, performing full wipe and recreation."));
        QVERIFY(lines.filter("rebuild failed").isEmpty());
    }
};

SORVIA_TEST(UpgradeLadderTest)
#include "test_upgrade_ladder.moc"
