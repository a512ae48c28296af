/*
 * Checks a CSV import of baptism acts against a backend, once into another parish and once back
 * into the parish that exported them. Acts are stored on one computer and synced, written to CSV,
 * read back through the import's parish step and stored as a file batch. The import counts, the
 * local database and the backend rows are then compared. Nothing reaches the backend until a
 * computer syncs, so each backend check follows a sync.
 */
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/data/repositories/baptism_repository_impl.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "support/register_lab.h"
#include "support/registry.h"

#include <QTest>

using namespace baptisms;

namespace {

using Register = RegisterOnComputer<BaptismRepositoryImpl, BaptismLocalDatasource, BaptismRemoteDatasource>;

// Two parishes of two accounts, each on its own computer. The owner of the first has made the
// second account an editor of it: the second could write the first parish's acts.
struct TwoParishes {
    // Declared first and so destroyed last: the directory is still there while the computers
    // close.
    QTemporaryDir documents;
    StandinHttp http;
    Account ownerA = http.signUp(QStringLiteral("import_from"));
    Account ownerB = http.signUp(QStringLiteral("import_into"));
    QString parishA = uniqueId(QStringLiteral("parish-a-"));
    QString parishB = uniqueId(QStringLiteral("parish-b-"));
    // Pointers, because the computers may be made only after the constructor has set the documents
    // directory, and because the destructor needs its own order.
    std::unique_ptr<Computer> a;
    std::unique_ptr<Computer> b;
    std::unique_ptr<Register> ra;
    std::unique_ptr<Register> rb;

    TwoParishes()
    {
        // Must come before the computers are made, as they are to keep their files under this
        // directory.
        db::setDocumentsDirectoryOverride(documents.path());
        a = std::make_unique<Computer>(QStringLiteral("A"), StandinEnv::get().url);
        b = std::make_unique<Computer>(QStringLiteral("B"), StandinEnv::get().url);
        a->signIn(ownerA.email);
        b->signIn(ownerB.email);
        a->write(QStringLiteral("parish_configurations"), parishA,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Anny")}, {QStringLiteral("parish_id"), parishA}});
        b->write(QStringLiteral("parish_configurations"), parishB,
                 {{QStringLiteral("name"), QStringLiteral("Parafia św. Józefa")}, {QStringLiteral("parish_id"), parishB}});
        // The parishes have to be on the backend before the grant below names one. A QVERIFY here
        // would only leave the constructor and let the test run on with half a setup, so a failure
        // ends the process.
        if (!a->sync().success || !b->sync().success)
            qFatal("the parishes were not created");
        http.grant(ownerA, parishA, ownerB, QStringLiteral("editor"));
        ra = std::make_unique<Register>(*a);
        rb = std::make_unique<Register>(*b);
        // This hook is global. With it cleared, a change in the outbox calls nothing, and the
        // tests push by their own sync() calls.
        onOutboxChanged = nullptr;
    }
    ~TwoParishes()
    {
        // The slot lives outside this struct, so its subscription is ended first. The registers go
        // next, as they were built on the computers, and the computers last.
        register_repository::realtimeSlot(QStringLiteral("baptisms")).subscription.reset();
        ra.reset();
        rb.reset();
        a.reset();
        b.reset();
        // The override is global too and would otherwise point the next test at a directory that
        // is about to be removed.
        db::setDocumentsDirectoryOverride({});
    }

    Baptism act(const QString &id, const QString &number, const QString &firstName)
    {
        Baptism x;
        x.id = id;
        x.parishId = parishA;
        x.baptismNumber = number;
        x.baptizedFirstName = firstName;
        x.baptizedLastName = QStringLiteral("Kowalski");
        x.baptismDate = db::DateTime(QDateTime(QDate(2024, 5, 12), QTime(0, 0)));
        x.priest = {QStringLiteral("ks."), QStringLiteral("Adam"), QStringLiteral("Nowak")};
        x.createdAt = db::DateTime::nowLocal();
        // One reading of the clock serves both stamps, so a new act starts with them equal.
        x.updatedAt = x.createdAt;
        return x;
    }

    // A file's acts as the import flow hands them to the store of `parish`.
    static QList<Baptism> readInto(const QString &csv, const QString &parish)
    {
        QList<Baptism> out;
        // Only the parish is changed on the copy; whether the id stays or is replaced is settled
        // by importedIntoParish.
        const auto withParish = [](const Baptism &r, const QString &p) {
            Baptism copy = r;
            copy.parishId = p;
            return copy;
        };
        for (const Baptism &r : BaptismCsvDataSource::parseCsvString(csv, parish))
            out << importedIntoParish<Baptism, db::Baptism>(baptismDescriptor(), r, parish, withParish);
        return out;
    }

    // Asks the backend itself, with the computer's own account, and not the local database.
    // Deleted rows are included, so a size check also notices an act that was marked deleted and
    // made again. The lower time bound, one second after 1970 began, lies before any act made
    // here.
    QList<QVariantMap> backendActs(Computer &c, const QString &parish)
    {
        PostgrestSelectOptions all;
        all.parishId = parish;
        all.includeDeleted = true;
        all.updatedAfter = QDateTime::fromMSecsSinceEpoch(1000);
        QList<QVariantMap> out;
        for (const QJsonObject &row : done(postgrestApiProvider(*c.container).select(QStringLiteral("baptisms"), all)))
            out << row.toVariantMap();
        return out;
    }
};

// Counts in the computer's local database, unlike backendActs.
int liveActs(Computer &c, const QString &parish)
{
    return c.value(QStringLiteral("SELECT count(*) FROM baptisms WHERE parish_id = ? AND is_deleted = 0"), {parish}).toInt();
}

} // namespace

class BaptismsImportBetweenParishesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Another parish's export comes in whole under ids of the importing parish: the backend
    // takes it, the other parish's acts stay as they were, and a second import of the same
    // file finds what the first made (also the act without a number).
    void anotherParishsExportBecomesActsOfTheImportingParish()
    {
        TwoParishes t;
        const QList<Baptism> acts{t.act(newBaptismId(t.parishA, QStringLiteral("1/2024")), QStringLiteral("1/2024"), QStringLiteral("Jan")),
                                  t.act(uniqueId(QStringLiteral("bez-numeru-")), QString(), QStringLiteral("Piotr"))};
        QVERIFY(done(t.ra->repository->addMany(acts)));
        QVERIFY(t.a->sync().success);
        // Whole rows are kept, so the comparison at the end notices a change in any column.
        const QList<QVariantMap> before = t.backendActs(*t.a, t.parishA);
        QCOMPARE(before.size(), 2);
        const QString csv = BaptismCsvDataSource::buildCsvString(acts);

        for (int round = 0; round < 2; ++round) {
            const QList<Baptism> incoming = TwoParishes::readInto(csv, t.parishB);
            // Each round has a new run id, so the second round cannot find the acts by a repeated
            // run.
            const Result<ImportStats> stats = done(t.rb->repository->addFileBatch(incoming, uniqueId(QStringLiteral("run-")),
                                                                                  QStringLiteral("chrzty.csv")));
            QVERIFY(stats);
            // Round 0 creates both acts. Round 1 creates none, and the live count below stays at
            // 2.
            QCOMPARE(stats->created, round == 0 ? 2 : 0);
            QCOMPARE(stats->failed, 0);
            QVERIFY(t.b->sync().success);
            QCOMPARE(t.b->pendingOutbox(), 0);
            QCOMPARE(liveActs(*t.b, t.parishB), 2);
        }

        const QList<QVariantMap> imported = t.backendActs(*t.b, t.parishB);
        QCOMPARE(imported.size(), 2);
        QStringList names;
        for (const QVariantMap &row : imported) {
            QVERIFY(row.value(QStringLiteral("id")) != acts[0].id && row.value(QStringLiteral("id")) != acts[1].id);
            // The act without a number leaves the text ending in the space: "Piotr ".
            names << row.value(QStringLiteral("baptized_first_name")).toString() + QLatin1Char(' ')
                         + row.value(QStringLiteral("baptism_number")).toString();
        }
        // Sorted, so the check does not depend on the order in which the backend returns the rows.
        names.sort();
        QCOMPARE(names, (QStringList{QStringLiteral("Jan 1/2024"), QStringLiteral("Piotr ")}));
        // The first parish's acts, which the importing account could have written, are untouched.
        QCOMPARE(t.backendActs(*t.a, t.parishA), before);
        // After another sync the first computer still has its 2 acts and has received none of the
        // other parish's.
        QVERIFY(t.a->sync().success);
        QCOMPARE(liveActs(*t.a, t.parishA), 2);
        QCOMPARE(liveActs(*t.a, t.parishB), 0);
    }

    // A parish's own export keeps its ids: its re-import finds and updates its acts.
    void aParishsOwnExportFindsItsActsAgain()
    {
        TwoParishes t;
        // The act has no number, so its re-import cannot be matched by one.
        Baptism x = t.act(uniqueId(QStringLiteral("wlasny-")), QString(), QStringLiteral("Jan"));
        QVERIFY(done(t.ra->repository->add(x)));
        QVERIFY(t.a->sync().success);
        // Changes only the copy that goes into the CSV. The stored act is still "Jan", so "Janusz"
        // can reach the backend only through the import.
        x.baptizedFirstName = QStringLiteral("Janusz");
        const QList<Baptism> incoming = TwoParishes::readInto(BaptismCsvDataSource::buildCsvString({x}), t.parishA);
        QCOMPARE(incoming.size(), 1);
        QCOMPARE(incoming.first().id, x.id);
        const Result<ImportStats> stats =
            done(t.ra->repository->addFileBatch(incoming, uniqueId(QStringLiteral("run-")), QStringLiteral("chrzty.csv")));
        QVERIFY(stats);
        QCOMPARE(stats->created, 0);
        QCOMPARE(stats->updated, 1);
        QVERIFY(t.a->sync().success);
        QCOMPARE(t.a->pendingOutbox(), 0);
        const QList<QVariantMap> backend = t.backendActs(*t.a, t.parishA);
        // One row, deleted ones included: the import changed the act in place and left no second
        // one beside it.
        QCOMPARE(backend.size(), 1);
        QCOMPARE(backend.first().value(QStringLiteral("id")).toString(), x.id);
        QCOMPARE(backend.first().value(QStringLiteral("baptized_first_name")).toString(), QStringLiteral("Janusz"));
    }
};

SORVIA_TEST(BaptismsImportBetweenParishesTest)
#include "test_baptisms_import_between_parishes.moc"
