#!/usr/bin/env bash
# `make install` as a user would run it: the installed program, started from an unrelated folder
# with no assets option or variable, finds its assets under <prefix>/share/pegstorm/assets.
set -euo pipefail
build="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
cmake --install "$build" --prefix "$dir/prefix" >/dev/null || fail "cmake --install"
[ -x "$dir/prefix/bin/pegstorm" ] || fail "no bin/pegstorm"
[ -f "$dir/prefix/share/pegstorm/assets/refdata/floordata.txt" ] || fail "no assets in share/"
mkdir -p "$dir/elsewhere"
out="$(cd "$dir/elsewhere" && env -u PEGSTORM_ASSETS "$dir/prefix/bin/pegstorm" --headless \
  --frames 3 --save "$dir/save.db" 2>&1)" || fail "the installed program exited $?: $out"
grep -q "state Main (previous Loading)" <<<"$out" || fail "no start: $out"
echo "installed_run: 1 passed, 0 failed"
