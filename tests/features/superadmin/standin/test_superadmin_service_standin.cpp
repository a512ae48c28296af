/*
 * Checks the superadmin service against a running test backend, with real sign-ins, SQL and HTTP.
 * One setup step creates an operator, an owner and a parish with two baptisms, a snapshot and an
 * incident, and later tests take their expected numbers from that seed. A test signs in its own
 * client and puts a service over it, whose clock and log lines live in the test object. Outages
 * are provoked by renaming SQL functions, which must get their names back before the next test
 * runs. Where a call must send nothing, the gateway's log is counted before and after it.
 */
#include <QJsonObject> // before the client headers, which expect it

#include "data/remote/supabase/supabase_client.h"
#include "features/superadmin/data/superadmin_service.h"
#include "standin_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

namespace {

// Automatic token refresh is off, so no refresh in the background adds a line to the gateway log
// while a test compares counts.
std::shared_ptr<SupabaseClient> standinClient()
{
    SupabaseClientOptions options;
    options.testMode = false;
    options.autoRefreshToken = false;
    options.requestTimeoutMs = 10000;
    return std::make_shared<SupabaseClient>(StandinEnv::get().url, QString::fromUtf8(StandinEnv::get().anonKey), options);
}

// Lines the gateway has logged so far: one per request it answered.
qsizetype gatewayRequests()
{
    QFile log(qEnvironmentVariable("SORVIA_STANDIN_STATE") + QStringLiteral("/gateway.log"));
    // -1 stands for a log that cannot be opened. Two such results compare equal, so a caller that
    // wants to prove "no request was sent" has to check for a count of at least 0 first.
    if (!log.open(QIODevice::ReadOnly))
        return -1;
    return log.readAll().count('\n');
}

// The gateway's count once requests still under way (a sign-in's follow-ups, a client going
// away) have been answered: no new line for a while.
qsizetype settledGatewayRequests()
{
    // Polls every 50 ms and returns after 400 ms without a change, or after 5 s at the latest. A
    // line that shows up at 380 ms restarts the quiet period, so the result then comes at about
    // 780 ms. Reaching the limit is no error: the last count seen is returned.
    qsizetype seen = gatewayRequests();
    QElapsedTimer quiet;
    quiet.start();
    QElapsedTimer limit;
    limit.start();
    while (quiet.elapsed() < 400 && limit.elapsed() < 5000) {
        // qWait keeps the event loop running, so the client can go on handling its replies; a
        // plain sleep would hold up the very requests being waited for.
        QTest::qWait(50);
        const qsizetype now = gatewayRequests();
        if (now != seen) {
            seen = now;
            quiet.restart();
        }
    }
    return seen;
}

// Turns the outcome of a future into text that can be compared: empty for success, the bare
// message for a SuperadminException, and "other: " plus the text for another std::exception. The
// prefix lets a test tell the service's own refusals from errors it passed on.
template <typename T>
QString failureOf(QFuture<T> future)
{
    future = settledFuture(future);
    try {
        // Rethrows the exception stored in the future. The narrower type is caught first, as a
        // handler for std::exception placed above it would also take exceptions derived from that
        // class.
        future.waitForFinished();
    } catch (const SuperadminException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other: ") + QString::fromUtf8(e.what());
    }
    return QString();
}

void makeOperator(const QString &userId)
{
    // The || operator merges the role into the existing metadata instead of replacing the whole
    // object. The tests run this before they sign in, so the session they get is issued with the
    // role already stored.
    StandinSql().exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"superadmin\"}' "
                      "WHERE id::text = $1",
                      {userId.toUtf8()});
}

} // namespace

class SuperadminServiceStandinTest : public QObject {
    Q_OBJECT
private:
    StandinHttp http;
    Account op, owner;
    QString parish;
    // Filled by the services built below and shared by all tests of the class, so a test that
    // counts lines clears it first.
    QStringList logLines;
    // The service reads this through a callback at the time it needs it. A test can therefore move
    // the clock after the service exists and age its cache without waiting.
    QDateTime clockNow = QDateTime::currentDateTime();

    // The service gets a bare pointer to the client, so the client has to outlive it; the tests
    // declare the client first, and locals are destroyed in reverse order. The 3600 is the cache
    // lifetime in seconds: cacheEdgeAndStatsTexts finds data still cached after 59 minutes and
    // stale after 60.
    std::unique_ptr<SuperadminService> serviceOver(SupabaseClient &client, QStringList operators = {})
    {
        return std::make_unique<SuperadminService>(
            &client, operators, 3600, [this] { return clockNow; }, [this](const QString &line) { logLines << line; });
    }
    void signIn(SupabaseClient &client, const QString &email)
    {
        // A failed check ends only this helper. The calling test is marked as failed but carries
        // on without a session.
        auto signedIn = awaitFuture(client.auth().signInWithEmail(email, QStringLiteral("secret123")));
        QVERIFY2(signedIn.has_value(), qPrintable(email));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(!StandinEnv::get().url.isEmpty());
        op = http.signUp("operator");
        // Comes before the first sign-in as operator, since the tests sign in with this account
        // only after the role is in place.
        makeOperator(op.id);
        owner = http.signUp("owner");
        parish = http.createParish(owner, "Parafia Świętej Anny");
        StandinSql sql;
        // The configuration's own contact address is the owner's, as the table route reads it.
        sql.exec("UPDATE public.parish_configurations SET email = $2, diocese = 'Diecezja Opolska', deanery = 'Opole', "
                 "address_city = 'Opole' WHERE id = $1",
                 {parish.toUtf8(), owner.email.toUtf8()});
        // Two records, created through the REST route with the owner's token. The overview's count
        // of 2 and the export's count of 2 both rest on them.
        for (const char *number : {"1/2025", "2/2025"})
            QCOMPARE(http.json("POST", "/rest/v1/baptisms",
                               QJsonObject{{"id", uniqueId("b-")}, {"parish_id", parish}, {"baptism_number", number}},
                               owner.accessToken)
                         .status,
                     201);
        // The one snapshot and the one open incident give the overview its backup count of 1, its
        // incident count of 1 and the health status "warning".
        sql.exec("SELECT app.snapshot_parish($1, 'test', interval '7 days')", {parish.toUtf8()});
        sql.exec("INSERT INTO public.system_incidents (parish_id, severity, title) VALUES ($1, 'warning', 'x')",
                 {parish.toUtf8()});
    }

    void operatorCheck_data()
    {
        // The word in "who" does double duty: it names the account to sign up and selects the
        // branches in the test body.
        QTest::addColumn<QString>("who");
        QTest::addColumn<bool>("operatorExpected");
        QTest::newRow("listed e-mail, other case and blanks") << "listed" << true;
        QTest::newRow("app role superadmin") << "app" << true;
        // The role is compared with its exact case, unlike the listed e-mail address in the first
        // row.
        QTest::newRow("app role Superadmin") << "capital" << false;
        // User metadata is data an account can set for itself at sign-up, as this row does, so a
        // role found there must not grant operator rights.
        QTest::newRow("role in user metadata only") << "user" << false;
        QTest::newRow("no sign-in") << "none" << false;
    }
    void operatorCheck()
    {
        QFETCH(QString, who);
        QFETCH(bool, operatorExpected);
        auto client = standinClient();
        // The account is created for the "none" row too; that row differs only in skipping the
        // sign-in.
        const Account account = http.signUp(who, who == "user" ? QJsonObject{{"role", "superadmin"}} : QJsonObject{});
        if (who == "app")
            makeOperator(account.id);
        if (who == "capital")
            StandinSql().exec("UPDATE auth.users SET raw_app_meta_data = raw_app_meta_data || '{\"role\":\"Superadmin\"}' "
                              "WHERE id::text = $1",
                              {account.id.toUtf8()});
        if (who != "none")
            signIn(*client, account.email);
        const QString listed = who == "listed" ? "  " + account.email.toUpper() + " " : QStringLiteral("someone@else.pl");
        auto service = serviceOver(*client, SuperadminService::parseOperatorList("a@b.pl," + listed));
        QCOMPARE(service->isSuperadmin(), operatorExpected);
        if (operatorExpected)
            return;

        // Every guarded member fails with the guard's message before any request.
        const qsizetype before = settledGatewayRequests();
        // Without this check, an unreadable log would give -1 here and again at the end, and the
        // comparison of the two counts would prove nothing.
        QVERIFY(before >= 0);
        const QString guard = SuperadminService::guardMessage;
        QCOMPARE(failureOf(service->getParishesOverview()), guard);
        QCOMPARE(failureOf(service->getDiocesesOverview()), guard);
        QCOMPARE(failureOf(service->getUsersDirectory()), guard);
        QCOMPARE(failureOf(service->getFinancialSummary()), guard);
        QCOMPARE(failureOf(service->getSystemTelemetry()), guard);
        QCOMPARE(failureOf(service->getParishIncidents(std::nullopt)), guard);
        QCOMPARE(failureOf(service->getParishBackups(parish)), guard);
        QCOMPARE(failureOf(service->getParishAuditLogs(parish)), guard);
        QCOMPARE(failureOf(service->getParishConfiguration(parish)), guard);
        QCOMPARE(failureOf(service->resolveIncident("x")), guard);
        QCOMPARE(failureOf(service->purgeExpiredBackups()), guard);
        QCOMPARE(failureOf(service->createAllSnapshots()), guard);
        QCOMPARE(failureOf(service->cleanupEmptyParishes()), guard);
        QCOMPARE(failureOf(service->createParishSnapshot(parish)), guard);
        QCOMPARE(failureOf(service->restoreParishSnapshot(parish, "x")), guard);
        QCOMPARE(failureOf(service->unlockParishClaim(parish)), guard);
        QCOMPARE(failureOf(service->transferParishOwnership(parish, "a@b.pl")), guard);
        QCOMPARE(failureOf(service->updateParishDetails(parish, "x", {})), guard);
        QCOMPARE(failureOf(service->assignParishesToDiocese("D", {parish})), guard);
        QCOMPARE(failureOf(service->createManualAccount("a@b.pl", "Haslo-dlugie-1", "pastor", "x", {})), guard);
        QCOMPARE(failureOf(service->importParishData(parish, {})), guard);
        QCOMPARE(failureOf(service->exportParishData(parish)), guard);
        // The calls above have all settled by now, so a request sent ahead of the guard would have
        // raised the count.
        QCOMPARE(gatewayRequests(), before);
        // Holds without a clear because, in declared order, no earlier step has made a service
        // call that logs. The refusals themselves must leave no line either.
        QVERIFY(logLines.isEmpty());
    }

    void freshCacheIsNoWayInForANonOperator()
    {
        auto client = standinClient();
        signIn(*client, op.email);
        auto service = serviceOver(*client);
        // Fills the service's cache as operator. The same client and service are then used by the
        // owner, so only a guard that is evaluated on each call, ahead of the cache, can refuse
        // the second read.
        QVERIFY(!awaitFuture(service->getParishesOverview()).isEmpty());
        awaitFuture(client->auth().signOut());
        signIn(*client, owner.email);
        // Settled first, because requests following the sign-out and the new sign-in could
        // otherwise be blamed on the refused call.
        const qsizetype before = settledGatewayRequests();
        QCOMPARE(failureOf(service->getParishesOverview()), SuperadminService::guardMessage);
        QCOMPARE(gatewayRequests(), before);
    }

    void threeRoutesGiveEqualOverviews()
    {
        auto client = standinClient();
        signIn(*client, op.email);
        auto service = serviceOver(*client);
        auto mine = [&]() -> SuperadminParishOverview {
            // Without this, the second and third reads would be answered from the cache, and
            // neither the fallback nor its log line would appear.
            service->clearParishesCache();
            for (SuperadminParishOverview o : awaitFuture(service->getParishesOverview()))
                if (o.parishId == parish) {
                    o.lastActivityAt.reset(); // only the backend's own rows know it
                    return o;
                }
            // An empty record stands for "parish not listed" and then fails the comparisons that
            // follow.
            return {};
        };
        StandinSql sql;
        logLines.clear();
        const SuperadminParishOverview procedure = mine();
        // The first route works here, so there is nothing to log. The list stays empty and the
        // next read can expect exactly one line without another clear.
        QVERIFY(logLines.isEmpty());
        QCOMPARE(procedure.baptismsCount, 2);
        QCOMPARE(procedure.backupCount7d, 1);
        QCOMPARE(procedure.openIncidentsCount, 1);
        QCOMPARE(procedure.healthStatus, QStringLiteral("warning"));
        QCOMPARE(procedure.canon535Score, 25);

        // Renaming makes the procedure impossible to find under the name the service calls, while
        // its body is kept for the way back.
        sql.exec("ALTER FUNCTION public.get_superadmin_parish_overview() RENAME TO get_superadmin_parish_overview_off");
        const SuperadminParishOverview function = mine();
        QCOMPARE(logLines.size(), 1);
        QVERIFY(logLines.first().startsWith("SuperadminService: direct RPC fallback: "));

        // The procedure is still renamed, so both earlier routes fail now and the service goes
        // through them in turn: two log lines, the last one for the function.
        sql.exec("ALTER FUNCTION app.tenant_backup_action(text, jsonb) RENAME TO tenant_backup_action_off");
        logLines.clear();
        const SuperadminParishOverview table = mine();
        QCOMPARE(logLines.size(), 2);
        QVERIFY(logLines.last().startsWith("SuperadminService: Edge function fallback: "));

        // The last activity time was blanked in each copy, so the records can be compared as
        // wholes. A field that one route forgets to fill shows up here.
        QCOMPARE(function, procedure);
        QCOMPARE(table, procedure);

        // Per-parish lists fall back to their tables as well.
        logLines.clear();
        QCOMPARE(awaitFuture(service->getParishBackups(parish)).size(), 1);
        QCOMPARE(awaitFuture(service->getParishIncidents(parish)).size(), 1);
        QCOMPARE(logLines.size(), 2);

        // The later tests share this database and need both names back. The restoring statements
        // have to use the "_off" names with the same argument lists.
        sql.exec("ALTER FUNCTION public.get_superadmin_parish_overview_off() RENAME TO get_superadmin_parish_overview");
        sql.exec("ALTER FUNCTION app.tenant_backup_action_off(text, jsonb) RENAME TO tenant_backup_action");
    }

    void cacheEdgeAndStatsTexts()
    {
        auto client = standinClient();
        signIn(*client, op.email);
        auto service = serviceOver(*client);
        // 08:04 becomes the moment of the first load, against which the ages below are measured.
        // Before that load the status only reports that it is waiting.
        clockNow = QDateTime(QDate(2025, 5, 5), QTime(8, 4));
        QCOMPARE(service->getStatsVerificationStatus().value("statusText").toString(),
                 QStringLiteral("Oczekuje na synchronizację wg harmonogramu (cron)"));
        awaitFuture(service->getParishesOverview());

        clockNow = QDateTime(QDate(2025, 5, 5), QTime(8, 30));
        QVariantMap status = service->getStatsVerificationStatus();
        QCOMPARE(status.value("statusText").toString(),
                 QStringLiteral("Dane zaktualizowane: 08:04 • Status: Aktualne (pamięć podręczna)"));
        QCOMPARE(status.value("isCacheValid").toBool(), true);
        // 61 minutes after the load the status calls the data outdated, yet still names 08:04.
        // Asking for the status neither reloads nor drops the cache, or the step back to 09:03
        // below couldn't be served from it.
        clockNow = QDateTime(QDate(2025, 5, 5), QTime(9, 5));
        status = service->getStatsVerificationStatus();
        QCOMPARE(status.value("statusText").toString(),
                 QStringLiteral("Dane z 08:04 • Oczekuje na harmonogram cron lub wymuszenie"));
        QCOMPARE(status.value("isPendingCron").toBool(), true);

        clockNow = QDateTime(QDate(2025, 5, 5), QTime(9, 3));
        qsizetype before = settledGatewayRequests();
        awaitFuture(service->getParishesOverview());
        QCOMPARE(gatewayRequests(), before); // 59 minutes: from the cache
        // Exactly 3600 seconds old counts as stale, so the age has to be strictly below the
        // lifetime to use the cache.
        clockNow = QDateTime(QDate(2025, 5, 5), QTime(9, 4));
        awaitFuture(service->getParishesOverview());
        QVERIFY(gatewayRequests() > before); // 60 minutes: stale

        // Clearing discards data loaded a moment ago, and the status goes back to pending.
        service->clearParishesCache();
        QCOMPARE(service->getStatsVerificationStatus().value("isPendingCron").toBool(), true);
        // The clock is a member of the test object, so it is set back for the tests that follow.
        clockNow = QDateTime::currentDateTime();
    }

    void financialSummaryAndTelemetry()
    {
        auto client = standinClient();
        signIn(*client, op.email);
        auto service = serviceOver(*client);
        StandinSql sql;
        // The stand-in is this test's own; a run before this one left its donations there.
        sql.exec("DELETE FROM public.donations");
        // The payout count covers all parishes, so accounts are removed everywhere before a single
        // one is set below.
        sql.exec("UPDATE public.parish_configurations SET stripe_account_id = NULL");
        // The donation without an amount counts in the divisor: 30 / 3 gives 10. An SQL avg()
        // would skip the null and give 15.
        sql.exec("INSERT INTO public.donations (parish_id, amount) VALUES ($1, 10), ($1, 20), ($1, NULL)", {parish.toUtf8()});
        // The blanks around the account id must not keep the parish from being counted.
        sql.exec("UPDATE public.parish_configurations SET stripe_account_id = ' acct_1 ' WHERE id = $1", {parish.toUtf8()});
        const SuperadminFinancialSummary money = awaitFuture(service->getFinancialSummary());
        QCOMPARE(money.totalVolume, 30.0);
        QCOMPARE(money.averageAmount, 10.0);
        QCOMPARE(money.payoutAccountsCount, 1);
        const SystemTelemetry probe = awaitFuture(service->getSystemTelemetry());
        QCOMPARE(probe.clusterStatus, QStringLiteral("connected"));
        QVERIFY(probe.latencyMs >= 1 && probe.latencyMs <= 9999);
    }

    void failureKinds()
    {
        auto client = standinClient();
        signIn(*client, op.email);
        auto service = serviceOver(*client);
        logLines.clear();
        // Passed on: the backend's own error, not the fixed message.
        const QString unlock = failureOf(service->unlockParishClaim("no-such-claim"));
        // The "other: " prefix shows that the error did not arrive as a SuperadminException.
        QVERIFY2(unlock.startsWith("other: "), qPrintable(unlock));
        QVERIFY(unlock.contains("claim not found"));
        QVERIFY(logLines.last().startsWith("SuperadminService: unlockParishClaim direct RPC error: "));
        QVERIFY(failureOf(service->transferParishOwnership(parish, "nobody@example.com")).contains("account not found"));
        QVERIFY(failureOf(service->createParishSnapshot("no-such-parish")).contains("parish not found"));
        // Never fails: a dropped procedure degrades to 0 with a log line.
        StandinSql sql;
        sql.exec("ALTER FUNCTION public.purge_expired_daily_backups() RENAME TO purge_expired_daily_backups_off");
        // The future succeeds with 0 although the call failed; only the log line tells this from a
        // purge that found nothing.
        QCOMPARE(awaitFuture(service->purgeExpiredBackups()), 0);
        QVERIFY(logLines.last().startsWith("SuperadminService: purgeExpiredBackups RPC failed: "));
        sql.exec("ALTER FUNCTION public.purge_expired_daily_backups_off() RENAME TO purge_expired_daily_backups");
        // The function failing and a configuration update failing: the error reaches the caller.
        sql.exec("ALTER FUNCTION app.tenant_backup_action(text, jsonb) RENAME TO tenant_backup_action_off");
        // A second parish without a diocese of its own choosing, so the value read back below can
        // come only from the assignment, which has to work while the function is away.
        const QString other = http.createParish(owner, "Druga");
        const QJsonObject assigned = awaitFuture(service->assignParishesToDiocese("Diecezja Opolska", {other}));
        QCOMPARE(assigned.value("assigned_count").toInt(), 1);
        // Read straight from the table, so the check doesn't depend on the count the service
        // reports.
        QCOMPARE(sql.scalar("SELECT diocese FROM public.parish_configurations WHERE id = $1", {other.toUtf8()}),
                 QStringLiteral("Diecezja Opolska"));
        // Unlike the assignment, resolving an incident has no way around the missing function, and
        // the caller gets a non-empty error.
        QVERIFY(!failureOf(service->resolveIncident("x")).isEmpty());
        sql.exec("ALTER FUNCTION app.tenant_backup_action_off(text, jsonb) RENAME TO tenant_backup_action");

        // Round trip of the operations the console drives.
        const ParishBackupSnapshot snap = awaitFuture(service->createParishSnapshot(parish));
        QCOMPARE(snap.parishId, parish);
        QCOMPARE(snap.createdBy, op.email);
        // Restores the snapshot taken just before, so the parish keeps its two baptisms and the
        // export below can still count them.
        const QJsonObject restored = awaitFuture(service->restoreParishSnapshot(parish, snap.id));
        QVERIFY(restored.value("success").toBool());
        const QJsonObject dump = awaitFuture(service->exportParishData(parish));
        QCOMPARE(dump.value("record_counts").toObject().value("baptisms").toInt(), 2);
        const QString password = QStringLiteral("Tajne-Haslo-77");
        logLines.clear();
        const QString refused = failureOf(service->createManualAccount("x@example.com", password, "superadmin", "X", {}));
        // The password may not leak into the error text, nor into the log lines checked next. The
        // list was cleared just before the call, so those lines belong to this attempt.
        QVERIFY(!refused.isEmpty() && !refused.contains(password));
        for (const QString &line : logLines)
            QVERIFY(!line.contains(password));
    }
};
SORVIA_TEST(SuperadminServiceStandinTest)
#include "test_superadmin_service_standin.moc"
