#!/usr/bin/env bash
# Drives the real program on a virtual X display: types into its fields, presses
# its buttons from the keyboard, reads results back through the clipboard,
# checks that the window is a normal top-level window and that the result
# panel is a window of its own beside it, saves a screenshot of both after an
# F test, and closes it once through the window manager and once with its
# "close" button, each time expecting exit code 0.
# Usage: real_window_check.sh PROGRAM SCREENSHOT.png
set -euo pipefail
program=$1
screenshot=$2

work=$(mktemp -d)
cleanup() {
  [ -n "${app_pid:-}" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "${wm_pid:-}" ] && kill "$wm_pid" 2>/dev/null || true
  [ -n "${x_pid:-}" ] && kill "$x_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/virtual_display.sh"
start_virtual_display "$work" 1280x800
openbox >"$work/openbox.log" 2>&1 &
wm_pid=$!

fail() {
  echo "real window check: $*" >&2
  [ -s "$work/app.log" ] && tail -n 40 "$work/app.log" >&2
  exit 1
}

start() {
  "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^F distribution$' | head -n 1) ||
    fail "the window did not appear"
  timeout 10 xdotool windowactivate --sync "$window" || true
  sleep 0.3
}

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }

# Copies the focused field's whole text and prints it.
copied() {
  keys ctrl+a ctrl+c
  sleep 0.2
  timeout 5 xclip -o -selection clipboard
}

finish() {
  local rc=0
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1"
}

# X Y W H of a window, with its frame where it has one.
frame_of() {
  xwininfo -frame -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}

# Run 1: an F test (F -> p, with the result panel beside the window, which the
# screenshot keeps), then p -> F; closed through the window manager.
start
type_line=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
case "$type_line" in *_NET_WM_WINDOW_TYPE_NORMAL*) ;; *) fail "the window is not a normal window: $type_line" ;; esac
xprop -id "$window" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the window is transient for another"
typed 5; keys Tab; typed 10; keys Tab; typed 3.5
keys Tab Tab space                 # focus on "F -> p", pressed
sleep 0.8                          # the panel appears
panel=$(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | grep -vx "$window" | head -n 1) ||
  fail "no result panel appeared"
[ -n "$panel" ] || fail "no result panel appeared"
read -r wx wy ww wh <<<"$(frame_of "$window")"
read -r px py pw ph <<<"$(frame_of "$panel")"
if [ $((px < wx + ww && wx < px + pw && py < wy + wh && wy < py + ph)) -eq 1 ]; then
  fail "the panel ($pw x $ph at $px,$py) overlaps the window ($ww x $wh at $wx,$wy)"
fi
# Both windows: the screenshot of the README.
left=$((wx < px ? wx : px)); top=$((wy < py ? wy : py))
right=$((wx + ww > px + pw ? wx + ww : px + pw)); bottom=$((wy + wh > py + ph ? wy + wh : py + ph))
import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$screenshot" || fail "no screenshot"
keys shift+Tab                     # back to the p field: the keyboard stayed with the window
p=$(copied)
[ "$p" = "0.95651" ] || fail "F -> p wrote '$p', expected 0.95651"
keys ctrl+a; typed 0.99
keys Tab Tab space                 # "p -> F"
sleep 0.5
keys shift+Tab shift+Tab shift+Tab # the F field
F=$(copied)
[ "$F" = "5.63633" ] || fail "p -> F wrote '$F', expected 5.63633"
timeout 10 wmctrl -i -c "$window" || fail "no close request"
finish "the close request"

# Run 2: closed with the "close" button.
start
keys Tab Tab Tab Tab Tab Tab space # df1 -> ... -> "close"
finish "the close button"

echo "real window check: normal window; panel ${pw}x${ph} at $px,$py beside the window at $wx,$wy;" \
  "F -> p gave $p, p -> F gave $F, both closes exit 0; screenshot $screenshot"
