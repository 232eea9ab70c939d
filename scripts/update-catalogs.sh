#!/bin/sh
# Makes po/onp.pot anew from the messages of src/ (every tr() and trn()), and merges it into
# each language's catalog, po/<language>.po, for its translator. Needs gettext.
set -eu
cd "$(dirname "$0")/.."
find src -name '*.cpp' -o -name '*.h' | LC_ALL=C sort >po/sources.txt
xgettext --from-code=UTF-8 --language=C++ --keyword= --keyword=tr --keyword=trn:1,2 --keyword=toTranslate \
  --add-comments=TRANSLATORS --sort-by-file --package-name=onp --msgid-bugs-address=onp \
  --files-from=po/sources.txt -o po/onp.pot
rm po/sources.txt
for catalog in po/*.po; do
  [ -e "$catalog" ] || continue
  msgmerge --quiet --update --backup=none --previous "$catalog" po/onp.pot
done
