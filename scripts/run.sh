#!/usr/bin/env bash
# Builds what is missing, then opens the window; where no display is reachable, measures the test
# text without a window instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >&2
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Aucun écran accessible : mesure sans fenêtre avec lenteur-bench." >&2
    exec "$root/build/bin/lenteur-bench" "$@"
fi
exec "$root/build/bin/lenteur" "$@"
