#!/usr/bin/env bash
# Every shape of run lenteur-bench can write, checked against the JSON Schema the README points
# to: one widget or many, a sweep, an empty text, ratios with and without an interval, Qt's scale
# variables, and instruction counts.
# Usage: schema_test.sh LENTEUR_BENCH SCHEMA [COUNTED]
set -euo pipefail
bench=$(realpath "$1")
schema=$(realpath "$2")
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
    "stream:--scenario stream --size 20000 --rate 2000 --duration 0.2 --rounds 2 --widgets qtextedit,qplaintextedit --stream-ways ajout-lot,sept-requetes"
    "stream-rate:--scenario stream --size 4000 --duration 0.1 --rounds 1 --widgets qplaintextedit --stream-ways ajout-lot --find-rate"
    "open:--scenario open --size 20000 --rounds 1 --param highlight=off,on"
)
# Instruction counts, where valgrind can run this build (COUNTED: yes; not under AddressSanitizer).
if [ "${3:-yes}" = yes ] && command -v valgrind >/dev/null; then
    runs+=("counts:--counts --size 4000 --repeat 5 --ways maison,direct-chargement")
fi
for run in "${runs[@]}"; do
    name=${run%%:*}
    read -r -a arguments <<<"${run#*:}"
    environment=()
    if [ "$name" = scaled ]; then
        environment=(QT_SCALE_FACTOR=2 QT_SCREEN_SCALE_FACTORS=1.5)
    fi
    (cd "$work" && env "${environment[@]}" "$bench" "${arguments[@]}" --quiet --format json --seed 3) \
        >"$work/$name.json"
done

/usr/bin/python3 - "$schema" "$work"/*.json <<'PY'
import json
import sys

import jsonschema

schema = json.load(open(sys.argv[1]))
validator = jsonschema.Draft202012Validator(schema)
failed = False
for path in sys.argv[2:]:
    errors = sorted(validator.iter_errors(json.load(open(path))), key=lambda e: list(e.path))
    for error in errors[:5]:
        print(f"{path}: {'/'.join(map(str, error.path))}: {error.message}", file=sys.stderr)
    failed |= bool(errors)
    print(f"{path.rsplit('/', 1)[-1]}: {'non conforme' if errors else 'conforme'}")
sys.exit(1 if failed else 0)
PY
