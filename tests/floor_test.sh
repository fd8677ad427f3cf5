#!/usr/bin/env bash
# Drives lenteur-floor under Xvfb as the benchmark's driver does: reads its window from its first
# line, types into that window, then asks its text and its paints' ends through its input, and
# stops it; and refuses a view of no size with one French line.
# Usage: floor_test.sh LENTEUR_FLOOR. Exits 77 (skipped) where Xvfb or xdotool is missing.
set -euo pipefail

floor=$1
for tool in Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "SKIP: $tool is not installed; install xvfb and xdotool to run this test"
        exit 77
    fi
done

work=$(mktemp -d)
xvfb=""
cleanup() {
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; [ -s "$work/stderr" ] && cat "$work/stderr"; exit 1; }

# A server of its own, whose number it chooses itself: xvfb-run -a picks one that another test
# starting at the same moment may pick too, and one then speaks to the other's server.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { cat "$work/xvfb.log"; fail "Xvfb n'a pas démarré"; }
export DISPLAY=":$(cat "$work/display")"

# A line ended by CRLF and one with characters beyond ASCII, each kept as one '?'.
printf 'plancher\r\n\xc3\xa9t\xc3\xa9\n' >"$work/text.txt"

coproc FLOOR { "$floor" --text "$work/text.txt" 2>"$work/stderr"; }
pid=$FLOOR_PID
# Reads one line of the floor's answers into $line, or fails naming what was awaited.
answer() {
    IFS= read -r -t 20 -u "${FLOOR[0]}" line || fail "pas de réponse à « $1 »"
}
ask() {
    echo "$1" >&"${FLOOR[1]}"
    answer "$1"
}

answer "la ligne prête"
[[ $line =~ ^\{\"window\":([0-9]+),\"ready\":true\}$ ]] || fail "première ligne inattendue : $line"
window=${BASH_REMATCH[1]}

xdotool windowfocus --sync "$window"
xdotool type --window "$window" abc
# The keys reach the floor through the server, after xdotool has sent them: ask until all have.
expected='{"text":"abcplancher\u000a?t?"}'
for _ in $(seq 50); do
    ask text
    [ "$line" = "$expected" ] && break
    sleep 0.1
done
[ "$line" = "$expected" ] || fail "texte $line au lieu de $expected"

ask paints
[[ $line =~ ^\{\"paints\":\[([0-9.,]*)\]\}$ ]] || fail "fins des dessins illisibles : $line"
IFS=, read -r -a paints <<<"${BASH_REMATCH[1]}"
[ "${#paints[@]}" -ge 3 ] || fail "${#paints[@]} fins de dessin pour 3 touches : $line"
ask paints
[ "$line" = '{"paints":[]}' ] || fail "les fins de dessin demandées restent : $line"

# Back to the top, as between two actions: the view drawn again, the text unchanged.
xdotool key --window "$window" Page_Down
ask top
[ "$line" = '{"top":true}' ] || fail "top répond $line"
ask paints
[[ $line =~ ^\{\"paints\":\[[0-9.]+ ]] || fail "top ne redessine pas : $line"
ask text
[ "$line" = "$expected" ] || fail "top change le texte : $line"

echo end >&"${FLOOR[1]}"
status=0
wait "$pid" || status=$?
[ "$status" -eq 0 ] || fail "end finit avec le statut $status"

# The end of its input stops it as end does.
"$floor" </dev/null >"$work/eof" 2>"$work/stderr" || fail "la fin de l'entrée finit avec le statut $?"
grep -q '"ready":true' "$work/eof" || fail "pas de ligne prête avant la fin de l'entrée"

status=0
"$floor" --view 0x0 >/dev/null 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "--view 0x0 finit avec le statut $status au lieu de 1"
[ "$(wc -l <"$work/stderr")" -eq 1 ] && grep -q '^lenteur-floor : --view attend' "$work/stderr" ||
    fail "--view 0x0 : $(cat "$work/stderr")"
echo "PASS"
