#!/usr/bin/env bash
# The Windows build of the window under Wine, headless (Xvfb): builds varnholt.exe, the CLI and
# the smoke program against the cached Qt, lays out the sample sandbox on Wine's drive C: and
# runs the smoke program there (title, size, list, entries, fonts, the host's colour fonts,
# settings file, palettes, administrator test, a zip dropped onto the list); then starts the real
# varnholt.exe and waits for its window, asks the CLI for its help and has it import a zip.
# --screenshot also copies the smoke program's picture, taken after it activated a container, to
# docs/window-windows.png.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build=$root/build/windows-app
source "$root/scripts/packages.sh"
setup_for windows-tests  # Wine, Xvfb and the fonts for Wine's prefix

"$here/build-exe.sh" window_smoke
exe_dir=$(find "$build/dist" -mindepth 1 -maxdepth 1 -type d | head -n1)

# Its own display and Wine prefix; the Wine server and the display end with the script.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$build/xvfb.display" 2>"$build/xvfb.log" &
xvfb=$!
export WINEPREFIX="$build/wine-prefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
trap 'wineserver -k 2>/dev/null; wineserver -w 2>/dev/null; kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do [ -s "$build/xvfb.display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$build/xvfb.display")"
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1
[ -e "$WINEPREFIX/system.reg" ] || wine wineboot --init >"$build/wineboot.log" 2>&1 </dev/null
# Windows' fonts, as stand-ins from Debian's packages under their names (see the file).
wine reg import "$(winepath -w "$root/tests/windows_smoke/wine-prefix.reg")" </dev/null >/dev/null 2>&1
# Wine offers the host's fonts, its colour fonts too; the smoke program draws with each of these.
VARNHOLT_COLOUR_FONTS=$(fc-list ':color=true' family | cut -d, -f1 | sort -u)
export VARNHOLT_COLOUR_FONTS

box=$WINEPREFIX/drive_c/varnholt-sample
rm -rf "$box"
"$root/scripts/make-sample-sandbox.sh" "$box" 'C:\varnholt-sample'
cd "$box"
# Livery packs in a wrapper folder, for the window's import and the CLI's.
for pack in "Window Liveries" "Viper Liveries"; do
    python3 - "$box/$pack.zip" "$pack" <<'PYTHON'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr(sys.argv[2] + "/Liveries/F-16C_50/Blue/description.lua", "livery = 'blue'\n")
    z.writestr(sys.argv[2] + "/Liveries/F-16C_50/Blue/body.dds", bytes(range(256)) * 64)
PYTHON
done
timeout 300 wine "$build/tests/window_smoke.exe" --screenshot=window-windows.png </dev/null
if [ "${1:-}" = --screenshot ]; then
    cp window-windows.png "$root/docs/window-windows.png"
    echo "docs/window-windows.png: $(stat -c %s "$root/docs/window-windows.png") bytes"
fi

# The shipped program itself: its window shows with its title and size.
wine "$exe_dir/varnholt.exe" </dev/null >/dev/null 2>&1 &
title='Varnholt (Zimbrel Style)'
geometry=""
for _ in $(seq 120); do
    geometry=$( (xwininfo -name "$title" 2>/dev/null || true) | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { if (w) print w "x" h }')
    [ -n "$geometry" ] && break
    sleep 0.5
done
if [ "$geometry" != 1150x850 ]; then
    echo "varnholt.exe: no window \"$title\" of 1150x850 (found: ${geometry:-none})" >&2
    exit 1
fi
echo "varnholt.exe: window \"$title\" shown, $geometry"

if [ -e "$exe_dir/varnholt-cli.exe" ]; then
    timeout 120 wine "$exe_dir/varnholt-cli.exe" --help </dev/null >"$build/cli-help.txt"
    echo "varnholt-cli.exe --help: $(wc -l <"$build/cli-help.txt") lines"

    # The import, as Windows runs it: a livery pack in a wrapper folder becomes a container of
    # the per-user pair, which the list then shows.
    timeout 120 wine "$exe_dir/varnholt-cli.exe" import 'C:\varnholt-sample\Viper Liveries.zip' </dev/null \
        >"$build/cli-import.txt"
    timeout 120 wine "$exe_dir/varnholt-cli.exe" list </dev/null >"$build/cli-list.txt"
    if ! grep -q 'Importiert: SavedGames/Viper Liveries, 2 Dateien' "$build/cli-import.txt" ||
        ! grep -q 'SavedGames  Viper Liveries' "$build/cli-list.txt" ||
        [ ! -e "$box/Mods/SavedGames/Viper Liveries/Liveries/F-16C_50/Blue/body.dds" ]; then
        echo "varnholt-cli.exe import: no container made" >&2
        cat "$build/cli-import.txt" "$build/cli-list.txt" >&2
        exit 1
    fi
    echo "varnholt-cli.exe import: the container listed, after these lines:"
    sed 's/^/  /' "$build/cli-import.txt"
fi
