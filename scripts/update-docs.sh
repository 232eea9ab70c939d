#!/bin/sh
# Writes the options of the manual page (doc/onp.1.in) and of the guide (doc/guide.md) anew
# from the option table, between their markers; tests/option_docs_test.cpp holds them to it.
set -eu
cd "$(dirname "$0")/.."
build=${1:-build-test-plain}
cmake -S . -B "$build" >/dev/null
cmake --build "$build" --target onp_option_docs >/dev/null
# Replaces what lies between the line that holds "options: made" and the one that holds
# "options: end" in file $1 with the output of onp_option_docs $2.
replace() {
  "$build/onp_option_docs" "$2" >"$1.part"
  awk -v part="$1.part" '
    /options: end/ { skip = 0 }
    !skip { print }
    /options: made/ { while ((getline line < part) > 0) print line; skip = 1 }
  ' "$1" >"$1.new"
  mv "$1.new" "$1"
  rm -f "$1.part"
}
replace doc/onp.1.in manual
replace doc/guide.md guide
