#!/usr/bin/env bash
# Shows that the package check's lintian step fails on a warning and passes
# info tags: builds two tiny packages that differ in one thing, one that holds
# a data file (lintian gives it only an info tag) and one that holds nothing
# but its documentation (lintian warns: empty-binary-package), and runs the
# step on each.
# Usage: lintian_gate_check.sh LINTIAN_GATE_SCRIPT
set -euo pipefail
gate=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "lintian gate check: $*" >&2; exit 1; }
umask 022

make_deb() {  # NAME WITH_DATA(yes|no): prints the package's path
  local name=$1 with_data=$2 root=$work/$1 package=fdist-lintian-probe
  local doc=$root/usr/share/doc/$package
  mkdir -p "$root/DEBIAN" "$doc"
  cat >"$root/DEBIAN/control" <<CONTROL
Package: $package
Version: 1.0.0
Architecture: all
Maintainer: Package Check <package-check@lists.invalid>
Section: misc
Priority: optional
Description: probe for the package check's lintian step
 A package made only to see what lintian says of it.
CONTROL
  cat >"$doc/copyright" <<COPYRIGHT
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: $package

Files: *
Copyright: 2026 Package Check
License: MIT
 Permission is hereby granted.
COPYRIGHT
  printf '%s (1.0.0) unstable; urgency=medium\n\n  * Probe.\n\n -- Package Check <package-check@lists.invalid>  Sun, 20 Dec 2026 18:00:00 +0000\n' \
    "$package" | gzip -9n >"$doc/changelog.gz"
  if [ "$with_data" = yes ]; then
    mkdir -p "$root/usr/share/$package"
    echo 'data' >"$root/usr/share/$package/data.txt"
  fi
  (cd "$root" && find usr -type f -exec md5sum {} + >DEBIAN/md5sums)
  dpkg-deb --root-owner-group --build "$root" "$work/$name.deb" >/dev/null
  echo "$work/$name.deb"
}

# Each row: the name, whether the package holds a data file, the step's
# expected exit status, and a tag its output must name.
cases=(
  "info tag only|yes|0|I: fdist-lintian-probe: package-contains-documentation-outside-usr-share-doc"
  "one warning|no|1|W: fdist-lintian-probe: empty-binary-package"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name with_data expected tag <<<"$row"
  deb=$(make_deb "${name// /-}" "$with_data")
  status=0
  out=$("$gate" "$deb" 2>&1) || status=$?
  [ "$status" -eq "$expected" ] ||
    fail "$name: the lintian step exits $status, expected $expected; it printed: $out"
  grep -qF -- "$tag" <<<"$out" || fail "$name: the lintian step's output does not name '$tag': $out"
  echo "lintian gate check: $name: exit $status, as expected"
done
