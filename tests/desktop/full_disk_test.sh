#!/usr/bin/env bash
# A win in the window on a full disk: the failed save is told ("No se pudo
# guardar el progreso: ..." on standard error, and over the picture), the game
# plays on, and once there is room again the save at the way out keeps the
# win. The save folder is on a small tmpfs of the test's own, filled up; the
# game in a window on an X server of its own. Skipped (77) without Xvfb or
# xdotool, or when not root (mounting the tmpfs).
#   usage: full_disk_test.sh PATH/TO/goblin-floor FIXTURES
set -uo pipefail
game=${1:?usage: full_disk_test.sh PATH/TO/goblin-floor FIXTURES} fixtures=${2:?}
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
done
[ "$(id -u)" = 0 ] || { echo "skipped: mounting a small tmpfs needs root"; exit 77; }
tmp=$(mktemp -d)
xvfb="" player="" mounted=""
cleanup() {
  [ -n "$player" ] && kill -9 "$player" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  [ -n "$mounted" ] && umount -l "$tmp/disk"
  rm -rf "$tmp"
}
trap cleanup EXIT
source "$(dirname "$0")/window.sh"
fail() {
  echo "FAIL: $*"
  sed 's/^/  game: /' "$tmp/out" 2>/dev/null | tail -n 20
  exit 1
}

mkdir -p "$tmp/disk"
mount -t tmpfs -o size=64k gf-full-disk "$tmp/disk" || { echo "skipped: cannot mount a tmpfs here"; exit 77; }
mounted=1
mkdir "$tmp/disk/saves"
head -c 1048576 /dev/zero >"$tmp/disk/filler" 2>/dev/null

start_x
# A level won on its first frame: its save comes at once.
SDL_AUDIODRIVER=dummy "$game" --scene outcome_exit --scenes-dir "$fixtures" --save-dir "$tmp/disk/saves" \
  >"$tmp/out" 2>&1 &
player=$!
window_of "$player"
for _ in $(seq 300); do grep -q "No se pudo guardar" "$tmp/out" && break; sleep 0.1; done
grep -q "^goblin-floor: No se pudo guardar el progreso: cannot write $tmp/disk/saves/progress.json: No space left on device" \
  "$tmp/out" || fail "the failed save was not told"
sleep 0.5
kill -0 "$player" 2>/dev/null || fail "the game did not play on"
[ -e "$tmp/disk/saves/progress.json" ] && fail "a progress file on a full disk"

rm "$tmp/disk/filler"
xdotool windowclose "$win"
for _ in $(seq 600); do kill -0 "$player" 2>/dev/null || break; sleep 0.1; done
kill -0 "$player" 2>/dev/null && fail "the game still runs 60 s on"
wait "$player"
status=$?
player=""
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '"outcome_exit": 3' "$tmp/disk/saves/progress.json" 2>/dev/null ||
  fail "the win was not saved once there was room: $(cat "$tmp/disk/saves/progress.json" 2>&1)"
echo "ok: $(grep -c '^goblin-floor:' "$tmp/out") lines told; the win kept at the way out"
