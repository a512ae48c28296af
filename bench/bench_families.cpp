// A parish of 25 000 families with 100 000 members: the live family list's first delivery and
// one search over family and member texts, each beside the same SQL through raw SQLite (rows
// read into records column by column) in one run. Prints the ratios at the end.

#include "ratio_reporter.h"

#include "data/local/app_database.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/data/mappers/family_mapper.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <memory>

using families::Family;

namespace {

constexpr int familyCount = 25000;
constexpr int membersPerFamily = 4;
const QString searchText = QStringLiteral("Zieliń");

struct Store {
    QTemporaryDir documents;
    std::unique_ptr<db::AppDatabase> database;
    std::unique_ptr<families::FamilyLocalDatasourceImpl> source;
    sqlite3 *raw = nullptr;

    Store()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("bench")));
        database->run([](db::Connection &c) {
            static const db::FamiliesTable families;
            static const db::FamilyMembersTable members;
            static const db::ParishesTable parishes;
            const QStringList streets{"Lipowa", "Długa", "Krótka", "Słoneczna", "Polna", "Leśna", "Ogrodowa", "Kościelna"};
            const QStringList names{"Nowak", "Kowalski", "Wiśniewski", "Wójcik", "Kowalczyk", "Kamiński", "Lewandowski", "Zieliński"};
            c.transaction([&] {
                c.insert(parishes, QVariantMap{{"id", "p1"}, {"name", "Parafia"}, {"city", "X"}, {"postal_code", "00-000"}});
                for (int i = 0; i < familyCount; ++i) {
                    Family f = Family::initial(QStringLiteral("p1"));
                    f.id = QStringLiteral("fam-%1").arg(i);
                    f.familyName = names[i % names.size()] + QStringLiteral("owie %1").arg(i);
                    f.addressStreet = streets[(i / 7) % streets.size()];
                    f.addressHouseNumber = QString::number(1 + i % 120);
                    f.addressCity = QStringLiteral("Kraków");
                    c.insert(families, families::FamilyMapper::toCompanion(f));
                    for (int m = 0; m < membersPerFamily; ++m) {
                        families::FamilyMember member = families::FamilyMember::initial(f.id);
                        member.id = QStringLiteral("mem-%1-%2").arg(i).arg(m);
                        member.firstName = QStringLiteral("Imię%1").arg(m);
                        member.lastName = names[(i + m) % names.size()];
                        member.contactInfo = QStringLiteral("600 %1").arg(i);
                        c.insert(members, families::FamilyMemberMapper::toCompanion(member));
                    }
                }
            });
        });
        source = std::make_unique<families::FamilyLocalDatasourceImpl>(*database);
        const QString path = QDir(documents.path()).filePath(QStringLiteral("databases/bench/sorvia.sqlite"));
        sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    }
    ~Store()
    {
        sqlite3_close(raw);
        source.reset();
        database->close().waitForFinished();
        db::setDocumentsDirectoryOverride({});
    }
    static std::unique_ptr<Store> &holder()
    {
        static std::unique_ptr<Store> store;
        return store;
    }
    static Store &get()
    {
        if (!holder())
            holder() = std::make_unique<Store>();
        return *holder();
    }
};

// The same query's rows read into records, column by column.
QList<Family> rawFamilies(sqlite3 *raw, const char *sql, const QList<QByteArray> &args)
{
    sqlite3_stmt *stmt = nullptr;
    sqlite3_prepare_v2(raw, sql, -1, &stmt, nullptr);
    for (int i = 0; i < args.size(); ++i)
        sqlite3_bind_text(stmt, i + 1, args[i].constData(), int(args[i].size()), SQLITE_TRANSIENT);
    QList<Family> out;
    auto text = [&](int col) -> std::optional<QString> {
        if (sqlite3_column_type(stmt, col) == SQLITE_NULL)
            return std::nullopt;
        return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, col)), sqlite3_column_bytes(stmt, col));
    };
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        Family f;
        f.id = *text(0);
        f.parishId = *text(1);
        f.addressStreet = text(2);
        f.addressHouseNumber = text(3);
        f.addressApartmentNumber = text(4);
        f.addressPostalCode = text(5);
        f.addressCity = text(6);
        f.attentionRequired = sqlite3_column_int(stmt, 7);
        f.attentionNotes = text(8);
        f.financialNotes = text(9);
        f.notes = text(10);
        f.familyName = text(11);
        f.priestId = text(12);
        f.createdAt = db::DateTime::fromMSecs(sqlite3_column_int64(stmt, 13) * 1000, true).toLocal();
        f.updatedAt = db::DateTime::fromMSecs(sqlite3_column_int64(stmt, 14) * 1000, true).toLocal();
        f.isSynced = sqlite3_column_int(stmt, 15);
        f.isDeleted = sqlite3_column_int(stmt, 16);
        out << f;
    }
    sqlite3_finalize(stmt);
    return out;
}

#define FAMILY_COLUMNS                                                                                                 \
    "id, parish_id, address_street, address_house_number, address_apartment_number, address_postal_code, "            \
    "address_city, attention_required, attention_notes, financial_notes, notes, family_name, priest_id, created_at, "  \
    "updated_at, is_synced, is_deleted"

void BM_WatchFirstList_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        std::optional<QList<Family>> got;
        auto subscription = s.source->watchFamilies(QStringLiteral("p1"), [&](const Result<QList<Family>> &r) {
            if (!got)
                got = r.value_or(QList<Family>{});
        });
        while (!got)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = got->size();
    }
    state.counters["rows"] = double(rows);
}

void BM_WatchFirstList_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = rawFamilies(s.raw,
                           "SELECT " FAMILY_COLUMNS " FROM families WHERE is_deleted = 0 AND parish_id = ? "
                           "ORDER BY address_street ASC, address_house_number ASC LIMIT 5000",
                           {"p1"})
                   .size();
    state.counters["rows"] = double(rows);
}

void BM_Search_Layer(benchmark::State &state)
{
    Store &s = Store::get();
    qsizetype rows = 0;
    for (auto _ : state) {
        auto future = s.source->searchFamilies(QStringLiteral("p1"), searchText);
        while (!future.isFinished())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        rows = future.result().size();
    }
    state.counters["rows"] = double(rows);
}

void BM_Search_Raw(benchmark::State &state)
{
    Store &s = Store::get();
    const QByteArray pattern = (QStringLiteral("%") + searchText + QStringLiteral("%")).toUtf8();
    qsizetype rows = 0;
    for (auto _ : state)
        rows = rawFamilies(
                   s.raw,
                   "SELECT " FAMILY_COLUMNS " FROM families WHERE is_deleted = 0 AND parish_id = ?1 AND (family_name LIKE ?2 "
                   "OR address_street LIKE ?2 OR address_city LIKE ?2 OR notes LIKE ?2 OR id IN (SELECT family_id FROM family_members "
                   "WHERE is_deleted = 0 AND (first_name LIKE ?2 OR last_name LIKE ?2 OR confirmation_name LIKE ?2 OR "
                   "contact_info LIKE ?2))) ORDER BY family_name ASC, address_street ASC, "
                   "address_house_number ASC LIMIT 5000",
                   {"p1", pattern})
                   .size();
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_WatchFirstList_Layer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_WatchFirstList_Raw)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Search_Layer)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_Search_Raw)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_WatchFirstList_Layer/iterations:10/real_time", "BM_WatchFirstList_Raw/iterations:10/real_time"},
                            {"BM_Search_Layer/iterations:10/real_time", "BM_Search_Raw/iterations:10/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Store::holder().reset();
    benchmark::Shutdown();
    return 0;
}
