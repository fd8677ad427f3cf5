#!/usr/bin/env bash
# What a person does, on a probe's widget: lenteur-bench starts the probe with --person, types
# into its window through the X server and reads the screen's answers, beside its paints' ends,
# which the probe tells on its stdin. One probe is enough to check the way there and back; the
# first of those given that tells its paints is taken. Figures are not judged, only that each is
# there: one answer per key, the text read back exact; then the widget's own find, called in the
# probe, each call stamped there and answered on the screen.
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
QT_QPA_PLATFORM=xcb "$here/on_xvfb.sh" "$bench" --display --quiet --scenario search --size 20000 \
    --widgets "$probe" --format json >search.json

python3 - type.json search.json "$probe" <<'PY'
import json, sys
probe = sys.argv[3]

def check(condition, what):
    if not condition:
        sys.exit("FAIL: %s: %s" % (probe, what))

def rows_of(path):
    report = json.load(open(path))["person"]
    check(report["left_out"] == [], "left out: %s" % report["left_out"])
    return report, [r for r in report["results"] if r["widget"] == probe]

report, rows = rows_of(sys.argv[1])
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

rows = {r["action"]: r for r in rows_of(sys.argv[2])[1]}
check(sorted(rows) == sorted("%s-%s" % (kind, mode) for kind in ("suivant", "tous")
                             for mode in ("litteral", "casse", "regex")),
      "every find's row: %s" % sorted(rows))
# The probe's find offers the literal mode at least; a mode it lacks says why.
check("reason" not in rows["suivant-litteral"], "literal find: %s"
      % rows["suivant-litteral"].get("reason"))
for action, r in rows.items():
    if "reason" in r:
        check(r["reason"] and "une sonde ne joue" not in r["reason"], "%s: %s"
              % (action, r["reason"]))
        continue
    # Each call timed in the probe, each find next answered on the screen.
    check(r["call"]["count"] == r["inputs"] > 0, "%s: a call's time for each input" % action)
    if action.startswith("suivant"):
        check(r["to_screen"]["count"] == r["inputs"] and r["unanswered"] == 0,
              "%s: every find next shown" % action)
    else:
        check(r["matches"] > 0, "%s: matches counted" % action)
print("probe person scenarios, type and search (%s): ok" % probe)
PY
