#!/usr/bin/env bash
# varnholt-cli's bash completion, driven as bash drives it: COMP_WORDS and COMP_CWORD set, the
# function called, COMPREPLY compared. Runs in a sample sandbox with two containers whose names
# hold blanks, quotes and shell syntax, which must come back as they are and run nothing.
#   completion_test.sh VARNHOLT_CLI COMPLETION_FILE MAKE_SAMPLE_SANDBOX
set -euo pipefail
cli=$1 completion=$2 make_sandbox=$3

box=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-completion.XXXXXX")
trap 'rm -rf "$box"' EXIT
"$make_sandbox" "$box/sample" >/dev/null
mkdir -p "$box/sample/Mods/SavedGames/Tom's \$(touch ran) mod/Config" "$box/sample/Mods/Root/Better Options/Bin"
touch "$box/sample/Mods/SavedGames/Tom's \$(touch ran) mod/Config/a.lua" "$box/sample/Mods/Root/Better Options/Bin/b.dll"
cp "$box/sample/varnholt.json" "$box/elsewhere.json"

mkdir -p "$box/bin"
ln -s "$cli" "$box/bin/varnholt-cli"
PATH=$box/bin:$PATH
source "$completion"
cd "$box/sample"

failures=0
# expect WORD... -- CANDIDATE...: completing the last word before "--" offers exactly these.
expect() {
    local words=() wanted=()
    while [ "$1" != -- ]; do words+=("$1"); shift; done
    shift
    wanted=("$@")
    COMP_WORDS=("${words[@]}")
    COMP_CWORD=$((${#words[@]} - 1))
    COMPREPLY=()
    _varnholt_cli 2>/dev/null
    if [ "$(printf '%s\n' "${COMPREPLY[@]}")" != "$(printf '%s\n' "${wanted[@]}")" ]; then
        echo "completing [${words[*]}]:" >&2
        echo "  offered: $(printf '[%s]' "${COMPREPLY[@]}")" >&2
        echo "  wanted:  $(printf '[%s]' "${wanted[@]}")" >&2
        failures=$((failures + 1))
    fi
}

expect varnholt-cli "" -- list activate deactivate verify repair conflicts set park unpark detect import
expect varnholt-cli import varn -- varnholt.json
expect varnholt-cli import --p -- --pair
expect varnholt-cli import x.zip --pair D -- "DCS Root"
expect varnholt-cli import x.zip --name "" --
expect varnholt-cli de -- deactivate detect
expect varnholt-cli --c -- --config
expect varnholt-cli list --n -- --names
expect varnholt-cli activate --d -- --dry-run
expect varnholt-cli --config elsewhere.json repair --d -- --dry-run --drop-old-backups
expect varnholt-cli conflicts "" --
# Containers by their whole name and, where no other has it, by the folder's name alone; a
# word being typed in quotes or with escaped blanks is matched without its quoting.
expect varnholt-cli activate Kn -- "Kneeboard Charts F-16C"
expect varnholt-cli activate Bet --  # in both pairs: only by its whole name
expect varnholt-cli activate DCS\ Root/Bet -- "DCS Root/Better Options"
expect varnholt-cli verify '"DCS Root/C' -- "DCS Root/Caucasus Shadows" "DCS Root/Clear Water Shader"
expect varnholt-cli repair 'DCS\ Root/Q' -- "DCS Root/Quiet Menu Music"
expect varnholt-cli deactivate "Tom" -- "Tom's \$(touch ran) mod"
expect varnholt-cli deactivate "SavedGames/Tom" -- "SavedGames/Tom's \$(touch ran) mod"
expect varnholt-cli --config ../elsewhere.json activate Qui -- "Quiet Menu Music"
expect varnholt-cli --config missing.json activate "" --
expect varnholt-cli --config ../elsew -- ../elsewhere.json
# The set commands, the sets by name where a set is named, the containers where they are saved.
"$cli" set save "Solo (Tom's)" >/dev/null
"$cli" set save Server "SavedGames/Better Options" >/dev/null
expect varnholt-cli set "" -- save list show delete rename apply export import
expect varnholt-cli set apply "" -- "Solo (Tom's)" Server
expect varnholt-cli set apply S -- "Solo (Tom's)" Server
expect varnholt-cli set apply Server "" --
expect varnholt-cli set apply --d -- --dry-run
expect varnholt-cli set save Solo Kn -- "Kneeboard Charts F-16C"
expect varnholt-cli park --d -- --dry-run

[ ! -e ran ] || { echo "a container's name was run as a command" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ] || { echo "$failures completion(s) wrong" >&2; exit 1; }
