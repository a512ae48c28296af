// The marketing hub's recipients at scale: an import from 100 000 families into a base of
// 100 000 subscribers, and a search of the subscribers tab over the result, beside a bare
// hash-set pass over the same addresses.
#include "ratio_reporter.h"

#include "core/providers/preferences_provider.h"
#include "base/providers/provider_container.h"
#include "core/services/listmonk_service.h"
#include "features/marketing/domain/entities/subscriber_list.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <benchmark/benchmark.h>

namespace {

// Sizes the families and the subscribers alike, so an import that adds every family doubles the
// base to 200 000.
constexpr int count = 100000;

QList<families::Family> makeFamilies()
{
    QList<families::Family> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i) {
        families::Family f;
        f.familyName = QStringLiteral("Rodzina%1").arg(i);
        // arg() fills every %1, so family 7 gets "Dom7@Parafia-Test.pl" between a space and a
        // comma. The mixed case makes lower-casing matter, and no address here equals an "osoba"
        // one from makeSubscribers().
        f.notes = QStringLiteral("ul. Polna %1, kontakt: Dom%1@Parafia-Test.pl, tel. 600 100 %1").arg(i);
        f.attentionNotes = i % 7 == 0 ? std::optional<QString>(QStringLiteral("kolęda po 17")) : std::nullopt;
        out << f;
    }
    return out;
}

QList<QVariantMap> makeSubscribers()
{
    QList<QVariantMap> out;
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out << QVariantMap{{"email", QStringLiteral("osoba%1@parafia-test.pl").arg(i)},
                           {"name", QStringLiteral("Osoba %1").arg(i)},
                           {"group", i % 3 ? QStringLiteral("Parafianie") : QStringLiteral("Rada Parafialna")},
                           {"source", "Dodano w kancelarii"},
                           {"date", "1.2.2025"},
                           {"status", "Aktywny"},
                           {"rodoConsent", true}};
    return out;
}

// A hub whose cached base holds the 100 000 subscribers (no user, no parish: scope "__").
struct Hub {
    // Owns the providers; the hub pointer below is borrowed from it and must not be used once the
    // container is disposed.
    ProviderContainer c;
    marketing::MarketingHubNotifier *hub;
    explicit Hub(const QString &cachedBase)
    {
        auto prefs = std::make_shared<InMemoryPreferences>();
        // The cache and both overrides have to be in place before the hub is first requested from
        // the container.
        prefs->setString(marketing::MarketingBackendService::subscribersCacheKey() + QStringLiteral("__"), cachedBase);
        c.overrideWithValue<Preferences>(preferencesProvider, prefs);
        c.overrideWith(listmonkServiceProvider, [](ProviderContainer &) { return std::make_shared<ListmonkService>(ListmonkConfig{}); });
        hub = &marketing::marketingHubProvider(c);
        // The base arrives through the event loop, so this spins until it shows up. The cached
        // text must hold at least one subscriber, or the wait has nothing to end it.
        while (hub->state().subscribers.isEmpty())
            QCoreApplication::processEvents();
    }
};

QString cacheText(const QList<QVariantMap> &base)
{
    QJsonArray a;
    for (const QVariantMap &s : base)
        a.append(QJsonObject::fromVariantMap(s));
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
}

void BM_ImportAndSearch(benchmark::State &state)
{
    const QList<families::Family> families = makeFamilies();
    const QString cached = cacheText(makeSubscribers());
    qsizetype found = 0;
    for (auto _ : state) {
        // Each iteration needs a fresh hub, since the import changes its subscribers: a second
        // import into the same hub would meet its own addresses. Building it and loading the cache
        // stay outside the measured time.
        state.PauseTiming();
        Hub h(cached);
        state.ResumeTiming();
        const int added = h.hub->importFromParishioners(families);
        found = marketing::filterSubscribers(h.hub->state().subscribers, QStringLiteral("dom99"), QStringLiteral("Wszystkie")).size();
        benchmark::DoNotOptimize(added);
        state.PauseTiming();
        h.c.disposeAll();
        state.ResumeTiming();
    }
    state.counters["found"] = double(found);
}

// The same addresses through a bare hash set, and the same search as a plain pass.
void BM_BareHashPass(benchmark::State &state)
{
    const QList<families::Family> families = makeFamilies();
    const QList<QVariantMap> base = makeSubscribers();
    qsizetype found = 0;
    for (auto _ : state) {
        QSet<QString> known;
        // Room for both sources at once, 200 000 entries, so the set does not rehash while it
        // grows.
        known.reserve(2 * count);
        for (const QVariantMap &s : base)
            known.insert(s.value(QStringLiteral("email")).toString().toLower());
        for (const families::Family &f : families) {
            // makeFamilies() sets notes on every family, so the optional is dereferenced without a
            // check.
            const QString &notes = *f.notes;
            const qsizetype at = notes.indexOf(QLatin1Char('@'));
            const qsizetype start = notes.lastIndexOf(QLatin1Char(' '), at) + 1;
            // Searching from the @ skips the comma after the street number. For family 7 the @ is
            // at 26, start is 22 and end is 42, which cuts out the 20 characters
            // "Dom7@Parafia-Test.pl".
            qsizetype end = notes.indexOf(QLatin1Char(','), at);
            known.insert(notes.mid(start, end - start).toLower());
        }
        // Starts again each iteration, so the counter shows one pass: 99, 990-999, 9900-9999 and
        // 99000-99999 match, 1 + 10 + 100 + 1000 = 1111.
        found = 0;
        for (const QString &a : known)
            if (a.contains(QStringLiteral("dom99")))
                ++found;
        benchmark::DoNotOptimize(known.size());
    }
    state.counters["found"] = double(found);
}

// The iteration count and real-time setting become part of the benchmark's reported name, so
// changing them here means changing the names given to the reporter in main().
BENCHMARK(BM_ImportAndSearch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_BareHashPass)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the benchmarks run, because Hub pumps events through it.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter(std::vector<std::pair<std::string, std::string>>{
        {"BM_ImportAndSearch/iterations:3/real_time", "BM_BareHashPass/iterations:3/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    benchmark::Shutdown();
    return 0;
}
