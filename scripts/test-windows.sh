#!/usr/bin/env bash
# The Windows step of the tests: cross-builds the Qt-free core and its tests with MinGW-w64,
# warnings as errors, and runs them through ctest under Wine - headless, in a fresh Wine
# prefix of their own under the build folder, with a Wine server that is stopped at the end
# so that nothing is left waiting. Tests that need real symbolic links skip under Wine and
# say so. Then the window's smoke test (scripts/windows/smoke-test.sh), when Qt for Windows is
# built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for windows-tests

build=build/windows
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DVARNHOLT_BUILD_APP=OFF -DVARNHOLT_WERROR=ON >/dev/null
cmake --build "$build" -j"$(nproc)"

# No display, no Mono or Gecko installer dialogs, no debug chatter.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
# Started apart from our output, which it would otherwise hold open after the tests.
wineserver -p </dev/null >/dev/null 2>&1
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null || true' EXIT
wine wineboot --init >"$build/wineboot.log" 2>&1 </dev/null

status=0
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 60 </dev/null || status=$?

# ctest marks a skipped test but does not show why: each skip with the reason it gave.
awk '/^\[ RUN      \]/ { name = $NF } reason { print "skipped " name ": " $0; reason = 0 } /: Skipped$/ { reason = 1 }' \
    "$build/Testing/Temporary/LastTest.log" | sort

# The window and the CLI as Windows programs, under Wine on a display of their own, when Qt for
# Windows has been built into its cache; building it takes half an hour and is never started here.
. scripts/windows/qt-cache.sh
if [ -e "$qt_windows_prefix/.complete" ]; then
    scripts/windows/smoke-test.sh || status=$?
else
    echo "skipped the window under Wine: no Qt for Windows in $qt_windows_prefix; build it once with scripts/windows/build-qt.sh (about half an hour)"
fi
exit "$status"
