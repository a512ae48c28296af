// The first communion register on 100 000 entries: opening the list (watch to sorted
// published list) beside a bare read and sort, a search and a filter change (school and
// celebrant), and the CSV export, parse and import beside their bare baselines. Prints the
// register/baseline ratios at the end.

#include "register_bench.h"

#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/first_communions/data/repositories/first_communion_repository_impl.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"

using namespace bench;

namespace {

// The static members here are what RegisterBench uses to drive this register, and main does no
// more than start that template. One lazily built sample feeds the work: fill maps it to rows for
// the database, while listBaseline and baselineKey supply the bare list side from those stored
// rows. The CSV members come in pairs, with buildCsv and parseCsv calling the register's own code
// and bareCsv and actByHand doing the same job by hand. Both hand-written members depend on one
// order of 23 columns, so a column change has to reach them together.
struct FirstCommunions {
    using Entry = first_communions::FirstCommunion;
    using Repository = first_communions::FirstCommunionRepository;
    using RepositoryImpl = first_communions::FirstCommunionRepositoryImpl;
    using Local = first_communions::FirstCommunionLocalDatasource;
    using Notifier = first_communions::FirstCommunionNotifier;
    using Csv = first_communions::FirstCommunionCsvDataSource;

    static constexpr bool sorts = false;
    static constexpr bool imports = true;

    static const auto &descriptor() { return first_communions::firstCommunionDescriptor(); }

    static const QList<Entry> &sample()
    {
        // Built on the first call and then shared by reference, so the cost of making the entries
        // is paid once per process and later callers see identical data.
        static const QList<Entry> entries = makeSample<Entry>([](Entry &c, int i, const db::DateTime &now) {
            fillBookEntry(c, i, now);
            // Dates step by one minute per entry, which keeps them distinct: entry 0 is born at
            // 1'400'000'000'000 ms and entry 10 is 600'000 ms later. Baptism uses the same step
            // from a base 10'000'000'000 ms higher, so it follows birth by about 116 days in every
            // entry.
            c.birthDate = db::DateTime::fromMSecs(1'400'000'000'000LL + i * 60'000LL, false);
            c.communionDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            c.placeOfCommunion = QStringLiteral("Kościół św. Anny");
            c.celebrantName = QStringLiteral("ks. Piotr Nowak");
            c.fatherName = QStringLiteral("Adam Nowak");
            c.motherName = QStringLiteral("Ewa Nowak");
            c.motherMaidenName = QStringLiteral("Mazur");
            c.baptismDate = db::DateTime::fromMSecs(1'410'000'000'000LL + i * 60'000LL, false);
            c.baptismParish = QStringLiteral("Parafia św. Floriana");
            c.baptismActNumber = QStringLiteral("%1/2015").arg(i % 400);
            // Schools run from 0 to 11 and classes from 3a to 3d. As 4 divides 12, the school
            // fixes the class: entry 6 and entry 18 are both in school 6, class 3c.
            c.schoolName = QStringLiteral("Szkoła Podstawowa nr %1").arg(i % 12);
            c.className = QStringLiteral("3%1").arg(QChar(u'a' + i % 4));
        });
        return entries;
    }

    static void prepare(Connection &c) { ParishMirrorMixin::ensureParishExists(c, registerParish); }
    static void fill(Connection &c, AppDatabase &database)
    {
        // The parish is ensured before the first entry is inserted.
        prepare(c);
        for (const Entry &e : sample())
            c.insert(database.firstCommunions(), first_communions::firstCommunionToRow(e));
    }
    static void configure(Notifier::Inputs &in) { in.hasMoreFrom = Notifier::hasMoreFrom; }

    // Numbers run from 10 to 909 and then repeat: round 0 gives nowak-10, round 899 gives
    // nowak-909, round 900 gives nowak-10 again. Two consecutive rounds therefore never search for
    // the same text.
    static QString searchText(int round) { return QStringLiteral("nowak-%1").arg(round % 900 + 10); }
    static RegisterFilterParams filterAt(int round)
    {
        first_communions::FirstCommunionFilterParams filter;
        // Gives 1 to 10, all of them school numbers present in the sample, and changes with each
        // round: round 9 asks for nr 10, round 10 for nr 1.
        filter.school = QStringLiteral("nr %1").arg(round % 10 + 1);
        filter.celebrant = QStringLiteral("nowak");
        return filter.toRegister();
    }

    static auto listBaseline()
    {
        // The database is made here, when the baseline is requested, and not in the returned
        // function, which does just the select. Capturing the shared pointer by value keeps the
        // database alive for as long as a copy of that function exists.
        auto filled = std::make_shared<RegisterBench<FirstCommunions>::FilledDatabase>();
        return [filled] { return filled->database->run([&](Connection &c) { return c.select(filled->database->firstCommunions()); }); };
    }
    static auto baselineKey(const db::FirstCommunionEntry &row)
    {
        // Works on the stored row, so the baseline can sort without first turning rows into
        // entries.
        return storedSortKey(row.certificateNumber, row.communionDate);
    }

    static QString buildCsv(const QList<Entry> &entries) { return Csv::buildCsv(entries); }
    static QList<Entry> parseCsv(const QString &text) { return Csv::parseCsvString(text, registerParish); }
    static QString bareCsv(const QList<Entry> &entries)
    {
        // The header comes from the register's column list but the cells below are placed by hand,
        // so their order must follow that list.
        HandCsv csv(Csv::columns());
        for (const Entry &c : entries)
            csv.row()
                .cell(c.id)
                .cell(c.parishId)
                .cell(c.firstName)
                .cell(c.lastName)
                .cell(c.birthDate)
                .cell(c.birthPlace)
                .cell(c.communionDate)
                .cell(c.placeOfCommunion)
                .cell(c.celebrantName)
                .cell(c.certificateNumber)
                .cell(c.bookNumber)
                .cell(c.pageNumber)
                .cell(c.entryNumberInBook)
                .cell(c.fatherName)
                .cell(c.motherName)
                .cell(c.motherMaidenName)
                .cell(c.baptismDate)
                .cell(c.baptismParish)
                .cell(c.baptismActNumber)
                .cell(c.schoolName)
                .cell(c.className)
                .cell(c.notes)
                .cell(c.isSynced ? QStringLiteral("1") : QStringLiteral("0"));
        return csv.take();
    }
    static Entry actByHand(const HandRow &row, const db::DateTime &now)
    {
        Entry c;
        c.id = row.text(0);
        c.parishId = row.text(1);
        c.firstName = row.text(2);
        c.lastName = row.text(3);
        c.birthDate = row.date(4);
        c.birthPlace = row.cell(5);
        // A communion date that can't be read falls back to now, whereas the birth and baptism
        // dates are taken as they come, with no fallback.
        c.communionDate = row.date(6).value_or(now);
        c.placeOfCommunion = row.cell(7);
        c.celebrantName = row.cell(8);
        c.certificateNumber = row.text(9);
        c.bookNumber = row.cell(10);
        c.pageNumber = row.cell(11);
        c.entryNumberInBook = row.cell(12);
        c.fatherName = row.cell(13);
        c.motherName = row.cell(14);
        c.motherMaidenName = row.cell(15);
        c.baptismDate = row.date(16);
        c.baptismParish = row.cell(17);
        c.baptismActNumber = row.cell(18);
        c.schoolName = row.cell(19);
        c.className = row.cell(20);
        c.notes = row.cell(21);
        c.isSynced = row.flag(22);
        // The 23 columns hold no timestamps, so both take the caller's now. Passing it in, instead
        // of reading the clock here, gives every act of one parse the same value.
        c.createdAt = now;
        c.updatedAt = now;
        return c;
    }
};

} // namespace

int main(int argc, char **argv) { return RegisterBench<FirstCommunions>::run(argc, argv); }
