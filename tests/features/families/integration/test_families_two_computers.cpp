/*
 * Runs two signed-in computers against one backend and checks that what one writes about a family
 * arrives on the other. A Lab sets up the account, both computers and a parish. A test then writes
 * on one side, syncs the writer, syncs the reader and compares the rows. That order matters: the
 * reader can fetch just what the writer has already sent.
 */
#include "computer_fixture.h"
#include "features/families/data/datasources/family_card_local_datasource.h"
#include "features/families/data/datasources/family_local_datasource.h"
#include "features/families/data/repositories/family_repository_impl.h"
#include "features/families/data/services/family_audit_service.h"
#include "support/registry.h"

#include <QTest>

using namespace families;

namespace {

// The temporary folder is declared first, so it is removed after the other members are gone.
struct Lab {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    // A new id per Lab keeps the parish of one test apart from that of another on the same
    // backend.
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    Lab()
    {
        // Must come before the computers are made, so that they are created with the temporary
        // folder in force.
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("families"));
        a = std::make_unique<Computer>(QStringLiteral("A"), StandinEnv::get().url);
        b = std::make_unique<Computer>(QStringLiteral("B"), StandinEnv::get().url);
        a->signIn(account.email);
        b->signIn(account.email);
        // The parish names itself as its own parish_id. It is synced before a test starts, so the
        // families written later refer to a parish the backend already knows.
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        if (!a->sync().success)
            qFatal("the parish was not created");
        // With the hook cleared, later writes call nothing through it, and the tests decide when
        // to sync.
        onOutboxChanged = nullptr;
    }
    ~Lab()
    {
        // Both computers go before the folder override is lifted and before the folder itself is
        // deleted.
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }
};

template <typename T>
T done(QFuture<T> f)
{
    // qWaitFor keeps the event loop running while it waits, which a plain blocking wait would not.
    // After 30 seconds qFatal ends the whole run, since there is no result to return.
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000))
        qFatal("a call did not finish");
    // A void future has no result() to return. waitForFinished() takes its place and, like
    // result(), rethrows an exception stored in the future.
    if constexpr (!std::is_void_v<T>)
        return f.result();
    else
        f.waitForFinished();
}

// The row without the columns each computer keeps for itself.
QVariantMap comparable(QVariantMap row)
{
    // created_at and updated_at are dropped as well, so a passing comparison says nothing about
    // the record's timestamps.
    for (const char *local : {"is_synced", "revision", "updated_by", "rowid", "created_at", "updated_at"})
        row.remove(QString::fromLatin1(local));
    return row;
}

QVariantMap rowOf(Computer &c, const QString &table, const QString &id)
{
    // The table name is joined in because a placeholder can bind a value but not a name. A missing
    // row gives an empty map, so callers check for that where it matters.
    return c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id}).value(0);
}

} // namespace

class FamiliesTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aFamilyItsMemberAndAVisitReachTheOtherComputer()
    {
        Lab lab;
        FamilyLocalDatasourceImpl source(*lab.a->database);
        Family family = Family::initial(lab.parish);
        family.familyName = QStringLiteral("Nowakowie");
        family.addressStreet = QStringLiteral("Lipowa");
        family.addressHouseNumber = QStringLiteral("12A");
        family.addressCity = QStringLiteral("Kraków");
        family.notes = QStringLiteral("kolęda po południu");
        done(source.addFamily(family));
        // The member is built from the family's id and never gets a parish here; the check after
        // the sync depends on that.
        FamilyMember member = FamilyMember::initial(family.id);
        member.firstName = QStringLiteral("Jan");
        member.lastName = QStringLiteral("Nowak");
        member.function = QStringLiteral("Ojciec");
        member.memberRole = QStringLiteral("parent");
        member.placeOfBirth = QStringLiteral("Tarnów");
        member.marriageType = QStringLiteral("sakramentalne");
        member.isDeceased = true;
        member.dateOfDeath = db::DateTime::fromMSecs(1'600'000'000'000, true);
        member.weddingDate = db::DateTime::fromMSecs(1'000'000'000'000, true);
        member.dateOfBirth = db::DateTime::fromMSecs(300'000'000'000, true);
        done(source.addMember(member));
        FamilyCardLocalDatasourceImpl cards(*lab.a->database);
        // The returned version supplies the id by which the visit is looked up on both computers.
        const db::FamilyCardVersion visit =
            done(cards.createVersionCopyPrevious(family.id, 2025, db::DateTime::fromMSecs(1'736'000'000'000, true), QStringLiteral("Przyjęto")));
        FamilyAuditService audit(*lab.a->database);
        done(audit.logAction(AuditAction::create, QStringLiteral("Odnotowano wizytę"), family.id, family.id, lab.parish,
                             std::nullopt, QStringLiteral("Kancelaria")));

        QVERIFY(lab.a->sync().success);
        // An empty outbox shows that A has nothing left to send, so a row missing on B cannot be
        // blamed on a pending write.
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QVERIFY(lab.b->sync().success);

        // The first pair spells out its type, and the braced ones after it take the same type.
        for (const auto &[table, id] : {std::pair<QString, QString>{"families", family.id}, {"family_members", member.id},
                                        {"family_card_versions", visit.id}}) {
            const QVariantMap there = rowOf(*lab.b, table, id);
            // Without this check a row that never arrived would appear as a long map difference;
            // the message names the table instead.
            QVERIFY2(!there.isEmpty(), qPrintable(table));
            QVariantMap here = comparable(rowOf(*lab.a, table, id));
            QVariantMap other = comparable(there);
            // The backend gives a member its family's parish.
            if (table == QLatin1String("family_members")) {
                // The parish is checked on B by itself. The column then leaves both maps, so what
                // A holds there does not affect the comparison.
                QCOMPARE(other.value("parish_id").toString(), lab.parish);
                here.remove("parish_id");
                other.remove("parish_id");
            }
            QCOMPARE(other, here);
        }
        // Comparing the rows proves just that both sides agree. These two literals also catch a
        // value lost on both computers.
        QCOMPARE(rowOf(*lab.b, "families", family.id).value("family_name").toString(), QStringLiteral("Nowakowie"));
        QCOMPARE(rowOf(*lab.b, "family_members", member.id).value("member_role").toString(), QStringLiteral("parent"));
        // The change history stays where it was written.
        QCOMPARE(lab.a->value("SELECT count(*) FROM family_audit_logs").toInt(), 1);
        QCOMPARE(lab.b->value("SELECT count(*) FROM family_audit_logs").toInt(), 0);
    }

    // The flag and the notes of a family that needs attention go up and come down, and the
    // computer that wrote them keeps them when its own row comes back; B's later change of
    // them reaches A the same way.
    void attentionAndNotesReachTheOtherComputerWhole()
    {
        Lab lab;
        // Here the writes go through the repositories, while the test above calls the data source
        // directly.
        FamilyRepositoryImpl onA(std::make_shared<FamilyLocalDatasourceImpl>(*lab.a->database));
        FamilyRepositoryImpl onB(std::make_shared<FamilyLocalDatasourceImpl>(*lab.b->database));
        Family family = Family::initial(lab.parish);
        family.familyName = QStringLiteral("Wiśniewscy");
        family.attentionRequired = true;
        family.attentionNotes = QStringLiteral("Choroba w rodzinie");
        family.financialNotes = QStringLiteral("Zwolnieni z ofiary");
        family.notes = QStringLiteral("kolęda rano");
        QVERIFY(done(onA.addFamily(family)));
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QVERIFY(lab.b->sync().success);

        // A is checked along with B because a sync can also bring A's own row back and overwrite
        // it.
        for (Computer *c : {lab.a.get(), lab.b.get()}) {
            const QVariantMap row = rowOf(*c, "families", family.id);
            QVERIFY2(!row.isEmpty(), qPrintable(c->name));
            QCOMPARE(row.value("attention_required").toInt(), 1);
            QCOMPARE(row.value("attention_notes").toString(), QStringLiteral("Choroba w rodzinie"));
            QCOMPARE(row.value("financial_notes").toString(), QStringLiteral("Zwolnieni z ofiary"));
            QCOMPARE(row.value("notes").toString(), QStringLiteral("kolęda rano"));
        }

        // Editing starts from the record as B stored it, so the name, the notes and the parish go
        // into the update unchanged. value() throws if the family never reached B.
        Family edited = done(onB.getFamily(family.id)).value();
        // Turning the flag off tests the harder direction: false has to travel as a value. If it
        // were left out as a default, A would keep its 1.
        edited.attentionRequired = false;
        edited.attentionNotes = QStringLiteral("Sprawa zamknięta");
        edited.financialNotes = QStringLiteral("Ofiara co miesiąc");
        QVERIFY(done(onB.updateFamily(edited)));
        // B has to send before A fetches; with the two syncs swapped, A would still show the old
        // notes.
        QVERIFY(lab.b->sync().success);
        QVERIFY(lab.a->sync().success);
        const QVariantMap onAAfter = rowOf(*lab.a, "families", family.id);
        QCOMPARE(onAAfter.value("attention_required").toInt(), 0);
        QCOMPARE(onAAfter.value("attention_notes").toString(), QStringLiteral("Sprawa zamknięta"));
        QCOMPARE(onAAfter.value("financial_notes").toString(), QStringLiteral("Ofiara co miesiąc"));
        // The whole rows are compared last, which also covers fields B did not edit, such as the
        // notes "kolęda rano".
        QCOMPARE(comparable(onAAfter), comparable(rowOf(*lab.b, "families", family.id)));
    }
};

SORVIA_TEST(FamiliesTwoComputersTest)
#include "test_families_two_computers.moc"
