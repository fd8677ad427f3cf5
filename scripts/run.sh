#!/usr/bin/env bash
# Builds what is missing, then opens the window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup.sh" "$root/build" >&2
exec "$root/build/bin/lenteur" "$@"
