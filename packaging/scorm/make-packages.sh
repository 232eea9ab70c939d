#!/usr/bin/env bash
# Makes the page's SCORM packages, onp-scorm12.zip and onp-scorm2004.zip in FOLDER: each holds
# the page and an imsmanifest.xml (from imsmanifest12.xml.in, imsmanifest2004.xml.in beside
# this script) that launches it with LAUNCH, the page's link parameters. Installs zip and
# xmllint from Debian's packages when missing; checks that each manifest is well-formed.
#   packaging/scorm/make-packages.sh build-web/onp.html build-web 'practice=1&level=2&test=5'
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../../scripts/lib/ensure-packages.sh"
[ $# -ge 2 ] || { echo "usage: $0 PAGE FOLDER [LAUNCH]" >&2; exit 2; }
page=$(realpath "$1")
mkdir -p "$2"
folder=$(realpath "$2")
launch=${3:-practice=1&level=2&test=5}
# Link parameters only: names, values, '&', '=' and ',' (no character that XML or sed would take).
[[ $launch =~ ^[A-Za-z0-9=\&%.,_-]+$ ]] || { echo "$0: the launch parameters '$launch' hold more than letters, digits, = & % . , _ -" >&2; exit 2; }
ensure_packages zip unzip libxml2-utils
version=$(sed -n 's/^project(onp VERSION \([0-9.]*\).*/\1/p' "$here/../../CMakeLists.txt")
escaped=${launch//&/\\&amp;}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$page" "$work/onp.html"
for edition in 12 2004; do
  sed -e "s|@LAUNCH@|$escaped|g" -e "s|@VERSION@|$version|g" "$here/imsmanifest$edition.xml.in" >"$work/imsmanifest.xml"
  xmllint --noout "$work/imsmanifest.xml"
  rm -f "$folder/onp-scorm$edition.zip"
  (cd "$work" && zip -q -X "$folder/onp-scorm$edition.zip" imsmanifest.xml onp.html)
  echo "$folder/onp-scorm$edition.zip"
done
