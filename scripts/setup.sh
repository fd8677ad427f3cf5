#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when some are missing, then builds.
# Usage: scripts/setup.sh BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake ninja-build pkg-config qt6-base-dev libgl-dev libxcb1-dev fonts-dejavu-core fonts-liberation
          xvfb xauth xdotool xclip locales clang libclang-rt-14-dev python3-jsonschema valgrind
          lintian x11-utils libqt6svg6)

# Every widget's own, from the backend.conf of each folder that controls/CMakeLists.txt adds, and
# every probe's, from the probe.conf of each folder that probes/CMakeLists.txt adds: the packages
# its build needs and those it loads at run time.
# A folder's sub-folders are read as it adds them.
read_declarations() {
    local area=$1 file=$2 folder own
    while read -r folder; do
        if [ -f "$area/$folder/$file" ]; then
            read -r -a own <<<"$(sed -n 's/^packages=//p; s/^runtime=//p' "$area/$folder/$file" | tr '\n' ' ')"
            packages+=("${own[@]}")
        fi
        [ -f "$area/$folder/CMakeLists.txt" ] && read_declarations "$area/$folder" "$file"
    done < <(sed -n 's/^add_subdirectory(\([^) ]*\))$/\1/p' "$area/CMakeLists.txt")
}
read_declarations "$root/controls" backend.conf
read_declarations "$root/probes" probe.conf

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

build=$1
shift
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build"
