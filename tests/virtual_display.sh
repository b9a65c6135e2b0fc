# Shared by the checks that run the real program: sourced, not run.
# start_virtual_display WORK SIZE starts Xvfb on a free display (Xvfb writes
# its number to the descriptor it is given; fails if it has not within 20 s),
# exports DISPLAY and XDG_RUNTIME_DIR=WORK for the program (and unsets
# WAYLAND_DISPLAY, so that Qt takes the X display), and sets x_pid for the
# caller's cleanup.
start_virtual_display() {
  local work=$1 size=$2
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp >"$work/xvfb.log" 2>&1 &
  x_pid=$!
  for _ in $(seq 400); do [ -s "$work/display" ] && break; sleep 0.05; done
  [ -s "$work/display" ] || { echo "Xvfb named no display within 20 s" >&2; return 1; }
  export DISPLAY=":$(cat "$work/display")" XDG_RUNTIME_DIR=$work
  unset QT_QPA_PLATFORM WAYLAND_DISPLAY
}

# wait_until WHAT SECONDS COMMAND... polls COMMAND every 0.05 s until it
# succeeds, and calls the caller's fail with WHAT after SECONDS: under load
# the display, the window and its properties come late, so nothing waits a
# fixed time.
wait_until() {
  local what=$1 seconds=$2
  shift 2
  local deadline=$((SECONDS + seconds))
  until "$@" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "timed out after ${seconds}s waiting for $what"
    sleep 0.05
  done
}
