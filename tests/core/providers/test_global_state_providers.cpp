/*
 * Tests several small pieces of shared state: the suggested number for the next sacrament act, the
 * auto-sync settings, the background sync counters and the logo path. For suggestions, a fake
 * register feeds the provider through an overridden repository, and the tests follow the answer as
 * the parish changes, as the register fails and as test conditions switch it off. Suggestions stay
 * off under a test runner, so tests expecting a number must create an OutsideTestRunner before
 * asking.
 */
#include "core/providers/act_number_repository.h"
#include "core/providers/auto_sync_settings_provider.h"
#include "core/providers/background_sync_metrics_provider.h"
#include "core/providers/current_parish_provider.h"
#include "features/settings/presentation/providers/logo_signature_providers.h"
#include "core/providers/preferences_provider.h"
#include "core/providers/session_state.h"
#include "core/providers/suggest_next_sacrament_number_provider.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "base/config/test_mode.h"
#include "support/outside_test_runner.h"
#include "support/registry.h"

#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace {

// Act numbers per parish, or a failure.
class FakeActNumbers : public ActNumberRepository {
public:
    // The two ways to fail differ: failure is a finished future holding an error value, while
    // exception is a future that throws when its result is read.
    enum class Mode { numbers, failure, exception };
    Mode mode = Mode::numbers;
    QHash<QString, QStringList> byParish;
    QStringList askedFor;

    QFuture<Result<QStringList>> getAllActNumbers(const QString &parishId) override
    {
        // The call is noted before the mode is looked at, so failing lookups are recorded too.
        askedFor << parishId;
        switch (mode) {
        case Mode::failure:
            return QtFuture::makeReadyFuture(Result<QStringList>(fail(LocalFailure("Failed to get act numbers: x"))));
        case Mode::exception:
            return QtFuture::makeExceptionalFuture<Result<QStringList>>(
                std::make_exception_ptr(std::runtime_error("database is locked")));
        case Mode::numbers:
            break;
        }
        return QtFuture::makeReadyFuture(Result<QStringList>(byParish.value(parishId)));
    }
};

QString awaited(QFuture<QString> f)
{
    // Waiting runs the event loop, which lets queued continuations finish. On a timeout the marker
    // text is returned, so a stuck future shows up as a failed comparison instead of blocking in
    // result().
    if (!QTest::qWaitFor([&] { return f.isFinished(); }, 30000))
        return QStringLiteral("<pending>");
    return f.result();
}

QString thisYear() { return QString::number(QDate::currentDate().year()); }

struct Fixture {
    ProviderContainer c;
    std::shared_ptr<FakeActNumbers> marriages = std::make_shared<FakeActNumbers>();
    explicit Fixture(bool testMode = false)
    {
        c.overrideWithValue(testModeProvider, std::make_shared<bool>(testMode));
        // Only marriages get the fake register; other types see an empty one. The lambda captures
        // this, so the fixture must stay where it is while the container is in use.
        c.overrideWith(actNumberRepositoryProvider,
                       [this](ProviderContainer &, const SacramentType &type) -> std::shared_ptr<ActNumberRepository> {
                           if (type == SacramentType::marriage)
                               return marriages;
                           return std::make_shared<EmptyActNumberRepository>();
                       });
        const QString y = thisYear();
        // For p1 only the first two entries count: 12/2000 is from another year and abc is not a
        // number. The highest is then 7, which makes the suggestion 8. For p2 it is 41, hence 42.
        marriages->byParish["p1"] = {"1/" + y, "7/" + y, "12/2000", "abc/" + y};
        marriages->byParish["p2"] = {"41/" + y};
        // The current parish belongs to a signed-in user.
        sessionStateProvider(c).setAuth(AuthState::signedIn({.id = "u1", .email = "kancelaria@parafia.pl"}));
    }
    QString suggestion(SacramentType type = SacramentType::marriage)
    {
        return awaited(suggestNextSacramentNumberProvider(c, type));
    }
};

} // namespace

class GlobalStateProvidersTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void suggestsForTheCurrentParishAndItsRegister()
    {
        OutsideTestRunner outside;
        Fixture f;
        // With no parish chosen there is nothing to suggest, and the register is not asked, as the
        // list checked further down shows.
        QCOMPARE(f.suggestion(), QString());
        currentParishProvider(f.c).selectParish({.id = "p1", .userId = "u1", .name = "Parafia św. Anny"});
        QCOMPARE(f.suggestion(), "8/" + thisYear());
        QCOMPARE(f.suggestion(SacramentType::baptism), "1/" + thisYear());
        // Kept until the parish changes.
        f.marriages->byParish["p1"] << "20/" + thisYear();
        // A fresh lookup would now give 21, so an unchanged 8 proves that the earlier answer was
        // reused.
        QCOMPARE(f.suggestion(), "8/" + thisYear());
        currentParishProvider(f.c).selectParish({.id = "p2", .userId = "u1", .name = "Parafia św. Jana"});
        QCOMPARE(f.suggestion(), "42/" + thisYear());
        // Three marriage suggestions with a parish set led to two lookups, one for each parish.
        // The baptism request went to the empty register and leaves no trace here.
        QCOMPARE(f.marriages->askedFor, QStringList({"p1", "p2"}));
        // Called without a parish, update clears the current one, and the suggestion goes with it.
        currentParishProvider(f.c).update();
        QCOMPARE(f.suggestion(), QString());
    }

    void failingRegisterSuggestsTheFirstNumber_data()
    {
        QTest::addColumn<int>("mode");
        QTest::newRow("failure value") << int(FakeActNumbers::Mode::failure);
        QTest::newRow("exception") << int(FakeActNumbers::Mode::exception);
    }
    void failingRegisterSuggestsTheFirstNumber()
    {
        QFETCH(int, mode);
        OutsideTestRunner outside;
        Fixture f;
        f.marriages->mode = FakeActNumbers::Mode(mode);
        currentParishProvider(f.c).selectParish({.id = "p1", .userId = "u1", .name = "Parafia"});
        // Both kinds of failure end in the same answer as an empty register, so the caller gets a
        // usable number and no exception.
        QCOMPARE(f.suggestion(), "1/" + thisYear());
    }

    void noSuggestionUnderTests_data()
    {
        QTest::addColumn<bool>("testMode");
        QTest::addColumn<bool>("testRunner");
        // Each row turns on just one of the two conditions, which shows that either is enough on
        // its own.
        QTest::newRow("test mode") << true << false;
        QTest::newRow("test runner") << false << true;
    }
    void noSuggestionUnderTests()
    {
        QFETCH(bool, testMode);
        QFETCH(bool, testRunner);
        // The optional allows the guard to be created in one row only. Declared before the
        // fixture, it also outlives it.
        std::optional<OutsideTestRunner> outside;
        if (!testRunner)
            outside.emplace();
        Fixture f(testMode);
        currentParishProvider(f.c).selectParish({.id = "p1", .userId = "u1", .name = "Parafia"});
        QCOMPARE(f.suggestion(), QString());
        // The empty suggestion does not come from an empty register: the repository was not asked
        // at all.
        QVERIFY(f.marriages->askedFor.isEmpty());
    }

    void autoSyncSettingsStartWithDefaultsThenLoad_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("interval");
        QTest::addColumn<bool>("wifiOnly");
        QTest::newRow("nothing stored") << QVariantMap{} << true << 10 << false;
        QTest::newRow("all stored") << QVariantMap{{"auto_sync_enabled", false},
                                                   {"auto_sync_interval_min", 30},
                                                   {"auto_sync_wifi_only", true}}
                                    << false << 30 << true;
        // Each key falls back on its own: a stored interval of 5 leaves the other two settings at
        // their defaults.
        QTest::newRow("interval only") << QVariantMap{{"auto_sync_interval_min", 5}} << true << 5 << false;
    }
    void autoSyncSettingsStartWithDefaultsThenLoad()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(bool, enabled);
        QFETCH(int, interval);
        QFETCH(bool, wifiOnly);
        ProviderContainer c;
        auto prefs = std::make_shared<InMemoryPreferences>();
        for (auto it = stored.begin(); it != stored.end(); ++it)
            prefs->setValue(it.key(), it.value());
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);

        auto &settings = autoSyncSettingsProvider(c);
        // The defaults are readable at once, before anything is loaded. The event loop has not run
        // yet, so the spy attached next is in time for the signal.
        QCOMPARE(settings.state(), AutoSyncSettings{});
        QSignalSpy loaded(&settings, &AutoSyncSettingsNotifier::stateChanged);
        // The change signal comes once even when nothing is stored and the loaded values equal the
        // defaults, so it can be taken as the sign that loading is over.
        QTRY_COMPARE(loaded.count(), 1);
        QCOMPARE(settings.state(), (AutoSyncSettings{enabled, interval, wifiOnly}));
    }

    void metricsCountRuns()
    {
        BackgroundSyncMetricsNotifier metrics;
        metrics.recordSuccess(5, 2);
        // This is a copy, so it has to be fetched again after recordError to show the new counts.
        auto s = metrics.state();
        QCOMPARE(s.successCount, 1);
        QCOMPARE(s.lastPulled, 5);
        QCOMPARE(s.lastPushed, 2);
        QCOMPARE(s.errorCount, 0);
        QVERIFY(s.lastSuccessAt);
        QVERIFY(!s.lastErrorAt);

        metrics.recordError();
        s = metrics.state();
        QCOMPARE(s.errorCount, 1);
        QVERIFY(s.lastErrorAt);
        // An error adds to its own counter and time only; the figures of the last successful run
        // remain.
        QCOMPARE(s.successCount, 1);
        QCOMPARE(s.lastPulled, 5);
    }

    void logoPathFollowsTheLogoState()
    {
        ProviderContainer c;
        QCOMPARE(logoProvider(c), std::nullopt);
        logoNotifierProvider(c).setState({.logoPath = "logos/p1.png"});
        QCOMPARE(logoProvider(c), std::optional<QString>("logos/p1.png"));
    }
};
SORVIA_TEST(GlobalStateProvidersTest)
#include "test_global_state_providers.moc"
