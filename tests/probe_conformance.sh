#!/usr/bin/env bash
# A probe's table of the requests' semantics on its widget, and its memory over repeated refills,
# on a display of its own, called as the README tells a developer to: every case must pass, as the
# widgets of lenteur-bench's own process pass theirs in tst_controls, in the family asked where
# the toolkit can tell which it drew. The probe's --help, which needs no display, must give its
# usage.
# Usage: probe_conformance.sh PROBE. Exits 77 (skipped) where Xvfb is missing.
set -euo pipefail
probe=$1
here=$(cd "$(dirname "$0")" && pwd)
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY "$probe" --help) \
    || { echo "FAIL: --help ended with a failure"; exit 1; }
grep -q "^Usage : $(basename "$probe") " <<<"$usage" && grep -q -- "--conformance" <<<"$usage" \
    || { echo "FAIL: --help gave no usage:"; echo "$usage"; exit 1; }
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed; install xvfb to run this test"
    exit 77
fi
# A family other than the default, which fonts-dejavu-core, installed by the setup, has: a probe
# that ignores --font-family draws another. Then a name that would close the family's quotes, a
# style sheet, a page's style or script, or a Tcl list, if it were pasted in: the probe must run
# as well, and draw not the family the name starts with but the one its toolkit falls back to.
family="DejaVu Serif"
hostile="$family\"; } * { color: red; } </style><script>x()</script> {"
out=$(mktemp)
hostileOut=$(mktemp)
trap 'rm -f "$out" "$hostileOut"' EXIT
status=0
hostileStatus=0
# Each run on a server of its own, whose number no other test can take.
"$here/on_xvfb.sh" "$probe" --conformance --font-family "$family" >"$out" || status=$?
"$here/on_xvfb.sh" "$probe" --conformance --font-family "$hostile" >"$hostileOut" \
    || hostileStatus=$?
/usr/bin/python3 - "$family" "$status" "$out" "$hostile" "$hostileStatus" "$hostileOut" <<'PY'
import json
import sys


def check(family, status, path, hostile):
    """The run's failures as lines; the font's family drawn, None where the toolkit cannot tell."""
    lines = [json.loads(line) for line in open(path, encoding="utf-8") if line.strip()]
    cases = [line for line in lines if "conformance" in line]
    failed = [case for case in cases if not case["passed"]]
    failures = [f"{case['conformance']}: {case['detail']}" for case in failed]
    failures += [line["error"] for line in lines if "error" in line]
    if not cases or not lines[-1].get("done"):
        failures.append("the probe did not run the whole table")
    elif status != (1 if failed else 0):
        failures.append(f"exit status {status} with {len(failed)} case(s) failed")
    header = next((line for line in lines if "probe" in line), {})
    font = header.get("font", {})
    if font.get("family") != family:
        failures.append(f"asked {family!r}, says it was asked {font.get('family')!r}")
    drawn = font.get("drawn_family")
    if drawn is not None:
        if hostile and drawn.lower() == family.split('"')[0].lower():
            failures.append(f"the name was cut at its quote: draws {drawn!r}")
        if not hostile and drawn.lower() != family.lower():
            failures.append(f"asked {family!r}, draws {drawn!r}")
    return failures, len(cases) - len(failed), len(cases), drawn


family, hostile = sys.argv[1], sys.argv[4]
failures, passed, total, drawn = check(family, int(sys.argv[2]), sys.argv[3], False)
hostileFailures = check(hostile, int(sys.argv[5]), sys.argv[6], True)[0]
for failure in failures:
    print(f"FAIL: {failure}")
for failure in hostileFailures:
    print(f"FAIL, with a hostile family name: {failure}")
print(f"{passed} of {total} cases passed, drawing {drawn or family + ' (as asked; not checkable)'}")
sys.exit(1 if failures or hostileFailures else 0)
PY
