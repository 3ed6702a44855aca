#!/usr/bin/env bash
# Builds the benchmarks (Release, in build/bench, with $JOBS parallel jobs, default all cores)
# and runs them: the link and unlink job and the window's road against cp -rs, find, lndir
# and stow at each size, with the peak memory and the file calls per file of each; a run
# with long link texts; linking over game files; the scan; the window's start; varnholt-cli's
# verify, repair --dry-run and dry runs beside find and the jobs; containers sharing folders;
# the window's calls to its UI thread. Prints the machine, a table, one "BENCH name=...
# key=value ..." line per figure, and at the end the targets with "met" or "not met".
# Arguments go to varnholt_bench (--rounds N, --sizes 10000,100000,1000000, --shared 1,50,
# --long-files N, --stow-max-files N, --settle-ms N, --cold, --only PART). The fixtures are
# made in $TMPDIR (default /tmp), so TMPDIR=/dev/shm measures on a memory file system instead.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for bench

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_BUILD_BENCH=ON \
    -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j"${JOBS:-$(nproc)}" >/dev/null

fixtures=${TMPDIR:-/tmp}
echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//'), \
$(awk '/MemTotal/ { printf "%.1f GB", $2 / 1048576 }' /proc/meminfo) memory, kernel $(uname -r)"
echo "fixtures in $fixtures: $(df -T "$fixtures" | awk 'NR == 2 { print $2 " on " $1 }'), mount options \
$(findmnt -n -o OPTIONS --target "$fixtures")"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# The window's road runs on Qt's offscreen platform, in children that varnholt_bench starts.
qt_runtime_dir
QT_QPA_PLATFORM=offscreen "$build/bench/varnholt_bench" "$@"
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
