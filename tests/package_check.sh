#!/usr/bin/env bash
# Installs the build into a staging prefix laid out like a system's, checks
# what lands there (the headers in their own folder, the manual page, the
# desktop entry, valid AppStream metadata, no run path) and that the metadata
# validates too when configured with a home page, builds the consumer project
# against the staged install with CMake and the README's example with
# pkg-config, checks that the running window ties itself to its desktop
# entry and has an icon (xprop under Xvfb) and that the uninstall script
# leaves the prefix exactly as it was, then builds the two Debian packages and
# checks their contents, fields and lintian's word.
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
# A step that stops the check without a message of its own is named.
trap 'echo "package check: line $LINENO failed (exit $?): $BASH_COMMAND" >&2' ERR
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
  include/fdist-calc/integration/adaptive_gl.h include/fdist-calc/integration/detail/gauss_legendre_table.h
  include/fdist-calc/integration/fixed_gl.h include/fdist-calc/integration/detail/gauss_legendre_24_table.h
  include/fdist-calc/fdist/f_distribution.h include/fdist-calc/fdist/basic_f_distribution.h
  include/fdist-calc/fdist/log_f_quadrature.h include/fdist-calc/fdist/detail/log_value.h
  share/cmake/FDist/FDistConfig.cmake share/cmake/FDist/FDistConfigVersion.cmake
  share/cmake/FDist/FDistTargets.cmake share/pkgconfig/fdist.pc
  share/doc/libfdist-dev/copyright share/doc/libfdist-dev/changelog.gz
)

# 1. cmake --install into a staging prefix that already has a system's usual
#    folders, as /usr/local has.
stage=$work/stage
for dir in bin include lib sbin share/man/man1 share/applications share/icons/hicolor/48x48/apps \
  share/icons/hicolor/scalable/apps share/metainfo share/doc share/cmake share/pkgconfig; do
  mkdir -p "$stage/$dir"
done
(cd "$stage" && find . | sort) >"$work/before.txt"
cmake --install "$build" --prefix "$stage" >/dev/null
expect_files "$stage" "${app_files[@]}" "${dev_files[@]}"
for old in include/fdist include/integration; do
  [ ! -e "$stage/$old" ] || fail "$old is installed: the headers belong in include/fdist-calc"
done
desktop=$stage/share/applications/org.varnholt.FDistribution.desktop
validate_out=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop entry does not validate: $validate_out"
[ -z "$validate_out" ] || fail "desktop-file-validate: $validate_out"
appstreamcli validate --no-net "$stage/share/metainfo/org.varnholt.FDistribution.metainfo.xml" >/dev/null ||
  fail "the AppStream metadata does not validate"
# Configured with a home page (FDIST_HOMEPAGE_URL), the AppStream metadata
# names it and a screenshot under it and still validates, and the packages
# carry it as their Homepage.
homepage=https://fdist.example/calc
cmake -S "$source" -B "$work/homepage" -G Ninja -DFDIST_HOMEPAGE_URL="$homepage" -DFDIST_BUILD_TESTS=OFF \
  >"$work/homepage.log" 2>&1 || { cat "$work/homepage.log" >&2; fail "the project does not configure with a home page"; }
homepage_metainfo=$work/homepage/org.varnholt.FDistribution.metainfo.xml
grep -qF "<url type=\"homepage\">$homepage</url>" "$homepage_metainfo" ||
  fail "the AppStream metadata does not name the home page $homepage"
grep -qF "<image>$homepage/screenshot.png</image>" "$homepage_metainfo" ||
  fail "the AppStream metadata has no screenshot under $homepage"
appstreamcli validate --no-net "$homepage_metainfo" >/dev/null ||
  fail "the AppStream metadata with a home page does not validate"
grep -qF "set(CPACK_DEBIAN_PACKAGE_HOMEPAGE \"$homepage\")" "$work/homepage/CPackConfig.cmake" ||
  fail "the packages do not carry the home page $homepage"
if grep -rIl -E 'example\.(org|com)|fdist\.example' "$stage" >/dev/null; then
  fail "a placeholder address is installed: $(grep -rIl -E 'example\.(org|com)|fdist\.example' "$stage")"
fi
if readelf -d "$stage/bin/fdist-calc" | grep -E 'RUNPATH|RPATH'; then
  fail "the program carries a run path"
fi

# The manual page: its title line, no warnings from man, and FILES naming the
# prefix it was installed to.
man_page=$stage/share/man/man1/fdist-calc.1.gz
zcat "$man_page" | grep -q '^\.TH FDIST-CALC 1 "[^"]*" "fdist-calc [0-9.]*" "User Commands"$' ||
  fail "the manual page has no .TH FDIST-CALC 1 line"
man_warnings=$(MANWIDTH=80 man --warnings -l "$man_page" 2>&1 >/dev/null)
[ -z "$man_warnings" ] || fail "man --warnings: $man_warnings"
zcat "$man_page" | grep -qF "$stage/include/fdist-calc" || fail "the manual page does not name $stage/include/fdist-calc"

# 2. A consumer project finds the CMake package there, and the README's
#    example builds with pkg-config alone and prints what its comments say.
# Ninja reports compile errors on standard output: kept, and shown on failure.
{ cmake -S "$source/tests/consumer" -B "$work/consumer" -G Ninja -DCMAKE_PREFIX_PATH="$stage" &&
  cmake --build "$work/consumer"; } >"$work/consumer.log" 2>&1 || {
  cat "$work/consumer.log" >&2
  fail "the consumer project does not build against the staged install"
}
"$work/consumer/consumer"
awk '/^```cpp$/ { inside = 1; next } /^```$/ { if (inside) exit } inside' "$source/README.md" >"$work/example.cpp"
grep -q 'int main' "$work/example.cpp" || fail "no C++ example found in the README"
cflags=$(PKG_CONFIG_PATH=$stage/share/pkgconfig pkg-config --cflags fdist)
case "$cflags" in *"$stage/include/fdist-calc"*) ;; *) fail "pkg-config --cflags fdist gives '$cflags'" ;; esac
# shellcheck disable=SC2086  # the flags are words
g++ -std=c++20 $cflags "$work/example.cpp" -o "$work/example"
"$work/example" >"$work/example.out"
sed -n '/printf/ s|.*// \(.*\)$|\1|p' "$work/example.cpp" | sed 's/ *$//' >"$work/example.expected"
sed 's/.*= *//' "$work/example.out" >"$work/example.got"
diff -u "$work/example.expected" "$work/example.got" || fail "the README's example prints other values than its comments"
# Below C++20 the first error says so.
first_error=$(g++ -std=c++17 -fsyntax-only $cflags "$work/example.cpp" 2>&1 | grep -m1 'error' || true)
case "$first_error" in *"needs C++20"*) ;; *) fail "below C++20 the first error is: $first_error" ;; esac

# 3. The running window: its WM_CLASS is the desktop entry's StartupWMClass,
#    and it carries an icon. Each step waits, with a deadline, for what it
#    reads: the display to answer, the window to be mapped, each property to
#    be written (Qt writes them one by one, and the name can be there before
#    the icon).
. "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" 640x480
wait_until "the display $DISPLAY to answer" 20 xdpyinfo
"$stage/bin/fdist-calc" >"$work/app.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^F distribution$' | head -n 1) ||
  fail "the window was not mapped within 20 s: $(cat "$work/app.log")"
# The property is read whole before it is searched, so that grep stopping
# early cannot make xprop fail on a broken pipe.
has_property() {  # PROPERTY PATTERN
  local value
  value=$(xprop -id "$window" "$1") && grep -qE "$2" <<<"$value"
}
wait_until "the window's WM_CLASS" 20 has_property WM_CLASS '= "[^"]*", "[^"]*"'
wm_class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\([^"]*\)", "\([^"]*\)"/\2/p')
startup_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
[ -n "$wm_class" ] && [ "$wm_class" = "$startup_class" ] ||
  fail "WM_CLASS class '$wm_class' is not the desktop entry's StartupWMClass '$startup_class'"
wait_until "the window's 48 x 48 icon" 20 has_property _NET_WM_ICON 'Icon \(48 x 48\)'
kill "$app_pid"; wait "$app_pid" 2>/dev/null || true; app_pid=
echo "package check: WM_CLASS '$wm_class' = StartupWMClass, icon 48 x 48 set"

# The uninstall script takes back every file and the project's own folders,
# and leaves the folders that were there before.
"$source/scripts/uninstall.sh" "$build" "$stage" >/dev/null
(cd "$stage" && find . | sort) >"$work/after.txt"
diff -u "$work/before.txt" "$work/after.txt" >&2 || fail "after the uninstall the prefix is not as it was before the install"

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
for lib in libqt6widgets6 libqt6charts6 libqt6core6 libstdc++6 libc6; do
  grep -q "$lib" <<<"$depends" || fail "Depends lacks $lib: $depends"
done
file "$work/app/usr/bin/fdist-calc" | grep -q ', stripped' || fail "the program is not stripped"
# Written at install time, the packaged manual page and pkg-config file name /usr.
zcat "$work/app/usr/share/man/man1/fdist-calc.1.gz" | grep -qF /usr/include/fdist-calc ||
  fail "the packaged manual page does not name /usr/include/fdist-calc"
grep -qx 'prefix=/usr' "$work/dev/usr/share/pkgconfig/fdist.pc" || fail "the packaged fdist.pc does not have prefix=/usr"
# The AppStream text and the changelog state the accuracy, with its exception
# for F of ten million and more, in the package description's words.
squeeze() { tr -s ' \t\n' ' ' | sed 's/^ //; s/ $//'; }
accuracy=$(dpkg-deb -f "$app_deb" Description | squeeze | grep -o 'Probabilities, and F values below ten million, are shown correctly rounded[^.]*\.') ||
  fail "the package description does not state which digits are right"
case "$accuracy" in *"a larger F is right to about 1e-12 relative"*) ;; *) fail "the package description has no exception for larger F: $accuracy" ;; esac
metainfo_text=$(sed 's/<[^>]*>//g' "$work/app/usr/share/metainfo/org.varnholt.FDistribution.metainfo.xml" | squeeze)
grep -qF "$accuracy" <<<"$metainfo_text" || fail "the AppStream text does not say: $accuracy"
zcat "$work/app/usr/share/doc/fdist-calc/changelog.gz" | squeeze | grep -qF 'correctly rounded for probabilities and for F below ten million (a larger F is right to about 1e-12 relative' ||
  fail "the changelog does not state the exception for larger F"
for deb in "$app_deb" "$dev_deb"; do
  echo "package check: $(basename "$deb"):"
  dpkg-deb -c "$deb" | awk '{print "  " $6}'
done
lintian_out=$("$(dirname "$0")/lintian_gate.sh" "$app_deb" "$dev_deb") || fail "lintian's word on the packages"
echo "package check: $lintian_out"
echo "package check: staged install, consumer, window class and icon, $(basename "$app_deb") (Depends: $depends) and $(basename "$dev_deb") are fine"
