#!/usr/bin/env bash
# The manual pages as built: groff has nothing to warn about in either, and varnholt-cli's has
# a subsection for every command that its --help lists, with each option of the command.
#   man_pages_test.sh VARNHOLT_CLI CLI_PAGE WINDOW_PAGE
set -euo pipefail
cli=$1 cli_page=$2 window_page=$3
failures=0
fail() {
    echo "$*" >&2
    failures=$((failures + 1))
}

# On a UTF-8 terminal and on an ASCII one (the C locale), which has none of the symbols.
for page in "$cli_page" "$window_page"; do
    for device in utf8 ascii; do
        warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -T"$device" "$page" 2>&1) || fail "$page: groff failed"
        [ -z "$warnings" ] || fail "$page ($device): $warnings"
    done
done

for command in $("$cli" --help | awk '/^Subcommands:/ { listed = 1; next } listed && /^  [a-z]/ { print $1 }'); do
    # The command's subsection, up to the next one.
    section=$(awk -v head=".SS \"$command " 'index($0, head) == 1 { on = 1; next } /^\.(SS|SH) / { on = 0 } on' "$cli_page")
    [ -n "$section" ] || fail "$cli_page: no subsection for $command"
    for option in $("$cli" "$command" --help | awk '/^ +--/ { split($1, names, ","); print names[1] }'); do
        [ "$option" = --help ] && continue
        grep -qF "\\fB${option//-/\\-}" <<<"$section" || fail "$cli_page: $command has no $option"
    done
done
[ "$failures" -eq 0 ]
