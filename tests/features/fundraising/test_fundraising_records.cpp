/*
 * Checks how fundraising records are read, written, cached and turned into figures and texts, with
 * no backend involved. Most tests build a small JSON row, pass it through FundraisingCampaignModel
 * and inspect the campaign or the JSON written back; the cache tests put such campaigns through
 * FundraisingLocalDatasource on a database of their own. Reading is strict for backend rows and
 * lenient for cached columns, and several tests pin down that difference. Slots ending in _data
 * supply the table for the slot of the same name, and no test depends on another.
 */
#include "../../data/local/database_fixture.h"
#include "features/fundraising/data/datasources/fundraising_local_datasource.h"
#include "features/fundraising/data/models/fundraising_campaign_model.h"
#include "features/fundraising/domain/entities/appeal_drafting.h"
#include "features/fundraising/domain/entities/campaign_figures.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/zone_guard.h"

#include <QTest>

#include <limits>

using namespace fundraising;
using db::JsonObject;
using db::JsonValue;

namespace {

// Aborts the run on text that is not a JSON object, so a typing error in a fixture cannot pass for
// a row that the model rightly refuses.
JsonObject parse(const QByteArray &text)
{
    const auto v = JsonValue::parse(text);
    if (!v || !v->isObject())
        qFatal("bad fixture: %s", text.constData());
    return v->toObject();
}

// The smallest row that reads, with `extra` members added or replacing.
JsonObject row(const QByteArray &extra = {})
{
    // Six members are enough for a campaign to read. The rowsThatDoNotRead cases take four of them
    // away, one at a time, and expect a refusal each time.
    QByteArray text = "{\"id\":\"c1\",\"parish_id\":\"p1\",\"title\":\"Dach\",\"goal_amount\":5000,"
                      "\"created_at\":\"2024-05-01T10:00:00Z\",\"updated_at\":\"2024-05-02T10:00:00Z\"";
    // The comma is added only when something follows it, since a trailing comma would make the
    // text invalid JSON.
    if (!extra.isEmpty())
        text += ',' + extra;
    text += '}';
    // With the extra member "id":"c2" the text names id twice, first c1 and then c2, and the
    // finished row holds c2. The cache test relies on this to get a second campaign.
    JsonObject o;
    // A later member of the same name wins.
    for (const auto &[key, value] : parse(text))
        o.insert(key, value);
    return o;
}

// Works on its own copy, so the caller's object keeps the key.
JsonObject without(JsonObject o, const QString &key)
{
    o.remove(key);
    return o;
}

// Campaign c1 of parish p1, a draft because the row has no status, with three identical milestones
// that have no ids. Tests that need another id, status or list change their own copy.
FundraisingCampaign sample()
{
    FundraisingCampaign c = FundraisingCampaignModel::fromJson(row());
    FundraisingMilestone m;
    m.title = QStringLiteral("Połowa");
    m.targetAmount = 2500;
    c.milestones = {m, m, m};
    return c;
}

} // namespace

// Qt Test runs the private slots as tests. A slot paired with a _data slot runs once for each row
// of that table.
class TestFundraisingRecords : public QObject {
    Q_OBJECT
private slots:
    // The known words match in any letter case. An absent, null or unknown status such as "Paused"
    // falls back to draft, so a row with a strange status still reads and is not shown as active.
    void statusOfABackendRow_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<int>("expected");
        QTest::newRow("absent") << QByteArray() << int(CampaignStatus::draft);
        QTest::newRow("null") << QByteArray("\"status\":null") << int(CampaignStatus::draft);
        QTest::newRow("Paused") << QByteArray("\"status\":\"Paused\"") << int(CampaignStatus::draft);
        QTest::newRow("ACTIVE") << QByteArray("\"status\":\"ACTIVE\"") << int(CampaignStatus::active);
        QTest::newRow("Active") << QByteArray("\"status\":\"Active\"") << int(CampaignStatus::active);
        QTest::newRow("Completed") << QByteArray("\"status\":\"Completed\"") << int(CampaignStatus::completed);
        QTest::newRow("cancelled") << QByteArray("\"status\":\"cancelled\"") << int(CampaignStatus::cancelled);
    }
    void statusOfABackendRow()
    {
        QFETCH(QByteArray, member);
        QFETCH(int, expected);
        // Compared as int because the table column holds the enum as int.
        QCOMPARE(int(FundraisingCampaignModel::fromJson(row(member)).status), expected);
    }

    void missingOptionalKeysTakeTheirDefaults()
    {
        // 12.7 must come out as 12, so the fraction is cut off; rounding would give 13. The
        // explicit null description is expected to read like a missing one.
        const auto c = FundraisingCampaignModel::fromJson(row("\"donors_count\":12.7,\"description\":null"));
        QCOMPARE(c.currency, QStringLiteral("PLN"));
        QCOMPARE(c.visualStyle, QStringLiteral("liquid_progress"));
        QVERIFY(c.enableBlik);
        QCOMPARE(c.currentAmount, 0.0);
        QCOMPARE(c.donorsCount, 12);
        QVERIFY(!c.description);
        QVERIFY(!c.endDate);
        QVERIFY(c.milestones.isEmpty());
        QVERIFY(c.donorEntries.isEmpty());
        // The text ends in Z and is therefore UTC; the campaign holds the same instant converted
        // to local time.
        QCOMPARE(c.createdAt, db::DateTime::parseIso8601(u"2024-05-01T10:00:00Z")->toLocal());
        QVERIFY(!c.createdAt.isUtc());

        // Unlike a campaign, a milestone has no required keys: an empty object reads as a default
        // milestone.
        const auto m = FundraisingMilestone::fromJson(parse("{}"));
        QCOMPARE(m, FundraisingMilestone{});
    }

    // Each case either removes one required key from the smallest row or adds one member of the
    // wrong kind, so just one of the two columns is filled.
    void rowsThatDoNotRead_data()
    {
        QTest::addColumn<QByteArray>("member");
        QTest::addColumn<QString>("removed");
        QTest::newRow("no goal_amount") << QByteArray() << "goal_amount";
        QTest::newRow("no created_at") << QByteArray() << "created_at";
        QTest::newRow("no id") << QByteArray() << "id";
        QTest::newRow("no title") << QByteArray() << "title";
        // Numbers and booleans sent as text are refused, not converted, even when the text would
        // convert cleanly.
        QTest::newRow("goal as text") << QByteArray("\"goal_amount\":\"5000\"") << QString();
        QTest::newRow("current as text") << QByteArray("\"current_amount\":\"12\"") << QString();
        QTest::newRow("donors as text") << QByteArray("\"donors_count\":\"3\"") << QString();
        QTest::newRow("blik as text") << QByteArray("\"enable_blik\":\"true\"") << QString();
        // A sort_order must be a whole number. 1.5 is refused here, while 2.0 is accepted in the
        // test of the embedded lists.
        QTest::newRow("fractional sort_order") << QByteArray("\"campaign_milestones\":[{\"sort_order\":1.5}]") << QString();
        QTest::newRow("sort_order as text") << QByteArray("\"campaign_milestones\":[{\"sort_order\":\"1\"}]") << QString();
        // One bad element inside an embedded list makes the whole campaign unreadable; the element
        // is not just left out.
        QTest::newRow("milestone not an object") << QByteArray("\"campaign_milestones\":[3]") << QString();
        QTest::newRow("donor amount as text") << QByteArray("\"donor_wall_entries\":[{\"amount\":\"10\"}]") << QString();
        QTest::newRow("broken date") << QByteArray("\"end_date\":\"wczoraj\"") << QString();
    }
    void rowsThatDoNotRead()
    {
        QFETCH(QByteArray, member);
        QFETCH(QString, removed);
        const JsonObject json = removed.isEmpty() ? row(member) : without(row(member), removed);
        QVERIFY_THROWS_EXCEPTION(CampaignFormatError, FundraisingCampaignModel::fromJson(json));
    }

    // The milestones arrive with sort orders 2 and 1 and must stay that way round: reading does
    // not sort them. The value 2.0 becomes the integer 2.
    void embeddedListsKeepTheirOrderAndWholeSortOrders()
    {
        const auto c = FundraisingCampaignModel::fromJson(row(
            "\"campaign_milestones\":[{\"id\":\"m2\",\"title\":\"B\",\"sort_order\":2.0,\"target_amount\":10},"
            "{\"id\":\"m1\",\"title\":\"A\",\"sort_order\":1,\"is_unlocked\":true,\"unlocked_at\":\"2024-05-03T08:00:00Z\"}],"
            "\"donor_wall_entries\":[{\"id\":\"d1\",\"display_name\":\"Jan\",\"amount\":49.5,\"is_anonymous\":false,"
            "\"created_at\":\"2024-05-04T12:00:00Z\"}]"));
        QCOMPARE(c.milestones.size(), 2);
        QCOMPARE(c.milestones[0].id, QStringLiteral("m2"));
        QCOMPARE(c.milestones[0].sortOrder, 2);
        QCOMPARE(c.milestones[0].targetAmount, 10.0);
        QVERIFY(c.milestones[1].isUnlocked);
        // value(0) yields a default entry for an empty list, so a lost donor shows as a failed
        // comparison and not as an index out of range.
        QCOMPARE(c.donorEntries.value(0).amount, 49.5);
        QCOMPARE(c.donorEntries.value(0).displayName, std::optional<QString>(QStringLiteral("Jan")));
    }

    // The model and the entity must write the same keys in the same sequence. The embedded lists
    // are not among them, so milestones and donor entries have to be saved by another route.
    void writeFormHasItsTwentyKeysInOrder()
    {
        const FundraisingCampaign c = sample();
        const JsonObject json = FundraisingCampaignModel::fromEntity(c).toJson();
        const QStringList expected = {
            "id", "parish_id", "title", "description", "goal_amount", "current_amount", "currency", "status", "end_date",
            "image_url", "payment_link", "public_slug", "visual_style", "enable_blik", "donors_count",
            "announcement_script", "stripe_account_id", "parish_website_url", "created_at", "updated_at"};
        // QStringList equality covers order as well as content, so moving a key fails the test
        // just as dropping one does.
        QCOMPARE(json.keys(), expected);
        QCOMPARE(c.toJson().keys(), expected);
        // An unset field is written as null and its key is kept.
        QVERIFY(json.value("description").isNull());
        // The goal of 5000 must stay a double although it is whole, while the donor count must
        // stay an integer.
        QVERIFY(json.value("goal_amount").isDouble());
        QVERIFY(json.value("donors_count").isInteger());
        QCOMPARE(json.value("status").toString(), QStringLiteral("draft"));
        QVERIFY(!json.toJson().contains("Połowa")); // three milestones, none written
        // Local time in memory goes out as UTC with exactly three millisecond digits.
        QCOMPARE(json.value("created_at").toString(), QStringLiteral("2024-05-01T10:00:00.000Z"));
    }

    // An end date is a calendar day, so the backend form takes it from local time. Warsaw is one
    // hour ahead of UTC in December: 00:30 on 24 December is 23:30 UTC on the 23rd, and a day cut
    // from the UTC value would be one too early. created_at is an instant and does go out in UTC.
    void endDateIsTheLocalDayEastOfUtc()
    {
        // Must stand before the dates are built, since a QDateTime made from a date and a time
        // uses the current local zone.
        ZoneGuard zone("Europe/Warsaw");
        FundraisingCampaign c = sample();
        const QDateTime endLocal(QDate(2024, 12, 24), QTime(0, 30));
        c.endDate = db::DateTime(endLocal).toLocal();
        c.createdAt = db::DateTime(endLocal).toLocal();
        const JsonObject backend = FundraisingCampaignModel::fromEntity(c).toJson();
        QCOMPARE(backend.value("end_date").toString(), QStringLiteral("2024-12-24"));
        QCOMPARE(backend.value("created_at").toString(), QStringLiteral("2024-12-23T23:30:00.000Z"));
        // The record's own form keeps the local value as held.
        QCOMPARE(c.toJson().value("end_date").toString(), QStringLiteral("2024-12-24T00:30:00.000"));
    }

    // A milestone without an id leaves the key out altogether, where a campaign writes null for an
    // unset description.
    void milestoneAndDonorForms()
    {
        FundraisingMilestone m;
        m.campaignId = QStringLiteral("c1");
        const JsonObject mj = m.toJson();
        QVERIFY(!mj.contains("id"));
        QCOMPARE(mj.keys().first(), QStringLiteral("campaign_id"));
        QCOMPARE(FundraisingMilestone::fromJson(mj), m);

        // Noted before the parse: an entry without created_at takes the current time, which cannot
        // be earlier than this.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const DonorWallEntry e = DonorWallEntry::fromJson(parse("{\"amount\":20}"));
        QVERIFY(e.createdAt.msecsSinceEpoch() >= before);
        const QString written = e.toJson().value("created_at").toString();
        QVERIFY(written.endsWith('Z'));
        // The round trip through text must keep the milliseconds.
        QCOMPARE(db::DateTime::parseIso8601(written)->msecsSinceEpoch(), e.createdAt.msecsSinceEpoch());
    }

    // One flag changed in the middle milestone is enough to make two campaigns differ. Equal
    // campaigns must also hash alike, or hashed containers would miss them.
    void equalityCoversTheMilestones()
    {
        FundraisingCampaign a = sample();
        FundraisingCampaign b = a;
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));
        b.milestones[1].isUnlocked = true;
        QVERIFY(a != b);
    }

    // ---- the local cache ----

    void cacheRoundTripAndItsColumnRules()
    {
        // A fresh database for this test; the counts and order below assume that no other
        // campaigns are stored.
        TestDatabase t;
        FundraisingLocalDatasource local(*t);
        FundraisingCampaign plain = sample();
        // An empty list is expected to be stored as NULL, which the raw query on c1 checks.
        plain.milestones.clear();
        plain.status = CampaignStatus::completed;
        // Same parish as the first campaign but created on 5 May against 1 May, so it must be
        // listed first.
        FundraisingCampaign withLists = FundraisingCampaignModel::fromJson(row(
            "\"id\":\"c2\",\"created_at\":\"2024-05-05T10:00:00Z\",\"campaign_milestones\":[{\"id\":\"m1\",\"title\":\"A\"}],"
            "\"donor_wall_entries\":[{\"id\":\"d1\",\"amount\":5,\"created_at\":\"2024-05-05T11:00:00Z\"}]"));
        awaitFuture(local.storeFromBackend({plain, withLists}));

        // Reads the raw column, past the datasource, so that the stored form itself is checked and
        // not only what is read back from it.
        const auto column = [&](const QString &sql) {
            return t->run([&](db::Connection &c) { return c.queryValue(sql); });
        };
        QVERIFY(column("SELECT milestones_json FROM fundraising_campaigns WHERE id = 'c1'").isNull());
        // Rows that come from the backend count as synced from the start.
        QCOMPARE(column("SELECT is_synced FROM fundraising_campaigns WHERE id = 'c1'").toInt(), 1);

        const QList<FundraisingCampaign> read = awaitFuture(local.getCampaigns(QStringLiteral("p1")));
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].id, QStringLiteral("c2")); // newest first
        QCOMPARE(read[0].milestones, withLists.milestones);
        QCOMPARE(read[0].donorEntries.value(0).amount, 5.0);
        QCOMPARE(read[1].status, CampaignStatus::completed);
        QVERIFY(read[1].milestones.isEmpty());

        // Columns written by hand: odd status texts and broken lists.
        t->run([](db::Connection &c) {
            // Three different kinds of damage: a status in the wrong letter case, a list that is
            // valid JSON but holds numbers in place of objects, and text that is not JSON at all.
            c.execute("UPDATE fundraising_campaigns SET status = 'Cancelled', milestones_json = '[1,2]', "
                      "donor_entries_json = 'nie json' WHERE id = 'c2'");
        });
        const auto odd = awaitFuture(local.getCampaignById(QStringLiteral("c2")));
        QVERIFY(odd);
        // The cache column is matched by exact case and falls back to active, whereas the backend
        // reader ignores case and falls back to draft. Broken lists read as empty and the row
        // survives, where the backend reader would throw.
        QCOMPARE(odd->status, CampaignStatus::active);
        QVERIFY(odd->milestones.isEmpty());
        QVERIFY(odd->donorEntries.isEmpty());
        QCOMPARE(FundraisingLocalDatasource::statusOfColumn(QStringLiteral("cancelled")), CampaignStatus::cancelled);
    }

    // One createCampaign call must leave three traces: the row marked unsynced, an outbox entry
    // with the payload to push, and an audit entry for the creation.
    void aNewCampaignIsQueuedAndAuditedWithItsRow()
    {
        TestDatabase t;
        FundraisingLocalDatasource local(*t);
        FundraisingCampaign c = sample();
        c.id = QStringLiteral("camp-1700000000000");
        awaitFuture(local.createCampaign(c, AuditUser{QStringLiteral("u1"), QStringLiteral("biuro@parafia.pl")}));
        const auto rows = t->run([](db::Connection &conn) {
            // Three scalar subqueries give one result row. The first needs no condition because
            // this database holds a single campaign.
            return conn.query("SELECT (SELECT is_synced FROM fundraising_campaigns) AS synced, "
                              "(SELECT payload_json FROM sync_outbox WHERE table_name = 'fundraising_campaigns') AS payload, "
                              "(SELECT action FROM audit_logs WHERE record_id = 'camp-1700000000000') AS action");
        });
        QCOMPARE(rows.value(0).value("synced").toInt(), 0);
        QCOMPARE(rows.value(0).value("action").toString(), QStringLiteral("create"));
        const auto payload = JsonValue::parse(rows.value(0).value("payload").toString().toUtf8())->toObject();
        QCOMPARE(payload.value("id").toString(), c.id);
        // The campaign has three milestones, yet the payload must not contain the cache's own list
        // column.
        QVERIFY(!payload.contains("milestones_json"));
        QVERIFY(!awaitFuture(local.isSynced(c.id)));

        // A pulled copy does not overwrite the change waiting to be pushed.
        FundraisingCampaign pulled = c;
        // Same id, different title. Since the local row is still unsynced, storing the pulled copy
        // must leave its title at "Dach".
        pulled.title = QStringLiteral("Inny tytuł");
        awaitFuture(local.storeFromBackend({pulled}));
        QCOMPARE(awaitFuture(local.getCampaignById(c.id))->title, c.title);
    }

    // ---- figures and codes ----

    void figures_data()
    {
        // The percentage is held between 0 and 100: 6000 of 5000 would be 120 and gives 100.0, and
        // -50 gives 0.0. A goal of 0 or NaN gives 0.0 instead of a meaningless quotient.
        QTest::addColumn<double>("current");
        QTest::addColumn<double>("goal");
        QTest::addColumn<QString>("percent");
        QTest::newRow("a quarter") << 1200.0 << 5000.0 << "24.0";
        QTest::newRow("goal of 0") << 100.0 << 0.0 << "0.0";
        QTest::newRow("over the goal") << 6000.0 << 5000.0 << "100.0";
        QTest::newRow("negative collected") << -50.0 << 5000.0 << "0.0";
        // Every ordered comparison with NaN is false, so a check for a goal of zero or less would
        // not catch this case.
        QTest::newRow("goal not a number") << 10.0 << std::numeric_limits<double>::quiet_NaN() << "0.0";
        QTest::newRow("one decimal") << 1.0 << 3.0 << "33.3";
    }
    void figures()
    {
        QFETCH(double, current);
        QFETCH(double, goal);
        QFETCH(QString, percent);
        FundraisingCampaign c;
        c.currentAmount = current;
        c.goalAmount = goal;
        QCOMPARE(percentText(progressOf(c)), percent);
    }

    // Ties move away from zero: 49.5 becomes 50. 0.125 is exact in binary and so a true tie at two
    // decimals; rounding to even would give 0.12, and 0.13 is expected.
    void amountsRoundHalvesAwayFromZero()
    {
        QCOMPARE(wholeAmount(1199.6), QStringLiteral("1200"));
        QCOMPARE(wholeAmount(49.5), QStringLiteral("50"));
        // Large amounts keep all their digits, with no grouping and no exponent.
        QCOMPARE(wholeAmount(1234567), QStringLiteral("1234567"));
        QCOMPARE(twoDecimals(1234.5), QStringLiteral("1234.50"));
        QCOMPARE(twoDecimals(0.125), QStringLiteral("0.13"));
    }

    // The two codes treat awkward ids differently. A shortcode is refused when the id holds a
    // quote or a closing bracket, which would end the attribute or the tag early; the embed code
    // is still produced, with the id escaped for HTML.
    void shortcodeAndEmbedCode()
    {
        QCOMPARE(campaignShortcode(QStringLiteral("camp-1")), std::optional<QString>("[sorvia_zbiorka id=\"camp-1\"]"));
        QVERIFY(!campaignShortcode(QStringLiteral("x\"] [evil")));
        QVERIFY(!campaignShortcode(QStringLiteral("x]")));
        const QString embed = campaignEmbedCode(QStringLiteral("camp-1"), QStringLiteral("widget.example"));
        QCOMPARE(embed, QStringLiteral("<!-- Sorvia Fundraising Widget Embed -->\n"
                                       "<div id=\"sorvia-fundraising-widget\" data-campaign-id=\"camp-1\"></div>\n"
                                       "<script src=\"https://widget.example/plugins/sorvia-fundraising-widget.js\" "
                                       "async></script>\n"));
        const QString hostile = campaignEmbedCode(QStringLiteral("a\"><script>x</script>"), QStringLiteral("w"));
        QVERIFY(hostile.contains("data-campaign-id=\"a&quot;&gt;&lt;script&gt;x&lt;/script&gt;\""));
        // The single match is the widget's own script tag; the one inside the id has become
        // &lt;script.
        QCOMPARE(hostile.count("<script"), 1);
    }

    // ---- the appeal texts ----

    void tonesFillThePurposeAndTheHost_data()
    {
        // The youth tone shares the wording of the pastoral one. Each social text ends with the
        // host, so the endings also show that the host was filled in.
        QTest::addColumn<QString>("tone");
        QTest::addColumn<QString>("announcementStart");
        QTest::addColumn<QString>("socialEnd");
        QTest::newRow("pastoral") << "pastoral" << "Drodzy Siostry i Bracia! Rozpoczynamy nową zbiórkę"
                                  << "online na parafia.example. ✝️";
        QTest::newRow("youth as pastoral") << "youth_project" << "Drodzy Siostry i Bracia! Rozpoczynamy nową zbiórkę"
                                           << "online na parafia.example. ✝️";
        QTest::newRow("urgent") << "urgent_repair" << "Drodzy Parafianie! Stajemy przed pilną potrzebą"
                                << "kartę na parafia.example. ⛪";
        QTest::newRow("gratitude") << "gratitude_focused" << "Drodzy Siostry i Bracia! Z całego serca dziękuję"
                                   << "dostępne są na parafia.example. Bóg zapłać! ✝️";
    }
    void tonesFillThePurposeAndTheHost()
    {
        QFETCH(QString, tone);
        QFETCH(QString, announcementStart);
        QFETCH(QString, socialEnd);
        // The scheme and the trailing slash are dropped, leaving a host that can stand in a
        // sentence.
        const QString host = productHost(QStringLiteral("https://parafia.example/"));
        QCOMPARE(host, QStringLiteral("parafia.example"));
        // The spaces around the purpose must be trimmed, or ": dach. " would not be found. The
        // empty title makes the draft build one from the purpose.
        const AppealProposal p = draftAppeal(tone, QStringLiteral("  dach  "), QString(), QStringLiteral("35000"), host);
        QVERIFY2(p.announcementScript.startsWith(announcementStart), qPrintable(p.announcementScript));
        QVERIFY(p.announcementScript.contains(": dach. ") || p.announcementScript.contains("na: dach. "));
        QVERIFY2(p.socialMediaPost.endsWith(socialEnd), qPrintable(p.socialMediaPost));
        QVERIFY(p.description.contains("dach"));
        QCOMPARE(p.titleSuggestion, QStringLiteral("Zbiórka parafialna na dach"));
    }

    // The three milestones lie at a quarter, a half and the whole of the goal: 1001 gives 250.25,
    // 500.5 and 1001. Text that cannot be read as a number counts as a goal of 10000, hence 2500,
    // 5000 and 10000.
    void milestoneAmounts_data()
    {
        QTest::addColumn<QString>("goal");
        QTest::addColumn<QList<double>>("amounts");
        QTest::newRow("35000") << "35000" << QList<double>{8750, 17500, 35000};
        QTest::newRow("1001") << "1001" << QList<double>{250.25, 500.5, 1001};
        QTest::newRow("grouped, decimal comma") << "35 000,00" << QList<double>{8750, 17500, 35000};
        // Exponents are not accepted, so this is the fallback and not 100000.
        QTest::newRow("exponent is unreadable") << "1e5" << QList<double>{2500, 5000, 10000};
        QTest::newRow("empty") << "" << QList<double>{2500, 5000, 10000};
        QTest::newRow("NaN") << "NaN" << QList<double>{2500, 5000, 10000};
        // Zero and negative goals are readable numbers and are used as they are, without the
        // fallback.
        QTest::newRow("zero") << "0" << QList<double>{0, 0, 0};
        QTest::newRow("negative") << "-400" << QList<double>{-100, -200, -400};
    }
    void milestoneAmounts()
    {
        QFETCH(QString, goal);
        QFETCH(QList<double>, amounts);
        const AppealProposal p = draftAppeal(QStringLiteral("pastoral"), QStringLiteral("dach"), QStringLiteral("Tytuł"), goal,
                                             QStringLiteral("h"));
        QList<double> got;
        for (const auto &m : p.suggestedMilestones)
            got << m.targetAmount;
        // Exact comparison of doubles works here because a quarter and a half of these goals have
        // exact binary forms.
        QCOMPARE(got, amounts);
        // A title that was given is kept, not replaced by one made from the purpose.
        QCOMPARE(p.titleSuggestion, QStringLiteral("Tytuł"));
        QCOMPARE(p.suggestedMilestones.value(1).title, QStringLiteral("Półmetek zbiórki"));
    }
};

SORVIA_TEST(TestFundraisingRecords)
#include "test_fundraising_records.moc"
