/*
 * Pins how parish configurations and priests behave as plain values: copying, equality, hashing,
 * text, JSON and conversion from a database row, and the parish id derived from a user id. No
 * database or container is involved. The tests start from the two sample builders, which share one
 * fixed instant, and then change a field or two, so a failed comparison points at what was
 * changed.
 */
#include "core/services/parish_service.h"
#include "data/local/tables/priests.h"
#include "core/domain/parish_configuration.h"
#include "features/parish_setup/domain/entities/priest.h"
#include "support/registry.h"

#include <QSet>
#include <QTest>

namespace {

// The value ends in 123 milliseconds, so a text form that dropped the fraction would be caught. It
// reads 2023-11-14 22:13:20.123 in UTC.
const db::DateTime instant = db::DateTime::fromMSecs(1700000000123, true);

// Sets one module on and one off, and leaves the Stripe fields and the e-mail unset for the tests
// that need them empty.
ParishConfiguration sample()
{
    ParishConfiguration c;
    c.id = QStringLiteral("p1");
    c.userId = QStringLiteral("u1");
    c.name = QStringLiteral("Parafia św. Jana");
    c.modulesEnabled = db::ModulesEnabledMap{{QStringLiteral("baptisms"), true}, {QStringLiteral("funerals"), false}};
    c.createdAt = instant;
    c.updatedAt = instant;
    return c;
}

Priest samplePriest()
{
    Priest p;
    p.id = QStringLiteral("k1");
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("Jan");
    p.lastName = QStringLiteral("Nowak");
    p.createdAt = instant;
    p.updatedAt = instant;
    return p;
}

} // namespace

class ParishRecordsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // In copyWith a field left out keeps its value, while cleared() empties an optional one. The
    // two must stay distinct, or a field could not be set back to nothing.
    void copyWithKeepsOrClearsOptionalFields()
    {
        const ParishConfiguration c = sample();
        QCOMPARE(c.copyWith({}), c);
        QCOMPARE(c.copyWith({.name = QStringLiteral("X")}).modulesEnabled, c.modulesEnabled);
        QVERIFY(!c.copyWith({.modulesEnabled = cleared<db::ModulesEnabledMap>()}).modulesEnabled);
        QVERIFY(!c.copyWith({.userId = cleared<QString>()}).userId);
        QCOMPARE(c.copyWith({.email = QStringLiteral("a@b.pl")}).userId, c.userId);
        QCOMPARE(c.copyWith({.isSynced = true}).isSynced, true);
        QCOMPARE(ParishConfiguration{}.financeAccessLevel, QStringLiteral("pastor_only"));
    }

    void equalityAndHash()
    {
        ParishConfiguration a = sample();
        ParishConfiguration b = sample();
        // The same two entries in the other order: neither equality nor the hash may depend on how
        // the map was filled.
        b.modulesEnabled = db::ModulesEnabledMap{{QStringLiteral("funerals"), false}, {QStringLiteral("baptisms"), true}};
        QCOMPARE(a, b);
        QCOMPARE(qHash(a), qHash(b));

        ParishConfiguration empty = sample();
        empty.modulesEnabled = db::ModulesEnabledMap{};
        ParishConfiguration none = sample();
        none.modulesEnabled.reset();
        // A map without entries and no map at all are different values, so comparing them must not
        // treat the missing one as empty.
        QVERIFY(empty != none);

        // The same instant in another zone is another value.
        ParishConfiguration local = sample();
        local.updatedAt = instant.toLocal();
        QVERIFY(local != a);

        ParishConfiguration blank = sample();
        blank.name.clear();
        QVERIFY(blank != a);
        // a and b are equal and collapse into one element, blank is the second. This needs equal
        // hashes as well as equality.
        QCOMPARE(QSet<ParishConfiguration>({a, b, blank}).size(), 2);
    }

    void configurationTextForm()
    {
        ParishConfiguration c = sample();
        c.modulesEnabled.reset();
        const QString text = c.toString();
        QVERIFY(text.startsWith(QStringLiteral("ParishConfiguration(id: p1, userId: u1, name: Parafia św. Jana, ")));
        // Unset secrets are printed as null and not as the mask, so the text still tells whether a
        // key is there.
        QVERIFY(text.contains(QStringLiteral("stripePublishableKey: null, stripeSecretKey: null, "
                                             "stripeWebhookSecret: null, ")));
        QVERIFY(text.contains(QStringLiteral("createdAt: 2023-11-14 22:13:20.123Z")));
        QVERIFY(text.endsWith(QStringLiteral("isSynced: false, isDeleted: false, financeAccessLevel: pastor_only)")));

        c.stripeSecretKey = QStringLiteral("sk_live_secret");
        c.stripeWebhookSecret = QStringLiteral("whsec_secret");
        c.modulesEnabled = db::ModulesEnabledMap{{QStringLiteral("baptisms"), true}};
        const QString masked = c.toString();
        // The search is case-sensitive. The field names contain "Secret" with a capital, so only a
        // leaked value such as "sk_live_secret" could match.
        QVERIFY(!masked.contains(QStringLiteral("secret")));
        QVERIFY(masked.contains(QStringLiteral("stripeSecretKey: ") + maskedSecretText));
        QVERIFY(masked.contains(QStringLiteral("modulesEnabled: {baptisms: true}")));
    }

    void priestJsonForm()
    {
        const Priest p = samplePriest();
        const QByteArray json = p.toJson().toJson();
        // The whole text is compared, so the order of keys counts. An unset title is written as
        // null, an unset auth_user_id is left out, and is_synced does not appear.
        QCOMPARE(json, QByteArray(R"({"id":"k1","parish_id":"p1","first_name":"Jan","last_name":"Nowak","title":null,)"
                                  R"("created_at":"2023-11-14T22:13:20.123Z","updated_at":"2023-11-14T22:13:20.123Z",)"
                                  R"("is_deleted":false,"is_main":false})"));
        Priest linked = p.copyWith({.title = std::optional<QString>(QStringLiteral("Ks.")),
                                    .authUserId = std::optional<QString>(QStringLiteral("a1"))});
        QCOMPARE(linked.toJson().value(QStringLiteral("auth_user_id")).toString(), QStringLiteral("a1"));
        // Once set, auth_user_id comes right after title: id, parish_id, first_name, last_name and
        // title take positions 0 to 4.
        QCOMPARE(linked.toJson().keys().indexOf(QStringLiteral("auth_user_id")), 5);
        QVERIFY(!linked.copyWith({.title = cleared<QString>()}).title);
    }

    void priestFromRowAndEquality()
    {
        db::PriestRow row;
        row.id = QStringLiteral("k1");
        row.parishId = QStringLiteral("p1");
        row.firstName = QStringLiteral("Jan");
        row.lastName = QStringLiteral("Nowak");
        // All three flags are set to true because a new priest has them false; one that was not
        // copied would show.
        row.isMain = true;
        row.isSynced = true;
        row.isDeleted = true;
        row.revision = 7;
        row.updatedBy = QStringLiteral("device");
        const Priest p = Priest::fromModel(row);
        QVERIFY(p.isMain && p.isSynced && p.isDeleted);
        QCOMPARE(p.id, QStringLiteral("k1"));

        // The sync flag is part of a priest's equality, although the JSON form leaves it out.
        QVERIFY(samplePriest() != samplePriest().copyWith({.isSynced = true}));
        QCOMPARE(qHash(samplePriest()), qHash(samplePriest()));
        QVERIFY(samplePriest().toString().startsWith(QStringLiteral("Priest(id: k1, parishId: p1, ")));
        QVERIFY(samplePriest().toString().endsWith(QStringLiteral("isMain: false)")));
    }

    void defaultParishIdOfAUser()
    {
        // The id depends on nothing but the user id, so the same user gets the same default parish
        // each time. Changing the derivation would give existing users a different id.
        QCOMPARE(ParishUtils::generateParishId(QStringLiteral("00000000-0000-0000-0000-000000000001")),
                 QStringLiteral("df2aff40-0a3a-5231-b205-cedf4a4fb047"));
    }
};

SORVIA_TEST(ParishRecordsTest)
#include "test_records.moc"
