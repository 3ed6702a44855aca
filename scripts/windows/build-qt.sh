#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (static, release; Core, Gui, Widgets and the qwindows plugin)
# from Debian's source package of qt6-base, the version of the host's Qt tools, with
# MinGW-w64. The result goes into a cache folder outside the repository (see qt-cache.sh) and
# is reused from there; the options are in qt-configure-options, our changes to the source in
# qt-*.patch. Takes about half an hour on two cores, once. Debian's source is fetched through a
# deb-src copy of the machine's own Debian lines, kept with apt's state in a folder of this
# script's, so the machine's package sources stay as they are.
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
mkdir -p "$work/apt/sources.list.d" "$work/apt/state/lists/partial" "$work/apt/cache/archives/partial"
: >"$work/apt/sources.list"

# deb-src twins of the machine's lines for its own Debian release (its suite and the
# -updates and -security ones), in both of apt's formats.
. /etc/os-release
release_suite="^${VERSION_CODENAME}(-[a-z]+)?\$"
for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v re="$release_suite" '$1 == "deb" { for (i = 2; i <= NF; i++) if ($i !~ /^\[|=|\]$/) break
        if ($(i + 1) ~ re) { $1 = "deb-src"; print } }' "$f" >>"$work/apt/sources.list"
done
for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v re="$release_suite" 'BEGIN { RS = ""; ORS = "\n\n" }
        /(^|\n)Types:[^\n]*[ \t]deb([ \t]|\n|$)/ && !/(^|\n)Enabled:[ \t]*no/ {
            n = split($0, lines, "\n"); out = ""; keep = 0
            for (i = 1; i <= n; i++) {
                if (lines[i] ~ /^Types:/) lines[i] = "Types: deb-src"
                if (lines[i] ~ /^Suites:/) { m = split(lines[i], s, /[ \t]+/); for (j = 2; j <= m; j++) if (s[j] ~ re) keep = 1 }
                out = out lines[i] "\n"
            }
            if (keep) print out
        }' "$f" >"$work/apt/sources.list.d/$(basename "$f")"
done
apt_options=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts="$work/apt/sources.list.d"
    -o Dir::State="$work/apt/state" -o Dir::Cache="$work/apt/cache" -o Acquire::Languages=none)
apt-get "${apt_options[@]}" update -qq
(cd "$work" && apt-get "${apt_options[@]}" source -qq "qt6-base=$qt_windows_version")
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
