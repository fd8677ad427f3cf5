#!/usr/bin/env bash
# Runs a command on an X server of its own, for the widgets of another toolkit than Qt's, which
# need one even where Qt draws offscreen. Xvfb chooses its display number itself (-displayfd):
# xvfb-run -a picks a free-looking one that another test starting at the same moment, in this
# build or another, may pick too, and then one test speaks to the other's server or finds none.
# -noreset: a server resets itself when its last client leaves and refuses connections while it
# does, so that a program that checks the display, then connects, was refused on a loaded machine.
# The server ends with the command, whose status is this script's. Exits 77 (skipped) where Xvfb
# is missing.
# Usage: on_xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
if ! command -v Xvfb >/dev/null; then
    echo "SKIP: Xvfb is not installed; install xvfb to run this test"
    exit 77
fi
work=$(mktemp -d)
xvfb=""
cleanup() {
    if [ -n "$xvfb" ]; then
        kill "$xvfb" 2>/dev/null || true
        wait "$xvfb" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
# It writes its number once it accepts clients; a loaded machine may take seconds.
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb" 2>/dev/null || break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 1
fi
status=0
DISPLAY=":$(cat "$work/display")" "$@" || status=$?
exit "$status"
