#!/usr/bin/env bash
# A platform that cannot start: both programs must end with one French line and status 1, where
# Qt alone aborts (status 134) or the first window meets a null screen (status 139).
# Usage: platform_test.sh LENTEUR LENTEUR_BENCH
set -uo pipefail
lenteur=$1
bench=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# name | environment | what the line must say
rows=(
    "plugin not installed|QT_QPA_PLATFORM=bogus|la plateforme graphique « bogus » n'est pas installée"
    "X server silent|QT_QPA_PLATFORM=xcb DISPLAY=:199|le serveur X « :199 » ne répond pas"
    "no frame buffer|QT_QPA_PLATFORM=linuxfb:fb=$work/fb0|$work/fb0 inaccessible"
    "frame buffer with no screen|QT_QPA_PLATFORM=linuxfb:fb=/dev/null|« linuxfb » n'a aucun écran"
    "Wayland socket silent, no X|WAYLAND_DISPLAY=$work/wayland-0 DISPLAY=|aucun écran accessible"
    "Qt's own failure|QT_QPA_PLATFORM=minimalegl|« minimalegl » n'a pas pu démarrer"
)

check() { # program label expected status errors
    local program=$1 label=$2 expected=$3 status=$4 errors=$5
    if [ "$status" -eq 124 ] && [ "$label" = "Qt's own failure" ]; then
        echo "SKIP: $program, $label: this machine's EGL starts the platform"
        return
    fi
    if [ "$status" -ne 1 ] || [ "$(wc -l <"$errors")" -ne 1 ] \
        || ! grep -q "^$program : .*$expected" "$errors"; then
        echo "FAIL: $program, $label: status $status"
        cat "$errors"
        failures=$((failures + 1))
        return
    fi
    echo "PASS: $program, $label"
}

for row in "${rows[@]}"; do
    IFS='|' read -r label environment expected <<<"$row"
    status=0
    # shellcheck disable=SC2086
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE $environment \
        timeout 20 "$lenteur" >/dev/null 2>"$work/errors" || status=$?
    check lenteur "$label" "$expected" "$status" "$work/errors"
    status=0
    # shellcheck disable=SC2086
    env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY -u XDG_SESSION_TYPE $environment \
        timeout 20 "$bench" --display --size 2000 --repeat 1 >/dev/null 2>"$work/errors" || status=$?
    check lenteur-bench "$label" "$expected" "$status" "$work/errors"
done
[ "$failures" -eq 0 ]
