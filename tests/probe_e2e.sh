#!/usr/bin/env bash
# The FLTK probe end to end, on a display of its own: lenteur-bench starts it beside a widget of
# its own process and merges its refills into the same matrix, ratios included; without a
# display it is left out with its reason. No time is checked, only what was measured.
# Usage: probe_e2e.sh LENTEUR_BENCH PROBE. Exits 77 (skipped) where xvfb-run or the probe is
# missing.
set -euo pipefail
bench=$1
probe=${2:-}
if [ -z "$probe" ] || [ ! -x "$probe" ]; then
    echo "SKIP: this build has no FLTK probe; install libfltk1.3-dev to build it"
    exit 77
fi
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed; install xvfb to run this test"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

xvfb-run -a -s "-screen 0 1280x1024x24" "$bench" --widgets qtextedit,fltk --size 20000 \
    --repeat 2 --format json --quiet --seed 1 >"$work/run.json"
/usr/bin/python3 - "$work/run.json" <<'PY'
import json
import sys

run = json.load(open(sys.argv[1]))
widgets = {widget["widget"]: widget for widget in run["widgets"]}
failures = []
if sorted(widgets) != ["fltk", "qtextedit"]:
    failures.append(f"widgets measured: {sorted(widgets)}, left out: {run['left_out']}")
else:
    fltk = widgets["fltk"]
    ways = {way["way"]: way for way in fltk["ways"]}
    if sorted(ways) != ["direct-ajout", "direct-chargement", "direct-sept-etapes"]:
        failures.append(f"the probe's ways: {sorted(ways)}")
    for key, way in ways.items():
        if len(way["refills"]) != 2 or len(way["warmup"]) != 1:
            failures.append(f"{key}: {len(way['refills'])} refills, {len(way['warmup'])} warm-up")
        for refill in way["refills"]:
            shown, laid_out = refill["shown"]["wall_ms"], refill["laid_out"]["wall_ms"]
            if not 0 < shown <= laid_out:
                failures.append(f"{key}: refill {refill}")
    if fltk["text_difference"] is not None:
        failures.append(f"the probe read back another text: {fltk['text_difference']}")
    own = widgets["qtextedit"]
    if (fltk["sha256"], fltk["lines"]) != (own["sha256"], own["lines"]):
        failures.append("the probe was given another text than the widget of this process")
    pairs = {(r["numerator"], r["denominator"]) for r in fltk["ratios"] if r["ratio"] is not None}
    if pairs != {("direct-sept-etapes", "direct-ajout")}:
        failures.append(f"the probe's ratios: {pairs}")
    # Its timed rounds follow the others', each of its ways once a round.
    rounds = [[refill["way"] for refill in round] for round in run["order"]
              if all(refill["widget"] == "fltk" for refill in round)]
    if len(rounds) != 2 or any(sorted(r) != sorted(ways) for r in rounds):
        failures.append(f"the probe's rounds: {rounds}")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY

# Without a display, the matrix goes on without it, and says why.
out=$(env -u DISPLAY -u WAYLAND_DISPLAY "$bench" --widgets qtextedit,fltk --size 2000 --repeat 1 \
      --ways direct-chargement --quiet)
reason="Laissé de côté : Fl_Text_Display (FLTK 1.3) ; FLTK : aucun écran X accessible"
grep -q "^$reason" <<<"$out" \
    || { echo "FAIL: no reason for the probe left out:"; echo "$out"; exit 1; }
echo "PASS: the FLTK probe's refills are in the matrix, and it is left out without a display"
