#!/usr/bin/env bash
# The progress bar on a narrow terminal: each update must fit on its line, or the terminal wraps
# it and every update starts a new line. Runs the benchmark on a pseudo-terminal 60 columns wide.
# Usage: progress_test.sh LENTEUR_BENCH. Exits 77 (skipped) where script(1) is missing.
set -euo pipefail
bench=$(realpath "$1")
if ! command -v script >/dev/null; then
    echo "SKIP: script is not installed (package bsdutils)"
    exit 77
fi
output=$(mktemp)
trap 'rm -f "$output"' EXIT
script -qc "stty cols 60; QT_QPA_PLATFORM=offscreen '$bench' --size 2000 --repeat 1 --ways maison >/dev/null" \
    /dev/null >"$output"
/usr/bin/python3 - "$output" <<'PY'
import sys

text = open(sys.argv[1], 'rb').read().decode('utf-8', 'replace')
updates = [part.rstrip('\r\n') for part in text.split('\r\x1b[K') if part.startswith('[')]
if not updates:
    sys.exit("FAIL: no progress bar on the terminal")
widest = max(len(update) for update in updates)
if widest > 59:
    sys.exit(f"FAIL: an update of {widest} columns on a 60-column terminal")
print(f"PASS: {len(updates)} updates, the widest {widest} columns")
PY
