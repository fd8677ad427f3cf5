#!/usr/bin/env bash
# The progress bar on a terminal: one update per refill, up to the run's planned total; on a
# narrow terminal each update must fit on its line, or the terminal wraps it and every update
# starts a new line; --quiet draws none. Runs the benchmark on pseudo-terminals. (With stderr not
# a terminal, no progress at all: tst_benchcommand checks that.)
# Usage: progress_test.sh LENTEUR_BENCH. Exits 77 (skipped) where script(1) is missing.
set -euo pipefail
bench=$(realpath "$1")
if ! command -v script >/dev/null; then
    echo "SKIP: script is not installed (package bsdutils)"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# on_terminal COLUMNS OUTPUT ARGUMENTS...: what the run writes to a terminal that wide.
on_terminal() {
    local columns=$1 output=$2
    shift 2
    script -qc "stty cols $columns; QT_QPA_PLATFORM=offscreen '$bench' $* >/dev/null" \
        /dev/null >"$output"
}
on_terminal 60 "$work/narrow" --size 2000 --repeat 1 --ways maison
# 3 refills of each way as the buttons, then 1 + 3 of each compared.
on_terminal 200 "$work/wide" --size 20000 --repeat 3
on_terminal 200 "$work/quiet" --size 2000 --repeat 1 --ways maison --quiet

/usr/bin/python3 - "$work" <<'PY'
import sys


def updates(name):
    text = open(f"{sys.argv[1]}/{name}", 'rb').read().decode('utf-8', 'replace')
    return [part.rstrip('\r\n') for part in text.split('\r\x1b[K') if part.startswith('[')]


narrow = updates('narrow')
if not narrow:
    sys.exit("FAIL: no progress bar on the terminal")
widest = max(len(update) for update in narrow)
if widest > 59:
    sys.exit(f"FAIL: an update of {widest} columns on a 60-column terminal")
print(f"PASS: {len(narrow)} updates, the widest {widest} columns")

wide = updates('wide')
if len(wide) != 14 or ' 14/14' not in wide[-1]:
    sys.exit(f"FAIL: {len(wide)} updates for 14 refills, the last: {wide[-1:]}")
print("PASS: one update per refill, the last at 14/14")

if updates('quiet'):
    sys.exit("FAIL: a progress bar under --quiet")
print("PASS: no bar under --quiet")
PY
