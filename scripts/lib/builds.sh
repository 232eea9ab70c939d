# Sourced by the scripts: the build directories that several scripts share, each configured in
# one place with one set of flags, so that the second script to use one finds it built. Each is
# configured and built holding its lock, so that scripts run side by side take turns.

# in_build DIR COMMAND...: runs the command (a function too) holding DIR's lock.
in_build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (
    flock 9 && "$@"
  ) 9>"$dir/.lock"
}

# configure_test_build plain|sanitize: build-test-plain or build-test-sanitize, the builds that
# scripts/test.sh tests; the benchmarks are built in the plain one, so that they keep building
# (scripts/bench.sh runs them).
configure_test_build() {
  local sanitize=OFF benchmarks=ON
  [ "$1" = sanitize ] && sanitize=ON && benchmarks=OFF
  cmake -S . -B "build-test-$1" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONP_WERROR=ON \
    -DONP_REQUIRE_TESTS=ON -DONP_SANITIZE=$sanitize -DONP_BENCHMARKS=$benchmarks >/dev/null
}

# build_test_targets plain|sanitize JOBS [TARGET...]: configures that build and builds the
# targets (all of them when none is named), holding its lock.
build_test_targets() {
  local variant=$1 jobs=$2
  shift 2
  in_build "build-test-$variant" build_test_targets_here "$variant" "$jobs" "$@"
}
build_test_targets_here() {
  local variant=$1 jobs=$2 targets=()
  shift 2
  [ $# -gt 0 ] && targets=(--target "$@")
  configure_test_build "$variant" && cmake --build "build-test-$variant" -j "$jobs" "${targets[@]}"
}

# build_windows JOBS: onp.exe cross-built with MinGW-w64 in build-win, warnings as errors, for
# the zip (scripts/package.sh) and the wine check (tests/windows/wine_test.sh) alike.
build_windows() {
  in_build build-win build_windows_here "$1"
}
build_windows_here() {
  cmake --no-warn-unused-cli -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
    -DBUILD_TESTING=OFF -DONP_WERROR=ON >/dev/null && cmake --build build-win -j "$1"
}
