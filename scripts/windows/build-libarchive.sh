#!/usr/bin/env bash
# Builds libarchive for 64-bit Windows, static, with the compression libraries that zip, 7z,
# rar and tar archives of mods need (zlib, liblzma, libbz2), from Debian's source packages of
# the host's own versions, with MinGW-w64. Only the reading side is used; no crypto library,
# no iconv (Windows converts names itself), no outside programs. The result goes into a cache
# folder outside the repository (see libarchive-cache.sh) and is reused from there. Debian's
# sources are fetched as debian-source.sh says.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
. "$here/libarchive-cache.sh"
prefix=$libarchive_windows_prefix

if [ -e "$prefix/.complete" ]; then
    echo "libarchive for Windows is built already: $prefix"
    exit 0
fi

source "$here/../packages.sh"
setup_for libarchive-windows

echo "Building libarchive for Windows from Debian's ${libarchive_windows_sources[*]} into $prefix"
start=$SECONDS
work=$prefix.work
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix/include" "$prefix/lib"
. "$here/debian-source.sh"
debian_source "$work" "${libarchive_windows_sources[@]}"
source_of() { find "$work" -mindepth 1 -maxdepth 1 -type d -name "$1-*" | head -n1; }
(cd "$work" && ls -1 ./*.dsc | sed 's|^\./||; s|\.dsc$||') >"$prefix/sources.txt"

host=x86_64-w64-mingw32
cc=$host-gcc-posix
jobs=$(nproc)
cflags="-O2 -g0"

# zlib: its library's sources straight into an archive (Debian's source has no win32 makefile)
cd "$(source_of zlib)"
for c in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees uncompr zutil; do
    $cc $cflags -c "$c.c" -o "$work/zlib-$c.o"
done
$host-ar rcs "$prefix/lib/libz.a" "$work"/zlib-*.o
cp zlib.h zconf.h "$prefix/include/"

# bzip2: its Makefile's library target alone
cd "$(source_of bzip2)"
make CC="$cc" AR=$host-ar RANLIB=$host-ranlib CFLAGS="$cflags -D_FILE_OFFSET_BITS=64" -j"$jobs" libbz2.a \
    >"$work/bzip2.log" 2>&1
cp libbz2.a "$prefix/lib/"
cp bzlib.h "$prefix/include/"

# liblzma alone, none of the xz programs
cd "$(source_of xz-utils)"
./configure --host=$host CC="$cc" CFLAGS="$cflags" --prefix="$prefix" --disable-shared --enable-static \
    --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links --disable-scripts \
    --disable-doc --disable-nls >"$work/xz.log" 2>&1
make -C src/liblzma -j"$jobs" install >>"$work/xz.log" 2>&1

# libarchive, the library alone, reading what the three give it. Its one test that would run a
# program (whether zlib wants ZLIB_WINAPI: ours does not) is answered beforehand; CMake 3.25
# crashes on it in a cross build.
cd "$(source_of libarchive)"
mkdir -p "$work/libarchive-build"
off=()
for feature in TAR CPIO CAT TEST COVERAGE INSTALL OPENSSL MBEDTLS NETTLE CNG LIBB2 LZ4 LZO ZSTD LIBXML2 EXPAT \
    ICONV ACL XATTR WERROR; do
    off+=("-DENABLE_$feature=OFF")
done
# Its BLAKE2s functions (for RAR 5) have the names of Qt's own, which a static link of both
# would clash on: here they get names of their own.
renamed=""
for f in blake2s blake2s_init blake2s_init_param blake2s_init_key blake2s_update blake2s_final \
    blake2sp blake2sp_init blake2sp_init_key blake2sp_update blake2sp_final; do
    renamed+=" -D$f=varnholt_archive_$f"
done
cmake -S . -B "$work/libarchive-build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$libarchive_windows_root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" -DCMAKE_C_FLAGS="$cflags -DLZMA_API_STATIC$renamed" \
    "${off[@]}" -DPOSIX_REGEX_LIB=NONE -DZLIB_WINAPI=OFF -DZLIB_WINAPI_WITH_LIB="$prefix/lib/libz.a" \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" \
    -DBZIP2_INCLUDE_DIR="$prefix/include" -DBZIP2_LIBRARIES="$prefix/lib/libbz2.a" \
    -DLIBLZMA_INCLUDE_DIR="$prefix/include" -DLIBLZMA_LIBRARY="$prefix/lib/liblzma.a" >"$work/libarchive.log" 2>&1
cmake --build "$work/libarchive-build" -j"$jobs" --target archive_static >>"$work/libarchive.log" 2>&1
cp "$(find "$work/libarchive-build" -name 'libarchive*.a' | head -n1)" "$prefix/lib/libarchive.a"
cp libarchive/archive.h libarchive/archive_entry.h "$prefix/include/"

# Nothing of it may be named as Qt or the C runtime names their own.
if $host-nm "$prefix/lib/libarchive.a" | awk '$2 == "T" { print $3 }' | grep -E '^_?blake2'; then
    echo "libarchive.a still defines the BLAKE2 names above" >&2
    exit 1
fi
touch "$prefix/.complete"
cd /
rm -rf "$work"
echo "libarchive for Windows built in $((SECONDS - start)) s: $prefix ($(du -sh "$prefix" | cut -f1))"
