#!/usr/bin/env bash
# Installs everything Varnholt needs to build, test and run, from Debian's packages.
# Non-interactive; uses sudo when not root; quick when everything is there already.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev nlohmann-json3-dev libgtest-dev
    fonts-dejavu-core fonts-noto-color-emoji
    # Windows build of the core, run under Wine
    g++-mingw-w64-x86-64-posix wine wine64
    # the window's Windows build under Wine, when Qt for Windows is built (scripts/windows/)
    xvfb x11-utils python3-pefile
    # fuzzing and system-call counts
    clang libclang-rt-dev strace
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" </dev/null
