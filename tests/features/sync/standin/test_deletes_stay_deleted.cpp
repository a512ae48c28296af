#include "core/providers/sync_sources.h"
#include "features/audit_logs/presentation/providers/audit_log_providers.h"
#include "features/baptisms/baptism_fixtures.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/sync/integration/computer_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QTest>

namespace {

// Two computers of one parish in the program's wiring, both set up and synchronised once. Their
// engines run only when the test asks, so "before B pulls" is a fact of the test, not a race:
// the process has one outbox prompt, and the repositories that push right after a write (the
// intentions) only count here. Otherwise B's own push could take its edit up before A's
// delete, and the delete would then rightly win over an edit already sent, with nothing to hold.
struct Parish {
    // Declared first and so destroyed last: the directory outlives the two computers, whose
    // databases are placed under it.
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    // Part of the ids that id() builds, so the records of one Parish are told apart from those
    // another test leaves on the same backend.
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    // The directory override comes before the computers are made. One account is signed up and
    // both computers sign in to it, which is what makes them two seats of the same parish.
    Parish()
    {
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("usuniecie"));
        a = std::make_unique<Computer>(QStringLiteral("A"), StandinEnv::get().url);
        b = std::make_unique<Computer>(QStringLiteral("B"), StandinEnv::get().url);
        for (Computer *c : {a.get(), b.get()}) {
            installProductionWiring(*c->container);
            // Replaced after the production wiring, which would otherwise put its own pusher back,
            // and before sign-in and engine(), so that nothing built later picks up the real one.
            c->container->overrideWithValue(outboxPusherProvider, std::make_shared<std::shared_ptr<OutboxPusher>>(
                                                                      std::make_shared<CountingOutboxPusher>()));
            c->signIn(account.email);
            c->engine();
        }
        // Cleared after the loop, once both engines exist, so that a hook set while they were
        // built is gone before the first write below.
        onOutboxChanged = nullptr;
        // The parish row is its own parish: id and parish_id hold the same value. It is written on
        // A alone and reaches B through the backend.
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        // A has to run first, since B's run pulls what A's run pushed; the || also skips B's run
        // when A's has failed. A QVERIFY would merely return from this constructor and let the
        // test go on without a working parish, hence qFatal.
        if (!a->sync().success || !b->sync().success)
            qFatal("the first runs failed");
    }
    // Both computers are let go while the override still holds, and the directory is removed only
    // afterwards, with the members.
    ~Parish()
    {
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }

    // For the local part "undo" the id is "undo-" followed by the parish id.
    QString id(const QString &local) const { return local + QLatin1Char('-') + parish; }
    // Counts the row whatever its is_deleted says, so 0 means that the row itself is gone and not
    // just marked as deleted.
    int stored(Computer &c, const QString &table, const QString &id)
    {
        // A table name cannot be bound as a parameter, so it is put into the text; the id is
        // bound.
        return c.value(QStringLiteral("SELECT count(*) FROM %1 WHERE id = ?").arg(table), {id}).toInt();
    }
    // Counts writes still to be sent, including those whose last attempt failed. Rows in another
    // status are left out, so 0 does not mean that the outbox has no row for the record.
    int pending(Computer &c, const QString &id)
    {
        return c.value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = ? AND status IN ('queued', "
                                      "'error')"),
                       {id})
            .toInt();
    }
    // Asks the backend's database directly, past both engines. The cast makes the answer the text
    // "true" or "false", and that text is what the tests compare with.
    QString backendDeleted(const QString &table, const QString &id)
    {
        StandinSql sql;
        return sql.scalar("SELECT is_deleted::text FROM public." + table.toUtf8() + " WHERE id = $1", {id.toUtf8()});
    }
};

template <typename T>
void ok(QFuture<Result<T>> future)
{
    // A failed check is recorded against the running test but returns from this helper alone; the
    // caller goes on with its next statement.
    const Result<T> r = awaitFuture(future, 30000);
    QVERIFY2(r.has_value(), r ? "" : qPrintable(r.error().message()));
}

// One kind of synced record as the office writes it, through its repository.
struct Kind {
    // The same name serves the local database and the backend: stored() and backendDeleted() both
    // get it.
    QString table;
    // The computer is a parameter, so one Kind can delete on A and edit on B. The id has to be the
    // same in all three calls for them to concern one record.
    std::function<void(Parish &, Computer &, const QString &id)> add, edit, remove;
};

Kind kindOf(const QString &name)
{
    if (name == QLatin1String("baptism"))
        return {QStringLiteral("baptisms"),
                [](Parish &p, Computer &c, const QString &id) {
                    // The first 12 characters of the id serve as the act's number. The edit below
                    // cuts the id in the same way, so it keeps the number and does not run into
                    // the register's check for numbers already taken.
                    ok(baptisms::baptismRepositoryProvider(*c.container)->add(baptism_test::act(id, id.left(12), p.parish)));
                },
                [](Parish &p, Computer &c, const QString &id) {
                    // The act is built anew from the same id and number instead of being read from
                    // the computer's database; the notes are what sets it apart from the added
                    // one.
                    baptisms::Baptism act = baptism_test::act(id, id.left(12), p.parish);
                    act.notes = QStringLiteral("Poprawka z komputera B");
                    ok(baptisms::baptismRepositoryProvider(*c.container)->update(act));
                },
                [](Parish &, Computer &c, const QString &id) { ok(baptisms::baptismRepositoryProvider(*c.container)->remove(id)); }};
    // Shared by add and edit: the notes tell the two versions apart. Both times are taken at the
    // call, so an edit also carries a new createdAt.
    const auto family = [](Parish &p, const QString &id, const QString &notes) {
        families::Family f;
        f.id = id;
        f.parishId = p.parish;
        f.familyName = QStringLiteral("Kowalscy");
        f.addressCity = QStringLiteral("Kraków");
        f.notes = notes;
        f.createdAt = db::DateTime::nowUtc();
        f.updatedAt = f.createdAt;
        return f;
    };
    if (name == QLatin1String("family"))
        return {QStringLiteral("families"),
                [family](Parish &p, Computer &c, const QString &id) {
                    ok(families::familyRepositoryProvider(*c.container)->addFamily(family(p, id, {})));
                },
                [family](Parish &p, Computer &c, const QString &id) {
                    ok(families::familyRepositoryProvider(*c.container)->updateFamily(family(p, id, QStringLiteral("Kolęda 2026"))));
                },
                [](Parish &, Computer &c, const QString &id) { ok(families::familyRepositoryProvider(*c.container)->deleteFamily(id)); }};
    // The family id is derived from the member's own id, so add and edit name the same family
    // without passing it around.
    const auto member = [](const QString &id, const QString &contact) {
        families::FamilyMember m;
        m.id = id;
        m.familyId = QStringLiteral("home-") + id;
        m.firstName = QStringLiteral("Anna");
        m.lastName = QStringLiteral("Kowalska");
        m.function = QStringLiteral("Matka");
        m.contactInfo = contact;
        m.createdAt = db::DateTime::nowUtc();
        m.updatedAt = m.createdAt;
        return m;
    };
    if (name == QLatin1String("member"))
        return {QStringLiteral("family_members"),
                [family, member](Parish &p, Computer &c, const QString &id) {
                    // The family goes in first because the member's familyId points to it.
                    // Deleting the member later leaves this family in place, so the test concerns
                    // the member's row alone.
                    ok(families::familyRepositoryProvider(*c.container)->addFamily(family(p, QStringLiteral("home-") + id, {})));
                    ok(families::familyRepositoryProvider(*c.container)->addMember(member(id, {})));
                },
                [member](Parish &, Computer &c, const QString &id) {
                    ok(families::familyRepositoryProvider(*c.container)->updateMember(member(id, QStringLiteral("600 100 200"))));
                },
                [](Parish &, Computer &c, const QString &id) { ok(families::familyRepositoryProvider(*c.container)->deleteMember(id)); }};
    const auto intention = [](Parish &p, const QString &id, const QString &description) {
        intentions::Intention i;
        i.id = id;
        i.parishId = p.parish;
        // The day is stored at midnight and the hour separately, as the text in time.
        i.intentionDate = QDateTime(QDate::currentDate(), QTime(0, 0));
        i.time = QStringLiteral("18:00");
        i.description = description;
        i.orderedBy = QStringLiteral("Rodzina");
        i.amount = 50;
        i.createdAt = QDateTime::currentDateTime();
        i.updatedAt = i.createdAt;
        return i;
    };
    // The last kind is not checked by name: whatever is not "baptism", "family" or "member" ends
    // up here, so a new kind needs its own branch above.
    return {QStringLiteral("intentions"),
            [intention](Parish &p, Computer &c, const QString &id) {
                ok(intentions::intentionRepositoryProvider(*c.container)->addIntention(intention(p, id, QStringLiteral("Za parafian"))));
            },
            [intention](Parish &p, Computer &c, const QString &id) {
                ok(intentions::intentionRepositoryProvider(*c.container)->updateIntention(
                    intention(p, id, QStringLiteral("Za parafian i dobrodziejów"))));
            },
            [](Parish &, Computer &c, const QString &id) { ok(intentions::intentionRepositoryProvider(*c.container)->deleteIntention(id)); }};
}

// The journal entry of the record's first edit: it holds the version before it.
audit::AuditLogEntry firstEdit(Computer &c, const QString &id)
{
    const QList<audit::AuditLogEntry> history =
        awaitFuture(audit::auditLogRepositoryProvider(*c.container)->getRecordHistory(id, QStringLiteral("baptisms")));
    // Stays a default entry when the history has no update, so a test has to edit the act before
    // it asks for this. For an act added as "Jan" and changed to "Janusz", the entry found leads
    // back to "Jan".
    audit::AuditLogEntry found;
    for (const audit::AuditLogEntry &e : history)
        if (e.action == QStringLiteral("update"))
            found = e; // newest first: the last one met is the first edit
    return found;
}

} // namespace

class DeletesStayDeletedTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anEditMadeBeforeThePullGivesWayToTheDelete_data()
    {
        QTest::addColumn<QString>("kind");
        // The name serves as both the row's label and the value fetched, so a failure shows which
        // kind broke.
        for (const char *kind : {"baptism", "family", "member", "intention"})
            QTest::newRow(kind) << QString::fromLatin1(kind);
    }
    // A deletes a record; B, not having pulled that, edits it. Both sync: the record is deleted
    // on A, B and the backend, B's edit is shown held aside, and later runs are clean.
    void anEditMadeBeforeThePullGivesWayToTheDelete()
    {
        QFETCH(QString, kind);
        Parish p;
        const Kind k = kindOf(kind);
        const QString id = p.id(kind);
        k.add(p, *p.a, id);
        // A pushes and B pulls, so that B really holds the record before the two part ways;
        // without it B's edit would have no row to change.
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        QCOMPARE(p.stored(*p.b, k.table, id), 1);

        // Both writes are made before either computer syncs again, so B edits without knowing of
        // the delete. A then syncs alone, which puts the delete on the backend first.
        k.remove(p, *p.a, id);
        k.edit(p, *p.b, id);
        QVERIFY(p.a->sync().success);
        QCOMPARE(p.backendDeleted(k.table, id), QStringLiteral("true"));
        // Guards the scenario: if B's edit had already left the outbox, the checks below would no
        // longer be about an edit held back.
        QVERIFY2(p.pending(*p.b, id) > 0, "B's edit went up before A's delete");
        const SyncResult taken = p.b->sync();
        QVERIFY2(taken.success, qPrintable(taken.message.value_or(QString())));
        // A runs once more after B, so that anything B had wrongly sent back would show up on A as
        // well.
        QVERIFY(p.a->sync().success);

        QCOMPARE(p.backendDeleted(k.table, id), QStringLiteral("true"));
        // The rows are gone from both databases, and B's edit no longer waits to be sent, so a
        // later run cannot bring the record back.
        QCOMPARE(p.stored(*p.a, k.table, id), 0);
        QCOMPARE(p.stored(*p.b, k.table, id), 0);
        QCOMPARE(p.pending(*p.b, id), 0);
        const auto shown = [&] {
            const QList<PulledRowRefusal> held = syncStatusProvider(*p.b->container).state().pullRefusals;
            return std::find_if(held.begin(), held.end(), [&](const PulledRowRefusal &r) { return r.recordId == id; });
        };
        const auto notice = shown();
        QVERIFY(notice != syncStatusProvider(*p.b->container).state().pullRefusals.end());
        QVERIFY(notice->deletedElsewhere);
        QCOMPARE(notice->table, k.table);
        // Only the beginning is compared; the rest of the reason may vary.
        QVERIFY2(notice->reason.startsWith(QStringLiteral("Rekord usunięto na innym komputerze")), qPrintable(notice->reason));

        // Still shown after the next run, and kept for the next start of the program.
        QVERIFY(p.b->sync().success);
        QVERIFY(shown() != syncStatusProvider(*p.b->container).state().pullRefusals.end());
        // One row after two runs: the notice is stored in the database, and the second run did not
        // store it again.
        QCOMPARE(p.b->value(QStringLiteral("SELECT count(*) FROM sync_pull_conflicts WHERE record_id = ?"), {id}).toInt(), 1);
        QCOMPARE(p.backendDeleted(k.table, id), QStringLiteral("true"));
    }

    // The undo of a delete whose push went up brings the act back everywhere.
    void theUndoOfASyncedDeleteBringsTheActBack()
    {
        Parish p;
        const QString id = p.id(QStringLiteral("undo"));
        baptisms::BaptismRepository &onA = *baptisms::baptismRepositoryProvider(*p.a->container);
        // Kept for the undo: restore() below is handed this very act, as it was before the delete.
        const baptisms::Baptism act = baptism_test::act(id, QStringLiteral("7/2026"), p.parish);
        ok(onA.add(act));
        QVERIFY(p.a->sync().success);
        ok(onA.remove(id));
        // The delete must be on the backend before the undo. Otherwise the test would only show a
        // local write being taken back, not a synced delete being reversed.
        QVERIFY(p.a->sync().success);
        QCOMPARE(p.backendDeleted(QStringLiteral("baptisms"), id), QStringLiteral("true"));

        ok(onA.restore({act}));
        QVERIFY(p.a->sync().success);
        QCOMPARE(p.backendDeleted(QStringLiteral("baptisms"), id), QStringLiteral("false"));
        QCOMPARE(p.a->value(QStringLiteral("SELECT is_deleted FROM baptisms WHERE id = ?"), {id}).toInt(), 0);
        // B has not synced since the act was added, so this run is its first sight of the act, and
        // it has to arrive as a live one.
        QVERIFY(p.b->sync().success);
        QCOMPARE(p.b->value(QStringLiteral("SELECT baptism_number FROM baptisms WHERE id = ? AND is_deleted = 0"), {id})
                     .toString(),
                 QStringLiteral("7/2026"));
    }
    // A restore from the journal of an act whose delete has synced (the row is gone here) stores
    // it again, from the backend's whole row with the version's values, and it comes back on
    // the backend and the other computer.
    void aRestoreOfASyncedDeleteInsertsTheActAgain()
    {
        Parish p;
        const QString id = p.id(QStringLiteral("restored"));
        baptisms::BaptismRepository &onA = *baptisms::baptismRepositoryProvider(*p.a->container);
        baptisms::Baptism act = baptism_test::act(id, QStringLiteral("5/2026"), p.parish);
        ok(onA.add(act));
        // This change gives the journal its update entry. The fixture's act is named "Jan", so
        // that is the name the restore must bring back in place of "Janusz".
        act.baptizedFirstName = QStringLiteral("Janusz");
        ok(onA.update(act));
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        ok(onA.remove(id));
        QVERIFY(p.a->sync().success);
        // B takes the delete too, so the act's later return on B comes from the restore and not
        // from a row that was left there.
        QVERIFY(p.b->sync().success);
        QCOMPARE(p.stored(*p.a, QStringLiteral("baptisms"), id), 0);
        QCOMPARE(p.stored(*p.b, QStringLiteral("baptisms"), id), 0);

        // No revision is passed, because the act has no local row from which one could have been
        // read.
        const auto answer = awaitFuture(
            audit::recordRollbackServiceProvider(*p.a->container)->rollbackIfUnchanged(firstEdit(*p.a, id), std::nullopt),
            30000);
        QVERIFY2(answer.result, answer.result ? "" : qPrintable(answer.result.error().message()));
        // value(0) gives an empty map when the row is missing, so the test fails on the name below
        // instead of reading past the list.
        const QVariantMap local = p.a->query(QStringLiteral("SELECT * FROM baptisms WHERE id = ?"), {id}).value(0);
        QCOMPARE(local.value("baptized_first_name").toString(), QStringLiteral("Jan"));
        QCOMPARE(local.value("birth_place").toString(), QStringLiteral("Kraków")); // the backend's row, whole
        QCOMPARE(local.value("is_deleted").toInt(), 0);
        // Read before the next sync, while the write is still queued. The payload's _op marks it
        // as a restore, which sets it apart from an ordinary edit of an act the backend holds as
        // deleted.
        QCOMPARE(p.a->value(QStringLiteral("SELECT json_extract(payload_json, '$._op') FROM sync_outbox WHERE record_id = ? "
                                           "AND status = 'queued'"),
                            {id})
                     .toString(),
                 OutboxWriter::restoreOperation);
        // The restore is itself written to the journal, and once only.
        QCOMPARE(p.a->value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = ? AND action = 'rollback'"), {id})
                     .toInt(),
                 1);

        QVERIFY(p.a->sync().success);
        StandinSql sql;
        // Both columns are joined into one text because scalar() gives back a single value: "false
        // Jan" means live, and with the name from before the edit.
        QCOMPARE(sql.scalar("SELECT is_deleted::text || ' ' || baptized_first_name FROM public.baptisms WHERE id = $1",
                            {id.toUtf8()}),
                 QStringLiteral("false Jan"));
        QVERIFY(p.b->sync().success);
        QCOMPARE(p.b->value(QStringLiteral("SELECT baptized_first_name FROM baptisms WHERE id = ? AND is_deleted = 0"), {id})
                     .toString(),
                 QStringLiteral("Jan"));
    }

    // A number another act took since the delete refuses the restore, with the register's reason.
    void aRestoreOverATakenNumberIsRefused()
    {
        Parish p;
        const QString id = p.id(QStringLiteral("first"));
        baptisms::BaptismRepository &onA = *baptisms::baptismRepositoryProvider(*p.a->container);
        baptisms::Baptism act = baptism_test::act(id, QStringLiteral("6/2026"), p.parish);
        ok(onA.add(act));
        // Needed for firstEdit() to find an entry. Nothing is synced until after the delete, so
        // the add, the edit and the delete are all left to A's one run.
        act.baptizedFirstName = QStringLiteral("Janusz");
        ok(onA.update(act));
        ok(onA.remove(id));
        QVERIFY(p.a->sync().success);
        // The number is free again once the first act is deleted, so a second act under another id
        // may take 6/2026.
        ok(onA.add(baptism_test::act(p.id(QStringLiteral("second")), QStringLiteral("6/2026"), p.parish)));
        QVERIFY(p.a->sync().success);

        const auto answer = awaitFuture(
            audit::recordRollbackServiceProvider(*p.a->container)->rollbackIfUnchanged(firstEdit(*p.a, id), std::nullopt),
            30000);
        QVERIFY(!answer.result);
        QVERIFY2(answer.result.error().message().contains(QStringLiteral("Numer aktu chrztu już istnieje")),
                 qPrintable(answer.result.error().message()));
        // A refusal leaves nothing behind: no row was stored and nothing waits to be sent.
        QCOMPARE(p.stored(*p.a, QStringLiteral("baptisms"), id), 0);
        QCOMPARE(p.pending(*p.a, id), 0);
    }

    // B pushed an edit that A has not pulled: A's restore asks first, naming the other computer,
    // and writes only after a yes; then the restore reaches the backend and B.
    void aRestoreOverAnotherComputersPushedEditAsksFirst()
    {
        Parish p;
        const QString id = p.id(QStringLiteral("asked"));
        baptisms::BaptismRepository &onA = *baptisms::baptismRepositoryProvider(*p.a->container);
        baptisms::Baptism act = baptism_test::act(id, QStringLiteral("8/2026"), p.parish);
        ok(onA.add(act));
        act.baptizedFirstName = QStringLiteral("Janusz");
        ok(onA.update(act));
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        audit::RecordRollbackService &service = *audit::recordRollbackServiceProvider(*p.a->container);
        // Taken before B's edit: it stands for what the user on A was looking at when choosing to
        // restore.
        const auto shown = awaitFuture(service.currentRevision(QStringLiteral("baptisms"), id));
        QVERIFY(shown);

        // Versions are told apart by the second of their write: B's comes a second after A's.
        QVERIFY(QTest::qWaitFor([&] { return QDateTime::currentSecsSinceEpoch() > shown->updatedAt.toQDateTime().toSecsSinceEpoch(); }, 3000));
        // Each name marks one version: "Jan" the act as added, "Janusz" A's edit and "Jerzy" B's.
        // The later checks tell from the name alone whose version is stored.
        act.baptizedFirstName = QStringLiteral("Jerzy");
        ok(baptisms::baptismRepositoryProvider(*p.b->container)->update(act));
        QVERIFY(p.b->sync().success);

        const audit::AuditLogEntry entry = firstEdit(*p.a, id);
        // A has not pulled, so its own row still matches the revision shown; the newer version is
        // found on the backend, which onBackend reports. The call succeeds, yet it has only asked.
        const auto asked = awaitFuture(service.rollbackIfUnchanged(entry, shown->revision), 30000);
        QVERIFY(asked.result);
        QVERIFY(asked.newer && asked.newer->onBackend);
        // Still A's own edit: asking neither stored the old version nor took over B's "Jerzy".
        QCOMPARE(p.a->value(QStringLiteral("SELECT baptized_first_name FROM baptisms WHERE id = ?"), {id}).toString(),
                 QStringLiteral("Janusz"));
        QCOMPARE(p.pending(*p.a, id), 0);

        // The false stands for the user's yes: the same entry and revision now go through without
        // the question.
        const auto done = awaitFuture(service.rollbackIfUnchanged(entry, shown->revision, false), 30000);
        QVERIFY(done.result && !done.newer && !done.unchecked);
        // A pushes before B pulls; the other way round B would still hold "Jerzy" at the last
        // check.
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        StandinSql sql;
        QCOMPARE(sql.scalar("SELECT baptized_first_name FROM public.baptisms WHERE id = $1", {id.toUtf8()}),
                 QStringLiteral("Jan"));
        QCOMPARE(p.b->value(QStringLiteral("SELECT baptized_first_name FROM baptisms WHERE id = ?"), {id}).toString(),
                 QStringLiteral("Jan"));
    }
};

SORVIA_TEST(DeletesStayDeletedTest)
#include "test_deletes_stay_deleted.moc"
