#!/usr/bin/env bash
# Builds onp for speed and prints benchmark figures: every section, or those named
# (`scripts/bench.sh keys replays`). `in-process` is Google Benchmark's cost and memory of runs
# on the memory device; the others are the whole-process sections of onp_process_bench
# (`scripts/bench.sh --list` names them).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-test-deps.sh
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$(nproc)" >&2
known=(in-process $(build-bench/bench/onp_process_bench --list))
if [ "${1:-}" = --list ]; then
  printf '%s\n' "${known[@]}"
  exit 0
fi
in_process=$(($# == 0))
whole_process=()
for name in "$@"; do
  if [[ " ${known[*]} " != *" $name "* ]]; then
    echo "bench.sh: no section '$name'; the sections: ${known[*]}" >&2
    exit 2
  fi
  if [ "$name" = in-process ]; then in_process=1; else whole_process+=("$name"); fi
done
if ((in_process)); then build-bench/bench/onp_bench; fi
if (($# == 0)) || ((${#whole_process[@]} > 0)); then
  build-bench/bench/onp_process_bench "${whole_process[@]}"
fi
