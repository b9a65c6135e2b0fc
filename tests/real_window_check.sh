#!/usr/bin/env bash
# Drives the real program in real window systems: under X11 on a virtual
# display with two window managers (openbox, and icewm, which draws a task
# list), and natively under Wayland with compositors nested on a virtual
# display (weston's X11 backend, GNOME's mutter, and KWin where it is
# installed), typing with xdotool. On each it walks the paths a user takes:
# press, edit, press, Escape, press, minimise and restore, drag; and checks
# that the program has one top-level window throughout, that the window
# widens to show the result panel and keeps its size while a field is
# edited, that Escape gives it back its specified size, and that the
# keyboard stays with the window (typing into df1 right after a press
# changes df1). Under X11 it reads the fields back through the clipboard and
# the windows with xwininfo and xprop, and checks that the window stays on
# the screen's work area at 1280x800, 1024x768, 800x600 and a scale factor
# of 2; under Wayland it reads the window's size and keyboard focus from the
# program's own protocol log (WAYLAND_DEBUG) and what it shows from
# screenshots. It saves a screenshot of every step and waits for what it
# checks, never for a fixed time. weston must run; a compositor that is not
# installed or does not start here is skipped with the reason printed. The
# window is closed through the window manager, with its "close" button and
# from the keyboard, each time with exit code 0.
# Usage: real_window_check.sh PROGRAM SCREENSHOT.png [SHOTS_FOLDER]
set -euo pipefail
program=$1
screenshot=$2
shots=${3:-$(dirname "$screenshot")/window-shots}
mkdir -p "$shots"

work=$(mktemp -d)
app_pid= wm_pid= x_pid= bus_pid=
stop_all() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null && wait "$app_pid" 2>/dev/null || true
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null || true
  [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
  [ -n "$x_pid" ] && kill "$x_pid" 2>/dev/null && wait "$x_pid" 2>/dev/null || true
  app_pid= wm_pid= x_pid= bus_pid=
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
  [ -s "$work/app.log" ] && grep -v '^\[' "$work/app.log" | tail -n 40 >&2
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

keys() { xdotool key --delay 30 "$@"; }
typed() { xdotool type --delay 30 "$1"; }

finish() {
  local rc=0
  timeout 20 tail --pid="$app_pid" -f /dev/null || fail "the program did not end"
  wait "$app_pid" || rc=$?
  app_pid=
  [ "$rc" -eq 0 ] || fail "exit code $rc after $1"
}

shot() { import -window root "$shots/$wm-$1.png" || fail "no screenshot"; }

# ---------------------------------------------------------------- X11 ----

wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wm_up() { kill -0 "$wm_pid" 2>/dev/null && wm_ready; }
wm_down() { ! kill -0 "$wm_pid" 2>/dev/null; }

# A virtual screen of SIZE with the window manager WM running on it. A
# manager that ends while it starts up (it happens now and then, with no
# message) is started again, up to three times.
start_screen() {  # SIZE WM
  start_virtual_display "$work" "$1"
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

# X Y W H of a window, with its frame where it has one; and of its client area.
# The frame from the client and the manager's _NET_FRAME_EXTENTS (left,
# right, top, bottom), none where it has set none yet.
frame_of() {
  local x y w h l=0 r=0 t=0 b=0 extents
  read -r x y w h <<<"$(client_of "$1")"
  extents=$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | grep -o '= .*' | tr -d '=,') || true
  [ -n "$extents" ] && read -r l r t b <<<"$extents"
  echo $((x - l)) $((y - t)) $((w + l + r)) $((h + t + b))
}
client_of() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /^ *Width/ {w=$NF} /^ *Height/ {h=$NF} END {print x, y, w, h}'
}
client_width() { client_of "$window" | cut -d' ' -f3; }
left_not() { [ "$(frame_of "$window" | cut -d' ' -f1)" -ne "$1" ]; }
frame_settled() {
  local a b
  a=$(frame_of "$window")
  sleep 0.05
  b=$(frame_of "$window")
  [ "$a" = "$b" ] && [ "$(echo "$a" | cut -d' ' -f3)" -gt 0 ]
}

# The program's managed top-level windows, from the manager's client list.
program_windows() {
  local id n=0
  for id in $(xprop -root _NET_CLIENT_LIST | grep -o '0x[0-9a-f]*'); do
    xprop -id "$id" _NET_WM_PID 2>/dev/null | grep -q "= $app_pid\$" && n=$((n + 1))
  done
  echo "$n"
}
one_window() { [ "$(program_windows)" -eq 1 ] || fail "$(program_windows) top-level windows after $1"; }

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
  specified_width=$(client_width)
}

# Copies the focused field's whole text and prints it.
copied() {
  local marker="unread-$RANDOM"
  printf '%s' "$marker" | xclip -selection clipboard
  keys ctrl+a ctrl+c
  wait_until "the clipboard" 10 sh -c "[ \"\$(timeout 2 xclip -o -selection clipboard)\" != '$marker' ]"
  timeout 5 xclip -o -selection clipboard
}

grown() { [ "$(client_width)" -gt "$specified_width" ] && frame_settled; }
specified() { [ "$(client_width)" -eq "$specified_width" ] && frame_settled; }

# Inputs typed from df1, focus then on "F -> p", which is pressed.
press_fp() {
  keys ctrl+a; typed "$1"; keys Tab ctrl+a; typed "$2"; keys Tab ctrl+a; typed "$3"
  keys Tab Tab space
  wait_until "the window grown to show the panel" 20 grown
}

# The window's frame wholly inside the work area.
frame_on_screen() {
  local ax ay aw ah wx wy ww wh
  read -r ax ay aw ah <<<"$(work_area)"
  read -r wx wy ww wh <<<"$(frame_of "$window")"
  window_geometry="${ww}x${wh} at $wx,$wy"
  [ "$wx" -ge "$ax" ] && [ "$wy" -ge "$ay" ] && [ $((wx + ww)) -le $((ax + aw)) ] && [ $((wy + wh)) -le $((ay + ah)) ] ||
    fail "the window's frame ($window_geometry) leaves the work area ${aw}x${ah} at $ax,$ay after $1"
}

# Moves the window's frame to the right edge of the work area.
move_to_right_edge() {
  local ax ay aw ah wx wy ww wh
  read -r ax ay aw ah <<<"$(work_area)"
  read -r wx wy ww wh <<<"$(frame_of "$window")"
  wmctrl -i -r "$window" -e "0,$((ax + aw - ww)),$wy,-1,-1"
  wait_until "the window at the right edge" 10 left_not "$wx"
  wait_until "the window still at the right edge" 10 frame_settled
}

# The window dragged by its title bar by DX, DY.
drag_by() {
  local fx fy fw fh cx cy cw ch
  read -r fx fy fw fh <<<"$(frame_of "$window")"
  read -r cx cy cw ch <<<"$(client_of "$window")"
  xdotool mousemove --sync $((fx + 60)) $(((fy + cy) / 2))
  xdotool mousedown 1
  xdotool mousemove_relative --sync -- $(($1 / 2)) $(($2 / 2))
  xdotool mousemove_relative --sync -- $(($1 - $1 / 2)) $(($2 - $2 / 2))
  # Released once the manager has moved the frame, so that no motion is lost.
  wait_until "the window dragged" 10 left_not "$fx"
  xdotool mouseup 1
  wait_until "the dragged window still" 10 frame_settled
}

x11_run() {  # WM
  wm=$1
  scene="1280x800"
  start_screen 1280x800 "$wm"
  start_app
  if [ "$wm" = openbox ]; then
    type_line=$(xprop -id "$window" _NET_WM_WINDOW_TYPE)
    case "$type_line" in *_NET_WM_WINDOW_TYPE_NORMAL*) ;; *) fail "the window is not a normal window: $type_line" ;; esac
    xprop -id "$window" WM_TRANSIENT_FOR | grep -q 'not found' || fail "the window is transient for another"
  fi
  one_window "the start"
  shot opened
  press_fp 5 10 3.5
  one_window "the press"
  frame_on_screen "the press"
  grown_width=$(client_width)
  [ "$(xdotool getactivewindow)" -eq "$window" ] || fail "the window lost the focus to the press"
  shot pressed
  [ "$wm" = openbox ] && import -window "$window" -frame "$screenshot"
  if [ "$wm" = icewm ]; then shot tasklist; fi

  scene="1280x800, edit"
  keys shift+Tab shift+Tab shift+Tab shift+Tab End  # df1, from "F -> p"
  typed 7
  df1=$(copied)
  [ "$df1" = "57" ] || fail "typing 7 into df1 after the press gave '$df1', expected 57"
  [ "$(client_width)" -eq "$grown_width" ] || fail "the window changed its width while a field was edited"
  shot edited
  keys Tab Tab Tab Tab space                        # "F -> p" again
  wait_until "the window after the second press" 10 grown
  keys shift+Tab                                    # p
  p=$(copied)
  case "$p" in 0.95651 | "") fail "the second press wrote '$p' for df1 = 57" ;; esac
  keys Tab                                          # "F -> p"
  scene="1280x800, Escape"
  keys Escape
  wait_until "the specified size after Escape" 10 specified
  shot escaped
  keys space
  wait_until "the window grown by the press after Escape" 10 grown

  for round in 1 2; do
    scene="1280x800, minimise and restore $round"
    width=$(client_width)
    xdotool windowminimize "$window"
    wait_until "the window minimised" 10 is_state "$window" Iconic
    wmctrl -i -a "$window"
    wait_until "the window restored" 10 is_state "$window" Normal
    wait_until "the restored window still" 10 frame_settled
    [ "$(client_width)" -eq "$width" ] || fail "the restored window is $(client_width) wide, was $width"
    one_window "a restore"
    timeout 10 xdotool windowactivate --sync "$window" || true
    keys space                                      # the focus is still on "F -> p"
    wait_until "a press after the restore" 10 grown
  done
  shot restored

  scene="1280x800, drag"
  drag_by -200 -100
  one_window "the drag"
  frame_on_screen "the drag"
  shot dragged
  timeout 10 wmctrl -i -c "$window" || fail "no close request"
  finish "the close request"

  # Small screens: the window where the manager places it and at the right
  # edge, where it grows leftwards.
  for size in 1024x768 800x600; do
    stop_all
    scene="$size"
    start_screen "$size" "$wm"
    start_app
    frame_on_screen "the start"
    press_fp 5 10 3.5
    frame_on_screen "the press"
    shot "$size-placed"
    keys Escape
    wait_until "the specified size after Escape" 10 specified
    move_to_right_edge
    keys space
    wait_until "the window grown at the right edge" 20 grown
    frame_on_screen "a press at the right edge"
    one_window "the press"
    shot "$size-right"
  done

  # A scale factor of 2 on 1280x800: the whole window on the screen.
  stop_all
  scene="1280x800 at scale 2"
  start_screen 1280x800 "$wm"
  start_app QT_SCALE_FACTOR=2
  frame_on_screen "the start"
  press_fp 5 10 3.5
  frame_on_screen "the press"
  one_window "the press"
  shot scale2
  keys shift+Tab shift+Tab shift+Tab shift+Tab End
  typed 7
  df1=$(copied)
  [ "$df1" = "57" ] || fail "typing 7 into df1 after the press gave '$df1', expected 57"
  stop_all
}

# ------------------------------------------------------------ Wayland ----

# What the program's protocol log says: the window's last width as the
# program sets it, its top-level surfaces, and keyboard focus in and out.
wl_width() { grep -o 'set_window_geometry([^)]*)' "$work/app.log" | tail -n 1 | tr -d '()' | awk -F', *' '{print $3}'; }
toplevels() { grep -c 'get_toplevel(' "$work/app.log" || true; }
focus_entries() { grep -c 'wl_keyboard@[0-9]*\.enter(' "$work/app.log" || true; }
focus_leaves() { grep -c 'wl_keyboard@[0-9]*\.leave(' "$work/app.log" || true; }

# The screen below the compositor's own panel (weston's, with its clock).
screen_now() {  # FILE
  import -window root "$work/full.png" && convert "$work/full.png" -crop "1280x$((800 - top_strip))+0+$top_strip" +repage "$1"
}
# Where two screenshots differ (white), without the corner where the
# pointer is parked, which some compositors draw differently from one
# screenshot to the next.
difference() {  # A B OUT
  convert "$1" "$2" -compose difference -composite -threshold 5% -fill black \
    -draw "rectangle 0,$((800 - top_strip - 40)) 40,$((800 - top_strip))" "$3"
}
# Pixels that differ between two screenshots, within a region W H X Y.
changed_pixels() {  # A B [W H X Y]
  local region=${3:+-crop ${3}x${4}+${5}+${6} +repage}
  difference "$1" "$2" "$work/difference.png"
  # shellcheck disable=SC2086
  convert "$work/difference.png" $region -format '%[fx:int(mean*w*h+0.5)]' info:
}
# X Y W H of the region where two screenshots differ.
changed_box() {  # A B
  difference "$1" "$2" "$work/difference.png"
  convert "$work/difference.png" -format '%@' info: | tr 'x+' '  ' | awk '{print $3, $4, $1, $2}'
}
# The screen is still once two screenshots a moment apart differ in no more
# than a text cursor's pixels.
screen_still() {
  screen_now "$work/still-a.png"
  sleep 0.15
  screen_now "$work/still-b.png"
  [ "$(changed_pixels "$work/still-a.png" "$work/still-b.png")" -lt 80 ]
}
# The compositor's desktop drawn (a background of many colours, not the
# black of a screen still starting) and still.
desktop_drawn() { screen_still && [ "$(convert "$work/still-b.png" -format '%k' info:)" -gt 8 ]; }
# X Y W H of the window: where the screen differs from the empty desktop.
window_box() {
  park_pointer  # where it was on the desktop's screenshot
  screen_now "$work/now.png"
  [ "$(changed_pixels "$work/desktop.png" "$work/now.png")" -gt 1000 ] || return 1
  # Without specks of a few pixels (a background redrawn not quite alike).
  convert "$work/difference.png" -morphology Open Square:2 -format '%@' info: | tr 'x+' '  ' |
    awk '{print $3, $4, $1, $2}'
}
window_shown() { window_box >/dev/null; }
window_left_not() {
  local box
  box=$(window_box) || return 1
  [ "${box%% *}" != "$1" ]
}
window_gone() { ! window_box >/dev/null; }
wider_than() { [ "$(wl_width)" -gt "$1" ] && screen_still; }
width_is() { [ "$(wl_width)" -eq "$1" ] && screen_still; }
# The screen in the region W H X Y no longer as in the screenshot FILE.
region_changed() {  # FILE W H X Y
  screen_now "$work/now.png"
  [ "$(changed_pixels "$1" "$work/now.png" "$2" "$3" "$4" "$5")" -gt 40 ]
}
# The pointer, whatever the compositor makes of X pointer motion (weston's
# X11 backend takes it as relative), sent to the screen's bottom-right corner
# by a motion across the whole screen, then moved to X Y.
pointer_to() {
  xdotool mousemove 0 0
  xdotool mousemove 1279 799
  xdotool mousemove "$1" "$2"
}
# The pointer moved to X Y on the window's title bar, once the program has
# seen it there: its last pointer event in the top 30 pixels of its surface
# (the compositor now and then drops a motion after a drag: moved again, up
# to three times, a pixel apart).
pointer_in_title_bar() {
  grep -E 'wl_pointer@[0-9]*\.(enter|motion)\(' "$work/app.log" | tail -n 1 |
    awk -F'[(,)]' '{y = $(NF - 1) + 0; exit !(y >= 0 && y < 30)}'
}
pointer_onto() {  # X Y WHAT
  local attempt deadline
  for attempt in 0 1 2; do
    pointer_to $(($1 + attempt)) "$2"
    deadline=$((SECONDS + 4))
    until pointer_in_title_bar; do
      [ "$SECONDS" -lt "$deadline" ] || continue 2
      sleep 0.05
    done
    return 0
  done
  fail "the program saw no pointer over $3"
}
# Parked at the bottom-left corner, over no window and no panel.
park_pointer() { pointer_to 0 799; }

skip() {
  echo "real window check: $wm skipped: $*" >&2
  skipped+=("$wm ($*)")
  stop_all
}

# Starts the compositor NAME nested on a new virtual display; 0 when it
# runs, 1 when it is not installed or did not start (with skip called).
start_compositor() {
  wm=$1 scene="starting"
  start_virtual_display "$work" 1280x800
  export XDG_RUNTIME_DIR="$work/runtime-$wm"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
  socket=wayland-fdist
  : >"$work/wm.log"
  top_strip=0
  case "$wm" in
    weston)
      command -v weston >/dev/null || fail "weston is not installed (scripts/setup-debian.sh installs it)"
      # No on-screen keyboard over the desktop (weston starts one for text fields).
      printf '[core]\nidle-time=0\n[input-method]\npath=\n' >"$work/weston.ini"
      weston --config="$work/weston.ini" --backend=x11-backend.so --width=1280 --height=800 --idle-time=0 \
        --socket="$socket" >"$work/wm.log" 2>&1 &
      wm_pid=$!
      top_strip=34 ;;
    mutter)
      command -v mutter >/dev/null || { skip "mutter is not installed"; return 1; }
      command -v dbus-launch >/dev/null || { skip "dbus-launch (dbus-x11) is not installed"; return 1; }
      eval "$(dbus-launch --sh-syntax)"
      bus_pid=$DBUS_SESSION_BUS_PID
      MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x800 XDG_SESSION_TYPE=wayland \
        mutter --nested --wayland --no-x11 --wayland-display "$socket" >"$work/wm.log" 2>&1 &
      wm_pid=$! ;;
    kwin)
      command -v kwin_wayland >/dev/null || { skip "kwin_wayland is not installed"; return 1; }
      # A copy of the binary carries none of the file capabilities that make
      # KWin refuse to start as root.
      cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
      KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1280 --height 800 \
        --socket "$socket" >"$work/wm.log" 2>&1 &
      wm_pid=$! ;;
  esac
  local deadline=$((SECONDS + 30))
  until [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! kill -0 "$wm_pid" 2>/dev/null || [ "$SECONDS" -ge "$deadline" ]; do
    sleep 0.05
  done
  if ! [ -S "$XDG_RUNTIME_DIR/$socket" ] || ! kill -0 "$wm_pid" 2>/dev/null; then
    [ "$wm" = weston ] && fail "weston did not start"
    skip "it did not start within 30 s: $(tail -n 3 "$work/wm.log" | tr '\n' ' ')"
    return 1
  fi
  park_pointer
  wait_until "the desktop drawn" 30 desktop_drawn
  screen_now "$work/desktop.png"
  return 0
}

wayland_run() {  # NAME
  start_compositor "$1" || return 0
  scene="1280x800"
  # In a sanitizer build, no leak check at exit: Qt's Wayland plugin leaves
  # its protocol objects and keymap to the end of the process, partly from a
  # plugin unloaded before the check could name it.
  env QT_QPA_PLATFORM=wayland WAYLAND_DISPLAY="$socket" WAYLAND_DEBUG=client \
    ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$program" >"$work/app.log" 2>&1 &
  app_pid=$!
  wait_until "the window focused" 30 sh -c "grep -q 'wl_keyboard@[0-9]*\.enter(' '$work/app.log'"
  wait_until "the window drawn" 30 window_shown
  wait_until "the window still" 30 screen_still
  local specified grown x y w h bx by bw bh
  specified=$(wl_width)
  shot opened

  typed 5; keys Tab; typed 10; keys Tab; typed 3.5; keys Tab Tab space
  wait_until "the window grown to show the panel" 20 wider_than "$specified"
  grown=$(wl_width)
  [ "$(focus_leaves)" -eq 0 ] || fail "the window lost the keyboard focus with the press"
  read -r x y w h <<<"$(window_box)"
  shot pressed
  # The grown width is the program's own (the screenshot ends at the screen's
  # right edge); the compositor keeps the window's place, so a window that
  # widens in place may pass that edge.
  placement="at $x,$((y + top_strip)), ${grown} wide"
  [ $((x + grown)) -le 1280 ] ||
    placement="$placement ($((x + grown - 1280)) pixels past the screen's right edge: the compositor keeps the window's place)"

  # Typing into df1 right after the press: the controls show it, the window
  # keeps its size, and the panel greys its answer.
  scene="1280x800, edit"
  keys shift+Tab shift+Tab shift+Tab shift+Tab End  # df1, from "F -> p"
  wait_until "the focus in df1" 10 screen_still
  screen_now "$work/before-edit.png"
  typed 777
  local controls=$((specified < w ? specified : w))
  # df1's row: below the decoration's title bar (about 30 pixels), 31 to 56
  # pixels into the client area.
  wait_until "df1 showing the typed digits" 10 region_changed "$work/before-edit.png" "$controls" 36 "$x" $((y + 55))
  wait_until "the edited window still" 10 screen_still
  screen_now "$work/edited.png"
  [ "$(wl_width)" -eq "$grown" ] || fail "the window changed its width while a field was edited"
  convert "$work/before-edit.png" -crop "${controls}x36+$x+$((y + 55))" +repage "$work/df1-before.png"
  convert "$work/edited.png" -crop "${controls}x36+$x+$((y + 55))" +repage "$work/df1-after.png"
  read -r bx by bw bh <<<"$(changed_box "$work/df1-before.png" "$work/df1-after.png")"
  [ "$bw" -ge 15 ] || fail "typing 777 into df1 changed only ${bw}x${bh} pixels of its row"
  [ "$(changed_pixels "$work/before-edit.png" "$work/edited.png" $((w - controls)) "$h" $((x + controls)) "$y")" -gt 200 ] ||
    fail "the panel did not grey its answer after the edit"
  shot edited

  scene="1280x800, second press"
  keys Tab Tab Tab Tab space
  wait_until "the panel's answer for the edited fields" 10 region_changed "$work/edited.png" \
    $((w - controls)) "$h" $((x + controls)) "$y"
  wait_until "the window still" 10 screen_still
  shot pressed-again
  scene="1280x800, Escape"
  keys Escape
  wait_until "the specified size after Escape" 10 width_is "$specified"
  shot escaped
  keys space
  wait_until "the window grown by the press after Escape" 10 wider_than "$specified"
  grown=$(wl_width)

  # Dragged by its title bar to the screen's left, so that all of it shows.
  scene="1280x800, drag"
  read -r x y w h <<<"$(window_box)"
  local tx=40 ty=60
  [ "$x" -gt 100 ] || tx=200
  pointer_onto $((x + 100)) $((y + top_strip + 12)) "the title bar"
  local moves
  moves=$(grep -c 'xdg_toplevel@[0-9]*\.move(' "$work/app.log" || true)
  xdotool mousedown 1
  # The decoration asks the compositor to move the window on the press; the
  # motion counts once the compositor has the request.
  wait_until "the decoration asking to move the window" 10 sh -c \
    "[ \$(grep -c 'xdg_toplevel@[0-9]*\.move(' '$work/app.log') -gt $moves ]"
  xdotool mousemove_relative -- $(((tx - x) / 2)) $(((ty - y) / 2))
  xdotool mousemove_relative -- $(((tx - x) - (tx - x) / 2)) $(((ty - y) - (ty - y) / 2))
  xdotool mouseup 1
  wait_until "the window moved" 10 window_left_not "$x"
  wait_until "the dragged window still" 10 screen_still
  read -r x y w h <<<"$(window_box)"
  shot dragged

  # Minimised with the decoration's button (under mutter with Super+H),
  # restored with Super+Tab.
  scene="1280x800, minimise and restore"
  local entries
  entries=$(focus_entries)
  if [ "$wm" = mutter ]; then
    keys super+h  # GNOME's key for it
  else
    # The click counts once the decoration knows the pointer is on its button.
    pointer_onto $((x + w - 63)) $((y + top_strip + 14)) "the minimise button"
    xdotool click 1
  fi
  wait_until "the window minimised" 10 window_gone
  [ "$(focus_leaves)" -ge 1 ] || fail "the minimised window kept the keyboard focus"
  shot minimised
  keys super+Tab
  wait_until "the window restored" 10 window_shown
  wait_until "the keyboard focus back with the window" 10 sh -c \
    "[ \$(grep -c 'wl_keyboard@[0-9]*\.enter(' '$work/app.log') -gt $entries ]"
  wait_until "the restored window still" 10 screen_still
  [ "$(wl_width)" -eq "$grown" ] || fail "the restored window is $(wl_width) wide, was $grown"
  shot restored

  [ "$(toplevels)" -eq 1 ] || fail "$(toplevels) top-level windows"
  keys Tab Tab space                                # "close", from "F -> p"
  finish "the close button"
  ran+=("$wm (window $placement)")
  stop_all
}

ran=() skipped=()
for wm in openbox icewm; do
  x11_run "$wm"
  ran+=("$wm")
done
for compositor in weston mutter kwin; do
  wayland_run "$compositor"
done

# Closed with the "close" button under X11 too.
wm=openbox scene="close button"
start_screen 1280x800 openbox
start_app
keys Tab Tab Tab Tab Tab Tab space # df1 -> ... -> "close"
finish "the close button"

echo "real window check: ran under ${ran[*]}; one top-level window, the window widened by each press, kept its size" \
  "while df1 took the typed keys, back to its size on Escape, through minimise, restore and a drag;" \
  "F -> p gave $p for df1 = 57; screenshots in $shots"
[ ${#skipped[@]} -eq 0 ] || echo "real window check: skipped ${skipped[*]}"
