#pragma once

#include "base/utils/allocator_arenas.h"
#include "ratio_reporter.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

// main() of a benchmark that paints: a widgets application, on the offscreen platform unless
// one is chosen; with ratio pairs, the console report ends with their ratios.
inline int runPaintingBenchmarks(int argc, char **argv, std::vector<std::pair<std::string, std::string>> ratios = {})
{
    // The allocator as the program sets it up.
    limitAllocatorArenas();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (ratios.empty()) {
        benchmark::RunSpecifiedBenchmarks();
    } else {
        RatioReporter reporter(std::move(ratios));
        benchmark::RunSpecifiedBenchmarks(&reporter);
        reporter.printRatios();
    }
    benchmark::Shutdown();
    return 0;
}
