#!/usr/bin/env bash
# Installs what the tests need, builds onp twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test on both builds, the whole-program tests once
# more under valgrind's memcheck, and a short fuzz run.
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

echo "== memcheck"
memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite)
"${memcheck[@]}" build-test-plain/tests/onp_tests --gtest_brief=1 >/dev/null
for equation in '(2+3)*4=' '8/(2-2)=' '2++3=' "$(printf '(%.0s' {1..200})1="; do
  "${memcheck[@]}" build-test-plain/onp "$equation" 0 0 0 </dev/null >/dev/null
done
echo "memcheck: no errors"

echo "== fuzz"
scripts/fuzz.sh "${ONP_FUZZ_SECONDS:-60}"
