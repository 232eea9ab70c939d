#!/usr/bin/env bash
# Builds onp for speed and prints every benchmark figure: in-process cost and memory (Google
# Benchmark), then the whole-process pace, CPU time, peak memory and terminal output.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DONP_BENCHMARKS=ON >/dev/null
cmake --build build-bench -j "$(nproc)"
build-bench/bench/onp_bench
build-bench/bench/onp_process_bench
