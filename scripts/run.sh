#!/usr/bin/env bash
# Sets up, builds and starts the window in the current folder (where varnholt.json is kept).
#   scripts/run.sh            the window on the current folder's varnholt.json
#   scripts/run.sh --sample   the window on a sample sandbox laid out in a new temporary folder:
#                             a few mod containers for both folder pairs, a stand-in game, and a
#                             varnholt.json pointing at them (the sandbox is left for you to look at)
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"

sample=false
case "${1:-}" in
    "") ;;
    --sample) sample=true ;;
    *) echo "usage: $0 [--sample]" >&2; exit 2 ;;
esac

"$root/scripts/setup.sh"
cmake -S "$root" -B "$root/build/release" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
cmake --build "$root/build/release" -j"$(nproc)" --target varnholt

if $sample; then
    here="$(mktemp -d "${TMPDIR:-/tmp}/varnholt-sample.XXXXXX")"
    "$root/scripts/make-sample-sandbox.sh" "$here"
    echo "Sample sandbox: $here"
fi
cd "$here"
exec "$root/build/release/app/varnholt"
