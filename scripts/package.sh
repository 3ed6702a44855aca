#!/usr/bin/env bash
# Builds the Debian package, build/package/varnholt_<version>_amd64.deb, with CPack: the window
# and varnholt-cli, their manual pages, the command line's bash completion, the desktop entry,
# icon and AppStream metadata under /usr, and as its dependencies the Debian packages of the
# libraries they link against, as dpkg-shlibdeps finds them. Checks the desktop entry and the
# metadata first. Install it with
#   apt-get install ./build/package/varnholt_<version>_amd64.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
setup_for package

desktop-file-validate packaging/varnholt.desktop
appstreamcli validate --no-net packaging/org.varnholt.Varnholt.metainfo.xml

build=build/package
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
quiet_step "Release build ($build)" "$build/build.log" cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB >cpack.log 2>&1) || { cat "$build/cpack.log" >&2; exit 1; }
ls -l "$build"/varnholt_*.deb
