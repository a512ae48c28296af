/*
 * Seeds a test database with baptisms, communions and marriages and checks the yearly counts,
 * monthly counts and recent acts that the repository reports from it. Stats pairs one database
 * with one repository, and its helpers write rows straight into the tables, so the repository is
 * exercised only as a reader. A test writes its rows first, then waits for the repository's future
 * and compares the result. The parish id that the repository remembers between calls is the state
 * to watch, because it decides which rows count. The last test opens a database of its own, since
 * it has to destroy it while reads are outstanding.
 */
#include "data/local/database_fixture.h"
#include "features/sacraments/data/sacrament_repository.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QDate>
#include <QTest>

namespace {

// Epoch seconds of a local wall-clock time. Noon is the default, which keeps ordinary dates half a
// day away from any day, month or year boundary; boundary cases pass their time explicitly.
qint64 seconds(int y, int m, int d, int h = 12, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s)).toSecsSinceEpoch();
}

// The database is declared before the repository because the repository is built from it, and
// members are destroyed in reverse order, so the repository goes first.
struct Stats {
    TestDatabase t;
    SacramentRepositoryImpl repository{*t};

    void sql(const QString &statement, const QVariantList &args = {})
    {
        t->run([&](db::Connection &c) { c.execute(statement, args); });
    }
    // The four placeholders are id, parish, date and deleted flag, bound in that order; the other
    // values are literals. The name Jan Nowak comes back in the expected title of a recent
    // baptism.
    void baptism(const QString &id, const QVariant &parish, qint64 when, bool deleted = false)
    {
        sql(QStringLiteral("INSERT INTO baptisms (id, parish_id, baptism_number, baptized_first_name, baptized_last_name, "
                           "baptism_date, birth_certificate_number, birth_place, priest_first_name, priest_last_name, "
                           "father_first_name, father_last_name, father_religion, father_address, mother_first_name, "
                           "mother_last_name, mother_religion, mother_address, parents_connection_type, "
                           "godfather_first_name, godfather_last_name, godfather_religion, godfather_address, "
                           "godmother_first_name, godmother_last_name, godmother_religion, godmother_address, "
                           "is_deleted, created_at, updated_at) VALUES (?, ?, '', 'Jan', 'Nowak', ?, '', '', '', '', '', "
                           "'', '', '', '', '', '', '', 'married', '', '', '', '', '', '', '', '', ?, 0, 0)"),
            {id, parish, when, deleted ? 1 : 0});
    }
    // Starts from values for the table's required columns and then overwrites the ones the queries
    // look at. Inserting an existing key into a QVariantMap replaces its value, so what is set
    // here wins.
    void communion(const QString &id, const QString &parish, qint64 when)
    {
        QVariantMap row = requiredValues(t->firstCommunions());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), parish);
        row.insert(QStringLiteral("first_name"), QStringLiteral("Ola"));
        row.insert(QStringLiteral("last_name"), QStringLiteral("Lis"));
        row.insert(QStringLiteral("communion_date"), when);
        row.insert(QStringLiteral("is_deleted"), 0);
        t->run([&](db::Connection &c) { c.insert(t->firstCommunions(), row); });
    }
    // Takes the place as an argument because a marriage's title is built from it, not from the
    // couple's names.
    void marriage(const QString &id, const QString &parish, qint64 when, const QString &place)
    {
        QVariantMap row = requiredValues(t->marriages());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("parish_id"), parish);
        row.insert(QStringLiteral("date_of_marriage"), when);
        row.insert(QStringLiteral("place_of_marriage"), place);
        row.insert(QStringLiteral("is_deleted"), 0);
        t->run([&](db::Connection &c) { c.insert(t->marriages(), row); });
    }
    // The name contains the id, so configuration p1 is called "Parafia p1", which lets a test tell
    // whose name was copied into parishes.
    void configuration(const QString &id)
    {
        QVariantMap row = requiredValues(t->parishConfigurations());
        row.insert(QStringLiteral("id"), id);
        row.insert(QStringLiteral("name"), QStringLiteral("Parafia ") + id);
        row.insert(QStringLiteral("is_deleted"), 0);
        t->run([&](db::Connection &c) { c.insert(t->parishConfigurations(), row); });
    }
};

} // namespace

class SacramentRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void yearlyCountsFollowTheParishAndTheYear()
    {
        Stats s;
        s.configuration(QStringLiteral("p1"));
        // The last second of 2024 still belongs to the year, while the act one second later must
        // not.
        s.baptism("last-moment", "p1", seconds(2024, 12, 31, 23, 59, 59));
        s.baptism("next-year", "p1", seconds(2025, 1, 1, 0, 0, 0));
        s.baptism("no-parish", "", seconds(2024, 3, 1));
        s.baptism("other-parish", "p2", seconds(2024, 3, 1));
        s.baptism("deleted", "p1", seconds(2024, 3, 1), true);
        s.communion("c1", "p1", seconds(2024, 5, 5));
        s.communion("c2", "p2", seconds(2024, 5, 5));
        const auto counts = awaitFuture(s.repository.getYearlySacramentCounts(2024));
        QVERIFY(counts);
        // Two of the five baptisms count: the one in the last second of the year and the one with
        // an empty parish id. The others fall out for their year, their parish and their deleted
        // flag.
        QCOMPARE(counts->value(SacramentType::baptism), 2);
        QCOMPARE(counts->value(SacramentType::firstCommunion), 1);
        QCOMPARE(counts->value(SacramentType::marriage), 0);
        // The statistics list the books in this order, first communions last.
        QCOMPARE(counts->keys(), (QList<SacramentType>{SacramentType::baptism, SacramentType::confirmation,
                                                       SacramentType::marriage, SacramentType::funeral,
                                                       SacramentType::firstCommunion}));
        // The configuration is mirrored into parishes.
        QCOMPARE(s.t->run([](db::Connection &c) { return c.queryValue("SELECT name FROM parishes WHERE id = 'p1'"); }).toString(),
                 QStringLiteral("Parafia p1"));
    }

    // No configuration row exists here, so there is no parish to filter by and the acts of both p1
    // and p2 are counted.
    void withoutAParishEveryActCounts()
    {
        Stats s;
        s.baptism("a", "p1", seconds(2024, 3, 1));
        s.baptism("b", "p2", seconds(2024, 3, 1));
        QCOMPARE(awaitFuture(s.repository.getYearlySacramentCounts(2024))->value(SacramentType::baptism), 2);
    }

    void monthlyCountsAndRecentActs()
    {
        Stats s;
        s.configuration(QStringLiteral("p1"));
        s.communion("c1", "p1", seconds(2024, 6, 9));
        // The last second of June checks the end of the month's range, as 31 December below checks
        // a month whose range ends in the following year.
        s.communion("c2", "p1", seconds(2024, 6, 30, 23, 59, 59));
        s.baptism("b1", "p1", seconds(2024, 12, 31, 20));
        QCOMPARE(*awaitFuture(s.repository.getMonthlySacramentCount(SacramentType::firstCommunion, 2024, 6)), 2);
        QCOMPARE(*awaitFuture(s.repository.getMonthlySacramentCount(SacramentType::baptism, 2024, 12)), 1);
        const auto recent = awaitFuture(s.repository.getRecentSacraments(SacramentType::firstCommunion, 3));
        // The limit of 3 is an upper bound: two acts give two entries, the newest first.
        QCOMPARE(recent->size(), 2);
        QCOMPARE(recent->first().id, QStringLiteral("c2"));
        QCOMPARE(recent->first().title, QStringLiteral("Komunia - Ola Lis"));
        QCOMPARE(awaitFuture(s.repository.getRecentSacraments(SacramentType::baptism, 3))->first().title,
                 QStringLiteral("Chrzest - Jan Nowak"));
        // Polish letters of the title's own text come through as text, not as bytes.
        s.marriage("m1", "p1", seconds(2024, 7, 1), QStringLiteral("Łódź"));
        QCOMPARE(awaitFuture(s.repository.getRecentSacraments(SacramentType::marriage, 3))->first().title,
                 QStringLiteral("Ślub - Łódź"));
    }

    void aNewParishIsLookedUpAfterClearing()
    {
        Stats s;
        s.configuration(QStringLiteral("p1"));
        s.baptism("a", "p1", seconds(2024, 3, 1));
        s.baptism("b", "p2", seconds(2024, 3, 1));
        s.baptism("c", "p2", seconds(2024, 3, 2));
        // p1 has one baptism and p2 has two, so the number alone tells which parish the repository
        // used.
        QCOMPARE(awaitFuture(s.repository.getYearlySacramentCounts(2024))->value(SacramentType::baptism), 1);
        s.sql(QStringLiteral("UPDATE parish_configurations SET is_deleted = 1"));
        s.configuration(QStringLiteral("p2"));
        // Still 1 although p2 is now the configured parish: the id found by the first call is
        // kept. A fresh lookup would already give 2.
        QCOMPARE(awaitFuture(s.repository.getYearlySacramentCounts(2024))->value(SacramentType::baptism), 1);
        // Whoever changes the parish has to call this, otherwise the counts stay with the previous
        // one.
        s.repository.clearCachedParishId();
        QCOMPARE(awaitFuture(s.repository.getYearlySacramentCounts(2024))->value(SacramentType::baptism), 2);
    }

    // A new account's database replaces the old one while the dashboard still reads from it.
    void aDatabaseGoneMidReadAnswersAFailure()
    {
        QTemporaryDir documents;
        // Set before the connection is opened, so that the documents directory is already the
        // temporary folder at that point.
        db::setDocumentsDirectoryOverride(documents.path());
        auto database = std::make_unique<db::AppDatabase>(db::connect(QStringLiteral("guest")));
        SacramentRepositoryImpl repository(*database);
        // The three futures are collected without waiting for any of them, so the database is
        // destroyed before a result has been taken. Awaiting one here would turn it into an
        // ordinary read.
        auto recent = repository.getRecentSacraments(SacramentType::baptism, 3);
        auto yearly = repository.getYearlySacramentCounts(2024);
        auto monthly = repository.getMonthlySacramentCount(SacramentType::baptism, 2024, 5);
        database.reset();
        // Each future must still finish, and with an empty result rather than a count of zero,
        // which would look like a real answer.
        QVERIFY(!awaitFuture(recent).has_value());
        QVERIFY(!awaitFuture(yearly).has_value());
        QVERIFY(!awaitFuture(monthly).has_value());
        // Cleared because the temporary folder is removed when documents goes out of scope.
        db::setDocumentsDirectoryOverride({});
    }
};

// The class has Q_OBJECT inside a .cpp file, so the generated .moc must be included after it or
// its meta-object code is not built.
SORVIA_TEST(SacramentRepositoryTest)
#include "test_sacrament_repository.moc"
