#!/usr/bin/env bash
# Installs the build into a staging prefix (one that already holds files and
# folders of other programs, an empty one, and one that already has some of the
# project's folders, empty), runs the uninstall script with the prefix written
# in each of the ways a user may write it, and checks that every installed file
# is gone and that the prefix is, folder for folder, file for file and mode for
# mode, as it was before: the folders the install created are gone, and those
# that were there stay, empty or not. A wrong prefix that is the real one's
# start as a string only is refused with nothing removed, and a file of the
# user's in a folder the install made survives, with its folders. The package
# check covers the plain prefix on the way to the packages; this check is the
# one for the layouts and the ways of writing the prefix.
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
# first one made), the prefix given to cmake --install and the one given to
# the uninstall script, both relative to the work folder; then, where given, a
# wrong prefix tried first, which the uninstall must refuse without removing
# anything (one that is the real prefix's start as a string, not as a folder:
# stage for stage-2), and a file of the user's put, after the install, in a
# folder the install created, which the uninstall must leave with its folders.
cases=(
  "plain|laid_out|1|stage|stage||"
  "trailing slash|laid_out|1|stage|stage/||"
  "two trailing slashes|laid_out|1|stage|stage//||"
  "doubled inner slash|laid_out|1|stage|/stage||"
  "installed with a trailing slash|laid_out|1|stage/|stage/||"
  "empty prefix|empty|1|stage|stage||"
  "empty prefix, installed twice|empty|2|stage|stage||"
  "some of the folders there, empty|partial|1|stage|stage||"
  "a wrong prefix that starts the real one|laid_out|1|stage-2|stage-2|stage|"
  "a user's file in a folder the install made|empty|1|stage|stage||share/doc/fdist-calc/NOTES"
  "a user's file deep in the headers' folders|laid_out|1|stage|stage||include/fdist-calc/fdist/detail/mine.h"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name layout installs install_prefix uninstall_prefix wrong_prefix user_file <<<"$row"
  stage=$work/${install_prefix%%/*}
  rm -rf "$work"/stage*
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

  if [ -n "$wrong_prefix" ]; then
    # The wrong prefix holds files of its own, as another install would.
    populate_laid_out "$work/${wrong_prefix%%/*}"
    snapshot "$stage" >"$work/installed.txt"
    snapshot "$work/${wrong_prefix%%/*}" >"$work/wrong-before.txt"
    status=0
    out=$("$source/scripts/uninstall.sh" "$build" "$work/$wrong_prefix" 2>&1) || status=$?
    gone=()
    for f in "${installed[@]}"; do
      if ! [ -e "$f" ] && ! [ -L "$f" ]; then gone+=("$f"); fi
    done
    [ "${#gone[@]}" -eq 0 ] ||
      fail "$name: uninstall.sh $build $work/$wrong_prefix removed ${#gone[@]} of ${#installed[@]} files" \
        "installed under $stage: ${gone[*]}"
    [ "$status" -ne 0 ] || fail "$name: uninstall.sh $build $work/$wrong_prefix succeeded: $out"
    case "$out" in
      *"is not under $work/${wrong_prefix%/}; give the prefix it was installed to"*) ;;
      *) fail "$name: uninstall.sh $build $work/$wrong_prefix refused with the wrong message: $out" ;;
    esac
    snapshot "$stage" >"$work/after-wrong.txt"
    diff -u "$work/installed.txt" "$work/after-wrong.txt" >&2 ||
      fail "$name: the refused uninstall changed the real prefix"
    snapshot "$work/${wrong_prefix%%/*}" >"$work/wrong-after.txt"
    diff -u "$work/wrong-before.txt" "$work/wrong-after.txt" >&2 ||
      fail "$name: the refused uninstall changed the wrong prefix"
  fi

  # The folders of the user's file that the install created (not in the
  # snapshot from before it), deepest first.
  user_folders=()
  if [ -n "$user_file" ]; then
    folder=$(dirname "$user_file")
    [ -d "$stage/$folder" ] || fail "$name: the install made no $folder for the user's file"
    grep -q "^d [0-7]* \./$folder -> " "$work/before.txt" &&
      fail "$name: $folder was there before the install; the user's file must be in a folder the install made"
    while [ "$folder" != . ]; do
      grep -q "^d [0-7]* \./$folder -> " "$work/before.txt" || user_folders+=("$folder")
      folder=$(dirname "$folder")
    done
    echo 'the user notes' >"$stage/$user_file"
  fi

  out=$("$source/scripts/uninstall.sh" "$build" "$work/$uninstall_prefix" 2>&1) ||
    fail "$name: uninstall.sh $build $work/$uninstall_prefix failed: $out"
  left=()
  for f in "${installed[@]}"; do
    if [ -e "$f" ] || [ -L "$f" ]; then left+=("$f"); fi
  done
  [ "${#left[@]}" -eq 0 ] ||
    fail "$name: ${#left[@]} of ${#installed[@]} installed files are still there: ${left[*]}"
  if [ -n "$user_file" ]; then
    [ "$(cat "$stage/$user_file" 2>/dev/null)" = 'the user notes' ] ||
      fail "$name: the user's file $user_file did not survive the uninstall"
    # With it gone, its folders are empty but for each other: each goes, and
    # the prefix must then be as it was before.
    rm -- "$stage/$user_file"
    for folder in "${user_folders[@]}"; do
      rmdir -- "$stage/$folder" 2>/dev/null || fail "$name: $folder holds more than the user's file: $(ls -A "$stage/$folder")"
    done
  fi
  snapshot "$stage" >"$work/after.txt"
  diff -u "$work/before.txt" "$work/after.txt" >&2 ||
    fail "$name: after the uninstall the prefix is not as it was before the install"
  echo "uninstall check: $name: ${#installed[@]} files removed, the rest as it was"
done
