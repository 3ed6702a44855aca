# bash completion of varnholt-cli: its commands, each command's options, and for the commands
# that take containers the containers of the settings file (varnholt.json in the working
# directory, or the one --config names), as varnholt-cli list --names gives them; for import
# the archive's file and the pairs; for the set commands that take a set's name, the sets, as
# varnholt-cli set list --names gives them.

# The first word after each option-like token of `varnholt-cli ARGS --help`, e.g. -h and --help.
_varnholt_cli_options() {
    "$1" "${@:2}" --help 2>/dev/null | awk '/^ +-/ { n = split($1, names, ","); for (i = 1; i <= n; i++) print names[i] }'
}

_varnholt_cli() {
    local cli=${COMP_WORDS[0]} cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD-1]:-}
    COMPREPLY=()

    # The command (and the set command's verb, and how many words follow it), and the settings
    # file the line names, from the words before this one.
    local i word command="" verb="" after_verb=0 config=()
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if [ "$word" = --config ]; then
            if ((i + 1 < COMP_CWORD)); then config=(--config "${COMP_WORDS[i + 1]}"); fi
            ((++i))
        elif [ "${word#-}" != "$word" ]; then
            :
        elif [ -z "$command" ]; then
            command=$word
        elif [ "$command" = set ] && [ -z "$verb" ]; then
            verb=$word
        else
            ((++after_verb))
        fi
    done

    # A file: the settings file, and the archive an import takes.
    if [ "$prev" = --config ] ||
        { [ "$command" = import ] && [ "${cur#-}" = "$cur" ] && [[ $prev != --@(pair|name|root) ]]; }; then
        compopt -o filenames 2>/dev/null || true
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
        return 0
    fi

    local candidates=()
    if [ "${cur#-}" != "$cur" ]; then
        if [ -n "$command" ]; then
            mapfile -t candidates < <(_varnholt_cli_options "$cli" "$command" $verb)
        else
            mapfile -t candidates < <(_varnholt_cli_options "$cli")
        fi
    elif [ -z "$command" ] || { [ "$command" = set ] && [ -z "$verb" ]; }; then
        mapfile -t candidates < <("$cli" $command --help 2>/dev/null |
            awk '/^Subcommands:/ { listed = 1; next } listed && /^  [a-z]/ { print $1 }')
    elif [ "$command" = import ]; then
        [ "$prev" = --pair ] || return 0
        candidates=(SavedGames "DCS Root")
    elif [ "$command" = set ] && [ "$verb" != save ]; then
        case $verb in
            show | delete | rename | apply | export) ((after_verb == 0)) || return 0 ;;
            *) return 0 ;;
        esac
        mapfile -t candidates < <("$cli" "${config[@]}" set list --names 2>/dev/null </dev/null)
        compopt -o filenames 2>/dev/null || true
    else
        case $command in
            activate | deactivate | verify | repair | set) ;;
            *) return 0 ;;
        esac
        # Each container as CATEGORY/NAME, and by its NAME alone where no other has that name.
        local references=() reference name
        mapfile -t references < <("$cli" "${config[@]}" list --names 2>/dev/null </dev/null)
        declare -A count=()
        for reference in "${references[@]}"; do
            name=${reference#*/}
            count[$name]=$((${count[$name]:-0} + 1))
        done
        for reference in "${references[@]}"; do
            candidates+=("$reference")
            name=${reference#*/}
            if [ "${count[$name]}" -eq 1 ]; then candidates+=("$name"); fi
        done
        # Readline quotes what it puts in (blanks and all) and matches within an open quote;
        # the word as typed is compared without its quoting.
        compopt -o filenames 2>/dev/null || true
        case $cur in
            \"* | \'*) cur=${cur:1} ;;
            *) cur=$(printf '%s' "$cur" | sed 's/\\\(.\)/\1/g') ;;
        esac
    fi

    local candidate
    for candidate in "${candidates[@]}"; do
        if [[ $candidate == "$cur"* ]]; then COMPREPLY+=("$candidate"); fi
    done
    return 0
}

complete -F _varnholt_cli varnholt-cli
