#!/usr/bin/env bash
# Builds build/onp (the preset `release`), installing a compiler and CMake from Debian's packages
# when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
ensure_packages cmake make g++ pkg-config libzstd-dev nlohmann-json3-dev
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
