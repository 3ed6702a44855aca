#!/usr/bin/env bash
# The Windows step of the tests: cross-builds the Qt-free core and its tests with MinGW-w64
# (and libarchive for Windows first, when its cache has none),
# warnings as errors, and runs them through ctest under Wine - headless, in a fresh Wine
# prefix of their own under the build folder, with a Wine server that is stopped at the end
# so that nothing is left waiting. Everything Wine writes outside its prefix (its server's
# socket folder, the desktop entries and menus of its prefix) goes to folders under the build
# folder too, and nothing into the home folder or /tmp. Tests that need real symbolic links
# skip under Wine, counted per reason. Then the window's smoke test
# (scripts/windows/smoke-test.sh), when Qt for Windows is built.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for windows-tests

# libarchive for Windows, which the core needs for the import: built once into its cache (a few
# minutes), then reused.
scripts/windows/build-libarchive.sh
. scripts/windows/libarchive-cache.sh

build=build/windows
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DCMAKE_CROSSCOMPILING_EMULATOR=wine \
    -DVARNHOLT_LIBARCHIVE_PREFIX="$libarchive_windows_prefix" \
    -DVARNHOLT_BUILD_APP=OFF -DVARNHOLT_WERROR=ON >/dev/null
quiet_step "Windows build of the core and its tests ($build)" "$build/build.log" cmake --build "$build" -j"$(nproc)"

# No display, no Mono or Gecko installer dialogs, no debug chatter. Wine's server makes its
# socket folder in TMPDIR, and the prefix's set-up writes desktop entries, menus and MIME types
# below XDG_DATA_HOME and XDG_CONFIG_HOME: all of it in folders of the build's own.
export WINEPREFIX="$PWD/$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_home="$PWD/$build/wine-home"
export TMPDIR="$wine_home/tmp" XDG_DATA_HOME="$wine_home/data" XDG_CONFIG_HOME="$wine_home/config"
unset DISPLAY WAYLAND_DISPLAY
rm -rf "$WINEPREFIX" "$wine_home"
mkdir -p "$WINEPREFIX" "$TMPDIR"
# Started apart from our output, which it would otherwise hold open after the tests; stopped,
# and its socket folder gone, at the end.
wineserver -p </dev/null >/dev/null 2>&1
on_exit rm -rf "$wine_home"
on_exit sh -c 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null'
wine wineboot --init >"$build/wineboot.log" 2>&1 </dev/null

status=0
run_ctest "Windows tests under Wine" "$build" -j"$(nproc)" --timeout 60 || status=$?

# The window and the CLI as Windows programs, under Wine on a display of their own, when Qt for
# Windows has been built into its cache; building it takes half an hour and is never started here.
. scripts/windows/qt-cache.sh
if [ -e "$qt_windows_prefix/.complete" ]; then
    quiet_step "The window under Wine (scripts/windows/smoke-test.sh)" "$build/smoke-test.log" \
        scripts/windows/smoke-test.sh || status=$?
else
    echo "Skipped the window under Wine: no Qt for Windows in $qt_windows_prefix; build it once with scripts/windows/build-qt.sh (about half an hour)"
fi
exit "$status"
