#!/usr/bin/env bash
# Installs what the tests need, builds onp twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test on both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
jobs=$(nproc)
for variant in plain sanitize; do
  dir=build-test-$variant
  sanitize=OFF
  benchmarks=ON  # built, so that they keep building; scripts/bench.sh runs them
  [ "$variant" = sanitize ] && sanitize=ON && benchmarks=OFF
  echo "== $variant build"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONP_WERROR=ON -DONP_REQUIRE_TESTS=ON -DONP_SANITIZE=$sanitize \
    -DONP_BENCHMARKS=$benchmarks >/dev/null
  cmake --build "$dir" -j "$jobs"
  echo "== $variant tests"
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$dir" --output-on-failure -j "$jobs"
done
