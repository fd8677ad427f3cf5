#!/usr/bin/env bash
# Makes the Debian package of the build, as cpack -G DEB does, and holds it to Debian's checks:
# lintian must find no error and no warning (its informational tags show, without failing). The
# package does not need a Release build: CPack strips the programs of any.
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
package=$(echo "$work"/*.deb)
[ -f "$package" ] || { echo "FAIL: no package"; cat "$work/cpack.log"; exit 1; }

# lintian warns when run as root, as containers do; its findings go to stdout.
lintian --fail-on error,warning --display-info --pedantic "$package" 2>/dev/null \
    || { echo "FAIL: lintian finds errors or warnings in $(basename "$package")"; exit 1; }

# The plugins no library links, so that nothing else would bring them in.
recommends=$(dpkg-deb -f "$package" Recommends)
for plugin in qt6-wayland libqt6svg6; do
    [[ ", $recommends, " == *", $plugin, "* ]] \
        || { echo "FAIL: the package does not recommend $plugin (Recommends: $recommends)"; exit 1; }
done
echo "PASS: $(basename "$package") is lintian-clean"
