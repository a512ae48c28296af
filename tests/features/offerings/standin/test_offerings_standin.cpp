/*
 * Checks that an offering written through the repository on one computer reaches the backend and
 * then a second computer. Each test builds a Parish, which signs both computers in to one account
 * and runs their first synchronisation. The test then writes on A, polls until the background push
 * has landed, and synchronises B to fetch the change. Outcomes are read from the local databases,
 * from the backend by SQL, and from a live watch on B.
 */
#include "core/providers/sync_sources.h"
#include "features/offerings/presentation/providers/offering_providers.h"
#include "features/sync/integration/computer_fixture.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QSignalSpy>
#include <QTest>

using offerings::OfferingEntity;

namespace {

// Two computers of one parish (the account's), both set up and synchronised once.
struct Parish {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    explicit Parish(const QString &url = StandinEnv::get().url)
    {
        // Set before either computer is built and cleared in the destructor after both are
        // destroyed, so the override covers their whole lives.
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("ofiary"));
        a = std::make_unique<Computer>(QStringLiteral("A"), url);
        b = std::make_unique<Computer>(QStringLiteral("B"), url);
        for (Computer *c : {a.get(), b.get()}) {
            installProductionWiring(*c->container);
            c->signIn(account.email);
            c->engine();
        }
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        // A runs first so that its parish row can be on the backend when B fetches. A QVERIFY here
        // would merely leave the constructor and let the test go on, so a failure ends the
        // process.
        if (!a->sync().success || !b->sync().success)
            qFatal("the first runs failed");
    }
    ~Parish()
    {
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }

    offerings::OfferingRepositoryImpl &repo(Computer &c) { return *offerings::offeringRepositoryProvider(*c.container); }

    // The parish suffix keeps ids apart between tests on a shared backend: "o1" becomes "o1-" plus
    // the parish id. parishId stays unset, and the tests expect the stored row to carry it all the
    // same.
    OfferingEntity offering(const QString &local, double amount) const
    {
        OfferingEntity o;
        o.id = local + QLatin1Char('-') + parish;
        o.amount = amount;
        o.offeringDate = QDateTime::currentDateTime();
        o.createdAt = QDateTime::currentDateTimeUtc();
        o.updatedAt = o.createdAt;
        return o;
    }
    QString backend(const QString &sqlText, const QString &id)
    {
        StandinSql sql;
        return sql.scalar(sqlText.toUtf8(), PgParams{id.toUtf8()});
    }
    QString local(Computer &c, const QString &column, const QString &id)
    {
        // The column name becomes part of the SQL text, so it has to be a plain column name; the
        // id is bound.
        return c.value(QStringLiteral("SELECT %1 FROM offerings WHERE id = ?").arg(column), {id}).toString();
    }
};

// Also false while the watch has delivered nothing, so a check for absence has to test latest() as
// well.
bool lists(const offerings::OfferingsWatch &watch, const QString &id)
{
    const auto list = watch.latest();
    return list && std::any_of(list->begin(), list->end(), [&](const OfferingEntity &e) { return e.id == id; });
}

} // namespace

class TestOfferingsStandin : public QObject {
    Q_OBJECT
private slots:
    void addOnAReachesTheBackendAndB()
    {
        Parish p;
        auto watch = p.repo(*p.b).watchOfferingsInRange(QDateTime::currentDateTime().addDays(-1),
                                                         QDateTime::currentDateTime().addDays(1));
        QTRY_VERIFY_WITH_TIMEOUT(watch->latest().has_value(), 15000);
        const OfferingEntity o = p.offering(QStringLiteral("o1"), 42.5);
        QVERIFY(await(p.repo(*p.a).addOffering(o)));
        // The push runs in the background after the local write, so the flag is polled; the
        // backend is queried once it is 1.
        QTRY_COMPARE_WITH_TIMEOUT(p.local(*p.a, QStringLiteral("is_synced"), o.id), QStringLiteral("1"), 15000);
        QCOMPARE(p.backend(QStringLiteral("SELECT amount::text FROM public.offerings WHERE id = $1"), o.id).toDouble(), 42.5);
        QCOMPARE(p.backend(QStringLiteral("SELECT parish_id FROM public.offerings WHERE id = $1"), o.id), p.parish);
        QCOMPARE(p.a->value(QStringLiteral("SELECT count(*) FROM audit_logs WHERE record_id = ?"), {o.id}).toInt(), 1);

        QVERIFY(p.b->sync().success);
        QTRY_VERIFY_WITH_TIMEOUT(lists(*watch, o.id), 15000);
        QCOMPARE(p.local(*p.b, QStringLiteral("is_synced"), o.id), QStringLiteral("1"));

        // Undone on A: the deletion reaches the backend and B's list.
        QVERIFY(await(p.repo(*p.a).deleteOffering(o.id)));
        // The deleted row stays on the backend with is_deleted set, so the query still finds it.
        QTRY_COMPARE_WITH_TIMEOUT(p.backend(QStringLiteral("SELECT is_deleted::text FROM public.offerings WHERE id = $1"), o.id),
                                  QStringLiteral("true"), 15000);
        QVERIFY(p.b->sync().success);
        QTRY_VERIFY_WITH_TIMEOUT(watch->latest() && !lists(*watch, o.id), 15000);
    }

    void aPushThatTimesOutLeavesTheRowForTheNextRun()
    {
        // Declared before the Parish and therefore destroyed after the computers that use its
        // address.
        OwnGateway gateway;
        gateway.start();
        Parish p(gateway.url());
        // Paused only now, because the first runs in the Parish constructor have to succeed.
        gateway.pause();
        const OfferingEntity o = p.offering(QStringLiteral("o2"), 10);
        QVERIFY(await(p.repo(*p.a).addOffering(o)));
        QTest::qWait(1500); // past the background push's limit
        QCOMPARE(p.local(*p.a, QStringLiteral("is_synced"), o.id), QStringLiteral("0"));
        QCOMPARE(p.a->value(QStringLiteral("SELECT count(*) FROM sync_outbox WHERE record_id = ? AND status IN ('queued', 'error')"),
                            {o.id}).toInt(),
                 1);
        gateway.resume();
        // The whole condition is evaluated again on each poll, so a failed run is followed by
        // another until the time is up.
        QTRY_VERIFY_WITH_TIMEOUT(p.a->sync().success && p.local(*p.a, QStringLiteral("is_synced"), o.id) == QStringLiteral("1"),
                                 60000);
    }

    void bothComputersEndWithTheSameFiveSystemCategories()
    {
        Parish p;
        // Both computers create the categories before either synchronises, so the two sets first
        // meet on the backend. Unless both derive the same ids, ten rows would result instead of
        // five.
        QVERIFY(await(p.repo(*p.a).ensureSystemCategories()));
        QVERIFY(await(p.repo(*p.b).ensureSystemCategories()));
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        // The second run on A fetches whatever B pushed after A's first run.
        QVERIFY(p.a->sync().success);
        const QString ids = QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM offering_categories ORDER BY id)");
        QCOMPARE(p.a->value(QStringLiteral("SELECT count(*) FROM offering_categories")).toInt(), 5);
        QCOMPARE(p.b->value(QStringLiteral("SELECT count(*) FROM offering_categories")).toInt(), 5);
        QCOMPARE(p.a->value(ids), p.b->value(ids));
        QCOMPARE(p.backend(QStringLiteral("SELECT count(*)::text FROM public.offering_categories WHERE parish_id = $1"), p.parish),
                 QStringLiteral("5"));
    }
};

SORVIA_TEST(TestOfferingsStandin)
#include "test_offerings_standin.moc"
