/*
 * Tests the life of a record's edit session and the snapshot that lets a dictation be undone. The
 * session sets itself up in a chain in which each step waits for the one before: subscribe, track,
 * then listen and acquire the lock, after which refreshing starts. A scripted backend records the
 * calls and answers when told to, so a test can close the session between two steps and compare
 * what was taken with what was given back. One test uses the real client against a fake server
 * instead, to cover services outliving their container. The snapshot tests need no backend.
 */
#include "data/remote/supabase_client.h"
#include "fake_backend.h"
#include "features/sacraments/common/presentation/dictation_snapshot.h"
#include "features/sacraments/common/presentation/record_edit_session.h"
#include "core/providers/repository_providers.h"
#include "support/registry.h"
#include "support/settle_events.h"

#include <QPromise>
#include <QTest>

namespace {

// Backend calls answered by hand: each step waits until the test lets it finish.
struct ScriptedBackend {
    // Call names in the order they came. The tests compare the whole list, so an extra call fails
    // them just as a missing one does.
    QStringList calls;
    QJsonObject tracked;
    // Each promise serves one call: a port asked twice would hand out the future of the same
    // promise again.
    std::shared_ptr<QPromise<void>> subscribe = std::make_shared<QPromise<void>>();
    std::shared_ptr<QPromise<void>> track = std::make_shared<QPromise<void>>();
    std::shared_ptr<QPromise<bool>> lock = std::make_shared<QPromise<bool>>();

    RecordEditSession::Ports ports()
    {
        // The ports capture this, so the backend has to outlive the session; the tests declare it
        // first, which destroys it last.
        RecordEditSession::Ports p;
        p.subscribe = [this] {
            calls << "subscribe";
            subscribe->start();
            return subscribe->future();
        };
        p.track = [this](const QJsonObject &state) {
            calls << "track";
            tracked = state;
            track->start();
            return track->future();
        };
        // The listener is dropped, so no event from another editor reaches the session through
        // these ports.
        p.listen = [this](auto) { calls << "listen"; };
        p.untrack = [this] { calls << "untrack"; };
        p.leave = [this] { calls << "leave"; };
        p.acquireLock = [this] {
            calls << "acquire";
            lock->start();
            return lock->future();
        };
        p.refreshLock = [this] { calls << "refresh"; };
        p.releaseLock = [this] { calls << "release"; };
        return p;
    }
    // Events are settled after the answer so that the session's next step is already recorded when
    // this returns. The lock needs a bool result before it finishes, so the tests answer it by
    // hand.
    static void finish(const std::shared_ptr<QPromise<void>> &p)
    {
        p->finish();
        settleEvents();
    }
};

} // namespace

class RecordEditSessionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fullSetUpThenClose()
    {
        ScriptedBackend b;
        auto session = RecordEditSession::start(b.ports(), QStringLiteral("act-1"), QStringLiteral("user-7"));
        ScriptedBackend::finish(b.subscribe);
        // The state can be read only from here on: tracking is asked for once the subscription has
        // answered.
        QCOMPARE(b.tracked.value("user_id").toString(), QStringLiteral("user-7"));
        QCOMPARE(b.tracked.value("record_id").toString(), QStringLiteral("act-1"));
        QCOMPARE(b.tracked.value("editing").toBool(), true);
        ScriptedBackend::finish(b.track);
        // The lock is held whatever the backend answers: another editor never blocks this one.
        b.lock->addResult(false);
        b.lock->finish();
        settleEvents();
        QVERIFY(session->isRefreshing());
        QCOMPARE(session->refreshInterval(), 30000);
        // One refresh by hand instead of waiting for the interval. The single "refresh" expected
        // below also shows that getting the lock does not trigger one by itself.
        session->refreshNow();
        session->close();
        QVERIFY(!session->isRefreshing());
        QCOMPARE(b.calls, (QStringList{"subscribe", "track", "listen", "acquire", "refresh", "untrack", "leave", "release"}));
        session->close(); // twice gives back nothing more
        QCOMPARE(b.calls.size(), 8);
    }

    // Closing at each step of the set-up: what was taken comes back once that step answers,
    // nothing further is asked for and no timer starts.
    void closedMidSetUp_data()
    {
        // Number of answers given before the close: 0 leaves the subscription waiting, 1 the
        // tracking, 2 the lock.
        QTest::addColumn<int>("stepsDone");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("while subscribing") << 0 << QStringList{"subscribe", "leave"};
        QTest::newRow("while tracking") << 1 << QStringList{"subscribe", "track", "untrack", "leave"};
        QTest::newRow("while locking") << 2
                                       << QStringList{"subscribe", "track", "listen", "acquire", "untrack", "leave",
                                                      "release"};
    }
    void closedMidSetUp()
    {
        QFETCH(int, stepsDone);
        QFETCH(QStringList, expected);
        ScriptedBackend b;
        std::weak_ptr<RecordEditSession> weak;
        {
            auto session = RecordEditSession::start(b.ports(), QStringLiteral("act-1"), std::nullopt);
            // Watches the session's lifetime without prolonging it.
            weak = session;
            if (stepsDone >= 1)
                ScriptedBackend::finish(b.subscribe);
            if (stepsDone >= 2)
                ScriptedBackend::finish(b.track);
            session->close();
            // The dialog lets go of its session here; the waiting step keeps it.
        }
        // Calls expected at this point: 1 for subscribe, 2 with track, and 4 after two answers,
        // because listen has no answer to wait for and acquire follows it at once.
        QVERIFY(b.calls.size() == stepsDone + (stepsDone == 2 ? 2 : 1)); // nothing given back yet
        if (stepsDone == 0)
            ScriptedBackend::finish(b.subscribe);
        else if (stepsDone == 1)
            ScriptedBackend::finish(b.track);
        else {
            b.lock->addResult(true);
            b.lock->finish();
            settleEvents();
        }
        QCOMPARE(b.calls, expected);
        // The waiting step may let go of the session only as further events run, so they are
        // settled before checking that nothing keeps it alive.
        settleEvents();
        QVERIFY(weak.expired());
    }

    // The dialog and its container go while the backend has not answered the lock yet: the
    // answer (here the client's time-out) still gives the lock back, through services the
    // session holds, not through the container's freed ones.
    void containerTornDownWhileLockPending()
    {
        FakeBackend backend;
        std::shared_ptr<SupabaseClient> client = makeTestClient(backend);
        backend.handler = [](const RecordedRequest &r) {
            if (r.path.endsWith("/acquireLock"))
                return FakeResponse{.hang = true};
            return FakeResponse::json(200, QJsonObject{{"ok", true}});
        };
        auto sent = [&](const QByteArray &function) {
            return std::count_if(backend.requests.cbegin(), backend.requests.cend(),
                                 [&](const RecordedRequest &r) { return r.path.endsWith("/" + function); });
        };
        auto container = std::make_unique<ProviderContainer>();
        container->overrideWithValue(supabaseProvider, client);
        auto session = RecordEditSession::start(
            RecordEditSession::backendPorts(*container, QStringLiteral("baptisms"), QStringLiteral("act-1")),
            QStringLiteral("act-1"), QStringLiteral("u1"));
        // The lock request must have reached the server before the close; a session closed earlier
        // would have no lock to give back.
        QVERIFY(QTest::qWaitFor([&] { return sent("acquireLock") == 1; }, 10000));
        session->close();
        session.reset();
        container.reset();
        // The release follows only when the hanging request has timed out, so this wait must be
        // longer than the client's time-out.
        QVERIFY(QTest::qWaitFor([&] { return sent("releaseLock") == 1; }, 10000));
        settleEvents();
        QCOMPARE(sent("refreshLock"), 0);
    }

    void noUserSendsNull()
    {
        ScriptedBackend b;
        auto session = RecordEditSession::start(b.ports(), QStringLiteral("x"), std::nullopt);
        ScriptedBackend::finish(b.subscribe);
        // A key left out would read as undefined, for which isNull is false, so this also shows
        // that the key is sent.
        QVERIFY(b.tracked.value("user_id").isNull());
        session->close();
        ScriptedBackend::finish(b.track);
        QCOMPARE(b.calls, (QStringList{"subscribe", "track", "untrack", "leave"}));
    }
};
SORVIA_TEST(RecordEditSessionTest)

class DictationSnapshotTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void snapshotIsTakenOncePerRun()
    {
        DictationSnapshot s;
        int captures = 0;
        auto capture = [&] {
            ++captures;
            return DictationSnapshot::Values{{"notes", QStringLiteral("before %1").arg(captures)}};
        };
        s.takeOnce(capture);
        s.mark("notes");
        s.takeOnce(capture); // the refined answer of the same dictation
        QCOMPARE(captures, 1);
        // Undo hands out the held values and empties the snapshot together with its highlights.
        // That is what lets the next takeOnce call capture again, giving "before 2".
        auto values = s.takeForUndo();
        QVERIFY(values);
        QCOMPARE(values->value("notes").toString(), QStringLiteral("before 1"));
        QVERIFY(s.highlighted().isEmpty());
        QVERIFY(!s.takeForUndo()); // nothing to undo twice
        s.takeOnce(capture);        // the next dictation takes a new one
        QCOMPARE(s.text("notes"), QStringLiteral("before 2"));
    }

    void firstText_data()
    {
        QTest::addColumn<DictationFieldMap>("fields");
        QTest::addColumn<QString>("expected"); // "<none>" for nothing
        const QStringList keys{"baptism_number", "act_number", "number"};
        QTest::newRow("first present") << DictationFieldMap{{"act_number", "12/2024"}} << "12/2024";
        // A value that is present but empty ends the search, so the later "12/2024" is not used;
        // absent and null keys are passed over.
        QTest::newRow("empty first value fills nothing")
            << DictationFieldMap{{"baptism_number", ""}, {"act_number", "12/2024"}} << "<none>";
        QTest::newRow("null skipped") << DictationFieldMap{{"baptism_number", QVariant()}, {"number", 7}} << "7";
        QTest::newRow("absent") << DictationFieldMap{{"other", "x"}} << "<none>";
    }
    void firstText()
    {
        QFETCH(DictationFieldMap, fields);
        QFETCH(QString, expected);
        // The order of this list decides which key wins, not the order of the map.
        const auto got = DictationSnapshot::firstText(fields, {"baptism_number", "act_number", "number"});
        QCOMPARE(got.value_or(QStringLiteral("<none>")), expected);
    }

    void appending()
    {
        QCOMPARE(DictationSnapshot::appended(QStringLiteral("A"), QStringLiteral("B")), QStringLiteral("A\nB"));
        // Existing text made of blanks counts as empty: it is replaced, and no line break is left
        // in front.
        QCOMPARE(DictationSnapshot::appended(QStringLiteral("  "), QStringLiteral("B")), QStringLiteral("B"));
    }
};
SORVIA_TEST(DictationSnapshotTest)

#include "test_record_edit_session.moc"
