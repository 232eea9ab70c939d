#!/usr/bin/env bash
# Installs what the tests need, builds onp twice (plain, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs every test on both builds, the whole-program tests once
# more under valgrind's memcheck, and a short fuzz run.
# The builds take every core, one after the other (two at once would only add up their memory);
# the tests, memcheck and the fuzzers, which mostly wait, run beside the next build, each to its
# own log, printed when it ends.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/pieces.sh
. scripts/lib/builds.sh
scripts/install-test-deps.sh
jobs=$(nproc)
# The tests mostly wait for the program's pauses: four at a time a core.
test_jobs=$((4 * jobs))

# ctest on one build (its test preset sets the sanitizers to report leaks and stack traces).
run_tests() {
  ctest --preset "$1" -j "$test_jobs"
}

# The whole-program tests and a few runs of onp once more under valgrind's memcheck.
memcheck() {
  local memcheck=(valgrind --quiet --error-exitcode=1 --leak-check=full --errors-for-leak-kinds=definite)
  local equation
  "${memcheck[@]}" build-test-plain/tests/onp_tests --gtest_brief=1 >/dev/null || return
  for equation in '(2+3)*4=' '8/(2-2)=' '2++3=' "$(printf '(%.0s' {1..200})1="; do
    "${memcheck[@]}" build-test-plain/onp "$equation" 0 0 0 </dev/null >/dev/null || return
  done
  echo "memcheck: no errors"
}

plain_tests() {
  piece "plain tests" run_tests plain
  piece "memcheck" memcheck
}

piece "plain build" build_test_targets plain "$jobs"
piece_start "plain tests and memcheck" plain_tests
piece_start "fuzz" scripts/fuzz.sh "${ONP_FUZZ_SECONDS:-60}"
# A failure here still waits for the pieces beside it, so that their logs are shown.
status=0
{ piece "sanitize build" build_test_targets sanitize "$jobs" && piece "sanitize tests" run_tests sanitize; } ||
  status=1
pieces_wait || status=1
exit "$status"
