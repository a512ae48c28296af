/*
 * Follows a data repair from one computer to another through the backend. Two computers share an
 * account; A writes a family with a misspelt city and both sync, then A scans, applies the
 * proposed fix and syncs again. B sees a change only after A has pushed it and B has synced in
 * turn, so the order of the sync calls carries the test.
 */
#include "computer_fixture.h"
#include "features/dashboard/domain/services/data_quality_service.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

class RepairReachesOtherComputerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void repairOnAArrivesOnB()
    {
        QTemporaryDir documents;
        db::setDocumentsDirectoryOverride(documents.path());
        StandinHttp http;
        const Account account = http.signUp(QStringLiteral("dq"));
        // Fresh ids keep the rows apart from those of other runs on the same backend.
        const QString parish = uniqueId(QStringLiteral("parish-"));
        const QString family = QStringLiteral("fam-") + parish;
        {
            Computer a(QStringLiteral("A"), StandinEnv::get().url);
            Computer b(QStringLiteral("B"), StandinEnv::get().url);
            a.signIn(account.email);
            b.signIn(account.email);
            a.write("parish_configurations", parish, {{"name", "Parafia św. Anny"}, {"parish_id", parish}});
            a.write("families", family, {{"parish_id", parish}, {"family_name", "Nowakowie"}, {"address_city", "krakow"}});
            QVERIFY(a.sync().success);
            QVERIFY(b.sync().success);
            QCOMPARE(b.value("SELECT address_city FROM families WHERE id = ?", {family}).toString(), QString("krakow"));

            DataQualityService service(*a.database, nullptr);
            const DataQualityReport report = awaitFuture(service.scanParishData(parish));
            QCOMPARE(report.issues.size(), 1);
            awaitFuture(service.applyFix(report.issues.first()));
            // The fix has to queue its write for sending; a change to the local table alone would
            // never reach B.
            QCOMPARE(a.pendingOutbox(), 1);
            const SyncResult pushed = a.sync();
            QVERIFY2(pushed.success, qPrintable(pushed.message.value_or("")));
            QCOMPARE(a.pendingOutbox(), 0);

            QVERIFY(b.sync().success);
            QCOMPARE(b.value("SELECT address_city FROM families WHERE id = ?", {family}).toString(), QString("Kraków"));
            QVERIFY(awaitFuture(DataQualityService(*b.database, nullptr).scanParishData(parish)).issues.isEmpty());
        }
        // Reset after the inner block, when both computers are already destroyed.
        db::setDocumentsDirectoryOverride({});
    }
};

SORVIA_TEST(RepairReachesOtherComputerTest)
#include "test_repair_reaches_other_computer.moc"
