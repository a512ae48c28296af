/*
 * Exercises a container that builds values on first read, caches them, and drops them again by
 * invalidation or at its own end. Three small providers form the graph: b watches a, while c
 * merely reads it, so the two differ in what happens when a is invalidated. Build counters and a
 * list of destroyed names, shared by the tests at file level, make creation and disposal visible.
 */
#include "base/providers/provider_container.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

namespace {
int builtA = 0;
int builtB = 0;
std::vector<QString> disposed;

// Records its own name on destruction. make_shared builds it in place, so one value leaves one
// entry in the list and no temporary copy adds another.
struct Tracked {
    Tracked(QString n, int v) : name(std::move(n)), value(v) {}
    QString name;
    int value;
    ~Tracked() { disposed.push_back(name); }
};

const Provider<Tracked> aProvider{"aProvider", [](ProviderContainer &) {
                                      ++builtA;
                                      return std::make_shared<Tracked>("a", 1);
                                  }};
const Provider<Tracked> bProvider{"bProvider", [](ProviderContainer &c) {
                                      ++builtB;
                                      // watch returns the value and also ties b to a, so b is 1 +
                                      // 1 = 2 and falls together with a.
                                      return std::make_shared<Tracked>("b", c.watch(aProvider).value + 1);
                                  }};
const Provider<Tracked> cProvider{"cProvider", [](ProviderContainer &c) {
                                      // read, not watch: no dependency
                                      return std::make_shared<Tracked>("c", c.read(aProvider).value + 10);
                                  }};
enum class Kind { one, two };
const ProviderFamily<Tracked, Kind> familyProvider{
    "familyProvider", [](ProviderContainer &, const Kind &k) {
        return std::make_shared<Tracked>("f", k == Kind::one ? 1 : 2);
    }};
} // namespace

class ProviderContainerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init()
    {
        // Qt Test calls init before each test function; without the reset, counts and names from
        // one test would leak into the next.
        builtA = builtB = 0;
        disposed.clear();
    }
    void createsLazilyOnceAndCaches()
    {
        ProviderContainer c;
        QCOMPARE(builtA, 0);
        QCOMPARE(aProvider(c).value, 1);
        QCOMPARE(aProvider(c).value, 1);
        QCOMPARE(builtA, 1);
    }
    void invalidationRebuildsDependentsOnly()
    {
        ProviderContainer c;
        QSignalSpy spy(&c, &ProviderContainer::invalidated);
        QCOMPARE(bProvider(c).value, 2);
        QCOMPARE(cProvider(c).value, 11);
        c.invalidate(aProvider);
        // One signal for a and one for b; c took its value through read and stays cached at 11.
        QCOMPARE(spy.count(), 2);
        QVERIFY(!c.exists(bProvider));
        QVERIFY(c.exists(cProvider));
        // Dependents go first.
        QCOMPARE(disposed, (std::vector<QString>{"b", "a"}));
        // Asking for b again builds a on the way, which is why both counters reach 2.
        QCOMPARE(bProvider(c).value, 2);
        QCOMPARE(builtA, 2);
        QCOMPARE(builtB, 2);
    }
    void overridesReplaceBeforeFirstRead()
    {
        ProviderContainer c;
        c.overrideWithValue(aProvider, std::make_shared<Tracked>("override", 41));
        // b is built from the override, 41 + 1, and the zero below shows that the factory of a
        // never ran.
        QCOMPARE(bProvider(c).value, 42);
        QCOMPARE(builtA, 0);
    }
    void familiesKeepOneValuePerArgument()
    {
        ProviderContainer c;
        QCOMPARE(familyProvider(c, Kind::one).value, 1);
        QCOMPARE(familyProvider(c, Kind::two).value, 2);
        // Compares addresses: each argument has its own cached object, not one object that is
        // rewritten.
        QVERIFY(&familyProvider(c, Kind::one) != &familyProvider(c, Kind::two));
        // Drops the values of both arguments with one call.
        c.invalidateFamily(familyProvider);
        QCOMPARE(disposed.size(), size_t(2));
    }
    void disposesInReverseOrderWithTheContainer()
    {
        {
            // The inner block ends the container's life before the list is compared. Creation ran
            // a, b, c, so b goes while the a it was built from still exists.
            ProviderContainer c;
            aProvider(c);
            bProvider(c);
            cProvider(c);
        }
        QCOMPARE(disposed, (std::vector<QString>{"c", "b", "a"}));
    }
};
SORVIA_TEST(ProviderContainerTest)
#include "test_provider_container.moc"
