#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench) and runs them: the link and unlink job
# against cp -rs and find, the scan, the job's peak memory and the window's road against the
# core job. Prints the machine, a table and one "BENCH name=... key=value ..." line per
# figure. Arguments go to the benchmark programs (--rounds N). The fixtures are made in
# $TMPDIR (default /tmp), so TMPDIR=/dev/shm measures on a memory file system instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_BUILD_BENCH=ON \
    -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

fixtures=${TMPDIR:-/tmp}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), \
$(awk '/MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory, kernel $(uname -r)"
echo "fixtures in $fixtures: $(df -T "$fixtures" | awk 'NR == 2 { print $2 " on " $1 }'), mount options \
$(findmnt -n -o OPTIONS --target "$fixtures")"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

"$build/bench/varnholt_bench" "$@"
if [ -x "$build/bench/varnholt_window_bench" ]; then
    QT_QPA_PLATFORM=offscreen "$build/bench/varnholt_window_bench" "$@"
fi
