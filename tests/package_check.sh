#!/usr/bin/env bash
# Installs the build into a staging prefix and checks what lands there, builds
# the consumer project against that prefix, checks that the running window ties
# itself to its desktop entry and has an icon (xprop under Xvfb) and that the
# uninstall script removes everything again, then builds
# the two Debian packages and checks their contents, fields and lintian's word.
# Usage: package_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "package check: $*" >&2; exit 1; }

expect_files() {  # ROOT FILE...
  local root=$1; shift
  for f in "$@"; do [ -e "$root/$f" ] || fail "missing $f under $root"; done
}
app_files=(
  bin/fdist-calc
  share/applications/org.varnholt.FDistribution.desktop
  share/metainfo/org.varnholt.FDistribution.metainfo.xml
  share/icons/hicolor/scalable/apps/org.varnholt.FDistribution.svg
  share/icons/hicolor/48x48/apps/org.varnholt.FDistribution.png
  share/man/man1/fdist-calc.1.gz
  share/doc/fdist-calc/copyright share/doc/fdist-calc/changelog.gz
)
dev_files=(
  include/integration/adaptive_gl.h include/integration/detail/gauss_legendre_table.h
  include/integration/fixed_gl.h include/integration/detail/gauss_legendre_24_table.h
  include/fdist/f_distribution.h include/fdist/distribution.h include/fdist/log_f_quadrature.h
  share/cmake/FDist/FDistConfig.cmake share/cmake/FDist/FDistConfigVersion.cmake
  share/cmake/FDist/FDistTargets.cmake
  share/doc/libfdist-dev/copyright share/doc/libfdist-dev/changelog.gz
)

# 1. cmake --install into a staging prefix.
cmake --install "$build" --prefix "$work/stage" >/dev/null
expect_files "$work/stage" "${app_files[@]}" "${dev_files[@]}"
desktop=$work/stage/share/applications/org.varnholt.FDistribution.desktop
desktop-file-validate "$desktop"
appstreamcli validate --no-net "$work/stage/share/metainfo/org.varnholt.FDistribution.metainfo.xml" >/dev/null ||
  fail "the AppStream metadata does not validate"
if grep -rIl -E 'example\.(org|com)|fdist\.example' "$work/stage" >/dev/null; then
  fail "a placeholder address is installed: $(grep -rIl -E 'example\.(org|com)|fdist\.example' "$work/stage")"
fi
man -l "$work/stage/share/man/man1/fdist-calc.1.gz" >/dev/null 2>&1 || zcat "$work/stage/share/man/man1/fdist-calc.1.gz" | grep -q '^\.TH FDIST-CALC 1' ||
  fail "the manual page does not read"

# 2. A consumer project finds the package there.
cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$work/stage" >/dev/null
cmake --build "$work/consumer" >/dev/null
"$work/consumer/consumer"

# 3. The running window: its WM_CLASS is the desktop entry's StartupWMClass,
#    and it carries an icon.
. "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" 640x480
"$work/stage/bin/fdist-calc" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --name '^F distribution$' | head -n 1) || fail "the window did not appear"
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  fail "WM_CLASS class '$wm_class' is not the desktop entry's StartupWMClass '$startup_class'"
xprop -id "$window" _NET_WM_ICON | grep -q 'Icon (48 x 48)' || fail "the window has no 48 x 48 icon"
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
echo "package check: WM_CLASS '$wm_class' = StartupWMClass, icon 48 x 48 set"

# The uninstall script takes back everything, folders included.
"$source/scripts/uninstall.sh" "$build" "$work/stage" >/dev/null
[ -z "$(ls -A "$work/stage")" ] || fail "uninstall left: $(cd "$work/stage" && find . | head)"

# 4. Two Debian packages: the program and the library.
(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/deb" >/dev/null)
app_deb=$(ls "$work"/deb/fdist-calc_*_amd64.deb)
dev_deb=$(ls "$work"/deb/libfdist-dev_*_all.deb)
dpkg-deb -x "$app_deb" "$work/app"
dpkg-deb -x "$dev_deb" "$work/dev"
expect_files "$work/app/usr" "${app_files[@]}"
expect_files "$work/dev/usr" "${dev_files[@]}"
[ -z "$(cd "$work/app/usr" && ls -d include share/cmake 2>/dev/null)" ] || fail "the program's package holds the library"
[ "$(dpkg-deb -f "$dev_deb" Architecture)" = all ] || fail "libfdist-dev is not Architecture: all"
depends=$(dpkg-deb -f "$app_deb" Depends)
for lib in libqt6widgets6 libqt6core6 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
file "$work/app/usr/bin/fdist-calc" | grep -q ', stripped' || fail "the program is not stripped"
for deb in "$app_deb" "$dev_deb"; do
  echo "package check: $(basename "$deb"):"
  dpkg-deb -c "$deb" | awk '{print "  " $6}'
done
lintian_out=$(lintian --display-info --fail-on error,warning "$app_deb" "$dev_deb" 2>&1) || {
  echo "$lintian_out" >&2
  fail "lintian reports errors or warnings"
}
echo "package check: lintian: $(grep -v 'root privileges' <<<"$lintian_out" | tr '\n' ';' | sed 's/;$//')"
echo "package check: staged install, consumer, window class and icon, $(basename "$app_deb") (Depends: $depends) and $(basename "$dev_deb") are fine"
