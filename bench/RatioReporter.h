#pragma once

// The console report of a benchmark program whose goals are ratios of two benchmarks run side
// by side: after the usual table it prints "label: ours / bare = Nx" for each pair. With
// --benchmark_repetitions the medians count, otherwise the single run does.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace TolvekBench
{

struct Ratio
{
    const char* mOurs;  // the engine's benchmark
    const char* mBare;  // the anchor it is measured against
    const char* mLabel; // what the line says, goal included where there is one
};

class RatioReporter : public benchmark::ConsoleReporter
{
public:
    explicit RatioReporter(std::vector<Ratio> ratios) : mRatios(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
        {
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                mMedians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                mTimes[name] = run.GetAdjustedRealTime();
        }
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        GetOutputStream().flush();
        for (const auto& [name, time] : mMedians)
            mTimes[name] = time;
        for (const Ratio& ratio : mRatios)
        {
            const auto ours = mTimes.find(ratio.mOurs);
            const auto bare = mTimes.find(ratio.mBare);
            if (ours != mTimes.end() && bare != mTimes.end() && bare->second > 0.0)
                std::printf("%s: %.3f / %.3f = %.2fx\n", ratio.mLabel, ours->second, bare->second,
                            ours->second / bare->second);
        }
    }

private:
    std::vector<Ratio> mRatios;
    std::map<std::string, double> mTimes;
    std::map<std::string, double> mMedians;
};

// The whole main of such a program.
inline int RunWithRatios(int argc, char** argv, std::vector<Ratio> ratios)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

} // namespace TolvekBench
