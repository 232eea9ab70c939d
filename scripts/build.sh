#!/usr/bin/env bash
# Builds build/onp, installing a compiler and CMake from Debian's packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v cmake >/dev/null || ! command -v g++ >/dev/null || ! command -v make >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq cmake make g++
fi
cmake -S . -B build >/dev/null
cmake --build build -j "$(nproc)" --target onp
