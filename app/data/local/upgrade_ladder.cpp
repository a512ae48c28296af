// The upgrade ladder: the steps that raise an older database file to the current schema, in
// their fixed (not numerical) order. Each step runs when the stored version is below its
// number, writes its heading and performs its actions, each guarded as the step says. No step
// ends the upgrade: what cannot apply is skipped with a line, so every file reaches the
// current version; and no step loses a row.

#include "data/local/outbox_writer.h"
#include "base/logging/secure_logger.h"
#include "data/local/connection.h"
#include "data/local/migration.h"
#include "data/local/schema.h"

namespace db {

namespace {

// Holds what the steps share: the migrator, its connection and the version the file had at the
// start, with helpers that run an action and either log or swallow its failure. The starting
// version does not change during a run, so each step is judged against it and not against the
// steps already done; a file at 44 still gets step 45 after step 58 has run.
class Ladder {
public:
    // Both references are borrowed, so the migrator and its connection have to outlive the ladder.
    Ladder(SchemaMigrator &migrator, int from) : m(migrator), c(migrator.connection()), from(from) {}

    // Whether the step runs; writes its heading when it does.
    bool step(int number, const QString &heading)
    {
        // A file already at 47 skips step 47, while one at 46 runs it.
        if (from >= number)
            return false;
        log(heading);
        return true;
    }

    // Static, so the callback of step 53 can write a line without a Ladder at hand.
    static void log(const QString &line) { SecureLoggerImpl::write(line); }

    // A failure writes `failure` and the database's message; the step goes on.
    template <typename F>
    void logged(const QString &failure, F &&action, const QString &success = {})
    {
        // The success line is written inside the try, after the action, so it appears only when
        // the whole action went through. An action of several statements stops at the first one
        // that throws, and this function undoes nothing that ran before it. Exceptions of other
        // types pass through.
        try {
            action();
            if (!success.isEmpty())
                log(success);
        } catch (const DatabaseException &e) {
            // The two texts are joined as they are, so callers end the failure text with a colon
            // and a space.
            log(failure + e.message());
        }
    }
    // For actions that may well fail on some files, such as dropping a column that is not there.
    // Only a DatabaseException is swallowed.
    template <typename F>
    void silent(F &&action)
    {
        try {
            action();
        } catch (const DatabaseException &) {
        }
    }

    void sql(const QString &statement) { c.execute(statement); }
    void loggedSql(const QString &statement, const QString &failure, const QString &success = {})
    {
        logged(failure, [&] { sql(statement); }, success);
    }
    void silentSql(const QString &statement)
    {
        silent([&] { sql(statement); });
    }

    // The name must be one the schema declares, because the result is dereferenced without a
    // check.
    static const TableDef &table(const char *name) { return *schemaTable(QString::fromLatin1(name)); }
    // Looks a column up by its SQL name, not its field name: husband_witness_name, not
    // husbandWitness. The table has to declare that column, as the index found is used directly.
    static const ColumnDef &column(const char *tableName, const char *name)
    {
        const TableDef &t = table(tableName);
        return t.columns[t.columnIndexBySqlName(QString::fromLatin1(name))];
    }
    // The column as its table declares it.
    void addColumn(const char *tableName, const char *name) { m.addColumn(table(tableName), column(tableName, name)); }
    // A column can be there already, for instance after a rebuild earlier in the same run, so a
    // failing add is ignored.
    void silentAdd(const char *tableName, const char *name)
    {
        silent([&] { addColumn(tableName, name); });
    }
    void create(const char *name) { m.createTable(table(name)); }
    // Names are compared by content, not by pointer. A name that matches no entry runs nothing and
    // raises no error, so it has to be spelled as in creationIndexes().
    void createIndex(const char *name)
    {
        for (const IndexDef &index : creationIndexes())
            if (QByteArrayView(index.name) == QByteArrayView(name))
                sql(index.createSql());
    }

    // Replaces a table by its current form, keeping its rows; when that cannot be done the
    // table stays as it was and the line says so.
    void replace(int number, const char *name, const QString &oldName, const SchemaMigrator::ReplaceOptions &options = {})
    {
        // Callers pass a different oldName for each rebuild of a table. A file at version 5 has
        // baptisms replaced by steps 37, 20 and 11 in one run, under baptisms_old,
        // baptisms_old_v20 and baptisms_old_v11.
        logged(QStringLiteral("DATABASE MIGRATION: v%1 – %2 rebuild failed, table kept: ").arg(number).arg(QLatin1StringView(name)),
               [&] { m.replaceTable(table(name), oldName, options); });
    }
    // A statement that fills old rows; skipped with a line when the file lacks what it names.
    void fill(int number, const QString &statement)
    {
        loggedSql(statement, QStringLiteral("DATABASE MIGRATION: v%1 – skipped: ").arg(number));
    }

    SchemaMigrator &m;
    Connection &c;
    const int from;
};

// The old baptism index counted empty act numbers as taken; new files exempt them.
void alignBaptismNumberIndex(Connection &c)
{
    // Relies on the baptism number index being the first entry of creationIndexes(); reordering
    // that list would make the check below examine another index.
    const IndexDef &index = creationIndexes().first();
    const QString stored = c.queryValue(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'index' AND name = ?"),
                                        {QString::fromLatin1(index.name)})
                               .toString();
    // Only the text from the last WHERE on counts, because the column list names baptism_number as
    // well. The index made by step 37 ends in WHERE is_deleted = 0, so its tail lacks the name and
    // it is rebuilt; an index with no WHERE (position -1) is rebuilt too. If no such index is
    // stored there is nothing to align.
    const qsizetype where = stored.lastIndexOf(QStringLiteral("WHERE"), -1, Qt::CaseInsensitive);
    if (stored.isEmpty() || (where >= 0 && stored.mid(where).contains(QStringLiteral("baptism_number"))))
        return;
    // Drop and create share a transaction so that a failing create does not leave baptisms without
    // a unique index on the number.
    c.transaction([&] {
        c.execute(QStringLiteral("DROP INDEX %1").arg(QString::fromLatin1(index.name)));
        c.execute(index.createSql());
    });
}

// The first group to run. Its blocks go from top to bottom, not by number: a file at 39 gets step
// 47 first and step 40 near the end, and step 58 comes before 57. A block can therefore meet
// tables that a lower-numbered step further down has yet to change, and moving a block changes
// what it finds.
void steps40To60Head(Ladder &l)
{
    if (l.step(47, QStringLiteral("DATABASE MIGRATION: v47 – create offering_categories and offerings tables"))) {
        // Each of the three parts has its own guard, so one failure does not hold back the others.
        // offering_categories comes first because offerings.category_id refers to it.
        l.logged(QStringLiteral("DATABASE MIGRATION: v47 – offering_categories error: "), [&] { l.create("offering_categories"); },
                 QStringLiteral("DATABASE MIGRATION: v47 – offering_categories created"));
        l.logged(QStringLiteral("DATABASE MIGRATION: v47 – offerings error: "), [&] { l.create("offerings"); },
                 QStringLiteral("DATABASE MIGRATION: v47 – offerings created"));
        // The DEFAULT makes rows already in the table read as pastor_only.
        l.loggedSql(QStringLiteral("ALTER TABLE parish_configurations ADD COLUMN finance_access_level TEXT DEFAULT 'pastor_only'"),
                    QStringLiteral("DATABASE MIGRATION: v47 – finance_access_level error: "),
                    QStringLiteral("DATABASE MIGRATION: v47 – finance_access_level added"));
    }
    if (l.step(48, QStringLiteral("DATABASE MIGRATION: v48 – create user_device_tokens")))
        l.logged(QStringLiteral("DATABASE MIGRATION: v48 Error: "), [&] { l.create("user_device_tokens"); });
    if (l.step(50, QStringLiteral("DATABASE MIGRATION: v50 – add name to mass_schedules")))
        l.logged(QStringLiteral("DATABASE MIGRATION: v50 Error: "), [&] { l.addColumn("mass_schedules", "name"); });
    if (l.step(51, QStringLiteral("DATABASE MIGRATION: v51 – create family card tables"))) {
        // One guard covers the loop, so a table that fails also ends the attempt for those after
        // it.
        l.logged(QStringLiteral("DATABASE MIGRATION: v51 Error: "), [&] {
            for (const char *t : {"family_card_versions", "family_card_people", "family_card_couples", "family_card_children",
                                  "family_card_other_residents"})
                l.create(t);
        });
    }
    if (l.step(52, QStringLiteral("DATABASE MIGRATION: v52 – create family_roles and family_audit_logs tables"))) {
        l.logged(
            QStringLiteral("DATABASE MIGRATION: v52 Error: "),
            [&] {
                l.create("family_roles");
                l.create("family_audit_logs");
            },
            QStringLiteral("DATABASE MIGRATION: v52 – tables created"));
        // The indexes have a guard of their own, so a failure here is not reported as a failure to
        // create the tables. IF NOT EXISTS lets an index that is already there pass.
        l.logged(QStringLiteral("DATABASE MIGRATION: v52 – indexes error: "), [&] {
            l.sql(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_family_roles_person_id ON family_roles (person_id)"));
            l.sql(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS idx_family_roles_effective_dates ON family_roles (effective_from, effective_to)"));
            l.sql(QStringLiteral(
                "CREATE INDEX IF NOT EXISTS idx_family_audit_logs_entity ON family_audit_logs (entity_type, entity_id)"));
            l.sql(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_family_audit_logs_timestamp ON family_audit_logs (timestamp)"));
            l.sql(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_family_audit_logs_family_id ON family_audit_logs (family_id)"));
        });
    }
    if (l.step(53, QStringLiteral("DATABASE MIGRATION: v53 – backfill syncOutbox for existing records"))) {
        // Written out instead of going through logged() because the closing line needs the count
        // that the backfill returns.
        try {
            // Step 45, later in the ladder, gives the baptisms' minister columns their priest names.
            OlderColumnNames olderNames;
            // The key is the current name and the value the older one, so the first round maps
            // priest_title to minister_title.
            for (const char *part : {"title", "first_name", "last_name", "entries"})
                olderNames[QStringLiteral("baptisms")].insert(QStringLiteral("priest_") + QLatin1StringView(part),
                                                              QStringLiteral("minister_") + QLatin1StringView(part));
            // The callback gives each skipped table a line with its reason, apart from the catch
            // below, which handles an error that ends the backfill as a whole.
            const int added = runOutboxBackfill(l.c, olderNames, [](const QString &table, const QString &reason) {
                Ladder::log(QStringLiteral("DATABASE MIGRATION: v53 – backfill of %1 skipped: %2").arg(table, reason));
            });
            Ladder::log(QStringLiteral("DATABASE MIGRATION: v53 – backfill complete, added %1 outbox entries").arg(added));
        } catch (const DatabaseException &e) {
            Ladder::log(QStringLiteral("DATABASE MIGRATION: v53 – backfill error: ") + e.message());
        }
    }
    if (l.step(54, QStringLiteral("DATABASE MIGRATION: v54 – add short_name and parish_code to parish_configurations"))) {
        // Two statements with two guards: a file that already has short_name still gets
        // parish_code.
        l.loggedSql(QStringLiteral("ALTER TABLE parish_configurations ADD COLUMN short_name TEXT"),
                    QStringLiteral("DATABASE MIGRATION: v54 short_name error: "));
        l.loggedSql(QStringLiteral("ALTER TABLE parish_configurations ADD COLUMN parish_code TEXT"),
                    QStringLiteral("DATABASE MIGRATION: v54 parish_code error: "));
    }
    if (l.step(55, QStringLiteral("DATABASE MIGRATION: v55 – add auth_user_id to priests")))
        l.loggedSql(QStringLiteral("ALTER TABLE priests ADD COLUMN auth_user_id TEXT"),
                    QStringLiteral("DATABASE MIGRATION: v55 auth_user_id error: "));
    if (l.step(56, QStringLiteral("DATABASE MIGRATION: v56 – add witness_origin_parish to confirmations")))
        l.loggedSql(QStringLiteral("ALTER TABLE confirmations ADD COLUMN witness_origin_parish TEXT"),
                    QStringLiteral("DATABASE MIGRATION: v56 witness_origin_parish error: "));
    if (l.step(58, QStringLiteral("DATABASE MIGRATION: v58 – creating composite performance indexes"))) {
        // One guard spans all seven indexes. The first that fails, for instance because its table
        // lacks a column, ends the loop and the rest are not tried in this step.
        l.logged(QStringLiteral("DATABASE MIGRATION: v58 composite indexes error: "), [&] {
            for (const char *index : {"idx_baptisms_parish_names", "idx_baptisms_parish_date", "idx_marriages_parish_names",
                                      "idx_marriages_parish_date", "idx_funerals_parish_names", "idx_funerals_parish_date",
                                      "idx_intentions_parish_date"})
                l.createIndex(index);
        });
    }
    if (l.step(57, QStringLiteral("DATABASE MIGRATION: v57 – add liturgy and cemetery columns to funerals"))) {
        // SQLite adds a NOT NULL column to an existing table only with a non-null default, hence
        // DEFAULT 1 on the last two. Funerals already stored therefore read 1 in both, and NULL in
        // the four columns before them.
        const std::pair<const char *, const char *> columns[] = {
            {"rosary_date_time", "INTEGER"},
            {"church_ceremony_date_time", "INTEGER"},
            {"cemetery_name", "TEXT"},
            {"cemetery_plot", "TEXT"},
            {"allow_online_intentions", "INTEGER NOT NULL DEFAULT 1"},
            {"is_published_on_web", "INTEGER NOT NULL DEFAULT 1"},
        };
        for (const auto &[name, type] : columns)
            l.loggedSql(QStringLiteral("ALTER TABLE funerals ADD COLUMN %1 %2").arg(QLatin1StringView(name), QLatin1StringView(type)),
                        QStringLiteral("DATABASE MIGRATION: v57 %1 error: ").arg(QLatin1StringView(name)));
    }
    if (l.step(46, QStringLiteral("DATABASE MIGRATION: v46 – add banns_published_dates to Marriages")))
        l.logged(QStringLiteral("Error adding banns_published_dates: "), [&] { l.addColumn("marriages", "banns_published_dates"); });
    if (l.step(45, QStringLiteral("DATABASE MIGRATION: v45 – rename minister columns to priest columns in Baptisms"))) {
        // Each column is renamed on its own, so a table with some columns already renamed still
        // gets the rest. This has to stay below step 53, which expects the older names on files
        // that come here.
        l.loggedSql(QStringLiteral("ALTER TABLE baptisms RENAME COLUMN minister_title TO priest_title"),
                    QStringLiteral("DATABASE MIGRATION: v45 – rename minister_title failed (might be already renamed): "));
        for (const char *part : {"first_name", "last_name", "entries"})
            l.loggedSql(QStringLiteral("ALTER TABLE baptisms RENAME COLUMN minister_%1 TO priest_%1").arg(QLatin1StringView(part)),
                        QStringLiteral("DATABASE MIGRATION: v45 – rename minister_%1 failed: ").arg(QLatin1StringView(part)));
    }
    if (l.step(40, QStringLiteral("DATABASE MIGRATION: v40 – add family_name/priest_id to families and extra fields to members"))) {
        l.silentAdd("families", "family_name");
        l.silentAdd("families", "priest_id");
        for (const char *name : {"place_of_birth", "is_deceased", "date_of_death", "wedding_date", "member_role"})
            l.silentAdd("family_members", name);
    }
    if (l.step(41, QStringLiteral("DATABASE MIGRATION: v41 – remove book_number/page_number/entry_number_in_book from Marriages"))) {
        // A column that is already gone is no problem, and with a guard for each drop it does not
        // keep the others from being removed.
        for (const char *name : {"book_number", "page_number", "entry_number_in_book"})
            l.silent([&] { l.m.dropColumn(QStringLiteral("marriages"), QString::fromLatin1(name)); });
    }
    if (l.step(42, QStringLiteral("DATABASE MIGRATION: v42 – enforce non-null spouse names in Marriages"))) {
        // The current marriages table declares these six columns NotNull, so their nulls must be
        // filled before the rebuild below copies the rows. arg() replaces both %1 markers, so each
        // statement names its column twice.
        for (const char *name : {"husband_first_name", "husband_last_name", "wife_first_name", "wife_last_name",
                                 "husband_witness_name", "wife_witness_name"})
            l.silentSql(QStringLiteral("UPDATE marriages SET %1 = '' WHERE %1 IS NULL;").arg(QLatin1StringView(name)));
        l.logged(QStringLiteral("DATABASE MIGRATION: v42 – marriages rebuild failed or already applied: "),
                 [&] { l.m.replaceTable(Ladder::table("marriages"), QStringLiteral("marriages_old_v42")); });
        // This index spans the whole table and not one parish. It does not last: a file that runs
        // step 42 also runs step 44, which drops it by this name and creates a parish-scoped one.
        l.silentSql(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS marriages_certificate_number_unique ON marriages "
                                   "(certificate_number) WHERE certificate_number != \"\""));
    }
    if (l.step(43, QStringLiteral("DATABASE MIGRATION: v43 – add marriage_parishioners")))
        l.silentSql(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_marriage_parishioners_parishioner_id ON marriage_parishioners "
                                   "(parishioner_id)"));
}

// The logo and signature columns of steps 33 and 35, each reported.
void addConfigurationColumns(Ladder &l, int number, std::initializer_list<const char *> names)
{
    // With a guard for each name, an existing logo_path does not prevent signature_path from being
    // added.
    for (const char *name : names)
        l.logged(QStringLiteral("DATABASE MIGRATION: v%1 – %2 add failed or exists: ").arg(number).arg(QLatin1StringView(name)),
                 [&] { l.addColumn("parish_configurations", name); },
                 QStringLiteral("DATABASE MIGRATION: v%1 – %2 added").arg(number).arg(QLatin1StringView(name)));
}

// The second group to run, so step 37 meets baptisms after step 45 has tried its renames.
void steps31To39(Ladder &l)
{
    l.step(31, QStringLiteral("DATABASE MIGRATION: v31 – add user_id column to parishioners table"));
    l.step(32, QStringLiteral("DATABASE MIGRATION: v32 – add indexes for sync optimization"));
    if (l.step(33, QStringLiteral("DATABASE MIGRATION: v33 – add logo_path and signature_path to parish_configurations"))) {
        addConfigurationColumns(l, 33, {"logo_path", "signature_path"});
    }
    if (l.step(34, QStringLiteral("DATABASE MIGRATION: v34 – create sync_outbox table")))
        l.logged(QStringLiteral("DATABASE MIGRATION: v34 – sync_outbox creation error: "), [&] { l.create("sync_outbox"); },
                 QStringLiteral("DATABASE MIGRATION: v34 – sync_outbox created"));
    if (l.step(35, QStringLiteral("DATABASE MIGRATION: v35 – add logo_mime and signature_mime"))) {
        addConfigurationColumns(l, 35, {"logo_mime", "signature_mime"});
    }
    if (l.step(36, QStringLiteral("DATABASE MIGRATION: v36 – create index on baptisms.baptism_date")))
        l.loggedSql(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_baptisms_date ON baptisms (baptism_date)"),
                    QStringLiteral("DATABASE MIGRATION: v36 – idx_baptisms_date error: "),
                    QStringLiteral("DATABASE MIGRATION: v36 – idx_baptisms_date created"));
    if (l.step(37, QStringLiteral("DATABASE MIGRATION: v37 – make baptism_number unique per parish"))) {
        l.logged(
            QStringLiteral("DATABASE MIGRATION: v37 – error: "),
            [&] {
                // The priest columns may still carry their earlier minister names.
                SchemaMigrator::ReplaceOptions options;
                // Each priest_ column gets two possible sources, the current name first and the
                // minister_ name second. Step 45 has tried to rename them by now, but its failures
                // are only logged, so a table with either name has to be accepted.
                for (const char *part : {"title", "first_name", "last_name", "entries"})
                    options.sources.insert(QStringLiteral("priest_") + QLatin1StringView(part),
                                           {QStringLiteral("priest_") + QLatin1StringView(part),
                                            QStringLiteral("minister_") + QLatin1StringView(part)});
                // Puts the most recently updated rows first, with id deciding between equal times
                // so that the order is fixed.
                options.orderBy = QStringLiteral("updated_at DESC, id DESC");
                l.m.replaceTable(Ladder::table("baptisms"), QStringLiteral("baptisms_old"), options);
                // Only rows that are not deleted compete for a number. If two such rows still
                // share parish and number, this statement throws and the error line is written
                // instead of the completed one. Step 60, which also runs on such a file, later
                // checks this index through alignBaptismNumberIndex.
                l.sql(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_baptisms_parish_number_unique ON baptisms "
                                     "(parish_id, baptism_number) WHERE is_deleted = 0"));
            },
            QStringLiteral("DATABASE MIGRATION: v37 – completed"));
    }
    if (l.step(38, QStringLiteral("DATABASE MIGRATION: v38 – ensure date indexes for confirmations/marriages/funerals"))) {
        // Guarded one at a time, unlike step 58, so each of the three indexes is tried.
        for (const char *index : {"idx_confirmations_date", "idx_marriages_date", "idx_funerals_dates"})
            l.logged(QStringLiteral("DATABASE MIGRATION: v38 – %1 error: ").arg(QLatin1StringView(index)),
                     [&] { l.createIndex(index); });
    }
    if (l.step(39, QStringLiteral("DATABASE MIGRATION: v39 – add family member relations and data fields"))) {
        for (const char *name : {"father_member_id", "mother_member_id", "spouse_member_id", "date_of_birth", "contact_info"})
            l.silentAdd("family_members", name);
        l.logged(QStringLiteral("DATABASE MIGRATION: v39 – idx_family_members_names error: "),
                 [&] { l.createIndex("idx_family_members_names"); });
    }
}

// The shared tail of a synchronised table without its id, used by steps 17 and 19. parish_id is
// left out because it takes different forms, and step 19 adds it separately. Each name must be
// declared by the tables those steps pass to column().
const char *const syncColumnNames[] = {"revision", "is_synced", "is_deleted", "deleted_at", "created_at", "updated_at", "updated_by"};

// The third group to run. A file at 16 gets 19 to 23, then 18 and 17, then 27, 28, 29, 26, 25 and
// 24. Steps 37 and 42 have already tried to rebuild baptisms and marriages in their current form,
// so the steps here may find their columns present.
void steps7To29(Ladder &l)
{
    if (l.step(19, QStringLiteral("DATABASE MIGRATION: v19 – ensure SyncableTable columns exist and backfill nulls."))) {
        for (const char *name : {"families", "family_members", "baptisms", "confirmations", "marriages", "funerals", "masses",
                                 "mass_schedules", "intentions", "intention_types", "priests"}) {
            // The pointers refer to the schema's own definitions, so the list owns nothing.
            QList<const ColumnDef *> columns;
            for (const char *column : syncColumnNames)
                columns << &Ladder::column(name, column);
            // The two family tables are checked for the seven shared names only; the other nine
            // tables get parish_id as an eighth.
            if (QByteArrayView(name) != "families" && QByteArrayView(name) != "family_members")
                columns << &Ladder::column(name, "parish_id");
            l.m.ensureSyncColumns(Ladder::table(name), columns);
        }
        // A second loop, so that the columns of all eleven tables have been dealt with before a
        // backfill relies on them. The guard is per table, so one that cannot be filled gets a
        // line and the next is still tried.
        for (const char *name : {"families", "family_members", "baptisms", "confirmations", "marriages", "funerals", "masses",
                                 "mass_schedules", "intention_types", "intentions", "priests"})
            l.logged(QStringLiteral("DATABASE MIGRATION: v19 – backfill of %1 skipped: ").arg(QLatin1StringView(name)),
                     [&] { l.m.backfill(QString::fromLatin1(name)); });
    }
    if (l.step(20, QStringLiteral("DATABASE MIGRATION: v20 – rebuild Baptisms to allow nullable birthDate.")))
        l.replace(20, "baptisms", QStringLiteral("baptisms_old_v20"));
    if (l.step(21, QStringLiteral("DATABASE MIGRATION: v21 – add husbandReligion and wifeReligion to Marriages."))) {
        l.silentAdd("marriages", "husband_religion");
        l.silentAdd("marriages", "wife_religion");
    }
    if (l.step(22, QStringLiteral("DATABASE MIGRATION: v22 – remove address from Parishes.")))
        l.silent([&] { l.m.dropColumn(QStringLiteral("parishes"), QStringLiteral("address")); });
    if (l.step(23, QStringLiteral("DATABASE MIGRATION: v23 – ensure non-null witnesses in Marriages."))) {
        // Step 42 has already tried the same fill on such a file, without reporting failures; here
        // a statement that cannot apply leaves a line.
        l.fill(23, QStringLiteral("UPDATE marriages SET husband_witness_name = '' WHERE husband_witness_name IS NULL;"));
        l.fill(23, QStringLiteral("UPDATE marriages SET wife_witness_name = '' WHERE wife_witness_name IS NULL;"));
    }
    if (l.step(18, QStringLiteral("DATABASE MIGRATION: v18 – add id to Parishes and backfill."))) {
        // The column has to come first, because the UPDATE below names it in both SET and WHERE.
        l.silent([&] { l.m.addColumnWithFallback(Ladder::table("parishes"), Ladder::column("parishes", "id")); });
        // Builds a version 4 UUID of 8-4-4-4-12 hex digits. Four random bytes give 8 digits and
        // two give 4; substr from position 2 cuts 4 digits to 3, which follow the fixed 4 in the
        // third group and one of 8, 9, a or b in the fourth, where abs(random()) % 4 + 1 picks
        // position 1 to 4. The random functions run again for each row, so parishes get different
        // ids. Rows that have an id keep it, since other tables refer to it.
        l.fill(18, QStringLiteral(
                       "UPDATE parishes SET id = (lower(hex(randomblob(4)))||'-'||lower(hex(randomblob(2)))||'-4'||"
                       "substr(lower(hex(randomblob(2))),2)||'-'||substr('89ab',abs(random()) % 4 + 1,1)||"
                       "substr(lower(hex(randomblob(2))),2)||'-'||lower(hex(randomblob(6)))) WHERE id IS NULL OR id = '';"));
    }
    if (l.step(17, QStringLiteral("DATABASE MIGRATION: Backfilling nulls in Families for required columns."))) {
        for (const char *t : {"families", "family_members"})
            for (const char *name : syncColumnNames)
                l.silent([&] { l.m.addColumnWithFallback(Ladder::table(t), Ladder::column(t, name)); });
        // Only families is filled here. family_members has its backfill in step 19, which has
        // already run on any file below 17. attention_required is listed by hand because it is not
        // among the shared columns.
        for (const char *name : {"revision", "is_synced", "is_deleted", "attention_required"})
            l.fill(17, QStringLiteral("UPDATE families SET %1 = 0 WHERE %1 IS NULL;").arg(QLatin1StringView(name)));
        // Taken once, so a row that lacks both times gets the same value in each, in the seconds
        // form used for storage.
        const QString now = QString::number(DateTime::nowUtc().storedSeconds());
        l.fill(17, QStringLiteral("UPDATE families SET created_at = %1 WHERE created_at IS NULL;").arg(now));
        l.fill(17, QStringLiteral("UPDATE families SET updated_at = %1 WHERE updated_at IS NULL;").arg(now));
    }
    if (l.step(16, QStringLiteral("DATABASE MIGRATION: Upgrading from < 16 to 16 – adding parishId column to Baptisms table.")))
        l.silentAdd("baptisms", "parish_id");
    if (l.step(15, QStringLiteral("DATABASE MIGRATION: Upgrading from < 15 to 15 – adding husband/wife name columns to Marriages table."))) {
        for (const char *name : {"husband_first_name", "husband_last_name", "wife_first_name", "wife_last_name"})
            l.silentAdd("marriages", name);
    }
    if (l.step(11, QStringLiteral("DATABASE MIGRATION: Upgrading from < 11 to 11 for Baptisms table.")))
        l.replace(11, "baptisms", QStringLiteral("baptisms_old_v11"));
    if (l.step(10, QStringLiteral("DATABASE MIGRATION: Upgrading from < 10 to 10 for Families, FamilyMembers tables."))) {
        l.replace(10, "families", QStringLiteral("families_old_v10"));
        l.replace(10, "family_members", QStringLiteral("family_members_old_v10"));
    }
    if (l.step(27, QStringLiteral("DATABASE MIGRATION: v27 - Adding unique constraints to certificate/act numbers"))) {
        // The three statements share one guard: if the first fails, for example on duplicate
        // certificate numbers, the other two are not tried. The names matter, because step 44
        // drops these indexes by name on every file that comes here.
        l.logged(
            QStringLiteral("DATABASE MIGRATION: v27 - Error creating indexes: "),
            [&] {
                l.sql(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS marriages_certificate_number_unique ON marriages "
                                     "(certificate_number) WHERE certificate_number != \"\""));
                l.sql(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS confirmations_certificate_number_unique ON "
                                     "confirmations (certificate_number) WHERE certificate_number != \"\""));
                l.sql(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS funerals_act_number_unique ON funerals "
                                     "(funeral_act_number) WHERE funeral_act_number != \"\""));
            },
            QStringLiteral("DATABASE MIGRATION: v27 - Successfully created unique indexes"));
    }
    if (l.step(28, QStringLiteral("DATABASE MIGRATION: v28 - Adding birth date and place columns to marriages"))) {
        // The first of each pair is the SQL column to add; the second appears only in the failure
        // line.
        const std::pair<const char *, const char *> columns[] = {{"husband_birth_date", "husbandBirthDate"},
                                                                 {"husband_birth_place", "husbandBirthPlace"},
                                                                 {"wife_birth_date", "wifeBirthDate"},
                                                                 {"wife_birth_place", "wifeBirthPlace"}};
        for (const auto &[name, field] : columns)
            l.logged(QStringLiteral("DATABASE MIGRATION: v28 - %1 already exists or error: ").arg(QLatin1StringView(field)),
                     [&] { l.addColumn("marriages", name); });
    }
    l.step(29, QStringLiteral("DATABASE MIGRATION: v29 - Creating pastoral_visits table"));
    if (l.step(26, QStringLiteral("DATABASE MIGRATION: v26 - Adding certificate_number and book columns to confirmations"))) {
        for (const char *name : {"certificate_number", "book_number", "page_number", "entry_number_in_book"})
            l.silentAdd("confirmations", name);
    }
    if (l.step(25, QStringLiteral("DATABASE MIGRATION: v25 - Adding funeral_act_number to funerals")))
        l.silentAdd("funerals", "funeral_act_number");
    // Where the rebuild of step 42 went through, marriages already has this column, and the silent
    // add changes nothing.
    if (l.step(24, QStringLiteral("DATABASE MIGRATION: v24 - Adding certificate_number to marriages")))
        l.silentAdd("marriages", "certificate_number");
    if (l.step(9, QStringLiteral("DATABASE MIGRATION: Upgrading from < 9 to 9 for Confirmations table.")))
        l.replace(9, "confirmations", QStringLiteral("confirmations_old_v9"));
    l.step(8, QStringLiteral("DATABASE MIGRATION: Upgrading from < 8 to 8 for Baptisms table."));
    if (l.step(7, QStringLiteral("DATABASE MIGRATION: Upgrading from < 7, adding new tables and potentially recreating."))) {
        // Step 7 runs for any version below 7, so this branch means exactly version 6 and the
        // other one 5 or lower.
        if (l.from == 6) {
            l.logged(QStringLiteral("DATABASE MIGRATION: v7 – funerals creation error: "), [&] { l.create("funerals"); });
        } else {
            // Despite the wording of this line, the branch itself drops only parishioners_fts:
            // parish_configurations goes through a rebuild that keeps its rows, and createAll()
            // follows for the tables.
            Ladder::log(QStringLiteral("DATABASE MIGRATION: Schema version is less than 6, performing full wipe and recreation."));
            l.replace(7, "parish_configurations", QStringLiteral("parish_configurations_old_v7"));
            l.silentSql(QStringLiteral("DROP TABLE IF EXISTS parishioners_fts;"));
            l.logged(QStringLiteral("DATABASE MIGRATION: v7 – tables creation error: "), [&] { l.m.createAll(); });
        }
    }
}

// The last group to run, so its indexes are laid on tables that the earlier groups have finished
// rebuilding. A file at 60 gets only steps 61, 62 and 63 from the whole ladder.
void steps44To60Tail(Ladder &l)
{
    if (l.step(44, QStringLiteral("DATABASE MIGRATION: v44 – scope certificate/act numbers by parish and soft-delete"))) {
        // The older indexes apply across parishes and count deleted rows too. While one of them
        // stands, two parishes cannot both use number 15, so they have to go before the scoped
        // ones can take effect.
        for (const char *index : {"marriages_certificate_number_unique", "confirmations_certificate_number_unique",
                                  "funerals_act_number_unique"})
            l.silentSql(QStringLiteral("DROP INDEX IF EXISTS %1").arg(QLatin1StringView(index)));
        for (const char *name : {"idx_marriages_parish_certificate_number_unique", "idx_confirmations_parish_certificate_number_unique",
                                 "idx_funerals_parish_act_number_unique"}) {
            // The loop is written out because the statement's text is changed before it runs: its
            // quoted literal takes the double-quoted spelling that steps 27 and 42 use as well.
            for (const IndexDef &index : creationIndexes())
                if (QByteArrayView(index.name) == QByteArrayView(name))
                    l.silentSql(index.createSql().replace(QStringLiteral("''"), QStringLiteral("\"\"")));
        }
    }
    // mass_id is nullable, so intentions already stored start without a mass.
    if (l.step(49, QStringLiteral("DATABASE MIGRATION: v49 - Fix Intentions/Masses link")))
        l.logged(QStringLiteral("Error adding massId to intentions: "), [&] { l.addColumn("intentions", "mass_id"); });
    if (l.step(59, QStringLiteral("DATABASE MIGRATION: v59 - Add FirstCommunions, FundraisingCampaigns, NewsletterCampaigns"))) {
        // The tables come before the two indexes, which are built on first_communions. One guard
        // covers the block, so a failure skips whatever follows it.
        l.logged(QStringLiteral("Error creating tables for v59: "), [&] {
            l.create("first_communions");
            l.create("fundraising_campaigns");
            l.create("newsletter_campaigns");
            l.createIndex("idx_first_communions_parish_certificate_number_unique");
            l.createIndex("idx_first_communions_date");
        });
    }
    if (l.step(60, QStringLiteral("DATABASE MIGRATION: v60 - Enforce parish-scoped unique act numbers for all sacraments"))) {
        // Takes the first five entries of creationIndexes() by position, so the order of that list
        // matters here. Each is tried alone: duplicate numbers in one table cost the file only the
        // index they break.
        for (int i = 0; i < 5; ++i)
            l.silentSql(creationIndexes()[i].createSql());
        // Follows the loop because creating an index does not replace an older baptism index that
        // already has the name.
        l.silent([&] { alignBaptismNumberIndex(l.c); });
    }
    if (l.step(61, QStringLiteral("DATABASE MIGRATION: v61 - Pull cursors and pulled rows kept for a later pull"))) {
        // Both columns are nullable, so rows from before this step begin without a cursor.
        l.silentAdd("sync_timestamps", "cursor_at");
        l.silentAdd("sync_timestamps", "cursor_id");
        l.silentSql(pullConflictsTableSql());
    }
    if (l.step(62, QStringLiteral("DATABASE MIGRATION: v62 - Index of the audit log's order"))) {
        l.silent([&] { l.createIndex("idx_audit_logs_created"); });
    }
    if (l.step(63, QStringLiteral("DATABASE MIGRATION: v63 - Index of a family's members"))) {
        l.silent([&] { l.createIndex("idx_family_members_family"); });
    }
}

} // namespace

// Takes a file up from its stored version by running the four groups in a fixed order that the
// steps depend on. Which steps run follows from the starting version alone; the target appears
// only in the log line, and the new version is not stored here. A file at 44 runs 47, 48, 50 to
// 56, 58, 57, 46 and 45, nothing from the second and third groups, then 49 and 59 to 63.
void upgradeSchema(SchemaMigrator &migrator, int from, int to)
{
    SecureLoggerImpl::write(QStringLiteral("DATABASE MIGRATION: Upgrading from v%1 to v%2").arg(from).arg(to));
    Ladder ladder(migrator, from);
    steps40To60Head(ladder);
    steps31To39(ladder);
    steps7To29(ladder);
    steps44To60Tail(ladder);
}

} // namespace db
