#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer and
# runs each one (the settings file, the path rules, Steam's KeyValues files) for a short,
# bounded time on a copy of its seed corpus in fuzz/corpus, so the repository stays as it is.
# Fails on any crash, hang, leak or broken property, and keeps the input that did it in the
# build folder. Prints how many inputs each target ran.
#
#   VARNHOLT_FUZZ_SECONDS  run time per target (default 20)
#   VARNHOLT_FUZZ_BUILD    build folder (default build/fuzz)
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for fuzz

build=${VARNHOLT_FUZZ_BUILD:-build/fuzz}
seconds=${VARNHOLT_FUZZ_SECONDS:-20}
targets=(settings path_rules key_values archive_import)

CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNHOLT_FUZZ=ON -DVARNHOLT_SANITIZE=ON -DVARNHOLT_WERROR=ON \
    -DVARNHOLT_BUILD_APP=OFF -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
quiet_step "Fuzz build ($build)" "$build/build.log" cmake --build "$build" -j"$(nproc)" --target "${targets[@]/%/_fuzzer}"

work=$(mktemp -d)
on_exit rm -rf "$work"
artifacts="$build/fuzz-artifacts"
mkdir -p "$artifacts"

# The targets run side by side, each on its own copy of its corpus.
pids=()
for target in "${targets[@]}"; do
    cp -r "fuzz/corpus/$target" "$work/$target"
    "$build/fuzz/${target}_fuzzer" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/${target}-" "$work/$target" \
        >"$work/$target.log" 2>&1 &
    pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
    target=${targets[$i]}
    if ! wait "${pids[$i]}"; then
        echo "fuzz: $target FAILED; the input that did it is in $artifacts:" >&2
        tail -n 40 "$work/$target.log" >&2
        failed=1
        continue
    fi
    executions=$(awk '/stat::number_of_executed_units/ {print $2}' "$work/$target.log")
    echo "fuzz: $target: $executions inputs in ${seconds} s, no failure"
done
exit "$failed"
