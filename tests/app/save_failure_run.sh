#!/usr/bin/env bash
# A save the game cannot write is heard of. A file-size limit (ulimit -f) fails the writes with
# EFBIG instead of killing the game with SIGXFSZ, the player is told on the console while changes
# wait, and the quit's checkpoint makes room for them. A save made immutable while the game plays
# costs the changes since: the exit status is 3 and the console says so. An immutable save and a
# read-only folder are refused at start. The immutable case needs chattr, the read-only one a private mount
# (unshare -m); each is skipped without.
set -uo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 1. 40 KiB: the save's first writes and its 32 KiB index fit, a few seconds of journal do not
mkdir -p "$dir/limit"
( ulimit -f 40; exec "$bin" --headless --realtime --seconds 7 --seed 1 --autobuy \
    --assets "$assets" --save "$dir/limit/save.db" ) >"$dir/limit.out" 2>"$dir/limit.err"
st=$?
[ $st -eq 0 ] || fail "with ulimit -f 40 the game exited $st (153 is SIGXFSZ): $(tail -3 "$dir/limit.err")"
grep -q "The game cannot save" "$dir/limit.err" || fail "the player was not told: $(cat "$dir/limit.err")"
grep -q "The game saves again" "$dir/limit.err" || fail "no word that it saves again: $(cat "$dir/limit.err")"
[ ! -s "$dir/limit/crash.log" ] || fail "a crash was recorded: $(cat "$dir/limit/crash.log")"
[ "$(sqlite3 "$dir/limit/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity under the limit"

# 2. the save turns immutable during the game (chattr +i): the changes since are lost, status 3
mkdir -p "$dir/imm"
if touch "$dir/imm/probe" && chattr +i "$dir/imm/probe" 2>/dev/null; then
  chattr -i "$dir/imm/probe"
  "$bin" --headless --realtime --seconds 7 --seed 1 --autobuy --assets "$assets" \
    --save "$dir/imm/save.db" >"$dir/imm.out" 2>"$dir/imm.err" &
  game=$!
  for _ in $(seq 1 200); do grep -q "state Main" "$dir/imm.out" && break; sleep 0.05; done
  chattr +i "$dir/imm/save.db" "$dir/imm/save.db-wal"
  wait $game
  st=$?
  chattr -i "$dir/imm/save.db" "$dir/imm/save.db-wal"
  [ $st -eq 3 ] || fail "lost changes gave status $st: $(tail -3 "$dir/imm.err")"
  grep -q "The game cannot save" "$dir/imm.err" || fail "not told while playing: $(cat "$dir/imm.err")"
  grep -q "is lost" "$dir/imm.err" || fail "no word of the loss: $(tail -3 "$dir/imm.err")"
  # an immutable save at start: refused, before any play, with the reason
  chattr +i "$dir/imm/save.db"
  "$bin" --headless --seconds 1 --assets "$assets" --save "$dir/imm/save.db" >/dev/null \
    2>"$dir/imm2.err"
  st=$?
  chattr -i "$dir/imm/save.db"
  [ $st -eq 1 ] || fail "an immutable save gave status $st"
  grep -Eq "cannot be written|readonly" "$dir/imm2.err" || fail "no reason given: $(cat "$dir/imm2.err")"
  immutable=passed
else
  immutable="SKIPPED (chattr +i refused here)"
fi

if ! unshare -m true 2>/dev/null; then
  echo "save_failure_run: file-size limit passed; immutable save $immutable; read-only folder" \
    "SKIPPED (unshare -m refused)"
  exit 0
fi
# 3. a read-only folder at start: refused with the reason, status 1
mkdir -p "$dir/ro"
"$bin" --headless --seconds 1 --assets "$assets" --save "$dir/ro/save.db" >/dev/null 2>&1 \
  || fail "the first run in an ordinary folder failed"
unshare -m bash -c '
  mount --bind "$1" "$1" && mount -o remount,bind,ro "$1" || exit 90
  "$2" --headless --seconds 1 --assets "$3" --save "$1/save.db" >"$4/ro.out" 2>"$4/ro.err"
  echo $? >"$4/ro.status"' bash "$dir/ro" "$bin" "$assets" "$dir" || fail "mounting ($?)"
[ "$(cat "$dir/ro.status")" = 1 ] || fail "a read-only save gave status $(cat "$dir/ro.status"): \
$(cat "$dir/ro.err")"
grep -q "cannot open the save" "$dir/ro.err" || fail "no reason given: $(cat "$dir/ro.err")"
echo "save_failure_run: file-size limit passed; immutable save $immutable; read-only folder passed"
