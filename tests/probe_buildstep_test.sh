#!/usr/bin/env bash
# A probe that does not build leaves only itself out: a small project of four probes made by
# probes/probes.cmake's own functions, one that compiles, one that does not, one whose family
# library does not, one that does not link. The build must succeed, say in one line which probes
# it left out, make only the good one and list only it in the probes' table; once the sources are
# mended, the next build makes them, and the table lists them. A step stopped by a signal still
# fails.
# Usage: probe_buildstep_test.sh CMAKE SOURCE_DIR. Exits 77 (skipped) where Ninja is missing.
set -euo pipefail
cmake=$1
source=$2
if ! command -v ninja >/dev/null; then
    echo "SKIP: ninja is not installed; install ninja-build to run this test"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project

# folder | the probe's name | its main.cpp
probes=(
    "good|Good (Fixture 1)|int main() { return 0; }"
    "broken|Broken (Fixture 1)|int main() { return \"not a status\"; }"
    "family|Family (Fixture 1)|int familyStatus(); int main() { return familyStatus(); }"
    "unlinked|Unlinked (Fixture 1)|int missingFunction(); int main() { return missingFunction(); }"
)
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(fixture LANGUAGES CXX)
include("$source/probes/probes.cmake")
add_library(lenteur_probe_core INTERFACE)
add_library(fixture_family STATIC family.cpp)
lenteur_build_tolerantly(fixture_family "Fixture 1")
EOF
for row in "${probes[@]}"; do
    IFS='|' read -r folder name main <<<"$row"
    mkdir "$project/$folder"
    printf 'kind=probe\nkey=%s\nname=%s\ntoolkit=Fixture 1\npackages=\n' "$folder" "$name" \
        >"$project/$folder/widget.conf"
    printf '%s\n' "$main" >"$project/$folder/main.cpp"
    echo "lenteur_add_probe(SOURCES main.cpp)" >"$project/$folder/CMakeLists.txt"
    echo "add_subdirectory($folder)" >>"$project/CMakeLists.txt"
done
echo 'target_link_libraries(${LENTEUR_PROBE_TARGET} PRIVATE fixture_family)' \
    >>"$project/family/CMakeLists.txt"
printf 'int familyStatus() { return "not a status"; }\n' >"$project/family.cpp"
# What lenteur-bench makes of the table, without Qt: the keys it offers.
cat >"$project/table.cpp" <<'EOF'
#include <cstdio>
#define QStringLiteral(text) text
struct ProbeInfo { const char *key, *name, *toolkit, *executable, *notInAll; };
#include "builtprobes.h"
int main()
{
    const ProbeInfo table[] = {LENTEUR_BUILT_PROBES {nullptr, nullptr, nullptr, nullptr, nullptr}};
    for (const ProbeInfo *probe = table; probe->key; ++probe)
        std::printf("%s%s", probe == table ? "" : " ", probe->key);
    return 0;
}
EOF
cat >>"$project/CMakeLists.txt" <<'EOF'
add_executable(fixture-table table.cpp)
lenteur_add_built_probes_table(fixture-table)
EOF

failures=0
fail() { echo "FAIL: $*"; failures=1; }
# The keys the table offers, in its order, as a program that includes it was built with.
listed() { "$work/build/fixture-table"; }

"$cmake" -S "$project" -B "$work/build" -G Ninja >"$work/configure.log" 2>&1 \
    || { echo "FAIL: the fixture does not configure"; cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/build" >"$work/build.log" 2>&1 \
    || { echo "FAIL: the build stopped on a probe"; cat "$work/build.log"; exit 1; }
# probe | the line its build must print, or "" for a probe that builds
expected=(
    "good|"
    "broken|main.cpp ne compile pas : la sonde Broken (Fixture 1) est laissée de côté"
    "family|family.cpp ne compile pas : la sonde Family (Fixture 1) est laissée de côté"
    "unlinked|lenteur-probe-unlinked ne se lie pas : la sonde Unlinked (Fixture 1) est laissée de côté"
)
for row in "${expected[@]}"; do
    IFS='|' read -r key line <<<"$row"
    executable=$work/build/$key/lenteur-probe-$key
    if [ -z "$line" ]; then
        [ -x "$executable" ] || fail "$key: not built"
    else
        [ ! -e "$executable" ] || fail "$key: an executable was made of a probe that did not build"
        grep -qxF "$line" "$work/build.log" || fail "$key: no line « $line »"
    fi
done
[ "$(listed)" = "good" ] || fail "the table lists « $(listed) », not the probe built alone"

# Mended, the sources build at the next build, with no new configure, and the table follows.
printf 'int main() { return 0; }\n' >"$project/broken/main.cpp"
printf 'int familyStatus() { return 0; }\n' >"$project/family.cpp"
"$cmake" --build "$work/build" >"$work/build.log" 2>&1 \
    || { echo "FAIL: the mended build stopped"; cat "$work/build.log"; exit 1; }
for key in broken family; do
    [ -x "$work/build/$key/lenteur-probe-$key" ] || fail "$key: not built once mended"
done
left=$(grep "laissée de côté" "$work/build.log" | grep -v "^lenteur-probe-unlinked " || true)
[ -z "$left" ] || fail "a mended probe is still left out: $left"
[ "$(listed)" = "good broken family" ] || fail "once mended, the table lists « $(listed) »"

# A compile stopped by a signal, interrupted or out of memory, is no fault of the source: it fails
# the build, and leaves no stand-in, which would keep the probe out until its source changed.
status=0
"$source/probes/buildstep.sh" compile "Stopped (Fixture 1)" sh -c 'kill -TERM $$' \
    -o "$work/stopped.o" -c stopped.cpp 2>/dev/null || status=$?
[ "$status" -eq 143 ] || fail "a compile stopped by a signal ends with status $status, not 143"
[ ! -e "$work/stopped.o" ] || fail "a compile stopped by a signal left a stand-in"

[ "$failures" -eq 0 ] || { sed 's/^/  /' "$work/build.log"; exit 1; }
echo "PASS: a probe that does not compile or link is left out with its line, and back once mended"
