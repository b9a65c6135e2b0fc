#!/usr/bin/env bash
# Removes what `cmake --install` put in place: every file listed in the build's
# install_manifest.txt, then the folders that the install created, as it
# recorded them in the build's install_created_folders.txt, where they are left
# empty. No other folder is removed, however empty: a folder that was there
# before the install (bin, share/cmake, share/icons/hicolor/48x48/apps, or even
# include/fdist-calc) stays as it was.
# Usage: scripts/uninstall.sh [BUILD_DIR [PREFIX]]
#   BUILD_DIR defaults to build/release, PREFIX to the build's
#   CMAKE_INSTALL_PREFIX; give the PREFIX of an install made with --prefix.
#   Run as root, or prefix sudo, for a prefix such as /usr/local.
set -euo pipefail
build=${1:-build/release}
manifest=$build/install_manifest.txt
created=$build/install_created_folders.txt
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from $build" >&2; exit 1; }
prefix=${2:-$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")}
# The manifest names files as CMake wrote them, with single slashes and none at
# the end of the prefix: "/opt/fdist/", "/opt//fdist" and "/opt/fdist//" all
# mean /opt/fdist.
prefix=$(printf '%s' "$prefix" | tr -s /)
prefix=${prefix%/}
[ -n "$prefix" ] || { echo "uninstall: no prefix given and none configured in $build" >&2; exit 1; }
# Nothing is removed unless every file and every recorded folder is a plain
# path below the prefix (a recorded folder is never the prefix itself).
check_paths() {  # LIST WHAT
  local path
  while IFS= read -r path || [ -n "$path" ]; do
    [ -n "$path" ] || continue
    case "$path" in
      "$prefix"/?*) ;;
      *) echo "uninstall: $2 $path is not under $prefix; give the prefix it was installed to" >&2; exit 1 ;;
    esac
    case "$path/" in
      */../* | */./*) echo "uninstall: $2 $path is not a plain path" >&2; exit 1 ;;
    esac
  done <"$1"
}
check_paths "$manifest" file
if [ -f "$created" ]; then
  check_paths "$created" folder
else
  echo "uninstall: no $created (already uninstalled, or installed by an older build): no folder is removed" >&2
fi

while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done <"$manifest"

# The folders the install created, deepest first (a folder sorts before every
# folder inside it), each only while it is empty: one that now holds a file of
# someone else's stays. The record then describes nothing and goes.
if [ -f "$created" ]; then
  LC_ALL=C sort -r "$created" | while IFS= read -r folder; do
    [ -n "$folder" ] || continue
    if [ -d "$folder" ] && [ ! -L "$folder" ] && rmdir -- "$folder" 2>/dev/null; then
      echo "removed folder $folder"
    fi
  done
  rm -f -- "$created"
fi
