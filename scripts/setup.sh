#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing, then builds.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

# One list for every Debian release the build supports: names that exist on all of them (clang's
# run-time libraries under the name that follows the default clang), or, written "a|b", the first
# alternative the release has. The SVG icon's plugin has a package of its own from Debian 13 on.
# git describes the revision the programs report.
packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core fonts-liberation
          xvfb xauth xdotool xclip locales clang libclang-rt-dev python3-jsonschema valgrind git
          lintian x11-utils "qt6-svg-plugins|libqt6svg6" libxcb-xtest0-dev libxcb-damage0-dev libxcb-xfixes0-dev)

# Every widget's own, from the widget.conf of each folder under controls/ and probes/, read by the
# reader CMake's configure uses, through cmake -P: the packages its build needs and those it loads
# at run time. CMake comes first, then, where it is missing.
have() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
if ! command -v cmake >/dev/null; then
    echo "Installation de : cmake" >&2
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends cmake
fi
declared=$(cmake -DROOT="$root" -P "$root/controls/widgetdeclaration.cmake")
read -r -a own <<<"$(echo "$declared" | tr '\n' ' ')"
packages+=("${own[@]}")

# An alternative is the first of its names that apt knows; apt knows none before its first update,
# in a new root, hence the update then, once.
updated=no
update() {
    [ "$updated" = no ] || return 0
    "${sudo[@]}" apt-get update -q
    updated=yes
}
known() { apt-cache show --no-all-versions "$1" >/dev/null 2>&1; }
choose() {
    local name
    IFS='|' read -r -a names <<<"$1"
    for name in "${names[@]}"; do known "$name" && { echo "$name"; return; }; done
    return 1
}
missing=()
for package in "${packages[@]}"; do
    if [[ $package == *"|"* ]]; then
        chosen=$(choose "$package") || { update; chosen=$(choose "$package"); } || {
            echo "Aucun des paquets ${package//|/, } n'existe dans cette version de Debian" >&2
            exit 1
        }
        package=$chosen
    fi
    have "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installation de : ${missing[*]}" >&2
    update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build"
