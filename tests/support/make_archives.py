#!/usr/bin/env python3
"""Makes the archives that the import's tests read, in the shapes mods come in and with every
kind of entry that an import must refuse: zip and tar with Python's own modules, 7z (and
encrypted entries) with 7-Zip.
    make_archives.py FOLDER"""
import io
import os
import shutil
import stat
import subprocess
import sys
import tarfile
import tempfile
import warnings
import zipfile

warnings.filterwarnings("ignore", "Duplicate name")

# The shapes real mods come in: name -> files (path, bytes).
LAYOUTS = {
    # The tree of an aircraft mod under a wrapper folder, with a read-me beside it.
    "A-4E-C.zip": [
        ("README.txt", b"Unpack A-4E-C into Saved Games\\DCS.\n"),
        ("A-4E-C/Mods/aircraft/A-4E-C/entry.lua", b"declare_plugin('A-4E-C')\n"),
        ("A-4E-C/Mods/aircraft/A-4E-C/Cockpit/Scripts/device_init.lua", b"devices = {}\n"),
        ("A-4E-C/Mods/aircraft/A-4E-C/Liveries/A-4E-C/VA-55/description.lua", b"livery = {}\n"),
        ("A-4E-C/Mods/aircraft/A-4E-C/Sounds/sdef/engine.sdef", b"wave = 'engine'\n"),
    ],
    # Flat: the folders of the game folder at the top.
    "Flat Tech.zip": [("Mods/tech/Flat/entry.lua", b"flat\n"), ("Mods/tech/Flat/Shapes/box.edm", b"\x00edm")],
    # Two wrappers: the download's folder and the mod's.
    "Two Wrappers.zip": [("Download/Hook Pack v2/Scripts/Hooks/pack.lua", b"hook\n"),
                         ("Download/Hook Pack v2/Scripts/Pack/main.lua", b"main\n")],
    # The whole per-user folder's path, as some authors pack it.
    "Whole Path.zip": [("Saved Games/DCS/Config/Input/F-16C_50/joystick/stick.diff.lua", b"diff\n"),
                       ("Saved Games/DCS/Kneeboard/F-16C_50/01.png", b"\x89PNG")],
    # A scripts mod as Scripts/... for the per-user folder.
    "SRS Hooks.zip": [("Scripts/Hooks/DCS-SRS-hook.lua", b"srs hook\n"),
                      ("Scripts/DCS-SRS/entry.lua", b"srs\n")],
    # A livery pack, as tar.gz.
    "Viper Liveries.tar.gz": [("Liveries/F-16C_50/Blue Viper/description.lua", b"livery blue\n"),
                              ("Liveries/F-16C_50/Blue Viper/body.dds", b"DDS " + bytes(range(256)) * 40),
                              ("Liveries/F-16C_50/Red Viper/description.lua", b"livery red\n")],
    # A terrain mod for the installation, as 7z, under the installation's folder.
    "Caucasus Trees.7z": [("DCS World/Mods/terrains/Caucasus/trees.lua", b"trees\n"),
                          ("DCS World/Bin/trees.dll", b"MZ")],
    # A game file of the installation replaced: Scripts is both pairs', the file only the game's.
    "Mission Scripting.zip": [("Scripts/MissionScripting.lua", b"-- sanitize nothing\n")],
    # Two folders, each fit to be the root.
    "Two Readings.zip": [("Cockpit Mod/Mods/tech/Cockpit/entry.lua", b"cockpit\n"),
                         ("Optional Liveries/Liveries/F-16C_50/x/description.lua", b"x\n")],
    # Folders both pairs know, nothing that tells them apart.
    "Sound Pack.zip": [("Sounds/Effects/boom.ogg", b"OggS")],
    # No folder fits a game folder.
    "Notes.zip": [("notes/readme.txt", b"read me\n")],
    # Names beyond ASCII, and an empty folder.
    "Grüße.zip": [("Mods/tech/Grüße/entry.lua", b"gruss\n"), ("Mods/tech/Grüße/🚀 Start.lua", b"start\n"),
                  ("Mods/tech/Grüße/Leer/", None)],
}

# Archives an import must refuse: name -> entries (name, kind, bytes). Kinds: file, link,
# hardlink, device, fifo. Names are stored exactly as given.
REFUSED = {
    "climb.zip": [("Mods/../../evil.lua", "file", b"e")],
    "absolute.tar": [("/etc/evil.lua", "file", b"e")],
    "drive.zip": [("C:/Windows/evil.dll", "file", b"e")],
    "unc.zip": [("//server/share/evil.lua", "file", b"e")],
    "symlink.zip": [("Mods/tech/x/entry.lua", "link", b"/etc/passwd")],
    "symlink.tar": [("Mods/tech/x/entry.lua", "link", b"../../../../etc/passwd")],
    "hardlink.tar": [("Mods/a.lua", "file", b"a"), ("Mods/b.lua", "hardlink", b"Mods/a.lua")],
    "device.tar": [("Mods/tty", "device", b"")],
    "fifo.tar": [("Mods/pipe", "fifo", b"")],
    "reserved.zip": [("Mods/CON", "file", b"c"), ("Mods/tech/aux.lua", "file", b"a")],
    "trailing.zip": [("Mods/tech./x.lua", "file", b"t"), ("Mods/tech/x.lua ", "file", b"b")],
    "characters.zip": [("Mods/what?.lua", "file", b"q"), ("Mods/a<b>.lua", "file", b"l"), ("Mods/a:b", "file", b"c")],
    "case.zip": [("Mods/tech/X/entry.lua", "file", b"1"), ("Mods/Tech/X/other.lua", "file", b"2"),
                 ("Mods/tech/X/Entry.lua", "file", b"3")],
    "twice.zip": [("Mods/tech/x.lua", "file", b"1"), ("Mods/tech/x.lua", "file", b"2")],
    "file and folder.zip": [("Mods/tech", "file", b"1"), ("Mods/tech/x.lua", "file", b"2")],
}


def add_zip(z, name, kind, data):
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.create_system = 3  # Unix, so that the mode below counts
    info.external_attr = ((stat.S_IFLNK | 0o777) if kind == "link" else (stat.S_IFREG | 0o644)) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    z.writestr(info, data)


def add_tar(t, name, kind, data):
    info = tarfile.TarInfo(name)
    info.mtime = 1704067200
    info.type = {"file": tarfile.REGTYPE, "link": tarfile.SYMTYPE, "hardlink": tarfile.LNKTYPE,
                 "device": tarfile.CHRTYPE, "fifo": tarfile.FIFOTYPE}[kind]
    if kind in ("link", "hardlink"):
        info.linkname = data.decode()
        data = b""
    info.size = len(data)
    t.addfile(info, io.BytesIO(data))


def write(path, entries):
    """entries: (name, kind, data); a kind of "folder" stores a folder."""
    if path.endswith(".zip"):
        with zipfile.ZipFile(path, "w") as z:
            for name, kind, data in entries:
                if kind == "folder":
                    z.writestr(zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0)), b"")
                else:
                    add_zip(z, name, kind, data)
    elif path.endswith((".tar", ".tar.gz")):
        with tarfile.open(path, "w:gz" if path.endswith(".gz") else "w", format=tarfile.GNU_FORMAT) as t:
            for name, kind, data in entries:
                if kind == "folder":
                    info = tarfile.TarInfo(name.rstrip("/"))
                    info.type = tarfile.DIRTYPE
                    t.addfile(info)
                else:
                    add_tar(t, name, kind, data)
    elif path.endswith(".7z"):
        seven_zip(path, [(n, d) for n, _, d in entries])
    else:
        raise ValueError(path)


def seven_zip(path, files, *options):
    """A 7z (or, with -tzip, a zip) archive of the files, made by 7-Zip from a folder."""
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files:
            target = os.path.join(folder, name)
            if data is None:
                os.makedirs(target, exist_ok=True)
                continue
            os.makedirs(os.path.dirname(target), exist_ok=True)
            with open(target, "wb") as f:
                f.write(data)
        tops = sorted(os.listdir(folder))
        subprocess.run(["7zz", "a", "-bso0", "-bsp0", *options, os.path.abspath(path), *tops], cwd=folder, check=True)


def main():
    out = sys.argv[1]
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    for name, files in LAYOUTS.items():
        entries = [(n, "folder" if d is None else "file", d) for n, d in files]
        write(os.path.join(out, name), entries)
    for name, entries in REFUSED.items():
        write(os.path.join(out, name), entries)
    secret = [("Mods/tech/Secret/entry.lua", b"secret\n")]
    seven_zip(os.path.join(out, "encrypted.7z"), secret, "-psecret")
    seven_zip(os.path.join(out, "encrypted.zip"), secret, "-tzip", "-psecret")
    seven_zip(os.path.join(out, "encrypted names.7z"), secret, "-psecret", "-mhe=on")
    # Enough files and pieces for an import to be killed at many places: 300 small files in
    # ten folders and one of a megabyte, which goes to the disk in several pieces.
    kill = [(f"Mods/tech/Kill/F{i % 10}/f{i}.lua", "file", f"-- file {i}\n".encode() * 40) for i in range(300)]
    kill.append(("Mods/tech/Kill/big.dds", "file", bytes(range(256)) * 4096))
    write(os.path.join(out, "Kill Test.zip"), kill)
    # 20 MB of zeros packs to some 20 kB: a thousand times its size.
    with zipfile.ZipFile(os.path.join(out, "bomb.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("Mods/tech/zeros.bin", bytes(20_000_000))
    with open(os.path.join(out, "not an archive.zip"), "wb") as f:
        f.write(b"this is a text file\n")
    with open(os.path.join(out, ".made"), "w") as f:
        f.write("made\n")


if __name__ == "__main__":
    main()
