#!/usr/bin/env bash
# A save folder of 2 MB, about what a phone leaves a game when its storage is nearly full: a long
# headless run there (a tmpfs mounted in a private mount namespace) ends with exactly the save of
# the same run in an ordinary folder, and the journal stays below 512 KiB (128 pages). Skipped (status 77) where
# mount namespaces are refused.
set -euo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

if ! unshare -m sh -c "mount -t tmpfs -o size=64k tmpfs '$dir'" 2>"$dir/why"; then
  echo "SKIPPED: a private tmpfs cannot be mounted here (unshare -m: $(head -1 "$dir/why"))"
  exit 77
fi

# 4000 s of game time take some ten seconds of wall time (the autoplayer buys balls and upgrades,
# so its game grows heavier than the 15000 s it once took there), in which the journal of a store that
# never copied it back grew past 2 MB (the sanitizer build plays a tenth of it).
run=(--headless --seconds "${PEGSTORM_SMALL_DISK_SECONDS:-4000}" --seed 3 --autobuy --assets "$assets")
# every key but the wall-clock time of the last commit, which two runs cannot share
rows="select key, type, ivalue, quote(fvalue), svalue from kv where key != 'OfflineLastCommitTime'
      order by key"

mkdir -p "$dir/big" "$dir/small" "$dir/out"
"$bin" "${run[@]}" --save "$dir/big/save.db" >"$dir/big.out" 2>&1 &
big=$!
# inside the namespace: mount, play, keep what the test needs outside it
unshare -m bash -c '
  set -u
  small="$1"; out="$2"; rows="$3"; shift 3
  mount -t tmpfs -o size=2m tmpfs "$small" || exit 90
  "$@" --save "$small/save.db" >"$out/small.out" 2>&1
  echo $? >"$out/status"
  df -k "$small" | tail -1 >"$out/df"
  sqlite3 "$small/save.db" "PRAGMA integrity_check" >"$out/integrity" 2>&1
  sqlite3 "$small/save.db" "$rows" >"$out/rows" 2>&1
  cp "$small/pegstorm.log" "$out/pegstorm.log"
' bash "$dir/small" "$dir/out" "$rows" "$bin" "${run[@]}" --profile \
  || fail "the tmpfs could not be mounted ($?)"
wait $big || fail "the run in an ordinary folder exited $?: $(tail -5 "$dir/big.out")"

[ "$(cat "$dir/out/status")" = 0 ] || fail "the run on 2 MB exited $(cat "$dir/out/status"): \
$(tail -5 "$dir/out/small.out")"
[ "$(cat "$dir/out/integrity")" = ok ] || fail "integrity on 2 MB: $(cat "$dir/out/integrity")"
if grep -q 'could not write' "$dir/out/pegstorm.log"; then
  fail "writes failed on 2 MB: $(grep -m3 'could not write' "$dir/out/pegstorm.log")"
fi
sqlite3 "$dir/big/save.db" "$rows" >"$dir/big-rows"
[ "$(wc -l <"$dir/big-rows")" -gt 10 ] || fail "the ordinary run saved too little"
diff "$dir/big-rows" "$dir/out/rows" >"$dir/diff" || fail "the saves differ: $(head -20 "$dir/diff")"
# the store's own account of its journal (--profile)
journal="$(grep -m1 '^pegstorm: store ' "$dir/out/small.out")" || fail "no store figures: \
$(tail -5 "$dir/out/small.out")"
pages=$(sed -n 's/.*journal at most \([0-9]*\) pages.*/\1/p' <<<"$journal")
[ -n "$pages" ] && [ "$pages" -lt 128 ] || fail "the journal grew too long: $journal"
echo "small_disk_run: same save on 2 MB ($(awk '{print $3}' "$dir/out/df") KiB used at the end)"
echo "$journal"
