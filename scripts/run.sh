#!/usr/bin/env bash
# Sets up, builds and starts the window in the current folder (where varnholt.json is kept);
# varnholt-cli is built beside it, in build/release/cli.
#   scripts/run.sh            the window on the current folder's varnholt.json
#   scripts/run.sh --sample   the window on a sample sandbox laid out in a new temporary folder:
#                             a few mod containers for both folder pairs, a stand-in game, and a
#                             varnholt.json pointing at them (the sandbox is left for you to look at)
# Exit statuses: the window's own; 2 for a wrong argument; 3 when there is no graphical session
# to show the window in; 4 to 6 when packages are missing (scripts/packages.sh).
set -euo pipefail
here=$(pwd)
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"

sample=false
case "${1:-}" in
    "") ;;
    --sample) sample=true ;;
    *) echo "usage: $0 [--sample]" >&2; exit 2 ;;
esac

# Before anything is installed or built: a window needs somewhere to show. QT_QPA_PLATFORM
# names a platform that needs no display server (offscreen, vnc, linuxfb, ...).
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
    echo "No graphical session: neither DISPLAY nor WAYLAND_DISPLAY is set, so the window has" >&2
    echo "nowhere to show. Start this command from a terminal in your desktop session, or run" >&2
    echo "it headless in a virtual X server:  xvfb-run -a scripts/run.sh --sample" >&2
    echo "(xvfb-run comes with Debian's package xvfb)." >&2
    exit 3
fi

setup_for window
build="$root/build/release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVARNHOLT_BUILD_TESTS=OFF >/dev/null
quiet_step "Building the window and varnholt-cli (${build#"$root"/})" "$build/build.log" \
    cmake --build "$build" -j"$(nproc)" --target varnholt varnholt-cli

if $sample; then
    here="$(mktemp -d "${TMPDIR:-/tmp}/varnholt-sample.XXXXXX")"
    "$root/scripts/make-sample-sandbox.sh" "$here"
    echo "Sample sandbox: $here"
fi
cd "$here"
qt_runtime_dir
status=0
"$build/app/varnholt" || status=$?
if $sample && [ "$status" -eq 3 ]; then
    # The window could not reach the display server: the sandbox was never seen.
    rm -rf "$here"
fi
exit "$status"
