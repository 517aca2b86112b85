#!/usr/bin/env bash
# Builds the Debian package nivora_<version>-1_<arch>.deb into <build>/paket/ from the program
# already built in the CMake tree <build> (scripts/setup.sh paket builds it first): the package
# installs that tree's program instead of compiling it again.
#   scripts/paket.sh [BUILD]
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$(cd "${1:-$ROOT/build}" && pwd)"
OUT="$BUILD/paket"
# The one version: the project's in CMakeLists.txt.
VERSION="$(sed -n 's/^project(Nivora VERSION \([0-9.]*\).*/\1/p' "$ROOT/CMakeLists.txt")"
[[ -n "$VERSION" ]] || { echo "Sürüm CMakeLists.txt içinde bulunamadı" >&2; exit 1; }
SRC="$OUT/kaynak/nivora-$VERSION"

rm -rf "$OUT/kaynak"
mkdir -p "$SRC"
cp -a "$ROOT"/CMakeLists.txt "$ROOT"/LICENSE "$ROOT"/README.md "$ROOT"/Rapor "$ROOT"/scripts "$ROOT"/src "$ROOT"/debian "$SRC/"
cat > "$SRC/debian/changelog" <<CHANGES
nivora ($VERSION-1) unstable; urgency=medium

  * Nivora $VERSION.

 -- Nivora Geliştiricileri <gelistirici@nivora.com.tr>  $(date -R)
CHANGES

(cd "$SRC" && NIVORA_BUILT_TREE="$BUILD" dpkg-buildpackage -b -us -uc >"$OUT/kaynak/derleme.log" 2>&1) || {
  tail -n 40 "$OUT/kaynak/derleme.log" >&2
  exit 1
}
deb="nivora_${VERSION}-1_$(dpkg-architecture -qDEB_HOST_ARCH).deb"
mv "$OUT/kaynak/$deb" "$OUT/$deb"
echo "$OUT/$deb"
