#!/usr/bin/env bash
# Runs one script of player actions in the game program on a fresh temporary save, from a
# temporary working folder (where its screenshots go). Usage: run_script.sh BIN ASSETS SCRIPT
set -euo pipefail
bin="$1"
assets="$2"
script="$3"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
cd "$dir"
"$bin" --script "$script" --seed 1 --assets "$assets" --save "$dir/save/save.db"
