#!/usr/bin/env bash
# The .deb built from this build into a folder of its own, then checked as
# `make package` checks it (tools/check-package: fields, layout,
# dependencies, lintian).
#   usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID BINDIR
set -uo pipefail
usage="usage: package_test.sh BUILD_DIR SOURCE_DIR VERSION APP_ID BINDIR"
build=${1:?$usage} source=${2:?$usage} version=${3:?$usage} id=${4:?$usage} bindir=${5:?$usage}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
if ! (cd "$build" && cpack -G DEB -B "$tmp") >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL cpack -G DEB" >&2
  exit 1
fi
"$source/tools/check-package" "$tmp/goblin-floor_${version}_$(dpkg --print-architecture).deb" "$version" "$id" "$bindir"
