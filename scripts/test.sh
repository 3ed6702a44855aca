#!/usr/bin/env bash
# Sets up, builds and runs every test: the Windows build of the core under Wine, short fuzz
# runs, then the native build with AddressSanitizer, UndefinedBehaviorSanitizer and warnings as
# errors. Each build and each test run says in one line how it went (the whole output goes to a
# log in its build folder, shown where something fails); skipped tests are counted per reason.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for tests

# The Windows build of the core and its tests, under Wine.
scripts/test-windows.sh

# Short fuzz runs of the settings reader and writer, the path rules and Steam's files.
scripts/fuzz.sh

build=build/ci
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVARNHOLT_WERROR=ON -DVARNHOLT_SANITIZE=ON >/dev/null
quiet_step "Sanitizer build ($build)" "$build/build.log" cmake --build "$build" -j"$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
qt_runtime_dir
run_ctest "Tests" "$build" -j"$(nproc)"
