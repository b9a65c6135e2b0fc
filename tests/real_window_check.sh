#!/usr/bin/env bash
# Drives the real program on a virtual X display, under two window managers
# (openbox, and icewm, which draws a task list): types into its fields, presses
# its buttons from the keyboard, reads results back through the clipboard, and
# walks the paths a user takes with the result panel: press, minimise,
# restore, press (three times); the window where the manager places it and at
# both screen edges on 1024x768 and 800x600 screens; a scale factor of 2 on
# 1280x800; a maximised window. Each time it checks with xwininfo and xprop
# that the window stays in the normal state, that the panel is wholly on the
# screen's work area and beside the window wherever a side has room, that the
# task list gets the window and not the panel, and saves a screenshot. It
# waits for what it checks (a window mapped, a state set, the panel placed),
# never for a fixed time. The window is closed once through the window manager
# and once with its "close" button, each time with exit code 0.
# Usage: real_window_check.sh PROGRAM SCREENSHOT.png [SHOTS_FOLDER]
set -euo pipefail
program=$1
screenshot=$2
shots=${3:-$(dirname "$screenshot")/window-shots}
mkdir -p "$shots"

work=$(mktemp -d)
app_pid= wm_pid= x_pid=
stop_all() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null || true
  app_pid= wm_pid= x_pid=
}
cleanup() {
  stop_all
  rm -rf "$work"
}
trap cleanup EXIT

. "$(dirname "$0")/virtual_display.sh"

scene=""
fail() {
  echo "real window check [$wm${scene:+, $scene}]: $*" >&2
  [ -s "$work/app.log" ] && tail -n 40 "$work/app.log" >&2
  if [ -n "${window:-}" ] && [ -n "${DISPLAY:-}" ]; then
    echo "the window $window: $(xwininfo -id "$window" 2>&1 | grep -E 'Map State|geometry' | tr -s ' ' | tr '\n' ' ')" >&2
    echo "its state: $(xprop -id "$window" WM_STATE _NET_WM_STATE 2>&1 | tr -s ' \t' ' ' | tr '\n' ' ')" >&2
  fi
  [ -n "${app_pid:-}" ] && { kill -0 "$app_pid" 2>/dev/null && echo "the program is running" >&2 || echo "the program has ended" >&2; }
  [ -n "${wm_pid:-}" ] && { kill -0 "$wm_pid" 2>/dev/null && echo "$wm is running" >&2 || echo "$wm has ended" >&2; }
  [ -s "$work/wm.log" ] && tail -n 20 "$work/wm.log" >&2
  [ -n "${DISPLAY:-}" ] && import -window root "$shots/failed.png" 2>/dev/null &&
    echo "real window check: the screen at the failure is $shots/failed.png" >&2
  exit 1
}


wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

wm_up() { kill -0 "$wm_pid" 2>/dev/null && wm_ready; }
wm_down() { ! kill -0 "$wm_pid" 2>/dev/null; }

# A virtual screen of SIZE with the window manager WM running on it. A
# manager that ends while it starts up (it happens now and then, with no
# message) is started again, up to three times.
start_screen() {  # SIZE WM
  start_virtual_display "$work" "$1"
  screen_size=$1
  : >"$work/wm.log"
  local attempt
  for attempt in 1 2 3; do
    "$2" >>"$work/wm.log" 2>&1 &
    wm_pid=$!
    local deadline=$((SECONDS + 20))
    until wm_up || wm_down || [ "$SECONDS" -ge "$deadline" ]; do sleep 0.05; done
    wm_up && return 0
    wm_down || fail "timed out after 20s waiting for the window manager"
    echo "real window check: $2 ended while starting (attempt $attempt); starting it again" >&2
  done
  fail "the window manager ended three times while starting"
}

# X Y W H of the screen's work area (without a task list), from the manager.
work_area() { xprop -root _NET_WORKAREA | awk -F'= ' '{split($2, a, ", "); print a[1], a[2], a[3], a[4]}'; }

wm_state() { xprop -id "$1" WM_STATE 2>/dev/null | awk '/window state:/ {print $3}'; }
is_state() { [ "$(wm_state "$1")" = "$2" ]; }
viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'IsViewable'; }

# X Y W H of a window, with its frame where it has one; and of its client area.
frame_of() {
  xwininfo -frame -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
client_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}

# The result panel: the program's other managed top-level window.
panel_id() {
  local id
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    [ $((id)) -eq $((window)) ] && continue
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $app_pid\$" && { echo $((id)); return 0; }
  done
  return 1
}
panel_shown() { local p; p=$(panel_id) && viewable "$p"; }
panel_gone() { ! panel_shown; }
# The panel is placed once its geometry stays put between two looks.
panel_placed() {
  panel_shown || return 1
  local p a b
  p=$(panel_id)
  a=$(frame_of "$p")
  sleep 0.05
  b=$(frame_of "$p")
  [ "$a" = "$b" ]
}
frame_settled() {
  local a b
  a=$(frame_of "$window")
  sleep 0.05
  b=$(frame_of "$window")
  [ "$a" = "$b" ] && [ "$(echo "$a" | cut -d' ' -f3)" -gt 0 ]
}

start_app() {  # [VAR=value ...]
  wm_up || fail "the window manager is not running"
  env "$@" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  window=$(timeout 20 xdotool search --sync --name '^F distribution$' | head -n 1) ||
    fail "the window did not appear"
  wait_until "the window in the normal state" 20 is_state "$window" Normal
  wait_until "the window framed and still" 20 frame_settled
  timeout 10 xdotool windowactivate --sync "$window" || true
  wait_until "the window focused" 10 sh -c "[ \$(xdotool getactivewindow) -eq $window ]"
}

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }

# Copies the focused field's whole text and prints it.
copied() {
  local marker="unread-$RANDOM"
  printf '%s' "$marker" | xclip -selection clipboard
  keys ctrl+a ctrl+c
  wait_until "the clipboard" 10 sh -c "[ \"\$(timeout 2 xclip -o -selection clipboard)\" != '$marker' ]"
  timeout 5 xclip -o -selection clipboard
}

finish() {
  local rc=0
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1"
}

shot() { import -window root "$shots/$wm-$1.png" || fail "no screenshot"; }

# Inputs typed from df1, focus then on "F -> p", which is pressed.
press_fp() {
  keys ctrl+a; typed "$1"; keys Tab ctrl+a; typed "$2"; keys Tab ctrl+a; typed "$3"
  wait_until "the panel hidden by the edit" 10 panel_gone
  keys Tab Tab space
  wait_until "the result panel" 20 panel_placed
}

# The window stays in the normal state: checked over a second after the panel
# is shown, which is when a window manager would iconify the window group.
stays_normal() {
  local i
  for i in $(seq 20); do
    is_state "$window" Normal || fail "the window went to the $(wm_state "$window") state after $1"
    sleep 0.05
  done
}

# The panel wholly inside the work area; beside the window, touching neither
# it nor its frame, wherever one side of the window has room for it.
check_panel() {
  local p ax ay aw ah wx wy ww wh px py pw ph room
  p=$(panel_id) || fail "no result panel"
  read -r ax ay aw ah <<<"$(work_area)"
  read -r wx wy ww wh <<<"$(frame_of "$window")"
  read -r px py pw ph <<<"$(frame_of "$p")"
  panel_geometry="${pw}x${ph} at $px,$py"
  [ "$px" -ge "$ax" ] && [ "$py" -ge "$ay" ] && [ $((px + pw)) -le $((ax + aw)) ] && [ $((py + ph)) -le $((ay + ah)) ] ||
    fail "the panel ($panel_geometry) leaves the work area ${aw}x${ah} at $ax,$ay"
  room=$((ax + aw - wx - ww > wx - ax ? ax + aw - wx - ww : wx - ax))
  if [ "$room" -ge "${1:-100000}" ]; then
    [ $((px < wx + ww && wx < px + pw && py < wy + wh && wy < py + ph)) -eq 0 ] ||
      fail "the panel ($panel_geometry) overlaps the window (${ww}x${wh} at $wx,$wy) with ${room} px of room beside it"
  fi
  xprop -id "$p" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR || fail "the panel has a task-list entry"
  xprop -id "$window" _NET_WM_STATE | grep -q _NET_WM_STATE_SKIP_TASKBAR && fail "the window has no task-list entry"
  return 0
}

frame_on_screen() {
  local ax ay aw ah wx wy ww wh
  read -r ax ay aw ah <<<"$(work_area)"
  read -r wx wy ww wh <<<"$(frame_of "$window")"
  [ "$wx" -ge "$ax" ] && [ "$wy" -ge "$ay" ] && [ $((wx + ww)) -le $((ax + aw)) ] && [ $((wy + wh)) -le $((ay + ah)) ] ||
    fail "the window's frame (${ww}x${wh} at $wx,$wy) leaves the work area"
}

# Moves the window's frame to the left or right edge of the work area.
move_to_edge() {
  local ax ay aw ah wx wy ww wh cx cy cw ch
  read -r ax ay aw ah <<<"$(work_area)"
  read -r wx wy ww wh <<<"$(frame_of "$window")"
  read -r cx cy cw ch <<<"$(client_of "$window")"
  local x=$ax
  [ "$1" = right ] && x=$((ax + aw - ww))
  wmctrl -i -r "$window" -e "0,$x,$wy,-1,-1"
  # The window has moved once its left edge is no longer where it was (the
  # frame's or, where xwininfo finds no frame, the client's, a border apart),
  # and is placed once it stays put.
  if [ $((wx - x > 4 || x - wx > 4)) -eq 1 ]; then
    wait_until "the window leaving x = $wx for the $1 edge" 10 sh -c \
      "[ \"\$(xwininfo -frame -id $window | awk '/Absolute upper-left X/ {print \$NF}')\" != $wx ]"
  fi
  wait_until "the window still at the $1 edge" 10 frame_settled
  wait_until "the panel following the window" 10 panel_placed
}

for wm in openbox icewm; do
  # Run 1: an F test, then minimise, restore and press again, three times;
  # then p -> F; closed through the window manager.
  scene="1280x800"
  start_screen 1280x800 "$wm"
  start_app
  if [ "$wm" = openbox ]; then
    type_line=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
    case "$type_line" in *_NET_WM_WINDOW_TYPE_NORMAL*) ;; *) fail "the window is not a normal window: $type_line" ;; esac
    xprop -id "$window" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the window is transient for another"
  fi
  press_fp 5 10 3.5
  stays_normal "the first press"
  check_panel 1
  # The panel's smallest width: its natural one less the plot's 80 pixels of give.
  smallest_beside=$(($(frame_of "$(panel_id)" | cut -d' ' -f3) - 80 + 4))
  if [ "$wm" = openbox ]; then
    # Both windows: the screenshot of the README.
    read -r wx wy ww wh <<<"$(frame_of "$window")"
    read -r px py pw ph <<<"$(frame_of "$(panel_id)")"
    left=$((wx < px ? wx : px)); top=$((wy < py ? wy : py))
    right=$((wx + ww > px + pw ? wx + ww : px + pw)); bottom=$((wy + wh > py + ph ? wy + wh : py + ph))
    import -window root -crop "$((right - left))x$((bottom - top))+$left+$top" +repage "$screenshot" ||
      fail "no screenshot"
  fi
  for round in 1 2 3; do
    scene="1280x800, minimise and restore $round"
    xdotool windowminimize "$window"
    wait_until "the window minimised" 10 is_state "$window" Iconic
    wait_until "the panel gone with the window" 10 panel_gone
    wmctrl -i -a "$window"
    wait_until "the window restored" 10 is_state "$window" Normal
    wait_until "the panel back with the window" 10 panel_placed
    stays_normal "the restore"
    timeout 10 xdotool windowactivate --sync "$window" || true
    keys Escape  # hides the panel, so the press is seen to show it
    wait_until "the panel hidden by Escape" 10 panel_gone
    keys space   # the focus is still on "F -> p"
    wait_until "the panel after the press" 10 panel_placed
    stays_normal "a press after a restore"
    check_panel "$smallest_beside"
  done
  shot restored
  scene="1280x800, task list"
  if [ "$wm" = icewm ]; then shot tasklist; fi
  keys shift+Tab                     # back to the p field: the keyboard stayed with the window
  p=$(copied)
  [ "$p" = "0.95651" ] || fail "F -> p wrote '$p', expected 0.95651"
  keys ctrl+a; typed 0.99
  keys Tab Tab space                 # "p -> F"
  wait_until "the panel after p -> F" 10 panel_placed
  keys shift+Tab shift+Tab shift+Tab # the F field
  F=$(copied)
  [ "$F" = "5.63633" ] || fail "p -> F wrote '$F', expected 5.63633"

  # A maximised window keeps its panel on the screen and off its title bar.
  # (The window offers no maximise button, which icewm honours; openbox
  # maximises any window it is asked to.)
  keys shift+Tab shift+Tab           # df1
  if [ "$wm" = openbox ]; then
  scene="1280x800, maximised"
  wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz
  wait_until "the window maximised" 10 sh -c "xprop -id $window _NET_WM_STATE | grep -q MAXIMIZED_VERT"
  wait_until "the maximised window still" 10 frame_settled
  press_fp 5 10 3.5
  stays_normal "a press in the maximised window"
  check_panel
  read -r cx cy cw ch <<<"$(client_of "$window")"
  read -r px py pw ph <<<"$(frame_of "$(panel_id)")"
  [ "$py" -ge "$cy" ] || fail "the panel (${pw}x${ph} at $px,$py) covers the title bar above y = $cy"
  shot maximised
  fi
  timeout 10 wmctrl -i -c "$window" || fail "no close request"
  finish "the close request"

  # Small screens: the window where the manager places it, then at each edge.
  for size in 1024x768 800x600; do
    stop_all
    scene="$size, placed by the manager"
    start_screen "$size" "$wm"
    start_app
    frame_on_screen
    press_fp 5 10 3.5
    stays_normal "the press"
    check_panel "$smallest_beside"
    shot "$size-placed"
    for edge in left right; do
      scene="$size, $edge edge"
      move_to_edge "$edge"
      check_panel "$smallest_beside"
      shot "$size-$edge"
    done
  done

  # A scale factor of 2: the window's whole frame and the panel on the screen.
  stop_all
  scene="1280x800 at scale 2"
  start_screen 1280x800 "$wm"
  start_app QT_SCALE_FACTOR=2
  frame_on_screen
  press_fp 5 10 3.5
  stays_normal "the press"
  frame_on_screen
  check_panel "$((2 * smallest_beside))"
  # Over the window here (no placement avoids its fields), but off its title bar.
  read -r cx cy cw ch <<<"$(client_of "$window")"
  read -r px py pw ph <<<"$(frame_of "$(panel_id)")"
  [ "$py" -ge "$cy" ] || fail "the panel (${pw}x${ph} at $px,$py) covers the title bar above y = $cy"
  shot scale2
  stop_all
done

# Run 2: closed with the "close" button.
wm=openbox scene="close button"
start_screen 1280x800 openbox
start_app
keys Tab Tab Tab Tab Tab Tab space # df1 -> ... -> "close"
finish "the close button"

echo "real window check: under openbox and icewm, press, minimise, restore and press keep the window normal;" \
  "the panel stays on the screen at 1280x800, 1024x768, 800x600, scale 2 and maximised, with no task-list entry;" \
  "F -> p gave $p, p -> F gave $F, both closes exit 0; screenshots in $shots"
