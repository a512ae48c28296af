/*
 * Proves that a Mass switched off or deleted on one computer reaches another through sync.
 * MassParish signs two computers into one account, writes a parish and two Mass hours on A and
 * syncs A before B, so both start from the same rows. The test then changes A's database through
 * the store functions, repeats the two runs in that order and reads the outcome from B's own
 * database.
 */
#include "data/local/app_database.h"
#include "features/intentions/data/datasources/mass_schedule_store.h"
#include "features/sync/integration/computer_fixture.h"
#include "support/registry.h"
#include "wiring/production_wiring.h"

#include <QTest>

namespace {

// Two computers of one parish with two weekly Mass hours written on A and carried to B.
struct MassParish {
    QTemporaryDir documents;
    StandinHttp http;
    Account account;
    QString parish = uniqueId(QStringLiteral("parish-"));
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;

    MassParish()
    {
        // The override is set before either computer is built, and the destructor lifts it only
        // after both are gone.
        db::setDocumentsDirectoryOverride(documents.path());
        account = http.signUp(QStringLiteral("msze"));
        a = std::make_unique<Computer>(QStringLiteral("A"), StandinEnv::get().url);
        b = std::make_unique<Computer>(QStringLiteral("B"), StandinEnv::get().url);
        for (Computer *c : {a.get(), b.get()}) {
            installProductionWiring(*c->container);
            c->signIn(account.email);
            c->engine();
        }
        a->write(QStringLiteral("parish_configurations"), parish,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parish}});
        for (const QString &hour : {QStringLiteral("07:00"), QStringLiteral("18:00")})
            a->write(QStringLiteral("mass_schedules"), id(hour),
                     {{"parish_id", parish}, {"time", hour}, {"days_of_week", "[6]"}, {"is_enabled", 1},
                      {"valid_from", QVariant::fromValue(db::DateTime(QDateTime(QDate(2024, 1, 1), QTime(0, 0))))}});
        // A runs first, since B can only fetch what A has already uploaded. If A fails, B's run is
        // skipped, and qFatal ends the process because no test could start from half-carried data.
        if (!a->sync().success || !b->sync().success)
            qFatal("the first runs failed");
    }
    ~MassParish()
    {
        a.reset();
        b.reset();
        db::setDocumentsDirectoryOverride({});
    }
    // For 07:00 this gives mass-0700- followed by the parish id. The hour is copied because remove
    // changes the string it is called on.
    QString id(const QString &hour) const { return QStringLiteral("mass-%1-%2").arg(QString(hour).remove(':'), parish); }
    QString onB(const QString &column, const QString &hour)
    {
        // A column name cannot be bound as a parameter, so it is pasted into the statement, while
        // the row id is bound.
        return b->value(QStringLiteral("SELECT %1 FROM mass_schedules WHERE id = ?").arg(column), {id(hour)}).toString();
    }
};

} // namespace

class TestMassesStandin : public QObject {
    Q_OBJECT
private slots:
    void switchedOffAndDeletedMassesReachTheOtherComputer()
    {
        MassParish p;
        // B's starting values are checked first, so that the later ones can only come from the
        // second pair of runs.
        QCOMPARE(p.onB(QStringLiteral("is_enabled"), QStringLiteral("07:00")), QStringLiteral("1"));
        QCOMPARE(p.onB(QStringLiteral("is_deleted"), QStringLiteral("18:00")), QStringLiteral("0"));
        // What the Masses list and the setup wizard's Mass step write.
        p.a->database->run([&](db::Connection &c) {
            QVERIFY(intentions::mass_schedule_store::setEnabled(c, p.id(QStringLiteral("07:00")), false));
            QVERIFY(intentions::mass_schedule_store::markDeleted(c, p.id(QStringLiteral("18:00"))));
        });
        QVERIFY(p.a->sync().success);
        QVERIFY(p.b->sync().success);
        QCOMPARE(p.onB(QStringLiteral("is_enabled"), QStringLiteral("07:00")), QStringLiteral("0"));
        const QString deleted = p.onB(QStringLiteral("is_deleted"), QStringLiteral("18:00"));
        // B either keeps the row marked deleted or has removed it.
        QVERIFY2(deleted == QLatin1String("1") || deleted.isEmpty(), qPrintable(deleted));
        // A must also have marked its own changed row as synced.
        QCOMPARE(p.a->value(QStringLiteral("SELECT is_synced FROM mass_schedules WHERE id = ?"), {p.id(QStringLiteral("07:00"))})
                     .toInt(),
                 1);
    }
};

SORVIA_TEST(TestMassesStandin)
#include "test_masses_standin.moc"
