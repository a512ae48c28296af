/*
 * Runs two computers, A and B, against one backend and checks how confirmation acts travel between
 * them. A write goes through a repository into the local table and the outbox, a sync pushes it,
 * and the other computer takes it by its own sync and by watching the parish. The tests therefore
 * write, sync the writer, sync the reader and then wait for the local row. Results are read with
 * SQL from the local tables, and from the backend by its select call or a direct query.
 */
#include "features/confirmations/data/repositories/confirmation_repository_impl.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace confirmations;

namespace {

using Register = RegisterOnComputer<ConfirmationRepositoryImpl, ConfirmationLocalDatasource, ConfirmationRemoteDatasource>;

struct Lab : RegisterLab<Register> {
    Lab() : RegisterLab(QStringLiteral("confirmations"), QStringLiteral("confirmations")) {}

    Confirmation act(const QString &local, const QString &number)
    {
        Confirmation x;
        // The parish is part of the id, so "x" in two labs with different parishes gives two
        // different records on the shared backend.
        x.id = local + QLatin1Char('-') + parish;
        x.parishId = parish;
        x.firstName = QStringLiteral("Jan");
        x.lastName = QStringLiteral("Kowalski");
        x.confirmationDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(10, 0)));
        x.certificateNumber = number;
        x.bookNumber = QStringLiteral("IV");
        x.pageNumber = QStringLiteral("12");
        x.entryNumberInBook = QStringLiteral("7");
        x.bishopPerforming = QStringLiteral("bp Jan Nowak");
        x.witnessName = QStringLiteral("Marek Zieliński");
        x.createdAt = db::DateTime::nowLocal();
        x.updatedAt = x.createdAt;
        return x;
    }
};

// An unknown id gives an empty map instead of a failure, because value(0) of an empty list is a
// default value. Callers use isEmpty() to ask whether the act has arrived.
QVariantMap rowOf(Computer &c, const QString &id)
{
    return c.query(QStringLiteral("SELECT * FROM confirmations WHERE id = ?"), {id}).value(0);
}

// Watches the parish once (the engine runs of the opening and of the realtime notice), until `settled` holds.
template <typename F>
bool watchUntil(Register &r, const QString &parish, F settled)
{
    // The callback is empty because only the watch's effect on the local table matters. The
    // subscription is held in a variable so that it lasts while qWaitFor runs the event loop; the
    // function gives false if `settled` does not hold within 15 seconds.
    auto sub = r.repository->watch(parish, [](const Result<QList<Confirmation>> &) {});
    return QTest::qWaitFor(settled, 15000);
}

// Filters by parish alone, so the size of the list tells how many acts of that parish the backend
// holds.
QList<QJsonObject> backendRows(Computer &c, const QString &parish)
{
    PostgrestSelectOptions all;
    all.parishId = parish;
    return done(postgrestApiProvider(*c.container).select(QStringLiteral("confirmations"), all));
}

} // namespace

class ConfirmationsTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anActReachesTheOtherComputerAndKeepsItsBookPlace()
    {
        Lab lab;
        Confirmation x = lab.act(QStringLiteral("x"), QStringLiteral("5/2024"));
        // Written days before it goes up: the backend keeps that time, not the push's.
        x.createdAt = db::DateTime::fromMSecs((QDateTime::currentSecsSinceEpoch() - 3 * 86400) * 1000, true).toLocal();
        QVERIFY(done(lab.ra->repository->add(x)));
        // Adding stores the act and leaves one outbox row; the push itself comes with the sync
        // below.
        QCOMPARE(lab.a->pendingOutbox(), 1);
        QVERIFY(lab.a->sync().success);
        QVERIFY(rowOf(*lab.a, x.id).value(QStringLiteral("is_synced")).toBool());
        // Marking the row as synced after the push must not count as another edit of the act.
        QCOMPARE(rowOf(*lab.a, x.id).value(QStringLiteral("revision")).toInt(), 0); // written once

        // B receives number, witness, bishop and the place in the book.
        QVERIFY(lab.b->sync().success);
        // The columns are read only after the row exists; an empty map would give empty texts for
        // each of them.
        QVERIFY(watchUntil(*lab.rb, lab.parish, [&] { return !rowOf(*lab.b, x.id).isEmpty(); }));
        QVariantMap onB = rowOf(*lab.b, x.id);
        QCOMPARE(onB.value(QStringLiteral("certificate_number")).toString(), QStringLiteral("5/2024"));
        QCOMPARE(onB.value(QStringLiteral("witness_name")).toString(), QStringLiteral("Marek Zieliński"));
        QCOMPARE(onB.value(QStringLiteral("bishop_performing")).toString(), QStringLiteral("bp Jan Nowak"));
        QCOMPARE(onB.value(QStringLiteral("book_number")).toString(), QStringLiteral("IV"));
        QCOMPARE(onB.value(QStringLiteral("page_number")).toString(), QStringLiteral("12"));
        QCOMPARE(onB.value(QStringLiteral("entry_number_in_book")).toString(), QStringLiteral("7"));

        // A's own watch leaves its book place alone.
        {
            // The inner block ends this watch before the row is read again. A fixed wait is used
            // because nothing is expected to change, so there is no condition to wait for.
            auto sub = lab.ra->repository->watch(lab.parish, [](const Result<QList<Confirmation>> &) {});
            QTest::qWait(2500); // the engine runs of the opening and of the realtime notice end meanwhile
        }
        QVariantMap onA = rowOf(*lab.a, x.id);
        QCOMPARE(onA.value(QStringLiteral("book_number")).toString(), QStringLiteral("IV"));
        QCOMPARE(onA.value(QStringLiteral("page_number")).toString(), QStringLiteral("12"));
        QCOMPARE(onA.value(QStringLiteral("entry_number_in_book")).toString(), QStringLiteral("7"));

        // B edits the act; A takes the edit and still holds its book place.
        Confirmation edited = x;
        // B sends the edit without a book place. A holds IV, 12, 7 and must not lose them to the
        // missing values, while the new last name must arrive.
        edited.bookNumber.reset();
        edited.pageNumber.reset();
        edited.entryNumberInBook.reset();
        edited.lastName = QStringLiteral("Kowalski-Nowak");
        QVERIFY(done(lab.rb->repository->update(edited)));
        QVERIFY(lab.b->sync().success);
        StandinSql sql;
        const PgParams key{x.id.toUtf8()};
        // The act's time was built from whole seconds, three days or 259200 seconds back, so the
        // cast to bigint loses nothing and the two numbers can be compared exactly.
        QCOMPARE(sql.scalar("SELECT extract(epoch FROM created_at)::bigint FROM public.confirmations WHERE id = $1", key)
                     .toLongLong(),
                 x.createdAt.storedSeconds());
        QCOMPARE(sql.scalar("SELECT updated_by FROM public.confirmations WHERE id = $1", key), QString("device-B"));
        QVERIFY(lab.a->sync().success);
        // Waits for the edited name first. Checked any earlier, the book place would be that of
        // the row before the edit and would prove nothing about the merge.
        QVERIFY(watchUntil(*lab.ra, lab.parish, [&] {
            return rowOf(*lab.a, x.id).value(QStringLiteral("last_name")).toString() == QLatin1String("Kowalski-Nowak");
        }));
        onA = rowOf(*lab.a, x.id);
        QCOMPARE(onA.value(QStringLiteral("book_number")).toString(), QStringLiteral("IV"));
        QCOMPARE(onA.value(QStringLiteral("entry_number_in_book")).toString(), QStringLiteral("7"));
        QCOMPARE(onA.value(QStringLiteral("witness_name")).toString(), QStringLiteral("Marek Zieliński"));
    }

    void twoActsWithoutNumbersStayTwoRows()
    {
        Lab lab;
        // Both acts share the parish and have no number, so only their ids tell them apart. A
        // missing number must not match another missing number as a duplicate.
        const Confirmation first = lab.act(QStringLiteral("n1"), QString());
        const Confirmation second = lab.act(QStringLiteral("n2"), QString());
        QVERIFY(done(lab.ra->repository->add(first)));
        QVERIFY(done(lab.ra->repository->add(second)));
        QVERIFY(lab.a->sync().success);
        QTRY_COMPARE_WITH_TIMEOUT(backendRows(*lab.a, lab.parish).size(), 2, 15000);
        QVERIFY(lab.b->sync().success);
        // Soft-deleted rows are left out, so an act hidden as a duplicate of the other would bring
        // the count down to 1.
        QCOMPARE(lab.b->value(QStringLiteral("SELECT count(*) FROM confirmations WHERE parish_id = ? AND is_deleted = 0"),
                              {lab.parish})
                     .toInt(),
                 2);
    }

    void aRefusedPushLeavesTheActStoredAndQueued()
    {
        Lab lab;
        // The backend refuses a parish the account cannot write: the act stays stored,
        // unsynced, with its outbox row waiting.
        Confirmation foreign = lab.act(QStringLiteral("off"), QStringLiteral("6/2024"));
        foreign.parishId = uniqueId(QStringLiteral("foreign-"));
        // The add succeeds although the backend will refuse the parish: its result speaks for the
        // local store, not for the push.
        QVERIFY(done(lab.ra->repository->add(foreign)));
        (void)lab.a->sync();
        QVERIFY(!rowOf(*lab.a, foreign.id).value(QStringLiteral("is_synced")).toBool());
        // Either status may stand after the failed push. The count of exactly 1 shows that the
        // failure neither dropped the outbox row nor added a second one.
        QCOMPARE(lab.a->value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = ? AND status IN ('queued', 'error')"),
                              {foreign.id})
                     .toInt(),
                 1);
    }
};

SORVIA_TEST(ConfirmationsTwoComputersTest)
#include "test_confirmations_two_computers.moc"
