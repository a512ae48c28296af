/*
 * Runs the marriage register on two computers, A and B, that share one backend, and checks that an
 * act written on one arrives whole on the other. A write lands in the local store and waits in the
 * outbox; the writer's sync() sends it up and the reader's sync() fetches it, so the calls must
 * come in that order. One test lets B edit an act while A watches its list, the other writes,
 * deletes and restores acts while the gateway is stopped.
 */
#include "features/sacraments/marriages/data/repositories/marriage_repository_impl.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace marriages;

namespace {

using Register = RegisterOnComputer<MarriageRepositoryImpl, MarriageLocalDatasource, MarriageRemoteDatasource>;

// Both URL arguments get the same value, so the computers meet at one backend. A test that has to
// cut the connection passes the address of its own gateway instead of the default.
struct Lab : RegisterLab<Register> {
    explicit Lab(const QString &url = StandinEnv::get().url) : RegisterLab(QStringLiteral("marriages"), QStringLiteral("marriages"), url, url) {}

    // The id is random on each call, so acts from different tests or earlier runs cannot collide
    // in the backend. One banns date is filled in because the tests check that this list survives
    // the trip.
    Marriage act(const QString &local, const QString &number)
    {
        Marriage m;
        m.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Q_UNUSED(local);
        m.parishId = parish;
        m.certificateNumber = number;
        m.husbandFirstName = QStringLiteral("Jan");
        m.husbandLastName = QStringLiteral("Kowalski");
        m.wifeFirstName = QStringLiteral("Anna");
        m.wifeLastName = QStringLiteral("Nowak");
        m.marriageDate = db::DateTime(QDateTime(QDate(2024, 5, 16), QTime(0, 0)));
        m.marriagePlace = QStringLiteral("Kościół św. Anny");
        m.priestPerforming = QStringLiteral("ks. Adam Nowak");
        m.husbandWitnessName = QStringLiteral("Piotr Lis");
        m.wifeWitnessName = QStringLiteral("Ewa Kot");
        m.bannsPublishedDates = QList<db::DateTime>{db::DateTime(QDateTime(QDate(2024, 4, 21), QTime(0, 0)))};
        m.createdAt = db::DateTime::nowLocal();
        m.updatedAt = m.createdAt;
        return m;
    }
};

// Looks only into the computer's own store, so an act seen here on B can only have come through a
// sync. Empty when the store has no such act.
std::optional<Marriage> read(Register &r, const QString &id) { return done(r.local->getById(id)); }

} // namespace

class MarriagesTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anActReachesTheOtherComputerAndKeepsItsBanns()
    {
        Lab lab;
        Marriage x = lab.act(QStringLiteral("x"), QStringLiteral("1/2024"));
        // Written days before it goes up: the backend keeps that time, not the push's.
        x.createdAt = db::DateTime::fromMSecs((QDateTime::currentSecsSinceEpoch() - 3 * 86400) * 1000, true).toLocal();
        QVERIFY(done(lab.ra->repository->add(x)));
        // Adding only queues the act; nothing leaves the computer before sync().
        QCOMPARE(lab.a->pendingOutbox(), 1);
        QVERIFY(lab.a->sync().success);
        QVERIFY(read(*lab.ra, x.id)->isSynced);
        QVERIFY(lab.b->sync().success);
        const auto onB = read(*lab.rb, x.id);
        QVERIFY(onB);
        QCOMPARE(onB->certificateNumber, x.certificateNumber);
        QCOMPARE(onB->priestPerforming, x.priestPerforming);
        QCOMPARE(onB->husbandWitnessName, x.husbandWitnessName);
        QCOMPARE(onB->wifeWitnessName, x.wifeWitnessName);
        QCOMPARE(onB->marriageDate, x.marriageDate);
        QCOMPARE(onB->bannsPublishedDates, x.bannsPublishedDates);

        // A watches its list (engine runs on opening and on each realtime notice); B edits the act.
        auto watch = lab.ra->repository->watch(lab.parish, [](const Result<QList<Marriage>> &) {});
        // Gives the run started by opening the watch time to finish, so that B's edit has to reach
        // A through a later notice.
        QTest::qWait(1500);
        // The edit starts from B's copy with one field changed, so any field lost on the way to B
        // would be pushed back over A's data.
        Marriage edited = *onB;
        edited.notes = QStringLiteral("poprawka z B");
        QVERIFY(done(lab.rb->repository->update(edited)));
        QVERIFY(lab.b->sync().success);
        StandinSql sql;
        const PgParams key{x.id.toUtf8()};
        // createdAt was set in whole seconds, so the comparison is exact. A time stamped by the
        // push would be off by three days, 259200 seconds.
        QCOMPARE(sql.scalar("SELECT extract(epoch FROM created_at)::bigint FROM public.marriages WHERE id = $1", key).toLongLong(),
                 x.createdAt.storedSeconds());
        QCOMPARE(sql.scalar("SELECT updated_by FROM public.marriages WHERE id = $1", key), QString("device-B"));
        // A does not call sync() again: the note has to arrive through the watch, hence the
        // polling for up to 15 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(read(*lab.ra, x.id)->notes, edited.notes, 15000);
        // Nothing read back clears A's banns dates.
        QCOMPARE(read(*lab.ra, x.id)->bannsPublishedDates, x.bannsPublishedDates);
        QCOMPARE(read(*lab.ra, x.id)->priestPerforming, x.priestPerforming);
    }

    void addedWhileTheBackendIsDownIsDeliveredLater()
    {
        // A gateway of its own, so stopping it does not disturb tests that use the shared one. It
        // runs while the Lab is built and is stopped before the first write.
        OwnGateway gateway;
        gateway.start();
        Lab lab(gateway.url());
        gateway.stop();
        const Marriage x = lab.act(QStringLiteral("x"), QStringLiteral("2/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QVERIFY(!read(*lab.ra, x.id)->isSynced);
        QCOMPARE(lab.a->pendingOutbox(), 1);

        // Deleted and undone while still offline: every act comes back.
        QVERIFY(done(lab.ra->repository->remove(x.id)));
        const Marriage y = lab.act(QStringLiteral("y"), QStringLiteral("3/2024"));
        QVERIFY(done(lab.ra->repository->add(y)));
        // x was removed singly and y through the batch call, so the one restore below has to undo
        // both kinds of removal.
        QVERIFY(done(lab.ra->repository->removeMany({y.id})));
        QVERIFY(done(lab.ra->repository->restore({x, y})));
        QVERIFY(!read(*lab.ra, x.id)->isDeleted && !read(*lab.ra, y.id)->isDeleted);

        gateway.start();
        // Each retry runs a new sync, since the gateway may need a moment after starting before it
        // answers.
        QTRY_VERIFY_WITH_TIMEOUT(lab.a->sync().success, 30000);
        QVERIFY(lab.b->sync().success);
        // B must end with the final state of add, remove and restore; losing or reordering the
        // last step would leave the act missing or deleted.
        QVERIFY(read(*lab.rb, x.id) && !read(*lab.rb, x.id)->isDeleted);
        QVERIFY(read(*lab.rb, y.id) && !read(*lab.rb, y.id)->isDeleted);
        QCOMPARE(read(*lab.rb, y.id)->certificateNumber, QStringLiteral("3/2024"));
    }
};

SORVIA_TEST(MarriagesTwoComputersTest)
#include "test_marriages_two_computers.moc"
