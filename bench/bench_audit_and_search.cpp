// The journal's page, count and search over 100 000 entries, and one palette search over
// 100 000 baptisms and 100 000 family card people, each beside the same SQL on a hand-opened
// SQLite file; the layer/raw ratios are printed at the end.

#include "baptism_bench_support.h"

#include "data/local/sql_functions.h"
#include "features/audit_logs/data/audit_log_repository_impl.h"
#include "features/spotlight/data/spotlight_search_service.h"

#include <QEventLoop>
#include <QFutureWatcher>

#include <functional>

namespace {

using namespace bench;

// Times the same reads twice, once through the repository and search service and once as
// hand-written SQL on a plain SQLite handle. Layer and Raw each build a database of their own and
// fill the journal and people tables from the shared SQL in Fill and from auditJson, so both sides
// search equal rows. Each is built on first use and then shared by the benchmarks that ask for it.
// Layer calls answer with futures, which await() turns into plain results; Raw prepares, binds and
// steps its statements on the calling thread. main pairs the timings by benchmark name.
constexpr const char *parish = "6f1c2a4e-8a7b-4c55-9d0e-1f2a3b4c5d6e";
// As a substring this fits the surnames ending in -77 and in -770 to -779. A row's new values
// carry the number of the row after it, so 13 of every 977 consecutive rows match, far more than
// the 50 a search page takes.
const QString search = QStringLiteral("kowalski-77");

// Blocks the caller until the future is done, yet keeps this thread's events running meanwhile. A
// future that is already finished skips the watcher and the loop altogether.
template <typename T>
T await(QFuture<T> future)
{
    if (!future.isFinished()) {
        QFutureWatcher<T> watcher;
        QEventLoop loop;
        // Connected before setFuture, so a future that ends right after being handed over cannot
        // finish unheard. The watcher reports through this thread's events, so an end that falls
        // between the check below and exec() still quits the loop.
        QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
        watcher.setFuture(future);
        if (!future.isFinished())
            loop.exec();
    }
    return future.result();
}

// The surname number wraps at 977 while the act number does not: i = 1000 gives Kowalski-23 and
// 1000/2024. A search for one surname therefore hits rows spread over the whole table.
QString auditJson(int i)
{
    return QStringLiteral(R"({"baptizedFirstName":"Jan","baptizedLastName":"Kowalski-%1","baptismNumber":"%2/2024"})")
        .arg(i % 977)
        .arg(i);
}

// The journal rows and the people rows, the same on both files.
struct Fill {
    // Three values are left to bind, in this order: id, parish and last name. is_deleted is fixed
    // at 0, which the raw palette query requires of a row.
    static QString personSql()
    {
        return QStringLiteral("INSERT INTO family_card_people (id, parish_id, version_id, first_name, last_name, "
                              "date_of_birth, contact_info, created_at, updated_at, is_synced, is_deleted, revision) "
                              "VALUES (?, ?, 'v', 'Anna', ?, 0, '600', 0, 0, 0, 0, 0)");
    }
    static QString auditSql()
    {
        // Six values to bind: id, parish, record id, old values, new values and created_at. The
        // last is a number, which is why Raw binds it apart from the texts.
        return QStringLiteral("INSERT INTO audit_logs (id, parish_id, user_id, user_email, action, affected_table, "
                              "record_id, old_values, new_values, created_at) VALUES (?, ?, 'u', 'ks@parafia.pl', "
                              "'update', 'baptisms', ?, ?, ?, ?)");
    }
};

struct Layer {
    // Must stay the first member: the repository and the service are initialised from its
    // database, and members are built in the order of their declaration.
    LayerDatabase base;
    audit::AuditLogRepositoryImpl repository{*base.database, [] { return AuditUser{"u", std::nullopt}; }};
    spotlight::SpotlightSearchService service{*base.database};
    Layer()
    {
        base.insertAll();
        base.database->run([](Connection &c) {
            // One transaction around both inserts of all the rows; a commit for each row would
            // make the fill far slower.
            c.transaction([&] {
                for (int i = 0; i < rowCount; ++i) {
                    c.execute(Fill::personSql(), {QStringLiteral("p%1").arg(i), QString::fromLatin1(parish),
                                                  QStringLiteral("Kowalska-%1").arg(i % 977)});
                    // The number is padded to six digits (42 becomes a000042), so the ids sort as
                    // text in the same order as their numbers. created_at grows by one a row, so
                    // the highest i is the newest entry.
                    c.execute(Fill::auditSql(), {QStringLiteral("a%1").arg(i, 6, 10, QLatin1Char('0')),
                                                 QString::fromLatin1(parish), QStringLiteral("r%1").arg(i),
                                                 auditJson(i), auditJson(i + 1), 1'700'000'000LL + i});
                }
            });
        });
    }
};

struct Raw {
    RawDatabase base;
    Raw()
    {
        base.insertAll();
        // unicode_lower is not built into SQLite, so the raw search could not be prepared on this
        // handle without it.
        db::registerSqlFunctions(base.handle);
        LayerTables tables;
        // The remaining tables take their SQL from the layer's own definitions, so both files have
        // the same columns. baptisms is left out here and in the index loop below.
        for (const db::TableInfo *t : tables.database->allTables())
            if (t->tableName() != QLatin1String("baptisms"))
                sqlite3_exec(base.handle, t->createTableSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        // The same indexes as the layer's, or the two sides could be answered by different query
        // plans. They exist before the fill, so each insert keeps them up to date.
        for (const IndexDef &index : creationIndexes())
            if (QByteArray(index.table) != "baptisms")
                sqlite3_exec(base.handle, index.createSql().toUtf8().constData(), nullptr, nullptr, nullptr);
        sqlite3_exec(base.handle, "BEGIN", nullptr, nullptr, nullptr);
        sqlite3_stmt *person = prepare(Fill::personSql());
        sqlite3_stmt *audit = prepare(Fill::auditSql());
        for (int i = 0; i < rowCount; ++i) {
            bindAll(person, {QStringLiteral("p%1").arg(i), QString::fromLatin1(parish), QStringLiteral("Kowalska-%1").arg(i % 977)});
            bindAll(audit, {QStringLiteral("a%1").arg(i, 6, 10, QLatin1Char('0')), QString::fromLatin1(parish),
                            QStringLiteral("r%1").arg(i), auditJson(i), auditJson(i + 1)});
            // bindAll has filled parameters 1 to 5 with texts. The time goes in as an integer, so
            // that ORDER BY created_at compares numbers as it does on the layer's file.
            sqlite3_bind_int64(audit, 6, 1'700'000'000LL + i);
            sqlite3_step(person);
            // A statement that has been stepped takes new bindings only after a reset, so this has
            // to come before the next round's bindAll.
            sqlite3_reset(person);
            sqlite3_step(audit);
            sqlite3_reset(audit);
        }
        sqlite3_finalize(person);
        sqlite3_finalize(audit);
        sqlite3_exec(base.handle, "COMMIT", nullptr, nullptr, nullptr);
    }
    // The layer's table definitions, from a database that is never opened.
    struct LayerTables {
        // Declared before the database so that it is destroyed after it: the directory outlasts
        // the object that was pointed at it.
        QTemporaryDir dir;
        std::unique_ptr<AppDatabase> database;
        LayerTables()
        {
            setDocumentsDirectoryOverride(dir.path());
            database = std::make_unique<AppDatabase>(db::connect(QStringLiteral("tables")));
        }
    };
    // The caller owns the statement and must finalize it. If the SQL does not compile, s stays
    // null.
    sqlite3_stmt *prepare(const QString &sql)
    {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(base.handle, sql.toUtf8().constData(), -1, &s, nullptr);
        return s;
    }
    static void bindAll(sqlite3_stmt *s, const QStringList &texts)
    {
        for (int i = 0; i < texts.size(); ++i) {
            const QByteArray utf8 = texts.at(i).toUtf8();
            // SQLite numbers parameters from 1, the list from 0. SQLITE_TRANSIENT makes SQLite
            // take its own copy, needed because utf8 is gone at the end of each round, before the
            // statement is stepped.
            sqlite3_bind_text(s, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
        }
    }
    // Every row's columns as texts (the entries a page shows), each row handed to `use`.
    int rows(const QString &sql, const QStringList &args, const std::function<void(const QStringList &)> &use = {})
    {
        sqlite3_stmt *s = prepare(sql);
        bindAll(s, args);
        int n = 0;
        while (sqlite3_step(s) == SQLITE_ROW) {
            const int columns = sqlite3_column_count(s);
            // The texts are built even when nobody takes them, so the raw time includes turning
            // each column into a QString, not just stepping over the rows.
            QStringList values;
            for (int c = 0; c < columns; ++c)
                values << QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                            sqlite3_column_bytes(s, c));
            if (use)
                use(values);
            ++n;
        }
        sqlite3_finalize(s);
        return n;
    }
};

// The callers fetch this before their timed loop, so the fill stays out of the figures. The
// library may call a benchmark function several times to settle its iteration count; the static
// keeps those calls from filling again.
Layer &layer()
{
    static Layer l;
    return l;
}
Raw &raw()
{
    static Raw r;
    return r;
}

// The outer brackets matter: auditSearch is appended with AND, which binds tighter than OR and
// would otherwise restrict the last alternative only. NULL needs its own test because = never
// matches it.
const QString auditWhere = QStringLiteral("(parish_id = ? OR parish_id = '' OR parish_id IS NULL)");
const QString auditSearch = QStringLiteral(
    " AND (unicode_lower(user_email) LIKE ? ESCAPE '\\' OR unicode_lower(record_id) LIKE ? ESCAPE '\\' OR "
    "unicode_lower(old_values) LIKE ? ESCAPE '\\' OR unicode_lower(new_values) LIKE ? ESCAPE '\\' OR "
    "unicode_lower(metadata) LIKE ? ESCAPE '\\')");

// With no text the search stays empty, as the page and count benchmarks use it; the search
// benchmark passes its term.
audit::AuditLogFilter filter(const QString &text = {})
{
    audit::AuditLogFilter f;
    f.parishId = QString::fromLatin1(parish);
    f.search = text;
    return f;
}

void BM_AuditPage_Layer(benchmark::State &state)
{
    Layer &l = layer();
    for (auto _ : state)
        benchmark::DoNotOptimize(await(l.repository.getLogs(filter(), 50, 500)).size());
}
// The page's SQL into texts: what its list shows. The old and new values stay texts, as the
// page's are until an entry is opened. Left out: the hop to the database thread, the filter's
// SQL built from its fields.
void BM_AuditPage_Raw(benchmark::State &state)
{
    Raw &r = raw();
    // The limit and offset repeat the 50 and 500 given to getLogs. Newest first, this skips rows
    // 99999 to 99500 and answers rows 99499 to 99450.
    const QString sql = QStringLiteral("SELECT * FROM audit_logs WHERE ") + auditWhere
                        + QStringLiteral(" ORDER BY created_at DESC, id DESC LIMIT 50 OFFSET 500");
    for (auto _ : state)
        benchmark::DoNotOptimize(r.rows(sql, {QString::fromLatin1(parish)}));
}
// What every layer figure here pays before any SQL: a call handed to the database thread and
// its answer awaited on this one.
void BM_DatabaseHop(benchmark::State &state)
{
    Layer &l = layer();
    for (auto _ : state)
        benchmark::DoNotOptimize(await(l.base.database->submit([](Connection &) { return 0; })));
}
void BM_AuditCount_Layer(benchmark::State &state)
{
    Layer &l = layer();
    for (auto _ : state)
        benchmark::DoNotOptimize(await(l.repository.getTotalCount(filter())));
}
void BM_AuditCount_Raw(benchmark::State &state)
{
    // count(*) answers a single row, so rows() returns 1 here; the total itself is read as that
    // row's text.
    Raw &r = raw();
    for (auto _ : state)
        benchmark::DoNotOptimize(r.rows(QStringLiteral("SELECT count(*) FROM audit_logs WHERE ") + auditWhere,
                                        {QString::fromLatin1(parish)}));
}
void BM_AuditSearch_Layer(benchmark::State &state)
{
    Layer &l = layer();
    for (auto _ : state)
        benchmark::DoNotOptimize(await(l.repository.getLogs(filter(search), 50)).size());
}
void BM_AuditSearch_Raw(benchmark::State &state)
{
    Raw &r = raw();
    // Lowered once here, as unicode_lower does to the columns. It is bound five times below, once
    // for each LIKE in auditSearch, after the parish.
    const QString pattern = db::likeContainsPattern(search.toLower());
    for (auto _ : state)
        benchmark::DoNotOptimize(r.rows(QStringLiteral("SELECT * FROM audit_logs WHERE ") + auditWhere + auditSearch
                                            + QStringLiteral(" ORDER BY created_at DESC, id DESC LIMIT 50"),
                                        {QString::fromLatin1(parish), pattern, pattern, pattern, pattern, pattern}));
}

// The palette's nine record searches, written out by hand.
void BM_PaletteSearch_Layer(benchmark::State &state)
{
    Layer &l = layer();
    for (auto _ : state)
        benchmark::DoNotOptimize(await(l.service.search(QStringLiteral("-976"), std::nullopt, QString::fromLatin1(parish))).size());
}
void BM_PaletteSearch_Raw(benchmark::State &state)
{
    Raw &r = raw();
    const QList<std::pair<QString, QStringList>> tables{
        {"baptisms", {"baptized_first_name", "baptized_last_name", "father_first_name", "father_last_name",
                      "mother_first_name", "mother_last_name", "baptism_number"}},
        {"first_communions", {"first_name", "last_name", "school_name", "certificate_number"}},
        {"confirmations", {"first_name", "last_name", "confirmation_name", "certificate_number"}},
        {"marriages", {"husband_first_name", "husband_last_name", "wife_first_name", "wife_last_name", "certificate_number"}},
        {"funerals", {"deceased_first_name", "deceased_last_name", "funeral_act_number", "cemetery_name"}},
        {"families", {"family_name", "address_street", "address_city", "address_postal_code"}},
        {"family_card_people", {"first_name", "last_name", "contact_info"}},
        {"intentions", {"description", "ordered_by", "time"}},
        {"masses", {"mass_time", "notes"}},
    };
    const QString q = QStringLiteral("-976");
    // The spellings to try: as typed, lower, upper and capitalised. For "-976" all four are equal,
    // so one form is left and each column gets one LIKE.
    QStringList forms{q, q.toLower(), q.toUpper(), q.left(1).toUpper() + q.mid(1).toLower()};
    forms.removeDuplicates();
    QList<std::pair<QString, QStringList>> statements;
    for (const auto &[table, columns] : tables) {
        QStringList any;
        QStringList args{QString::fromLatin1(parish)};
        for (const QString &c : columns)
            for (const QString &f : forms) {
                // Conditions and arguments grow in step, after the parish that fills the first
                // placeholder. baptisms, with seven columns and one form, ends up with seven LIKEs
                // and eight arguments.
                any << c + QStringLiteral(" LIKE ? ESCAPE '\\'");
                args << db::likeContainsPattern(f);
            }
        statements << std::pair{QStringLiteral("SELECT * FROM %1 WHERE parish_id = ? AND is_deleted = 0 AND (%2) LIMIT 6")
                                    .arg(table, any.join(QStringLiteral(" OR "))),
                                args};
    }
    // The SQL texts were joined above, outside the timing; preparing, binding and stepping the
    // nine statements is inside it.
    for (auto _ : state) {
        int n = 0;
        for (const auto &[sql, args] : statements)
            n += r.rows(sql, args);
        benchmark::DoNotOptimize(n);
    }
}

} // namespace

// Wall time is needed because the layer's SQL runs on the database thread, whose work this
// thread's CPU time would miss. UseRealTime also adds the "/real_time" ending that main's names
// rely on.
BENCHMARK(BM_AuditPage_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AuditPage_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DatabaseHop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AuditCount_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AuditCount_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AuditSearch_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_AuditSearch_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaletteSearch_Layer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PaletteSearch_Raw)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char **argv)
{
    // The names must match the registered ones, ending included. BM_DatabaseHop has no raw
    // counterpart and so stands in no pair.
    return runWithRatios(argc, argv,
                         {{"BM_AuditPage_Layer/real_time", "BM_AuditPage_Raw/real_time"},
                          {"BM_AuditCount_Layer/real_time", "BM_AuditCount_Raw/real_time"},
                          {"BM_AuditSearch_Layer/real_time", "BM_AuditSearch_Raw/real_time"},
                          {"BM_PaletteSearch_Layer/real_time", "BM_PaletteSearch_Raw/real_time"}});
}
