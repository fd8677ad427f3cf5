#!/usr/bin/env bash
# A probe's table of the requests' semantics on its widget, and its memory over repeated refills,
# on a display of its own, called as the README tells a developer to: every case must pass, as the
# widgets of lenteur-bench's own process pass theirs in tst_controls. The probe's --help, which
# needs no display, must give its usage.
# Usage: probe_conformance.sh PROBE. Exits 77 (skipped) where xvfb-run is missing.
set -euo pipefail
probe=$1
usage=$(env -u DISPLAY -u WAYLAND_DISPLAY "$probe" --help) \
    || { echo "FAIL: --help ended with a failure"; exit 1; }
grep -q "^Usage : $(basename "$probe") " <<<"$usage" && grep -q -- "--conformance" <<<"$usage" \
    || { echo "FAIL: --help gave no usage:"; echo "$usage"; exit 1; }
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed; install xvfb to run this test"
    exit 77
fi
out=$(mktemp)
trap 'rm -f "$out"' EXIT
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" "$probe" --conformance >"$out" || status=$?
/usr/bin/python3 - "$status" "$out" <<'PY'
import json
import sys

status = int(sys.argv[1])
lines = [json.loads(line) for line in open(sys.argv[2], encoding="utf-8") if line.strip()]
cases = [line for line in lines if "conformance" in line]
failed = [case for case in cases if not case["passed"]]
errors = [line["error"] for line in lines if "error" in line]
for case in failed:
    print(f"FAIL: {case['conformance']}: {case['detail']}")
for error in errors:
    print(f"FAIL: {error}")
if not cases or not lines[-1].get("done"):
    print("FAIL: the probe did not run the whole table")
    sys.exit(1)
if status != (1 if failed else 0):
    print(f"FAIL: exit status {status} with {len(failed)} case(s) failed")
    sys.exit(1)
print(f"{len(cases) - len(failed)} of {len(cases)} cases passed")
sys.exit(1 if failed or errors else 0)
PY
