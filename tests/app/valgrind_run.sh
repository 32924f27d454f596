#!/usr/bin/env bash
# 60 s of game time with the autobuy player under valgrind's memcheck: no invalid read or write,
# no use of an uninitialised value, no definite leak (--error-exitcode makes any of them fail).
# The sanitizer build skips it (status 77): valgrind cannot run an ASan binary.
set -uo pipefail
bin="$1"
assets="$2"
sanitize="$3"
if [ "$sanitize" = ON ]; then echo "SKIPPED: the sanitizer build runs under ASan instead"; exit 77; fi
command -v valgrind >/dev/null || { echo "FAIL: valgrind is not installed (scripts/install-deps)"; exit 1; }
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
valgrind --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
  --show-leak-kinds=definite --track-origins=yes --quiet \
  "$bin" --headless --seconds 60 --frame-dt 0.05 --seed 1 --autobuy --assets "$assets" \
  --save "$dir/save.db" >"$dir/out" 2>"$dir/err"
st=$?
[ $st -eq 0 ] || { head -60 "$dir/err"; echo "FAIL: valgrind run exited $st"; exit 1; }
grep -q "ran 1200 frames" "$dir/out" || { cat "$dir/out"; echo "FAIL: the run did not finish"; exit 1; }
echo "valgrind_run: 60 s of autobuy clean"
