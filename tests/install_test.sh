#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs what was installed: the benchmark, started
# through its link in bin/, must find the test text installed beside its real executable, and the
# window must show its icon. Then the links of other layouts of the folders, from a small project
# that installs stand-ins with the same link code: configuring it costs no build.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/lenteur bin/lenteur-bench libexec/lenteur/Yarto1Mo.txt \
            share/applications/lenteur.desktop share/icons/hicolor/scalable/apps/lenteur.svg \
            share/man/man1/lenteur.1.gz share/man/man1/lenteur-bench.1.gz \
            share/doc/lenteur/copyright share/doc/lenteur/changelog.gz; do
    [ -e "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done
for program in lenteur lenteur-bench; do
    target=$(readlink "$prefix/bin/$program")
    [ "$target" = "../libexec/lenteur/$program" ] \
        || { echo "FAIL: bin/$program links to $target"; exit 1; }
done

cd /  # the current folder must play no part
out=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/lenteur-bench" --repeat 1 --ways maison --quiet)
echo "$out" | head -n 3
echo "$out" | grep -qx "Texte : $prefix/libexec/lenteur/Yarto1Mo.txt (1100000 octets, 10965 lignes)" \
    || { echo "FAIL: the installed benchmark did not measure its installed text"; exit 1; }
echo "$out" | grep -q "^AssignMaison(SLSource,RichEdit1) : mis " \
    || { echo "FAIL: no result line"; exit 1; }

# The compressed pages open, and name the version installed: the changelog's latest entry first,
# which a new version must add.
version=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/lenteur-bench" --version)
version=${version#lenteur-bench }
# file | how its first line that is no troff comment starts
pages=(
    "share/man/man1/lenteur.1.gz|.TH LENTEUR 1 \"\" \"Lenteur $version\""
    "share/man/man1/lenteur-bench.1.gz|.TH LENTEUR\\-BENCH 1 \"\" \"Lenteur $version\""
    "share/doc/lenteur/changelog.gz|lenteur ($version) "
)
for row in "${pages[@]}"; do
    IFS='|' read -r file start <<<"$row"
    first=$(gzip -dc "$prefix/$file" | sed -n '/^\.\\"/!{p;q}') || true
    [[ $first == "$start"* ]] || { echo "FAIL: $file starts with: $first"; exit 1; }
done
echo "PASS: installed, and the installed benchmark measured its own text"

# The window's icon, on a display of its own. No icon theme path holds this prefix, nor any other
# that this test leaves it: the icon must be the copy compiled in.
missing=""
for tool in Xvfb xdotool xprop; do command -v "$tool" >/dev/null || missing+=" $tool"; done
if [ -n "$missing" ]; then
    echo "SKIP: the window's icon; missing:$missing (xvfb, xdotool, x11-utils)"
else
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    pids+=($!)
    for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || { echo "FAIL: Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
    mkdir "$work/no-icons"
    DISPLAY=":$(cat "$work/display")" QT_QPA_PLATFORM=xcb XDG_DATA_DIRS="$work/no-icons" \
        XDG_DATA_HOME="$work/no-icons" "$prefix/bin/lenteur" 2>"$work/lenteur.log" &
    pids+=($!)
    window=$(DISPLAY=":$(cat "$work/display")" timeout 20 xdotool search --sync --onlyvisible \
             --name '^RichEdit\.Lines\.Assign : Lenteur$' | head -n 1)
    [ -n "$window" ] || { echo "FAIL: the window did not show"; cat "$work/lenteur.log"; exit 1; }
    # The window may map a moment before Qt has set its icon property: a few seconds' grace.
    icon=no
    for _ in $(seq 50); do
        if DISPLAY=":$(cat "$work/display")" xprop -id "$window" _NET_WM_ICON 2>/dev/null \
            | grep -q "Icon (64 x 64)"; then
            icon=yes
            break
        fi
        sleep 0.1
    done
    [ "$icon" = yes ] || { echo "FAIL: the window has no icon"; cat "$work/lenteur.log"; exit 1; }
    echo "PASS: the installed window shows its icon"
fi

# Layouts of the folders: each link must be relative, so that a staged or packaged tree works in
# place, and lead to its program. All install under DESTDIR, as an absolute folder lies outside
# the prefix; the prefix given when installing replaces the one configured (/usr).
# layout | configure options | --prefix ("" for the one configured) | folder of the links | target
layouts=(
    "GNU defaults||$work/given|$work/given/bin|../libexec/lenteur"
    "prefix configured|||/usr/bin|../libexec/lenteur"
    "bin two levels down|-DCMAKE_INSTALL_BINDIR=local/bin|/opt/lenteur|/opt/lenteur/local/bin|../../libexec/lenteur"
    "absolute libexec|-DCMAKE_INSTALL_LIBEXECDIR=/usr/lib/lenteur-x|/opt/lenteur|/opt/lenteur/bin|../../../usr/lib/lenteur-x/lenteur"
    "absolute bin|-DCMAKE_INSTALL_BINDIR=/usr/games|/usr/local|/usr/games|../local/libexec/lenteur"
    "prefix /||/|/bin|../libexec/lenteur"
    "relative prefix, trailing slashes|-DCMAKE_INSTALL_BINDIR=bin/ -DCMAKE_INSTALL_LIBEXECDIR=lib//x/|inst/|$work/inst/bin|../lib/x/lenteur"
)
project=$work/layout
mkdir "$project"
printf 'stand-in\n' >"$project/lenteur"
printf 'stand-in\n' >"$project/lenteur-bench"
cat >"$project/CMakeLists.txt" <<EOF
cmake_minimum_required(VERSION 3.25)
project(layout NONE)
include(GNUInstallDirs)
include("$source/install/links.cmake")
set(private \${CMAKE_INSTALL_LIBEXECDIR}/lenteur)
install(FILES lenteur lenteur-bench DESTINATION \${private})
lenteur_install_links(\${CMAKE_INSTALL_BINDIR} \${private} lenteur lenteur-bench)
EOF
cd "$work"  # where a relative prefix starts
failures=0
for row in "${layouts[@]}"; do
    IFS='|' read -r layout options given bin target <<<"$row"
    tree=$work/tree
    rm -rf "$tree" "$work/b"
    read -r -a options <<<"$options"
    # No language to find; the library folder, which needs one, set.
    cmake -S "$project" -B "$work/b" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_LIBDIR=lib \
        "${options[@]}" >"$work/configure.log" 2>&1 \
        || { echo "FAIL: $layout: not configured"; cat "$work/configure.log"; exit 1; }
    prefix_option=()
    [ -z "$given" ] || prefix_option=(--prefix "$given")
    # Twice: a second install replaces the links of the first.
    for _ in 1 2; do
        DESTDIR=$tree cmake --install "$work/b" "${prefix_option[@]}" >"$work/install.log" 2>&1 \
            || { echo "FAIL: $layout: not installed"; cat "$work/install.log"; failures=1; continue 2; }
    done
    for program in lenteur lenteur-bench; do
        link=$tree$bin/$program
        found=$(readlink "$link" || echo "no link")
        if [ "$found" != "$target/$program" ] || ! [ -f "$link" ]; then
            echo "FAIL: $layout: $bin/$program -> $found, not $target/$program"; failures=1
        elif ! grep -qxF "$bin/$program" "$work/b/install_manifest.txt"; then
            echo "FAIL: $layout: $bin/$program is not in the install manifest"; failures=1
        fi
    done
done
[ "$failures" -eq 0 ] || exit 1
echo "PASS: the links of every layout lead to their programs"
