#!/usr/bin/env bash
# The web edition in headless Chromium: installs Chromium, emscripten and Node.js from Debian's
# packages and playwright-core and axe-core from npm (no browser is downloaded), builds
# build-web/onp.html and the native memory_screen_dump and onp (for its --explain=json), runs
# tests/web/web.test.mjs and prints the page's figures.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/lib/ensure-packages.sh
ensure_packages chromium emscripten cmake make g++ libgtest-dev
# Node.js and npm from Debian's packages only when there are none on PATH already.
command -v node >/dev/null || ensure_packages nodejs
command -v npm >/dev/null || ensure_packages npm

echo "== web build"
scripts/build-web.sh -DONP_WERROR=ON

echo "== memory screens"
cmake -S . -B build-test-plain -DONP_WERROR=ON -DONP_REQUIRE_TESTS=ON >/dev/null
jobs=$(nproc)
cmake --build build-test-plain -j "$((jobs < 4 ? jobs : 4))" --target memory_screen_dump onp >/dev/null

echo "== web tests (headless Chromium)"
(cd tests/web && npm ci --no-audit --no-fund --loglevel=error)
export ONP_WEB_PAGE="$PWD/build-web/onp.html"
export ONP_MEMORY_SCREEN_DUMP="$PWD/build-test-plain/tests/memory_screen_dump"
export ONP_PROGRAM="$PWD/build-test-plain/onp"
export ONP_WEB_FIGURES="$PWD/build-web/web-figures.txt"
export CHROMIUM="$(command -v chromium)"
rm -f "$ONP_WEB_FIGURES"
(cd tests/web && node --test web.test.mjs)

echo "== web figures"
cat "$ONP_WEB_FIGURES"
