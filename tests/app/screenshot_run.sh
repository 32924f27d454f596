#!/usr/bin/env bash
# End-to-end check of the headless screenshot: the frame at --screenshot-at is drawn off-screen
# and written as a PNG of the --size given; a file that cannot be written fails the run.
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
echo "screenshot_run: 2 passed, 0 failed"
