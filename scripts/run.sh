#!/usr/bin/env bash
# Sets up, builds and starts the window in the current folder (where varnholt.json is kept).
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target varnholt

cd "$here"
exec "$root/build/release/app/varnholt"
