#!/usr/bin/env bash
# Builds varnholt.exe, and varnholt-cli.exe where the project has it, for 64-bit Windows:
# static against the Qt of scripts/windows/build-qt.sh and the libarchive of
# build-libarchive.sh (built first when its cache has none), one file each with its manifest
# (and icon) in its resources. Checks what went into them, and packs them stripped with a
# short read-me into build/windows-app/varnholt-<version>-windows-x64.zip.
#   scripts/windows/build-exe.sh [TARGET...]    further targets of the same build, e.g. window_smoke
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/qt-cache.sh"
root=$qt_windows_root

if [ ! -e "$qt_windows_prefix/.complete" ]; then
    echo "No Qt for Windows in $qt_windows_prefix: build it with scripts/windows/build-qt.sh (about half an hour, once)." >&2
    exit 1
fi

# libarchive for the import, linked in statically: built once into its cache (a few minutes).
"$here/build-libarchive.sh"
. "$here/libarchive-cache.sh"

build=$root/build/windows-app
# A build made against another Qt (the recipe changed) starts afresh: CMake keeps the toolchain
# file and Qt's packages that it found first.
if ! grep -qxF "CMAKE_TOOLCHAIN_FILE:FILEPATH=$qt_windows_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    "$build/CMakeCache.txt" 2>/dev/null; then
    rm -rf "$build/CMakeCache.txt" "$build/CMakeFiles"
fi
# Qt's toolchain file finds its packages in the prefix and loads ours for the compilers.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$qt_windows_prefix/lib/cmake/Qt6/qt.toolchain.cmake" \
    -DQT_CHAINLOAD_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DVARNHOLT_LIBARCHIVE_PREFIX="$libarchive_windows_prefix" -DVARNHOLT_WERROR=ON >/dev/null
programs=(varnholt)
# Read whole first: grep -q would stop reading early, and under pipefail ninja's broken pipe
# would then count as no varnholt-cli.
targets=$(ninja -C "$build" -t targets all)
if grep -q '^varnholt-cli:' <<<"$targets"; then programs+=(varnholt-cli); fi
nice -n 10 cmake --build "$build" -j"$(nproc)" --target "${programs[@]}" "$@"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
name=varnholt-$version-windows-x64
rm -rf "${build:?}/dist"
mkdir -p "$build/dist/$name"
icon=()
if grep -Eq '^[^/]*[[:space:]]ICON[[:space:]]' "$root/platform/win32/varnholt.rc"; then icon=(--icon); fi
for program in "${programs[@]}"; do
    built=$(find "$build" -name "$program.exe" -not -path "*/dist/*" | head -n1)
    x86_64-w64-mingw32-strip -o "$build/dist/$name/$program.exe" "$built"
done
"$here/check-exe.py" --gui --manifest "$root/platform/win32/varnholt.manifest" "${icon[@]}" \
    "$build/dist/$name/varnholt.exe"
if [ -e "$build/dist/$name/varnholt-cli.exe" ]; then
    "$here/check-exe.py" --console "$build/dist/$name/varnholt-cli.exe"
fi
sed -e "s/@VERSION@/$version/" -e 's/$/\r/' "$here/zip-readme.txt" >"$build/dist/$name/README.txt"
rm -f "$build/$name.zip"
(cd "$build/dist" && cmake -E tar cf "../$name.zip" --format=zip "$name")
ls -l "$build/dist/$name" "$build/$name.zip" | awk 'NF > 5 { print $5, $NF }'
