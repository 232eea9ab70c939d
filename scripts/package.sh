#!/usr/bin/env bash
# Makes the packages and checks them: the Debian package in build-pkg (lintian, then the
# unpacked program run on one equation), the Windows zip from the MinGW cross build in
# build-win, and the page's SCORM packages in build-pkg-web (ONP_SCORM_LAUNCH: the link
# parameters they launch the page with, practice=1&level=2&test=5 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
. scripts/lib/builds.sh
ensure_packages cmake make g++ libzstd-dev nlohmann-json3-dev dpkg-dev lintian g++-mingw-w64-x86-64 zip unzip

echo "== Debian package"
# Debian's hardening flags, as a Debian build would use them: the preset `package` takes them
# from the environment, set here for this build alone (the Windows build below has its own).
(
  export DEB_BUILD_MAINT_OPTIONS=hardening=+all
  eval "$(dpkg-buildflags --export=sh)"
  build_preset package "$(nproc)"
)
rm -f build-pkg/onp_*.deb
(cd build-pkg && cpack -G DEB >/dev/null)
deb=$(ls build-pkg/onp_*.deb)
echo "$deb"
lintian --fail-on error "$deb"

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
"$root/usr/bin/onp" '(2+3)*4=' 0 0 0 </dev/null | grep -q 'RESULT: 20'
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/onp ./usr/share/man/man1/onp.1.gz ./usr/share/doc/onp/copyright \
  ./usr/share/doc/onp/changelog.gz ./usr/share/doc/onp/README.md \
  ./usr/share/doc/onp/doc/guide.md ./usr/share/doc/onp/doc/explain.schema.json; do
  grep -q " $path\$" <<<"$contents" || { echo "$deb lacks $path"; exit 1; }
done
echo "$deb: no lintian error; runs; holds its manual page, copyright and changelog ($SECONDS s)"

echo "== Windows zip"
build_windows "$(nproc)"
# cpack builds what is out of date first: it holds the build's lock, as a build does.
make_zip() { rm -f build-win/onp-*-win64.zip && (cd build-win && cpack -G ZIP >/dev/null); }
in_build build-win make_zip
zip=$(ls build-win/onp-*-win64.zip)
listing=$(unzip -Z1 "$zip")
for name in onp.exe README.md LICENSE doc/guide.md; do
  grep -qx "$name" <<<"$listing" || { echo "$zip lacks $name"; exit 1; }
done
echo "$zip: holds onp.exe, README.md, LICENSE and the guide ($SECONDS s)"

echo "== SCORM packages"
# The page built for them in a folder of their own: the web check builds build-web meanwhile.
ensure_packages emscripten binaryen python3 esbuild zopfli
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
emcmake cmake -S . -B build-pkg-web -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=OFF -DONP_WERROR=ON >/dev/null
cmake --build build-pkg-web -j "$(nproc)" --target onp_web >/dev/null
packaging/scorm/make-packages.sh build-pkg-web/onp.html build-pkg-web "${ONP_SCORM_LAUNCH:-practice=1&level=2&test=5}"
for edition in 12 2004; do
  listing=$(unzip -Z1 "build-pkg-web/onp-scorm$edition.zip")
  [ "$(sort <<<"$listing" | tr '\n' ' ')" = "imsmanifest.xml onp.html " ] ||
    { echo "onp-scorm$edition.zip holds $listing"; exit 1; }
done
echo "build-pkg-web/onp-scorm12.zip, build-pkg-web/onp-scorm2004.zip: the page and its manifest ($SECONDS s)"
