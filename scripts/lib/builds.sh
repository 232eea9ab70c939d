# Sourced by the scripts: the build directories that several scripts share. Each variant is
# configured one way, by its preset of CMakePresets.json (`cmake --list-presets` names them),
# so that the second script to use a build finds it built; a shared build is configured and
# built holding its lock, so that scripts run side by side take turns.

# in_build DIR COMMAND...: runs the command (a function too) holding DIR's lock.
in_build() {
  local dir=$1
  shift
  mkdir -p "$dir"
  (
    flock 9 && "$@"
  ) 9>"$dir/.lock"
}

# build_preset PRESET JOBS [TARGET...]: configures the preset's build and builds the targets
# (the preset's own when none is named).
build_preset() {
  local preset=$1 jobs=$2 targets=()
  shift 2
  [ $# -gt 0 ] && targets=(--target "$@")
  cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$jobs" "${targets[@]}"
}

# build_test_targets plain|sanitize JOBS [TARGET...]: build-test-plain or build-test-sanitize,
# the builds that scripts/test.sh tests (the benchmarks are built in the plain one, so that they
# keep building), configured and built holding its lock.
build_test_targets() {
  in_build "build-test-$1" build_preset "$@"
}

# build_windows JOBS: onp.exe cross-built with MinGW-w64 in build-win, warnings as errors, for
# the zip (scripts/package.sh) and the wine check (tests/windows/wine_test.sh) alike.
build_windows() {
  in_build build-win build_preset win "$1"
}
