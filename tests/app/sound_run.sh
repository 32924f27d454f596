#!/usr/bin/env bash
# `make play` plays sound: the windowed game, started as `make play` starts it (scripts/play, the
# save in $XDG_DATA_HOME), on SDL's dummy video driver (no display needed) and its disk audio
# driver, which writes the mixed output to a file in real time. Three runs of 1 s of game time:
#   1. a fresh save: the music (and whatever the board sounds) reaches the output;
#   2. the same save with the settings' music and sound-effect switches off ("OpenMusic",
#      "OpenSound"): the output is there but silent, so the choice is kept over a restart;
#   3. no sound device at all: one log line says so, and the game plays its seconds and ends well.
# Skips (status 77) where this SDL build lacks the dummy video or the disk audio driver.
set -euo pipefail
build="$1"
assets="$2"
play="$3"  # scripts/play
fail() { echo "FAIL: $*"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
# the game reads the display's presence first: none here, the chosen driver stands for it
unset DISPLAY WAYLAND_DISPLAY

# run NAME AUDIODRIVER: 1 s of the windowed game on the save in $dir/data; output $dir/NAME.raw
run() {
  local name="$1" driver="$2"
  set +e
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER="$driver" SDL_DISKAUDIOFILE="$dir/$name.raw" \
    XDG_DATA_HOME="$dir/data" "$play" "$build" --seconds 1 --assets "$assets" \
    >"$dir/$name.out" 2>&1
  local st=$?
  set -e
  [ $st -eq 0 ] || fail "$name: the game exited $st: $(cat "$dir/$name.out")"
  if grep -q "the window did not open" "$dir/$name.out"; then
    echo "SKIP: SDL's dummy video driver is not there: $(cat "$dir/$name.out")"
    exit 77
  fi
  grep -q "ran [0-9]* frames, 1\.[0-9]* s of game time" "$dir/$name.out" \
    || fail "$name: the game did not play its second: $(cat "$dir/$name.out")"
}
log="$dir/data/pegstorm/pegstorm.log"
save="$dir/data/pegstorm/save.db"

# peak and RMS of signed 16-bit little-endian samples (the mixer's default format here)
levels() {
  python3 - "$1" <<'EOF'
import array, math, sys
a = array.array("h")
a.frombytes(open(sys.argv[1], "rb").read())
if sys.byteorder == "big":
    a.byteswap()
peak = max((abs(x) for x in a), default=0)
rms = math.sqrt(sum(x * x for x in a) / len(a)) if a else 0
print(len(a), peak, round(rms))
EOF
}

# 1. a fresh save: sound
run fresh disk
if grep -q "Audio: no sound device" "$log"; then
  grep -q "disk.*not available" "$log" && {
    echo "SKIP: SDL's disk audio driver is not there: $(grep 'Audio:' "$log")"
    exit 77
  }
  fail "fresh: the disk driver did not open: $(grep 'Audio:' "$log")"
fi
grep -q "Audio: sound on" "$log" || fail "fresh: no 'sound on' line in the log"
[ -s "$dir/fresh.raw" ] || fail "fresh: the disk driver wrote nothing"
read -r samples peak rms < <(levels "$dir/fresh.raw")
# half a second of stereo 44.1 kHz is 44100 samples; the run lasts about 1 s of the wall clock
[ "$samples" -ge 44100 ] || fail "fresh: only $samples samples written"
[ "$peak" -ge 1000 ] && [ "$rms" -ge 100 ] \
  || fail "fresh: the output is (nearly) silent: peak $peak, RMS $rms of $samples samples"
echo "fresh save: $samples samples, peak $peak, RMS $rms"

# 2. both switches off, as the settings window stores them: silence after the restart
for key in OpenMusic OpenSound; do
  sqlite3 "$save" "insert into kv (key, type, ivalue) values ('$key', 'int', 0)
                   on conflict (key) do update set type = 'int', ivalue = 0"
done
run off disk
[ -s "$dir/off.raw" ] || fail "off: the disk driver wrote nothing (so silence proves nothing)"
read -r samples peak rms < <(levels "$dir/off.raw")
[ "$samples" -ge 44100 ] || fail "off: only $samples samples written"
[ "$peak" -eq 0 ] || fail "off: sound with music and effects switched off: peak $peak, RMS $rms"
echo "switched off: $samples samples, all silent"

# 3. no sound device: a driver name SDL does not have stands for a machine without one
: >"$log"
run nodevice pegstorm-no-such-device
n="$(grep -c "Audio: no sound device" "$log" || true)"
[ "$n" = 1 ] || fail "nodevice: $n 'no sound device' lines in the log: $(grep 'Audio:' "$log")"
if grep -q "Audio: cannot\|Audio: sound on" "$log"; then
  fail "nodevice: $(grep 'Audio:' "$log")"
fi
[ ! -e "$dir/nodevice.raw" ] || fail "nodevice: something wrote the disk file"
echo "sound_run: 3 passed, 0 failed"
