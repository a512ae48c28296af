/*
 * Exercises how the current parish follows sign-in, incoming configurations, explicit choices and
 * stored preferences. Each test builds its own container with in-memory preferences and a counting
 * synchronizer, so no state passes between tests. Setting the session or a source changes the
 * current parish at once, while restoring the stored selection needs queued events to run, which
 * is why many tests check a value, settle, and check again. The rest covers the hydration flag
 * with its timer and the list of parishes assigned to the user.
 */
#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/parish_sources.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/selected_parish_id_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/sync_sources.h"
#include "support/registry.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {
const User anna{.id = "u1", .email = "anna@parafia.pl"};
const User jan{.id = "u2", .email = "jan@parafia.pl"};

// The day only sets createdAt within January 2024, which is what the ordering test relies on.
ParishConfiguration parish(const QString &id, const QString &user, const QString &name, int day)
{
    return {.id = id, .userId = user, .name = name, .createdAt = QDateTime(QDate(2024, 1, day), QTime(9, 0))};
}

struct Fixture {
    ProviderContainer c;
    std::shared_ptr<InMemoryPreferences> prefs = std::make_shared<InMemoryPreferences>();
    std::shared_ptr<CountingSynchronizer> sync = std::make_shared<CountingSynchronizer>();

    // The overrides go in before any test reads a provider, so whatever is built later already
    // sees these two doubles.
    Fixture()
    {
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);
        c.overrideWithValue<FullSynchronizer>(fullSynchronizerProvider, sync);
    }
    SessionState &session() { return sessionStateProvider(c); }
    CurrentParishNotifier &current() { return currentParishProvider(c); }
    // An optional keeps "no parish" apart from a parish whose id is empty.
    std::optional<QString> currentId() { return current().state() ? std::optional(current().state()->id) : std::nullopt; }
    std::optional<QString> selected() { return selectedParishIdProvider(c).state(); }
    ParishConfigStream &stream() { return parishConfigStreamProvider(c); }
    // Lets queued resolutions and restores run.
    static void settle()
    {
        // One pass may queue work for the next, so several are made. The loop does not wait for
        // time to pass, so a running timer is not waited out.
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }
};
} // namespace

class CurrentParishTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signedOutHasNoParish()
    {
        Fixture f;
        // The configuration arrives while nobody is signed in, so it must not become the current
        // parish even though it is complete.
        f.stream().setState(parish("p1", "u1", "Parafia św. Anny", 1));
        QVERIFY(!f.current().state());
        QVERIFY(userAssignedParishesProvider(f.c).state().isEmpty());
    }

    void firstParishBecomesTheStoredSelection()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        f.stream().setState(parish("p1", "u1", "Parafia św. Anny", 1));
        // The current parish is known before the event loop runs; the selection and its stored
        // keys are checked only after settling.
        QCOMPARE(f.currentId(), QString("p1"));
        f.settle();
        QCOMPARE(f.selected(), QString("p1"));
        QCOMPARE(f.prefs->getString("selected_parish_id_u1"), QString("p1"));
        QCOMPARE(f.prefs->getString("primary_parish_id_u1"), QString("p1"));
        QVERIFY(parishHydrationProvider(f.c).state());

        // A second choice is stored as the selection; the first stays the primary one.
        f.current().selectParish(parish("p2", "u1", "Parafia św. Jana", 2));
        QCOMPARE(f.currentId(), QString("p2"));
        QCOMPARE(f.prefs->getString("selected_parish_id_u1"), QString("p2"));
        QCOMPARE(f.prefs->getString("primary_parish_id_u1"), QString("p1"));
        // One synchronizer run is counted at this point, although two parishes have been chosen;
        // events have not been processed since the second choice.
        QCOMPARE(f.sync->runs(), 1);
    }

    void storedSelectionIsRestored_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<QString>("restored");
        QTest::newRow("selected wins over primary")
            << QVariantMap{{"selected_parish_id_u1", "p2"}, {"primary_parish_id_u1", "p1"}} << "p2";
        QTest::newRow("primary alone") << QVariantMap{{"primary_parish_id_u1", "p1"}} << "p1";
        // Keys end in the user id, so a selection stored for u2 means nothing to u1 and no
        // selection is restored.
        QTest::newRow("another user's keys") << QVariantMap{{"selected_parish_id_u2", "p9"}} << QString();
    }
    void storedSelectionIsRestored()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(QString, restored);
        Fixture f;
        // The keys are written before sign-in so that the restore which follows it can find them.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            f.prefs->setValue(it.key(), it.value());
        f.session().setAuth(AuthState::signedIn(anna));
        // Signing in does not publish the stored selection itself; it appears once queued events
        // have run. A caller reading it straight after sign-in must expect an empty optional.
        QVERIFY(!f.selected()); // published later
        f.settle();
        QCOMPARE(f.selected().value_or(QString()), restored);
    }

    void blankNameIsPublishedButNotResolved()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        parishSetupSourceProvider(f.c).setParishConfiguration(parish("p1", "u1", "Parafia św. Anny", 1));
        QCOMPARE(f.currentId(), QString("p1"));
        // An explicit choice is shown as given, even with a name of spaces only. It keeps id p1,
        // so the stream update below can replace it with a properly named configuration of the
        // same parish.
        f.current().selectParish(parish("p1", "u1", "   ", 1));
        QCOMPARE(f.current().state()->name, QString("   "));
        // The next resolution takes the stored configuration of the selected id instead.
        f.stream().setState(parish("p1", "u1", "Parafia św. Anny w Krakowie", 1));
        QCOMPARE(f.current().state()->name, QString("Parafia św. Anny w Krakowie"));
    }

    void defaultNamedParishComesFromTheSetupOnly()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        // The same parish is offered both as a stored row and by the setup. It becomes current,
        // yet the assigned list stays empty, so a row with this name does not count as an assigned
        // parish.
        parishConfigurationRowsProvider(f.c).setRows({parish("p0", "u1", "Veru Dirudid", 1)});
        parishSetupSourceProvider(f.c).setParishConfiguration(parish("p0", "u1", "Veru Dirudid", 1));
        QCOMPARE(f.current().state()->name, QString("Veru Dirudid"));
        QVERIFY(userAssignedParishesProvider(f.c).state().isEmpty());
    }

    void anotherUserNeverSeesThePreviousParish()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        f.current().selectParish(parish("p1", "u1", "Parafia św. Anny", 1));
        f.settle();
        // The user changes without a sign-out in between. The parish must be gone at once, and the
        // check after settling catches a late restore that would bring p1 back for u2.
        f.session().setAuth(AuthState::signedIn(jan));
        QVERIFY(!f.current().state());
        QVERIFY(!f.selected());
        f.settle();
        QVERIFY(!f.current().state());
    }

    void signOutForgetsButKeepsStoredKeys()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        f.current().selectParish(parish("p1", "u1", "Parafia św. Anny", 1));
        f.session().signOut();
        QVERIFY(!f.current().state());
        QVERIFY(!f.selected());
        // Signing out also ends hydration right away instead of leaving the flag up until its
        // timer runs out.
        QVERIFY(!parishHydrationProvider(f.c).state());
        QCOMPARE(f.prefs->getString("selected_parish_id_u1"), QString("p1"));
    }

    void hydrationLastsAfterTheLastSwitch()
    {
        // A short duration keeps the test quick; the real default is checked separately at the
        // end.
        ParishHydrationNotifier hydration(std::chrono::milliseconds(300));
        QSignalSpy changes(&hydration, &ParishHydrationNotifier::stateChanged);
        QElapsedTimer clock;
        clock.start();
        hydration.beginHydration();
        QTest::qWait(120);
        // The second call comes about 120 ms in and restarts the countdown. The flag therefore
        // drops no sooner than 120 + 300 = 420 ms; without the restart it would drop at about 300
        // ms.
        hydration.beginHydration();
        QVERIFY(hydration.state());
        QTRY_VERIFY_WITH_TIMEOUT(!hydration.state(), 2000);
        QVERIFY(clock.elapsed() >= 120 + 300);
        // The second beginHydration finds the flag already up and so emits nothing.
        QCOMPARE(changes.count(), 2); // on once, off once
        QCOMPARE(ParishHydrationNotifier::defaultDuration, std::chrono::milliseconds(2500));
    }

    void hydratingWhileAPullRuns()
    {
        Fixture f;
        QVERIFY(!isKartotekaHydratingProvider(f.c));
        // Either source is enough to report hydrating: first a running pull alone, then the
        // hydration flag alone.
        shellSyncStatusProvider(f.c).setPulling(true);
        QVERIFY(isKartotekaHydratingProvider(f.c));
        shellSyncStatusProvider(f.c).setPulling(false);
        QVERIFY(!isKartotekaHydratingProvider(f.c));
        parishHydrationProvider(f.c).beginHydration();
        QVERIFY(isKartotekaHydratingProvider(f.c));
    }

    void assignedParishesOldestFirst()
    {
        Fixture f;
        f.session().setAuth(AuthState::signedIn(anna));
        ParishConfiguration deleted = parish("p4", "u1", "Parafia usunięta", 1);
        deleted.isDeleted = true;
        ParishConfiguration newer = parish("p2", "u1", "Parafia św. Jana", 5);
        newer.parishCode = "KR-12";
        // Of five rows two remain: p4 is deleted, p3 belongs to u2 and p5 has no name. The rows go
        // in newest first, so p1 (day 2) before p2 (day 5) shows that the list is sorted.
        parishConfigurationRowsProvider(f.c).setRows({newer, parish("p1", "u1", "Parafia św. Anny", 2), deleted,
                                                      parish("p3", "u2", "Parafia Jana", 1),
                                                      parish("p5", "u1", "", 1)});
        const auto &list = userAssignedParishesProvider(f.c).state();
        QCOMPARE(list.size(), 2);
        QCOMPARE(list[0].id, QString("p1"));
        QCOMPARE(list[1].id, QString("p2"));
        // An entry is not a plain copy of its row: the access level reads pastor_only though no
        // row here sets it, and the code KR-12 given to p2 does not come through.
        QCOMPARE(list[1].financeAccessLevel, QString("pastor_only"));
        QVERIFY(!list[1].parishCode);

        // Nothing stored: the current parish stands in.
        parishConfigurationRowsProvider(f.c).setRows({});
        QVERIFY(userAssignedParishesProvider(f.c).state().isEmpty());
        f.current().selectParish(parish("p7", "u1", "Parafia Bożego Ciała", 3));
        parishConfigurationRowsProvider(f.c).setRows({});
        QCOMPARE(userAssignedParishesProvider(f.c).state().size(), 1);
    }
};

SORVIA_TEST(CurrentParishTest)
#include "test_current_parish.moc"
