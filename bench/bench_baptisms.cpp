// The baptism register on 100 000 acts: opening the list (watch to sorted published list), the
// act-number sort, a search and a filter change, and the CSV export and import, each beside
// its bare baseline in one run. Prints the register/baseline ratios at the end.

#include "register_bench.h"

#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"

using namespace bench;

namespace {

struct Baptisms {
    using Entry = baptisms::Baptism;
    using Repository = baptisms::BaptismRepository;
    using RepositoryImpl = baptisms::BaptismRepositoryImpl;
    using Local = baptisms::BaptismLocalDatasource;
    using Notifier = baptisms::BaptismNotifier;
    using Csv = baptisms::BaptismCsvDataSource;

    static constexpr bool sorts = true;
    static constexpr bool imports = true;
    // The import beside the bare SQLite inserts of the same rows.
    static constexpr std::pair<const char *, BenchRun> importBaseline{"BM_Insert<RawDatabase>", &BM_Insert<RawDatabase>};

    static const auto &descriptor() { return baptisms::baptismDescriptor(); }

    static const QList<Entry> &sample()
    {
        static const QList<Entry> acts = [] {
            QList<Entry> out;
            out.reserve(rowCount);
            for (const db::Baptism &row : sampleRows())
                out.append(baptisms::baptismFromRow(row));
            return out;
        }();
        return acts;
    }

    // The file opened and created, as the layer's database is.
    static void prepare(Connection &c) { c.execute(QStringLiteral("SELECT 1")); }
    static void fill(Connection &c, AppDatabase &database)
    {
        prepare(c);
        for (const db::Baptism &b : sampleRows())
            c.insert(database.baptisms(), b);
    }

    static QString searchText(int round) { return QStringLiteral("kowalski-%1").arg(round % 900 + 10); }
    static RegisterFilterParams filterAt(int round)
    {
        RegisterFilterParams filter;
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round % 50) * 60'000'000LL, true);
        filter.officiant = QStringLiteral("nowak");
        return filter;
    }

    // The rows read from the hand-written SQLite file.
    static auto listBaseline()
    {
        auto raw = std::make_shared<RawDatabase>();
        raw->insertAll();
        return [raw] { return raw->readAll(); };
    }
    static auto baselineKey(const db::Baptism &row) { return ActNumberSortUtils::keyOf(row.baptismNumber, row.baptismDate.toQDateTime()); }

    static const QString &number(const Entry &b) { return b.baptismNumber; }
    static const db::DateTime &date(const Entry &b) { return b.baptismDate; }

    static QString buildCsv(const QList<Entry> &acts) { return Csv::buildCsvString(acts); }
    static QList<Entry> parseCsv(const QString &text) { return Csv::parseCsvString(text, registerParish); }
    static QList<QStringList> bareTable()
    {
        QList<QStringList> table{Csv::columns()};
        for (const auto &b : sample())
            table << QStringList{b.id, b.parishId, b.baptismNumber, b.baptizedFirstName, b.baptizedLastName,
                                 b.baptismDate.toIso8601(), b.birthPlace, b.birthCertificateNumber, b.priest.firstName,
                                 b.priest.lastName, b.priest.title.value_or(QString()), b.father.firstName, b.father.lastName,
                                 b.mother.firstName, b.mother.lastName, b.mother.maidenName.value_or(QString()),
                                 QStringLiteral("catholicMarriage"), b.godfather.firstName, b.godfather.lastName,
                                 b.godmother.firstName, b.godmother.lastName, QString(), b.notes.value_or(QString()),
                                 QStringLiteral("0")};
        return table;
    }
};

} // namespace

int main(int argc, char **argv) { return RegisterBench<Baptisms>::run(argc, argv); }
