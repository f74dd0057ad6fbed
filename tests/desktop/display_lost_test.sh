#!/usr/bin/env bash
# The game's window taken away from under it ends the game as a close does,
# with a word of why and never an abort on the way out:
#  - its window destroyed from outside (with no window manager, `xdotool
#    windowclose` does it): exit status 0;
#  - the X server itself gone: exit status 1, the progress kept.
# On X servers of its own; skipped (77) without Xvfb or xdotool.
#   usage: display_lost_test.sh PATH/TO/goblin-floor
set -uo pipefail
game=${1:?usage: display_lost_test.sh PATH/TO/goblin-floor}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
tmp=$(mktemp -d)
xvfb="" player=""
cleanup() {
  [ -n "$player" ] && kill -9 "$player" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $case: $*"
  sed 's/^/  game: /' "$tmp/out" 2>/dev/null | tail -n 20
  exit 1
}

# An X server on a free display, told by the server itself, and the game in
# a window on it, a few frames on.
open_game() {
  rm -f "$tmp/display"
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  [ -s "$tmp/display" ] || fail "Xvfb did not start: $(cat "$tmp/xvfb.log")"
  export DISPLAY=":$(cat "$tmp/display")"
  SDL_AUDIODRIVER=dummy "$game" --save-dir "$tmp/saves" >"$tmp/out" 2>&1 &
  player=$!
  win=""
  # A build with the sanitizers starts slowly.
  for _ in $(seq 600); do
    win=$(xdotool search --pid "$player" 2>/dev/null | head -n 1)
    [ -n "$win" ] && break
    kill -0 "$player" 2>/dev/null || fail "the game ended before its window opened"
    sleep 0.1
  done
  [ -n "$win" ] || fail "no window after 60 s"
  sleep 1
}

# The game's exit status, once it has ended by itself.
ended() {
  for _ in $(seq 600); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$player" 2>/dev/null && fail "the game still runs 60 s on"
  wait "$player"
  status=$?
  player=""
  grep -q "Assertion\|X Error of failed request" "$tmp/out" && fail "it ended on an error"
}

case="window destroyed"
open_game
xdotool windowclose "$win"
ended
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q "^goblin-floor: the window was destroyed from outside" "$tmp/out" || fail "it did not say why it ended"
echo "ok: $case: $(grep '^goblin-floor:' "$tmp/out")"
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""

case="display gone"
open_game
kill "$xvfb"
wait "$xvfb" 2>/dev/null
xvfb=""
ended
[ "$status" -eq 1 ] || fail "exit status $status"
grep -q "^goblin-floor: the connection to the display is lost; the progress is kept" "$tmp/out" ||
  fail "it did not say why it ended"
echo "ok: $case: $(grep '^goblin-floor:' "$tmp/out")"
