// Runs the engine, floor and peer benchmarks and prints them side by side per stereo frame, then the
// window's paint against the animation timer's 33 ms frame.
#include "BenchSignal.h"
#include "EngineBench.h"

#include "editor/TaveluneContent.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace
{
// The console report, then a table: ns per frame of each kind at each rate and block size (the
// fastest repetition, CPU time), the engine's real-time factor and its ratios; and one of the
// window's paint times.
class SideBySideReporter final : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        for (const auto& run : runs)
        {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;

            if (run.run_name.function_name == "paint")
            {
                auto& best = msPerPaintOf[run.run_name.args];
                const auto ms = run.GetAdjustedCPUTime(); // the benchmark's unit is milliseconds
                best = best == 0.0 ? ms : std::min (best, ms);
                continue;
            }

            int rate = 0, block = 0;
            if (std::sscanf (run.run_name.args.c_str(), "rate:%d/block:%d", &rate, &block) != 2)
                continue;

            const auto nsPerFrame = run.GetAdjustedCPUTime() * 1000.0 / block; // microseconds per block
            auto& best = nsPerFrameOf[{ rate, block }][run.run_name.function_name];
            best = best == 0.0 ? nsPerFrame : std::min (best, nsPerFrame);
        }
    }

    void Finalize() override
    {
        if (! nsPerFrameOf.empty())
            printEngineTable();

        if (! msPerPaintOf.empty())
        {
            std::printf ("\nWhole window paint (ms, CPU time, fastest repetition) and its share of the %d ms frame\n",
                         kAnimationTimerIntervalMs);

            for (const auto& [args, ms] : msPerPaintOf)
                std::printf ("%-24s %8.3f ms %8.3f\n", args.c_str(), ms, ms / kAnimationTimerIntervalMs);
        }

        if (const auto calls = getEngineProcessBlockCalls(); calls > 0)
            std::printf ("\nprocessBlock calls: %lld\n", calls);

        ConsoleReporter::Finalize();
    }

private:
    void printEngineTable()
    {
        std::printf ("\nPer stereo frame (ns, CPU time, fastest repetition)\n");
        std::printf ("%6s %6s %9s %9s %9s %9s %13s %12s\n",
                     "rate", "block", "engine", "floor", "peer", "RTF", "engine/floor", "engine/peer");

        std::map<int, std::map<int, double>> engineByRate;

        for (const auto& [key, times] : nsPerFrameOf)
        {
            const auto [rate, block] = key;
            const auto engine = lookUp (times, "engine"), floor = lookUp (times, "floorKernel"),
                       peer = lookUp (times, "peerChain");

            if (engine > 0.0)
                engineByRate[rate][block] = engine;

            std::printf ("%6d %6d %s %s %s %s %s %s\n", rate, block, cell (engine, 9, 1).c_str(),
                         cell (floor, 9, 1).c_str(), cell (peer, 9, 1).c_str(),
                         cell (1.0e9 / (engine * rate), 9, 0).c_str(), cell (engine / floor, 13, 2).c_str(),
                         cell (engine / peer, 12, 2).c_str());
        }

        auto headerPrinted = false;

        for (const auto& [rate, byBlock] : engineByRate)
        {
            if (byBlock.count (kReferenceBlock) == 0)
                continue;

            for (const auto& [block, engine] : byBlock)
            {
                if (block == kReferenceBlock)
                    continue;

                if (! std::exchange (headerPrinted, true))
                    std::printf ("\nEngine cost per frame at small blocks relative to %d-sample blocks\n", kReferenceBlock);

                std::printf ("%6d Hz, block %4d: %.2fx\n", rate, block, engine / byBlock.at (kReferenceBlock));
            }
        }
    }

    static constexpr int kReferenceBlock = 4096;

    // A figure, or "-" where a filtered run left out a kind it needs (a time of 0, a ratio of 0 or
    // infinity).
    static std::string cell (double value, int width, int decimals)
    {
        char text[32];

        if (value > 0.0 && std::isfinite (value))
            std::snprintf (text, sizeof (text), "%*.*f", width, decimals, value);
        else
            std::snprintf (text, sizeof (text), "%*s", width, "-");

        return text;
    }

    static double lookUp (const std::map<std::string, double>& times, const std::string& name)
    {
        const auto found = times.find (name);
        return found == times.end() ? 0.0 : found->second;
    }

    std::map<std::tuple<int, int>, std::map<std::string, double>> nsPerFrameOf;
    std::map<std::string, double> msPerPaintOf;
};
} // namespace

int main (int argc, char** argv)
{
    // The processor's parameter state expects the framework to be running.
    juce::ScopedJuceInitialiser_GUI framework;

    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    SideBySideReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    benchmark::Shutdown();
    return 0;
}
