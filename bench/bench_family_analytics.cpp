// The family statistics of a parish of 25 000 families with 100 000 members, beside a raw
// SQLite read of the same rows (the families' flags and creation times, the members' birth
// dates, functions and deaths) in one run. Prints the ratio at the end.

#include "database_fixture.h"
#include "ratio_reporter.h"

#include "features/families/analytics/family_analytics.h"
#include "features/families/data/mappers/family_mapper.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <vector>

namespace {

// With four members each, the loops below insert 25 000 × 4 = 100 000 members.
constexpr int familyCount = 25000;
constexpr int membersPerFamily = 4;
// A fixed moment, used both to date the seeded rows and as the time given to the statistics, so a
// run does not depend on the day it is made.
const QDateTime now(QDate(2027, 1, 15), QTime(12, 0));

struct Store : BenchDatabase, SharedFixture<Store> {
    Store()
    {
        database->run([](db::Connection &c) {
            static const db::FamiliesTable families;
            static const db::FamilyMembersTable members;
            static const db::ParishesTable parishes;
            const QStringList functions{"Ojciec", "Matka", "Syn", "Córka", "Dziadek", "Babcia", QString::fromUtf8("Członek")};
            // One transaction around all the inserts: without it SQLite would commit each row by
            // itself and the seeding would take far longer.
            c.transaction([&] {
                c.insert(parishes, QVariantMap{{"id", "p1"}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
                for (int i = 0; i < familyCount; ++i) {
                    families::Family f = families::Family::initial(QStringLiteral("p1"));
                    f.id = QStringLiteral("fam-%1").arg(i);
                    f.familyName = QStringLiteral("Rodzina %1").arg(i);
                    f.attentionRequired = i % 9 == 0;
                    // Marks 500 of the 25 000 families as deleted, leaving 24 500. Their members
                    // get no such mark here, so a read of members has to look at the family's flag
                    // too.
                    f.isDeleted = i % 50 == 0;
                    // Creation times go back 0 to 699 days and then repeat: family 699 is the
                    // oldest, family 700 is dated now again.
                    f.createdAt = db::DateTime(now.addDays(-(i % 700)));
                    c.insert(families, families::FamilyMapper::toCompanion(f));
                    for (int m = 0; m < membersPerFamily; ++m) {
                        families::FamilyMember member = families::FamilyMember::initial(f.id);
                        member.id = QStringLiteral("mem-%1-%2").arg(i).arg(m);
                        member.firstName = QStringLiteral("Imię%1").arg(m);
                        member.lastName = QStringLiteral("Nazwisko");
                        member.function = functions[(i + m) % functions.size()];
                        member.isDeceased = (i + m) % 23 == 0;
                        // Where i + m is a multiple of 11 no birth date is set, so the reads meet
                        // missing ones too. The others stay valid calendar dates: years 1930 to
                        // 2024, months 1, 4, 7 or 10, days 1 to 28. For i = 10, m = 2 the year is
                        // 1930 + 96 % 95 = 1931, the month 7 and the day 11.
                        if ((i + m) % 11 != 0)
                            member.dateOfBirth = db::DateTime(QDateTime(QDate(1930 + (i * 7 + m * 13) % 95, 1 + m * 3, 1 + i % 28), QTime(0, 0)));
                        c.insert(members, families::FamilyMemberMapper::toCompanion(member));
                    }
                }
            });
        });
        // Comes after the transaction, so the rows are already committed when the raw handle reads
        // them.
        openRaw();
    }
};

void BM_Statistics_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    int members = 0;
    for (auto _ : state) {
        auto future = families::loadFamilyAnalytics(*s.database, QStringLiteral("p1"), now);
        // Keeps this thread's events running until the future finishes, so work that is delivered
        // through the event loop can complete. The call does not sleep when nothing is pending; 5
        // ms only bounds one pass.
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        members = future.result().totalMembers;
    }
    state.counters["members"] = members;
}

// The same rows read through raw SQLite into plain values, without counting them.
void BM_Statistics_RawRead(benchmark::State &state)
{
    Store &s = Store::get();
    const QByteArray parish("p1");
    qsizetype members = 0;
    for (auto _ : state) {
        struct FamilyRow {
            bool attention;
            qint64 created;
        };
        struct MemberRow {
            // Optional because a NULL column reads as 0 through sqlite3_column_int64, and 0 is
            // also a valid time.
            std::optional<qint64> born;
            QString function;
            bool deceased;
        };
        std::vector<FamilyRow> families;
        std::vector<MemberRow> rows;
        sqlite3_stmt *stmt = nullptr;
        // Preparing inside the loop makes the compiling of the SQL part of each measured round.
        sqlite3_prepare_v2(s.raw, "SELECT attention_required, created_at FROM families WHERE parish_id = ?1 AND is_deleted = 0",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, parish.constData(), int(parish.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            families.push_back({sqlite3_column_int(stmt, 0) != 0, sqlite3_column_int64(stmt, 1)});
        // Finalized before the same pointer takes the second statement, which would otherwise leak
        // the first.
        sqlite3_finalize(stmt);
        // The join is what leaves out members of deleted families.
        sqlite3_prepare_v2(s.raw,
                           "SELECT m.date_of_birth, m.function, m.is_deceased FROM family_members m JOIN families f ON "
                           "f.id = m.family_id WHERE f.parish_id = ?1 AND f.is_deleted = 0 AND m.is_deleted = 0",
                           -1, &stmt, nullptr);
        sqlite3_bind_text(stmt, 1, parish.constData(), int(parish.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            MemberRow r;
            if (sqlite3_column_type(stmt, 0) != SQLITE_NULL)
                r.born = sqlite3_column_int64(stmt, 0);
            // The text is copied into the QString, since SQLite's pointer holds only until the
            // next step or the finalize.
            r.function = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 1)),
                                           sqlite3_column_bytes(stmt, 1));
            r.deceased = sqlite3_column_int(stmt, 2) != 0;
            rows.push_back(std::move(r));
        }
        sqlite3_finalize(stmt);
        members = qsizetype(rows.size());
        // The family rows are not used after being filled, so this keeps the compiler from
        // dropping them.
        benchmark::DoNotOptimize(families.data());
    }
    state.counters["members"] = double(members);
}

// The iteration count and the real time setting become part of the benchmark's name, so a change
// here must also be made in the names listed in main.
BENCHMARK(BM_Statistics_Layer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Statistics_RawRead)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_Statistics_Layer/iterations:10/real_time", "BM_Statistics_RawRead/iterations:10/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Releases the store while the application object still exists, instead of leaving it to
    // static destruction after main.
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
