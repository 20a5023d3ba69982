#pragma once

#include "support/AllocationCounter.h"

#include <lumora/render/device/GraphicsDevice.h>
#include <lumora/zandel.h>

#include <benchmark/benchmark.h>

namespace lumora::bench {

using namespace zandel;

/// The rate at which content is sampled, and that of a display.
constexpr int ContentRate = 30;
constexpr int DisplayRate = 60;

/// All that a host does in a frame: update, draw set-up and replay.
inline void RunFrame(GraphicsDevice& device, Timeline& root, float seconds)
{
    BeginFrame(device);
    root.Update(device, seconds);
    device.BeginScene();
    device.DrawSetup(&root);
    device.EndScene(false);
    EndFrame(device, 0);
}

/// Reports the time of an iteration divided among the `count` things that it works on.
inline void ReportTimePer(benchmark::State& state, const std::string& thing, int64_t count)
{
    using benchmark::Counter;
    state.counters["per_" + thing] = Counter(count, Counter::kIsIterationInvariantRate | Counter::kInvert);
}

/// Times `step`, and reports how often it allocates.
template <class Step>
void Measure(benchmark::State& state, Step step)
{
    size_t allocations = 0;
    for (auto _ : state) {
        const test::AllocationCounter counter;
        step();
        allocations += counter.GetCount();
    }
    state.counters["allocations"] = benchmark::Counter(allocations, benchmark::Counter::kAvgIterations);
}

} // namespace lumora::bench
