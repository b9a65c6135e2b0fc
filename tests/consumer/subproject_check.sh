#!/usr/bin/env bash
# Builds the project in subproject/, which takes the library with
# add_subdirectory, and installs it into a staging prefix: by default the
# prefix then holds the consumer's program and nothing of the library's; with
# -DFDIST_INSTALL=ON it also holds the library's headers, CMake package,
# pkg-config file and documents, and the consumer project next door builds
# against that install with find_package.
# Usage: subproject_check.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "subproject check: $*" >&2; exit 1; }

# Configures, builds and installs the subproject consumer with the extra
# cache settings given; the build's output is shown only when it fails.
build_and_install() {  # NAME CMAKE_ARG...
  local name=$1
  shift
  { cmake -S "$source/tests/consumer/subproject" -B "$work/$name" -G Ninja \
      -DFDIST_SOURCE_DIR="$source" "$@" &&
    cmake --build "$work/$name" &&
    cmake --install "$work/$name" --prefix "$work/$name-stage"; } >"$work/$name.log" 2>&1 || {
    cat "$work/$name.log" >&2
    fail "$name: the subproject consumer does not build and install"
  }
  "$work/$name/consumer" >/dev/null || fail "$name: the consumer computes wrong values"
}
tree() {  # ROOT
  (cd "$1" && find . -mindepth 1 | sort)
}

build_and_install default
diff -u <(printf '%s\n' ./bin ./bin/consumer) <(tree "$work/default-stage") >&2 ||
  fail "by default the install holds more than the consumer's program"

build_and_install asked -DFDIST_INSTALL=ON
for f in bin/consumer include/fdist-calc/fdist/f_distribution.h include/fdist-calc/integration/adaptive_gl.h \
  share/cmake/FDist/FDistConfig.cmake share/cmake/FDist/FDistTargets.cmake share/pkgconfig/fdist.pc \
  share/doc/libfdist-dev/copyright; do
  [ -e "$work/asked-stage/$f" ] || fail "with FDIST_INSTALL=ON, $f is not installed"
done
{ cmake -S "$source/tests/consumer" -B "$work/found" -G Ninja -DCMAKE_PREFIX_PATH="$work/asked-stage" &&
  cmake --build "$work/found"; } >"$work/found.log" 2>&1 || {
  cat "$work/found.log" >&2
  fail "the consumer project does not build against the library installed by the subproject"
}
"$work/found/consumer" >/dev/null || fail "the consumer built with find_package computes wrong values"
echo "subproject check: nothing of the library installed by default; all of it with FDIST_INSTALL=ON"
