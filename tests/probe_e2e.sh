#!/usr/bin/env bash
# The probes end to end, on a display of their own: lenteur-bench starts each beside a widget of
# its own process and merges its refills into the same matrix, ratios included, all of them on
# one X server; without Xvfb to start one, a probe on X is refused. No time is checked, only what
# was measured.
# Usage: probe_e2e.sh LENTEUR_BENCH [KEY=NAME...], one pair for each probe the build has. Exits 77
# (skipped) where Xvfb or every probe is missing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
bench=$1
shift
if [ $# -eq 0 ]; then
    echo "SKIP: this build has no probe; install the packages of probes/*/widget.conf to build them"
    exit 77
fi
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed; install xvfb to run this test"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
keys=()
for probe in "$@"; do
    keys+=("${probe%%=*}")
done
widgets=$(IFS=,; echo "qtextedit,${keys[*]}")

"$here/on_xvfb.sh" "$bench" --widgets "$widgets" --size 20000 \
    --repeat 2 --format json --quiet --seed 1 >"$work/run.json"
/usr/bin/python3 - "$work/run.json" "${keys[@]}" <<'PY'
import json
import sys

run = json.load(open(sys.argv[1]))
keys = sys.argv[2:]
widgets = {widget["widget"]: widget for widget in run["widgets"]}
failures = []
if sorted(widgets) != sorted(["qtextedit"] + keys):
    failures.append(f"widgets measured: {sorted(widgets)}, left out: {run['left_out']}")
own = widgets.get("qtextedit")
for key in keys:
    probe = widgets.get(key)
    if probe is None:
        continue
    ways = {way["way"]: way for way in probe["ways"]}
    if sorted(ways) != ["direct-ajout", "direct-chargement", "direct-sept-etapes"]:
        failures.append(f"{key}: the probe's ways: {sorted(ways)}")
    for way_key, way in ways.items():
        if len(way["refills"]) != 2 or len(way["warmup"]) != 1:
            failures.append(f"{key}, {way_key}: {len(way['refills'])} refills, "
                            f"{len(way['warmup'])} warm-up")
        for refill in way["refills"]:
            shown, laid_out = refill["shown"]["wall_ms"], refill["laid_out"]["wall_ms"]
            if not 0 < shown <= laid_out:
                failures.append(f"{key}, {way_key}: refill {refill}")
    if probe["text_difference"] is not None:
        failures.append(f"{key}: the probe read back another text: {probe['text_difference']}")
    if (probe["sha256"], probe["lines"]) != (own["sha256"], own["lines"]):
        failures.append(f"{key}: the probe was given another text than the widget of this process")
    pairs = {(r["numerator"], r["denominator"]) for r in probe["ratios"] if r["ratio"] is not None}
    if pairs != {("direct-sept-etapes", "direct-ajout")}:
        failures.append(f"{key}: the probe's ratios: {pairs}")
    # Its timed rounds follow the others', each of its ways once a round.
    rounds = [[refill["way"] for refill in round] for round in run["order"]
              if all(refill["widget"] == key for refill in round)]
    if len(rounds) != 2 or any(sorted(r) != sorted(ways) for r in rounds):
        failures.append(f"{key}: the probe's rounds: {rounds}")
for failure in failures:
    print("FAIL:", failure)
sys.exit(1 if failures else 0)
PY

# Without --display a probe draws on an X server lenteur-bench starts itself; where it finds no
# Xvfb to start, the run that names a probe drawing on X is refused in one line saying what to
# install. The Qt 5 probes draw offscreen with the run, and need none.
probe=
for pair in "$@"; do
    case "${pair#*=}" in
        *"(Qt 5)"*) ;;
        *) probe=$pair; break ;;
    esac
done
if [ -n "$probe" ]; then
    status=0
    out=$(env -u DISPLAY -u WAYLAND_DISPLAY PATH=/nonexistent "$bench" \
          --widgets "qtextedit,${probe%%=*}" --size 2000 --repeat 1 --ways direct-chargement \
          --quiet 2>&1) || status=$?
    if [ "$status" -ne 1 ] || ! grep -q "« Xvfb » est introuvable (paquet xvfb" <<<"$out"; then
        echo "FAIL: ${probe%%=*} without Xvfb: status $status"
        echo "$out"
        exit 1
    fi
fi
echo "PASS: the probes' refills are in the matrix (${keys[*]}), and without Xvfb a probe on X is refused"
