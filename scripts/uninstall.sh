#!/usr/bin/env bash
# Removes what `cmake --install` put in place: every file listed in the build's
# install_manifest.txt, then the folders that hold nothing but this project's
# files (listed in the build's install_own_folders.txt: the headers' folder,
# the CMake package, the packages' documentation) where they are left empty.
# No other folder is removed, however empty: bin, include, share/man/man1 and
# the like are shared with the rest of the system and may have been there
# before the install.
# Usage: scripts/uninstall.sh [BUILD_DIR [PREFIX]]
#   BUILD_DIR defaults to build/release, PREFIX to the build's
#   CMAKE_INSTALL_PREFIX; give the PREFIX of an install made with --prefix.
#   Run as root, or prefix sudo, for a prefix such as /usr/local.
set -euo pipefail
build=${1:-build/release}
manifest=$build/install_manifest.txt
own=$build/install_own_folders.txt
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from $build" >&2; exit 1; }
[ -f "$own" ] || { echo "uninstall: no $own: reconfigure $build first" >&2; exit 1; }
prefix=${2:-$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")}
# The manifest names files as CMake wrote them, with single slashes and none at
# the end of the prefix: "/opt/fdist/", "/opt//fdist" and "/opt/fdist//" all
# mean /opt/fdist.
prefix=$(printf '%s' "$prefix" | tr -s /)
prefix=${prefix%/}
[ -n "$prefix" ] || { echo "uninstall: no prefix given and none configured in $build" >&2; exit 1; }
while IFS= read -r file || [ -n "$file" ]; do
  case "$file" in
    "$prefix"/*) ;;
    *) echo "uninstall: $file is not under $prefix; give the prefix it was installed to" >&2; exit 1 ;;
  esac
  case "$file" in
    */../* | */./*) echo "uninstall: $file is not a plain path" >&2; exit 1 ;;
  esac
done <"$manifest"

while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
done <"$manifest"

# The project's own folders, deepest first: each one, and each of its
# subfolders, only while it is empty. A name with .. or an absolute path is
# refused: the list only ever names folders below the prefix.
while IFS= read -r folder || [ -n "$folder" ]; do
  [ -n "$folder" ] || continue
  case "/$folder/" in
    */../* | */./* | //*) echo "uninstall: skipping the folder '$folder': not a plain relative path" >&2; continue ;;
  esac
  [ -d "$prefix/$folder" ] || continue
  find "$prefix/$folder" -depth -type d -empty -print -delete | sed 's/^/removed folder /'
done <"$own"
