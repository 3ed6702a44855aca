#!/bin/sh
# Writes the COMMANDS section of varnholt-cli's manual page, for help2man's --include: one
# subsection per command of `varnholt-cli --help`, made from that command's own --help.
#   man-commands.sh VARNHOLT_CLI OUTPUT
set -eu
cli=$1
out=$2

# The names listed under "Subcommands:".
commands=$("$cli" --help | awk '/^Subcommands:/ { listed = 1; next } listed && /^  [a-z]/ { print $1 }')
[ -n "$commands" ] || { echo "man-commands.sh: $cli --help lists no commands" >&2; exit 1; }

{
    echo "[COMMANDS]"
    for command in $commands; do
        "$cli" "$command" --help | awk -v command="$command" '
            # roff: a backslash is written \e, a line must not start with a dot or a quote.
            function roff(text) {
                gsub(/\\/, "\\e", text)
                sub(/^[.'\'']/, "\\\\&&", text)
                return text
            }
            function bold(name) { name = roff(name); gsub(/-/, "\\-", name); return "\\fB" name "\\fR" }
            /^Usage: / { sub(/^Usage: [^ ]+ /, ""); print ".SS \"" roff($0) "\""; print description; in_entries = 1; next }
            !in_entries { description = description (description == "" ? "" : " ") roff($0); next }
            /^(Positionals|Options):$/ || /^$/ { next }
            /^  [^ ]/ {
                line = substr($0, 3)
                split_at = match(line, /   */)
                name = split_at ? substr(line, 1, split_at - 1) : line
                text = split_at ? substr(line, split_at + RLENGTH) : ""
                if (name == "-h,--help") { skipping = 1; next }
                skipping = 0
                # CLI11 puts what an option needs or excludes beside its name.
                rule = ""
                if (match(name, / (Needs|Excludes): /)) {
                    rule = substr(name, RSTART + 1)
                    name = substr(name, 1, RSTART - 1)
                }
                print ".TP"; print bold(name)
                if (text != "") print roff(text)
                if (rule != "") print "(" roff(rule) ")"
                next
            }
            /^    / { if (!skipping) { sub(/^ +/, ""); print roff($0) } next }
            { print ".PP"; print roff($0) }
        '
    done
} >"$out"
