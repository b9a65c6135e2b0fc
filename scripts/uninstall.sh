#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as listed in the build's
# install_manifest.txt, then every folder that this leaves empty, up to (not
# including) the installation prefix.
# Usage: scripts/uninstall.sh [BUILD_DIR [PREFIX]]
#   BUILD_DIR defaults to build/release, PREFIX to the build's
#   CMAKE_INSTALL_PREFIX; give the PREFIX of an install made with --prefix.
#   Run as root, or prefix sudo, for a prefix such as /usr/local.
set -euo pipefail
build=${1:-build/release}
manifest=$build/install_manifest.txt
[ -f "$manifest" ] || { echo "uninstall: no $manifest: nothing was installed from $build" >&2; exit 1; }
prefix=${2:-$(sed -n 's/^CMAKE_INSTALL_PREFIX:PATH=//p' "$build/CMakeCache.txt")}
prefix=${prefix%/}
while IFS= read -r file || [ -n "$file" ]; do
  case "$file" in
    "$prefix"/*) ;;
    *) echo "uninstall: $file is not under $prefix; give the prefix it was installed to" >&2; exit 1 ;;
  esac
done <"$manifest"

folders=()
while IFS= read -r file || [ -n "$file" ]; do
  [ -n "$file" ] || continue
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "removed $file"
  fi
  folders+=("$(dirname "$file")")
done <"$manifest"

# Deepest folders first, each one only while it is empty and inside the prefix.
printf '%s\n' "${folders[@]}" | sort -u -r | while IFS= read -r dir; do
  while [ "$dir" != "$prefix" ] && [ "${dir#"$prefix"/}" != "$dir" ] && [ -d "$dir" ] &&
        [ -z "$(ls -A "$dir")" ]; do
    rmdir -- "$dir"
    echo "removed folder $dir"
    dir=$(dirname "$dir")
  done
done
