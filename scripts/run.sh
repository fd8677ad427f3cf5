#!/usr/bin/env bash
# Builds what is missing, then opens the window; where no display answers, measures the test text
# without a window instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >&2
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
status=0
"$root/build/bin/lenteur" "$@" 2> >(tee "$errors" >&2) || status=$?
wait
if [ "$status" -eq 1 ] && grep -q "aucun écran accessible" "$errors"; then
    echo "Mesure sans fenêtre avec lenteur-bench." >&2
    exec "$root/build/bin/lenteur-bench"
fi
exit "$status"
