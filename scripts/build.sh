#!/usr/bin/env bash
# Builds build/onp, installing a compiler and CMake from Debian's packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
ensure_packages cmake make g++ pkg-config libzstd-dev nlohmann-json3-dev
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target onp
