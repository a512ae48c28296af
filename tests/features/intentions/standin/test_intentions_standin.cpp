#include "core/providers/sync_sources.h"
#include "data/local/user_scope_controller.h"
#include "features/intentions/data/datasources/intention_realtime_subscription.h"
#include "features/intentions/presentation/notifiers/intention_form_state.h"
#include "features/intentions/presentation/providers/intention_providers.h"
#include "features/sync/integration/computer_fixture.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QTest>

using intentions::Intention;
using intentions::IntentionRealtimeSubscription;

namespace {

// Two computers of one parish (the account's), both set up and synchronised once; the
// intentions' realtime list is on as in the program.
struct Parish {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    explicit Parish(const QString &url = StandinEnv::get().url, bool idleB = false)
    {
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("intencje"));
        a = std::make_unique<Computer>(QStringLiteral("A"), url);
        b = std::make_unique<Computer>(QStringLiteral("B"), url);
        for (Computer *c : {a.get(), b.get()}) {
            installProductionWiring(*c->container);
            c->container->overrideWith(intentions::intentionRealtimeEnabledProvider,
                                       [](ProviderContainer &) { return std::make_shared<bool>(true); });
            c->signIn(account.email);
            c->engine();
        }
        // The process has one outbox hook, taken by the engine made last (B's): a write on either
        // computer would set B's own push going shortly after, and B would not stay idle. Pushes
        // come from each computer's repository and from the test's runs.
        onOutboxChanged = nullptr;
        // A computer whose push has not happened yet: the pusher only counts.
        if (idleB)
            b->container->overrideWithValue(outboxPusherProvider, std::make_shared<std::shared_ptr<OutboxPusher>>(
                                                                      std::make_shared<CountingOutboxPusher>()));
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        if (!a->sync().success || !b->sync().success)
            qFatal("the first runs failed");
    }
    ~Parish()
    {
        IntentionRealtimeSubscription::instance().close();
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }

    intentions::IntentionRepositoryImpl &repo(Computer &c) { return *intentions::intentionRepositoryProvider(*c.container); }

    Intention intention(const QString &local, const QString &description) const
    {
        Intention i;
        i.id = local + QLatin1Char('-') + parish;
        i.parishId = parish;
        i.intentionDate = QDateTime(QDate::currentDate(), QTime(0, 0));
        i.time = QStringLiteral("18:00");
        i.description = description;
        i.orderedBy = QStringLiteral("Rodzina");
        i.amount = 50;
        i.createdAt = QDateTime::currentDateTime();
        i.updatedAt = i.createdAt;
        return i;
    }
    QString backend(const QString &column, const QString &id)
    {
        StandinSql sql;
        return sql.scalar("SELECT " + column.toUtf8() + "::text FROM public.intentions WHERE id = $1", PgParams{id.toUtf8()});
    }
    QString local(Computer &c, const QString &column, const QString &id)
    {
        return c.value(QStringLiteral("SELECT %1 FROM intentions WHERE id = ?").arg(column), {id}).toString();
    }
    // B's live month: the realtime list of the parish is opened by it.
    std::unique_ptr<intentions::MonthlyIntentionsWatch> watchOnB()
    {
        const QDate today = QDate::currentDate();
        auto watch = repo(*b).watchMonthlyIntentions(today.year(), today.month());
        if (!QTest::qWaitFor([&] { return watch->latest().has_value() && IntentionRealtimeSubscription::instance().isOpen(); }, 30000))
            qFatal("the month watch did not start");
        return watch;
    }
};

bool contains(const intentions::MonthlyIntentionsWatch &watch, const QString &id, const QString &description = {})
{
    const auto list = watch.latest();
    return list && std::any_of(list->begin(), list->end(), [&](const Intention &i) {
               return i.id == id && (description.isEmpty() || i.description == description);
           });
}

} // namespace

class TestIntentionsStandin : public QObject {
    Q_OBJECT
private slots:
    void addOnAReachesTheBackendAndBsMonth()
    {
        Parish p;
        auto watch = p.watchOnB();
        const Intention i = p.intention(QStringLiteral("i1"), QStringLiteral("Za parafian"));
        QVERIFY(await(p.repo(*p.a).addIntention(i)));
        QTRY_COMPARE_WITH_TIMEOUT(p.local(*p.a, QStringLiteral("is_synced"), i.id), QStringLiteral("1"), 15000);
        QCOMPARE(p.backend(QStringLiteral("description"), i.id), QStringLiteral("Za parafian"));
        QCOMPARE(p.backend(QStringLiteral("updated_by"), i.id), QStringLiteral("device-A"));
        QTRY_VERIFY_WITH_TIMEOUT(contains(*watch, i.id), 15000);
        QCOMPARE(p.local(*p.b, QStringLiteral("is_synced"), i.id), QStringLiteral("1"));
    }

    // The office edits an intention in the form on A (the same hour: it is no collision with
    // itself); B's month and its own row show the edit after B's run, as an act's edit does.
    void anIntentionEditedInTheFormOnAShowsOnB()
    {
        Parish p;
        auto watch = p.watchOnB();
        const Intention i = p.intention(QStringLiteral("i6"), QStringLiteral("Za śp. Jana"));
        QVERIFY(await(p.repo(*p.a).addIntention(i)));
        QTRY_VERIFY_WITH_TIMEOUT(contains(*watch, i.id), 15000);

        auto &form = intentions::intentionFormStateNotifierProvider(*p.a->container);
        form.initialize(i, i.intentionDate, {});
        form.updateDescription(QStringLiteral("Za śp. Jana Kowalskiego"));
        form.updateOrderedBy(QStringLiteral("Anna Kowalska"));
        QVERIFY(await(form.undoableUpdate(i)));
        QCOMPARE(form.state().errorMessage, std::optional<QString>());
        QTRY_COMPARE_WITH_TIMEOUT(p.backend(QStringLiteral("description"), i.id), QStringLiteral("Za śp. Jana Kowalskiego"), 15000);
        // No type and no priest reach the backend as none, after the edit as after the add.
        QCOMPARE(p.backend(QStringLiteral("coalesce(intention_type_id, '<null>') || coalesce(priest_id, '<null>')"), i.id),
                 QStringLiteral("<null><null>"));
        // The save selects its day in A's calendar, which takes the process's one realtime list
        // over to A (one program runs one computer): B's run brings the edit, as for an act.
        QVERIFY(p.b->sync().success);
        QTRY_VERIFY_WITH_TIMEOUT(contains(*watch, i.id, QStringLiteral("Za śp. Jana Kowalskiego")), 15000);
        QCOMPARE(p.local(*p.b, QStringLiteral("ordered_by"), i.id), QStringLiteral("Anna Kowalska"));
        QCOMPARE(p.local(*p.b, QStringLiteral("time"), i.id), QStringLiteral("18:00"));
    }

    void addWithTheBackendDownWaitsForTheNextRun()
    {
        OwnGateway gateway;
        gateway.start();
        Parish p(gateway.url());
        // The backend takes connections and never answers: an add that waited on the network
        // would not finish before its requests time out (15 s, beyond await's 10 s).
        gateway.pause();
        const Intention i = p.intention(QStringLiteral("i2"), QStringLiteral("O zdrowie"));
        QVERIFY(await(p.repo(*p.a).addIntention(i)));
        QCOMPARE(p.local(*p.a, QStringLiteral("is_synced"), i.id), QStringLiteral("0"));
        QCOMPARE(p.a->value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = ? "
                                           "AND status IN ('queued', 'error')"),
                            {i.id})
                     .toInt(),
                 1);
        QCOMPARE(p.backend(QStringLiteral("description"), i.id), QString());

        gateway.resume();
        QTRY_VERIFY_WITH_TIMEOUT(p.a->sync().success, 30000);
        QCOMPARE(p.local(*p.a, QStringLiteral("is_synced"), i.id), QStringLiteral("1"));
        QCOMPARE(p.backend(QStringLiteral("description"), i.id), QStringLiteral("O zdrowie"));
    }

    void pendingEditOnBSurvivesTheRealtimeList()
    {
        Parish p(StandinEnv::get().url, true);
        auto watch = p.watchOnB();
        Intention i = p.intention(QStringLiteral("i3"), QStringLiteral("pierwsza"));
        QVERIFY(await(p.repo(*p.a).addIntention(i)));
        QTRY_VERIFY_WITH_TIMEOUT(contains(*watch, i.id), 15000);

        Intention onB = i;
        onB.description = QStringLiteral("z komputera B");
        onB.updatedAt = QDateTime::currentDateTime();
        QVERIFY(await(p.repo(*p.b).updateIntention(onB)));
        Intention onA = i;
        onA.description = QStringLiteral("z komputera A");
        onA.updatedAt = QDateTime::currentDateTime();
        int applied = 0;
        connect(&IntentionRealtimeSubscription::instance(), &IntentionRealtimeSubscription::applied, this, [&] { ++applied; });
        QVERIFY(await(p.repo(*p.a).updateIntention(onA)));
        QTRY_COMPARE_WITH_TIMEOUT(p.backend(QStringLiteral("description"), i.id), QStringLiteral("z komputera A"), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(applied > 0, 15000);
        QCOMPARE(p.local(*p.b, QStringLiteral("description"), i.id), QStringLiteral("z komputera B"));
        QCOMPARE(p.local(*p.b, QStringLiteral("is_synced"), i.id), QStringLiteral("0"));
        QCOMPARE(p.b->pendingOutbox(), 1);
        QCOMPARE(p.backend(QStringLiteral("updated_by"), i.id), QStringLiteral("device-A"));
    }

    void changesDuringAPushAreNotLost()
    {
        Parish p;
        const Intention i = p.intention(QStringLiteral("i4"), QStringLiteral("pierwsza"));
        Intention edited = i;
        edited.description = QStringLiteral("poprawiona");
        const Intention gone = p.intention(QStringLiteral("i5"), QStringLiteral("do usunięcia"));
        // Each change follows the add before its push can have come back.
        QVERIFY(await(p.repo(*p.a).addIntention(i)));
        QVERIFY(await(p.repo(*p.a).updateIntention(edited)));
        QVERIFY(await(p.repo(*p.a).addIntention(gone)));
        QVERIFY(await(p.repo(*p.a).deleteIntention(gone.id)));
        QTRY_VERIFY_WITH_TIMEOUT(p.a->pendingOutbox() == 0, 15000);
        QCOMPARE(p.local(*p.a, QStringLiteral("description"), i.id), QStringLiteral("poprawiona"));
        QCOMPARE(p.backend(QStringLiteral("description"), i.id), QStringLiteral("poprawiona"));
        QCOMPARE(p.local(*p.a, QStringLiteral("is_deleted"), gone.id), QStringLiteral("1"));
        // Removed before its first push, the record either arrives removed or never reaches the
        // backend (its queued insert became a tombstone, which the backend accepts and drops):
        // never as a live record.
        const QString goneOnBackend = p.backend(QStringLiteral("is_deleted"), gone.id);
        QVERIFY2(goneOnBackend.isEmpty() || goneOnBackend == QStringLiteral("true"), qPrintable(goneOnBackend));
    }

    void signOutClosesTheSubscription()
    {
        Parish p;
        auto watch = p.watchOnB();
        QVERIFY(IntentionRealtimeSubscription::instance().isOpen());
        QCOMPARE(IntentionRealtimeSubscription::instance().parishId(), p.parish);
        const auto before = UserScopeController::instance().userId();
        UserScopeController::instance().updateUserId(QStringLiteral("someone-else"));
        QVERIFY(!IntentionRealtimeSubscription::instance().isOpen());
        UserScopeController::instance().updateUserId(before);
    }
};

SORVIA_TEST(TestIntentionsStandin)
#include "test_intentions_standin.moc"
