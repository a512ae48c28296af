#include "core/providers/parish_sources.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/services/parish_service.h"
#include "data/local/user_scope_controller.h"
#include "core/sync/postgrest_api.h"
#include "data/local/app_database.h"
#include "data/remote/supabase_client.h"
#include "features/auth/presentation/auth_change_initializer.h"
#include "features/auth/presentation/notifiers/session_reactions.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"
#include "features/baptisms/baptism_fixtures.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/parish_setup/application/parish_realtime_service.h"
#include "features/parish_setup/presentation/notifiers/parish_setup_notifier.h"
#include "features/parish_setup/presentation/providers/parish_configuration_feed.h"
#include "features/sync/data/realtime/realtime_sync_manager.h"
#include "features/sync/data/services/improved_sync_service.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "features/confirmations/confirmation_fixtures.h"
#include "features/sacraments/marriages/marriage_fixtures.h"
#include "standin_fixture.h"
#include "wired_computers.h"
#include "support/await_future.h"
#include "support/fixed_device_id.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QUuid>
#include <QTest>

namespace {

// A register's save in the program's wiring: one queued outbox row and nothing else, then the
// engine, asked by the outbox itself, carries it to the backend and marks it synced.
template <typename Repository, typename Record>
void savedOnceAndCarried(WiredComputer &computer, Repository &repository, const Record &record, const QString &table)
{
    StandinSql sql;
    QVERIFY(awaitFuture(repository.add(record)).has_value());
    const auto outbox = computer.rows(QStringLiteral("SELECT status FROM sync_outbox WHERE record_id = '%1'").arg(record.id));
    QCOMPARE(outbox.size(), 1);
    QVERIFY(QTest::qWaitFor([&] {
        return sql.scalar("SELECT count(*) FROM public." + table.toUtf8() + " WHERE id = $1", {record.id.toUtf8()})
               == QStringLiteral("1");
    }, 30000));
    QVERIFY(QTest::qWaitFor([&] {
        return computer.rows(QStringLiteral("SELECT 1 FROM %1 WHERE id = '%2' AND is_synced = 1").arg(table, record.id)).size() == 1;
    }, 15000));
    // Written once: no second save as synced.
    const auto stored = computer.rows(QStringLiteral("SELECT revision FROM %1 WHERE id = '%2'").arg(table, record.id));
    QCOMPARE(stored.value(0).value(QStringLiteral("revision")).toInt(), 0);
}

} // namespace

class TwoComputersWiredTest : public QObject {
    Q_OBJECT

    QTemporaryDir documents;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!StandinEnv::get().url.isEmpty());
        db::setDocumentsDirectoryOverride(documents.path());
    }
    void cleanupTestCase()
    {
        UserScopeController::instance().updateUserId(std::nullopt);
        db::setDocumentsDirectoryOverride({});
    }

    // A record written on one computer reaches the backend through the program's own run and
    // the second computer through its first automatic run; a rename follows live.
    void recordsAndRenamesTravelWithoutManualSteps()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("wiring"));
        const QString parishId = ParishUtils::generateParishId(account.id);

        WiredComputer a(QStringLiteral("wired-a"), false);
        a.signIn(account);
        QVERIFY(a.loaded());
        ParishConfiguration details = *a.setup().parishConfiguration();
        details.name = QStringLiteral("Parafia pw. św. Jadwigi");
        details.addressCity = QStringLiteral("Kraków");
        a.setup().updateParishConfiguration(details);
        awaitFuture(a.setup().saveParishConfiguration());
        QVERIFY2(!a.setup().hasError(), qPrintable(a.setup().errorMessage()));

        // A Mass hour is written locally, unsynchronised, for the engine's back-fill.
        intentions::MassFormDialog mass(a.c, std::nullopt);
        mass.fields()->setTime(QTime(7, 30));
        mass.fields()->toggleDay(0);
        QVERIFY(awaitFuture(mass.save()));
        QCOMPARE(sql.scalar("SELECT count(*) FROM public.mass_schedules WHERE parish_id = $1", {parishId.toUtf8()}),
                 QStringLiteral("0"));

        // The background controller's immediate runs carry it (the back-fill queues it; a run the
        // sign-in started before the hour was written may have passed that step already).
        QVERIFY(QTest::qWaitFor([&] {
            awaitFuture(sessionReactionsProvider(a.c).triggerImmediateSync(), 60000);
            return sql.scalar("SELECT count(*) FROM public.mass_schedules WHERE parish_id = $1", {parishId.toUtf8()})
                   == QStringLiteral("1");
        }, 30000));
        QCOMPARE(sql.scalar("SELECT name FROM public.parish_configurations WHERE id = $1", {parishId.toUtf8()}),
                 details.name);

        // The second computer only signs in.
        WiredComputer b(QStringLiteral("wired-b"), true);
        b.signIn(account);
        QVERIFY(QTest::qWaitFor([&] {
            return b.rows(QStringLiteral("SELECT time FROM mass_schedules WHERE is_deleted = 0 AND time = '07:30'")).size() == 1;
        }, 30000));
        QVERIFY(QTest::qWaitFor([&] {
            const auto configuration = b.setup().parishConfiguration();
            return configuration && configuration->name == details.name;
        }, 15000));

        // The realtime start-up of the signed-in frame opens the configuration channel through
        // the engine's collaborators; a rename on the first computer arrives through it.
        realtimeSyncInitializerProvider(b.c);
        QVERIFY(b.c.exists(parishRealtimeInitializerProvider));
        ParishRealtimeService &channel = parishRealtimeInitializerProvider(b.c);
        QVERIFY(QTest::qWaitFor([&] { return channel.isActive(); }, 30000));
        QTest::qWait(500); // joined on the gateway
        parishConfigurationFeedProvider(b.c);
        ParishConfiguration renamed = *a.setup().parishConfiguration();
        renamed.name = QStringLiteral("Parafia pw. św. Królowej Jadwigi");
        a.setup().updateParishConfiguration(renamed);
        awaitFuture(a.setup().saveParishConfiguration());
        QVERIFY(QTest::qWaitFor([&] { return channel.reloads() >= 1; }, 30000));
        QVERIFY(QTest::qWaitFor([&] {
            const auto &streamed = parishConfigStreamProvider(b.c).state();
            return streamed && streamed->name == renamed.name;
        }, 15000));
        b.c.invalidate(realtimeSyncInitializerProvider);
    }

    void registerSavesTravelOnlyThroughTheOutbox()
    {
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("registers"));
        const QString parishId = ParishUtils::generateParishId(account.id);
        WiredComputer a(QStringLiteral("wired-registers"), true);
        a.signIn(account);
        QVERIFY(a.loaded());
        const QString suffix = QUuid::createUuid().toString(QUuid::WithoutBraces);
        savedOnceAndCarried(a, *marriages::marriageRepositoryProvider(a.c),
                            marriage_test::act(QStringLiteral("m-") + suffix, QStringLiteral("1/2024"), parishId),
                            QStringLiteral("marriages"));
        savedOnceAndCarried(a, *confirmations::confirmationRepositoryProvider(a.c),
                            confirmation_test::act(QStringLiteral("c-") + suffix, QStringLiteral("1/2024"), parishId),
                            QStringLiteral("confirmations"));
    }

    // Two computers give the same act numbers offline: the one that syncs second keeps its own
    // acts, holds the others aside and names the clash; renumbering one act on either computer
    // lets both sync, and both computers and the backend end with all the acts.
    void anActNumberClashIsResolvedByRenumberingOnEitherComputer()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("klasz"));
        const QString parishId = ParishUtils::generateParishId(account.id);
        const auto named = [&](const QString &id, const QString &number, const QString &first, const QString &last) {
            baptisms::Baptism b = baptism_test::act(id, number, parishId);
            b.baptizedFirstName = first;
            b.baptizedLastName = last;
            return b;
        };
        const QString tag = QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
        baptisms::Baptism a1 = named("a1-" + tag, "1/2026", "Jan", "Pierwszy");
        const baptisms::Baptism a2 = named("a2-" + tag, "2/2026", "Anna", "Pierwsza");
        const baptisms::Baptism b1 = named("b1-" + tag, "1/2026", "Piotr", "Drugi");
        baptisms::Baptism b2 = named("b2-" + tag, "2/2026", "Maria", "Druga");
        const auto backendNumbers = [&] {
            return sql.scalar("SELECT string_agg(id || '=' || baptism_number, ',' ORDER BY id) FROM public.baptisms "
                              "WHERE parish_id = $1 AND NOT is_deleted",
                              {parishId.toUtf8()});
        };
        const auto localNumbers = [](WiredComputer &computer) {
            QStringList out;
            for (const QVariantMap &r : computer.rows(QStringLiteral(
                     "SELECT id, baptism_number FROM baptisms WHERE is_deleted = 0 ORDER BY id")))
                out << r.value("id").toString() + QLatin1Char('=') + r.value("baptism_number").toString();
            return out.join(QLatin1Char(','));
        };

        WiredComputer a(QStringLiteral("clash-a"), true);
        a.signIn(account);
        QVERIFY(a.loaded());
        WiredComputer b(QStringLiteral("clash-b"), true);
        b.signIn(account);
        QVERIFY(b.loaded());

        // The first computer writes while it cannot reach the backend (its outbox waits; the
        // prompt is the second computer's), the second writes and its acts go up at once.
        baptisms::BaptismRepository &onA = *baptisms::baptismRepositoryProvider(a.c);
        baptisms::BaptismRepository &onB = *baptisms::baptismRepositoryProvider(b.c);
        QVERIFY(awaitFuture(onA.add(a1)).has_value());
        QVERIFY(awaitFuture(onA.add(a2)).has_value());
        QVERIFY(awaitFuture(onB.add(b1)).has_value());
        QVERIFY(awaitFuture(onB.add(b2)).has_value());
        const QString bOnly = QStringLiteral("%1=1/2026,%2=2/2026").arg(b1.id, b2.id);
        QVERIFY(QTest::qWaitFor([&] { return backendNumbers() == bOnly; }, 30000));

        // The first computer's runs, however many: its acts stay, unpushed and not given up;
        // the others are held aside and the clash is named, register, number and both persons.
        ImprovedSyncService &engineA = improvedSyncServiceProvider(a.c);
        SyncResult run;
        for (int i = 0; i < 3; ++i)
            run = awaitFuture(engineA.synchronizeAll(), 60000);
        QVERIFY(!run.success);
        const QString message = run.message.value_or(QString());
        for (const QString &part : {QStringLiteral("Księga chrztów"), QStringLiteral("numer aktu 1/2026"),
                                    QStringLiteral("Jan Pierwszy"), QStringLiteral("Piotr Drugi"),
                                    QStringLiteral("Maria Druga"), QStringLiteral("Zmień numer")})
            QVERIFY2(message.contains(part), qPrintable(message));
        QCOMPARE(localNumbers(a), QStringLiteral("%1=1/2026,%2=2/2026").arg(a1.id, a2.id));
        QCOMPARE(backendNumbers(), bOnly);
        const auto outbox = a.rows(QStringLiteral("SELECT status, retries FROM sync_outbox WHERE table_name = 'baptisms'"));
        QCOMPARE(outbox.size(), 2);
        for (const QVariantMap &row : outbox)
            QCOMPARE(row.value("retries").toInt(), 0);
        const SyncStatus &status = syncStatusProvider(a.c).state();
        QCOMPARE(status.pullRefusals.size(), 2);
        QCOMPARE(status.outboxErrors, 0); // a clash, not a fault to report
        for (const PulledRowRefusal &r : status.pullRefusals)
            QVERIFY(r.kept && r.table == QStringLiteral("baptisms"));

        // One clash is resolved on each computer.
        a1.baptismNumber = QStringLiteral("3/2026");
        QVERIFY(awaitFuture(onA.update(a1)).has_value());
        b2.baptismNumber = QStringLiteral("4/2026");
        QVERIFY(awaitFuture(onB.update(b2)).has_value());

        const QString all = QStringList{a1.id + "=3/2026", a2.id + "=2/2026", b1.id + "=1/2026", b2.id + "=4/2026"}.join(',');
        ImprovedSyncService &engineB = improvedSyncServiceProvider(b.c);
        QVERIFY(QTest::qWaitFor([&] {
            awaitFuture(engineA.synchronizeAll(), 60000);
            awaitFuture(engineB.synchronizeAll(), 60000);
            return backendNumbers() == all && localNumbers(a) == all && localNumbers(b) == all;
        }, 90000));
        QVERIFY2(localNumbers(a) == all, qPrintable(localNumbers(a)));
        QVERIFY2(localNumbers(b) == all, qPrintable(localNumbers(b)));
        // The run that wrote the renumbered act names no clash: the row it replaced is gone.
        QVERIFY(syncStatusProvider(a.c).state().pullRefusals.isEmpty());
        const SyncResult clean = awaitFuture(engineA.synchronizeAll(), 60000);
        QVERIFY2(clean.success, qPrintable(clean.message.value_or(QString())));
        QVERIFY(syncStatusProvider(a.c).state().pullRefusals.isEmpty());
        QCOMPARE(a.rows(QStringLiteral("SELECT count(*) AS n FROM sync_pull_conflicts")).value(0).value("n").toInt(), 0);
    }

    // An older version restored from the journal on one computer reaches the other through the
    // engine, as every save does.
    void aRestoredVersionReachesTheOtherComputer()
    {
        StandinHttp http;
        StandinSql sql;
        const Account account = http.signUp(QStringLiteral("przywrocenie"));
        const QString parishId = ParishUtils::generateParishId(account.id);
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        const QString firstName = QStringLiteral("SELECT baptized_first_name AS n FROM baptisms WHERE id = '%1'").arg(id);
        const auto backendName = [&] {
            return sql.scalar("SELECT baptized_first_name FROM public.baptisms WHERE id = $1", {id.toUtf8()});
        };

        WiredComputer a(QStringLiteral("restore-a"), true);
        a.signIn(account);
        QVERIFY(a.loaded());
        baptisms::BaptismRepository &repository = *baptisms::baptismRepositoryProvider(a.c);
        baptisms::Baptism act = baptism_test::act(id, QStringLiteral("3/2024"), parishId);
        QVERIFY(awaitFuture(repository.add(act)).has_value());
        act.baptizedFirstName = QStringLiteral("Janusz");
        QVERIFY(awaitFuture(repository.update(act)).has_value());
        QVERIFY(QTest::qWaitFor([&] { return backendName() == QStringLiteral("Janusz"); }, 30000));

        WiredComputer b(QStringLiteral("restore-b"), true);
        b.signIn(account);
        QVERIFY(QTest::qWaitFor([&] { return b.rows(firstName).value(0).value("n") == QStringLiteral("Janusz"); }, 30000));

        // The edit's entry holds the version before it.
        const QList<audit::AuditLogEntry> history =
            awaitFuture(audit::auditLogRepositoryProvider(a.c)->getRecordHistory(id, QStringLiteral("baptisms")));
        const auto edit = std::find_if(history.begin(), history.end(),
                                       [](const audit::AuditLogEntry &e) { return e.action == QStringLiteral("update"); });
        QVERIFY(edit != history.end());
        const Result<Unit> restored = awaitFuture(audit::recordRollbackServiceProvider(a.c)->rollbackToVersion(*edit));
        QVERIFY2(restored, restored ? "" : qPrintable(restored.error().message()));
        QCOMPARE(a.rows(firstName).value(0).value("n").toString(), QStringLiteral("Jan"));

        // The outbox's prompt is one per process and the second computer's engine holds it here:
        // the first computer's own run carries the restore, as its program would at once.
        QVERIFY(QTest::qWaitFor([&] {
            awaitFuture(sessionReactionsProvider(a.c).triggerImmediateSync(), 60000);
            return backendName() == QStringLiteral("Jan");
        }, 60000));
        QCOMPARE(a.rows(QStringLiteral("SELECT status FROM sync_outbox WHERE record_id = '%1'").arg(id)).value(0).value("status"),
                 QStringLiteral("sent"));
        QVERIFY(QTest::qWaitFor([&] {
            awaitFuture(sessionReactionsProvider(b.c).triggerImmediateSync(), 60000);
            return b.rows(firstName).value(0).value("n") == QStringLiteral("Jan");
        }, 60000));
    }
};

SORVIA_TEST(TwoComputersWiredTest)
#include "test_two_computers_wired.moc"
