#!/usr/bin/env bash
# The autoplayer on seeds FIRST..LAST from a fresh save: each reaches world 10 within 15
# game-minutes with the tutorial finished, no soft-lock and no broken invariant (the watch's exit
# status 3); the first group's first seed, played twice, prints the same summary.
# Usage: world_ten_run.sh BIN ASSETS FIRST LAST
set -euo pipefail
bin="$1"
assets="$2"
first="$3"
last="$4"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

play() {  # seed, folder
  "$bin" --headless --autobuy --seconds 900 --seed "$1" --assets "$assets" --save "$2/save.db"
}
for seed in $(seq "$first" "$last"); do
  set +e
  out="$(play "$seed" "$dir/$seed")"
  st=$?
  set -e
  [ $st -eq 0 ] || fail "seed $seed exited $st: $(grep -E 'soft-lock|invariant' <<<"$out" | head -3)"
  world="$(sed -n 's/.*now in world \([0-9]*\).*/\1/p' <<<"$out")"
  step="$(sed -n 's/.*autobuy tutorial step \([0-9]*\).*/\1/p' <<<"$out")"
  [ "$step" = 16 ] || fail "seed $seed: the tutorial stopped at step $step"
  [ "$world" -ge 10 ] || fail "seed $seed: world $world after 15 game-minutes"
  echo "seed $seed: world $world, tutorial step $step"
done
# the first group plays its first seed once more: the same game, the same summary
if [ "$first" = 1 ]; then
  again="$(play "$first" "$dir/again" | grep 'autobuy')"
  [ "$again" = "$(grep 'autobuy' <<<"$(play "$first" "$dir/again2")")" ] \
    || fail "two runs of seed $first print different summaries"
fi
