/*
 * Replaces a container's repository provider with a fake, runs PriestListNotifier on it, and
 * checks three outputs: the published state, the calls the fake logged and the order kept in
 * preferences. Tests fill the fake's list or raise its failure flags first, then usually fetch
 * parish p1 so that the notifier has a list to work on. Returned futures are awaited before state
 * is read, while reordering is checked straight after the call.
 */
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"
#include "features/parish_setup/support/fake_priest_repository.h"
#include "features/parish_setup/support/parish_container.h"
#include "support/await_future.h"
#include "support/registry.h"

#include <QTest>

namespace {

// The id doubles as the last name, and the parish is the "p1" that the tests fetch.
Priest priest(const QString &id, bool main = false)
{
    Priest p;
    p.id = id;
    p.parishId = QStringLiteral("p1");
    p.firstName = QStringLiteral("Jan");
    p.lastName = id;
    p.isMain = main;
    return p;
}

// Keeps list order, so one comparison checks both which priests are present and how they are
// sorted.
QStringList ids(const QList<Priest> &priests)
{
    QStringList out;
    for (const Priest &p : priests)
        out << p.id;
    return out;
}

// The fake is shared between the fixture and the container, so a test can still change its data or
// flags after the notifier exists.
struct Fixture : ParishContainer {
    std::shared_ptr<FakePriestRepository> repository = std::make_shared<FakePriestRepository>();
    Fixture()
    {
        c.overrideWithValue<Shared<PriestRepository>>(priestRepositoryProvider,
                                                      std::make_shared<Shared<PriestRepository>>(repository));
    }
    PriestListNotifier &notifier() { return priestListNotifierProvider(c); }
};

} // namespace

// Qt Test pairs a slot with its _data slot by name alone, so the two must be renamed together.
class PriestListNotifierTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // With A, B, C fetched and B, A stored, the known ids follow the stored order and C goes last.
    // X and Y match nobody, so the fetched order stays.
    void storedOrderComesFirst_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("stored order, new one last") << QStringList{"B", "A"} << QStringList{"B", "A", "C"};
        QTest::newRow("no order") << QStringList{} << QStringList{"A", "B", "C"};
        QTest::newRow("only deleted ids") << QStringList{"X", "Y"} << QStringList{"A", "B", "C"};
    }
    void storedOrderComesFirst()
    {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, expected);
        Fixture f;
        f.repository->priests = {priest("A"), priest("B"), priest("C")};
        // An empty row leaves the key unset. The order has to be stored before the fetch, which
        // applies it.
        if (!stored.isEmpty())
            f.prefs->setValue(PriestListNotifier::orderKey("p1"), stored);
        awaitFuture(f.notifier().fetchPriests("p1"));
        QCOMPARE(ids(f.notifier().state().priests), expected);
        QVERIFY(!f.notifier().state().isLoading);
    }

    void aNewMainPriestDemotesTheOldOne()
    {
        Fixture f;
        f.repository->priests = {priest("A", true), priest("B")};
        awaitFuture(f.notifier().fetchPriests("p1"));
        awaitFuture(f.notifier().addPriest(priest("C", true)));
        // Updates log the main flag, as "update C main" does below, so a bare "update A" means A
        // was saved as not main, and before C was added.
        QCOMPARE(f.repository->calls, (QStringList{"update A", "add C"}));
        int mains = 0;
        for (const Priest &p : f.notifier().state().priests)
            mains += p.isMain;
        QCOMPARE(mains, 1);

        // C is already main: saving it again must not demote it, and adding the ordinary D must
        // not touch it.
        f.repository->calls.clear();
        awaitFuture(f.notifier().updatePriest(priest("C", true)));
        awaitFuture(f.notifier().addPriest(priest("D")));
        QCOMPARE(f.repository->calls, (QStringList{"update C main", "add D"}));
    }

    void upsertMainPriestKeepsTheMainRecord()
    {
        Fixture f;
        f.repository->priests = {priest("A", true), priest("B")};
        awaitFuture(f.notifier().fetchPriests("p1"));
        // No id and no main flag, yet the save must land on A instead of adding a third priest.
        Priest given = priest(QString());
        given.firstName = QStringLiteral("Piotr");
        awaitFuture(f.notifier().upsertMainPriest(given));
        QCOMPARE(f.notifier().state().priests.size(), 2);
        QCOMPARE(f.notifier().state().priests.first().id, QStringLiteral("A"));
        QCOMPARE(f.notifier().state().priests.first().firstName, QStringLiteral("Piotr"));

        Fixture g;
        // Nothing is fetched here, so there is no main priest to update: N is added and made main
        // although it was passed as not main.
        awaitFuture(g.notifier().upsertMainPriest(priest("N")));
        QCOMPARE(g.repository->calls, QStringList{"add N"});
        QVERIFY(g.notifier().state().priests.first().isMain);

        Fixture h;
        h.repository->failWrites = true;
        awaitFuture(h.notifier().upsertMainPriest(priest("N")));
        QVERIFY(!h.notifier().state().isLoading);
        QCOMPARE(h.notifier().state().error, std::optional<QString>(QStringLiteral("disk full")));
    }

    // The target is an insertion point counted with the moved item still in place: 0 to 3 leaves A
    // at final index 2. Moving up, 2 to 0, needs no such shift.
    void reorderMovesAndStores_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("first to the end") << 0 << 3 << QStringList{"B", "C", "A"};
        QTest::newRow("last to the top") << 2 << 0 << QStringList{"C", "A", "B"};
    }
    void reorderMovesAndStores()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        Fixture f;
        f.repository->priests = {priest("A"), priest("B"), priest("C")};
        awaitFuture(f.notifier().fetchPriests("p1"));
        f.notifier().reorderPriests(from, to);
        QCOMPARE(ids(f.notifier().state().priests), expected);
        QCOMPARE(f.prefs->value(PriestListNotifier::orderKey("p1"))->toStringList(), expected);

        // With no priests the move is ignored and no order is written.
        Fixture empty;
        empty.notifier().reorderPriests(0, 1);
        QVERIFY(empty.prefs->keys().isEmpty());
    }

    void failedDeleteKeepsTheList()
    {
        Fixture f;
        f.repository->priests = {priest("A"), priest("B")};
        awaitFuture(f.notifier().fetchPriests("p1"));
        f.repository->failDeletes = true;
        awaitFuture(f.notifier().deletePriest("A", "p1"));
        QCOMPARE(ids(f.notifier().state().priests), (QStringList{"A", "B"}));
        QCOMPARE(f.notifier().state().error, std::optional<QString>(QStringLiteral("database is locked")));
        // The retry shows that a successful delete also clears the error left by the failed one.
        f.repository->failDeletes = false;
        awaitFuture(f.notifier().deletePriest("A", "p1"));
        QCOMPARE(ids(f.notifier().state().priests), QStringList{"B"});
        QVERIFY(!f.notifier().state().error);
    }
};

SORVIA_TEST(PriestListNotifierTest)
#include "test_priest_list_notifier.moc"
