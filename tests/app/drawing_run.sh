#!/usr/bin/env bash
# End-to-end checks of the drawing paths: the headless screenshot (the frame at --screenshot-at
# drawn off-screen and written as a PNG of the --size given; a file that cannot be written fails
# the run), and the windowed loop on SDL's dummy video driver (a bounded run, and SIGTERM ending
# it through the quit steps with a sound save).
set -euo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out="$("$bin" --headless --seed 1 --size 360x640 --screenshot "$dir/shots/a.png" --screenshot-at 8 \
  --assets "$assets" --save "$dir/save.db")" || fail "screenshot run exited $?"
grep -q "screenshot $dir/shots/a.png (360x640, 8.00 s of game time)" <<<"$out" || fail "no report: $out"
grep -q "ran 480 frames" <<<"$out" || fail "the run should last until the screenshot: $out"
# PNG signature, then the IHDR width and height (big-endian)
[ "$(head -c 8 "$dir/shots/a.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] \
  || fail "not a PNG"
[ "$(head -c 24 "$dir/shots/a.png" | tail -c 8 | od -An -tx1 | tr -d ' \n')" = 0000016800000280 ] \
  || fail "not 360 x 640"

set +e
"$bin" --headless --seconds 1 --screenshot /proc/none/b.png --assets "$assets" \
  --save "$dir/save.db" >/dev/null 2>"$dir/err"
st=$?
set -e
[ $st -eq 1 ] || fail "an unwritable screenshot gave status $st"
grep -q "was not written" "$dir/err" || fail "no message for the unwritable screenshot"
# the window, on the dummy driver so that no display is needed
export SDL_VIDEODRIVER=dummy
out="$(DISPLAY=:none "$bin" --frames 30 --assets "$assets" --save "$dir/w/save.db")" \
  || fail "windowed run exited $?"
grep -q "ran 30 frames" <<<"$out" || fail "windowed run: $out"
grep -q "running headless" <<<"$out" && fail "the window did not open: $out"
DISPLAY=:none "$bin" --assets "$assets" --save "$dir/w/save.db" >"$dir/w.out" 2>&1 &
game=$!
for _ in $(seq 1 200); do
  grep -q "state Main" "$dir/w.out" 2>/dev/null && break
  sleep 0.05
done
kill -TERM "$game"
set +e
wait "$game"
st=$?
set -e
[ $st -eq 0 ] || fail "SIGTERM to the window gave status $st: $(cat "$dir/w.out")"
grep -q "ran .* frames" "$dir/w.out" || fail "no end report after SIGTERM"
[ "$(sqlite3 "$dir/w/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity after SIGTERM"
echo "drawing_run: 4 passed, 0 failed"
