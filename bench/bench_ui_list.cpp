// The register list page over 100 000 made-up baptisms: resetting the table's model,
// sorting and filtering through the page (which hands the result to the table), beside the
// same sort and filter of the bare records, in one run. Prints the page/bare ratios at the end.

#include "../tests/support/register_demo_page.h"
#include "ratio_reporter.h"

#include "base/providers/provider_container.h"
#include "kit/theme/app_theme.h"
#include "kit/widgets/widget_kit.h"
#include "kit/l10n/app_localizations.h"

#include <QApplication>
#include <QScrollBar>
#include <QTableView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <vector>

namespace {

constexpr int recordCount = 100'000;

// One page on screen for all benchmarks.
struct Fixture {
    ProviderContainer container;
    QWidget window;
    RegisterDemoPage *page;
    QList<DemoBaptism> records = makeDemoBaptisms(recordCount);
    QList<DemoBaptism> shuffled;
    QList<DemoBaptism> reversed;

    Fixture()
    {
        widget_kit::forceAnimations(false);
        installTheme(&window, lightTheme());
        AppLocalizations::install(&window, QLocale(QLocale::Polish));
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        page = new RegisterDemoPage(container, records);
        layout->addWidget(page);
        window.resize(1280, 800);
        window.show();
        QApplication::processEvents();
        shuffled = records;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(7));
        reversed = page->shown();
        std::reverse(reversed.begin(), reversed.end());
    }

    // Made on first use; released by main while the application still exists.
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

bool matchesFilter(const DemoBaptism &b)
{
    return SacramentPresetFiltersFactory::hasNotes(b.notes) && b.lastName.toLower().contains(QStringLiteral("kowal"));
}

// A full reset of the table's model: another list of 100 000 rows, drawn once.
void BM_ModelReset(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    bool flip = false;
    for (auto _ : state) {
        f.page->table()->setItems(flip ? f.page->shown() : f.reversed, false);
        f.page->table()->view()->viewport()->repaint();
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// The model alone: another list of 100 000 rows, not drawn.
void BM_ModelResetOnly(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    bool flip = false;
    for (auto _ : state) {
        f.page->table()->setItems(flip ? f.page->shown() : f.reversed, false);
        flip = !flip;
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// The register's order through the page: sorted, then shown.
void BM_PageSort(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        const QList<DemoBaptism> sorted = RegisterDemoPage::sorted(f.shuffled);
        f.page->table()->setItems(sorted, false);
        f.page->table()->view()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// The same order on the bare records.
void BM_BareSort(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        const QList<DemoBaptism> sorted = RegisterDemoPage::sorted(f.shuffled);
        benchmark::DoNotOptimize(sorted.constData());
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// A preset and a search through the page: filtered, then shown.
void BM_PageFilter(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const QList<DemoBaptism> &all = f.records;
    for (auto _ : state) {
        const QList<DemoBaptism> withNotes = SacramentPresetFiltersFactory::filterItems<DemoBaptism>(
            all, RegisterDemoPage::notesOf, QStringLiteral("hasNotes"), RegisterDemoPage::actOf, RegisterDemoPage::customPresets());
        QList<DemoBaptism> found;
        for (const DemoBaptism &b : withNotes)
            if (b.lastName.toLower().contains(QStringLiteral("kowal")))
                found.append(b);
        f.page->table()->setItems(found, false);
        f.page->table()->view()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// The same filter on the bare records.
void BM_BareFilter(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    const std::vector<DemoBaptism> all(f.records.cbegin(), f.records.cend());
    for (auto _ : state) {
        std::vector<DemoBaptism> found;
        std::copy_if(all.cbegin(), all.cend(), std::back_inserter(found), matchesFilter);
        benchmark::DoNotOptimize(found.data());
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// The preset counts of the bar over all records.
void BM_PresetCounts(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    for (auto _ : state) {
        const auto presets = SacramentPresetFiltersFactory::buildPresets<DemoBaptism>(
            {}, true, f.records, RegisterDemoPage::notesOf, RegisterDemoPage::actOf, RegisterDemoPage::customPresets());
        benchmark::DoNotOptimize(presets.constData());
    }
    state.SetItemsProcessed(state.iterations() * recordCount);
}

// Scrolling a screen further down, drawn.
void BM_ScrollPage(benchmark::State &state)
{
    Fixture &f = Fixture::get();
    f.page->table()->setItems(f.page->shown(), false);
    QScrollBar *bar = f.page->table()->view()->verticalScrollBar();
    int value = 0;
    for (auto _ : state) {
        value = (value + 600) % qMax(1, bar->maximum());
        bar->setValue(value);
        f.page->table()->view()->viewport()->repaint();
    }
}

BENCHMARK(BM_ModelReset)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ModelResetOnly)->Unit(benchmark::kMicrosecond)->Iterations(50)->UseRealTime();
BENCHMARK(BM_PageSort)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_BareSort)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_PageFilter)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_BareFilter)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_PresetCounts)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_ScrollPage)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter({{"BM_PageSort/iterations:5/real_time", "BM_BareSort/iterations:5/real_time"},
                            {"BM_PageFilter/iterations:10/real_time", "BM_BareFilter/iterations:10/real_time"}});
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatios();
    Fixture::instance().reset();
    benchmark::Shutdown();
    return 0;
}
