#!/usr/bin/env bash
# The package check's lintian step, on its own so that it can be tried on
# packages with known faults: lintian's tags on the given packages, info tags
# shown; any error or warning fails, info and pedantic tags do not.
# Usage: lintian_gate.sh DEB...
# Exits 0 and prints the tags on one line, or prints them all and exits 1.
set -euo pipefail
[ "$#" -gt 0 ] || { echo "usage: lintian_gate.sh DEB..." >&2; exit 2; }
status=0
out=$(lintian --display-info --fail-on error,warning "$@" 2>&1) || status=$?
# lintian exits 2 when a tag of a --fail-on severity was found, 1 when it
# could not check the packages at all.
case $status in
  0) echo "lintian: $(grep -v 'root privileges' <<<"$out" | tr '\n' ';' | sed 's/;$//')" ;;
  2) echo "$out" >&2; echo "lintian reports errors or warnings" >&2; exit 1 ;;
  *) echo "$out" >&2; echo "lintian could not check the packages (exit $status)" >&2; exit 1 ;;
esac
