#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs both at once, each for the given seconds
# (default 60) and to its own log, printed when it ends, on a working corpus that starts from
# its seeds: the whole program from fuzz/corpus, the viewer's controls from fuzz/viewer_corpus.
# A finding stops that run with a non-zero status and leaves the input that caused it in
# build-fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/pieces.sh
seconds=${1:-60}
scripts/install-test-deps.sh
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)"

# fuzz PROGRAM CORPUS: one target on its working corpus and its seeds, without the progress lines.
fuzz() {
  local program=$1 corpus=$2
  cd build-fuzz
  mkdir -p "$corpus"
  ./fuzz/"$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus" ../fuzz/"$corpus" 2>&1 |
    grep -vE '^#[0-9]+.*(pulse|NEW|REDUCE)' || return "${PIPESTATUS[0]}"
}

piece_start onp_fuzz fuzz onp_fuzz corpus
piece_start onp_viewer_fuzz fuzz onp_viewer_fuzz viewer_corpus
pieces_wait
