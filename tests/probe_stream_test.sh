#!/usr/bin/env bash
# A log streamed into a probe's widget, and a file opened in it: lenteur-bench starts the probe
# with --stream and --open, and judges the stamps it writes by its own streams' rules. One probe is
# enough to check the way there and back; the first of those given that tells its paints is taken.
# Figures are not judged, only that each is there: every batch shown, the other ways left out
# with why, the opening's times.
# Usage: probe_stream_test.sh LENTEUR_BENCH [KEY...], the probes the build has. Exits 77 (skipped)
# where Xvfb or every such probe is missing.
set -euo pipefail
bench=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
probe=$("$here/pick_probe.sh" "$@") || { status=$?; echo "$probe"; exit $status; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

run() {
    QT_QPA_PLATFORM=xcb "$here/on_xvfb.sh" "$bench" --display --quiet --size 100000 \
        --widgets "$probe" --rounds 1 --format json "$@"
}
run --scenario stream --duration 0.5 --cap 0 --follow --stream-ways ajout-lot,ajout-ligne \
    >stream.json
run --scenario open >open.json

python3 - stream.json open.json "$probe" <<'PY'
import json, sys
stream, opened = (json.load(open(path)) for path in sys.argv[1:3])
probe = sys.argv[3]

def check(condition, what):
    if not condition:
        sys.exit("FAIL: %s: %s" % (probe, what))

rows = [r for r in stream["scenario"]["streams"] if r["widget"] == probe]
check(len(rows) == 1 and rows[0]["way"] == "ajout-lot", "one stream, by the batch append: %s" % rows)
row = rows[0]
# 10000 lines a second in batches of 200: 25 batches in half a second, no warm-up without a cap.
check(row["batches"] == 25 and row["warmup_batches"] == 0, "25 batches measured: %s" % row)
check(row["painted"] == row["batches"], "every followed batch painted: %s" % row)
check(row["latency_ms"]["count"] == 25 and row["latency_ms"]["median"] > 0, "latencies")
check(row["lines_at_end"] == 5000, "every line held: %s" % row["lines_at_end"])
left = {e["name"]: e["reason"] for e in stream["left_out"]}
check(any(name.endswith("ajout-ligne") for name in left), "the line append left out: %s" % left)

opens = [r for r in opened["scenario"]["opens"] if r["widget"] == probe]
check(len(opens) == 1, "one opening: %s" % opened["scenario"]["opens"])
for key in ("first_paint_ms", "laid_out_ms", "end_ms", "clear_ms", "destroy_ms"):
    check(opens[0].get(key) is not None and opens[0][key] >= 0, "%s told: %s" % (key, opens[0]))
check(opened["left_out"] == [], "nothing left out of the opening: %s" % opened["left_out"])
print("probe stream and open scenarios (%s): ok" % probe)
PY
