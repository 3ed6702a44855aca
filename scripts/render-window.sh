#!/usr/bin/env bash
# Renders the window, on a sample sandbox, to docs/window-dark.png and docs/window-light.png,
# with the list's menu open after a check to docs/window-menu-dark.png and
# docs/window-menu-light.png, with the Sets submenu open to docs/window-sets-menu.png, and with
# the log after unparking to docs/window-unpark.png (Qt's offscreen platform: no display needed).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
source "$root/scripts/packages.sh"
setup_for window
build="${VARNHOLT_RENDER_BUILD:-$root/build/render}"
cmake -S "$root/scripts/render" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j"$(nproc)" --target render_window

box="$(mktemp -d "${TMPDIR:-/tmp}/varnholt-sample.XXXXXX")"
on_exit rm -rf "$box"
"$root/scripts/make-sample-sandbox.sh" "$box"
mkdir -p "$root/docs"
qt_runtime_dir
(cd "$box" && QT_QPA_PLATFORM=offscreen "$build/render_window" "$root/docs/window-dark.png" "$root/docs/window-light.png" \
    "$root/docs/window-menu-dark.png" "$root/docs/window-menu-light.png" \
    "$root/docs/window-sets-menu.png" "$root/docs/window-unpark.png")
ls -l "$root"/docs/window-*.png
