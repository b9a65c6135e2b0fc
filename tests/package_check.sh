#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what lands there, builds
# the consumer project against that prefix, then builds the .deb and checks its
# contents and dependencies.
# Usage: package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "package check: $*" >&2; exit 1; }

expect_files() {  # ROOT FILE...
  local root=$1; shift
  for f in "$@"; do [ -e "$root/$f" ] || fail "missing $f under $root"; done
}
files=(
  bin/fdist-calc
  share/applications/org.varnholt.FDistribution.desktop
  share/metainfo/org.varnholt.FDistribution.metainfo.xml
  share/icons/hicolor/scalable/apps/org.varnholt.FDistribution.svg
  share/icons/hicolor/48x48/apps/org.varnholt.FDistribution.png
  include/integration/adaptive_gl.h include/integration/detail/gauss_legendre_table.h
  include/fdist/f_distribution.h include/fdist/distribution.h include/integration/fixed_gl.h
  share/cmake/FDist/FDistConfig.cmake share/cmake/FDist/FDistConfigVersion.cmake
  share/cmake/FDist/FDistTargets.cmake
)

# 1. cmake --install into a staging prefix.
cmake --install "$build" --prefix "$work/stage" >/dev/null
expect_files "$work/stage" "${files[@]}"
desktop-file-validate "$work/stage/share/applications/org.varnholt.FDistribution.desktop"
appstreamcli validate --no-net "$work/stage/share/metainfo/org.varnholt.FDistribution.metainfo.xml" >/dev/null ||
  fail "the AppStream metadata does not validate"

# 2. A consumer project finds the package there.
cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/stage" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"

# 3. The .deb installs the same files under /usr, with library dependencies.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/*.deb)
dpkg-deb -x "$deb" "$work/unpacked"
expect_files "$work/unpacked/usr" "${files[@]}"
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libqt6widgets6 libqt6core6 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
echo "package check: staged install, consumer and $(basename "$deb") (Depends: $depends) are fine"
