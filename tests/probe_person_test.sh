#!/usr/bin/env bash
# What a person does, on a probe's widget: lenteur-bench starts the probe with --person, types
# into its window through the X server and reads the screen's answers, beside its paints' ends,
# which the probe tells on its stdin. One probe is enough to check the way there and back; the
# first of those given that tells its paints is taken. Figures are not judged, only that each is
# there: one answer per key, the text read back exact.
# Usage: probe_person_test.sh LENTEUR_BENCH [KEY...], the probes the build has. Exits 77 (skipped)
# where Xvfb or every such probe is missing.
set -euo pipefail
bench=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
probe=$("$here/pick_probe.sh" "$@") || { status=$?; echo "$probe"; exit $status; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

QT_QPA_PLATFORM=xcb "$here/on_xvfb.sh" "$bench" --display --quiet --scenario type --size 20000 \
    --widgets "$probe" --format json >type.json

python3 - type.json "$probe" <<'PY'
import json, sys
report = json.load(open(sys.argv[1]))["person"]
probe = sys.argv[2]

def check(condition, what):
    if not condition:
        sys.exit("FAIL: %s: %s" % (probe, what))

check(report["left_out"] == [], "left out: %s" % report["left_out"])
rows = [r for r in report["results"] if r["widget"] == probe]
check([r["action"] for r in rows] == ["debut", "milieu", "fin"], "three places typed at: %s" % rows)
for r in rows:
    check("reason" not in r, "typed at %s: %s" % (r["action"], r.get("reason")))
    check(r["text_held"] is True, "text read back exact at %s: %s"
          % (r["action"], r.get("text_difference")))
    check(r["to_screen"]["count"] == r["inputs"] == 40, "one answer on the screen per key")
    check(r["unanswered"] == 0, "every key answered")
    # The probe tells the ends of its paints on the same clock as the driver's.
    check(r["to_paint"]["count"] == 40, "a paint told for every key")
check(report["recommendation"][0]["widget"] == probe, "the probe recommended, not the floor")
print("probe person scenario (%s): ok" % probe)
PY
