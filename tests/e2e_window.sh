#!/usr/bin/env bash
# Drives the real program under Xvfb: loads the test text, clicks both run buttons and reads the
# two result lines back from the results view through the clipboard; then runs the benchmark on
# the same display, with --display anywhere among its options.
# Usage: e2e_window.sh LENTEUR YARTOGEN LENTEUR_BENCH. Exits 77 (skipped) where Xvfb, xdotool or xclip is missing.
set -euo pipefail

lenteur=$1
yartogen=$2
bench=$3
for tool in Xvfb xdotool xclip; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed; install xvfb, xdotool and xclip to run this test"
        exit 77
    fi
done

work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# The program loads the text beside its executable: give it a copy with a small text, so that the
# line-by-line run stays short.
cp "$lenteur" "$work/lenteur"
"$yartogen" 60000 "$work/Yarto1Mo.txt"

Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
export DISPLAY=":$(cat "$work/display")"
export QT_QPA_PLATFORM=xcb

"$work/lenteur" 2>"$work/lenteur.log" &
pids+=($!)
window=$(timeout 20 xdotool search --sync --onlyvisible --name '^RichEdit\.Lines\.Assign : Lenteur$' | head -n 1)
[ -n "$window" ] || { echo "FAIL: the window did not show"; cat "$work/lenteur.log"; exit 1; }

click() { xdotool mousemove --window "$window" "$1" "$2" click 1; }

# The results view, as text, read through the clipboard.
results() {
    click 150 170
    xdotool key --window "$window" ctrl+a ctrl+c
    timeout 10 xclip -o -selection clipboard 2>/dev/null || true
}

# Waits until the results view has the given number of lines.
wait_for_lines() {
    for _ in $(seq 120); do
        text=$(results)
        if [ "$(printf '%s' "$text" | grep -c .)" -ge "$1" ]; then
            printf '%s\n' "$text"
            return 0
        fi
        sleep 0.5
    done
    echo "FAIL: the results view never had $1 line(s); it shows:"
    printf '%s\n' "$text"
    return 1
}

duration=' (([1-9][0-9]*h )?([1-9][0-9]?m )?([1-9][0-9]?s )?[0-9]{1,3} ms)$'

click 70 26     # Charger Yarto
click 150 58    # 10 fois Assign Standard
lines=$(wait_for_lines 1)
click 150 82    # 10 fois Assign Maison
lines=$(wait_for_lines 2)

echo "$lines"
printf '%s\n' "$lines" | sed -n 1p | grep -Eq "^RichEdit1\.Assign Standard : mis$duration" \
    || { echo "FAIL: first line is not the standard run's"; exit 1; }
printf '%s\n' "$lines" | sed -n 2p | grep -Eq "^AssignMaison\(SLSource,RichEdit1\) : mis$duration" \
    || { echo "FAIL: second line is not the home-made run's"; exit 1; }
echo "PASS: both result lines read back from the window"

# Qt must not take the option after --display for the name of an X display.
for arguments in "--display --size 2000 --repeat 1" "--size 2000 --display --repeat 1" \
                 "--size 2000 --repeat 1 --display"; do
    # shellcheck disable=SC2086
    out=$("$bench" $arguments --quiet 2>"$work/bench.log") \
        || { echo "FAIL: lenteur-bench $arguments"; cat "$work/bench.log"; exit 1; }
    printf '%s\n' "$out" | grep -q "(xcb)" || { echo "FAIL: $arguments did not use the display"; exit 1; }
done
echo "PASS: --display first, in the middle and last"

# A display that is named but does not answer: one French line, status 1, no abort.
status=0
DISPLAY=:199 "$lenteur" 2>"$work/nodisplay.log" || status=$?
[ "$status" -eq 1 ] && grep -q "aucun écran accessible" "$work/nodisplay.log" \
    || { echo "FAIL: DISPLAY=:199 gave status $status"; cat "$work/nodisplay.log"; exit 1; }
echo "PASS: a display that does not answer"
