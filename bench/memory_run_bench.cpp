// In-process cost: whole runs on the memory device, whose clock only counts, so the figures
// are the program's own work without any pause.
#include <benchmark/benchmark.h>

#include "../tests/step_screens.h"
#include "console/console.h"
#include "console/devices/memory/memory_device.h"
#include "console/devices/memory/replay_device.h"
#include "driver.h"
#include "equations.h"

namespace {
void RunOnMemoryDevice(benchmark::State& state) {
  const std::string equation = benchEquation(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    MemoryDevice device;
    runOn(device, {equation, 0, 0, 0});
    benchmark::DoNotOptimize(device.screen().rowCount());
  }
  state.SetComplexityN(state.range(0));
  state.counters["ns_per_char"] = benchmark::Counter(
      static_cast<double>(state.range(0)),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(RunOnMemoryDevice)
    ->RangeMultiplier(10)
    ->Range(100, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// How the screen model's memory grows with the depth of the stack shown in the panel.
void ScreenModelMemoryByStackDepth(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  const std::string equation = nestedEquation(depth);
  std::size_t bytes = 0;
  for (auto _ : state) {
    MemoryDevice device;
    runOn(device, {equation, 0, 0, 0});
    bytes = device.screen().memoryBytes();
  }
  state.SetComplexityN(state.range(0));
  state.counters["model_bytes"] = static_cast<double>(bytes);
  state.counters["bytes_per_entry"] = static_cast<double>(bytes) / static_cast<double>(depth);
}
BENCHMARK(ScreenModelMemoryByStackDepth)
    ->RangeMultiplier(10)
    ->Range(100, 10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);
// Step back and restart: the screen of a step, got by running the whole run again on a memory
// screen that stops drawing at that step's pause. This is the time between the key and the
// difference being sent; the step is the middle one or the first (restart).
void ReplayToStep(benchmark::State& state) {
  const std::string equation = benchEquation(static_cast<std::size_t>(state.range(0)));
  const RunOptions options{equation, 0, 0, 0};
  ReplayDevice counting(0, equation);
  runOn(counting, options);
  const int step = state.range(1) == 0 ? 1 : counting.pauses() / 2;
  for (auto _ : state) {
    ReplayDevice replay(step, equation);
    runOn(replay, options);
    benchmark::DoNotOptimize(replay.screen().rowCount());
  }
  state.SetComplexityN(state.range(0));
  state.counters["step"] = step;
}
BENCHMARK(ReplayToStep)
    ->ArgsProduct({{1000, 10000, 100000}, {0, 1}})
    ->ArgNames({"chars", "middle"})
    ->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
