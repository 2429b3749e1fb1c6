#!/usr/bin/env bash
# The recorded headless run: 30 seeded autoplay battles compared line by line with
# autoplay-seed3.jsonl. A rule change (prices, tables, waves) shows up here as a diff that
# someone accepts on purpose by re-recording:
#   tests/golden/check-autoplay.sh build/vantorel --record
set -euo pipefail
binary=${1:?usage: check-autoplay.sh VANTOREL_BINARY [--record]}
golden="$(dirname "$0")/autoplay-seed3.jsonl"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$binary" --headless --data-dir "$dir/data" --seed 3 --clock "2026-01-05 10:00:00" --scene GamePlay --autoplay 30 \
    >"$dir/run.jsonl" 2>"$dir/stderr.txt" || { echo "the run failed:"; cat "$dir/stderr.txt"; exit 1; }
if [ "${2:-}" = --record ]; then
    cp "$dir/run.jsonl" "$golden"
    echo "recorded $(wc -l <"$golden") lines in $golden"
    exit 0
fi
if ! diff -u --label recorded --label this-run "$golden" "$dir/run.jsonl"; then
    echo "the seeded autoplay run differs from $golden (lines above); re-record with --record if the change is meant"
    exit 1
fi
echo "autoplay run matches $golden ($(wc -l <"$golden") lines)"
