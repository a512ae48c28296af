/*
 * Checks how the repository reconciles the local and the remote store, with fakes for both and a
 * fake push engine joining them. A read answers first, and a reconcile started by it then decides
 * whether the local copy is kept, replaced or queued again. Saves go to the local store and then
 * through the engine; the tests never see the repository write to the backend by itself. The
 * fakes' public state, such as stored, row, saves and pushes, is both the setup and the evidence.
 */
#include "base/error/exceptions.h"
#include "features/parish_setup/data/repositories/parish_configuration_repository_impl.h"
#include "features/parish_setup/domain/usecases/save_parish_configuration.h"
#include "features/parish_setup/support/fake_configuration_stores.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

namespace {

// Local and remote copies made here share id, user and times, so a test changes only the
// difference it is about.
ParishConfiguration configuration(const QString &name, bool synced)
{
    ParishConfiguration c;
    c.id = QStringLiteral("p1");
    c.userId = QStringLiteral("u1");
    c.name = name;
    c.shortName = QStringLiteral("Św. Jan");
    c.addressCountry = QStringLiteral("Polska");
    c.modulesEnabled = allModulesEnabled();
    c.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    c.updatedAt = c.createdAt;
    c.isSynced = synced;
    return c;
}

// The engine and the repository are initialised from local and remote, so those two must stay
// declared above them. All work on the same two stores, and a push by the engine is therefore
// visible in both.
struct Fixture {
    std::shared_ptr<FakeLocalConfigurationStore> local = std::make_shared<FakeLocalConfigurationStore>();
    std::shared_ptr<FakeRemoteConfigurationStore> remote = std::make_shared<FakeRemoteConfigurationStore>();
    FakeConfigurationPush engine{local, remote};
    std::shared_ptr<ParishConfigurationRepositoryImpl> repository =
        std::make_shared<ParishConfigurationRepositoryImpl>(local, remote, engine.function());

    // Waits for the reconcile too, so that checks on the stores don't run too early.
    // lastReconcile() is asked for after the read because the read is what starts it. The value
    // returned is the read's own answer, not the state after the reconcile.
    std::optional<ParishConfiguration> readAndReconcile()
    {
        auto result = awaitFuture(repository->getParishConfiguration());
        awaitFuture(repository->lastReconcile());
        return result;
    }
};

} // namespace

class ParishConfigurationRepositoryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // An unsynced local copy is read as it is and left to its outbox row: neither sent from
    // here nor saved over, so a newer local save made meanwhile stays.
    void unsyncedLocalWaitsForTheOutbox()
    {
        Fixture f;
        f.local->stored = configuration(QStringLiteral("Lokalna"), false);
        ParishConfiguration newer = configuration(QStringLiteral("Zdalna"), true);
        // Newer than the local copy's 1700000000000, so the local one is kept for being unsynced
        // and not for its age.
        newer.updatedAt = db::DateTime::fromMSecs(1800000000000, true);
        f.remote->row = newer;

        const auto read = f.readAndReconcile();
        QCOMPARE(read->name, QStringLiteral("Lokalna"));
        QCOMPARE(f.engine.pushes, 0);
        QVERIFY(f.local->saves.isEmpty());
        QVERIFY(!f.local->stored->isSynced);
    }

    // The backend's short name wins; a row pushed before the short name went up has none,
    // and the local one stays.
    void syncedLocalTakesTheBackendRow_data()
    {
        QTest::addColumn<QString>("backendShortName");
        QTest::addColumn<QString>("kept");
        QTest::newRow("backend without one") << QString() << "Św. Jan";
        QTest::newRow("backend's own") << "Św. Anna" << "Św. Anna";
    }
    void syncedLocalTakesTheBackendRow()
    {
        QFETCH(QString, backendShortName);
        QFETCH(QString, kept);
        Fixture f;
        f.local->stored = configuration(QStringLiteral("Lokalna"), true);
        ParishConfiguration older = configuration(QStringLiteral("Zdalna"), true);
        older.shortName = backendShortName.isEmpty() ? std::nullopt : std::optional(backendShortName);
        // Older than the local copy and still expected to win: once the local copy is synced, the
        // backend decides whatever the times say.
        older.updatedAt = db::DateTime::fromMSecs(1600000000000, true);
        f.remote->row = older;

        f.readAndReconcile();
        QCOMPARE(f.local->stored->name, QStringLiteral("Zdalna"));
        QCOMPARE(f.local->stored->shortName, kept);
        QVERIFY(f.local->stored->isSynced);
    }

    // A backend row like the local one saves nothing, so nothing is queued to come back.
    void unchangedBackendRowSavesNothing()
    {
        Fixture f;
        ParishConfiguration local = configuration(QStringLiteral("Parafia"), true);
        // The same instant in local form. This, the missing short name and the extra milliseconds
        // below are differences that must not count as a change.
        local.updatedAt = local.updatedAt.toLocal();
        f.local->stored = local;
        ParishConfiguration remote = configuration(QStringLiteral("Parafia"), true);
        remote.shortName.reset();
        // 456 ms later but within the same second, 1700000000, which is as fine as the database
        // keeps it.
        remote.updatedAt = db::DateTime::fromMSecs(1700000000456, true);
        f.remote->row = remote;

        f.readAndReconcile();
        QVERIFY(f.local->saves.isEmpty());
    }

    // What the backend lacks is saved locally with its outbox row; the backend is only read.
    void backendWithoutModulesGetsTheLocalOnes()
    {
        Fixture f;
        f.local->stored = configuration(QStringLiteral("Parafia"), true);
        ParishConfiguration remote = configuration(QStringLiteral("Parafia"), true);
        // An empty map, not an unset one: a backend row that carries no modules must not wipe the
        // local ones.
        remote.modulesEnabled = db::ModulesEnabledMap{};
        f.remote->row = remote;

        f.readAndReconcile();
        QCOMPARE(f.local->saves.size(), 1);
        QCOMPARE(f.local->stored->modulesEnabled, allModulesEnabled());
        // The filled-in record gets a later time than the backend row, so it counts as the newer
        // of the two.
        QVERIFY(f.local->stored->updatedAt.msecsSinceEpoch() > remote.updatedAt.msecsSinceEpoch());
        QVERIFY(!f.local->stored->isSynced);
        QCOMPARE(f.remote->row->modulesEnabled, db::ModulesEnabledMap{});
    }

    void backendWithoutTheRowGetsTheLocalOneQueued()
    {
        Fixture f;
        f.local->stored = configuration(QStringLiteral("Parafia"), true);
        f.readAndReconcile();
        QCOMPARE(f.local->saves.size(), 1);
        QCOMPARE(f.local->stored->name, QStringLiteral("Parafia"));
        QVERIFY(!f.local->stored->isSynced);
        // The reconcile only queues the record; the fake backend stays empty because no push has
        // run.
        QVERIFY(!f.remote->row);

        // A save made while the backend was read stays as it is (its own outbox row carries it).
        Fixture g;
        g.local->stored = configuration(QStringLiteral("Parafia"), true);
        // Changes the local copy in the middle of the remote read. The reconcile must look at the
        // local store again after the answer, or it would write "Parafia" over "Nowsza".
        g.remote->duringRead = [&] { g.local->stored = configuration(QStringLiteral("Nowsza"), false); };
        g.readAndReconcile();
        // The hook sets stored directly without a save, so any entry here would come from the
        // repository.
        QVERIFY(g.local->saves.isEmpty());
        QCOMPARE(g.local->stored->name, QStringLiteral("Nowsza"));
    }

    void noLocalTakesAndStoresTheBackendRow()
    {
        Fixture f;
        f.remote->row = configuration(QStringLiteral("Zdalna"), true);
        const auto read = f.readAndReconcile();
        QCOMPARE(read->name, QStringLiteral("Zdalna"));
        QCOMPARE(f.local->saves.size(), 1);
        // Stored as synced, since the backend already has it and nothing needs to go back.
        QVERIFY(f.local->saves.first().isSynced);
    }

    void readsNeverFail_data()
    {
        QTest::addColumn<bool>("localFails");
        QTest::addColumn<bool>("remoteFails");
        QTest::addColumn<bool>("remoteHasRow");
        QTest::addColumn<bool>("found");
        QTest::newRow("nothing anywhere") << false << false << false << false;
        // The backend does hold a row here, but its read fails, so the result is empty and no
        // exception gets out.
        QTest::newRow("both fail") << true << true << true << false;
        // A failing local read is treated like a missing copy, and the backend's row is returned.
        QTest::newRow("local fails, backend has one") << true << false << true << true;
    }
    void readsNeverFail()
    {
        QFETCH(bool, localFails);
        QFETCH(bool, remoteFails);
        QFETCH(bool, remoteHasRow);
        QFETCH(bool, found);
        Fixture f;
        f.local->failReads = localFails;
        f.remote->failReads = remoteFails;
        if (remoteHasRow)
            f.remote->row = configuration(QStringLiteral("Zdalna"), true);
        QCOMPARE(f.readAndReconcile().has_value(), found);
    }

    // A save is over once the engine's push of it is: the backend has it then, or, when the
    // push failed, the row waits unsynced in the outbox.
    void saveEndsAfterTheEnginesPush()
    {
        Fixture f;
        // Passed in as synced; the check on the saved record shows that the repository clears the
        // flag, as a new save has not reached the backend yet.
        awaitFuture(f.repository->createParishConfiguration(configuration(QStringLiteral("Nowa"), true)));
        QCOMPARE(f.engine.pushes, 1);
        QCOMPARE(f.local->saves.size(), 1);
        QVERIFY(!f.local->saves.first().isSynced);
        QCOMPARE(f.remote->row->name, QStringLiteral("Nowa"));

        // From here pushes are still counted but don't arrive. The update must end without an
        // error, leaving the local copy unsynced and the backend on "Nowa".
        f.engine.backendDown = true;
        awaitFuture(f.repository->updateParishConfiguration(configuration(QStringLiteral("Offline"), false)));
        QCOMPARE(f.engine.pushes, 2);
        QVERIFY(!f.local->stored->isSynced);
        QCOMPARE(f.remote->row->name, QStringLiteral("Nowa"));

        Fixture g;
        g.local->failSaves = true;
        auto future = g.repository->createParishConfiguration(configuration(QStringLiteral("Nowa"), false));
        // Not finished in time is a failure, not a wait without end on the blocking call below.
        QVERIFY2(QTest::qWaitFor([&] { return future.isFinished(); }, 30000), "the future did not finish in time");
        try {
            future.waitForFinished();
            QFAIL("the local failure was not reported");
        } catch (const SorviaException &e) {
            // The wrapped error keeps its text form.
            QCOMPARE(e.message(), QStringLiteral("Błąd podczas lokalnego zapisu konfiguracji: Exception: "
                                                 "Błąd zapisu konfiguracji do bazy danych: disk full"));
        }
        // The push comes after the local save, so a failed save must not start one.
        QCOMPARE(g.engine.pushes, 0);
    }

    // Local saves are made to fail so that the error text reveals the route taken: creating and
    // updating word it differently.
    void saveUseCaseCreatesWithoutIdAndUpdatesWithOne()
    {
        Fixture f;
        f.local->failSaves = true;
        SaveParishConfiguration save(f.repository);
        ParishConfiguration withoutId = configuration(QStringLiteral("X"), false);
        // An empty id is what makes the use case create instead of update.
        withoutId.id.clear();
        for (const auto &[c, prefix] : {std::pair{withoutId, QStringLiteral("Błąd podczas lokalnego zapisu konfiguracji: ")},
                                        std::pair{configuration(QStringLiteral("X"), false),
                                                  QStringLiteral("Błąd zapisu do lokalnej bazy danych: ")}}) {
            auto future = save({c});
            QVERIFY2(QTest::qWaitFor([&] { return future.isFinished(); }, 30000), "the future did not finish in time");
            try {
                future.waitForFinished();
                QFAIL("no failure");
            } catch (const SorviaException &e) {
                QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
            }
        }
    }

    // The result is true only if something was waiting and got through; no configuration, a synced
    // one and a failed push all give false.
    void pushOnlyAnUnsyncedConfiguration()
    {
        Fixture f;
        QCOMPARE(awaitFuture(f.repository->pushUnsyncedConfiguration()), false);
        f.local->stored = configuration(QStringLiteral("Parafia"), true);
        QCOMPARE(awaitFuture(f.repository->pushUnsyncedConfiguration()), false);
        // Neither call so far had anything to send, so the engine must not have been asked.
        QCOMPARE(f.engine.pushes, 0);

        f.local->stored = configuration(QStringLiteral("Parafia"), false);
        f.engine.backendDown = true;
        QCOMPARE(awaitFuture(f.repository->pushUnsyncedConfiguration()), false);
        // After the failed push the copy stays unsynced, which lets the next call try it again and
        // succeed.
        QVERIFY(!f.local->stored->isSynced);
        f.engine.backendDown = false;
        QCOMPARE(awaitFuture(f.repository->pushUnsyncedConfiguration()), true);
        QVERIFY(f.local->stored->isSynced);
        QCOMPARE(f.remote->row->name, QStringLiteral("Parafia"));
    }
};

SORVIA_TEST(ParishConfigurationRepositoryTest)
#include "test_configuration_repository.moc"
