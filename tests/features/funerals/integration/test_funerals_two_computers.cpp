/*
 * Follows funeral acts from one computer through the backend to a second one, and checks what
 * survives deletion, CSV import, editing locks and outages. A Lab gives each test its own pair of
 * computers, a and b, with the register of a in ra. A change is made through the repository and
 * moves only when the computer syncs, so a must sync before b can see it. Results are read in two
 * places: the local funerals table and the backend row, which uses other column names.
 */
#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/funerals/data/repositories/funeral_repository_impl.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace funerals;

namespace {

using Register = RegisterOnComputer<FuneralRepositoryImpl, FuneralLocalDatasource, FuneralRemoteDatasource>;

// By default the lab uses the address from StandinEnv; tests that need an outage pass the address
// of a gateway that they can stop.
struct Lab : RegisterLab<Register> {
    explicit Lab(const QString &url = StandinEnv::get().url) : RegisterLab(QStringLiteral("funerals"), QStringLiteral("funerals"), url, url) {}

    // Every call draws a new UUID, so two acts never share an id by accident, and the parish is
    // the lab's own.
    Funeral act(const QString &number)
    {
        Funeral f;
        f.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        f.parishId = parish;
        f.funeralActNumber = number;
        f.deceasedFirstName = QStringLiteral("Józef");
        f.deceasedLastName = QStringLiteral("Wiśniewski");
        f.birthDate = db::DateTime(QDateTime(QDate(1940, 3, 15), QTime(0, 0)));
        f.deathDate = db::DateTime(QDateTime(QDate(2024, 5, 14), QTime(6, 0)));
        f.funeralDate = db::DateTime(QDateTime(QDate(2024, 5, 18), QTime(11, 0)));
        f.priestTitle = QStringLiteral("ks.");
        f.priestPerforming = QStringLiteral("ks. Piotr Nowak");
        f.burialPlace = QStringLiteral("Cmentarz parafialny");
        f.notes = QStringLiteral("Zaopatrzony sakramentami");
        f.createdAt = f.updatedAt = db::DateTime::nowLocal();
        return f;
    }
    // Fetches the acts of the parish, deleted ones included, and picks out the id. An absent act
    // gives an empty object whose is_deleted reads as false, so a check that an act is not deleted
    // needs a second check on a field with content.
    QJsonObject backendRow(const QString &id)
    {
        PostgrestSelectOptions all;
        all.parishId = parish;
        all.includeDeleted = true;
        // One second after the epoch lies before the update time of any act made here, so this
        // bound leaves none of them out.
        all.updatedAfter = QDateTime::fromMSecsSinceEpoch(1000);
        const QFuture<QList<QJsonObject>> f = postgrestApiProvider(*a->container).select(QStringLiteral("funerals"), all);
        if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000)) {
            // qFail records the failure but does not leave the function, hence the explicit
            // return.
            QTest::qFail("the backend did not answer", __FILE__, __LINE__);
            return {};
        }
        for (const QJsonObject &row : f.result())
            if (row.value(QStringLiteral("id")).toString() == id)
                return row;
        return {};
    }
};

// Syncs the computer; the engine's message when it failed.
QString synced(Computer &c)
{
    const SyncResult r = c.sync();
    // Success is the empty string, so comparing with QString() prints the engine's own message
    // when a sync fails.
    return r.success ? QString() : r.message.value_or(QStringLiteral("failed"));
}

// No such row gives an empty map, in which each column reads as an invalid value.
QVariantMap rowOf(Computer &c, const QString &id)
{
    return c.query(QStringLiteral("SELECT * FROM funerals WHERE id = ?"), {id}).value(0);
}

} // namespace

class FuneralsTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Covers the way there and back: the act arrives on b with all the checked fields, and after
    // its deletion the backend keeps the act's contents and only marks it as deleted.
    void anActReachesBWholeAndItsDeleteLeavesTheBackendActIntact()
    {
        Lab lab;
        const Funeral x = lab.act(QStringLiteral("1/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QCOMPARE(synced(*lab.a), QString());
        QCOMPARE(synced(*lab.b), QString());
        const QVariantMap onB = rowOf(*lab.b, x.id);
        QCOMPARE(onB.value(QStringLiteral("funeral_act_number")).toString(), QStringLiteral("1/2024"));
        QCOMPARE(onB.value(QStringLiteral("priest_performing")).toString(), QStringLiteral("ks. Piotr Nowak"));
        QCOMPARE(onB.value(QStringLiteral("burial_place")).toString(), QStringLiteral("Cmentarz parafialny"));
        QCOMPARE(onB.value(QStringLiteral("notes")).toString(), QStringLiteral("Zaopatrzony sakramentami"));
        QCOMPARE(onB.value(QStringLiteral("priest_title")).toString(), QStringLiteral("ks."));

        // A's own watch brings the backend's row back: the title and the notes stay.
        QList<int> sizes;
        // An error is recorded as -1, so the list becomes non-empty on the first callback whether
        // it succeeded or not.
        auto watch = lab.ra->repository->watch(lab.parish, [&](const Result<QList<Funeral>> &r) { sizes << int(r ? r->size() : -1); });
        QTRY_VERIFY_WITH_TIMEOUT(!sizes.isEmpty(), 15000);
        // A fixed wait, because there is no event to wait for: the point is that the title and the
        // notes are unchanged once the backend's row has had time to come back.
        QTest::qWait(1500);
        QCOMPARE(rowOf(*lab.a, x.id).value(QStringLiteral("priest_title")).toString(), QStringLiteral("ks."));
        QCOMPARE(rowOf(*lab.a, x.id).value(QStringLiteral("notes")).toString(), QStringLiteral("Zaopatrzony sakramentami"));
        watch.reset();

        QVERIFY(done(lab.ra->repository->remove(x.id)));
        QCOMPARE(synced(*lab.a), QString());
        QCOMPARE(synced(*lab.b), QString());
        // Accepts either outcome on b, a row marked as deleted or no row at all.
        QCOMPARE(lab.b->value(QStringLiteral("SELECT count(*) FROM funerals WHERE id = ? AND is_deleted = 0"), {x.id}).toInt(), 0);
        const QJsonObject backend = lab.backendRow(x.id);
        QVERIFY(backend.value(QStringLiteral("is_deleted")).toBool());
        // The backend names differ from the local ones: document_number holds funeral_act_number,
        // minister holds priest_performing and place_of_burial holds burial_place.
        QCOMPARE(backend.value(QStringLiteral("document_number")).toString(), QStringLiteral("1/2024"));
        QCOMPARE(backend.value(QStringLiteral("minister")).toString(), QStringLiteral("ks. Piotr Nowak"));
        QCOMPARE(backend.value(QStringLiteral("place_of_burial")).toString(), QStringLiteral("Cmentarz parafialny"));
    }

    void aCsvImportReachesTheBackendWhole()
    {
        Lab lab;
        const Funeral known = lab.act(QStringLiteral("2/2024"));
        QVERIFY(done(lab.ra->repository->add(known)));
        QCOMPARE(synced(*lab.a), QString());
        // The same act under a new id and with other notes, so the import cannot recognise it by
        // id. The notes from the file must end up in the row that already existed.
        Funeral merged = known;
        merged.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        merged.notes = QStringLiteral("z pliku");
        Funeral fresh = lab.act(QStringLiteral("3/2024"));
        fresh.cemeteryName = QStringLiteral("Cmentarz Komunalny");
        // Going out to CSV text and back means that only what the file carries can reach the
        // import.
        const QList<Funeral> read =
            FuneralCsvDataSource::parseCsvString(FuneralCsvDataSource::buildCsvString({merged, fresh}), lab.parish);
        const Result<ImportStats> stats = done(lab.ra->repository->addManyWithStats(read));
        QVERIFY(stats);
        QCOMPARE(*stats, (ImportStats{1, 1, 0}));
        QCOMPARE(synced(*lab.a), QString());
        const QJsonObject knownRow = lab.backendRow(known.id);
        QCOMPARE(knownRow.value(QStringLiteral("notes")).toString(), QStringLiteral("z pliku"));
        QCOMPARE(knownRow.value(QStringLiteral("document_number")).toString(), QStringLiteral("2/2024"));
        QCOMPARE(knownRow.value(QStringLiteral("minister")).toString(), QStringLiteral("ks. Piotr Nowak"));
        // Looking the act up by its original id also shows that the id survived the CSV round
        // trip.
        const QJsonObject freshRow = lab.backendRow(fresh.id);
        QCOMPARE(freshRow.value(QStringLiteral("cemetery_name")).toString(), QStringLiteral("Cmentarz Komunalny"));
        QCOMPARE(freshRow.value(QStringLiteral("deceased_name")).toString(), QStringLiteral("Józef Wiśniewski"));
        QCOMPARE(freshRow.value(QStringLiteral("place_of_burial")).toString(), QStringLiteral("Cmentarz parafialny"));
    }

    // The lock is tested from the side of a second account: while the form is open that account
    // must be refused, and after closing it must succeed.
    void theEditFormHoldsTheLockOnlyWhileOpen()
    {
        Lab lab;
        const Funeral x = lab.act(QStringLiteral("5/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QCOMPARE(synced(*lab.a), QString());
        const Account other = lab.http.signUp(QStringLiteral("funerals-other"));
        // The other account becomes an editor of the parish, so that a refusal comes from the held
        // lock and not from missing rights.
        lab.http.grant(lab.account, lab.parish, other, QStringLiteral("editor"));
        const QJsonObject target{{"table", "funerals"}, {"recordId", x.id}};
        auto otherTakes = [&] {
            return lab.http.json("POST", "/functions/v1/acquireLock", target, other.accessToken).object().value("ok").toBool();
        };
        auto otherGivesBack = [&] { lab.http.json("POST", "/functions/v1/releaseLock", target, other.accessToken); };
        // The dialog is returned as a raw pointer and deleted by the test, since deleting it is
        // how the form is closed here.
        auto open = [&] {
            return new FuneralFormDialog(*lab.a->container, x, nullptr,
                                         RecordEditSession::backendPorts(*lab.a->container, QStringLiteral("funerals"), x.id));
        };

        // Held (and kept fresh) while the act is open; given back the moment the form closes.
        auto *form = open();
        // Shares ownership of the session, so its state can still be read after the form is
        // deleted.
        std::shared_ptr<RecordEditSession> session = form->editSession()->shared_from_this();
        QTRY_VERIFY_WITH_TIMEOUT(session->isRefreshing(), 15000);
        QCOMPARE(session->refreshInterval(), 30000);
        QVERIFY(!otherTakes());
        delete form;
        QVERIFY(session->isClosed() && !session->isRefreshing());
        // Asked repeatedly, as the release may take a moment to reach the backend. The attempt
        // that succeeds leaves the other account holding the lock, so it must be given back before
        // the form is opened again.
        QTRY_VERIFY_WITH_TIMEOUT(otherTakes(), 10000);
        otherGivesBack();

        // Closed before the channel answered: the set-up stops and takes nothing afterwards.
        form = open();
        session = form->editSession()->shared_from_this();
        // Deleted without letting the event loop run since opening, so the answer to the set-up
        // can only arrive after the form is gone.
        delete form;
        QTest::qWait(2000);
        QVERIFY(!session->isRefreshing());
        // A single attempt without retries: the lock must be free already, as the closed session
        // never took it.
        QVERIFY(otherTakes());
        otherGivesBack();
    }

    void aBulkDeleteUndoneWithTheBackendDownRestoresEveryAct()
    {
        // Declared before the lab, so the gateway still exists while the lab is being destroyed.
        OwnGateway gateway;
        gateway.start();
        Lab lab(gateway.url());
        const Funeral x = lab.act(QStringLiteral("6/2024"));
        const Funeral y = lab.act(QStringLiteral("7/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QVERIFY(done(lab.ra->repository->add(y)));
        QCOMPARE(synced(*lab.a), QString());
        QVERIFY(done(lab.ra->repository->removeMany({x.id, y.id})));
        // Synced before the outage, so the backend already has both acts as deleted and the undo
        // must reverse that, not merely cancel a waiting change.
        QCOMPARE(synced(*lab.a), QString());
        QVERIFY(lab.backendRow(x.id).value(QStringLiteral("is_deleted")).toBool());

        gateway.stop();
        // Takes the whole acts, not just their ids, and must succeed locally with no backend to
        // reach.
        QVERIFY(done(lab.ra->repository->restore({x, y})));
        const QString live = QStringLiteral("SELECT count(*) FROM funerals WHERE is_deleted = 0 AND id IN (?, ?)");
        QCOMPARE(lab.a->value(live, {x.id, y.id}).toInt(), 2);
        gateway.start();
        // Each try runs another sync, so an attempt that fails just after the gateway returns is
        // simply repeated.
        QTRY_VERIFY_WITH_TIMEOUT(lab.a->sync().success, 30000);
        for (const Funeral &f : {x, y}) {
            const QJsonObject row = lab.backendRow(f.id);
            QVERIFY(!row.value(QStringLiteral("is_deleted")).toBool());
            QCOMPARE(row.value(QStringLiteral("document_number")).toString(), f.funeralActNumber);
        }
        QCOMPARE(synced(*lab.b), QString());
        QCOMPARE(lab.b->value(live, {x.id, y.id}).toInt(), 2);
    }

    void anAddWithTheBackendDownArrivesAfterRestart()
    {
        OwnGateway gateway;
        gateway.start();
        Lab lab(gateway.url());
        // Stopped only once the lab is complete, so its setup runs with the gateway up and the add
        // below without it.
        gateway.stop();
        const Funeral x = lab.act(QStringLiteral("4/2024"));
        QVERIFY(done(lab.ra->repository->add(x)));
        // The change waits as exactly one outbox entry, which the later sync has to deliver.
        QCOMPARE(lab.a->value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = ?"), {x.id}).toInt(), 1);
        QVERIFY(!rowOf(*lab.a, x.id).value(QStringLiteral("is_synced")).toBool());
        gateway.start();
        QTRY_VERIFY_WITH_TIMEOUT(lab.a->sync().success, 30000);
        QCOMPARE(lab.backendRow(x.id).value(QStringLiteral("document_number")).toString(), QStringLiteral("4/2024"));
    }
};

// The moc output is included below because the Q_OBJECT class is defined in this source file and
// not in a header.
SORVIA_TEST(FuneralsTwoComputersTest)

#include "test_funerals_two_computers.moc"
