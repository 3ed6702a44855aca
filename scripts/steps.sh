# Sourced by scripts/packages.sh, and so by every command in scripts/: how a command shows its
# steps, cleans up after itself and gives Qt what an empty environment lacks.

# on_exit COMMAND [ARG...]: runs the command when the script ends, however it ends; the one
# added last runs first. (One EXIT trap for all, so that no step replaces another's.)
varnholt_on_exit=()
on_exit() {
    varnholt_on_exit=("$(printf '%q ' "$@")" "${varnholt_on_exit[@]}")
    trap 'for varnholt_c in "${varnholt_on_exit[@]}"; do eval "$varnholt_c" || true; done' EXIT
}

# qt_runtime_dir: Qt wants XDG_RUNTIME_DIR, which an empty environment (CI, su, ssh without a
# session) lacks; Qt then warns and leaves /tmp/runtime-$USER behind. This gives it a folder of
# the script's own instead, mode 0700 as Qt requires, removed when the script ends.
qt_runtime_dir() {
    [ -n "${XDG_RUNTIME_DIR:-}" ] && return 0
    XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/varnholt-runtime.XXXXXX")
    export XDG_RUNTIME_DIR
    on_exit rm -rf "$XDG_RUNTIME_DIR"
}

# status_line TEXT: on a terminal, TEXT replaces the line being shown (cut to the width);
# elsewhere nothing. status_line with no text clears it.
status_line() {
    [ -t 1 ] || return 0
    local width=${COLUMNS:-$(tput cols 2>/dev/null || echo 80)}
    printf '\r\033[K%s' "${1:0:$((width - 1))}"
}

# quiet_step LABEL LOG COMMAND [ARG...]: runs the command with its output in LOG. A terminal
# sees its latest line in one line that updates; at the end one line says it is done and how
# long it took. When it fails, its output from the first failure (a build's "FAILED:" line, or
# the last 40 lines) goes to standard error, and its status is returned.
quiet_step() {
    local label=$1 log=$2
    shift 2
    mkdir -p "$(dirname "$log")"
    local start=$SECONDS status=0
    if [ -t 1 ]; then
        local line
        "$@" 2>&1 | tee "$log" | while IFS= read -r line; do status_line "$label: $line"; done ||
            status=${PIPESTATUS[0]}
        status_line
    else
        "$@" >"$log" 2>&1 || status=$?
    fi
    if [ "$status" -ne 0 ]; then
        echo "$label failed (status $status); its output is in ${log#"$PWD"/}:" >&2
        if grep -q '^FAILED: ' "$log"; then
            sed -n '/^FAILED: /,$p' "$log" | head -n 80 >&2
        else
            tail -n 40 "$log" >&2
        fi
        return "$status"
    fi
    echo "$label: done in $((SECONDS - start)) s"
}

# run_ctest LABEL BUILD [CTEST_ARG...]: runs the tests of the build folder with ctest, its
# output in BUILD/ctest.log, and says in one line how many passed, skipped and failed, then
# once per reason why tests skipped and how many. A failing test's output is shown whole.
run_ctest() {
    local label=$1 build=$2
    shift 2
    local log=$build/ctest.log start=$SECONDS status=0
    status_line "$label: running"
    ctest --test-dir "$build" --output-on-failure "$@" >"$log" 2>&1 </dev/null || status=$?
    status_line
    # ctest's own lines, one per test: "  1/114 Test   #3: Name ....   Passed    0.13 sec".
    awk -v label="$label" -v seconds=$((SECONDS - start)) '
        / Test +#[0-9]+: / {
            if ($0 ~ / Passed +[0-9.]+ sec$/) passed++
            else if ($0 ~ /\*\*\*Skipped/) skipped++
            else failed++
        }
        END { printf "%s: %d passed, %d skipped, %d failed in %d s\n", label, passed, skipped, failed, seconds }' "$log"
    # GoogleTest gives the reason on the lines between "...: Skipped" and "[  SKIPPED ] Name".
    if [ -f "$build/Testing/Temporary/LastTest.log" ]; then
        awk '/: Skipped$/ { reason = ""; on = 1; next }
             on && /^\[  SKIPPED \]/ { print reason; on = 0; next }
             on { reason = reason (reason == "" ? "" : " ") $0 }' "$build/Testing/Temporary/LastTest.log" |
            sort | uniq -c | sort -rn | sed 's/^ *\([0-9]*\) /  \1 skipped: /'
    fi
    if [ "$status" -ne 0 ]; then
        echo "$label: tests failed; ctest said (all of it in ${log#"$PWD"/}):" >&2
        # Without the lines of the tests that passed or skipped.
        grep -v -E '^ +Start +[0-9]+: | Test +#[0-9]+: .*(Passed|\*\*\*Skipped) |^The following tests did not run:$|^\s.*\(Skipped\)$' \
            "$log" >&2
    fi
    return "$status"
}
