# What the desktop tests share, sourced by them: an X server of their own and
# the game's window on it. Both use the test's `tmp` folder and `fail`.

# An X server on a free display, told by the server itself: sets `xvfb` and DISPLAY.
start_x() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  export DISPLAY=":$(cat "$tmp/display")"
}

# The first window of the game PID, once it is open: sets `win`.
window_of() {
  win=""
  # A build with the sanitizers starts slowly.
  for _ in $(seq 600); do
    win=$(xdotool search --pid "$1" 2>/dev/null | head -n 1)
    [ -n "$win" ] && return 0
    kill -0 "$1" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  fail "no window after 60 s"
}
