# Sourced by the Windows scripts: where the static libarchive for Windows lives, with the
# compression libraries it reads through (zlib, liblzma, libbz2). The folder's name holds a
# hash of the recipe (the Debian release, the build script, the toolchain file), so a changed
# recipe is built anew, next to the old one; the build takes the newest sources of that
# release and names them in sources.txt there.
#   libarchive_windows_prefix    include/ and lib/ (complete once it holds .complete)
#   libarchive_windows_sources   Debian's source packages it is built from
libarchive_windows_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
libarchive_windows_sources=(zlib xz-utils bzip2 libarchive)
libarchive_windows_recipe_hash=$( { (. /etc/os-release && echo "$VERSION_CODENAME")
    cat "$libarchive_windows_root/scripts/windows/build-libarchive.sh" \
        "$libarchive_windows_root/cmake/mingw-w64-x86_64.cmake" | grep -Ev '^[[:space:]]*(#|$)'; } |
    sha256sum | cut -c1-12)
libarchive_windows_cache=${VARNHOLT_CACHE:-/var/cache/varnholt}
if ! { mkdir -p "$libarchive_windows_cache" && [ -w "$libarchive_windows_cache" ]; } 2>/dev/null; then
    libarchive_windows_cache=${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/varnholt
fi
libarchive_windows_prefix=$libarchive_windows_cache/libarchive-windows-$libarchive_windows_recipe_hash
