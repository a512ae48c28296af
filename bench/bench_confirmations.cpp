// The confirmation register on 100 000 acts: opening the list (watch to sorted published list)
// beside a bare read and sort, a search and a filter change (dates and bishop), and the CSV
// export, parse and import beside their bare baselines. Prints the register/baseline ratios at
// the end.

#include "register_bench.h"

#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/confirmations/data/repositories/confirmation_repository_impl.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"

using namespace bench;

namespace {

// Describes the confirmation register to the shared RegisterBench, which takes it as a template
// argument. The struct has no object state, only type aliases, constants and static functions. The
// sample fills the database, while bareCsv and actByHand do by hand what the register's own CSV
// source does.
struct Confirmations {
    using Entry = confirmations::Confirmation;
    using Repository = confirmations::ConfirmationRepository;
    using RepositoryImpl = confirmations::ConfirmationRepositoryImpl;
    using Local = confirmations::ConfirmationLocalDatasource;
    using Notifier = confirmations::ConfirmationNotifier;
    using Csv = confirmations::ConfirmationCsvDataSource;

    static constexpr bool sorts = false;
    static constexpr bool imports = true;

    static const auto &descriptor() { return confirmations::confirmationDescriptor(); }

    // Built on the first call and kept for the whole run, so later calls return the same list by
    // reference.
    static const QList<Entry> &sample()
    {
        static const QList<Entry> entries = makeSample<Entry>([](Entry &c, int i, const db::DateTime &now) {
            fillBookEntry(c, i, now);
            c.confirmationName = QStringLiteral("Teresa");
            // Acts stand one minute apart, so act 3 is dated 180 000 ms after act 0. The LL suffix
            // matters: i * 60 000 in a 32-bit int would overflow from i = 35 792.
            c.confirmationDate = db::DateTime::fromMSecs(1'700'000'000'000LL + i * 60'000LL, false);
            c.birthDate = db::DateTime::fromMSecs(1'200'000'000'000LL + i * 60'000LL, false);
            c.confirmationPlace = QStringLiteral("Kościół św. Anny");
            c.bishopPerforming = QStringLiteral("bp Jan Nowak-%1").arg(i % 12);
            c.witnessName = QStringLiteral("Ewa Mazur");
            c.witnessOriginParish = QStringLiteral("Parafia św. Floriana");
        });
        return entries;
    }

    static void prepare(Connection &c) { ParishMirrorMixin::ensureParishExists(c, registerParish); }
    static void fill(Connection &c, AppDatabase &database)
    {
        prepare(c);
        for (const Entry &e : sample())
            c.insert(database.confirmations(), confirmations::confirmationToRow(e));
    }
    static void configure(Notifier::Inputs &in) { in.trimSearch = false; }

    // Gives nowak-10 to nowak-909 and starts again after 900 rounds, so neighbouring rounds do not
    // ask for the same text.
    static QString searchText(int round) { return QStringLiteral("nowak-%1").arg(round % 900 + 10); }
    static RegisterFilterParams filterAt(int round)
    {
        confirmations::ConfirmationFilterParams filter;
        // The lower bound moves through the dates of the first ten acts: round 3 starts at act 3,
        // round 10 again at act 0. At most nine acts fall before it, so the date alone leaves out
        // very little.
        filter.dateFrom = db::DateTime::fromMSecs(1'700'000'000'000LL + (round % 10) * 60'000LL, false);
        filter.officiant = QStringLiteral("nowak");
        return filter;
    }

    static auto listBaseline()
    {
        // The database is filled here, once, when the baseline is made. The returned callable
        // shares ownership of it, and each call does only the select.
        auto filled = std::make_shared<RegisterBench<Confirmations>::FilledDatabase>();
        return [filled] { return filled->database->run([&](Connection &c) { return c.select(filled->database->confirmations()); }); };
    }
    static auto baselineKey(const db::Confirmation &row)
    {
        return storedSortKey(row.certificateNumber, row.dateOfConfirmation);
    }

    static QString buildCsv(const QList<Entry> &entries) { return Csv::buildCsv(entries); }
    static QList<Entry> parseCsv(const QString &text) { return Csv::parseCsvString(text, registerParish); }
    // The cells follow the order of Csv::columns(), and actByHand reads them back by position,
    // from id at 0 to isSynced at 17. A column added or moved must change in both.
    static QString bareCsv(const QList<Entry> &entries)
    {
        HandCsv csv(Csv::columns());
        for (const Entry &c : entries)
            csv.row()
                .cell(c.id)
                .cell(c.parishId)
                .cell(c.firstName)
                .cell(c.lastName)
                .cell(c.confirmationName)
                .cell(c.birthDate)
                .cell(c.birthPlace)
                .cell(c.confirmationDate)
                .cell(c.confirmationPlace)
                .cell(c.certificateNumber)
                .cell(c.bookNumber)
                .cell(c.pageNumber)
                .cell(c.entryNumberInBook)
                .cell(c.bishopPerforming)
                .cell(c.witnessName)
                .cell(c.witnessOriginParish)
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
        c.confirmationName = row.cell(4);
        c.birthDate = row.date(5);
        c.birthPlace = row.cell(6);
        // An act without a readable confirmation date gets the time passed in, while the birth
        // date above may stay empty.
        c.confirmationDate = row.date(7).value_or(now);
        c.confirmationPlace = row.cell(8);
        c.bookNumber = row.cell(10);
        c.pageNumber = row.cell(11);
        c.entryNumberInBook = row.cell(12);
        // Comes after cell 12 is read, because the entry number stands in for a missing
        // certificate number: with cell 9 absent and 45 in cell 12, the certificate number is 45.
        // With both absent it is an empty string.
        c.certificateNumber = row.cell(9).value_or(c.entryNumberInBook.value_or(QString()));
        c.bishopPerforming = row.cell(13);
        c.witnessName = row.cell(14);
        c.witnessOriginParish = row.cell(15);
        c.notes = row.cell(16);
        c.isSynced = row.flag(17);
        // bareCsv writes no timestamps, so both are set to the time passed in.
        c.createdAt = now;
        c.updatedAt = now;
        return c;
    }
};

} // namespace

int main(int argc, char **argv) { return RegisterBench<Confirmations>::run(argc, argv); }
