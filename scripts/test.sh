#!/usr/bin/env bash
# Builds and runs the whole test suite twice, a normal build and one under AddressSanitizer and
# UndefinedBehaviorSanitizer, then replays the fuzz corpus and fuzzes each target for a while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export QT_QPA_PLATFORM=offscreen

"$root/scripts/setup.sh" "$root/build" -DLENTEUR_WERROR=ON
jobs=$(nproc)
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

# Line tables are all a sanitizer's report needs: full debug information would only slow the build.
"$root/scripts/setup.sh" "$root/build-sanitize" -DLENTEUR_SANITIZE=ON -DLENTEUR_WERROR=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DCMAKE_C_FLAGS_DEBUG=-g1
# GDK draws without GL there: Mesa's driver, which GDK opens and closes again, leaves blocks that the
# leak checker can no longer name, nor suppress, once the driver is closed. GTK 4.16 moved the
# switch from GDK_DEBUG to GDK_DISABLE.
without_gl=GDK_DEBUG=gl-disable
! pkg-config --atleast-version=4.16 gtk4 2>/dev/null || without_gl=GDK_DISABLE=gl
sanitized() {
    local asan=$1
    shift
    env "$without_gl" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1$asan \
        LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --test-dir "$root/build-sanitize" --output-on-failure -j "$jobs" "$@"
}
# VTE 0.80 leaks at each search, within glib's frames, which have no frame pointers: only the slow
# unwinder reaches VTE's, which the suppressions name. It makes the test of the person's ways, the
# one that searches, three times slower, and would slow the paint-timed tests past their bounds:
# that test alone runs with it. Debian 12's VTE 0.70 does not leak there.
if pkg-config --atleast-version=0.80 vte-2.91-gtk4 2>/dev/null; then
    sanitized "" -E '^tst_personways_xvfb$'
    sanitized :fast_unwind_on_malloc=0 -R '^tst_personways_xvfb$'
else
    sanitized ""
fi

# The fuzzers replay the corpus first, then look for new faults; a fault fails the run and leaves
# its input in build-fuzz/ for tests/corpus/regressions/. By default each makes a fixed number of
# runs from a fixed seed, so that a given corpus always fuzzes the same inputs; set
# LENTEUR_FUZZ_SECONDS to fuzz for that long instead, from a fresh seed. (Long runs may start
# from tests/realfiles too; within CI's runs its large files would slow the fuzzers eightfold.)
CC=clang CXX=clang++ "$root/scripts/setup.sh" "$root/build-fuzz" -DLENTEUR_FUZZ=ON -DLENTEUR_WERROR=ON
cat "$root/tests/lsan.supp" "$root/tests/lsan-fuzz.supp" >"$root/build-fuzz/lsan.supp"
# A stream load puts each input into a real view, some 600 inputs a second under the sanitizers:
# 25,000 of them fit CI's time, where the RTF reader alone takes 8,000 a second.
for target in rtfreader:65536:300000 streamload:1200000:25000; do
    IFS=: read -r name max_len runs <<<"$target"
    if [ -n "${LENTEUR_FUZZ_SECONDS:-}" ]; then
        budget=(-max_total_time="$LENTEUR_FUZZ_SECONDS")
    else
        budget=(-runs="$runs" -seed=1)
    fi
    found=$(mktemp -d)
    status=0
    LSAN_OPTIONS=suppressions=$root/build-fuzz/lsan.supp:print_suppressions=0 \
        "$root/build-fuzz/bin/fuzz_$name" -max_len="$max_len" "${budget[@]}" \
        -dict="$root/tests/fuzz/rtf.dict" -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$root/build-fuzz/$name-" "$found" "$root/tests/corpus" \
        >"$found.log" 2>&1 || status=$?
    tail -n 12 "$found.log"
    rm -rf "$found" "$found.log"
    [ "$status" -eq 0 ] || { echo "fuzz_$name found a fault (status $status)" >&2; exit 1; }
done
