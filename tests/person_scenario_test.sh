#!/usr/bin/env bash
# What a person does, end to end: lenteur-bench types into and scrolls a Qt widget on an X server
# through XTEST, reads the screen's answers from DAMAGE, and reports them beside the floor's, the
# chart written where asked. Figures are not judged here; what is checked is that each one is
# there and means what its field says: one answer per key, the text read back exact, the end
# reached, the floor.
# Usage: person_scenario_test.sh LENTEUR_BENCH
set -euo pipefail
bench=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

# The suite draws Qt offscreen; a person acts through the X server, where every widget draws.
run() { QT_QPA_PLATFORM=xcb "$here/on_xvfb.sh" "$bench" --display --quiet --size 20000 "$@"; }

run --scenario type --format json --widgets qplaintextedit >type.json
# A terminal takes keys at its end alone, echoed back through its pseudo-terminal.
if "$bench" --help | grep -q '\bvte\b'; then
    run --scenario type --format json --widgets vte >terminal.json
else
    echo '{"person":{"results":[]}}' >terminal.json
fi
mkdir out
run --scenario scroll --format json --widgets qplaintextedit --output-dir "$work/out" >scroll.json
[ -s out/lenteur-scenario-scroll.png ] || { echo "FAIL: no scroll chart"; exit 1; }
# Nothing is written where the run was started from but what was asked.
[ "$(ls)" = "$(printf 'out\nscroll.json\nterminal.json\ntype.json')" ] || { echo "FAIL: unasked files: $(ls)"; exit 1; }

python3 - type.json scroll.json terminal.json <<'PY'
import json, sys
typed, scrolled, terminal = (json.load(open(p))["person"] for p in sys.argv[1:4])

def rows(report, widget):
    return [r for r in report["results"] if r["widget"] == widget]

def check(condition, what):
    if not condition:
        sys.exit("FAIL: " + what)

widget = rows(typed, "qplaintextedit")
check([r["action"] for r in widget] == ["debut", "milieu", "fin"], "three places typed at")
for r in widget:
    check("reason" not in r, "typed at %s: %s" % (r["action"], r.get("reason")))
    check(r["platform"] == "xcb", "drawn on the X server")
    check(r["text_held"] is True, "text read back exact at %s" % r["action"])
    check(r["to_screen"]["count"] == r["inputs"] == 40, "one answer on the screen per key")
    check(r["unanswered"] == 0, "every key answered")
    check(r["to_screen"]["p99_ms"] is None, "no 99th percentile from 40 keys")
    check(r["to_screen"]["p95_ms"] is not None, "a 95th percentile from 40 keys")
    check(len(r["to_screen"]["samples_ms"]) == 40, "the samples kept")
floor = rows(typed, "plancher")
check(len(floor) == 1 and "reason" not in floor[0], "the floor's row measured: %s" % floor)
check(floor[0]["text_held"] is True, "the floor holds what was typed")
check(typed["recommendation"][0]["widget"] == "qplaintextedit", "the widget recommended, not the floor")

actions = {r["action"]: r for r in rows(scrolled, "qplaintextedit")}
check(sorted(actions) == sorted(["ligne", "page", "molette", "glisser", "ctrl-fin"]), "five scroll actions")
for name, r in actions.items():
    check("reason" not in r, "scrolled by %s: %s" % (name, r.get("reason")))
    check(r["unanswered"] == 0, "every %s answered" % name)
# A short text: the page, the drag and Ctrl+End all reach its end, and stop there.
for name in ("page", "glisser", "ctrl-fin"):
    check(actions[name]["end_reached_ms"] is not None, "%s reached the end" % name)
check(actions["page"]["inputs"] < scrolled["settings"]["page_steps"], "the page stopped at the end")
check(len(rows(scrolled, "plancher")) == 5, "the floor scrolled too")
vte = {r["action"]: r for r in rows(terminal, "vte")}
if vte:
    check("reason" in vte["debut"] and "reason" in vte["milieu"], "a terminal typed at its start")
    check(vte["fin"].get("text_held") is True, "the terminal echoed what was typed: %s" % vte["fin"])
    check(vte["fin"]["unanswered"] == 0, "every key echoed on the terminal's screen")
print("person scenarios: ok")
PY
