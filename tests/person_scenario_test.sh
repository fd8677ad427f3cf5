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
    check(r["platform"].startswith("xcb, "), "drawn on the X server, what draws said: %s" % r["platform"])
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

# The widget's own find, edits through the clipboard and the keys, the view resized, a fresh
# process started: each action measured to the screen, the text read back where the action changes
# it, the floor saying why it does none of them.
on() { QT_QPA_PLATFORM=xcb "$here/on_xvfb.sh" "$bench" --display --quiet --size 20000 \
         --widgets qplaintextedit --format json --scenario "$@"; }
on search >search.json
on resize >resize.json
on edit >edit.json
on start >start.json
python3 - search.json resize.json edit.json start.json <<'PY'
import json, sys
searched, resized, edited, started = (json.load(open(p))["person"] for p in sys.argv[1:5])

def check(condition, what):
    if not condition:
        sys.exit("FAIL: " + what)

def actions(report):
    return {r["action"]: r for r in report["results"] if r["widget"] == "qplaintextedit"}

def measured(rows, names, what):
    check(sorted(rows) == sorted(names), "%s: the actions %s" % (what, sorted(rows)))
    for name, r in rows.items():
        check("reason" not in r, "%s %s: %s" % (what, name, r.get("reason")))
        check(r["unanswered"] == 0, "%s %s: every input answered on the screen" % (what, name))

for report, what in ((searched, "search"), (resized, "resize"), (edited, "edit"),
                     (started, "start")):
    floor = [r for r in report["results"] if r["widget"] == "plancher"]
    check(floor and all("reason" in r for r in floor), "%s: the floor says why it cannot" % what)
    check(report["recommendation"][0]["widget"] == "qplaintextedit", "%s: recommended" % what)

found = actions(searched)
measured(found, ["%s-%s" % (k, m) for k in ("suivant", "tous") for m in ("litteral", "casse", "regex")],
         "search")
for mode in ("litteral", "casse", "regex"):
    check(found["suivant-" + mode]["inputs"] == searched["settings"]["search_steps"], "each F3 measured")
    check(found["tous-" + mode]["matches"] > 1, "the word found many times")
    check(found["tous-" + mode]["call"]["count"] == searched["settings"]["search_alls"],
          "each findAll's own time")
check(found["tous-litteral"]["matches"] == found["tous-regex"]["matches"],
      "the word and its expression find the same")

sized = actions(resized)
measured(sized, ["largeur", "retour-ligne", "police"], "resize")
check(sized["largeur"]["inputs"] == 2 * resized["settings"]["resize_steps"], "every width measured")
for r in sized.values():
    check(r["to_laid_out"]["count"] == r["inputs"], "laid out after each change")

changed = actions(edited)
measured(changed, ["coller-100k", "annuler-100k", "coller-1m", "annuler-1m", "ici-et-la", "en-tete",
                   "tout-selectionner", "supprimer"], "edit")
for name in ("coller-100k", "annuler-100k", "coller-1m", "annuler-1m", "ici-et-la", "en-tete",
             "supprimer"):
    check(changed[name]["text_held"] is True, "%s: the text read back: %s"
          % (name, changed[name].get("text_difference")))
check(changed["ici-et-la"]["inputs"] == edited["settings"]["random_edits"], "every random edit")
fresh = actions(started)
measured(fresh, ["demarrage"], "start")
start = fresh["demarrage"]
check(start["inputs"] == started["settings"]["starts"] == start["to_screen"]["count"],
      "each fresh process shown")
check(all(k > 0 for k in start["vm_hwm_kib"] + start["vm_rss_kib"]), "its memory read")
check(all(t < s for t, s in zip(start["call"]["samples_ms"], start["to_screen"]["samples_ms"])),
      "its text set before it showed")
print("person scenarios search, resize, edit, start: ok")
PY
