#!/usr/bin/env bash
# Makes the packages and checks them: the Debian package in build-pkg (lintian, then the
# unpacked program run on one equation) and the Windows zip from the MinGW cross build in build-win.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/lib/ensure-packages.sh
. scripts/lib/builds.sh
ensure_packages cmake make g++ libzstd-dev nlohmann-json3-dev dpkg-dev lintian g++-mingw-w64-x86-64 zip unzip

echo "== Debian package"
# Debian's hardening flags, as a Debian build would use them.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
cmake -S . -B build-pkg -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-pkg -j "$(nproc)"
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
