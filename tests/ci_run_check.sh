#!/usr/bin/env bash
# Runs the continuous-integration script in a throw-away copy of the project
# with its steps replaced by stubs (the set-up script and a cmake first on
# PATH, each writing to a log that it was called), and makes one step fail at
# a time: the run must stop at that step with a non-zero status, the trap must
# name the step, and no later step may run. A run whose steps all pass must
# run them all, in order, and exit 0 without the trap's line.
# Usage: ci_run_check.sh SOURCE_DIR
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "ci run check: $*" >&2; exit 1; }

# Each row: the name, the step that fails (none, set-up, dev, asan), the
# expected exit status, the steps expected in the log, and the line expected
# on stderr (empty: no "ci: step failed" line at all).
cases=(
  "all steps pass|none|0|set-up dev asan|"
  "set-up fails|set-up|1|set-up|ci: step failed (exit 1): set-up (scripts/setup-debian.sh)"
  "dev tests fail|dev|1|set-up dev|ci: step failed (exit 1): tests (cmake --workflow --preset dev)"
  "asan tests fail|asan|1|set-up dev asan|ci: step failed (exit 1): tests under the sanitizers (cmake --workflow --preset asan)"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name failing expected_status expected_steps expected_line <<<"$row"
  copy=$work/copy
  rm -rf "$copy" "${work:?}/bin"
  mkdir -p "$copy/.ci" "$copy/scripts" "$work/bin"
  cp "$source/.ci/run" "$copy/.ci/run"
  log=$work/steps.log
  : >"$log"
  cat >"$copy/scripts/setup-debian.sh" <<STUB
#!/bin/sh
echo set-up >>"$log"
[ "$failing" != set-up ]
STUB
  # The stub cmake logs the preset of "cmake --workflow --preset NAME".
  cat >"$work/bin/cmake" <<STUB
#!/bin/sh
preset=\$3
echo "\$preset" >>"$log"
[ "\$1 \$2" = "--workflow --preset" ] || exit 3
[ "$failing" != "\$preset" ]
STUB
  chmod +x "$copy/scripts/setup-debian.sh" "$work/bin/cmake"

  status=0
  PATH=$work/bin:$PATH "$copy/.ci/run" >"$work/out" 2>"$work/err" || status=$?
  steps=$(tr '\n' ' ' <"$log" | sed 's/ $//')
  [ "$status" -eq "$expected_status" ] ||
    fail "$name: .ci/run exits $status, expected $expected_status; steps run: '$steps'; stderr: $(cat "$work/err")"
  [ "$steps" = "$expected_steps" ] ||
    fail "$name: the steps run are '$steps', expected '$expected_steps'"
  got_line=$(grep '^ci: step failed' "$work/err" || true)
  [ "$got_line" = "$expected_line" ] ||
    fail "$name: the trap printed '$got_line', expected '$expected_line'"
  echo "ci run check: $name: exit $status, steps '$steps'"
done
