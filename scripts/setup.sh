#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing, then builds.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core fonts-liberation
          xvfb xauth xdotool xclip locales clang libclang-rt-14-dev python3-jsonschema valgrind
          lintian x11-utils libqt6svg6 libxcb-xtest0-dev libxcb-damage0-dev libxcb-xfixes0-dev)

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

missing=()
for package in "${packages[@]}"; do
    have "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installation de : ${missing[*]}" >&2
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build"
