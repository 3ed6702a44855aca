# Sourced by the Windows scripts: where the Qt build for Windows lives. The folder's name
# holds a hash of the recipe (the Qt version, the configure options, the toolchain file, the
# patches applied to Qt's source; their comments left out), so a changed recipe finds no cache
# and is built anew, next to the old one.
#   qt_windows_prefix     the folder Qt is installed into (complete once it holds .complete)
#   qt_windows_version    the Debian version of qt6-base built (that of the host's Qt tools)
#   qt_windows_patches    the patches for Qt's source (scripts/windows/qt-*.patch), in order
qt_windows_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
qt_windows_version=$(dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none)
qt_windows_patches=("$qt_windows_root"/scripts/windows/qt-*.patch)
[ -e "${qt_windows_patches[0]}" ] || qt_windows_patches=()
qt_windows_recipe_hash=$( { echo "$qt_windows_version"
    cat "$qt_windows_root/scripts/windows/qt-configure-options" \
        "$qt_windows_root/cmake/mingw-w64-x86_64.cmake" | grep -Ev '^[[:space:]]*(#|$)'
    # A patch from its first file header on: the explanation above it is its comment.
    for patch in "${qt_windows_patches[@]}"; do basename "$patch"; sed -n '/^--- /,$p' "$patch"; done; } |
    sha256sum | cut -c1-12)
# /var/cache/varnholt where it can be written (CI runs as root), else the user's cache.
qt_windows_cache=${VARNHOLT_CACHE:-/var/cache/varnholt}
if ! { mkdir -p "$qt_windows_cache" && [ -w "$qt_windows_cache" ]; } 2>/dev/null; then
    qt_windows_cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/varnholt
fi
qt_windows_prefix=$qt_windows_cache/qt6-windows-$qt_windows_recipe_hash
