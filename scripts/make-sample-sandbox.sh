#!/usr/bin/env bash
# Lays out a sample sandbox in the given (new or empty) folder: two source folders with a few
# mod containers each, a stand-in game with its per-user and main folders holding a couple of
# game files, some containers already linked in, and a varnholt.json pointing at all of it.
# AS names the folder as the program will see it, with backslashes: C:\sample under Wine.
set -euo pipefail
[ $# -eq 1 ] || [ $# -eq 2 ] || { echo "usage: $0 FOLDER [AS]" >&2; exit 2; }
mkdir -p "$1"
box="$(cd "$1" && pwd)"
seen_as=${2:-}

file() {  # file PATH TEXT
    mkdir -p "$(dirname "$box/$1")"
    printf '%s\n' "$2" >"$box/$1"
}

src_sg="$box/Mods/SavedGames"
src_root="$box/Mods/Root"
dst_sg="$box/Game/Saved Games/DCS"
dst_root="$box/Game/DCS World"

# The game as installed: a few files of its own, which activation backs up as .orig.
file "Game/Saved Games/DCS/Config/options.lua" "options = { graphics = { visibRange = \"High\" } }"
file "Game/Saved Games/DCS/Kneeboard/F-16C/01_airfields.txt" "airfield list (stock)"
file "Game/DCS World/Bin/readme.txt" "DCS World binaries"
file "Game/DCS World/Mods/terrains/Caucasus/shadows.lua" "shadows = 2"

# Containers for the per-user folder.
file "Mods/SavedGames/Kneeboard Charts F-16C/Kneeboard/F-16C/01_airfields.txt" "airfield list (mod)"
file "Mods/SavedGames/Kneeboard Charts F-16C/Kneeboard/F-16C/02_frequencies.txt" "frequencies"
file "Mods/SavedGames/Kneeboard Charts F-16C/Kneeboard/F-16C/03_checklists.txt" "checklists"
file "Mods/SavedGames/Better Options/Config/options.lua" "options = { graphics = { visibRange = \"Extreme\" } }"
file "Mods/SavedGames/Cockpit Liveries/Liveries/Cockpit_F-16C/custom/description.lua" "name = \"custom\""
file "Mods/SavedGames/Input Profiles/Config/Input/F-16C/joystick/Throttle.diff.lua" "local diff = {}"
file "Mods/SavedGames/notes.txt" "a plain file beside the containers: not listed"

# Containers for the main folder.
file "Mods/Root/Clear Water Shader/Bin/shaders/water.fx" "// water"
file "Mods/Root/Clear Water Shader/Bin/shaders/foam.fx" "// foam"
file "Mods/Root/Clear Water Shader/Bin/shaders/reflections.fx" "// reflections"
file "Mods/Root/Caucasus Shadows/Mods/terrains/Caucasus/shadows.lua" "shadows = 4"
file "Mods/Root/Quiet Menu Music/Sounds/Music/menu.txt" "silence"

# Two containers are active already: their files are linked into the game.
link() {  # link CONTAINER_FILE GAME_FILE
    mkdir -p "$(dirname "$2")"
    if [ -e "$2" ]; then mv "$2" "$2.orig"; fi
    ln -s "$1" "$2"
}
for f in 01_airfields.txt 02_frequencies.txt 03_checklists.txt; do
    link "$src_sg/Kneeboard Charts F-16C/Kneeboard/F-16C/$f" "$dst_sg/Kneeboard/F-16C/$f"
done
for f in water.fx foam.fx reflections.fx; do
    link "$src_root/Clear Water Shader/Bin/shaders/$f" "$dst_root/Bin/shaders/$f"
done

json() {  # a path in the sandbox as the program sees it, as a JSON string's inside
    local s=${1#"$box"}
    if [ -n "$seen_as" ]; then s="$seen_as${s//\//\\}"; else s="$box$s"; fi
    s=${s//\\/\\\\}
    printf '%s' "${s//\"/\\\"}"
}
cat >"$box/varnholt.json" <<JSON
{
    "src_sg": "$(json "$src_sg")",
    "dst_sg": "$(json "$dst_sg")",
    "src_root": "$(json "$src_root")",
    "dst_root": "$(json "$dst_root")"
}
JSON
