/*
 * Pins down how the superadmin records are read from backend JSON and what they derive from it:
 * defaults for absent fields, alternative keys, lenient or strict types, size texts and rates.
 * Most tests are tables in which a row holds a JSON text and the values expected from it. They
 * need no backend and share no state, so they can run in any order.
 */
#include "features/superadmin/domain/superadmin_records.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

namespace {
// Text that isn't a valid JSON object yields an empty object without an error. A typo in a row
// would therefore be tested as {} and show up only as unexpected defaults.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }
} // namespace

class SuperadminRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void wholeNumbers_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("expected");
        // Numbers may arrive as text, but the text has to be a whole number: 12.5 as a number is
        // cut to 12, while "12.5" as text gives 0. Unusable input gives 0 and no error.
        QTest::newRow("text") << R"({"v":"17"})" << qint64(17);
        QTest::newRow("fraction truncated") << R"({"v":3.9})" << qint64(3);
        // Cut towards zero, so the result is -3 and not the -4 that rounding down would give.
        QTest::newRow("negative fraction") << R"({"v":-3.9})" << qint64(-3);
        QTest::newRow("null") << R"({"v":null})" << qint64(0);
        QTest::newRow("absent") << R"({})" << qint64(0);
        QTest::newRow("text fraction") << R"({"v":"12.5"})" << qint64(0);
        QTest::newRow("no number") << R"({"v":"abc"})" << qint64(0);
        QTest::newRow("boolean") << R"({"v":true})" << qint64(0);
    }
    void wholeNumbers()
    {
        QFETCH(QString, row);
        QFETCH(qint64, expected);
        QCOMPARE(superadmin_read::wholeNumber(json(row.toUtf8()).value("v")), expected);
    }

    void overviewRows_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("parishId");
        QTest::addColumn<QString>("email");
        QTest::addColumn<double>("progress");
        QTest::addColumn<bool>("healthy");
        // A numeric id is turned into text, and a missing address is replaced by the shared
        // placeholder, not by an empty string.
        QTest::newRow("id only, numeric") << R"({"id":42})" << "42" << noAccountEmail << 0.0 << true;
        // With both keys present, parish_id wins and id serves only as the substitute.
        QTest::newRow("parish_id before id") << R"({"parish_id":"p","id":"q","email":"a@b.pl"})" << "p" << "a@b.pl" << 0.0
                                             << true;
        QTest::newRow("progress as text") << R"({"onboarding_progress":"0.45"})" << "" << noAccountEmail << 0.45 << true;
        QTest::newRow("progress no number") << R"({"onboarding_progress":"dużo"})" << "" << noAccountEmail << 0.0 << true;
        // Two open incidents make the parish unhealthy although its status text still has the
        // default "healthy", so isHealthy() cannot rest on the text alone.
        QTest::newRow("open incidents") << R"({"open_incidents_count":2})" << "" << noAccountEmail << 0.0 << false;
    }
    void overviewRows()
    {
        QFETCH(QString, row);
        const SuperadminParishOverview o = SuperadminParishOverview::fromJson(json(row.toUtf8()));
        QTEST(o.parishId, "parishId");
        QTEST(o.userEmail, "email");
        QTEST(o.onboardingProgress, "progress");
        QTEST(o.isHealthy(), "healthy");
        QCOMPARE(o.healthStatus, QStringLiteral("healthy"));
        QCOMPARE(o.parishName, row.contains("name") ? o.parishName : QStringLiteral("Nieznana Parafia"));
        // None of the rows says whether the parish is active, so this checks that it counts as
        // active by default.
        QVERIFY(o.isActive());
    }

    void overviewReadsAlternativeKeysAndDates()
    {
        const SuperadminParishOverview o = SuperadminParishOverview::fromJson(
            json(R"({"name":"Św. Anny","address_city":"Opole","phone_number":"77","parish_priest_name":"ks. Jan",
                    "latest_backup_date":"2025-03-01T10:00:00.000Z","last_activity_at":"2025-03-02","total_records":"5"})"));
        QCOMPARE(o.parishName, QStringLiteral("Św. Anny"));
        QCOMPARE(o.city, QStringLiteral("Opole"));
        QCOMPARE(o.phone, QStringLiteral("77"));
        QCOMPARE(o.priestName, QStringLiteral("ks. Jan"));
        // Compared in UTC, which keeps the result independent of the time zone of the machine
        // running the test.
        QCOMPARE(o.latestBackupDate->toUTC(), QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
        QCOMPARE(o.lastActivityAt->date(), QDate(2025, 3, 2));
        QCOMPARE(o.totalRecords, 5);
        // A date that cannot be read leaves the field empty; the rest of the row is still
        // accepted.
        QVERIFY(!SuperadminParishOverview::fromJson(json(R"({"latest_backup_date":"wczoraj"})")).latestBackupDate);
    }

    void snapshotSizes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        // The unit is chosen from the byte count before rounding. 1048575 / 1024 is 1023.999,
        // which prints as 1024.0 with one decimal but stays in KB; one byte more switches to MB
        // with two decimals.
        QTest::newRow("1048575") << qint64(1048575) << "1024.0 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.00 MB";
    }
    void snapshotSizes()
    {
        QFETCH(qint64, bytes);
        ParishBackupSnapshot s;
        s.sizeBytes = bytes;
        QTEST(s.formattedSize(), "text");
    }

    void snapshotRecordCountsAndDefaults_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<qint64>("sum");
        QTest::addColumn<bool>("safety");
        // The text "120" and the number 30 are both counted, giving 150.
        QTest::newRow("mixed counts") << R"({"record_counts":{"baptisms":"120","families":30},"created_by":"x@y.pl"})"
                                      << qint64(150) << false;
        // Counts have to be an object with a number per table; a list is ignored and the sum stays
        // 0.
        QTest::newRow("counts as list") << R"({"record_counts":[1,2],"created_by":"pre_restore:x@y.pl"})" << qint64(0) << true;
        // The marker is looked for anywhere in created_by, so a prefix in front of it doesn't hide
        // a safety snapshot.
        QTest::newRow("safety anywhere") << R"({"created_by":"auto-pre_restore"})" << qint64(0) << true;
        QTest::newRow("defaults") << R"({})" << qint64(0) << false;
    }
    void snapshotRecordCountsAndDefaults()
    {
        QFETCH(QString, row);
        // Taken before the row is read, so that together with a second reading of the clock it
        // encloses the default expiry time.
        const QDateTime before = QDateTime::currentDateTime();
        const ParishBackupSnapshot s = ParishBackupSnapshot::fromJson(json(row.toUtf8()));
        QTEST(s.totalRecordsSum(), "sum");
        QTEST(s.isPreRestoreSafety(), "safety");
        QCOMPARE(s.status, QStringLiteral("completed"));
        // Without expires_at the snapshot expires at the moment it was read.
        QVERIFY(s.expiresAt >= before && s.expiresAt <= QDateTime::currentDateTime());
        if (!row.contains("created_by"))
            QCOMPARE(s.createdBy, QStringLiteral("system_cron"));
    }

    void incidentDefaults_data()
    {
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("resolved");
        QTest::addColumn<int>("detailKeys");
        // Only a JSON true marks an incident as resolved; the text "true" does not. Details that
        // aren't an object become an empty map.
        QTest::newRow("details as text, resolved as text") << R"({"details":"x","resolved":"true"})" << false << 0;
        QTest::newRow("details map, resolved true") << R"({"details":{"a":1,"b":[2]},"resolved":true})" << true << 2;
        QTest::newRow("empty") << R"({})" << false << 0;
    }
    void incidentDefaults()
    {
        QFETCH(QString, row);
        const SystemIncidentEntry e = SystemIncidentEntry::fromJson(json(row.toUtf8()));
        QTEST(e.resolved, "resolved");
        // The cast is needed because QTEST reads the column with the type of the actual value, and
        // this column was declared as int.
        QTEST(int(e.details.size()), "detailKeys");
        QCOMPARE(e.severity, QStringLiteral("info"));
        QCOMPARE(e.incidentType, QStringLiteral("security_alert"));
        QCOMPARE(e.title, QStringLiteral("Incydent systemowy"));
        QVERIFY(!e.isWarning() && !e.isCritical());
    }

    void backupHealthRate_data()
    {
        QTest::addColumn<qint64>("registered");
        QTest::addColumn<qint64>("healthy");
        QTest::addColumn<double>("rate");
        // Without registered parishes there is nothing to divide by, and the rate is defined as
        // 1.0.
        QTest::newRow("no parishes") << qint64(0) << qint64(0) << 1.0;
        QTest::newRow("3 of 4") << qint64(4) << qint64(3) << 0.75;
        // 5 / 2 would be 2.5; the rate is capped at 1.0.
        QTest::newRow("more healthy than registered") << qint64(2) << qint64(5) << 1.0;
    }
    void backupHealthRate()
    {
        QFETCH(qint64, registered);
        QFETCH(qint64, healthy);
        SuperadminDioceseOverview d;
        d.registeredParishesCount = registered;
        d.healthyBackupsCount = healthy;
        QTEST(d.backupHealthRate(), "rate");
    }

    void dioceseJsonKeepsOrderAndTypes()
    {
        SuperadminDioceseOverview d;
        d.dioceseName = QStringLiteral("Archidiecezja Krakowska");
        d.registeredParishesCount = 3;
        d.isArchdiocese = true;
        const QJsonObject j = d.toJson();
        // Fixes the number of keys, so a field added to toJson() has to be counted here too.
        QCOMPARE(j.size(), 16);
        QCOMPARE(j.value("registered_parishes_count"), QJsonValue(3));
        QCOMPARE(j.value("is_archdiocese"), QJsonValue(true));
    }

    void procedureRowsAreReadStrictly()
    {
        // The row is accepted, but is_2fa given as text is read as false.
        const auto ok = UserAccountEntry::fromProcedureRow(json(R"({"id":"u","email":"a@b.pl","is_2fa":"true"})"));
        QVERIFY(ok);
        QCOMPARE(ok->name, QStringLiteral("Użytkownik"));
        QCOMPARE(ok->role, QStringLiteral("Parafianin"));
        QVERIFY(!ok->is2fa);
        // A phone number sent as a JSON number rejects the whole row, where the overview reader
        // accepts even a numeric id.
        QVERIFY(!UserAccountEntry::fromProcedureRow(json(R"({"id":"u","phone":48123})")));
    }

    void dioceseListIsComplete()
    {
        const QStringList &list = polishDioceses();
        // 14 archdioceses, 26 dioceses and the one military ordinariate add up to 41, so an entry
        // with a misspelt prefix breaks one of the partial counts.
        QCOMPARE(list.size(), 41);
        QCOMPARE(list.filter(QRegularExpression("^Archidiecezja ")).size(), 14);
        QCOMPARE(list.filter(QRegularExpression("^Diecezja ")).size(), 26);
        QCOMPARE(list.last(), QStringLiteral("Ordynariat Polowy Wojska Polskiego"));
    }
};
SORVIA_TEST(SuperadminRecordsTest)
#include "test_superadmin_records.moc"
