// The baptisms page over 100 000 acts held in memory: a search and a filter change through
// the page (list state, presets and table), beside the same narrowing of the bare records, in
// one run. Prints the page/bare ratios at the end.

#include "ratio_reporter.h"

#include "base/async/async_task.h"
#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "kit/commands/command_history.h"
#include "features/baptisms/data/baptism_descriptor.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "kit/l10n/app_localizations.h"
#include "base/config/test_mode.h"

#include <QApplication>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using baptisms::Baptism;

namespace {

constexpr int recordCount = 100'000;

// The register's store in memory: the whole list delivered at once.
class MemoryRepository : public baptisms::BaptismRepository {
public:
    QList<Baptism> records;
    // The sink runs before the subscription is returned and is not kept, so a later change to
    // records would reach no watcher. The parish argument is ignored, which suits makeRecords,
    // where each record has the same parish.
    RegisterSubscriptionPtr watch(const QString &, ListSink sink) override
    {
        sink(records);
        return std::make_unique<RegisterSubscription>();
    }
    QFuture<Result<QList<Baptism>>> getAll(const QString &) override { return async::ready(Result<QList<Baptism>>(records)); }
    QFuture<Result<Baptism>> getById(const QString &) override
    {
        return async::ready(Result<Baptism>(fail(Failure(FailureKind::CacheFailure, "none"))));
    }
    // The writes report success and leave records as it is, so each iteration meets the same list.
    QFuture<Result<Unit>> add(const Baptism &) override { return done(); }
    QFuture<Result<Unit>> update(const Baptism &) override { return done(); }
    QFuture<Result<Unit>> remove(const QString &) override { return done(); }
    QFuture<Result<Unit>> removeMany(const QStringList &) override { return done(); }
    QFuture<Result<Unit>> restore(const QList<Baptism> &) override { return done(); }
    QFuture<Result<Unit>> addMany(const QList<Baptism> &) override { return done(); }
    QFuture<Result<ImportStats>> addManyWithStats(const QList<Baptism> &) override
    {
        return async::ready(Result<ImportStats>(ImportStats{}));
    }
    QFuture<Result<QStringList>> getAllActNumbers(const QString &) override
    {
        return async::ready(Result<QStringList>(QStringList{}));
    }

private:
    static QFuture<Result<Unit>> done() { return async::ready(Result<Unit>(Unit{})); }
};

// Each field is worked out from the index, so each run measures the same data. Record 7, for
// example, is b-7, act 8/1957, Anna Kowalski7, baptised on 8 August 1957.
QList<Baptism> makeRecords()
{
    static const QStringList first{"Jan", "Anna", "Piotr", "Maria", "Tomasz", "Zofia"};
    static const QStringList last{"Kowalski", "Nowak", "Wiśniewski", "Wójcik", "Kamiński", "Lewandowski", "Zieliński"};
    QList<Baptism> out;
    out.reserve(recordCount);
    for (int i = 0; i < recordCount; ++i) {
        Baptism b;
        b.id = QStringLiteral("b-%1").arg(i);
        b.parishId = QStringLiteral("test_parish");
        // Act numbers repeat every 1200 records, the least common multiple of 400 and 75: records
        // 0 and 1200 are both 1/1950. The id is what tells records apart.
        b.baptismNumber = QStringLiteral("%1/%2").arg(1 + i % 400).arg(1950 + i % 75);
        b.baptizedFirstName = first.at(i % first.size());
        // Seven surnames with 97 suffixes give 679 different names. The searched text kowalski1 is
        // found in Kowalski1 and in Kowalski10 to Kowalski19, eleven of those names, or 1620 of
        // the 100 000 records.
        b.baptizedLastName = last.at(i % last.size()) + QString::number(i % 97);
        // The day stops at 28, so the date is valid in every month, February included.
        b.baptismDate = db::DateTime(QDate(1950 + i % 75, 1 + i % 12, 1 + i % 28).startOfDay());
        b.birthPlace = i % 11 == 0 ? QString() : QStringLiteral("Gdańsk");
        // Odd records have Adam and even ones Piotr, so the text adam picks exactly half, 50 000
        // records.
        b.priest = {QStringLiteral("Ks."), i % 2 ? QStringLiteral("Adam") : QStringLiteral("Piotr"), QStringLiteral("Nowak")};
        out.append(b);
    }
    return out;
}

// Members are destroyed in reverse order, so the window takes the page with it while the container
// the page was built on still stands. Declaring the container below the window would turn that
// round.
struct Fixture {
    ProviderContainer container;
    QWidget window;
    std::shared_ptr<MemoryRepository> repository = std::make_shared<MemoryRepository>();
    BaptismsListPage *page;

    Fixture()
    {
        widget_kit::forceAnimations(false);
        // The list must be filled before the page is built, because watch delivers it at once and
        // does not send it again.
        repository->records = makeRecords();
        container.overrideWithValue<bool>(testModeProvider, std::make_shared<bool>(true));
        container.overrideWithValue<std::shared_ptr<baptisms::BaptismRepository>>(
            baptisms::baptismRepositoryProvider, std::make_shared<std::shared_ptr<baptisms::BaptismRepository>>(repository));
        // The list of one parish, as the current parish makes it in the program.
        container.overrideWith<baptisms::BaptismNotifier>(baptisms::baptismNotifierProvider, [this](ProviderContainer &c) {
            baptisms::BaptismNotifier::Inputs in;
            in.descriptor = &baptisms::baptismDescriptor();
            in.repository = [this] { return std::static_pointer_cast<baptisms::BaptismRepository>(repository); };
            in.parishId = [] { return std::optional<QString>(QStringLiteral("test_parish")); };
            // The notifier gets the addresses of holders read from the container. BM_PageFilter
            // sets its filter through the same provider, which is how a state set there reaches
            // this list.
            in.search = &c.read(baptisms::baptismSearchQueryProvider);
            in.filter = &c.read(baptisms::baptismFilterProvider);
            in.history = &c.read(commandHistoryProvider);
            // reload makes one pass over the event loop and waits for nothing, so narrowing put
            // off by a timer could fall outside the measured step.
            in.immediate = true;
            return std::make_shared<baptisms::BaptismNotifier>(std::move(in));
        });
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new BaptismsListPage(container, nullptr);
        layout->addWidget(page);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
    }
    // main needs the pointer itself, not just the fixture, to destroy it before the application
    // goes.
    static std::unique_ptr<Fixture> &instance()
    {
        static std::unique_ptr<Fixture> f;
        return f;
    }
    static Fixture &get()
    {
        if (!instance())
            instance() = std::make_unique<Fixture>();
        return *instance();
    }
};

// The list narrows at once (the debounce of typing is left out).
void reload(Fixture &)
{
    QApplication::processEvents();
}

// Typing a search and clearing it again: the list state narrows, the page redraws.
void BM_PageSearch(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        f.page->setSearchText(QStringLiteral("kowalski1"));
        reload(f);
        benchmark::DoNotOptimize(f.page->shown().size());
        // Clearing is timed too, so one iteration is a narrowing and a return to the full list.
        f.page->setSearchText(QString());
        reload(f);
    }
}
// The iteration count and the clock become part of the reported name,
// BM_PageSearch/iterations:5/real_time. The pairs in main spell out that name, so a change here
// must be made there as well.
BENCHMARK(BM_PageSearch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareSearch(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        QList<Baptism> found;
        for (const Baptism &b : std::as_const(f.repository->records))
            if (b.baptizedLastName.toLower().contains(QStringLiteral("kowalski1")))
                found.append(b);
        benchmark::DoNotOptimize(found.size());
        // Stands for the cleared search: a QList copy shares its data, so this costs a reference
        // count and not 100 000 records.
        QList<Baptism> all = f.repository->records;
        benchmark::DoNotOptimize(all.size());
    }
}
BENCHMARK(BM_BareSearch)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

// Setting and dropping an officiant filter through the filter holder.
void BM_PageFilter(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    auto &filter = baptisms::baptismFilterProvider(f.container);
    for (auto _ : state) {
        filter.setState(RegisterFilterParams{.officiant = QStringLiteral("adam")});
        reload(f);
        benchmark::DoNotOptimize(f.page->shown().size());
        filter.setState(std::nullopt);
        reload(f);
    }
}
BENCHMARK(BM_PageFilter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

void BM_BareFilter(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        QList<Baptism> found;
        for (const Baptism &b : std::as_const(f.repository->records))
            if (b.priest.firstName.toLower().contains(QStringLiteral("adam")) ||
                b.priest.lastName.toLower().contains(QStringLiteral("adam")))
                found.append(b);
        benchmark::DoNotOptimize(found.size());
        QList<Baptism> all = f.repository->records;
        benchmark::DoNotOptimize(all.size());
    }
}
BENCHMARK(BM_BareFilter)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is made, so this has to be set
    // first.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("SORVIA_TEST_MODE", "1");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_PageSearch/iterations:5/real_time", "BM_BareSearch/iterations:5/real_time"},
                            {"BM_PageFilter/iterations:5/real_time", "BM_BareFilter/iterations:5/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    // Widgets must be gone before QApplication is, and the static holder would otherwise outlive
    // the app object in main.
    Fixture::instance().reset();
    benchmark::Shutdown();
    return 0;
}
