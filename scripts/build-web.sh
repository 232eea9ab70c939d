#!/usr/bin/env bash
# Builds the web edition, build-web/onp.html (one self-contained page), with Debian's
# emscripten, installing it when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
ensure_packages emscripten binaryen python3 esbuild zopfli cmake make
# Debian's emscripten runs its JavaScript tools with the node on PATH; when that node is not
# Debian's, it finds Debian's modules (acorn) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-web -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF "$@" >/dev/null
cmake --build build-web -j "$(nproc)" --target onp_web
echo "built build-web/onp.html ($(stat -c %s build-web/onp.html) bytes, $(gzip -9c build-web/onp.html | wc -c) gzipped)"
