#!/usr/bin/env bash
# Renders the icon's PNG sizes (hicolor theme) and the Windows .ico from icons/varnholt.svg.
# The results are kept in the repository, so a build needs neither tool; run this again after
# changing the art. Needs Debian's librsvg2-bin (rsvg-convert) and icoutils (icotool).
set -euo pipefail
cd "$(dirname "$0")"
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
    rsvg-convert -w "$size" -h "$size" icons/varnholt.svg -o "icons/varnholt-$size.png"
done
# The small sizes as bitmaps, the large one as PNG inside the .ico (as Windows Vista on reads it).
icotool -c -o ../platform/win32/varnholt.ico icons/varnholt-{16,24,32,48}.png -r icons/varnholt-256.png
ls -l icons ../platform/win32/varnholt.ico
