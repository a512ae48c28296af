/*
 * Checks that entries written on one computer arrive whole on another by way of a shared backend.
 * Work starts in A's repository, which stores it locally and queues it; A's sync sends the queue
 * and B's sync then fetches it. The order is therefore fixed: A has to sync before B, or B finds
 * nothing new. Results are read from B's local database or straight from the backend, and one test
 * cuts A off to show that queued work survives.
 */
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/first_communions/data/repositories/first_communion_repository_impl.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace first_communions;

namespace {

using Register = RegisterOnComputer<FirstCommunionRepositoryImpl, FirstCommunionLocalDatasource, FirstCommunionRemoteDatasource>;

// Two computers, a and b, with their registers ra and rb, working on one parish. Entries have to
// use the lab's parish, since the backend is read by it.
struct Lab : RegisterLab<Register> {
    // A speaks to `urlOfA` (a gateway the test may stop), B to the stand-in itself.
    explicit Lab(const QString &urlOfA = StandinEnv::get().url)
        : RegisterLab(QStringLiteral("first_communions"), QStringLiteral("komunie"), urlOfA)
    {
    }

    // An entry with book data, school and parents.
    FirstCommunion entry(const QString &local, const QString &number) const
    {
        // The id is a fresh UUID, so entries never clash by id, not even with rows left on the
        // backend by another test. The optional fields that sameOnB() dereferences must stay
        // filled in here.
        FirstCommunion c;
        c.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        c.parishId = parish;
        c.firstName = QStringLiteral("Zofia");
        c.lastName = local;
        c.communionDate = db::DateTime(QDateTime(QDate(2024, 5, 19), QTime(10, 0)));
        c.birthDate = db::DateTime(QDateTime(QDate(2015, 3, 2), QTime(0, 0)));
        c.celebrantName = QStringLiteral("ks. Piotr Wiśniewski");
        c.certificateNumber = number;
        c.bookNumber = QStringLiteral("II");
        c.pageNumber = QStringLiteral("14");
        c.entryNumberInBook = QStringLiteral("7");
        c.fatherName = QStringLiteral("Adam Nowak");
        c.motherName = QStringLiteral("Ewa Nowak");
        c.motherMaidenName = QStringLiteral("Mazur");
        c.schoolName = QStringLiteral("SP 3");
        c.className = QStringLiteral("3b");
        c.createdAt = db::DateTime::nowLocal();
        c.updatedAt = c.createdAt;
        return c;
    }
    // Asks the backend directly, past both local databases, and includes deleted rows. The cut-off
    // lies one second after the epoch, so no row with a present-day stamp is left out.
    QList<QJsonObject> backendRows()
    {
        PostgrestSelectOptions all;
        all.parishId = parish;
        all.includeDeleted = true;
        all.updatedAfter = QDateTime::fromMSecsSinceEpoch(1000);
        auto f = postgrestApiProvider(*b->container).select(QStringLiteral("first_communions"), all);
        // QVERIFY cannot be used here, as it returns without a value. An unanswered request ends
        // the whole test program instead of blocking in result().
        if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000))
            qFatal("the backend did not answer");
        return f.result();
    }
};

// Returns the row whether or not it is soft-deleted. An unknown id gives an empty map, from which
// every column reads as an invalid value.
QVariantMap rowOf(Computer &c, const QString &id)
{
    return c.query(QStringLiteral("SELECT * FROM first_communions WHERE id = ?"), {id}).value(0);
}

// False both for a soft-deleted row and for one that never arrived, so a test of a delete should
// first show that the row was there.
bool isLive(Computer &c, const QString &id)
{
    return c.value(QStringLiteral("SELECT count(*) FROM first_communions WHERE id = ? AND is_deleted = 0"), {id}).toInt() == 1;
}

// The columns B must hold as A wrote them.
void sameOnB(Lab &lab, const FirstCommunion &x)
{
    const QVariantMap row = rowOf(*lab.b, x.id);
    QCOMPARE(row.value(QStringLiteral("certificate_number")).toString(), x.certificateNumber);
    QCOMPARE(row.value(QStringLiteral("book_number")).toString(), *x.bookNumber);
    QCOMPARE(row.value(QStringLiteral("page_number")).toString(), *x.pageNumber);
    QCOMPARE(row.value(QStringLiteral("entry_number_in_book")).toString(), *x.entryNumberInBook);
    QCOMPARE(row.value(QStringLiteral("school_name")).toString(), *x.schoolName);
    QCOMPARE(row.value(QStringLiteral("class_name")).toString(), *x.className);
    QCOMPARE(row.value(QStringLiteral("father_name")).toString(), *x.fatherName);
    QCOMPARE(row.value(QStringLiteral("mother_maiden_name")).toString(), *x.motherMaidenName);
    QCOMPARE(row.value(QStringLiteral("celebrant_name")).toString(), *x.celebrantName);
    const auto back = done(lab.rb->local->getById(x.id));
    QVERIFY(back);
    // Instants are compared, so the time of day has to survive as well. The lab's communion date
    // is set at 10:00, and a copy that kept only the day would be ten hours off.
    QCOMPARE(back->communionDate.msecsSinceEpoch(), x.communionDate.msecsSinceEpoch());
    QCOMPARE(back->birthDate->msecsSinceEpoch(), x.birthDate->msecsSinceEpoch());
}

} // namespace

class FirstCommunionsTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addAndDeleteReachTheOtherComputer()
    {
        Lab lab;
        const FirstCommunion x = lab.entry(QStringLiteral("Nowak"), QStringLiteral("1/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        // Shows that the entry is live on B with its contents, which gives the delete below its
        // meaning.
        sameOnB(lab, x);

        QVERIFY(done(lab.ra->repository->remove(x.id)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(!isLive(*lab.b, x.id));
    }

    // A missing certificate number must not count as a shared one: two such entries stay separate
    // through the local add, the sync and the backend.
    void entriesWithoutNumbersStayTwo()
    {
        Lab lab;
        const FirstCommunion one = lab.entry(QStringLiteral("Pierwsza"), QString());
        const FirstCommunion two = lab.entry(QStringLiteral("Druga"), QString());
        QVERIFY(done(lab.ra->repository->add(one)));
        QVERIFY(done(lab.ra->repository->add(two)));
        QVERIFY(lab.a->sync().success);
        // A bulk add (a scan) is queued and carried the same way.
        QVERIFY(done(lab.ra->repository->addMany({lab.entry(QStringLiteral("Trzecia"), QString())})));
        // The sync above emptied the queue, so the one waiting item is the bulk add.
        QCOMPARE(lab.a->pendingOutbox(), 1);
        QVERIFY(lab.a->sync().success);
        QStringList names;
        for (const QJsonObject &row : lab.backendRows())
            names << row.value(QStringLiteral("last_name")).toString();
        // The backend's row order is not part of the check, so the names are sorted before
        // comparing.
        names.sort();
        QCOMPARE(names, (QStringList{"Druga", "Pierwsza", "Trzecia"}));
    }

    // A file may mark a row as synced, but this computer has not sent it. The import has to store
    // it as unsynced, or it would never be queued and B would never see it.
    void aSyncedCsvRowReachesTheBackend()
    {
        Lab lab;
        const QString csv = QStringLiteral("Imię,Nazwisko,Data I Komunii,Numer Świadectwa,Szkoła,Zesynchronizowane\r\n"
                                           "Jan,Lis,19.05.2024,9/2024,SP 1,1\r\n");
        const QList<FirstCommunion> read = FirstCommunionCsvDataSource::parseCsvString(csv, lab.parish);
        QCOMPARE(read.size(), 1);
        // Confirms that the final column, 1, was read as the flag. Without this the zero checked
        // below would prove nothing.
        QVERIFY(read.first().isSynced);
        const auto stats = done(lab.ra->repository->addManyWithStats(read));
        QVERIFY(stats);
        QCOMPARE(stats->created, 1);
        QCOMPARE(rowOf(*lab.a, read.first().id).value(QStringLiteral("is_synced")).toInt(), 0);
        QVERIFY(lab.a->sync().success);
        const auto rows = lab.backendRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.first().value(QStringLiteral("school_name")).toString(), QStringLiteral("SP 1"));
        QVERIFY(lab.b->sync().success);
        QVERIFY(isLive(*lab.b, read.first().id));
    }

    // With the stand-in stopped: the add stays local, deletes and their undo work; once it is
    // back, B gets every entry whole.
    void offlineWorkReachesBLater()
    {
        // Declared before the lab, so it outlives the computers that use it. Only A goes through
        // it; B keeps its direct connection throughout.
        OwnGateway gateway;
        gateway.start();
        Lab lab(gateway.url());
        // Stopped before the first add, so the adds, deletes and restores below run with A cut
        // off.
        gateway.stop();
        const FirstCommunion x = lab.entry(QStringLiteral("Nowak"), QStringLiteral("1/2024"));
        const FirstCommunion y = lab.entry(QStringLiteral("Lis"), QStringLiteral("2/2024"));
        const FirstCommunion z = lab.entry(QStringLiteral("Wrona"), QStringLiteral("3/2024"));
        for (const FirstCommunion &e : {x, y, z})
            QVERIFY(done(lab.ra->repository->add(e)));
        QCOMPARE(rowOf(*lab.a, x.id).value(QStringLiteral("is_synced")).toInt(), 0);

        QVERIFY(done(lab.ra->repository->remove(x.id)));
        // One entry goes by the single delete and two by the bulk delete, as both paths have to
        // work offline and be undone by restore().
        QVERIFY(done(lab.ra->repository->removeMany({y.id, z.id})));
        QVERIFY(!isLive(*lab.a, x.id) && !isLive(*lab.a, y.id) && !isLive(*lab.a, z.id));
        QVERIFY(done(lab.ra->repository->restore({x})));
        QVERIFY(done(lab.ra->repository->restore({y, z})));
        QVERIFY(isLive(*lab.a, x.id) && isLive(*lab.a, y.id) && isLive(*lab.a, z.id));

        gateway.start();
        // The gateway may not answer at once after its restart, so A's sync is repeated until it
        // succeeds or 30 seconds pass. B needs one attempt, as its connection was never cut.
        QTRY_VERIFY_WITH_TIMEOUT(lab.a->sync().success, 30000);
        QVERIFY(lab.b->sync().success);
        // For every entry, an add, a delete and a restore were made offline. B must end with the
        // final state, live and complete, not with the delete in between.
        for (const FirstCommunion &e : {x, y, z}) {
            QVERIFY(isLive(*lab.b, e.id));
            sameOnB(lab, e);
        }
    }
};

SORVIA_TEST(FirstCommunionsTwoComputersTest)
#include "test_first_communions_two_computers.moc"
