/*
 * Takes one office computer through a whole fundraising story against a live backend: reading,
 * creating, hiding campaigns from another parish, working offline and catching up. CampaignParish
 * seeds the backend by SQL, then builds the computer, whose traffic goes through a gateway that
 * the test can stop and start. The single test is one chain in which later steps count the rows
 * left by earlier ones (two campaigns, then three, then five), so its blocks cannot be reordered
 * or run alone.
 */
#include "data/local/app_database.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/sync/integration/computer_fixture.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QTest>

using namespace fundraising;

namespace {

// One office computer of a parish with two campaigns on the backend, over a gateway of the
// test's own, and a second account of another parish.
struct CampaignParish {
    // Declared before the gateway and the computer: members are destroyed in reverse order, so the
    // directory outlives both.
    QTemporaryDir documents;
    OwnGateway gateway;
    StandinHttp http;
    Account office;
    Account stranger;
    QString parish;
    QString roof = uniqueId(QStringLiteral("roof-"));
    QString organ = uniqueId(QStringLiteral("organ-"));
    std::unique_ptr<Computer> a;

    CampaignParish()
    {
        // Must come before the first computer is built at the end of this constructor, so that its
        // files land in the temporary directory.
        db::setDocumentsDirectoryOverride(documents.path());
        gateway.start();
        office = http.signUp(QStringLiteral("zbiorki"));
        stranger = http.signUp(QStringLiteral("obcy"));
        parish = http.createParish(office, QStringLiteral("Parafia św. Anny"));
        http.createParish(stranger, QStringLiteral("Parafia obca"));
        StandinSql sql;
        // $6 fills both created_at and updated_at, and donors_count is 3 whatever the donor wall
        // holds.
        const QByteArray insert = "INSERT INTO public.fundraising_campaigns (id, parish_id, title, goal_amount, "
                                  "current_amount, status, donors_count, created_at, updated_at) VALUES ($1, $2, $3, $4, "
                                  "$5, 'active', 3, $6, $6)";
        // The roof is four days older than the organ, which is what puts it second in the
        // newest-first lists below.
        sql.exec(insert, PgParams{roof.toUtf8(), parish.toUtf8(), "Dach", "5000", "1200", "2024-05-01T10:00:00Z"});
        sql.exec(insert, PgParams{organ.toUtf8(), parish.toUtf8(), "Organy", "9000", "0", "2024-05-05T10:00:00Z"});
        sql.exec("INSERT INTO public.campaign_milestones (campaign_id, title, target_amount, sort_order) VALUES "
                 "($1, 'Druga', 2500, 2), ($1, 'Pierwsza', 1250, 1)",
                 PgParams{roof.toUtf8()});
        // One wall entry against a donors_count of 3: the test expects both numbers, so the count
        // is taken from its column and not from the length of the list.
        sql.exec("INSERT INTO public.donor_wall_entries (campaign_id, display_name, message_or_intention, amount, "
                 "is_anonymous, created_at) VALUES ($1, 'Jan', 'Za rodziców', 49.5, false, '2024-05-02T09:00:00Z')",
                 PgParams{roof.toUtf8()});
        a = computer(QStringLiteral("F"), office);
    }
    ~CampaignParish()
    {
        // Member destructors run only after this body, so without the explicit reset the override
        // would be cleared while the computer still existed.
        a.reset();
        db::setDocumentsDirectoryOverride({});
    }
    std::unique_ptr<Computer> computer(const QString &name, const Account &account)
    {
        auto c = std::make_unique<Computer>(name, gateway.url());
        // The wiring goes into the container before the sign-in and before a repository is asked
        // for.
        installProductionWiring(*c->container);
        c->signIn(account.email);
        c->engine();
        return c;
    }
    static FundraisingRepository &repo(Computer &c) { return *fundraisingRepositoryProvider(*c.container); }
    // The condition is pasted into the SQL as it stands; the default "1" is true for every row and
    // so counts the whole table.
    int localCount(Computer &c, const QString &where = QStringLiteral("1"))
    {
        return c.value(QStringLiteral("SELECT count(*) FROM fundraising_campaigns WHERE ") + where).toInt();
    }
    FundraisingCampaign newCampaign(const QString &title)
    {
        FundraisingCampaign c;
        c.id = uniqueId(QStringLiteral("camp-"));
        c.parishId = parish;
        c.title = title;
        c.goalAmount = 1000;
        c.status = CampaignStatus::active;
        // The current time is later than the seeded dates of May 2024, so a new campaign sorts
        // ahead of both.
        c.createdAt = db::DateTime::nowLocal();
        c.updatedAt = c.createdAt;
        return c;
    }
};

// Returns the exception that ended the call, for QVERIFY to test as a boolean. qWaitFor keeps the
// event loop turning, so a call that finishes through events on this thread can end; after 60
// seconds qFatal aborts rather than reading an unfinished future.
template <typename T>
std::exception_ptr failureOf(QFuture<T> future)
{
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000))
        qFatal("the call did not end");
    return async::errorOf(future);
}

} // namespace

class TestFundraisingStandin : public QObject {
    Q_OBJECT
private slots:
    void backendReadsCreationAndOfflineFallback()
    {
        CampaignParish p;
        FundraisingRepository &repo = CampaignParish::repo(*p.a);

        // The list embeds the milestones and the donor wall, newest first, and is cached.
        const QList<FundraisingCampaign> list = await(repo.getCampaigns(p.parish), 60000);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, p.organ);
        const FundraisingCampaign roof = list[1];
        QCOMPARE(roof.milestones.size(), 2);
        QCOMPARE(roof.donorEntries.size(), 1);
        QCOMPARE(roof.donorEntries[0].displayName, std::optional<QString>(QStringLiteral("Jan")));
        QCOMPARE(roof.donorEntries[0].amount, 49.5);
        QCOMPARE(roof.donorsCount, 3);
        // Both campaigns are cached, but only the roof has milestones; the organ's column stays
        // NULL, hence 1 and not 2.
        QCOMPARE(p.localCount(*p.a, QStringLiteral("is_synced = 1 AND milestones_json IS NOT NULL")), 1);

        // One campaign by id; none for an unknown id.
        QCOMPARE(await(repo.getCampaignById(p.roof), 60000).milestones.size(), 2);
        // An unknown id ends in an exception, not in an empty campaign.
        QVERIFY(failureOf(repo.getCampaignById(QStringLiteral("brak"))));

        // A campaign with milestones: pushed by the engine, milestones after it, read back synced.
        FundraisingCampaign created = p.newCampaign(QStringLiteral("Witraże"));
        // No id is set here; the returned milestone must have one, so creation is expected to
        // supply it.
        FundraisingMilestone half;
        half.title = QStringLiteral("Połowa");
        half.targetAmount = 500;
        half.sortOrder = 1;
        created.milestones = {half};
        const CampaignCreation online = await(repo.createCampaign(created), 60000);
        QVERIFY(online.published);
        QCOMPARE(online.campaign.id, created.id);
        QCOMPARE(online.campaign.milestones.size(), 1);
        QVERIFY(!online.campaign.milestones[0].id.isEmpty());
        // Asked of the backend's table directly, so the local cache cannot answer in its place.
        QCOMPARE(StandinSql().scalar("SELECT title FROM public.fundraising_campaigns WHERE id = $1",
                                     PgParams{created.id.toUtf8()}),
                 QStringLiteral("Witraże"));
        QCOMPARE(p.localCount(*p.a, QStringLiteral("is_synced = 1 AND id = '%1'").arg(created.id)), 1);

        // A user of another parish sees none of it.
        {
            // The second computer lives only in this block and is gone before the gateway stops. A
            // foreign parish gives an empty list, while a foreign campaign id gives an error.
            auto other = p.computer(QStringLiteral("G"), p.stranger);
            QVERIFY(await(CampaignParish::repo(*other).getCampaigns(p.parish), 60000).isEmpty());
            QVERIFY(failureOf(CampaignParish::repo(*other).getCampaignById(p.roof)));
        }

        // Backend gone: the cache answers, newest first; an empty cache raises the error.
        p.gateway.stop();
        // Three rows: the one just created, then the organ (5 May), then the roof (1 May).
        const QList<FundraisingCampaign> cached = await(repo.getCampaigns(p.parish), 60000);
        QCOMPARE(cached.size(), 3);
        QCOMPARE(cached[0].id, created.id);
        QCOMPARE(cached[2].id, p.roof);
        QCOMPARE(cached[2].milestones.size(), 2);
        QVERIFY(failureOf(repo.getCampaigns(QStringLiteral("parafia-bez-zbiorek"))));

        // A creation is kept here, unsynced, and said to be so.
        const FundraisingCampaign offline = p.newCampaign(QStringLiteral("Ławki"));
        const CampaignCreation kept = await(repo.createCampaign(offline), 60000);
        QVERIFY(!kept.published);
        // Equal in every compared field: offline creation hands back what it was given, and this
        // campaign has no milestones that would need ids.
        QCOMPARE(kept.campaign, offline);
        QCOMPARE(p.localCount(*p.a, QStringLiteral("is_synced = 0 AND id = '%1'").arg(offline.id)), 1);

        // Back online: the next creation's push carries both; each is held once.
        p.gateway.start();
        const CampaignCreation later = await(repo.createCampaign(p.newCampaign(QStringLiteral("Dzwon"))), 60000);
        QVERIFY(later.published);
        // Two seeded campaigns plus Witraże, Ławki and Dzwon make 5, here and on the backend; a
        // second copy of the offline one would make it 6.
        QCOMPARE(p.localCount(*p.a), 5);
        QCOMPARE(p.localCount(*p.a, QStringLiteral("is_synced = 0")), 0);
        QCOMPARE(StandinSql().scalar("SELECT count(*)::text FROM public.fundraising_campaigns WHERE parish_id = $1",
                                     PgParams{p.parish.toUtf8()}),
                 QStringLiteral("5"));
    }
};

SORVIA_TEST(TestFundraisingStandin)
#include "test_fundraising_standin.moc"
