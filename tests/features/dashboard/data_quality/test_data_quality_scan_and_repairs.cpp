/*
 * Tests the scan and the repairs beneath the dialog, from stored rows to findings and back to
 * repaired rows. Scans run either directly on DataQualityService, where the parish is an argument,
 * or through the fixture's notifier, which keeps the latest report and error in its state. A
 * typical repair test settles a report, picks an issue by id, applies it through the notifier and
 * then checks the row together with traces such as revision, outbox entry, push, audit row and
 * snapshot file. The last two tests cover when the notifier scans again by itself.
 */
#include "data_quality_fixture.h"
#include "core/providers/current_parish_provider.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace dq_rows;

class DataQualityScanAndRepairsTest : public QObject {
    Q_OBJECT
private slots:
    void scanReadsOneParishExactly()
    {
        DataQualityFixture f;
        auto &d = f.database();
        auto mine = family("f1");
        mine.addressCity = "warszawa";
        auto other = family("f2", "p2");
        other.addressCity = "warszawa";
        auto gone = family("f3");
        gone.addressCity = "warszawa";
        gone.isDeleted = true;
        f.put(d.families(), mine);
        f.put(d.families(), other);
        f.put(d.families(), gone);
        f.put(d.familyMembers(), member("m1", "jan", "Nowak", "f1"));
        f.put(d.familyMembers(), member("m2", "jan", "Nowak", "f2"));
        auto orphan = baptism("b1", "1", "jan");
        orphan.parishId = "";
        f.put(d.baptisms(), orphan);

        DataQualityService service(d, nullptr);
        // For p1 the scan may see two records, f1 and m1. Family f2 belongs to p2 and takes its
        // member m2 with it, f3 is marked deleted, and the baptism does not name p1.
        const auto one = awaitFuture(service.scanParishData("p1"));
        QCOMPARE(f.ids(one), (QStringList{"family_city_f1", "member_first_name_m1"}));
        QCOMPARE(one.totalRecords, 2);
        const auto all = awaitFuture(service.scanParishData(""));
        // Five records count once the scan is not tied to p1: two families, two members and the
        // baptism. The deleted f3 stays out here too. The lookup that follows sets just the issue
        // id, so it relies on issues comparing equal by id.
        QCOMPARE(all.totalRecords, 5);
        QVERIFY(all.issues.contains(DataQualityIssue{.issueId = "baptism_first_name_b1"}));
    }

    // The scan knows the parish's own place: the baptism form's place of baptism kept as the
    // birth place is not standardised; a town the office wrote is.
    void theParishsOwnPlaceIsNoBirthPlace()
    {
        DataQualityFixture f;
        auto &d = f.database();
        d.run([](db::Connection &conn) {
            conn.execute(u"INSERT INTO parish_configurations (id, parish_id, name, address_street, address_city, "
                         "created_at, updated_at) VALUES ('p1', 'p1', 'Parafia pw. Świętego Wojciecha', "
                         "'ul. Długa 12', 'Kraków', 0, 0)"_qs,
                         {});
        });
        auto church = baptism("b1", "1");
        // Differs from the configured parish name in letter case alone, so the comparison has to
        // ignore case for this act to stay out of the findings.
        church.birthPlace = "parafia pw. świętego wojciecha";
        // A different number and first name keep this act from being paired with b1 as a
        // duplicate. Its town matches the city of the parish address apart from the capital and
        // the accent, yet it is still reported: the town is not the parish's own place.
        auto town = baptism("b2", "2", "Ala");
        town.birthPlace = "krakow";
        f.put(d.baptisms(), church);
        f.put(d.baptisms(), town);
        QCOMPARE(f.ids(awaitFuture(DataQualityService(d, nullptr).scanParishData("p1"))), QStringList{"baptism_place_b2"});
    }

    void earlierDuplicateFollowsCreationOrder()
    {
        DataQualityFixture f;
        auto &d = f.database();
        // The later act comes first both by id and by insertion, so the finding lands on it just
        // when creation time decides which act is the original. The trailing space in "7/2020 "
        // must not keep the two numbers apart.
        auto later = baptism("a-later", "7/2020");
        later.createdAt = db::DateTime::fromMSecs(2000000000000, true);
        auto earlier = baptism("z-earlier", "7/2020 ");
        earlier.createdAt = db::DateTime::fromMSecs(1000000000000, true);
        f.put(d.baptisms(), later);
        f.put(d.baptisms(), earlier);
        DataQualityService service(d, nullptr);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(f.ids(awaitFuture(service.scanParishData("p1"))), QStringList{"baptism_dup_num_a-later"});
    }

    void singleRepairGoesThroughOutboxAndRescans()
    {
        DataQualityFixture f;
        auto &d = f.database();
        auto fam = family("f1");
        // The row starts as synced at revision 4, so the repair must show as revision 5 and
        // unsynced. The value loses its blanks and gains a capital and an accent: "  krakow"
        // becomes "Kraków".
        fam.addressCity = "  krakow";
        fam.revision = 4;
        fam.isSynced = true;
        f.put(d.families(), fam);
        f.put(d.families(), family("f2"));
        auto &n = f.notifier();
        const auto before = f.settledReport();
        QCOMPARE(f.ids(before), QStringList{"family_city_f1"});

        // The notifier has scanned again by the time the future completes, which is why its state
        // can be read below without another wait.
        awaitFuture(n.applySingleFix(*f.issue(before, "family_city_f1")));
        const auto stored = f.row("families", "f1");
        QCOMPARE(stored.value("address_city").toString(), QStringLiteral("Kraków"));
        QCOMPARE(stored.value("revision").toInt(), 5);
        QCOMPARE(stored.value("is_synced").toInt(), 0);
        QCOMPARE(f.pending("families", "f1"), 1);
        // One entry in total: storing the test rows queued nothing, and the clean family f2 was
        // left alone.
        QCOMPARE(f.outboxRows(), 1);
        const QJsonObject payload = f.queued("families", "f1");
        QCOMPARE(payload.value("id").toString(), QStringLiteral("f1"));
        QCOMPARE(payload.value("address_city").toString(), QStringLiteral("Kraków"));
        QVERIFY(!payload.contains("rowid"));
        QCOMPARE(f.pushes, 1);
        // The end of the snapshot's name tells the kinds of repair apart: _data_fix for a single
        // one, _data_manual_fix for a typed value and _data_batch_fix for many at once.
        QVERIFY(f.snapshots().join(",").contains("_data_fix.db"));
        QVERIFY(n.state().report->issues.isEmpty());
        QCOMPARE(n.state().report->healthScore, 100.0);
    }

    void manualRepairs_data()
    {
        // The last column is the amount expected in the row afterwards; where an error is expected
        // it stays at the original -50. Zero is accepted. "1e999" has the form of a number but
        // exceeds the range of a double, so it is refused like "abc".
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("error");
        QTest::addColumn<double>("amount");
        QTest::newRow("decimal comma") << "12,50" << "" << 12.5;
        QTest::newRow("point") << " 120.5 " << "" << 120.5;
        QTest::newRow("zero") << "0.00" << "" << 0.0;
        QTest::newRow("not a number") << "abc" << "Nieprawidłowa kwota: „abc”" << -50.0;
        QTest::newRow("infinite") << "1e999" << "Nieprawidłowa kwota: „1e999”" << -50.0;
    }
    void manualRepairs()
    {
        QFETCH(QString, value);
        QFETCH(QString, error);
        QFETCH(double, amount);
        DataQualityFixture f;
        auto in = intention("i1");
        in.amount = -50;
        f.put(f.database().intentions(), in);
        auto &n = f.notifier();
        const auto issue = *f.issue(f.settledReport(), "intention_amount_negative_i1");
        // The future is settled here without throwing, so that waitForFinished() raises the stored
        // exception inside the try block and its text can be compared.
        auto done = settledFuture(n.applyManualFix(issue, value));
        QString got;
        try {
            done.waitForFinished();
        } catch (const std::exception &e) {
            got = QString::fromUtf8(e.what());
        }
        QCOMPARE(got, error);
        QCOMPARE(f.row("intentions", "i1").value("amount").toDouble(), amount);
        QCOMPARE(f.outboxRows(), error.isEmpty() ? 1 : 0);
        QCOMPARE(bool(n.state().error), !error.isEmpty());
        // A failed write starts no push.
        QCOMPARE(f.pushes, error.isEmpty() ? 1 : 0);
        // The snapshot is expected for the refused values too, so it has to be taken before a bad
        // value ends the repair.
        QVERIFY(f.snapshots().join(",").contains("_data_manual_fix.db"));
    }

    void manualRepairOfDateChangesNothing()
    {
        DataQualityFixture f;
        auto b = baptism("b1", "1");
        b.baptismDate = at(2019, 1, 1);
        f.put(f.database().baptisms(), b);
        auto &n = f.notifier();
        const auto issue = *f.issue(f.settledReport(), "baptism_date_mismatch_b1");
        // The outcome is an ordinary result and not an exception: there is no column a typed date
        // could go into, so revision, outbox and finding stay as they were.
        QCOMPARE(awaitFuture(n.applyManualFix(issue, "2020-03-01")), DataQualityFixOutcome::noDataColumn);
        QCOMPARE(f.row("baptisms", "b1").value("revision").toInt(), 0);
        QCOMPARE(f.outboxRows(), 0);
        QVERIFY(f.issue(*n.state().report, "baptism_date_mismatch_b1"));
    }

    void duplicateRepairDeletesOrRenumbers_data()
    {
        // A deleted act keeps its number as stored, trailing space included, while a new number is
        // stored trimmed. The proposal text, "Usuń ten wpis" and a value of blanks all lead to
        // deletion; " 15/2024 " is taken as a number and becomes "15/2024".
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("number");
        QTest::newRow("proposal") << "Usunięcie zduplikowanego aktu" << true << "12/2020 ";
        QTest::newRow("usuń") << "Usuń ten wpis" << true << "12/2020 ";
        QTest::newRow("empty") << "  " << true << "12/2020 ";
        QTest::newRow("new number") << " 15/2024 " << false << "15/2024";
    }
    void duplicateRepairDeletesOrRenumbers()
    {
        QFETCH(QString, value);
        QFETCH(bool, deleted);
        QFETCH(QString, number);
        DataQualityFixture f;
        f.put(f.database().baptisms(), baptism("b1", "12/2020"));
        f.put(f.database().baptisms(), baptism("b2", "12/2020 "));
        auto &n = f.notifier();
        const auto issue = *f.issue(f.settledReport(), "baptism_dup_num_b2");
        QVERIFY(issue.autoFixable);
        awaitFuture(n.applyManualFix(issue, value));
        const auto stored = f.row("baptisms", "b2");
        QCOMPARE(stored.value("is_deleted").toBool(), deleted);
        QCOMPARE(stored.value("baptism_number").toString(), number);
        QCOMPARE(stored.value("revision").toInt(), 1);
        QCOMPARE(f.pending("baptisms", "b2"), 1);
        // A renumbered act of the same child is still the same person.
        QCOMPARE(f.ids(*n.state().report), deleted ? QStringList() : QStringList{"baptism_dup_person_b2"});
    }

    void batchRepairIsOneTransaction()
    {
        DataQualityFixture f;
        auto &d = f.database();
        auto fam = family("f1");
        // Two faults in one family make two repairs of the same row. The result counts repairs,
        // and the revision rises with each one to 2, but the outbox ends up with a single entry
        // for the family.
        fam.addressCity = "warszawa";
        fam.familyName = "NOWAK";
        f.put(d.families(), fam);
        f.put(d.baptisms(), baptism("b1", "1"));
        f.put(d.baptisms(), baptism("b2", "1 ", "Piotr"));
        auto &n = f.notifier();
        const auto report = f.settledReport();
        // Another child's act under the same number is never deleted by the batch.
        QVERIFY(!f.issue(report, "baptism_dup_num_b2")->autoFixable);
        QCOMPARE(awaitFuture(n.applyAllAutoFixes(report.issues)), 2);
        const auto stored = f.row("families", "f1");
        QCOMPARE(stored.value("address_city").toString(), QStringLiteral("Warszawa"));
        QCOMPARE(stored.value("family_name").toString(), QStringLiteral("Nowak"));
        QCOMPARE(stored.value("revision").toInt(), 2);
        QCOMPARE(f.pending("families", "f1"), 1);
        QCOMPARE(f.row("baptisms", "b2").value("is_deleted").toBool(), false);
        QCOMPARE(f.ids(*n.state().report), QStringList{"baptism_dup_num_b2"});
        QVERIFY(f.snapshots().join(",").contains("_data_batch_fix.db"));

        // A failure inside the batch leaves nothing written.
        auto spoiled = family("f2");
        spoiled.addressCity = "krakow";
        f.put(d.families(), spoiled);
        auto in = intention("i1");
        in.amount = -5;
        f.put(d.intentions(), in);
        const auto again = awaitFuture(DataQualityService(d, nullptr).scanParishData("p1"));
        auto bad = *f.issue(again, "intention_amount_negative_i1");
        // The valid repair of f2 stands first in the list, so it may already have been made when
        // "abc" fails to convert. The city must still read "krakow" afterwards, which takes a
        // rollback of the whole batch.
        bad.proposedValue = "abc";
        // The first batch already queued an entry, so the later count is compared with this one
        // and not with zero.
        const int outboxBefore = f.outboxRows();
        auto failed = settledFuture(n.applyAllAutoFixes({*f.issue(again, "family_city_f2"), bad}));
        QVERIFY_THROWS_EXCEPTION(std::exception, failed.waitForFinished());
        QCOMPARE(f.row("families", "f2").value("address_city").toString(), QStringLiteral("krakow"));
        QCOMPARE(f.outboxRows(), outboxBefore);
        QVERIFY(n.state().error);

        // Nothing auto-fixable: nothing written, still a fresh report.
        DataQualityIssue manualOnly = bad;
        // The copy still proposes "abc", which would fail if written; a result of 0 without an
        // exception shows that the batch passes over it.
        manualOnly.autoFixable = false;
        QCOMPARE(awaitFuture(n.applyAllAutoFixes({manualOnly})), 0);
        QVERIFY(n.state().report);
    }

    // A parish of 6 000 children of one name, each act with its own number: findings for the
    // office, never an automatic removal, and "Napraw wszystko" removes none.
    void actsWithNumbersOfTheirOwnAreNeverRemoved()
    {
        DataQualityFixture f;
        f.database().run([](db::Connection &conn) {
            static const db::BaptismsTable table;
            for (int i = 1; i <= 6000; ++i) {
                // Ids are padded to four digits, b0001 to b6000, and creation times rise by a
                // millisecond per act, so the order of the acts is fixed. The birth date is
                // removed, so it cannot tell the children apart.
                auto b = baptism(QStringLiteral("b%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("%1/2024").arg(i));
                b.birthDate.reset();
                b.createdAt = db::DateTime::fromMSecs(1000000000000LL + i, true);
                conn.insert(table, b);
            }
        });
        auto &n = f.notifier();
        const auto report = f.settledReport();
        // The first act has no earlier one to repeat, so 6000 acts give 5999 findings.
        QCOMPARE(report.issues.size(), 5999);
        QCOMPARE(report.autoFixableCount(), 0);
        QCOMPARE(int(f.issue(report, "baptism_dup_person_b6000")->category), int(DataQualityIssueCategory::duplicateCandidate));
        // The full list goes in unfiltered: the batch itself has to leave out what is not
        // auto-fixable.
        QCOMPARE(awaitFuture(n.applyAllAutoFixes(report.issues)), 0);
        QCOMPARE(f.rows(u"SELECT id FROM baptisms WHERE is_deleted = 1"_qs).size(), 0);
        QCOMPARE(f.outboxRows(), 0);
    }

    // Look-alikes that are two people stay for the office to decide; the same act written twice
    // goes. Each case stores an earlier act and a later one.
    void repairRemovesOnlyTheSameActTwice_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("removed");
        QTest::newRow("two Anna Nowak confirmed one day, other birth dates, no numbers") << "confirmation" << false;
        QTest::newRow("two Jan Wiśniewski at one First Communion, other birth dates and fathers") << "communion" << false;
        QTest::newRow("two Józef Nowak died one day, born 1940 and 1975, no number") << "funeral" << false;
        QTest::newRow("confirmations K-1 and k-1, all else alike") << "case" << false;
        QTest::newRow("one confirmation written twice") << "twice" << true;
        QTest::newRow("one First Communion written twice without number") << "communion twice" << true;
    }
    void repairRemovesOnlyTheSameActTwice()
    {
        QFETCH(QString, kind);
        QFETCH(bool, removed);
        DataQualityFixture f;
        auto &d = f.database();
        const auto later = db::DateTime::fromMSecs(2000000000000LL, true);
        QString table = u"confirmations"_qs;
        if (kind == u"communion" || kind == u"communion twice") {
            table = u"first_communions"_qs;
            auto a = communion("a", "");
            a.firstName = "Jan";
            a.lastName = "Wiśniewski";
            a.birthDate = at(2014, 2, 3);
            a.fatherName = "Piotr";
            // The second act starts as a full copy, so apart from id and creation time the pair
            // differs just in what the case changes on purpose.
            auto b = a;
            b.id = "b";
            b.createdAt = later;
            if (kind == u"communion") {
                b.birthDate = at(2014, 9, 20);
                b.fatherName = "Marek";
            }
            f.put(d.firstCommunions(), a);
            f.put(d.firstCommunions(), b);
        } else if (kind == u"funeral") {
            table = u"funerals"_qs;
            auto a = funeral("a", "");
            a.deceasedFirstName = "Józef";
            a.deceasedLastName = "Nowak";
            auto b = a;
            b.id = "b";
            b.birthDate = at(1975, 6, 1);
            b.createdAt = later;
            f.put(d.funerals(), a);
            f.put(d.funerals(), b);
        } else {
            // Three cases share this branch. "case" gives the pair numbers that differ in letter
            // case, "confirmation" gives them different birth dates, and "twice" changes nothing
            // more, so it is the one pair here that may lose its later act.
            auto a = confirmation("a", kind == u"case" ? "K-1" : "");
            a.firstName = "Anna";
            a.lastName = "Nowak";
            a.birthDate = at(2010, 3, 3);
            auto b = a;
            b.id = "b";
            b.createdAt = later;
            if (kind == u"case")
                b.certificateNumber = "k-1";
            if (kind == u"confirmation")
                b.birthDate = at(2010, 11, 3);
            f.put(d.confirmations(), a);
            f.put(d.confirmations(), b);
        }
        auto &n = f.notifier();
        const auto report = f.settledReport();
        const auto pair = std::find_if(report.issues.begin(), report.issues.end(), [](const DataQualityIssue &i) {
            return i.targetId == u"b" && i.category == DataQualityIssueCategory::duplicateCandidate;
        });
        QVERIFY2(pair != report.issues.end(), "the pair is a finding");
        // A finding is expected in every case; what separates the cases is whether the batch may
        // act on it.
        QCOMPARE(pair->autoFixable, removed);
        awaitFuture(n.applyAllAutoFixes(report.issues));
        QCOMPARE(f.row(table, "b").value("is_deleted").toBool(), removed);
        QCOMPARE(f.row(table, "a").value("is_deleted").toBool(), false);
    }

    // The same act written twice (one number, one child) is still removed by the batch, and the
    // removal is in the journal beside its outbox row. An issue of an older scan removes nothing
    // once its twin has gone.
    void trueDuplicateRemovedWithItsTrace()
    {
        DataQualityFixture f;
        auto &d = f.database();
        f.put(d.baptisms(), baptism("b1", "12/2020"));
        auto later = baptism("b2", "12/2020 ");
        later.createdAt = db::DateTime::fromMSecs(2000000000000LL, true);
        f.put(d.baptisms(), later);
        f.put(d.baptisms(), baptism("c1", "3/2021", "Ewa"));
        // The blank stands in front this time and at the end for b2, so a number has to be trimmed
        // on both sides before it is compared.
        auto copy = baptism("c2", " 3/2021", "Ewa");
        copy.createdAt = db::DateTime::fromMSecs(2000000000000LL, true);
        f.put(d.baptisms(), copy);
        auto &n = f.notifier();
        const auto report = f.settledReport();
        QCOMPARE(f.ids(report), (QStringList{"baptism_dup_num_b2", "baptism_dup_num_c2"}));
        QVERIFY(f.issue(report, "baptism_dup_num_b2")->autoFixable);
        // The twin goes after the report was made and without the notifier, so the c2 issue in
        // `report` is out of date when the batch gets it. The batch must look at the stored rows
        // again, or it would delete the last remaining copy of this act; hence 1 and not 2.
        f.database().run([](db::Connection &conn) { conn.execute(u"UPDATE baptisms SET is_deleted = 1 WHERE id = 'c1'"_qs); });

        QCOMPARE(awaitFuture(n.applyAllAutoFixes(report.issues)), 1);
        QCOMPARE(f.row("baptisms", "b2").value("is_deleted").toInt(), 1);
        QCOMPARE(f.row("baptisms", "c2").value("is_deleted").toInt(), 0);
        QCOMPARE(f.pending("baptisms", "c2"), 0);
        // One audit row in total: the direct UPDATE writes none, and the skipped c2 must not leave
        // one either.
        const auto audit = f.rows(u"SELECT * FROM audit_logs WHERE affected_table = 'baptisms'"_qs);
        QCOMPARE(audit.size(), 1);
        QCOMPARE(audit.first().value("action").toString(), QStringLiteral("delete"));
        QCOMPARE(audit.first().value("record_id").toString(), QStringLiteral("b2"));
        QCOMPARE(audit.first().value("parish_id").toString(), QStringLiteral("p1"));
        const QJsonObject before = QJsonDocument::fromJson(audit.first().value("old_values").toByteArray()).object();
        const QJsonObject after = QJsonDocument::fromJson(audit.first().value("new_values").toByteArray()).object();
        QCOMPARE(before.value("is_deleted").toBool(), false);
        QCOMPARE(after.value("is_deleted").toBool(), true);
        QCOMPARE(after.value("baptism_number").toString(), QStringLiteral("12/2020 "));
        QCOMPARE(f.pending("baptisms", "b2"), 1);
    }

    // Every repaired record gets its journal row ("update", the values before and after), a
    // family member's under its family's parish.
    void repairsLeaveTheirAuditRows()
    {
        DataQualityFixture f;
        auto &d = f.database();
        auto fam = family("f1");
        fam.addressCity = "warszawa";
        f.put(d.families(), fam);
        f.put(d.familyMembers(), member("m1", "jan", "Nowak", "f1"));
        auto &n = f.notifier();
        const auto report = f.settledReport();
        QCOMPARE(awaitFuture(n.applyAllAutoFixes(report.issues)), 2);
        // This issue is built by hand and stands in no report: target type, target id and column
        // are enough for a manual repair.
        awaitFuture(n.applyManualFix(DataQualityIssue{.issueId = "x", .targetType = DataQualityTargetType::familyMember,
                                                      .targetId = "m1", .columnKey = "last_name"},
                                     "Nowakowski"));
        // "families" sorts before "family_members", so index 0 is the family and 1 and 2 are the
        // member. The member's two rows may share a creation time, so the checks on them accept
        // either order.
        const auto audit = f.rows(u"SELECT * FROM audit_logs ORDER BY affected_table, created_at"_qs);
        QCOMPARE(audit.size(), 3);
        for (const QVariantMap &row : audit) {
            QCOMPARE(row.value("action").toString(), QStringLiteral("update"));
            QCOMPARE(row.value("parish_id").toString(), QStringLiteral("p1"));
        }
        auto values = [&](int i, const char *column) {
            return QJsonDocument::fromJson(audit.at(i).value(column).toByteArray()).object();
        };
        QCOMPARE(audit.at(0).value("affected_table").toString(), QStringLiteral("families"));
        QCOMPARE(values(0, "old_values").value("address_city").toString(), QStringLiteral("warszawa"));
        QCOMPARE(values(0, "new_values").value("address_city").toString(), QStringLiteral("Warszawa"));
        QCOMPARE(values(0, "new_values").value("revision").toInt(), 1);
        // Each text reads old first name, ">", new first name and new last name. The manual repair
        // ran second, so its old values already hold the corrected "Jan".
        QStringList lastNames;
        for (int i = 1; i < 3; ++i)
            lastNames << values(i, "old_values").value("first_name").toString() + u'>' +
                             values(i, "new_values").value("first_name").toString() + u' ' +
                             values(i, "new_values").value("last_name").toString();
        QVERIFY2(lastNames.contains(u"jan>Jan Nowak"_qs), qPrintable(lastNames.join(u", ")));
        QVERIFY2(lastNames.contains(u"Jan>Jan Nowakowski"_qs), qPrintable(lastNames.join(u", ")));
    }

    void burstOfChangesGivesOneRescan()
    {
        DataQualityFixture f;
        auto &n = f.notifier();
        f.settledReport();
        // The spy starts after the first report, so a size of 1 means exactly one further state
        // change.
        QSignalSpy states(&n, &DataQualityNotifier::stateChanged);
        QElapsedTimer clock;
        clock.start();
        qint64 lastTick = 0, rescanAt = 0;
        // The time is read when the change signal arrives, which may be after put() returns, so
        // the pause is measured from the last notice and not from the last write.
        connect(f.database().changes(u"families"), &db::TableChanges::changed, this, [&] { lastTick = clock.elapsed(); });
        connect(&n, &DataQualityNotifier::stateChanged, this, [&] { rescanAt = clock.elapsed(); });
        for (int i = 0; i < 10; ++i) {
            auto fam = family(QString("f%1").arg(i));
            fam.addressCity = "warszawa";
            f.put(f.database().families(), fam);
            // Ten writes 50 ms apart take about half a second, well within the 1500 ms pause, so a
            // later change has to restart the wait instead of adding a second scan.
            QTest::qWait(50);
        }
        QVERIFY(QTest::qWaitFor([&] { return n.debouncePending(); }, 2000));
        QVERIFY(QTest::qWaitFor([&] { return states.size() == 1; }, 5000));
        QVERIFY2(rescanAt - lastTick >= 1500, qPrintable(QString::number(rescanAt - lastTick)));
        QCOMPARE(n.state().report->issues.size(), 10);
        // Leaves time for a surplus rescan to show up in the spy.
        QTest::qWait(300);
        QCOMPARE(states.size(), 1);
    }

    void parishChangeDropsPendingRescan()
    {
        DataQualityFixture f;
        auto &n = f.notifier();
        f.settledReport();
        // The row belongs to p2, which is selected further down; the change to the table starts a
        // pending rescan even so.
        auto fam = family("f1", "p2");
        fam.addressCity = "warszawa";
        f.put(f.database().families(), fam);
        QVERIFY(QTest::qWaitFor([&] { return n.debouncePending(); }, 2000));
        currentParishProvider(f.c).selectParish({.id = "p2", .userId = "u1", .name = "Parafia"});
        QVERIFY(QTest::qWaitFor([&] { return n.scanParish() == u"p2"; }, 2000));
        // Switching must cancel the wait begun for the former parish. The new parish gets its own
        // scan, which then finds the family stored for p2.
        QVERIFY(!n.debouncePending());
        QCOMPARE(f.ids(f.settledReport()), QStringList{"family_city_f1"});
    }
};

SORVIA_TEST(DataQualityScanAndRepairsTest)
#include "test_data_quality_scan_and_repairs.moc"
