#include "data/local/user_scope_controller.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace baptisms;

namespace {

using Register = RegisterOnComputer<BaptismRepositoryImpl, BaptismLocalDatasource, BaptismRemoteDatasource>;

struct Lab : RegisterLab<Register> {
    Lab() : RegisterLab(QStringLiteral("baptisms"), QStringLiteral("baptisms")) {}

    Baptism act(const QString &local, const QString &number, const QString &notes = {})
    {
        Baptism x;
        x.id = local + QLatin1Char('-') + parish;
        x.parishId = parish;
        x.baptismNumber = number;
        x.baptizedFirstName = QStringLiteral("Jan");
        x.baptizedLastName = QStringLiteral("Kowalski");
        x.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
        x.priest = {QStringLiteral("ks."), QStringLiteral("Adam"), QStringLiteral("Nowak")};
        x.notes = notes;
        x.createdAt = db::DateTime::nowLocal();
        x.updatedAt = x.createdAt;
        return x;
    }
    // `count` acts numbered 1/`year` onwards.
    QList<Baptism> acts(const QString &local, int count, int year)
    {
        QList<Baptism> out;
        for (int i = 0; i < count; ++i)
            out << act(local + QString::number(i), QStringLiteral("%1/%2").arg(i + 1).arg(year));
        return out;
    }
};

// Runs `step` once, when the computer's next engine run begins to pull (its push is over).
void onceWhenPulling(Computer &c, std::function<void()> step)
{
    auto &status = syncStatusProvider(*c.container);
    auto pending = std::make_shared<std::function<void()>>(std::move(step));
    QObject::connect(&status, &SyncStatusNotifier::stateChanged, &status, [&status, pending] {
        if (status.state().isPulling && *pending)
            std::exchange(*pending, {})();
    });
}

QVariantMap rowOf(Computer &c, const QString &id)
{
    return c.query(QStringLiteral("SELECT * FROM baptisms WHERE id = ?"), {id}).value(0);
}

bool isLive(Computer &c, const QString &id)
{
    return c.value(QStringLiteral("SELECT count(*) FROM baptisms WHERE id = ? AND is_deleted = 0"), {id}).toInt() == 1;
}

} // namespace

class BaptismsTwoComputersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addAndDeleteReachTheOtherComputer()
    {
        Lab lab;
        const Baptism x = lab.act(QStringLiteral("x"), QStringLiteral("1/2024"), QStringLiteral("pierwszy"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(rowOf(*lab.b, x.id).value(QStringLiteral("notes")).toString(), QStringLiteral("pierwszy"));

        QVERIFY(done(lab.ra->repository->remove(x.id)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(!isLive(*lab.b, x.id));
        // The deletion mark left the act itself alone on the backend.
        PostgrestSelectOptions all;
        all.parishId = lab.parish;
        all.includeDeleted = true;
        all.updatedAfter = QDateTime::fromMSecsSinceEpoch(1000);
        const QList<QJsonObject> backend = done(postgrestApiProvider(*lab.a->container).select(QStringLiteral("baptisms"), all));
        QCOMPARE(backend.size(), 1);
        QCOMPARE(backend.first().value(QStringLiteral("baptism_number")).toString(), QStringLiteral("1/2024"));
        QVERIFY(backend.first().value(QStringLiteral("is_deleted")).toBool());

        // Undone: back on both.
        QVERIFY(done(lab.ra->repository->restore({x})));
        QVERIFY(!rowOf(*lab.a, x.id).value(QStringLiteral("is_deleted")).toBool());
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(isLive(*lab.b, x.id));
    }

    // Ids are made of the parish and the number: a taken number is refused by name before any
    // write, and a deleted act's number serves a new act under the same id on both computers.
    void aNumberIsRefusedWhileTakenAndServesAgainOnceDeleted()
    {
        Lab lab;
        const QString number = QStringLiteral("7/2024");
        Baptism first = lab.act(QStringLiteral("unused"), number, QStringLiteral("pierwszy"));
        first.id = newBaptismId(lab.parish, number);
        QVERIFY(done(lab.ra->repository->add(first)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);

        Baptism second = first;
        second.baptizedFirstName = QStringLiteral("Piotr");
        second.notes = QStringLiteral("drugi");
        const QVariantMap stored = rowOf(*lab.a, first.id);
        const int audits = lab.a->value(QStringLiteral("SELECT count(*) FROM audit_logs")).toInt();
        const Result<Unit> refused = done(lab.ra->repository->add(second));
        QVERIFY(!refused);
        QCOMPARE(refused.error().message(),
                 QStringLiteral("Numer aktu chrztu \"7/2024\" już istnieje w tej kartotece parafialnej. Każdy numer "
                                "aktu w parafii musi być unikalny."));
        QCOMPARE(rowOf(*lab.a, first.id), stored);
        QCOMPARE(lab.a->pendingOutbox(), 0);
        QCOMPARE(lab.a->value(QStringLiteral("SELECT count(*) FROM audit_logs")).toInt(), audits);

        // Deleted here and not yet pushed: the stored row becomes the new act.
        QVERIFY(done(lab.ra->repository->remove(first.id)));
        const qint64 revision = rowOf(*lab.a, first.id).value(QStringLiteral("revision")).toLongLong();
        QVERIFY(done(lab.ra->repository->add(second)));
        const QVariantMap revived = rowOf(*lab.a, first.id);
        QCOMPARE(revived.value(QStringLiteral("is_deleted")).toInt(), 0);
        QCOMPARE(revived.value(QStringLiteral("baptized_first_name")).toString(), QStringLiteral("Piotr"));
        QCOMPARE(revived.value(QStringLiteral("notes")).toString(), QStringLiteral("drugi"));
        QCOMPARE(revived.value(QStringLiteral("revision")).toLongLong(), revision + 1);
        QCOMPARE(lab.a->value(QStringLiteral("SELECT action FROM audit_logs WHERE record_id = ? ORDER BY rowid DESC LIMIT 1"),
                              {first.id})
                     .toString(),
                 QStringLiteral("create"));
        QCOMPARE(lab.a->pendingOutbox(), 1);
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(isLive(*lab.b, first.id));
        QCOMPARE(rowOf(*lab.b, first.id).value(QStringLiteral("baptized_first_name")).toString(), QStringLiteral("Piotr"));
        QCOMPARE(rowOf(*lab.b, first.id).value(QStringLiteral("notes")).toString(), QStringLiteral("drugi"));

        // Deleted on both computers first: the new act still reaches the other one under the id.
        QVERIFY(done(lab.ra->repository->remove(first.id)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(!isLive(*lab.b, first.id));
        Baptism third = second;
        third.baptizedFirstName = QStringLiteral("Tomasz");
        QVERIFY(done(lab.ra->repository->add(third)));
        QVERIFY(isLive(*lab.a, first.id));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        QVERIFY(isLive(*lab.b, first.id));
        QCOMPARE(rowOf(*lab.b, first.id).value(QStringLiteral("baptized_first_name")).toString(), QStringLiteral("Tomasz"));
    }

    void pendingEditsSurviveTheRefreshAndRealtime()
    {
        Lab lab;
        Baptism x = lab.act(QStringLiteral("x"), QStringLiteral("2/2024"), QStringLiteral("z A"));
        QVERIFY(done(lab.ra->repository->add(x)));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);

        // A edits the act and pushes; B opens its list: the engine's runs, asked by the opening
        // and by the realtime notice, bring the backend's rows.
        x.notes = QStringLiteral("poprawka A");
        QVERIFY(done(lab.ra->repository->update(x)));
        QVERIFY(lab.a->sync().success);
        int deliveries = 0;
        auto watch = lab.rb->repository->watch(lab.parish, [&](const Result<QList<Baptism>> &) { ++deliveries; });
        QVERIFY(register_repository::hasRealtimeSubscription(QStringLiteral("baptisms")));
        QTest::qWait(2500);
        QTRY_VERIFY(!lab.b->engine().isRunning());
        QCOMPARE(rowOf(*lab.b, x.id).value(QStringLiteral("notes")).toString(), QStringLiteral("poprawka A"));

        // B edits while its next run pulls, after that run's push: the edit is not pushed yet
        // when A's newer edit of the same act comes down.
        Baptism onB = x;
        onB.notes = QStringLiteral("poprawka B");
        std::optional<QFuture<Result<Unit>>> edit;
        onceWhenPulling(*lab.b, [&] { edit = lab.rb->repository->update(onB); });
        const Baptism y = lab.act(QStringLiteral("y"), QStringLiteral("3/2024"), QStringLiteral("nowy"));
        QVERIFY(done(lab.ra->repository->add(y)));
        x.notes = QStringLiteral("druga poprawka A");
        QVERIFY(done(lab.ra->repository->update(x)));
        QVERIFY(lab.a->sync().success);
        // The run the notice asked for brought the new act ...
        QTRY_COMPARE_WITH_TIMEOUT(rowOf(*lab.b, y.id).value(QStringLiteral("notes")).toString(), QStringLiteral("nowy"), 15000);
        QVERIFY(edit && done(*edit));
        // ... and left B's pending edit alone.
        QCOMPARE(rowOf(*lab.b, x.id).value(QStringLiteral("notes")).toString(), QStringLiteral("poprawka B"));

        // A later run, which changes nothing of y, writes nothing for it.
        const QVariantMap before = rowOf(*lab.b, y.id);
        const int audits = lab.b->value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = ?"), {y.id}).toInt();
        const Baptism z = lab.act(QStringLiteral("z"), QStringLiteral("4/2024"));
        QVERIFY(done(lab.ra->repository->add(z)));
        QVERIFY(lab.a->sync().success);
        QTRY_VERIFY_WITH_TIMEOUT(!rowOf(*lab.b, z.id).isEmpty(), 15000);
        QTest::qWait(300);
        QCOMPARE(rowOf(*lab.b, y.id), before);
        QCOMPARE(lab.b->value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = ?"), {y.id}).toInt(), audits);
        QVERIFY(deliveries > 0);
    }

    void actsWithoutNumbersStayTwoBackendRows()
    {
        Lab lab;
        const Baptism p = lab.act(QStringLiteral("p"), QString());
        const Baptism q = lab.act(QStringLiteral("q"), QStringLiteral("  "));
        QVERIFY(done(lab.ra->repository->addMany({p, q})));
        QCOMPARE(lab.a->pendingOutbox(), 2);
        QVERIFY(lab.a->sync().success);
        const QList<Baptism> remote = done(lab.ra->remote->fetchAll(lab.parish));
        QStringList ids;
        for (const Baptism &r : remote)
            ids << r.id;
        ids.sort();
        QCOMPARE(ids, (QStringList{p.id, q.id}));
        // What the backend took is marked synced locally.
        QVERIFY(rowOf(*lab.a, p.id).value(QStringLiteral("is_synced")).toBool());
    }

    // A push of many acts brings one realtime notice per act: the other computer's open list
    // takes them in a few engine runs, each storing what changed, never the whole book again.
    void aPushOfManyActsReachesTheOpenListInFewEngineRuns()
    {
        Lab lab;
        constexpr int kept = 30;
        QVERIFY(done(lab.ra->repository->addMany(lab.acts(QStringLiteral("k"), kept, 2022))));
        QVERIFY(lab.a->sync().success);
        QVERIFY(lab.b->sync().success);
        qsizetype shown = -1;
        auto watch = lab.rb->repository->watch(lab.parish, [&](const Result<QList<Baptism>> &r) {
            if (r)
                shown = r->size();
        });
        QTRY_VERIFY(register_repository::hasRealtimeSubscription(QStringLiteral("baptisms")));
        QTRY_COMPARE_WITH_TIMEOUT(shown, qsizetype(kept), 15000);
        QTest::qWait(2500); // the opening's run and the join's run are over
        QVERIFY(!lab.b->engine().isRunning());
        const qsizetype before = lab.rb->engineRuns->runs().size();

        constexpr int acts = 40;
        QVERIFY(done(lab.ra->repository->addMany(lab.acts(QStringLiteral("m"), acts, 2023))));
        QVERIFY(lab.a->sync().success);
        QTRY_COMPARE_WITH_TIMEOUT(shown, qsizetype(kept + acts), 20000);
        QTRY_VERIFY(!lab.b->engine().isRunning());
        QTest::qWait(500);
        const QList<SyncResult> runs = lab.rb->engineRuns->runs().mid(before);
        QVERIFY2(runs.size() >= 1 && runs.size() < acts / 2, qPrintable(QString::number(runs.size())));
        int pulled = 0;
        for (const SyncResult &run : runs) {
            QVERIFY(run.success);
            QVERIFY2(run.pulled <= acts, qPrintable(QString::number(run.pulled)));
            pulled += run.pulled;
        }
        QCOMPARE(pulled, acts);
    }

    // B undoes its import while the backend still holds the acts: the engine's run that fetched
    // them before the undo stores them after it, and the notices of both pushes come in
    // meanwhile. The pending removals win over the pulled rows, and nothing brings the acts back.
    void anUndoneImportIsNotBroughtBackByTheBackendsOlderRows()
    {
        Lab lab;
        constexpr int acts = 300;
        const QString run = QStringLiteral("run-") + lab.parish;
        const Result<ImportStats> stats =
            done(lab.rb->repository->addFileBatch(lab.acts(QStringLiteral("f"), acts, 2021), run, QStringLiteral("chrzty.csv")));
        QVERIFY(stats);
        QCOMPARE(stats->created, acts);
        // Pushed only: B's next pull still fetches them from the backend.
        (void)await(lab.b->engine().processOutbox());
        QCOMPARE(lab.b->pendingOutbox(), 0);

        // Undone while the opening's run pulls: that run has pushed already, and it fetches the
        // acts as the backend still holds them.
        std::optional<QFuture<Result<int>>> undo;
        onceWhenPulling(*lab.b, [&] { undo = lab.rb->repository->undoImport(run); });
        auto live = [&] {
            return lab.b->value(QStringLiteral("SELECT count(*) FROM baptisms WHERE parish_id = ? AND is_deleted = 0"),
                                {lab.parish})
                .toInt();
        };
        int shownAfterUndo = 0;
        auto watch = lab.rb->repository->watch(lab.parish, [&](const Result<QList<Baptism>> &r) {
            if (r && undo && undo->isFinished())
                shownAfterUndo = std::max(shownAfterUndo, int(r->size()));
        });
        QTRY_VERIFY_WITH_TIMEOUT(undo && undo->isFinished(), 15000);
        QVERIFY(undo->result());
        QCOMPARE(*undo->result(), acts);
        QTRY_VERIFY(!lab.b->engine().isRunning());
        QCOMPARE(live(), 0);

        // The undo goes up; the notices of both pushes ask for more runs.
        (void)await(lab.b->engine().processOutbox());
        QTest::qWait(1500);
        QTRY_VERIFY_WITH_TIMEOUT(!lab.b->engine().isRunning(), 15000);
        QCOMPARE(live(), 0);
        QCOMPARE(shownAfterUndo, 0);
        QVERIFY(lab.b->sync().success);
        QCOMPARE(live(), 0);
        QCOMPARE(lab.b->pendingOutbox(), 0);
        QVERIFY(lab.a->sync().success);
        QCOMPARE(lab.a->value(QStringLiteral("SELECT count(*) FROM baptisms WHERE parish_id = ? AND is_deleted = 0"),
                              {lab.parish})
                     .toInt(),
                 0);
    }

    void theSubscriptionEndsWithTheScope()
    {
        Lab lab;
        auto watch = lab.ra->repository->watch(lab.parish, [](const Result<QList<Baptism>> &) {});
        QVERIFY(register_repository::hasRealtimeSubscription(QStringLiteral("baptisms")));
        QCOMPARE(*register_repository::followedParish(QStringLiteral("baptisms")), lab.parish);
        auto &scope = UserScopeController::instance();
        const auto user = scope.userId();
        scope.updateUserId(QStringLiteral("signed-out-%1").arg(lab.parish));
        QVERIFY(!register_repository::hasRealtimeSubscription(QStringLiteral("baptisms")));
        scope.updateUserId(user);
    }
};

SORVIA_TEST(BaptismsTwoComputersTest)
#include "test_baptisms_two_computers.moc"
