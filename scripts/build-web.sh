#!/usr/bin/env bash
# Builds the web edition, build-web/onp.html (one self-contained page; the preset `web`), with
# Debian's emscripten, installing it when it is missing. Arguments go to the configuration.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
ensure_packages emscripten binaryen python3 esbuild zopfli cmake make
# Debian's emscripten runs its JavaScript tools with the node on PATH; when that node is not
# Debian's, it finds Debian's modules (acorn) only through NODE_PATH.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake --preset web "$@" >/dev/null
cmake --build --preset web -j "$(nproc)"
echo "built build-web/onp.html ($(stat -c %s build-web/onp.html) bytes, $(gzip -9c build-web/onp.html | wc -c) gzipped)"
