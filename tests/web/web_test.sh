#!/usr/bin/env bash
# The web edition in headless Chromium: installs Chromium, emscripten and Node.js from Debian's
# packages and playwright-core and axe-core from npm (no browser is downloaded), builds
# build-web/onp.html and the native memory_screen_dump and onp (for its --explain=json), runs
# the files of tests/web/*.test.mjs side by side and prints the page's figures.
set -euo pipefail
cd "$(dirname "$0")/../.."

. scripts/lib/ensure-packages.sh
. scripts/lib/builds.sh
. scripts/lib/pieces.sh
ensure_packages chromium emscripten cmake make g++ libgtest-dev poppler-utils zip unzip libxml2-utils
# Node.js and npm from Debian's packages only when there are none on PATH already.
command -v node >/dev/null || ensure_packages nodejs
command -v npm >/dev/null || ensure_packages npm

piece "web build" scripts/build-web.sh -DONP_WERROR=ON
piece "memory screens" build_test_targets plain "$(nproc)" memory_screen_dump onp
piece "npm ci" bash -c 'cd tests/web && npm ci --no-audit --no-fund --loglevel=error'

export ONP_WEB_PAGE="$PWD/build-web/onp.html"
export ONP_MEMORY_SCREEN_DUMP="$PWD/build-test-plain/tests/memory_screen_dump"
export ONP_PROGRAM="$PWD/build-test-plain/onp"
export ONP_WEB_FIGURES="$PWD/build-web/web-figures.txt"
export CHROMIUM="$(command -v chromium)"
rm -f "$ONP_WEB_FIGURES"
# One process and one browser a file, as many files at once as there are cores: the tests
# mostly wait for the page.
web_tests() {
  cd tests/web && node --test --test-reporter=dot --test-concurrency="$(nproc)" ./*.test.mjs
}
piece "web tests (headless Chromium)" web_tests

echo "== web figures"
cat "$ONP_WEB_FIGURES"
