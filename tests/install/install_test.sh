#!/usr/bin/env bash
# The game as `cmake --install` lays it out in a temporary prefix: every file
# where the file-system hierarchy wants it, the desktop entry, the metainfo and
# the man page valid, the installed program playing levels headless from
# another working folder with the source and build trees out of its sight,
# and the menu entry opening its window.
# The levels are tests/solutions/*.gfs once there are any, else the first
# tavern level won (taberna_lvl1_victory.gfs, beside this script).
#   usage: install_test.sh BUILD_DIR SOURCE_DIR APP_ID BINDIR
set -uo pipefail
usage="usage: install_test.sh BUILD_DIR SOURCE_DIR APP_ID BINDIR"
build=$(realpath "${1:?$usage}")
source=$(realpath "${2:?$usage}")
id=${3:?$usage}
bindir=${4:?$usage}
# Not inside the trees that are hidden below.
tmp=$(mktemp -d /tmp/gf-install-test.XXXXXX)
trap 'rm -rf "$tmp"' EXIT

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

prefix=$tmp/prefix
if ! cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL cmake --install" >&2
  exit 1
fi

# The layout (layout.txt, beside this script).
while read -r f; do
  case "$f" in ''|'#'*) continue ;; esac
  f=${f/#BINDIR/$bindir}
  f=${f//ID/$id}
  [ -f "$prefix/$f" ] || fail "layout: no $f"
done <"$source/tests/install/layout.txt"
program=$prefix/$bindir/goblin-floor
[ -x "$program" ] || fail "layout: $bindir/goblin-floor is not executable"
# Only the game: what its developers read stays in the source tree.
extra=$(cd "$prefix" && find . -type f -name '*.md' -o -type f -name '*.gfs' -o -type d -name tests)
[ -z "$extra" ] || fail "layout: files for developers installed: $extra"
# Each PNG is the size its folder names (width and height from the IHDR).
for n in 48 128 256; do
  png=$prefix/share/icons/hicolor/${n}x${n}/apps/$id.png
  if [ ! -f "$png" ]; then fail "layout: no ${n}x${n} icon"; continue; fi
  read -r w1 w2 w3 w4 h1 h2 h3 h4 < <(od -An -tu1 -j16 -N8 "$png")
  w=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4)) h=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
  [ "$w" = "$n" ] && [ "$h" = "$n" ] || fail "icon ${n}x${n} is ${w}x${h}"
done

# The files other programs read, checked by their own tools.
desktop=$prefix/share/applications/$id.desktop
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] || fail "desktop-file-validate: $out"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qxF "Exec=$program" "$desktop" || fail "the desktop entry does not run $program: $(grep ^Exec "$desktop")"
grep -qx "Categories=Game;LogicGame;" "$desktop" || fail "the desktop entry is not in Game;LogicGame;"
out=$(appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" 2>&1) ||
  fail "appstreamcli validate: $out"
out=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z \
        "$prefix/share/man/man6/goblin-floor.6.gz" 2>&1 >/dev/null) && [ -z "$out" ] ||
  fail "man page: $out"

# The levels to play, copied out of the source tree before it is hidden.
mkdir -p "$tmp/scripts" "$tmp/elsewhere"
shopt -s nullglob
scripts=("$source"/tests/solutions/*.gfs)
[ ${#scripts[@]} -gt 0 ] || scripts=("$source/tests/install/taberna_lvl1_victory.gfs")
for s in "${scripts[@]}"; do
  cp "$s" "$tmp/scripts/"
  [ -f "${s%.gfs}.progress.json" ] && cp "${s%.gfs}.progress.json" "$tmp/scripts/"
done

# Runs a command from $tmp/elsewhere with the source and build trees hidden
# behind empty folders, in a mount namespace of its own.
hide=()
if unshare -rm true 2>/dev/null; then hide=(unshare -rm)
elif [ "$(id -u)" = 0 ] && unshare -m true 2>/dev/null; then hide=(unshare -m)
else echo "install test: no mount namespace here; the source tree stays in sight" >&2
fi
hidden() {
  if [ ${#hide[@]} -eq 0 ]; then (cd "$tmp/elsewhere" && "$@"); return; fi
  "${hide[@]}" sh -c 'src=$1 bld=$2; shift 2
    mount -t tmpfs none "$src" || exit 97
    case "$bld" in "$src"/*) ;; *) mount -t tmpfs none "$bld" || exit 97 ;; esac
    [ -z "$(ls -A "$src")" ] || exit 97
    cd "$0" && exec "$@"' "$tmp/elsewhere" "$source" "$build" "$@"
}

play() {  # PROGRAM: every script, each as a new player (a home of its own, no --save-dir)
  local program=$1 s name status saves
  for s in "$tmp"/scripts/*.gfs; do
    name=$(basename "$s" .gfs)
    rm -rf "$tmp/home"
    saves=$tmp/home/.local/share/goblin-floor
    mkdir -p "$saves"
    [ -f "$tmp/scripts/$name.progress.json" ] && cp "$tmp/scripts/$name.progress.json" "$saves/progress.json"
    hidden env -u XDG_DATA_HOME HOME="$tmp/home" "$program" --headless --script "$s" --log >"$tmp/out" 2>&1
    status=$?
    if [ "$status" != 0 ]; then fail "$name: status $status from $program"$'\n'"$(tail -20 "$tmp/out")"; continue; fi
    grep -qF "data folder $(dirname "$(dirname "$(realpath "$program")")")/share/goblin-floor (beside the program)" \
      "$tmp/out" || fail "$name: not played with the data beside $program:"$'\n'"$(head -3 "$tmp/out")"
    # A tutorial stores no rating; a level's win does, in the player's folder.
    ! grep -q '^expect store ' "$s" || [ -s "$saves/progress.json" ] ||
      fail "$name: no progress saved in the player's data folder"
  done
}

# The menu entry run as a desktop runs it (its Exec line, from /, with a
# bare environment) opens the game's window, with the window class the entry
# names; a close ends it with status 0. Needs Xvfb and xdotool.
menu() {
  local exec class xvfb display pid status=0 window=""
  exec=$(sed -n 's/^Exec=//p' "$desktop")
  class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
  Xvfb -displayfd 3 -screen 0 1280x720x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
  display=:$(cat "$tmp/display")
  # A bare environment, as a desktop's launcher gives; a sanitizer build's
  # options still reach it.
  (cd / && exec env -i HOME="$tmp/home" PATH=/usr/bin:/bin DISPLAY="$display" SDL_AUDIODRIVER=dummy \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} "$exec" >"$tmp/window.out" 2>&1) &
  pid=$!
  for _ in $(seq 150); do
    window=$(DISPLAY=$display xdotool search --classname "$class" 2>/dev/null | head -1)
    [ -n "$window" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "the menu entry's $exec opened no window of class $class:"$'\n'"$(tail -5 "$tmp/window.out")"
    kill "$pid" 2>/dev/null
  else
    DISPLAY=$display xdotool windowclose "$window"
  fi
  wait "$pid" || status=$?
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  [ -z "$window" ] || [ "$status" = 0 ] || fail "the game from the menu ended with status $status:"$'\n'"$(tail -5 "$tmp/window.out")"
}

play "$program"
if command -v Xvfb >/dev/null && command -v xdotool >/dev/null; then menu
else echo "install test: no Xvfb or xdotool; the menu entry was not run" >&2
fi
# Moved elsewhere, or started through a link, it still finds its data.
mv "$prefix" "$tmp/moved"
ln -s "$tmp/moved/$bindir/goblin-floor" "$tmp/goblin-floor-link"
play "$tmp/goblin-floor-link"
out=$(cd "$tmp/elsewhere" && "$tmp/moved/$bindir/goblin-floor" --help)
grep -qF "data folder: $tmp/moved/share/goblin-floor (beside the program)" <<<"$out" ||
  fail "--help of the moved program: $out"

[ "$failures" -eq 0 ] && echo "install: all checks passed (${#scripts[@]} levels played)"
[ "$failures" -eq 0 ]
