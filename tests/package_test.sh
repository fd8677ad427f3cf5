#!/usr/bin/env bash
# Makes the Debian packages of the build, as cpack -G DEB does, and holds them to Debian's checks:
# lintian must find no error and no warning in any (its informational tags show, without failing).
# The packages do not need a Release build: CPack strips the programs of any. The window and the
# benchmark are one package, lenteur, which must pull no toolkit that only a probe needs; each
# family of probes is a package of its own, which the main one only suggests.
# Usage: package_test.sh CPACK CPACK_CONFIG. Exits 77 (skipped) where lintian is missing.
set -euo pipefail
cpack=$1
config=$2
if ! command -v lintian >/dev/null; then
    echo "SKIP: lintian is not installed; install lintian to run this test"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$cpack" -G DEB --config "$config" -B "$work" >"$work/cpack.log" 2>&1 \
    || { echo "FAIL: no package"; cat "$work/cpack.log"; exit 1; }
main=$work/$(cd "$work" && ls lenteur_*.deb 2>/dev/null || true)
[ -f "$main" ] || { echo "FAIL: no package lenteur"; cat "$work/cpack.log"; exit 1; }
probes=()
for package in "$work"/lenteur-probe-*.deb; do
    [ -f "$package" ] && probes+=("$package")
done

failures=0
fail() { echo "FAIL: $*"; failures=1; }
# A field's entries, one a line, without their versions.
entries() { dpkg-deb -f "$1" "$2" | tr ',' '\n' | sed 's/(.*)//; s/^ *//; s/ *$//' | grep -v '^$' || true; }
# The files a package holds, without its folders.
files() { dpkg-deb -c "$1" | awk '{ print $6 }' | grep -v '/$' | sed 's|^\./|/|'; }

# lintian warns when run as root, as containers do; its findings go to stdout, each naming its
# package. One run for all, which starts lintian once.
lintian --fail-on error,warning --display-info --pedantic "$main" "${probes[@]}" 2>/dev/null \
    || fail "lintian finds errors or warnings in the packages"

# What no library links comes as a recommendation: Qt's plugins, and the font the window falls
# back to, so that nothing else would bring them in.
recommends=$(entries "$main" Recommends)
for package in qt6-wayland libqt6svg6 fonts-liberation; do
    grep -qx "$package" <<<"$recommends" \
        || fail "lenteur does not recommend $package (Recommends: $(echo $recommends))"
done

# No toolkit that only a probe needs, whether depended on or recommended, which apt installs too.
# toolkit | the name of its library's package
toolkits=(
    "FLTK|libfltk.*"
    "Tk|libtk8.*"
    "Tcl|libtcl8.*"
    "wxWidgets|libwx.*"
    "GTK 3|libgtk-3-.*"
    "Qt 5|libqt5.*"
    "Qt WebEngine|libqt6webengine.*"
)
pulled=$(entries "$main" Depends; entries "$main" Pre-Depends; entries "$main" Recommends)
for row in "${toolkits[@]}"; do
    IFS='|' read -r toolkit pattern <<<"$row"
    found=$(grep -x "$pattern" <<<"$pulled" || true)
    [ -z "$found" ] || fail "installing lenteur pulls $toolkit: $(echo $found)"
done
files "$main" | grep -q '/lenteur-probe-' && fail "lenteur holds a probe: $(files "$main" | grep '/lenteur-probe-')"

# Each family of probes: its probes beside lenteur-bench, with this very version of it, and
# suggested by it.
version=$(dpkg-deb -f "$main" Version)
suggests=$(entries "$main" Suggests)
for package in "${probes[@]}"; do
    name=$(dpkg-deb -f "$package" Package)
    grep -qx "$name" <<<"$suggests" || fail "lenteur does not suggest $name (Suggests: $(echo $suggests))"
    dpkg-deb -f "$package" Depends | tr ',' '\n' | grep -qx " *lenteur (= $version)" \
        || fail "$name does not depend on lenteur (= $version): $(dpkg-deb -f "$package" Depends)"
    own=$(files "$package" | grep -v "^/usr/share/doc/$name/" || true)
    if [ -z "$own" ] || grep -qv '^/usr/libexec/lenteur/lenteur-probe-[a-z0-9]*$' <<<"$own"; then
        fail "$name holds other files than its probes: $(echo $own)"
    fi
done
[ "${#probes[@]}" -gt 0 ] || echo "(this build has no probe: only the main package is made)"

[ "$failures" -eq 0 ] || exit 1
echo "PASS: $(cd "$work" && ls ./*.deb | sed 's|^\./||' | tr '\n' ' ')are lintian-clean; lenteur pulls no probe's toolkit"
