#!/usr/bin/env bash
# The game in a real X window on a virtual display (Xvfb): started in a landscape window larger
# than its portrait frame (so the frame is scaled with bars at the sides and the press goes back
# through the same fit), the pillar button clicked with xdotool where the player sees it, then
# ended through the quit steps by SIGTERM. The save holds the pillar, and the window's size and
# place are kept for the next run.
set -euo pipefail
bin="$1"
assets="$2"
fail() { echo "FAIL: $*"; exit 1; }
command -v Xvfb >/dev/null || fail "Xvfb is missing (scripts/install-deps installs xvfb)"
command -v xdotool >/dev/null || fail "xdotool is missing (scripts/install-deps installs it)"
dir="$(mktemp -d)"
game="" xvfb=""
cleanup() {
  [ -n "$game" ] && kill "$game" 2>/dev/null || true
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

# a display number nobody uses
disp=""
for n in $(seq 90 160); do
  if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then disp=":$n"; break; fi
done
[ -n "$disp" ] || fail "no free display number"
Xvfb "$disp" -screen 0 1280x1024x24 -nolisten tcp >"$dir/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$disp"
for _ in $(seq 1 100); do
  xdotool getdisplaygeometry >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool getdisplaygeometry >/dev/null 2>&1 || fail "Xvfb did not start: $(cat "$dir/xvfb.log")"

# the window remembered from a "previous run": 900 x 700 at the top-left corner
mkdir -p "$dir/s"
echo "0 0 900 700" >"$dir/s/window.txt"
# The X client libraries that SDL loads for a real display keep allocations past their unloading,
# where the leak checker can no longer name them (nor suppress them by library): leaks are checked
# by the other runs, which open no display.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
"$bin" --assets "$assets" --save "$dir/s/save.db" >"$dir/game.out" 2>&1 &
game=$!
wid="$(timeout 20 xdotool search --sync --name '^Pegstorm$' | head -1)" || fail "no window"
for _ in $(seq 1 400); do
  grep -q "state Main" "$dir/game.out" && break
  sleep 0.05
done
grep -q "state Main" "$dir/game.out" || fail "the game did not start: $(cat "$dir/game.out")"

# The pillar button's centre: canvas (-300, 242 above the bottom) of the 750-wide layout, so
# frame pixel (54, 960 - 174.24) of the 540 x 960 frame. The frame fits the 900 x 700 window at
# 700 / 960, centred: x = (900 - 540 * s) / 2 + 54 s, y = 785.76 s.
read -r cx cy < <(python3 -c "s = 700 / 960; print(round((900 - 540 * s) / 2 + 54 * s), round(785.76 * s))")
xdotool mousemove --window "$wid" "$cx" "$cy"
xdotool click --window "$wid" 1
count=""
for _ in $(seq 1 400); do  # at most 20 s (a sanitizer build starts slowly)
  count="$(sqlite3 "$dir/s/save.db" "select ivalue from kv where key = 'BuyPollCount'" 2>/dev/null || true)"
  [ "$count" = 1 ] && break
  sleep 0.05
done
[ "$count" = 1 ] || fail "the click bought no pillar (BuyPollCount '$count')"

kill -TERM "$game"
set +e
wait "$game"
st=$?
set -e
game=""
[ $st -eq 0 ] || fail "SIGTERM gave status $st: $(cat "$dir/game.out")"
[ "$(sqlite3 "$dir/s/save.db" "select ivalue from kv where key = 'BuyPollCount'")" = 1 ] \
  || fail "the pillar is not in the save after the quit"
[ "$(sqlite3 "$dir/s/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity"
read -r _ _ w h <"$dir/s/window.txt" || fail "no window.txt"
[ "$w $h" = "900 700" ] || fail "the window's size was not kept: $(cat "$dir/s/window.txt")"
echo "real_window_run: 1 passed, 0 failed"
