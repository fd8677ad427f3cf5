#!/usr/bin/env bash
# Every shape of run lenteur-bench can write, checked against the JSON Schema the README points
# to: one widget or many, a sweep, an empty text, ratios with and without an interval, Qt's scale
# variables, and instruction counts; and comparisons of those runs against the comparison's schema.
# Usage: schema_test.sh LENTEUR_BENCH SCHEMA COMPARISON_SCHEMA [COUNTED]
set -euo pipefail
bench=$(realpath "$1")
schema=$(realpath "$2")
comparisonSchema=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

runs=(
    "default:--size 20000 --repeat 3"
    "all-ways:--size 20000 --repeat 5 --ways all"
    "empty:--size 0 --repeat 2"
    "sweep:--size 4000 --repeat 2 --ways maison --sweep --sweep-from 4096 --sweep-to 8192"
    "matrix:--size 4000 --repeat 2 --widgets all --sweep --sweep-from 4096 --sweep-to 4096"
    "precision:--size 4000 --repeat 5 --ways maison,direct-chargement --precision 0.5"
    "scaled:--size 4000 --repeat 2 --ways maison"
    "stream:--scenario stream --size 20000 --rate 2000 --cap 200 --duration 0.2 --rounds 2 --widgets qtextedit,qplaintextedit --stream-ways ajout-lot,sept-requetes,direct-ajout"
    "stream-rate:--scenario stream --size 4000 --cap 20 --duration 0.1 --rounds 1 --widgets qplaintextedit --stream-ways ajout-lot --find-rate"
    "open:--scenario open --size 20000 --rounds 1 --param highlight=off,on"
)
# Instruction counts, where valgrind can run this build (COUNTED: yes; not under AddressSanitizer).
if [ "${4:-yes}" = yes ] && command -v valgrind >/dev/null; then
    runs+=("counts:--counts --size 4000 --repeat 5 --ways maison,direct-chargement")
fi
for run in "${runs[@]}"; do
    name=${run%%:*}
    read -r -a arguments <<<"${run#*:}"
    environment=()
    if [ "$name" = scaled ]; then
        environment=(QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=1.5)
    fi
    # The refills' order is drawn from the seed; a scenario draws nothing, and refuses one.
    seed=(--seed 3)
    if [ "${arguments[0]}" = --scenario ]; then
        seed=()
    fi
    (cd "$work" && env "${environment[@]}" "$bench" "${arguments[@]}" --quiet --format json "${seed[@]}") \
        >"$work/$name.json"
done

# Two runs of one text: ways in common without an interval (3 refills against 5), a run with
# itself, with intervals, many widgets with many. A slowdown past the threshold writes its JSON too.
mkdir "$work/compared"
comparisons=(
    "ways:default.json all-ways.json"
    "itself:precision.json precision.json"
    "matrix:matrix.json matrix.json"
)
for comparison in "${comparisons[@]}"; do
    name=${comparison%%:*}
    read -r -a files <<<"${comparison#*:}"
    status=0
    (cd "$work" && "$bench" --compare "${files[@]}" --format json --threshold 0) \
        >"$work/compared/$name.json" || status=$?
    if [ "$status" -ne 0 ] && [ "$status" -ne 4 ]; then
        echo "--compare ${files[*]} : statut $status" >&2
        exit 1
    fi
done

/usr/bin/python3 - "$schema" "$comparisonSchema" "$work" <<'PY'
import glob
import json
import sys

import jsonschema

runs = jsonschema.Draft202012Validator(json.load(open(sys.argv[1])))
comparisons = jsonschema.Draft202012Validator(json.load(open(sys.argv[2])))
work = sys.argv[3]
failed = False
checked = [(runs, path) for path in sorted(glob.glob(work + "/*.json"))]
checked += [(comparisons, path) for path in sorted(glob.glob(work + "/compared/*.json"))]
for validator, path in checked:
    errors = sorted(validator.iter_errors(json.load(open(path))), key=lambda e: list(e.path))
    for error in errors[:5]:
        print(f"{path}: {'/'.join(map(str, error.path))}: {error.message}", file=sys.stderr)
    failed |= bool(errors)
    print(f"{path[len(work) + 1:]}: {'non conforme' if errors else 'conforme'}")
sys.exit(1 if failed else 0)
PY
