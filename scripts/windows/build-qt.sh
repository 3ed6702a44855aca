#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (static, release; Core, Gui, Widgets and the qwindows plugin)
# from Debian's source package of qt6-base, the version of the host's Qt tools, with
# MinGW-w64. The result goes into a cache folder outside the repository (see qt-cache.sh) and
# is reused from there; the options are in qt-configure-options, our changes to the source in
# qt-*.patch. Takes about half an hour on two cores, once. Debian's source is fetched as
# debian-source.sh says.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/qt-cache.sh"

if [ -e "$qt_windows_prefix/.complete" ]; then
    echo "Qt for Windows is built already: $qt_windows_prefix"
    exit 0
fi

source "$here/../packages.sh"
setup_for qt-windows
. "$here/qt-cache.sh"  # the recipe names the installed Qt version

cores=$(nproc)
echo "Building Qt $qt_windows_version for Windows into $qt_windows_prefix:"
echo "about 950 build steps, some $((60 / cores)) minutes at -j$cores on an idle machine (longer on a busy one), once."
start=$SECONDS

work=$qt_windows_prefix.work
rm -rf "$work" "$qt_windows_prefix"
. "$here/debian-source.sh"
debian_source "$work" "qt6-base=$qt_windows_version"
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name 'qt6-base-*' | head -n1)
[ -n "$source_dir" ] || { echo "apt-get source left no qt6-base folder in $work" >&2; exit 1; }
# Our changes to Qt's source, each explained at its top.
for patch in "${qt_windows_patches[@]}"; do
    echo "Applying $(basename "$patch")"
    patch -d "$source_dir" -p1 --forward --quiet <"$patch"
done

# The toolchain file goes with the build, so that Qt's own toolchain file, which loads it,
# still finds it when the repository has moved.
mkdir -p "$qt_windows_prefix"
cp "$qt_windows_root/cmake/mingw-w64-x86_64.cmake" "$qt_windows_prefix/"
qt_options=() cmake_options=()
while read -r line; do
    case "$line" in
        '' | '#'*) ;;
        -D*) cmake_options+=("$line") ;;
        *) read -ra words <<<"$line"; qt_options+=("${words[@]}") ;;
    esac
done <"$here/qt-configure-options"

mkdir -p "$work/build"
cd "$work/build"
nice -n 15 "$source_dir/configure" -prefix "$qt_windows_prefix" "${qt_options[@]}" -- \
    -DCMAKE_TOOLCHAIN_FILE="$qt_windows_prefix/mingw-w64-x86_64.cmake" "${cmake_options[@]}"
nice -n 15 cmake --build . --parallel "$cores"
cmake --install . >/dev/null
touch "$qt_windows_prefix/.complete"
cd /
rm -rf "$work"
echo "Qt for Windows built in $(((SECONDS - start) / 60)) minutes: $qt_windows_prefix ($(du -sh "$qt_windows_prefix" | cut -f1))"
