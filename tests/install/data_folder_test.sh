#!/usr/bin/env bash
# The built program finds its data, says which folder it uses, and stops with
# a clear message when GOBLIN_FLOOR_DATA names a folder without the game's files.
#   usage: data_folder_test.sh PATH/TO/goblin-floor SOURCE_TREE
set -uo pipefail
program=$(realpath "${1:?usage: data_folder_test.sh PROGRAM SOURCE_TREE}")
source=${2:?usage: data_folder_test.sh PROGRAM SOURCE_TREE}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -p "$tmp/nothing/scenes"
cd "$tmp"

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
# NAME WANT_STATUS WANT_TEXT -- COMMAND...
check() {
  local name=$1 want=$2 text=$3
  shift 4
  local out status
  out=$("$@" 2>&1 </dev/null)
  status=$?
  [ "$status" = "$want" ] && grep -qF -- "$text" <<<"$out" ||
    fail "$name: status $status (want $want), wanted \"$text\" in:"$'\n'"$out"
}

check "help from the build" 0 "data folder: $source (the source tree, run from its build)" -- \
  env -u GOBLIN_FLOOR_DATA "$program" --help
check "the variable, in the log" 0 "data folder $source (GOBLIN_FLOOR_DATA)" -- \
  env GOBLIN_FLOOR_DATA="$source" "$program" --headless --frames 1 --log --save-dir "$tmp/saves"
check "a folder with no game in it" 2 \
  "goblin-floor: no data folder (one that holds scenes/ and assets/) was found; looked in $tmp/nothing (GOBLIN_FLOOR_DATA)" -- \
  env GOBLIN_FLOOR_DATA=nothing "$program" --headless --frames 1 --save-dir "$tmp/saves"
check "the same in a window" 2 "looked in $tmp/nothing (GOBLIN_FLOOR_DATA)" -- \
  env -u DISPLAY -u WAYLAND_DISPLAY GOBLIN_FLOOR_DATA=nothing "$program" --save-dir "$tmp/saves"
[ -e "$tmp/saves/progress.json" ] && fail "a run with no data wrote progress"

[ "$failures" -eq 0 ] && echo "data folder: all checks passed"
[ "$failures" -eq 0 ]
