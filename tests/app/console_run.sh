#!/usr/bin/env bash
# End-to-end checks of the program's console and command line: by default the console shows only
# what started, where the save is and the run's summary, while the log goes to its file with a
# time stamp on every line (--verbose echoes it); --version and --help; values outside what the
# game can hold are refused with status 2 and the reason; SIGHUP ends a run through the quit
# steps; a relative XDG_DATA_HOME is ignored.
set -euo pipefail
bin="$1"
assets="$2"
dir="$(mktemp -d)"
trap 'kill -9 $(jobs -p) 2>/dev/null || true; rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
passed=0

# 1. the console is the player's; the log file has a stamp on every line
"$bin" --headless --seconds 2 --seed 1 --assets "$assets" --save "$dir/a/save.db" \
  >"$dir/out" 2>"$dir/err" || fail "quiet run exited $?"
[ ! -s "$dir/err" ] || fail "a clean run wrote to stderr: $(cat "$dir/err")"
grep -q "LoadTable" "$dir/out" && fail "the engine log reached the console: $(cat "$dir/out")"
grep -q "pegstorm: save $dir/a/save.db" "$dir/out" || fail "no save path: $(cat "$dir/out")"
grep -q "pegstorm: ran 120 frames, 2.00 s of game time" "$dir/out" || fail "no summary"
log="$dir/a/pegstorm.log"
grep -q "LoadTable:<units> end" "$log" || fail "the table loading is not in the log"
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} '
unstamped="$(grep -cvE "$stamp" "$log" || true)"
[ "$unstamped" = 0 ] || fail "$unstamped log lines without a time stamp: $(grep -vE "$stamp" "$log" | head -3)"
"$bin" --headless --seconds 1 --verbose --assets "$assets" --save "$dir/v/save.db" \
  >/dev/null 2>"$dir/err" || fail "verbose run exited $?"
grep -qE "${stamp}LoadTable:<units> end" "$dir/err" || fail "--verbose does not echo the log"
passed=$((passed + 1))

# 2. --version, and --help as complete as the README's option list
"$bin" --version | grep -qE '^pegstorm [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version"
help="$("$bin" --help)"
for opt in --help --version --headless --seconds --frames --frame-dt --realtime --seed --save \
  --assets --size --screenshot --screenshot-at --check-tables --autobuy --backup-every --export \
  --import --profile --verbose; do
  grep -q -- "  $opt " <<<"$help" || fail "--help does not name $opt"
done
grep -q "headless default: 5" <<<"$help" || fail "--help leaves out the headless 5 s default"
# the README's option block is the program's --help, line for line
readme="$(dirname "$0")/../../README.md"
diff <(awk '/^## Command line/{f=1; next} f && /^```/{n++; if (n == 2) exit; next} f && n == 1' \
  "$readme") <(sed -e '1s/^usage: //' -e '$d' <<<"$help") >"$dir/help.diff" \
  || fail "the README's option block differs from --help: $(cat "$dir/help.diff")"
passed=$((passed + 1))

# 3. out-of-range values: status 2 with the reason; a full unsigned seed is accepted
while IFS='|' read -r args reason; do
  set +e
  # shellcheck disable=SC2086
  "$bin" --headless $args --assets "$assets" --save "$dir/r/save.db" >/dev/null 2>"$dir/err"
  st=$?
  set -e
  [ $st -eq 2 ] || fail "$args gave status $st"
  grep -q -- "$reason" "$dir/err" || fail "$args: no reason '$reason' in $(head -1 "$dir/err")"
done <<'CASES'
--seconds 1.6e17|--seconds 1.6E+17 is more frames
--frame-dt 1e-50|--frame-dt 1e-50 is below the shortest frame time
--frame-dt 1e-30|--seconds 5 is more frames
--screenshot x.png --screenshot-at 1e300|--screenshot-at 1E+300 is more frames
--seed 18446744073709551616|--seed needs a whole number
--seed -1|--seed needs a whole number
CASES
out="$("$bin" --headless --frames 2 --seed 9223372036854775808 --assets "$assets" \
  --save "$dir/s/save.db")" || fail "a seed above 2^63 was refused"
grep -q "ran 2 frames" <<<"$out" || fail "seed run: $out"
passed=$((passed + 1))

# 4. SIGHUP (the terminal closed) ends the run through the quit steps, as SIGTERM does
"$bin" --headless --realtime --seconds 600 --assets "$assets" --save "$dir/h/save.db" \
  >"$dir/h.out" 2>&1 &
game=$!
for _ in $(seq 1 200); do
  grep -q "state Main" "$dir/h.out" 2>/dev/null && break
  sleep 0.05
done
grep -q "state Main" "$dir/h.out" || fail "the game did not start: $(cat "$dir/h.out")"
kill -HUP "$game"
set +e
wait "$game"
st=$?
set -e
[ $st -eq 0 ] || fail "SIGHUP ended the game with status $st"
grep -q "pegstorm: ran" "$dir/h.out" || fail "SIGHUP skipped the quit steps: $(cat "$dir/h.out")"
[ "$(sqlite3 "$dir/h/save.db" 'PRAGMA integrity_check')" = ok ] || fail "integrity after SIGHUP"
passed=$((passed + 1))

# 5. a relative XDG_DATA_HOME is ignored: the save goes under $HOME/.local/share
mkdir -p "$dir/home" "$dir/cwd"
out="$(cd "$dir/cwd" && HOME="$dir/home" XDG_DATA_HOME=relative "$bin" --headless --frames 2 \
  --assets "$assets")" || fail "run with a relative XDG_DATA_HOME exited $?"
grep -q "pegstorm: save $dir/home/.local/share/pegstorm/save.db" <<<"$out" \
  || fail "relative XDG_DATA_HOME was used: $out"
[ ! -e "$dir/cwd/relative" ] || fail "a save folder was made under the relative XDG_DATA_HOME"
passed=$((passed + 1))

# 6. the time away: the console and the log say what it earned, on the clock of --clock; a
# clock behind the save's last commit earns nothing and says so
"$bin" --headless --frames 2 --assets "$assets" --save "$dir/o/save.db" --clock 1000000000 \
  >"$dir/o.out" || fail "first offline run exited $?"
grep -q "welcome back\|offline earnings" "$dir/o.out" && fail "a first start told of time away"
sqlite3 "$dir/o/save.db" "update kv set fvalue = 3000 where key = 'IncomeRecentMoney';
  update kv set fvalue = 300 where key = 'IncomeRecentSeconds'"
out="$("$bin" --headless --frames 2 --assets "$assets" --save "$dir/o/save.db" --clock 1000007200)" \
  || fail "second offline run exited $?"
grep -q "pegstorm: welcome back: away 2 h 00 min, earned 36K offline$" <<<"$out" \
  || fail "no welcome back line: $out"
grep -q "Offline earnings: away 7200 s, 7200 s of it at 10/s x 0.5: granted 36000" \
  "$dir/o/pegstorm.log" || fail "the grant is not in the log: $(grep -i offline "$dir/o/pegstorm.log")"
out="$("$bin" --headless --frames 2 --assets "$assets" --save "$dir/o/save.db" --clock 1000000000)" \
  || fail "backwards offline run exited $?"
grep -q "pegstorm: offline earnings: the clock is 2 h 00 min behind the last save; nothing granted" \
  <<<"$out" || fail "no backwards clock line: $out"
passed=$((passed + 1))

echo "console_run: $passed passed, 0 failed"
