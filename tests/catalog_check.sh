#!/bin/sh
# The catalogs' check: po/onp.pot holds every message of the program and the page and no other,
# and each language's catalog is valid (msgfmt --check), complete and has nothing fuzzy. Needs
# gettext and perl.
set -eu
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sh scripts/extract-messages.sh "$work/program.pot"
# Every message of the program and the page is in onp.pot, and every message of onp.pot in them.
msgcmp --use-untranslated po/onp.pot "$work/program.pot"
msgcmp --use-untranslated "$work/program.pot" po/onp.pot
for catalog in po/*.po; do
  [ -e "$catalog" ] || continue
  # A catalog is built into the program only when po/LINGUAS lists its language.
  if ! sed 's/#.*//' po/LINGUAS | grep -qx "[[:space:]]*$(basename "$catalog" .po)[[:space:]]*"; then
    echo "$catalog: po/LINGUAS does not list its language" >&2
    exit 1
  fi
  msgfmt --check --statistics -o /dev/null "$catalog"
  msgcmp "$catalog" po/onp.pot  # fails on a message left untranslated
  if [ -n "$(msgattrib --only-fuzzy --no-obsolete "$catalog")" ]; then
    echo "$catalog: fuzzy messages are left" >&2
    exit 1
  fi
done
echo "the catalogs hold every message of the program and the page"
