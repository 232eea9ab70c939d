// In-process cost: whole runs on the memory device, whose clock only counts, so the figures
// are the program's own work without any pause.
#include <benchmark/benchmark.h>

#include "../tests/step_screens.h"
#include "console/console.h"
#include "devices/memory/memory_device.h"
#include "equations.h"
#include "run/driver.h"

namespace {
void RunOnMemoryDevice(benchmark::State& state) {
  const std::string equation = benchEquation(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    MemoryDevice device;
    runOn(device, {equation, 0, 0, 0});
    benchmark::DoNotOptimize(device.screen().rowCount());
  }
  state.SetComplexityN(state.range(0));
  state.counters["time_per_char"] = benchmark::Counter(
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
}  // namespace

BENCHMARK_MAIN();
