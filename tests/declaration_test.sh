#!/usr/bin/env bash
# The reader of the widgets' declarations, run as the setup runs it, through cmake -P, before any
# package is installed: every bad declaration stops it with its file, its line and a French
# reason; good ones give their packages; a whole tree refuses two widgets with one key.
# Usage: declaration_test.sh CMAKE SOURCE_DIR
set -euo pipefail
cmake=$1
source=$2
reader=$source/controls/widgetdeclaration.cmake
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

backend='kind=backend\nkey=sample\nname=Sample\ntoolkit=Qt 6\nclass=SampleControl\nheader=samplecontrol.h\npackages=\ndisplay=no\n'
probe='kind=probe\nkey=sample\nname=Sample (Toolkit 1)\ntoolkit=Toolkit 1\npackages=libsample-dev\n'

# name | line of the fault (0: the whole file's) | what the reason says | the declaration, as
# printf %b reads it
bad=(
    "unknown field|6|champ inconnu « colour »|${probe}colour=red\n"
    "spaces around =|5|pas d'espace autour de « = » : « packages = libsample-dev »|${probe//packages=/packages = }"
    "space before =|3|pas d'espace autour de « = »|${probe//name=/name =}"
    "missing key|0|le champ « key » manque|${probe//key=sample\\n/}"
    "missing kind|0|le champ « kind » manque|${probe//kind=probe\\n/}"
    "missing class of a backend|0|le champ « class » manque|${backend//class=SampleControl\\n/}"
    "duplicate field|6|« name » est déjà déclaré ligne 3|${probe}name=Other\n"
    "bad kind|1|kind vaut backend ou probe, et non « widget »|${probe//kind=probe/kind=widget}"
    "backend field in a probe|6|« class » n'est pas un champ d'un widget de type probe|${probe}class=SampleControl\n"
    "probe field in a backend|9|« notinall » n'est pas un champ d'un widget de type backend|${backend}notinall=trop lent\n"
    "key in capitals|2|la clé « Sample »|${probe//key=sample/key=Sample}"
    "packages with commas|5|noms de paquets Debian|${probe//libsample-dev/libsample-dev,libother-dev}"
    "packages two spaces apart|5|noms de paquets Debian|${probe//libsample-dev/libsample-dev  libother-dev}"
    "space at the end|4|espace en fin de ligne|${probe//Toolkit 1\\n/Toolkit 1 \\n}"
    "carriage return within a line|3|retour chariot|${probe//name=Sample/name=Sam\\rple}"
    "indented field|6|commence en début de ligne|${probe}  runtime=libsample1\n"
    "line without =|6|n'est pas une ligne champ=valeur|${probe}sample\n"
    "display neither yes nor no|8|display vaut yes ou no|${backend//display=no/display=maybe}"
    "quote in the name|3|sans guillemets|${probe//name=Sample/name=\"Sample\"}"
    "backslash in the toolkit|4|sans guillemets ni barre oblique inverse|${probe//toolkit=Toolkit/toolkit=Tool\\\\kit}"
    "semicolon in the name|3|point-virgule|${probe//name=Sample/name=Sample;Other}"
    "header that is none|6|« samplecontrol.cpp » n'est pas un en-tête|${backend//.h/.cpp}"
    "class that is none|5|« Sample-Control » n'est pas une classe C++|${backend//class=SampleControl/class=Sample-Control}"
)

failures=0
for row in "${bad[@]}"; do
    IFS='|' read -r name line reason content <<<"$row"
    file=$work/widget.conf
    printf '%b' "$content" >"$file"
    where="$file:$line :"
    [ "$line" = 0 ] && where="$file :"
    if "$cmake" -DFILE="$file" -P "$reader" >"$work/out" 2>"$work/err"; then
        echo "FAIL: $name: accepted"; failures=1
    elif ! grep -F "$where" "$work/err" | grep -qF "$reason"; then
        echo "FAIL: $name: not « $where ... $reason ... »:"; sed 's/^/  /' "$work/err"; failures=1
    fi
done

# Good declarations give their packages, build and run time alike, one a line.
# name | the packages printed, space-separated | the declaration
good=(
    "backend without packages||$backend"
    "probe with its packages|libsample-dev|$probe"
    "comments, blank lines and run-time packages|libsample-dev libsample1|# A probe.\n\n${probe}runtime=libsample1\n"
    "optional fields empty|libsample-dev|${probe}notinall=\nruntime=\n"
    "last line without its break|libsample-dev|${probe%\\n}"
    "Windows line ends, which CMake reads as Unix ones|libsample-dev|$(sed 's/\\n/\\r\\n/g' <<<"$probe")"
)
for row in "${good[@]}"; do
    IFS='|' read -r name expected content <<<"$row"
    file=$work/widget.conf
    printf '%b' "$content" >"$file"
    if ! "$cmake" -DFILE="$file" -P "$reader" >"$work/out" 2>"$work/err"; then
        echo "FAIL: $name: refused:"; sed 's/^/  /' "$work/err"; failures=1
    elif [ "$(tr '\n' ' ' <"$work/out" | sed 's/ $//')" != "$expected" ]; then
        echo "FAIL: $name: packages « $(tr '\n' ' ' <"$work/out") », not « $expected »"; failures=1
    fi
done

# A tree, as the setup reads it: two folders declaring one key are refused, whatever their kinds.
mkdir -p "$work/tree/controls/sample" "$work/tree/probes/sample"
printf '%b' "$backend" >"$work/tree/controls/sample/widget.conf"
printf '%b' "$probe" >"$work/tree/probes/sample/widget.conf"
if "$cmake" -DROOT="$work/tree" -P "$reader" >"$work/out" 2>"$work/err" \
    || ! grep -qF "la clé « sample » est déjà celle d'un autre widget" "$work/err"; then
    echo "FAIL: two widgets with one key:"; sed 's/^/  /' "$work/err"; failures=1
fi
# The project's own tree gives the packages of widgets of both kinds, in process and probed.
if ! "$cmake" -DROOT="$source" -P "$reader" >"$work/out" 2>"$work/err"; then
    echo "FAIL: the project's declarations:"; sed 's/^/  /' "$work/err"; failures=1
fi

[ "$failures" -eq 0 ] || exit 1
echo "PASS: ${#bad[@]} bad declarations refused with their line, ${#good[@]} good ones read"
