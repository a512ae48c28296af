// The marriage register on 100 000 acts: opening the list (watch to sorted published list), a
// search, a filter change and a sort, and the CSV export and parse, each beside a bare
// baseline where there is one. Prints the register/baseline ratios at the end.

#include "register_bench.h"

#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

using namespace bench;

namespace {

// Describes the marriage register to RegisterBench as a bundle of types and static functions,
// which main hands over and runs. sample() keeps the acts in memory, fill() writes those same acts
// to a database, and the list baseline reads from a filled one. For the CSV, buildCsv and parseCsv
// call the register's own code, while bareCsv and actByHand do the work cell by cell and have to
// agree on one column order. searchText and filterAt are fitted to the values sample() generates,
// so a change to one means checking the others.
struct Marriages {
    using Entry = marriages::Marriage;
    using Repository = marriages::MarriageRepository;
    using RepositoryImpl = marriages::MarriageRepositoryImpl;
    using Local = marriages::MarriageLocalDatasource;
    using Notifier = marriages::MarriageNotifier;
    using Csv = marriages::MarriageCsvDataSource;

    static constexpr bool sorts = true;
    static constexpr bool imports = false;

    static const auto &descriptor() { return marriages::marriageDescriptor(); }

    // Built on the first call and shared by reference from then on. The ids are random, so they
    // differ from one process to the next.
    static const QList<Entry> &sample()
    {
        static const QList<Entry> acts = makeSample<Entry>([](Entry &m, int i, const db::DateTime &now) {
            m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
            m.parishId = registerParish;
            m.certificateNumber = QStringLiteral("%1/2024").arg(i + 1);
            m.husbandFirstName = QStringLiteral("Jan");
            // Surnames repeat with different periods, 977 here and 613 for the wife, so the two
            // spouses' numbers do not run in step: act 700 joins Kowalski-700 with Nowak-87.
            m.husbandLastName = QStringLiteral("Kowalski-%1").arg(i % 977);
            m.husbandReligion = QStringLiteral("rzymskokatolickie");
            // One minute per act. The LL suffix keeps the product in 64 bits; as a 32-bit int it
            // would overflow from act 35 792 on.
            m.husbandBirthDate = db::DateTime::fromMSecs(1'000'000'000'000LL + i * 60'000LL, false);
            m.husbandBirthPlace = QStringLiteral("Kraków");
            m.wifeFirstName = QStringLiteral("Anna");
            m.wifeLastName = QStringLiteral("Nowak-%1").arg(i % 613);
            m.wifeReligion = QStringLiteral("rzymskokatolickie");
            m.wifeBirthDate = db::DateTime::fromMSecs(1'010'000'000'000LL + i * 60'000LL, false);
            m.wifeBirthPlace = QStringLiteral("Tarnów");
            m.marriageDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            m.marriagePlace = QStringLiteral("Kościół św. Anny");
            m.priestPerforming = QStringLiteral("ks. Piotr Nowak");
            m.husbandWitnessName = QStringLiteral("Piotr Zieliński");
            m.wifeWitnessName = QStringLiteral("Maria Wójcik");
            m.bannsPublishedDates = QList<db::DateTime>{m.marriageDate};
            m.notes = QStringLiteral("Dyspensa od trzeciej zapowiedzi.");
            m.createdAt = now;
            m.updatedAt = now;
        });
        return acts;
    }

    static void fill(Connection &c, AppDatabase &database)
    {
        for (const Entry &m : sample())
            c.insert(database.marriages(), descriptor().toRow(m));
    }
    static void configure(Notifier::Inputs &in) { in.hasMoreFrom = Notifier::pageSize; }
    static std::unique_ptr<Notifier> makeNotifier(const Notifier::Inputs &in)
    {
        return std::make_unique<Notifier>(in, Notifier::Extra{});
    }

    // Gives the numbers 10 to 609, all below the 613 used for the wives' surnames, so each text
    // names a surname the sample has. Round 600 starts again at nowak-10.
    static QString searchText(int round) { return QStringLiteral("nowak-%1").arg(round % 600 + 10); }
    static RegisterFilterParams filterAt(int round)
    {
        marriages::MarriageFilterParams filter;
        // Each round moves the lower bound by 60 000 000 ms, the span of 1000 acts one minute
        // apart. Round 3 starts at the date of act 3000, and round 49, the furthest, at that of
        // act 49 000. Every husband is a Kowalski, so the date is what changes the result between
        // rounds.
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round % 50) * 60'000'000LL, false);
        filter.texts.insert(QStringLiteral("surname"), QStringLiteral("kowalski"));
        return filter;
    }

    // The same rows read by the store and sorted by the same keys, without the list.
    static auto listBaseline()
    {
        // The database is set up here, once, and not in the returned function. That function holds
        // both pointers because the store works on the database inside `filled`, which has to live
        // as long as the store is used.
        auto filled = std::make_shared<RegisterBench<Marriages>::FilledDatabase>();
        auto local = std::make_shared<Local>(*filled->database);
        return [filled, local] {
            auto read = local->fetchAll(registerParish);
            pump([&] { return read.isFinished(); });
            return read.result();
        };
    }
    static auto baselineKey(const Entry &m) { return storedSortKey(m.certificateNumber, m.marriageDate); }

    static const QString &number(const Entry &m) { return m.certificateNumber; }
    static const db::DateTime &date(const Entry &m) { return m.marriageDate; }

    static QString buildCsv(const QList<Entry> &acts) { return Csv::buildCsvString(acts); }
    static QList<Entry> parseCsv(const QString &text) { return Csv::parseCsvString(text, registerParish); }
    static QString bareCsv(const QList<Entry> &acts)
    {
        // The header comes from the exporter's own columns, so the 21 cells below must stay in
        // that order; a cell added or moved here has to follow in actByHand.
        HandCsv csv(Csv::exportColumns());
        for (const Entry &m : acts) {
            QString banns;
            for (const db::DateTime &d : m.bannsPublishedDates.value_or(QList<db::DateTime>{})) {
                // The separator goes before every date but the first, so two dates give "a; b". No
                // banns and an empty list both end as an empty cell.
                if (!banns.isEmpty())
                    banns += QStringLiteral("; ");
                banns += d.toIso8601();
            }
            csv.row()
                .cell(m.id)
                .cell(m.parishId)
                .cell(m.husbandFirstName)
                .cell(m.husbandLastName)
                .cell(m.husbandReligion)
                .cell(m.husbandBirthDate)
                .cell(m.husbandBirthPlace)
                .cell(m.wifeFirstName)
                .cell(m.wifeLastName)
                .cell(m.wifeReligion)
                .cell(m.wifeBirthDate)
                .cell(m.wifeBirthPlace)
                .cell(m.marriageDate)
                .cell(m.marriagePlace)
                .cell(m.certificateNumber)
                .cell(m.priestPerforming)
                .cell(m.husbandWitnessName)
                .cell(m.wifeWitnessName)
                .cell(m.notes)
                .cell(m.isSynced ? QStringLiteral("1") : QStringLiteral("0"))
                .cell(banns);
        }
        return csv.take();
    }
    // Reads the cells by the positions bareCsv writes, 0 for the id up to 20 for the banns. The
    // creation and update times are not among the columns, so both are taken from `now`.
    static Entry actByHand(const HandRow &row, const db::DateTime &now)
    {
        Entry m;
        m.id = row.text(0);
        m.parishId = row.text(1);
        m.husbandFirstName = row.text(2);
        m.husbandLastName = row.text(3);
        m.husbandReligion = row.cell(4);
        m.husbandBirthDate = row.date(5);
        m.husbandBirthPlace = row.cell(6);
        m.wifeFirstName = row.text(7);
        m.wifeLastName = row.text(8);
        m.wifeReligion = row.cell(9);
        m.wifeBirthDate = row.date(10);
        m.wifeBirthPlace = row.cell(11);
        m.marriageDate = row.date(12).value_or(db::DateTime());
        m.marriagePlace = row.cell(13);
        m.certificateNumber = row.text(14);
        m.priestPerforming = row.cell(15);
        m.husbandWitnessName = row.cell(16);
        m.wifeWitnessName = row.cell(17);
        m.notes = row.cell(18);
        m.isSynced = row.flag(19);
        if (const auto banns = row.cell(20)) {
            QList<db::DateTime> dates;
            // Splitting "a; b" at the semicolon leaves a space before b, which trimmed() removes
            // before parsing. A part that is not a date is dropped and the others are kept.
            for (const QStringView part : QStringView(*banns).split(QLatin1Char(';'), Qt::SkipEmptyParts))
                if (const auto d = db::DateTime::parseIso8601(part.trimmed()))
                    dates << *d;
            // With no readable date the field stays unset instead of holding an empty list.
            if (!dates.isEmpty())
                m.bannsPublishedDates = dates;
        }
        m.createdAt = now;
        m.updatedAt = now;
        return m;
    }
};

} // namespace

int main(int argc, char **argv) { return RegisterBench<Marriages>::run(argc, argv); }
