#!/usr/bin/env bash
# A script that goes wrong stops the game with status 1 and says where and why: a bad line before
# anything starts, a failed expect, a press on a hidden panel, a press that lands on nothing, a
# wait that runs out, and a run cut short by --seconds. Usage: script_errors.sh BIN ASSETS
set -euo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# runs a script (its text on stdin) with extra options; expects status 1 and the text on stderr
expect_failure() {
  local want="$1"
  shift
  cat >"$dir/s.play"
  rm -rf "$dir/save"
  set +e
  "$bin" --script "$dir/s.play" --seed 1 --assets "$assets" --save "$dir/save/save.db" "$@" \
    >"$dir/out" 2>"$dir/err"
  local st=$?
  set -e
  [ $st -eq 1 ] || fail "status $st for: $want ($(cat "$dir/err"))"
  grep -qF -- "$want" "$dir/err" || fail "no \"$want\" in: $(cat "$dir/err")"
}

expect_failure "s.play:3: unknown action \"jump\"" <<'S'
# comment
wait 1
jump
S
# a bad line stops the program before the game starts: no save is made
[ ! -e "$dir/save/save.db" ] || fail "a refused script started the game"

expect_failure "s.play:3: expect TutorialProgressName = 2: stored 1" <<'S'
given int TutorialProgressName 1
wait 0.1
expect TutorialProgressName 2
S
expect_failure "s.play:2: press @floor/3/Expand/MoneyUnlock: the object is hidden" <<'S'
wait 0.1
press @floor/3/Expand/MoneyUnlock
S
expect_failure "s.play:1: press @floor/30: the board has no @floor/30" <<'S'
press @floor/30
S
expect_failure "no \"Nothing\" among the roots (there are: " <<'S'
press Nothing/Here
S
expect_failure "s.play:2: until Money > 5: still nothing (the key is not stored) after 2 s" <<'S'
wait 0.1
until Money > 5 2
S
expect_failure "the run ended at line 2, before the script did" --seconds 1 <<'S'
wait 0.5
wait 5
S
# a script that passes: status 0
printf 'wait 0.2\nexpect SaveUnlockFloor_1 1\n' >"$dir/ok.play"
"$bin" --script "$dir/ok.play" --assets "$assets" --save "$dir/ok/save.db" >/dev/null \
  || fail "a good script failed"
echo "ok"
