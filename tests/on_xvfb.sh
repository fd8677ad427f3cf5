#!/usr/bin/env bash
# Runs a command with an X display of its own, for the widgets of another toolkit than Qt's,
# which need one even where Qt draws offscreen. Exits 77 (skipped) where xvfb-run is missing.
# Usage: on_xvfb.sh COMMAND [ARGUMENTS...]
set -euo pipefail
if ! command -v xvfb-run >/dev/null; then
    echo "SKIP: xvfb-run is not installed; install xvfb to run this test"
    exit 77
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
