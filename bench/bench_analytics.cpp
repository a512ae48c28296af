// The whole statistics bundle of a parish with 100 000 records across the tables it reads,
// beside the least raw SQLite reading that gives its figures, in one run. Prints the ratio at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"

#include "features/analytics/data/analytics_calculator_service.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The year and the clock are fixed so that the sample data and the figures stay the same whatever
// day the benchmark runs.
constexpr int year = 2025;
const QDateTime now(QDate(2025, 11, 15), QTime(12, 0));

// Gives a row the table will accept: "x" for required text and 1 for any other required type. The
// parish and the deleted flag are set last, so they replace the placeholders, and callers
// overwrite more columns in the same way.
QVariantMap required(const db::TableInfo &table)
{
    QVariantMap values;
    for (const auto &c : table.columnList())
        if (c.isRequiredOnInsert())
            values.insert(c.sqlName(), c.type() == db::ValueType::Text ? QVariant(QStringLiteral("x")) : QVariant(1));
    values.insert(QStringLiteral("parish_id"), QStringLiteral("p1"));
    values.insert(QStringLiteral("is_deleted"), 0);
    return values;
}

// Day i of year y at 10:00 local time, starting over after 365 days. For i = 400 and 2025 the
// remainder is 35, which gives 5 February. The offset never passes 364, so the date stays within
// y.
qint64 dayOf(int i, int y) { return db::DateTime(QDateTime(QDate(y, 1, 1).addDays(i % 365), QTime(10, 0))).storedSeconds(); }

// One filled database shared by both benchmarks, so they read the same rows. The fills come to 90
// 000 records, and 2000 families with 4 members each bring the total to 100 000.
struct Store : BenchDatabase, SharedFixture<Store> {
    Store()
    {
        database->run([](db::Connection &c) {
            static const db::BaptismsTable baptisms;
            static const db::MarriagesTable marriages;
            static const db::FuneralsTable funerals;
            static const db::ConfirmationsTable confirmations;
            static const db::IntentionsTable intentions;
            static const db::OfferingsTable offerings;
            static const db::FamiliesTable families;
            static const db::FamilyMembersTable members;
            c.transaction([&] {
                // Rows spread over three years, so the compared years have something to read.
                const auto fill = [&](const db::TableInfo &table, int count, const char *dateColumn,
                                      const std::function<void(QVariantMap &, int)> &more) {
                    // One map serves all rows of a table, so a value stays until it is
                    // overwritten. A callback must therefore set its columns on every call, not
                    // just for some rows.
                    QVariantMap row = required(table);
                    for (int i = 0; i < count; ++i) {
                        const QString id = QStringLiteral("%1-%2").arg(table.tableName()).arg(i);
                        row.insert(QStringLiteral("id"), id);
                        // Act numbers take the row's id, such as "baptisms-7", so they differ from
                        // row to row instead of all being the placeholder "x". A table without
                        // such a required column is left alone.
                        for (const char *number : {"baptism_number", "certificate_number", "funeral_act_number"})
                            if (row.contains(QLatin1String(number)))
                                row.insert(QLatin1String(number), id);
                        // i % 3 picks 2025, 2024 or 2023. As 3 and 365 share no factor, the rows
                        // cover all 1095 combinations of day and year before one repeats.
                        row.insert(QLatin1String(dateColumn), dayOf(i, year - i % 3));
                        more(row, i);
                        c.insert(table, row);
                    }
                };
                fill(baptisms, 25000, "baptism_date", [](QVariantMap &r, int i) {
                    r.insert(QStringLiteral("baptized_first_name"), i % 2 ? QStringLiteral("Anna") : QStringLiteral("Jan"));
                    r.insert(QStringLiteral("birth_date"), dayOf(i, year - 1 - i % 5));
                });
                // One marriage in seven carries a different note, so the classifying by notes has
                // two kinds to tell apart.
                fill(marriages, 8000, "date_of_marriage", [](QVariantMap &r, int i) {
                    r.insert(QStringLiteral("notes"), i % 7 ? QStringLiteral("konkordatowy") : QStringLiteral("dyspensa"));
                    r.insert(QStringLiteral("husband_birth_date"), dayOf(i, year - 30));
                    r.insert(QStringLiteral("wife_birth_date"), dayOf(i, year - 28));
                });
                fill(funerals, 12000, "funeral_date", [](QVariantMap &r, int i) {
                    // Birth years run from 2005 down to 1936, which spreads the ages. The death
                    // date below uses the same day and year as the funeral date.
                    r.insert(QStringLiteral("birth_date"), dayOf(i, year - 20 - i % 70));
                    r.insert(QStringLiteral("death_date"), dayOf(i, year - i % 3));
                    r.insert(QStringLiteral("notes"), i % 3 ? QStringLiteral("opatrzony sakramentami") : QString());
                });
                // Nothing to add: the date and the required columns are enough here.
                fill(confirmations, 5000, "date_of_confirmation", [](QVariantMap &, int) {});
                fill(intentions, 20000, "intention_date", [](QVariantMap &r, int i) {
                    r.insert(QStringLiteral("description"), i % 2 ? QStringLiteral("Za śp. Jana") : QStringLiteral("Dziękczynna"));
                    r.insert(QStringLiteral("amount"), 50.0);
                });
                fill(offerings, 20000, "offering_date", [](QVariantMap &r, int i) {
                    // Amounts run from 10 to 99 in whole units, so the raw side can read them as
                    // integers without losing anything.
                    r.insert(QStringLiteral("amount"), 10.0 + i % 90);
                    r.insert(QStringLiteral("payment_method"), i % 4 ? QStringLiteral("cash") : QStringLiteral("blik"));
                    r.insert(QStringLiteral("description"), i % 5 ? QStringLiteral("taca") : QStringLiteral("remont"));
                });
                QVariantMap family = required(families);
                QVariantMap member = required(members);
                for (int i = 0; i < 2000; ++i) {
                    family.insert(QStringLiteral("id"), QStringLiteral("f-%1").arg(i));
                    // 40 street names over 2000 families, so 50 families share each street.
                    family.insert(QStringLiteral("address_street"), QStringLiteral("Ulica %1").arg(i % 40));
                    c.insert(families, family);
                    for (int m = 0; m < 4; ++m) {
                        member.insert(QStringLiteral("id"), QStringLiteral("m-%1-%2").arg(i).arg(m));
                        member.insert(QStringLiteral("family_id"), QStringLiteral("f-%1").arg(i));
                        member.insert(QStringLiteral("function"), m == 0 ? QStringLiteral("Ojciec") : QStringLiteral("Syn"));
                        // Birth years run from 1950 to 2019 and shift by one from member to
                        // member.
                        member.insert(QStringLiteral("date_of_birth"), dayOf(i + m, 1950 + (i + m) % 70));
                        c.insert(members, member);
                    }
                }
            });
        });
        // Opens the raw connection after the transaction has ended, so it finds the complete data.
        openRaw();
    }
};

void BM_Bundle_Layer(benchmark::State &state)
{
    // Fetched before the loop, so filling the database is never part of the measured time.
    Store &s = Store::get();
    // The service gets its clock as a function; the fixed one keeps anything counted up to today
    // the same between runs.
    AnalyticsCalculatorService service(*s.database, [] { return now; });
    AnalyticsFilter filter;
    filter.selectedYear = year;
    filter.comparisonYears = {year - 2, year - 1, year};
    int baptisms = 0;
    for (auto _ : state) {
        auto future = service.calculateAll(QStringLiteral("p1"), filter, {});
        // Waits by running this thread's event loop, for at most 5 ms a turn, so that work posted
        // back to this thread can go on while the future is pending.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        baptisms = future.result().sacraments.totalBaptisms;
    }
    // Shown beside the time as a check that the bundle really found the sample rows.
    state.counters["baptisms"] = baptisms;
}

// The least reading that gives the bundle's figures, through raw SQLite into plain values:
// the years each table holds (its date column, each stored instant placed among the local New
// Year midnights of its span), the selected year's rows with the columns the figures come
// from, the year before and the other compared years counted in SQL (their offerings' amounts read
// to be summed), the families and their members. Dates stay the stored integers; each range's
// ends are found once. Left out: the classifying of each row, the sums, the lookups of the
// (here empty) priests, types and categories, and the hop to the database thread.
void BM_Bundle_RawRead(benchmark::State &state)
{
    Store &s = Store::get();
    struct Read {
        const char *table;
        const char *date;
        const char *columns; // the selected year's
    };
    static const Read reads[] = {
        {"baptisms", "baptism_date", "baptized_first_name, birth_date"},
        {"confirmations", "date_of_confirmation", ""},
        {"marriages", "date_of_marriage", "notes, place_of_marriage, husband_birth_date, wife_birth_date"},
        {"funerals", "funeral_date", "birth_date, death_date, cause_of_death, priest_performing, notes"},
        {"intentions", "intention_date", "intention_type_id, priest_id, description, amount"},
        {"offerings", "offering_date", "amount, category_id, description, intention_id, campaign_id, payment_method"},
    };
    const QByteArray parish("p1");
    // Prepares, binds, steps and finalizes one query and hands each row to the callback. Parameter
    // 1 is the parish in every query; 2 and 3 are bound when a range is given, so SQL that
    // mentions them must come with one.
    const auto run = [&](const QByteArray &sql, std::optional<std::pair<qint64, qint64>> range, auto &&row) {
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(s.raw, sql.constData(), int(sql.size()), &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, parish.constData(), int(parish.size()), SQLITE_TRANSIENT);
        if (range) {
            sqlite3_bind_int64(stmt, 2, range->first);
            sqlite3_bind_int64(stmt, 3, range->second);
        }
        while (sqlite3_step(stmt) == SQLITE_ROW)
            row(stmt);
        sqlite3_finalize(stmt);
    };
    // Both ends are inclusive, from 1 January 00:00:00 to 31 December 23:59:59 local time. Since
    // stored dates are whole seconds, no instant of the year falls outside.
    const auto yearRange = [](int y) {
        return std::pair{QDateTime(QDate(y, 1, 1), QTime(0, 0)).toSecsSinceEpoch(),
                         QDateTime(QDate(y, 12, 31), QTime(23, 59, 59)).toSecsSinceEpoch()};
    };
    // The program's parish condition: entries written without a parish count for every parish.
    const QByteArray live(" WHERE (parish_id = ?1 OR parish_id = '' OR parish_id IS NULL) AND is_deleted = 0");
    const QByteArray within(" >= ?2 AND ");
    qsizetype rows = 0;
    for (auto _ : state) {
        // New containers for each iteration, so each one pays for its own memory growth.
        std::vector<QString> texts;
        std::vector<qint64> numbers;
        std::vector<bool> years;
        // Text becomes a QString and anything else an integer, with NULL read as 0. That is enough
        // for measuring the reading, though the values lose track of their columns.
        const auto readRow = [&](sqlite3_stmt *stmt) {
            for (int col = 0; col < sqlite3_column_count(stmt); ++col) {
                if (sqlite3_column_type(stmt, col) == SQLITE_TEXT)
                    texts.push_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)),
                                                      sqlite3_column_bytes(stmt, col)));
                else
                    numbers.push_back(sqlite3_column_int64(stmt, col));
            }
            ++rows;
        };
        for (const Read &read : reads) {
            std::vector<qint64> instants;
            run(QByteArray("SELECT ") + read.date + " FROM " + read.table + live + " AND " + read.date + " IS NOT NULL",
                std::nullopt, [&](sqlite3_stmt *stmt) { instants.push_back(sqlite3_column_int64(stmt, 0)); });
            // An empty table has no smallest or largest instant, and the iterators below could not
            // be dereferenced.
            if (instants.empty())
                continue;
            const auto [low, high] = std::minmax_element(instants.cbegin(), instants.cend());
            // Just the two extreme instants are turned into calendar dates. The rest are compared
            // as integers, which spares a time zone lookup per row.
            const int first = QDateTime::fromSecsSinceEpoch(*low).date().year();
            std::vector<qint64> newYears;
            for (int y = first + 1; y <= QDateTime::fromSecsSinceEpoch(*high).date().year(); ++y)
                newYears.push_back(QDateTime(QDate(y, 1, 1), QTime(0, 0)).toSecsSinceEpoch());
            // One slot more than there are midnights. Data from 2023 to 2025 has two boundaries,
            // the starts of 2024 and 2025, and so three years.
            years.assign(newYears.size() + 1, false);
            for (const qint64 at : instants)
                years[std::size_t(std::upper_bound(newYears.cbegin(), newYears.cend(), at) - newYears.cbegin())] = true;
        }
        // Names the date column twice, giving "date >= ?2 AND date <= ?3" after the parish
        // condition.
        const auto inRange = [&](const Read &read) { return live + " AND " + read.date + within + read.date + " <= ?3"; };
        for (const Read &read : reads) {
            // The comma appears only when more columns follow; confirmations have none, and a
            // trailing comma would be a syntax error.
            const QByteArray columns = QByteArray(read.date) + (*read.columns ? ", " : "") + read.columns;
            run("SELECT " + columns + " FROM " + read.table + inRange(read), yearRange(year), readRow);
        }
        // The year before and the other compared years (the selected year's totals are its rows').
        for (int y : {year - 1, year - 2}) {
            for (const Read &read : reads) {
                // Offerings return a row for each amount, while the other tables return a single
                // row with the count, which also adds 1 to the row counter.
                const bool sum = QByteArray(read.table) == "offerings";
                run(QByteArray(sum ? "SELECT amount FROM " : "SELECT COUNT(*) FROM ") + read.table + inRange(read),
                    yearRange(y), readRow);
            }
        }
        run("SELECT id, address_street, attention_required FROM families" + live, std::nullopt, readRow);
        // Members are matched to the parish through their family. The deleted flag is checked on
        // both levels, so members of a deleted family drop out too.
        run("SELECT family_id, function, member_role, date_of_birth, is_deceased FROM family_members WHERE is_deleted = 0 "
            "AND family_id IN (SELECT id FROM families" + live + ")",
            std::nullopt, readRow);
        // Makes the results count as used, so the compiler can't drop the work that filled them.
        benchmark::DoNotOptimize(texts.data());
        benchmark::DoNotOptimize(numbers.data());
        benchmark::DoNotOptimize(years.size());
    }
    // rows grows over all iterations, so the division gives the rows read in one.
    state.counters["rows"] = double(rows) / double(state.iterations());
}

// Measured by the wall clock, because the layer works on a database thread whose time this
// thread's CPU clock would not include. Iterations and UseRealTime also become part of the
// benchmark's name, so the pair given in main has to change with them.
BENCHMARK(BM_Bundle_Layer)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Bundle_RawRead)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the layer benchmark runs, since its wait loop processes events.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_Bundle_Layer/iterations:5/real_time", "BM_Bundle_RawRead/iterations:5/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Drops the shared database while the application object is still alive, instead of leaving it
    // to the destruction of statics after main.
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
