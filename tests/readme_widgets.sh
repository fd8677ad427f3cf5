#!/usr/bin/env bash
# Checks that the README names exactly the widgets the build declares, in their order: the keys
# that --widgets lists, and the key and name of each row of the table of how each is set up.
# Usage: readme_widgets.sh README WIDGETS  (WIDGETS: one "key<TAB>name" line per widget)
set -euo pipefail
readme=$1
widgets=$2

status=0
compare() {  # what, expected, found
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1 in $readme differ from the declared widgets:"
        diff <(echo "$2") <(echo "$3") | sed -n 's/^< /  declared: /p; s/^> /  README:   /p' || true
        status=1
    fi
}

expected_keys=$(cut -f1 "$widgets")

# The paragraph of the keys, however it is wrapped: those given after "`all`:", up to the
# parenthesis that follows them.
option=$(awk '/^The keys of `--widgets`/ { found = 1 } found && !NF { exit } found' "$readme" | tr '\n' ' ')
listed=$(sed -n 's/.*or `all`: \([^(]*\)(.*/\1/p' <<<"$option" | { grep -o '`[^`]*`' || true; } | tr -d '`')
compare "the keys of --widgets" "$expected_keys" "$listed"

# The table under "How each widget is set up": its first two columns, past its two header lines,
# without the backticks that keep a name such as <textarea> from reading as markup.
table=$(awk '/^How each widget is set up/ { found = 1; next }
             found && /^\|/ { print; rows = 1; next }
             rows { exit }' "$readme" \
        | tail -n +3 \
        | awk -F' *[|] *' '{ gsub(/`/, "", $2); gsub(/`/, "", $3); printf "%s\t%s\n", $2, $3 }')
compare "the widget table's keys and names" "$(cat "$widgets")" "$table"

[ "$status" -eq 0 ] && echo "PASS: the README names the $(wc -l <"$widgets") declared widgets"
exit "$status"
