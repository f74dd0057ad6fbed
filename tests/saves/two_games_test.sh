#!/bin/bash
# Two games on one save folder, as real processes: each wins levels of its own
# (scenes won on their first frame, under level names), in turn and at once,
# many pairs. After every pair the progress file holds every win of both, the
# helmet total is their sum, and no file was ever mixed: a third game reads it
# with every expectation checked, and nothing was kept aside as damaged.
#   two_games_test.sh PROGRAM FIXTURES PAIRS
set -u
game=$1 fixtures=$2 pairs=${3:-40}
work=$(mktemp -d /tmp/gf_two_games.XXXXXX)
trap 'rm -rf "$work"' EXIT
scenes=$work/scenes
mkdir -p "$scenes"
for level in Taberna_LVL1 Taberna_LVL2 Feria_LVL1 Feria_LVL2; do
  cp "$fixtures/outcome_exit.json" "$scenes/$level.json"
done

# A game that plays a while in the menu, wins its level, then plays on a
# while (the other game may save meanwhile) before it exits and saves again.
play() {  # folder level
  printf 'load MenuPrincipal\nframes %s\nload %s\nframes 1\nload MenuPrincipal\nframes %s\n' \
         "$((RANDOM % 100))" "$2" "$((RANDOM % 100))" |
    "$game" --headless --save-dir "$1" --scenes-dir "$scenes" --script - >"$1.$2.out" 2>&1
}

failed=0
check() {  # folder what level1 level2
  local expect='' level
  for level in $3 $4; do expect+="expect store $level == 3"$'\n'; done
  expect+=$'expect store cantidadCascos == 6\n'
  if ! out=$(printf '%s' "$expect" | "$game" --headless --scene MenuPrincipal --save-dir "$1" --script - 2>&1) ||
     ls "$1" | grep -q damaged; then
    echo "pair $2: $out"
    cat "$1/progress.json" "$1".*.out
    failed=1
  fi
}

for ((i = 0; i < pairs; ++i)); do
  one=Taberna_LVL$((i % 2 + 1)) two=Feria_LVL$((i % 2 + 1))
  dir=$work/turn$i
  play "$dir" $one && play "$dir" $two || { echo "turn $i: a game failed"; cat "$dir".*.out; failed=1; }
  check "$dir" "in turn $i" $one $two
  dir=$work/once$i
  play "$dir" $one &
  a=$!
  play "$dir" $two &
  b=$!
  wait $a && wait $b || { echo "at once $i: a game failed"; cat "$dir".*.out; failed=1; }
  check "$dir" "at once $i" $one $two
done
[ $failed = 0 ] && echo "two games: $pairs pairs in turn and $pairs at once, every win kept"
exit $failed
