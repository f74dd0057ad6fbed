#!/usr/bin/env bash
# The game's window taken away from under it ends the game as a close does,
# with a word of why, the progress kept and never an abort on the way out:
#  - its window destroyed from outside (with no window manager, `xdotool
#    windowclose` does it): exit status 0;
#  - the X server itself gone: exit status 1.
# Each time the first tavern level is played, tables out, route button and
# a one-point route for Hink, to Play, which puts right a helmet total
# altered outside the game (5 for ratings that add up to 3): the progress
# then has something to keep that only the way out saves. On X servers of
# its own; skipped (77) without Xvfb or xdotool.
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
source "$(dirname "$0")/window.sh"
fail() {
  echo "FAIL: $case: $*"
  sed 's/^/  game: /' "$tmp/out" 2>/dev/null | tail -n 20
  exit 1
}

# Where the level shows what the test presses, on the 1280 x 720 canvas
# (the window's own pixels here: it opens at that size, at the corner).
declare -A at=(
  [MesaT1_1]="335.07462,279.40298" [MesaT1_2]="335.07462,349.25375" [MesaT2_1]="335.07462,419.1045"
  [gp_4_2]="684.32837,483.5821" [gp_7_7]="845.5224,214.92538" [gp_7_3]="845.5224,429.85077"
  [BotonRuta]="1150,589" [BotonPlay]="1150,667"
  [HinkBut]="49,46" [gP_1]="576.86566,644.7761" [gp_2_0]="576.86566,591.0448" [gp_1_0]="523.13434,591.0448"
)
{
  echo "load Taberna_LVL1"
  echo "frames 1"
  for name in "${!at[@]}"; do echo "expect screen name:$name == ${at[$name]}"; done
} >"$tmp/where.gfs"
case="the level's layout"
"$game" --headless --script "$tmp/where.gfs" --save-dir "$tmp/where" >"$tmp/out" 2>&1 ||
  fail "the positions this test presses have moved; the runner says where they are now"
# Whole pixels, as the pointer has them.
px() { local p=${at[$1]}; printf '%.0f %.0f' "${p%,*}" "${p#*,}"; }

# An X server on a free display, told by the server itself, and the game in
# a window on it, played to Play.
open_game() {
  rm -rf "$tmp/saves"
  mkdir -p "$tmp/saves"
  printf '{ "Taberna_LVL1": 3, "cantidadCascos": 5 }\n' >"$tmp/saves/progress.json"
  start_x
  SDL_AUDIODRIVER=dummy "$game" --scene Taberna_LVL1 --save-dir "$tmp/saves" >"$tmp/out" 2>&1 &
  player=$!
  window_of "$player"
  sleep 1
  for move in "MesaT1_1 gp_4_2" "MesaT1_2 gp_7_7" "MesaT2_1 gp_7_3"; do
    set -- $move
    xdotool mousemove --window "$win" $(px "$1") mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5; do
      read -r x0 y0 <<<"$(px "$1")"
      read -r x1 y1 <<<"$(px "$2")"
      xdotool mousemove --window "$win" $((x0 + (x1 - x0) * step / 5)) $((y0 + (y1 - y0) * step / 5))
      sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.3
  done
  xdotool mousemove --window "$win" $(px BotonRuta) click 1
  sleep 4
  xdotool mousemove --window "$win" $(px HinkBut) click 1
  sleep 0.3
  xdotool mousemove --window "$win" $(px gP_1) mousedown 1
  for p in gp_2_0 gp_1_0; do
    sleep 0.2
    xdotool mousemove --window "$win" $(px "$p")
  done
  sleep 0.2
  xdotool mouseup 1
  sleep 1.5
  xdotool mousemove --window "$win" $(px BotonPlay) click 1
  sleep 1
}

kept() {
  grep -q '"cantidadCascos": 3' "$tmp/saves/progress.json" ||
    fail "the progress was not kept: $(tr -d '\n' <"$tmp/saves/progress.json")"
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
kept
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
kept
echo "ok: $case: $(grep '^goblin-floor:' "$tmp/out")"
