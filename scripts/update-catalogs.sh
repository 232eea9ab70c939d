#!/bin/sh
# Makes po/onp.pot anew from every message of the program and the page
# (scripts/extract-messages.sh), and merges it into each language's catalog, po/<language>.po,
# for its translator. Needs gettext and perl.
set -eu
cd "$(dirname "$0")/.."
sh scripts/extract-messages.sh po/onp.pot
for catalog in po/*.po; do
  [ -e "$catalog" ] || continue
  msgmerge --quiet --update --backup=none --previous "$catalog" po/onp.pot
done
