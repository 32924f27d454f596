#!/usr/bin/env bash
# End-to-end checks of the game program: a headless run leaves a readable save; a second game on
# the same save refuses; a game killed with SIGKILL leaves a save that passes its integrity check.
set -euo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# 1. five seconds of game time, headless
out="$("$bin" --headless --seconds 5 --seed 1 --assets "$assets" --save "$dir/a/save.db")" \
  || fail "headless run exited $?"
grep -q "state Main (previous Loading)" <<<"$out" || fail "no start report: $out"
grep -q "ran 300 frames" <<<"$out" || fail "expected 300 frames of 1/60 s: $out"
[ "$(sqlite3 "$dir/a/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity of a clean run"
sqlite3 "$dir/a/save.db" '.tables' | grep -q kv || fail "no kv table"
[ -s "$dir/a/pegstorm.log" ] || fail "no log file beside the save"
# the default floor unlocks are stored, and announced once in the analytics file
[ "$(sqlite3 "$dir/a/save.db" "select ivalue from kv where key='SaveUnlockFloor_1'")" = 1 ] \
  || fail "floor 1's default unlock is not in the save"
grep -q '"UnlockFloor' "$dir/a/analytics.jsonl" || fail "no UnlockFloor event in analytics.jsonl"

# 2. the autobuy player plays the board by itself: balls fall, score on pillars, leave through the
# open square and arrive at the battlefield; its summary says what happened
out="$("$bin" --headless --seconds 120 --seed 1 --autobuy --assets "$assets" \
  --save "$dir/c/save.db")" || fail "autobuy run exited $?"
count() { sed -n "s/.*$1 \([0-9][0-9]*\).*/\1/p" <<<"$out" | head -1; }
[ "$(count 'balls launched')" -gt 10 ] || fail "too few balls launched: $out"
[ "$(count 'pillar hits')" -gt 0 ] || fail "no pillar hits: $out"
[ "$(count 'square exits Sword')" -gt 0 ] || fail "no ball left through a square: $out"
[ "$(count 'arrived Sword')" -gt 0 ] || fail "no attack ball arrived: $out"
[ "$(count 'pillars bought')" -gt 0 ] || fail "the player bought no pillar: $out"
# the battle: the attack balls beat enemies, which pay; the first world is cleared
[ "$(count 'enemies beaten')" -gt 0 ] || fail "no enemy beaten: $out"
[ "$(count 'worlds completed')" -gt 0 ] || fail "no world completed: $out"
[ "$(count 'hero level')" -ge 1 ] || fail "no hero level in the summary: $out"
grep -q "deaths [0-9]" <<<"$out" || fail "no hero deaths in the summary: $out"
# the same seed plays the same game
again="$("$bin" --headless --seconds 120 --seed 1 --autobuy --assets "$assets" \
  --save "$dir/d/save.db" | grep 'autobuy')"
[ "$again" = "$(grep 'autobuy' <<<"$out")" ] || fail "two seeded runs differ: $again"

# half an hour of play beats several worlds
long="$("$bin" --headless --seconds 1800 --seed 1 --autobuy --assets "$assets" \
  --save "$dir/e/save.db")" || fail "long autobuy run exited $?"
worlds="$(sed -n 's/.*worlds completed \([0-9][0-9]*\).*/\1/p' <<<"$long")"
[ "${worlds:-0}" -ge 3 ] || fail "half an hour beat fewer than 3 worlds: $long"

# 3. bad options: status 2 and the usage
set +e
"$bin" --bogus >/dev/null 2>"$dir/err"; st=$?
set -e
[ $st -eq 2 ] || fail "unknown option gave status $st"
grep -q "usage:" "$dir/err" || fail "no usage on a bad option"

# 4. a second game on the same save refuses; SIGKILL leaves a sound file
"$bin" --headless --realtime --seconds 600 --assets "$assets" --save "$dir/b/save.db" \
  >"$dir/first.out" 2>&1 &
first=$!
for _ in $(seq 1 200); do
  grep -q "state Main" "$dir/first.out" 2>/dev/null && break
  sleep 0.05
done
grep -q "state Main" "$dir/first.out" || fail "the first game did not start: $(cat "$dir/first.out")"
set +e
"$bin" --headless --seconds 1 --assets "$assets" --save "$dir/b/save.db" >"$dir/second.out" 2>&1
st=$?
set -e
[ $st -eq 1 ] || fail "a second game on the same save gave status $st"
kill -9 "$first"
wait "$first" 2>/dev/null || true
[ "$(sqlite3 "$dir/b/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity after SIGKILL"
# the killed game's lock is gone with it: a new game opens the save
"$bin" --headless --seconds 1 --assets "$assets" --save "$dir/b/save.db" >/dev/null \
  || fail "the save does not open after the kill"
echo "headless_run: 5 passed, 0 failed"
