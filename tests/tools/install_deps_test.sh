#!/usr/bin/env bash
# tools/install-deps against a stand-in apt-get: it waits while the lock is
# held and goes on when it is freed, gives up after its bound, and fails at
# once on any other error.
#   usage: install_deps_test.sh PATH/TO/install-deps
set -uo pipefail
script=${1:?usage: install_deps_test.sh PATH/TO/install-deps}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir "$tmp/bin"
# Every package is missing.
printf '#!/bin/sh\nexit 1\n' >"$tmp/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$tmp/bin/sudo"
printf '#!/bin/sh\nexit 0\n' >"$tmp/bin/npm"
# Fails with the lock held for the first $LOCKED calls, then does what $THEN says.
cat >"$tmp/bin/apt-get" <<'APT'
#!/bin/sh
n=$(cat "$CALLS" 2>/dev/null || echo 0)
echo $((n + 1)) >"$CALLS"
if [ "$n" -lt "$LOCKED" ]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (unattended-upgr)" >&2
  exit 100
fi
[ "$THEN" = ok ] && exit 0
echo "E: Unable to locate package nlohmann-json3-dev" >&2
exit 100
APT
chmod +x "$tmp/bin/"*

failures=0
check() {  # NAME WANT_STATUS WANT_CALLS (empty: any) WANT_TEXT LOCKED THEN WAIT
  local name=$1 want=$2 calls=$3 text=$4
  rm -f "$tmp/calls"
  local out status
  out=$(PATH="$tmp/bin:$PATH" CALLS="$tmp/calls" LOCKED=$5 THEN=$6 GF_APT_WAIT=$7 GF_APT_RETRY=0.1 \
        bash "$script" 2>&1)
  status=$?
  local got
  got=$(cat "$tmp/calls" 2>/dev/null || echo 0)
  if [ "$status" != "$want" ] || { [ -n "$calls" ] && [ "$got" != "$calls" ]; } || ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL $name: status $status (want $want), apt-get calls $got (want $calls), output:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  fi
}

# update waits through three refusals, then update and install run.
check waits 0 5 "waiting for it" 3 ok 60
# The lock never comes free: it gives up after its bound and says so.
check gives_up 1 "" "still holds the lock after 1 s" 1000000 ok 1
# Not a lock: the error at once, no waiting.
check other_error 1 1 "Unable to locate package" 0 fail 60
[ "$failures" -eq 0 ] && echo "install-deps: all cases pass"
exit "$failures"
