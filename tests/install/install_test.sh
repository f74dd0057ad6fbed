#!/usr/bin/env bash
# The game as `cmake --install` lays it out in a temporary prefix: every file
# where the file-system hierarchy wants it, the desktop entry, the metainfo and
# the man page valid, and the installed program playing levels headless from
# another working folder with the source and build trees out of its sight.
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

play() {  # PROGRAM: every script, each from a save folder of its own
  local program=$1 s name status
  for s in "$tmp"/scripts/*.gfs; do
    name=$(basename "$s" .gfs)
    rm -rf "$tmp/saves"
    mkdir -p "$tmp/saves"
    [ -f "$tmp/scripts/$name.progress.json" ] && cp "$tmp/scripts/$name.progress.json" "$tmp/saves/progress.json"
    hidden "$program" --headless --script "$s" --save-dir "$tmp/saves" --log >"$tmp/out" 2>&1
    status=$?
    if [ "$status" != 0 ]; then fail "$name: status $status from $program"$'\n'"$(tail -20 "$tmp/out")"; continue; fi
    grep -qF "data folder $(dirname "$(dirname "$(realpath "$program")")")/share/goblin-floor (beside the program)" \
      "$tmp/out" || fail "$name: not played with the data beside $program:"$'\n'"$(head -3 "$tmp/out")"
    [ -s "$tmp/saves/progress.json" ] || fail "$name: no progress saved"
  done
}

play "$program"
# Moved elsewhere, or started through a link, it still finds its data.
mv "$prefix" "$tmp/moved"
ln -s "$tmp/moved/$bindir/goblin-floor" "$tmp/goblin-floor-link"
play "$tmp/goblin-floor-link"
out=$(cd "$tmp/elsewhere" && "$tmp/moved/$bindir/goblin-floor" --help)
grep -qF "data folder: $tmp/moved/share/goblin-floor (beside the program)" <<<"$out" ||
  fail "--help of the moved program: $out"

[ "$failures" -eq 0 ] && echo "install: all checks passed (${#scripts[@]} levels played)"
[ "$failures" -eq 0 ]
