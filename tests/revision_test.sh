#!/usr/bin/env bash
# The revision a saved run names is read when the build runs: a commit followed by a rebuild, with
# no new configure, must show in it, and a rebuild with nothing changed must recompile nothing.
# Builds buildinfo/ into a small project of its own, in a git repository made here.
# Usage: revision_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
if ! command -v git >/dev/null; then
    echo "SKIP: git is not installed"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
project=$work/project
mkdir -p "$project"
cat >"$project/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(RevisionTest VERSION 1.2.3 LANGUAGES CXX)
add_subdirectory($source_dir/buildinfo buildinfo)
add_executable(show show.cpp)
target_link_libraries(show PRIVATE lenteur_buildinfo)
CMAKE
cat >"$project/show.cpp" <<'CPP'
#include "buildinfo.h"
#include <cstdio>
int main() { std::printf("%s %s %s\n", BuildInfo::version(), BuildInfo::buildType(), BuildInfo::revision()); }
CPP
git() { command git -C "$project" -c user.name=t -c user.email=t@t "$@"; }
git init -q
git add -A
git commit -q -m one

fail() { echo "FAIL: $*" >&2; exit 1; }
expect() { # what the program must print, after building
    cmake --build "$work/b" >"$work/build.log" 2>&1 || { cat "$work/build.log"; fail "build failed"; }
    local shown
    shown=$("$work/b/show")
    [ "$shown" = "$1" ] || fail "attendu « $1 », lu « $shown » ($2)"
}

cmake -S "$project" -B "$work/b" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
expect "1.2.3 Release $(git rev-parse --short HEAD)" "first build"

echo "// two" >>"$project/show.cpp"
expect "1.2.3 Release $(git rev-parse --short HEAD)-dirty" "a change not committed"

git commit -q -am two
expect "1.2.3 Release $(git rev-parse --short HEAD)" "a commit, then a build with no new configure"

before=$(stat -c %y "$work/b/buildinfo/revision.cpp")
expect "1.2.3 Release $(git rev-parse --short HEAD)" "a build with nothing changed"
after=$(stat -c %y "$work/b/buildinfo/revision.cpp")
[ "$before" = "$after" ] || fail "an unchanged revision rewrote its source, which rebuilds what links it"
grep -q "Building CXX" "$work/build.log" && fail "an unchanged revision recompiled: $(cat "$work/build.log")"

# Sources that are no git checkout, or a machine without git, give an unknown revision.
rm -rf "$project/.git"
expect "1.2.3 Release inconnue" "no git checkout"
cmake -S "$project" -B "$work/b" -DLENTEUR_GIT=LENTEUR_GIT-NOTFOUND >/dev/null
expect "1.2.3 Release inconnue" "no git"
echo "PASS"
