#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs what was installed: the benchmark, started
# through its link in bin/, must find the test text installed beside its real executable.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
for file in bin/lenteur bin/lenteur-bench libexec/lenteur/Yarto1Mo.txt \
            share/applications/lenteur.desktop share/icons/hicolor/scalable/apps/lenteur.svg \
            share/man/man1/lenteur-bench.1; do
    [ -e "$prefix/$file" ] || { echo "FAIL: $file was not installed"; exit 1; }
done

cd /  # the current folder must play no part
out=$(QT_QPA_PLATFORM=offscreen "$prefix/bin/lenteur-bench" --repeat 1 --ways maison --quiet)
echo "$out" | head -n 3
echo "$out" | grep -qx "Texte : $prefix/libexec/lenteur/Yarto1Mo.txt (1100000 octets, 10965 lignes)" \
    || { echo "FAIL: the installed benchmark did not measure its installed text"; exit 1; }
echo "$out" | grep -q "^AssignMaison(SLSource,RichEdit1) : mis " \
    || { echo "FAIL: no result line"; exit 1; }
echo "PASS: installed, and the installed benchmark measured its own text"
