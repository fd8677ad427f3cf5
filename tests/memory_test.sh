#!/usr/bin/env bash
# A text that the view could not hold within the process's address-space limit: the benchmark must
# refuse it before the view is given it, with one French line and status 1, where Qt's text
# document would otherwise end the process in a segmentation fault.
# Usage: memory_test.sh LENTEUR_BENCH [sanitized]. Exits 77 (skipped) for a sanitized build,
# whose shadow memory no address-space limit leaves room for.
set -uo pipefail
bench=$1
if [ "${2:-}" = sanitized ]; then
    echo "SKIP: AddressSanitizer cannot run under an address-space limit"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 8 MB of empty lines: four million paragraphs, more than 2 GB in a QTextEdit.
head -c 8000000 /dev/zero | tr '\0' '\n' >"$work/empty-lines.txt"

status=0
(ulimit -v 614400 && QT_QPA_PLATFORM=offscreen timeout 120 "$bench" "$work/empty-lines.txt" \
    --repeat 1 --quiet >/dev/null 2>"$work/errors") || status=$?
if [ "$status" -ne 1 ] || [ "$(wc -l <"$work/errors")" -ne 1 ] \
    || ! grep -q "^lenteur-bench : Mémoire insuffisante : charger ce texte de 7,6 Mo dans la vue" \
        "$work/errors"; then
    echo "FAIL: status $status"
    cat "$work/errors"
    exit 1
fi
echo "PASS: $(cat "$work/errors")"
