#!/bin/sh
# Writes the template of every message onp says to $1: the program's (every tr(), trn() and
# toTranslate() of src/), the page's scripts' (tr(), trn() of web/*.js) and its markup's (the
# elements marked data-tr and the aria-labels of web/shell.html). Needs gettext and perl.
set -eu
cd "$(dirname "$0")/.."
out=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >"$work/sources.txt"
keywords='--keyword= --keyword=tr --keyword=trn:1,2'
# shellcheck disable=SC2086 # the keywords are separate words
xgettext --from-code=UTF-8 --language=C++ $keywords --keyword=toTranslate \
  --add-comments=TRANSLATORS --files-from="$work/sources.txt" -o "$work/program.pot"
# shellcheck disable=SC2086
xgettext --from-code=UTF-8 --language=JavaScript $keywords --add-comments=TRANSLATORS \
  --join-existing -o "$work/program.pot" $(LC_ALL=C ls web/*.js)
perl scripts/markup-messages.pl web/shell.html >"$work/markup.pot"
msgcat --sort-by-file --to-code=UTF-8 "$work/program.pot" "$work/markup.pot" -o "$work/all.pot"
# msgcat leaves out the template's header: xgettext's is put back for translators' tools, with
# the package's contact (cmake/packaging.cmake) for reports on the messages.
xgettext --from-code=UTF-8 --language=C++ --keyword=tr --package-name=onp \
  --msgid-bugs-address=onp@example.org \
  --force-po -o "$work/header.pot" /dev/null
msgcat --use-first "$work/header.pot" "$work/all.pot" -o "$out"
