#!/usr/bin/env bash
# Installs, from Debian's packages, whatever the build and the tests need and is missing.
set -euo pipefail
. "$(dirname "$0")/lib/ensure-packages.sh"
ensure_packages cmake make g++ libzstd-dev nlohmann-json3-dev clang libgtest-dev libgmock-dev libbenchmark-dev libvterm-dev \
  libclang-rt-dev pkg-config valgrind asciinema cmark-gfm gettext python3-jsonschema locales \
  python3-markdown poppler-utils chromium
