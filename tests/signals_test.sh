#!/usr/bin/env bash
# What lenteur-bench leaves when SIGINT or SIGTERM ends it: nothing. A run under callgrind
# (--counts) and a run of a probe on the benchmark's own Xvfb are each ended by both signals while
# their children run; each must end with 130 or 143, nothing on stdout, none of its children or
# their groups left, and no file in TMPDIR. Then valgrind's failures: each must be said in French,
# with status 1, no report, and no file left.
# Usage: signals_test.sh LENTEUR_BENCH COUNTED [KEY...]: COUNTED yes where valgrind can run this
# build (no under AddressSanitizer), then the probes the build has. Exits 77 (skipped) where
# neither valgrind nor a probe with Xvfb is there to run.
set -euo pipefail
bench=$1
counted=$2
shift 2
here=$(cd "$(dirname "$0")" && pwd)
# Job control: each background run a group of its own, that does not ignore SIGINT.
set -m

have_valgrind=0
if [ "$counted" = yes ] && command -v valgrind >/dev/null; then
    have_valgrind=1
fi
probe=$("$here/pick_probe.sh" "$@" 2>/dev/null) || probe=""
command -v Xvfb >/dev/null || probe=""
if [ "$have_valgrind" = 0 ] && [ -z "$probe" ]; then
    echo "SKIP: neither valgrind nor a probe with Xvfb to run"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TMPDIR=$work/tmp
# Qt's runtime folder is its own, not one of the run's temporary files.
export XDG_RUNTIME_DIR=$work/runtime
mkdir -p "$TMPDIR" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Whether a process is there and not a zombie.
alive() {
    local state
    state=$(ps -o stat= -p "$1" 2>/dev/null) || return 1
    [ -n "$state" ] && [ "${state:0:1}" != Z ]
}

# The processes of a group that still run.
group_left() {
    ps -eo pgid=,pid=,stat= | awk -v g="$1" '$1 == g && substr($3, 1, 1) != "Z" { print $2 }'
}

check_clean() {
    local what=$1
    local left
    left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1 -printf '%f ')
    [ -z "$left" ] || fail "$what: left in TMPDIR: $left"
    rm -rf "${TMPDIR:?}"/*
}

# Starts the run, waits until it has a child matching the pattern and a file in TMPDIR, sends the
# signal, and checks what the run left.
interrupt() {
    local what=$1 signal=$2 code=$3 pattern=$4
    shift 4
    "$bench" "$@" >"$work/out" 2>"$work/err" &
    local pid=$!
    local children="" started=0
    local deadline=$((SECONDS + 10))
    while [ $SECONDS -lt $deadline ] && kill -0 "$pid" 2>/dev/null; do
        children=$(pgrep -P "$pid" || true)
        if [ -n "$children" ] && pgrep -P "$pid" -f "$pattern" >/dev/null \
            && [ -n "$(ls -A "$TMPDIR")" ]; then
            started=1
            break
        fi
        sleep 0.05
    done
    if [ $started = 0 ]; then
        # What the run said is why; the run is ended as a user would, and its files removed.
        fail "$what: no $pattern at work within 10 s (children: $(tr '\n' ' ' <<<"$children")):" \
            "$(cat "$work/err")"
        kill -TERM "$pid" 2>/dev/null || true
        wait "$pid" || true
        rm -rf "${TMPDIR:?}"/*
        return
    fi
    # Once the children are at work: valgrind inside the command, the probe in its refills.
    sleep 1
    children=$(pgrep -P "$pid" || true)
    local groups
    groups=$(for child in $children; do ps -o pgid= -p "$child"; done | sort -u)
    echo "$what: $(for child in $children; do ps -o comm= -p "$child"; done | tr '\n' ' ')in groups" \
        "$(tr -s ' \n' ' ' <<<"$groups")"
    local sent
    sent=$(date +%s%N)
    kill "-$signal" "$pid"
    local status=0
    wait "$pid" || status=$?
    echo "$what: ended $((($(date +%s%N) - sent) / 1000000)) ms after the signal"
    [ "$status" = "$code" ] || fail "$what: status $status, not $code: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "$what: written on stdout after the signal: $(head -c 200 "$work/out")"
    grep -q "arrêté par SIG$signal" "$work/err" || fail "$what: stderr: $(cat "$work/err")"
    # Killed processes are gone once the kernel ran them: up to two seconds on a loaded machine.
    local polls=0
    while [ $polls -lt 40 ]; do
        local running=""
        for group in $groups; do
            running+=$(group_left "$group")
        done
        [ -n "$running" ] || break
        sleep 0.05
        polls=$((polls + 1))
    done
    for child in $children; do
        ! alive "$child" || fail "$what: child $child ($(ps -o comm= -p "$child")) still runs"
    done
    for group in $groups; do
        local left
        left=$(group_left "$group")
        [ -z "$left" ] || fail "$what: group $group still has $left"
    done
    check_clean "$what"
}

if [ "$have_valgrind" = 1 ]; then
    for signal in TERM INT; do
        code=$([ $signal = TERM ] && echo 143 || echo 130)
        QT_QPA_PLATFORM=offscreen interrupt "--counts, SIG$signal" $signal "$code" valgrind \
            --counts --size 20000 --quiet
    done

    # valgrind's failures: name, VALGRIND_OPTS, a fake valgrind's script or nothing for the real
    # one, what the French line says. The fake that runs the command runs once: a command that
    # started itself again through it would otherwise never end.
    fake=$work/fake
    mkdir -p "$fake"
    while IFS='|' read -r name options script said; do
        rm -f "$fake/valgrind"
        path=$PATH
        if [ -n "$script" ]; then
            printf '#!/bin/sh\n%s\n' "$script" >"$fake/valgrind"
            chmod +x "$fake/valgrind"
            path=$fake:$PATH
        fi
        status=0
        VALGRIND_OPTS=$options PATH=$path QT_QPA_PLATFORM=offscreen \
            "$bench" --counts --size 2000 --quiet >"$work/out" 2>"$work/err" || status=$?
        [ "$status" = 1 ] || fail "$name: status $status: $(cat "$work/err")"
        [ ! -s "$work/out" ] || fail "$name: a report: $(head -c 200 "$work/out")"
        grep -qF -- "$said" "$work/err" || fail "$name: stderr: $(cat "$work/err")"
        ! grep -q "Use --help\|impossible happened$" "$work/err" \
            || fail "$name: valgrind's own lines: $(cat "$work/err")"
        check_clean "$name"
    done <<'ROWS'
an option valgrind refuses|--bogus||valgrind refuse l'option « --bogus » (VALGRIND_OPTS vaut
ends at once, saying nothing||exit 0|valgrind a fini (statut 0) avant que lenteur-bench ait fini
ends in English, status 3||echo "valgrind: the impossible happened" >&2; exit 3|(valgrind dit : « valgrind: the impossible happened »)
killed by a signal||kill -SEGV $$|arrêté par le signal 11, avant la fin de la mesure
runs the command without valgrind||if [ -n "$FAKE_RAN" ]; then exit 99; fi; export FAKE_RAN=1; for a; do case $a in --*) shift;; *) break;; esac; done; exec "$@"|lancé lenteur-bench sans valgrind
ROWS
fi

if [ -n "$probe" ]; then
    # The probe on the benchmark's own Xvfb, whatever display the test has: the server is a child
    # too.
    for signal in INT TERM; do
        code=$([ $signal = TERM ] && echo 143 || echo 130)
        interrupt "probe $probe, SIG$signal" $signal "$code" "lenteur-probe-$probe" \
            --widgets "$probe" --size 200000 --repeat 500 --quiet
    done
fi

if [ $failures -gt 0 ]; then
    echo "$failures failure(s)"
    exit 1
fi
echo "PASS"
