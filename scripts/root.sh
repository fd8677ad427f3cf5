#!/usr/bin/env bash
# Makes a Debian root of another release under DIR, with nothing but Debian's packages, and builds
# Lenteur inside it from this checkout, to see the same source build against that release's
# toolkits. Run again, it keeps the root and the build and redoes only what changed.
# Usage: scripts/root.sh [--test | --run COMMAND] RELEASE DIR [cmake options...]
#   RELEASE  a Debian suite mmdebstrap knows: trixie, sid, bookworm...
#   --test   runs the whole test command, scripts/test.sh, inside the root instead of the build
#   --run    runs COMMAND, a shell line, in the root's copy of the checkout after the build
# It needs root (chroot and mounts) and mmdebstrap on the host. The host is left as it was: the
# mounts the build needs live in a mount namespace of their own and end with it, and the checkout
# is copied into DIR/src/lenteur, where the build directories are, never written to.
set -euo pipefail
# Read whole before it runs, in braces: a checkout changed during the build's minutes would
# otherwise have bash read on at a place the edit moved.
{
root=$(cd "$(dirname "$0")/.." && pwd)
started=$(date +%s)

fail() { echo "root.sh : $*" >&2; exit 1; }
test=no
run=
case "${1:-}" in
    --test) test=yes; shift ;;
    --run) [ $# -ge 2 ] || fail "--run attend une commande"; run=$2; shift 2 ;;
esac
[ $# -ge 2 ] || fail "usage : scripts/root.sh [--test | --run COMMANDE] RELEASE DIR [options de cmake...]"
release=$1
dir=$2
shift 2
[ "$(id -u)" -eq 0 ] || fail "il faut être root (chroot et montages) : sudo scripts/root.sh ..."
command -v mmdebstrap >/dev/null || fail "mmdebstrap manque : sudo apt-get install mmdebstrap"
git -C "$root" rev-parse --git-dir >/dev/null 2>&1 \
    || fail "$root n'est pas un dépôt git : la copie prend les fichiers que git y suit"
case "$(realpath -m "$dir")/" in
    "$root"/*) fail "la racine $dir serait dans le dépôt, que la copie y recopierait" ;;
esac

# The root is made once, and kept: a file written last says that it is whole, and of which
# release, so that an interrupted run starts it again and another release is not mixed in.
marker="$dir/etc/lenteur-root"
if [ -f "$marker" ]; then
    made=$(cat "$marker")
    [ "$made" = "$release" ] || fail "$dir est une racine $made, et non $release"
else
    [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] \
        || fail "$dir existe et n'est pas une racine faite par ce script : choisir un dossier vide"
    echo "Racine $release dans $dir" >&2
    # A mirror frozen at a date serves a sid whose signed index has expired since: apt refuses it
    # unless told, in the root's own configuration, which later updates there then keep.
    options=()
    [ -z "${LENTEUR_ROOT_ACCEPT_EXPIRED:-}" ] || options=(--aptopt='Acquire::Check-Valid-Until "false"')
    mmdebstrap --variant=apt "${options[@]}" --include=ca-certificates,cmake,git "$release" "$dir"
    echo "$release" >"$marker"
fi

# The checkout as its files stand, tracked or new but not ignored, into the root's copy, whose
# build directories are kept. tar keeps the files' times, so that the build redoes only what
# changed; what was removed here is removed there.
copy="$dir/src/lenteur"
mkdir -p "$copy"
find "$copy" -mindepth 1 -maxdepth 1 ! -name build ! -name 'build-*' -exec rm -rf {} +
git -C "$root" ls-files -z --cached --others --exclude-standard \
    | (cd "$root" && tar --null --no-recursion -T - -cf - 2>/dev/null) | tar -xf - -C "$copy"
# git's description of the revision needs the repository: its own directory, seen read-only at the
# same place within the root, where the checkout's .git file points.
gitdir=$(git -C "$root" rev-parse --path-format=absolute --git-common-dir 2>/dev/null || true)
if [ -f "$root/.git" ]; then cp "$root/.git" "$copy/.git"; elif [ -d "$root/.git" ]; then echo "gitdir: $root/.git" >"$copy/.git"; fi

command="scripts/setup.sh build -DLENTEUR_WERROR=ON $*"
[ "$test" = no ] || command="scripts/test.sh"
[ -z "$run" ] || command="$command && $run"
jobs=${LENTEUR_ROOT_JOBS:-$(nproc)}
# In a mount namespace of its own, which nothing shares with the host: its mounts end with it.
unshare --mount --pid --fork --propagation private bash -euo pipefail -c '
    dir=$1 gitdir=$2 command=$3 jobs=$4
    mount -t proc proc "$dir/proc"
    mount --rbind /dev "$dir/dev"
    mount --rbind /sys "$dir/sys"
    mount -t tmpfs tmpfs "$dir/tmp"
    touch "$dir/etc/resolv.conf"
    mount --bind /etc/resolv.conf "$dir/etc/resolv.conf"
    if [ -n "$gitdir" ] && [ -d "$gitdir" ]; then
        mkdir -p "$dir$gitdir"
        mount --bind -o ro "$gitdir" "$dir$gitdir"
    fi
    exec chroot "$dir" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        TERM="${TERM:-dumb}" CMAKE_BUILD_PARALLEL_LEVEL="$jobs" OMP_NUM_THREADS="$jobs" \
        bash -c "cd /src/lenteur && $command"
' root.sh "$dir" "$gitdir" "$command" "$jobs"

echo "Racine $release : $([ "$test" = yes ] && echo tests passés || echo construit) en $(( $(date +%s) - started )) s" >&2
exit
}
