/*
 * Checks for five registers that an act exported to CSV and imported again comes back equal. One
 * builder per register fills an act, and a shared template exports it, reads the text back and
 * compares the two. The data function stores one such check per register in a member list and
 * gives the test its index, so that list must be filled before a row runs. The test then also
 * looks at how the exported header begins. A new field is covered only once its builder gives it a
 * value the import would not supply by itself.
 */
#include "base/utils/csv_import_report.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "support/registry.h"

#include <QTest>

#include <functional>

namespace {

// Local time in whole minutes. Without hour and minute it is midnight, so day(2024, 3, 3) is 3
// March 2024, 00:00.
db::DateTime day(int y, int m, int d, int h = 0, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min)); }

// Every field of the act filled with a value other than the import's default.
baptisms::Baptism fullBaptism()
{
    baptisms::Baptism b;
    b.id = QStringLiteral("b-1");
    b.parishId = QStringLiteral("p1");
    b.baptismNumber = QStringLiteral("12/2024");
    b.baptizedFirstName = QStringLiteral("Zofia");
    b.baptizedLastName = QStringLiteral("Nowak");
    b.baptismDate = day(2024, 5, 12, 11, 30);
    b.birthDate = day(2024, 3, 3);
    b.birthPlace = QStringLiteral("Wieliczka");
    b.birthCertificateNumber = QStringLiteral("USC/7/2024");
    // This and the parents and godparents below are filled by position, so a member added or moved
    // in their types shifts the values.
    b.priest = {QStringLiteral("ks."), QStringLiteral("Piotr"), QStringLiteral("Zając")};
    // The comma in the address belongs to the value: unquoted, it would split the cell and push
    // the later columns one place on. The father's third value is unset and the mother's fifth is
    // empty, so gaps have to survive the trip too.
    b.father = {QStringLiteral("Adam"), QStringLiteral("Nowak"), std::nullopt, 34, QStringLiteral("Prawosławne"),
                QStringLiteral("ul. Długa 1, Kraków")};
    b.mother = {QStringLiteral("Ewa"), QStringLiteral("Nowak"), QStringLiteral("Lis"), 31, QString(),
                QStringLiteral("ul. Krótka 2, Kraków")};
    b.parentsConnection = ParentsConnectionType::noMarriage;
    b.godfather = {QStringLiteral("Marek"), QStringLiteral("Wójcik"), 40, QStringLiteral("Ewangelickie"),
                   QStringLiteral("Wieliczka, Rynek 3")};
    b.godmother = {QStringLiteral("Anna"), QStringLiteral("Mazur"), 29, QStringLiteral("Rzymskokatolicka"),
                   QStringLiteral("Bochnia")};
    b.priestEntries = QStringLiteral("Bierzm. 2040");
    // Spreadsheets read a leading equals sign as the start of a formula. Whatever the export does
    // about it, the import must give back exactly this text.
    b.notes = QStringLiteral("=uwaga");
    b.isSynced = true;
    return b;
}

confirmations::Confirmation fullConfirmation()
{
    confirmations::Confirmation c;
    c.id = QStringLiteral("c-1");
    c.parishId = QStringLiteral("p1");
    c.firstName = QStringLiteral("Anna");
    c.lastName = QStringLiteral("Nowak");
    c.confirmationName = QStringLiteral("Maria");
    c.confirmationDate = day(2025, 5, 18, 10);
    c.birthDate = day(2010, 3, 3);
    c.birthPlace = QStringLiteral("Kraków");
    c.confirmationPlace = QStringLiteral("Kościół św. Anny");
    c.certificateNumber = QStringLiteral("K-1");
    // Book, page and entry are strings, so a Roman "III" must come back as written and not as a
    // number.
    c.bookNumber = QStringLiteral("III");
    c.pageNumber = QStringLiteral("14");
    c.entryNumberInBook = QStringLiteral("7");
    c.bishopPerforming = QStringLiteral("bp Jan Szkodoń");
    c.witnessName = QStringLiteral("Ewa Lis");
    c.witnessOriginParish = QStringLiteral("Parafia w Bochni");
    c.notes = QStringLiteral("uwagi");
    c.isSynced = true;
    return c;
}

first_communions::FirstCommunion fullCommunion()
{
    first_communions::FirstCommunion f;
    f.id = QStringLiteral("k-1");
    f.parishId = QStringLiteral("p1");
    f.firstName = QStringLiteral("Jan");
    f.lastName = QStringLiteral("Wiśniewski");
    // Day and month differ and are both 12 or less, so reading them the wrong way round would
    // show: 3 February would turn into 2 March.
    f.birthDate = day(2016, 2, 3);
    f.birthPlace = QStringLiteral("Kraków");
    f.communionDate = day(2025, 5, 11, 11);
    f.placeOfCommunion = QStringLiteral("Kościół parafialny");
    f.celebrantName = QStringLiteral("ks. Piotr Zając");
    f.certificateNumber = QStringLiteral("3/2025");
    f.bookNumber = QStringLiteral("II");
    f.pageNumber = QStringLiteral("5");
    f.entryNumberInBook = QStringLiteral("12");
    f.fatherName = QStringLiteral("Piotr");
    f.motherName = QStringLiteral("Ewa");
    f.motherMaidenName = QStringLiteral("Lis");
    f.baptismDate = day(2016, 4, 10);
    f.baptismParish = QStringLiteral("Parafia św. Anny");
    f.baptismActNumber = QStringLiteral("40/2016");
    f.schoolName = QStringLiteral("SP 3");
    f.className = QStringLiteral("3b");
    f.notes = QStringLiteral("uwagi");
    f.isSynced = true;
    return f;
}

funerals::Funeral fullFuneral()
{
    funerals::Funeral f;
    f.id = QStringLiteral("f-1");
    f.parishId = QStringLiteral("p1");
    f.funeralActNumber = QStringLiteral("8/2025");
    f.deceasedFirstName = QStringLiteral("Józef");
    f.deceasedLastName = QStringLiteral("Nowak");
    f.birthDate = day(1940, 6, 1);
    f.birthPlace = QStringLiteral("Bochnia");
    f.deathPlace = QStringLiteral("Kraków");
    f.causeOfDeath = QStringLiteral("starość");
    f.priestTitle = QStringLiteral("ks.");
    f.diocese = QStringLiteral("krakowska");
    f.deathDate = day(2025, 1, 2, 6);
    // The church ceremony below falls on this same 7 January, at 11:00 against 12:00 here. Only
    // the hour tells them apart, so a lost time of day or two swapped columns would be noticed.
    f.funeralDate = day(2025, 1, 7, 12);
    // The burial place and the cemetery name below are close but not equal, so one cannot stand in
    // for the other unnoticed.
    f.burialPlace = QStringLiteral("Cmentarz Rakowicki");
    f.priestPerforming = QStringLiteral("ks. Piotr Zając");
    f.notes = QStringLiteral("uwagi");
    f.rosaryDateTime = day(2025, 1, 6, 18);
    f.churchCeremonyDateTime = day(2025, 1, 7, 11);
    f.cemeteryName = QStringLiteral("Rakowicki");
    // Two commas in one value: the cell has to stay whole and not become three.
    f.cemeteryPlot = QStringLiteral("LXV, rząd 3, grób 7");
    // Both flags are false on purpose: a flag equal to the import's default would look right even
    // if its column were lost.
    f.allowOnlineIntentions = false;
    f.isPublishedOnWeb = false;
    f.isSynced = true;
    return f;
}

marriages::Marriage fullMarriage()
{
    marriages::Marriage m;
    m.id = QStringLiteral("m-1");
    m.parishId = QStringLiteral("p1");
    m.husbandFirstName = QStringLiteral("Jan");
    m.husbandLastName = QStringLiteral("Nowak");
    // Husband and wife get different values in each pair of fields, so columns swapped between
    // them make the act unequal.
    m.husbandReligion = QStringLiteral("Rzymskokatolickie");
    m.husbandBirthDate = day(1995, 1, 2);
    m.husbandBirthPlace = QStringLiteral("Kraków");
    m.wifeFirstName = QStringLiteral("Anna");
    m.wifeLastName = QStringLiteral("Lis");
    m.wifeReligion = QStringLiteral("Ewangelickie");
    m.wifeBirthDate = day(1997, 3, 4);
    m.wifeBirthPlace = QStringLiteral("Bochnia");
    m.marriageDate = day(2024, 6, 1, 15);
    m.marriagePlace = QStringLiteral("Kościół św. Anny");
    m.certificateNumber = QStringLiteral("5/2024");
    m.priestPerforming = QStringLiteral("ks. Piotr Zając");
    m.husbandWitnessName = QStringLiteral("Marek Wójcik");
    m.wifeWitnessName = QStringLiteral("Ewa Mazur");
    // Two dates share one field. A single one would not show whether the export separates them in
    // a way the import can split again, in the same order.
    m.bannsPublishedDates = QList<db::DateTime>{day(2024, 5, 12), day(2024, 5, 19)};
    m.notes = QStringLiteral("uwagi");
    m.isSynced = true;
    return m;
}

// The act read back from its register's export along the import's road; the moments of the
// import are set back, they are the import's own.
template <typename T, typename Build, typename Import>
bool readsBackWhole(const T &act, Build build, Import importFile, QString *exported)
{
    *exported = build(QList<T>{act});
    // A fresh report for each call, so messages from another register cannot fail this one.
    CsvImportReport report;
    // The acts carry "p1" as their parish and "other" nowhere, so an act that took this argument
    // over in place of its own value would differ from the one exported.
    const auto read = importFile(QStringLiteral("other"), *exported, nullptr, &report);
    // The result has two layers, and both must hold something before the list may be read. An act
    // that comes back with a warning or a refused row fails even if its fields are right.
    if (!read || !*read || (*read)->size() != 1 || !report.warnings.isEmpty() || !report.refused.isEmpty())
        return false;
    // A copy, because its two moments are overwritten before the comparison.
    T back = (*read)->first();
    back.createdAt = act.createdAt;
    back.updatedAt = act.updatedAt;
    // Equality is that of the act's own type, so a field is checked only as far as that operator
    // looks at it.
    return back == act;
}

} // namespace

class RegisterCsvRoundTripTest : public QObject {
    Q_OBJECT
    QList<std::function<bool(QString *)>> m_cases;

private Q_SLOTS:
    void exportReadsBackWhole_data()
    {
        // Position of the row's check in m_cases; the table itself carries no function.
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("firstColumns");
        // Emptied first, so the indexes start at 0 and match the rows made by this call.
        m_cases.clear();
        auto add = [&](const char *name, const QString &first, std::function<bool(QString *)> check) {
            // Stored before the row is made, so size minus one is its own index: baptisms get 0
            // and funerals, added fifth, get 4.
            m_cases << std::move(check);
            QTest::newRow(name) << int(m_cases.size() - 1) << first;
        };
        // The expected start is the register's whole column list, joined by commas as in the
        // header; a field outside that list has to come after it.
        add("baptisms", baptisms::BaptismCsvDataSource::columns().join(QLatin1Char(',')), [](QString *out) {
            return readsBackWhole(
                fullBaptism(), [](const QList<baptisms::Baptism> &l) { return baptisms::BaptismCsvDataSource::buildCsvString(l); },
                &baptisms::BaptismCsvDataSource::importBaptismsFromCsv, out);
        });
        // Only the first four names are fixed here and for first communions; the order of the
        // columns after them is left open.
        add("confirmations", QStringLiteral("ID,ID Parafii,Imię,Nazwisko"), [](QString *out) {
            return readsBackWhole(fullConfirmation(), &confirmations::ConfirmationCsvDataSource::buildCsv,
                                  &confirmations::ConfirmationCsvDataSource::importConfirmationsFromCsv, out);
        });
        add("first communions", QStringLiteral("ID,ID Parafii,Imię,Nazwisko"), [](QString *out) {
            return readsBackWhole(fullCommunion(), &first_communions::FirstCommunionCsvDataSource::buildCsv,
                                  &first_communions::FirstCommunionCsvDataSource::importFirstCommunionsFromCsv, out);
        });
        add("marriages", marriages::MarriageCsvDataSource::columns().join(QLatin1Char(',')), [](QString *out) {
            return readsBackWhole(fullMarriage(), &marriages::MarriageCsvDataSource::buildCsvString,
                                  &marriages::MarriageCsvDataSource::importMarriagesFromCsv, out);
        });
        add("funerals", funerals::FuneralCsvDataSource::columns().join(QLatin1Char(',')), [](QString *out) {
            return readsBackWhole(fullFuneral(), &funerals::FuneralCsvDataSource::buildCsvString,
                                  &funerals::FuneralCsvDataSource::importFuneralsFromCsv, out);
        });
    }
    void exportReadsBackWhole()
    {
        QFETCH(int, index);
        // Compared with the very beginning of the text, so nothing, not even a byte-order mark,
        // may stand before the first column name.
        QFETCH(QString, firstColumns);
        // The check writes the export here before its first return, so the text is available even
        // when the act does not come back equal.
        QString exported;
        QVERIFY2(m_cases.at(index)(&exported), qPrintable(exported));
        // The book's own columns stay first, in their order; the other fields follow them.
        QVERIFY2(exported.startsWith(firstColumns), qPrintable(exported.section(QLatin1Char('\n'), 0, 0)));
    }
};

SORVIA_TEST(RegisterCsvRoundTripTest)
#include "test_register_csv_round_trip.moc"
