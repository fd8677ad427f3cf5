#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing, then builds.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core
          xvfb xauth xdotool xclip locales clang libclang-rt-14-dev
          libqscintilla2-qt6-dev qt6-declarative-dev qml6-module-qtquick python3-jsonschema
          qml6-module-qtqml-workerscript libgtk-4-dev valgrind)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' \
        || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installation de : ${missing[*]}" >&2
    sudo=()
    [ "$(id -u)" -eq 0 ] || sudo=(sudo)
    "${sudo[@]}" apt-get update -q
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

root=$(cd "$(dirname "$0")/.." && pwd)
build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build"
