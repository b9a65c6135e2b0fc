#!/usr/bin/env bash
# Installs the build into a staging prefix (one that already holds files and
# folders of other programs, an empty one, and one that already has some of the
# project's folders, empty), runs the uninstall script with the prefix written
# in each of the ways a user may write it, and checks that every installed file
# is gone and that the prefix is, folder for folder, file for file and mode for
# mode, as it was before: the folders the install created are gone, and those
# that were there stay, empty or not. The package check covers the plain prefix
# on the way to the packages; this check is the one for the layouts and the
# ways of writing the prefix.
# Usage: uninstall_check.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "uninstall check: $*" >&2; exit 1; }

# What is in a prefix: every entry's type, mode, path and link target, and
# every file's checksum.
snapshot() {  # ROOT
  (cd "$1" && find . -printf '%y %m %p -> %l\n' | sort && find . -type f -exec md5sum {} + | sort -k 2)
}

# The system's shared folders, as /usr/local has them (the uninstall leaves
# these, empty or not), another program's files, a symbolic link, and a file of
# the user's in a folder the project counts as its own: all must stay.
populate_laid_out() {  # ROOT
  local root=$1
  mkdir -p "$root"/{bin,lib,sbin,include/other,share/man/man1,share/cmake/Other,share/pkgconfig} \
    "$root"/share/{applications,metainfo,icons/hicolor/48x48/apps,icons/hicolor/scalable/apps,doc/other,doc/fdist-calc}
  echo 'other tool' >"$root/bin/other-tool"
  chmod 755 "$root/bin/other-tool"
  ln -s other-tool "$root/bin/other-link"
  echo '#pragma once' >"$root/include/other/other.h"
  echo 'other' >"$root/share/doc/other/README"
  echo 'the user notes' >"$root/share/doc/fdist-calc/NOTES"
}
populate_empty() {  # ROOT
  mkdir -p "$1"
}
# Some of the folders the install puts files in, and parents of others, there
# before it and empty: the uninstall must leave each of them.
populate_partial() {  # ROOT
  mkdir -p "$1"/include/fdist-calc/fdist "$1"/share/{cmake,icons/hicolor,doc/libfdist-dev,man}
}

# Each row: the name, the prefix's layout before the install, how many times it
# is installed before the uninstall (a second install finds the folders the
# first one made), and the prefix given to cmake --install and the one given to
# the uninstall script, both relative to the work folder.
cases=(
  "plain|laid_out|1|stage|stage"
  "trailing slash|laid_out|1|stage|stage/"
  "two trailing slashes|laid_out|1|stage|stage//"
  "doubled inner slash|laid_out|1|stage|/stage"
  "installed with a trailing slash|laid_out|1|stage/|stage/"
  "empty prefix|empty|1|stage|stage"
  "empty prefix, installed twice|empty|2|stage|stage"
  "some of the folders there, empty|partial|1|stage|stage"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name layout installs install_prefix uninstall_prefix <<<"$row"
  stage=$work/stage
  rm -rf "$stage"
  "populate_$layout" "$stage"
  snapshot "$stage" >"$work/before.txt"

  for ((i = 0; i < installs; i++)); do
    cmake --install "$build" --prefix "$work/$install_prefix" >/dev/null
  done
  manifest=$build/install_manifest.txt
  mapfile -t installed <"$manifest"
  [ "${#installed[@]}" -gt 0 ] || fail "$name: the manifest is empty"
  for f in "${installed[@]}"; do
    [ -e "$f" ] || fail "$name: $f is in the manifest but was not installed"
  done

  out=$("$source/scripts/uninstall.sh" "$build" "$work/$uninstall_prefix" 2>&1) ||
    fail "$name: uninstall.sh $build $work/$uninstall_prefix failed: $out"
  left=()
  for f in "${installed[@]}"; do
    if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
  done
  [ "${#left[@]}" -eq 0 ] ||
    fail "$name: ${#left[@]} of ${#installed[@]} installed files are still there: ${left[*]}"
  snapshot "$stage" >"$work/after.txt"
  diff -u "$work/before.txt" "$work/after.txt" >&2 ||
    fail "$name: after the uninstall the prefix is not as it was before the install"
  echo "uninstall check: $name: ${#installed[@]} files removed, the rest as it was"
done
